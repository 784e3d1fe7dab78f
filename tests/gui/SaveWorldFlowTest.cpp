// The save, share and delete flows of the world saving coordinator over the gameplay scene
// (headless: no render layer, so no thumbnail unless a test hands one in), with the online
// stand-in or a logged-in fake online manager, and the dialogs they open.
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "GameplayFixture.h"
#include "app/App.h"
#include "entities/Component.h"
#include "entities/ComponentRegistry.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "foundation/Task.h"
#include "gui/AlertOk.h"
#include "gui/ScreenEvents.h"
#include "gui/dialogs/GenericDialogs.h"
#include "gui/accounts/AccountScreens.h"
#include "gui/editor/DeleteWorldScreens.h"
#include "gui/editor/SaveDialogs.h"
#include "gui/editor/SaveWorldCoordinator.h"
#include "gui/editor/WorldNameScreen.h"
#include "modes/WorldSaves.h"
#include "modes/worlds/DeleteLocalWorldTask.h"
#include "online/OnlineManager.h"
#include "story/StoryManager.h"
#include "support/LogCapture.h"
#include "support/ParticleTestElements.h"
#include "ui/UIText.h"
#include "world/ParticleGrid.h"

namespace {

using gameplaytest::GameplayFixture;
using WorldResult = std::pair<bool, WorldModel>;

// A logged-in player: every request is recorded; the background tasks run at once.
class FakeOnline : public OnlineManager {
public:
    bool isLoggedIn() const override { return loggedIn; }
    // Counts the prompt and answers with the flag, but opens no dialog of its own. After true the
    // coordinator stays in ACCOUNT until an account event comes, which the tests post by hand; the
    // default false lets a logged-in save or share go straight on.
    bool promptAccountCreation() override
    {
        ++prompts;
        return opensAccountDialog;
    }
    // Records the request and posts no answer. A share therefore stays in SHARING after its save
    // until the test itself posts "online_world_cloudsave_finished", which lets a test look at the
    // state in between and choose success or failure.
    bool cloudSaveWorld(const std::string& metaPath) override
    {
        if (!loggedIn) return false;
        cloudSaved.push_back(metaPath);
        // The copy sends the world's thumbnail with it: was it there to be sent?
        const std::string stem = metaPath.substr(0, metaPath.rfind('.'));
        // For "Worlds/Pictured.meta" the stem is "Worlds/Pictured", so "Worlds/Pictured.png" is
        // looked for. The look is taken at the moment of the request, because a check made later
        // by the test could not tell which came first. One entry goes in for each entry of
        // cloudSaved, at the same index.
        thumbnailThere.push_back(fs::existsInStorage(stem + ".png"));
        return true;
    }
    // Keeps a copy of the model as it was handed over, so a test can check its tags and its
    // play-only mark, then send the same model back in "online_world_upload_finished". Like the
    // cloud copy, it posts no answer.
    bool shareWorld(const WorldModel& world) override
    {
        if (!loggedIn) return false;
        shared.push_back(world);
        return true;
    }
    // Unlike the copy and the upload, this one answers by itself, with success, and does not look
    // at loggedIn. The event is only posted here, so the deletion goes on at the next dispatch and
    // not inside this call.
    void deleteCloudWorld(const WorldModel& world) override
    {
        cloudDeleted.push_back(world.getTitle());
        qz::tools::GlobalNotifier::getInstance().postEvent("online_world_cloudsave_delete_finished",
                                                           qz::tools::Any(true));
    }
    // Takes ownership of the task: it is run, finished and deleted before the call returns, all on
    // the caller's thread. An event the task posts still needs a dispatch to arrive.
    void addTask(qz::tools::Task* task) override
    {
        std::unique_ptr<qz::tools::Task> owned(task);
        owned->run();
        owned->finish();
    }
    void reconnect() override { ++reconnects; }

    bool loggedIn = true;
    bool opensAccountDialog = false;
    int prompts = 0;
    int reconnects = 0;
    std::vector<std::string> cloudSaved;
    std::vector<bool> thumbnailThere;
    std::vector<WorldModel> shared;
    std::vector<std::string> cloudDeleted;
};

// Fixture for the flows: an editor world, a coordinator in its starting state and a fake online
// manager that takes part only after useFakeOnline(). Time and events are moved by hand, with
// advance() for the clock and dispatch() for the notifier, so a test can stop between two steps of
// a flow and look.
class SaveWorldFlow : public GameplayFixture {
protected:
    void SetUp() override
    {
        // The base comes first because the lines below work on what it provides, such as the
        // repository path and the profile.
        GameplayFixture::SetUp();
        registerSaveScreens();
        Localization::getInstance().addStringsFromBundle(repository + "/GameResources/Localization/gui.str");
        Localization::getInstance().setLanguage("en");
        // With this flag unset, saves take the tutorial's way: no overwrite question, and the
        // saved world's record kept in the profile. The other tests need the ordinary way, so it
        // is set here and the tutorial's test turns it off again.
        profile->getFlags().setBool("FLAG_FTUE_MAIN_MENU_WORLD_DONE", true);
        profile->acceptedPolicies = true;
        coordinator = SaveWorldCoordinator::getInstance();
        // The coordinator is one shared instance that outlives a test, so states left by the test
        // before are dropped here, and again in TearDown.
        coordinator->reset();
        // static_cast does not check the type: enterEditor() has to build a BackupMode for this to
        // hold, and the assertion below catches nothing but a null pointer.
        mode = static_cast<gameplaytest::BackupMode*>(enterEditor());
        ASSERT_NE(mode, nullptr);
    }

    void TearDown() override
    {
        // The manager in place may be the fake, a member that dies with this fixture. It is taken
        // out before anything else is torn down, so no pointer to it outlives it.
        OnlineManager::setInstance(nullptr);
        coordinator->reset();
        GameplayFixture::TearDown();
    }

    void useFakeOnline() { OnlineManager::setInstance(&online); }

    void dispatch() { qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents(); }

    // Frames of the scripted clock, then the events they posted, as the game's tick does.
    void wait(float seconds)
    {
        advance(seconds);
        dispatch();
        // Handlers called by the first dispatch may post events of their own; the second delivers
        // those too, so one wait covers a step and the answer to it.
        dispatch();
    }
    // The save the flow has asked for, to its outcome: the delay's timer starts it, its files
    // are written on their own thread, and its outcome events arrive at the next tick; a
    // thumbnail queued then is written on that thread too and answers at the tick after.
    void finishSave()
    {
        // The extra 0.05 seconds carries the clock clearly past the delay, so the timer's firing
        // does not hang on how the frames add up to exactly DELAY.
        wait(SaveWorldCoordinator::DELAY + 0.05f);
        // An outcome may queue the next write (the thumbnail after the world), which can end
        // before anyone looks: done once a dispatch after every write queued nothing new.
        std::size_t queued = 0;
        // With a thumbnail the loop runs twice. The first pass waits for the world's files, and
        // its dispatch queues the picture, so the total has grown since it was read. The second
        // pass writes the picture and delivers its outcome; the total stays the same and the loop
        // ends. With nothing queued at all, one pass is enough.
        do {
            queued = worldsaves::queuedSoFar();
            worldsaves::waitForAll();
            dispatch();
        } while (worldsaves::queuedSoFar() != queued);
    }
    // A thumbnail as the name dialog hands it in: its own size, left half red, right half blue.
    static cocos2d::Image* thumbnailImage()
    {
        const int w = SaveWorldCoordinator::THUMBNAIL_WIDTH;
        const int h = SaveWorldCoordinator::THUMBNAIL_HEIGHT;
        // Every byte starts at 255 and the loop sets only the first three of each pixel, so the
        // alpha stays fully opaque and the colours can be compared exactly after the file is read
        // back.
        std::vector<unsigned char> rgba(size_t(w) * size_t(h) * 4, 255);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Pixels lie row after row with four bytes each: pixel (2, 1) starts at byte (w +
                // 2) * 4. The sums are done in size_t, the type of the vector's index.
                unsigned char* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
                p[0] = x < w / 2 ? 200 : 10;
                p[1] = 30;
                p[2] = x < w / 2 ? 10 : 220;
            }
        auto* image = new cocos2d::Image();
        // initWithRawData copies the pixels, so the local vector may go when the function returns.
        // The image itself comes from a plain new, with a reference count of one and no
        // autorelease.
        image->initWithRawData(rgba.data(), ssize_t(rgba.size()), w, h, 8);
        return image;
    }

    // Answers an empty string for an empty stack, so a check on it fails with a readable message
    // instead of a crash, and it can be streamed into any failure text.
    std::string topLayout()
    {
        BasePopup* top = scene->getPopupStack().getTop();
        return top != nullptr ? top->getLoadedLayout() : std::string();
    }
    // A button of the top popup, pressed once its opening transition is over.
    void press(const std::string& path)
    {
        advance(0.4f);
        BasePopup* popup = scene->getPopupStack().getTop();
        // An ASSERT in a helper leaves the helper and not the test: after a missing popup the
        // caller goes on with its next line. The path in the message tells which press it was.
        ASSERT_NE(popup, nullptr) << path;
        clickInPopup(popup, path);
    }
    template <class T>
    T* top()
    {
        // Null means either an empty stack or a top popup of another type, since dynamic_cast
        // passes null through. The callers print topLayout() beside the check to tell the two
        // apart.
        return dynamic_cast<T*>(scene->getPopupStack().getTop());
    }

    static bool exists(const std::string& path) { return fs::existsInStorage(path); }
    static WorldModel readMeta(const std::string& path)
    {
        bool failed = false;
        const std::string text = fs::readFileFromStorage(path, failed);
        // EXPECT and not ASSERT, because gtest's fatal assertions need a function that returns
        // void. After a failed read, or text that does not parse, the caller gets a default
        // WorldModel and its own checks fail on that.
        EXPECT_FALSE(failed) << path;
        std::unique_ptr<qz::tools::JSONNode> node(qz::tools::JSONNode::parse(text));
        WorldModel world;
        if (node) world.deserialize(node.get());
        return world;
    }
    // A world file as an earlier save left it.
    void writeWorld(const std::string& title, const std::string& id, int32_t revision)
    {
        WorldModel world;
        world.setTitle(title);
        world.setId(id);
        world.setRevision(revision);
        world.setMapFile("Worlds/" + title + ".map");
        // The record names a picture, but no .png is written. Tests of a missing thumbnail rely on
        // this, and those that need the picture on disk write it themselves.
        world.setThumbnail("Worlds/" + title + ".png");
        std::unique_ptr<qz::tools::JSONNode> node(world.serialize());
        storage->writeStorageFile("Worlds/" + title + ".meta", qz::tools::JSONNode::toString(node.get()));
        storage->writeStorageFile("Worlds/" + title + ".map", "old map");
    }

    FakeOnline online;
    SaveWorldCoordinator* coordinator = nullptr;
    gameplaytest::BackupMode* mode = nullptr;
};

// Walks through one save step by step instead of calling finishSave(), to pin down when each thing
// happens: nothing on disk before the delay, files on disk before the flow knows of them, and the
// dialog, state, event and counter changing only with the outcome's dispatch.
TEST_F(SaveWorldFlow, SaveShowsTheDialogThenWritesTheWorldAfterTheDelay)
{
    mode->getBoard()->getGrid()->addParticle(10, 10, StringHash("Sand"));
    coordinator->saveWorld("My world", "A test", nullptr);
    EXPECT_EQ(topLayout(), "SavingPopup");
    EXPECT_EQ(coordinator->getCurrentState(), SaveWorldCoordinator::SAVING);
    EXPECT_EQ(coordinator->getTargetPath(), "Worlds/My world.meta");

    wait(0.15f);
    EXPECT_FALSE(exists("Worlds/My world.meta")) << "not before the delay";
    // 0.15 seconds have passed already, and this brings the total to 0.25. The delay has to end
    // between the two for both this step and the check above to hold.
    advance(0.1f);
    dispatch(); // the delay's event: the save starts
    EXPECT_EQ(worldsaves::beingWritten(), 1u) << "the files are written off the main thread";
    worldsaves::waitForAll();
    ASSERT_TRUE(exists("Worlds/My world.meta"));
    // Written, but the flow only goes on when the outcome reaches the main thread.
    EXPECT_EQ(coordinator->getCurrentState(), SaveWorldCoordinator::SAVING);
    EXPECT_EQ(topLayout(), "SavingPopup") << "the player is told until the save has landed";
    EXPECT_EQ(eventLog.count("savedWorld"), 0);
    dispatch();
    EXPECT_TRUE(exists("Worlds/My world.map"));
    EXPECT_EQ(coordinator->getCurrentState(), SaveWorldCoordinator::IDLE);
    EXPECT_TRUE(scene->getPopupStack().empty()) << topLayout();
    EXPECT_EQ(eventLog.count("savedWorld"), 1);
    EXPECT_EQ(profile->getWorldsCount(), 1u);

    const WorldModel saved = readMeta("Worlds/My world.meta");
    EXPECT_EQ(saved.getTitle(), "My world");
    EXPECT_EQ(saved.getDescription(), "A test");
    // A title with no file before it starts at revision 1; the overwrite test shows the other
    // case, where the number of the existing file is raised.
    EXPECT_EQ(saved.getRevision(), 1);
    EXPECT_EQ(saved.getMapPath(), "Worlds/My world.map");
    // The record names its picture although none has been written yet. It is the path a later
    // capture is expected under, as the pending writer below shows.
    EXPECT_EQ(saved.getThumbnailPath(), "Worlds/My world.png");
    EXPECT_TRUE(mode->getBoard()->loaded);
    EXPECT_EQ(mode->getBoard()->worldTitle, "My world");
    EXPECT_TRUE(coordinator->hasPendingThumbnailWriter()) << "no render layer: the thumbnail waits for a capture";
}

// The world's files land first, then its thumbnail, and only then do the cloud copy (which
// sends both), the share's next step, the dialog's closing and the counters follow.
TEST_F(SaveWorldFlow, TheThumbnailLandsAfterTheWorldAndBeforeTheCloudCopyStarts)
{
    useFakeOnline();
    struct Case {
        const char* title;
        bool share;
        int stateAfter;
    };
    // A plain save is done once its thumbnail has landed, so it ends in IDLE. The share has a
    // cloud copy to wait for, which the fake never answers, so it stays in SHARING.
    const Case cases[] = {{"Pictured", false, SaveWorldCoordinator::IDLE},
                          {"Shared picture", true, SaveWorldCoordinator::SHARING}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const std::string stem = std::string("Worlds/") + c.title;
        online.cloudSaved.clear();
        online.thumbnailThere.clear();
        // Both rounds share one recorder, so its names are cleared here; otherwise the count of
        // one further down would be two in the second round.
        eventLog.names.clear();
        mode->getBoard()->getGrid()->addParticle(12, 12, StringHash("Sand"));
        if (c.share)
            coordinator->shareWorld(c.title, "", thumbnailImage(), false);
        else
            coordinator->saveWorld(c.title, "", thumbnailImage());
        // finishSave() would run through both writes in one go. The same steps are taken singly
        // here, so the moment between the world's files and the picture can be looked at.
        wait(SaveWorldCoordinator::DELAY + 0.05f);
        worldsaves::waitForAll();
        ASSERT_TRUE(exists(stem + ".meta"));
        ASSERT_TRUE(exists(stem + ".map"));
        EXPECT_FALSE(exists(stem + ".png")) << "the thumbnail is written after the world";

        dispatch(); // the world's outcome: its thumbnail is queued
        EXPECT_TRUE(coordinator->isWaitingForThumbnail());
        EXPECT_EQ(coordinator->getCurrentState(), SaveWorldCoordinator::SAVING);
        EXPECT_EQ(topLayout(), "SavingPopup") << "the player is told until the thumbnail has landed";
        EXPECT_TRUE(online.cloudSaved.empty()) << "no cloud copy before the thumbnail is on disk";
        EXPECT_EQ(eventLog.count("savedWorld"), 0);
        EXPECT_EQ(worldsaves::beingWritten(), 1u) << "encoded and written off the main thread";

        worldsaves::waitForAll();
        ASSERT_TRUE(exists(stem + ".png"));
        EXPECT_TRUE(online.cloudSaved.empty()) << "not before the main thread hears of it";
        dispatch(); // the thumbnail's outcome: the follow-ups
        EXPECT_FALSE(coordinator->isWaitingForThumbnail());
        // The whole list is compared, so a second copy request for the same world would fail here
        // as well as a missing one.
        EXPECT_EQ(online.cloudSaved, std::vector<std::string>{stem + ".meta"});
        EXPECT_EQ(online.thumbnailThere, std::vector<bool>{true});
        EXPECT_EQ(coordinator->getCurrentState(), c.stateAfter);
        EXPECT_EQ(eventLog.count("savedWorld"), 1);

        cocos2d::Image written;
        ASSERT_TRUE(written.initWithImageFile(fs::getStoragePath(stem + ".png")));
        ASSERT_EQ(written.getWidth(), SaveWorldCoordinator::THUMBNAIL_WIDTH);
        ASSERT_EQ(written.getHeight(), SaveWorldCoordinator::THUMBNAIL_HEIGHT);
        // Byte offsets into row 80, at columns 20 and 220, with four bytes per pixel. Column 20
        // has to lie in the red left half and column 220 in the blue right half of
        // thumbnailImage(), so a change of the thumbnail's size may need new columns.
        const unsigned char* left = written.getData() + (80 * size_t(written.getWidth()) + 20) * 4;
        const unsigned char* right = written.getData() + (80 * size_t(written.getWidth()) + 220) * 4;
        // Exact values can be asked for because PNG keeps pixels without loss and the image is
        // opaque. Swapped halves or swapped red and blue channels would both show up here.
        EXPECT_EQ(std::vector<int>(left, left + 3), (std::vector<int>{200, 30, 10}));
        EXPECT_EQ(std::vector<int>(right, right + 3), (std::vector<int>{10, 30, 220}));
        // The shared round still sits in SHARING, waiting for an answer that does not come, with
        // its dialog open. State and popups are cleared by hand so nothing is left over when the
        // round ends.
        coordinator->reset();
        scene->getPopupStack().closeAll();
    }
    EXPECT_EQ(profile->getWorldsCount(), 2u);
}

TEST_F(SaveWorldFlow, AThumbnailThatCannotBeWrittenIsLoggedAndTheWorldStaysSaved)
{
    useFakeOnline();
    // The thumbnail's name is taken by a folder.
    std::filesystem::create_directories(fs::getStoragePath("Worlds/Blocked.png"));
    testsupport::useTestElements();
    struct Restore {
        // Runs on every way out of the test, also when an ASSERT returns early, so the test
        // elements do not stay registered for the tests that follow.
        ~Restore() { testsupport::registerGameElementsAfresh(); }
    } restore;
    ASSERT_NE(mode->getBoard()->getGrid()->addParticle(10, 10, StringHash("Rock")), nullptr);
    testsupport::LogCapture log;
    coordinator->saveWorld("Blocked", "kept words", thumbnailImage());
    finishSave();
    // One message for one failed write: the failure is logged and the thumbnail is not tried a
    // second time within the flow.
    EXPECT_EQ(log.count("[SaveWorldCoordinator] the thumbnail Worlds/Blocked.png could not be written"), 1)
        << log.raw();
    EXPECT_TRUE(std::filesystem::is_directory(fs::getStoragePath("Worlds/Blocked.png")));

    // The world is saved as if the thumbnail had been: no failure shown, the copy and the counts.
    EXPECT_EQ(coordinator->getCurrentState(), SaveWorldCoordinator::IDLE);
    EXPECT_TRUE(scene->getPopupStack().empty()) << topLayout();
    EXPECT_EQ(eventLog.count("savedWorld"), 1);
    EXPECT_EQ(profile->getWorldsCount(), 1u);
    EXPECT_EQ(online.cloudSaved, std::vector<std::string>{"Worlds/Blocked.meta"});
    EXPECT_EQ(mode->getBoard()->worldTitle, "Blocked");

    // Its files read back into the world that was saved.
    const WorldModel saved = readMeta("Worlds/Blocked.meta");
    EXPECT_EQ(saved.getTitle(), "Blocked");
    EXPECT_EQ(saved.getDescription(), "kept words");
    // The rock is taken out first, so that finding one at the same cell after the load proves it
    // came from the file and was not simply still there.
    mode->getBoard()->getGrid()->removeParticleAt(CellCoord{10, 10});
    ASSERT_TRUE(mode->load(saved));
    const Particle* rock = mode->getBoard()->getGrid()->getParticle(10, 10);
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(rock->getType(), StringHash("Rock"));
}

// The board has not opened "Castle", so the id and the revision in the new record can come from
// nowhere but the file being replaced: "srv-42" is kept and revision 3 becomes 4.
TEST_F(SaveWorldFlow, OverwritingKeepsTheFilesIdAndRaisesItsRevisionWhileCancelLeavesItIdle)
{
    writeWorld("Castle", "srv-42", 3);
    coordinator->saveWorld("Castle", "", nullptr);
    ASSERT_EQ(topLayout(), "OverwritePopup");
    // The request stays on the state stack while the question is open; it is the answer that
    // either drops it or turns it into a save.
    EXPECT_EQ(coordinator->getCurrentState(), SaveWorldCoordinator::SAVE_REQUESTED);
    press("center/MainPanel/ButtonCancel");
    EXPECT_EQ(coordinator->getCurrentState(), SaveWorldCoordinator::IDLE);
    // Waits well past the delay, so a save that Cancel had failed to stop would have written its
    // files by now.
    wait(0.5f);
    EXPECT_TRUE(scene->getPopupStack().empty()) << topLayout();
    EXPECT_EQ(readMeta("Worlds/Castle.meta").getRevision(), 3) << "nothing written";

    coordinator->saveWorld("Castle", "", nullptr);
    ASSERT_EQ(topLayout(), "OverwritePopup");
    press("center/MainPanel/ButtonOverwrite");
    EXPECT_EQ(topLayout(), "SavingPopup");
    finishSave();
    const WorldModel saved = readMeta("Worlds/Castle.meta");
    EXPECT_EQ(saved.getId(), "srv-42");
    EXPECT_EQ(saved.getRevision(), 4);
    EXPECT_EQ(coordinator->getCurrentState(), SaveWorldCoordinator::IDLE);
}

TEST_F(SaveWorldFlow, TheWorldOpenedFromItsFileIsSavedOverItWithoutAQuestion)
{
    writeWorld("Castle", "srv-42", 3);
    GameBoard* board = mode->getBoard();
    // Sets by hand what opening the world would leave behind: its record, its folder, the loaded
    // mark and its title. No map is read; the coordinator is to recognise the file as the open
    // world's own from these alone.
    board->getWorldModel() = readMeta("Worlds/Castle.meta");
    board->getWorldModel().setFolder("Worlds");
    board->loaded = true;
    board->worldTitle = "Castle";
    coordinator->saveWorld("Castle", "", nullptr);
    EXPECT_EQ(topLayout(), "SavingPopup") << "no overwrite question for the world's own file";
    finishSave();
    const WorldModel saved = readMeta("Worlds/Castle.meta");
    EXPECT_EQ(saved.getId(), "srv-42");
    EXPECT_EQ(saved.getRevision(), 4);
}

TEST_F(SaveWorldFlow, TheTutorialsSaveNeverAsksAndKeepsTheWorldInTheProfile)
{
    // Back to the tutorial's state, which SetUp had switched off for the other tests.
    profile->getFlags().setBool("FLAG_FTUE_MAIN_MENU_WORLD_DONE", false);
    writeWorld("First", "srv-1", 7);
    coordinator->saveWorld("First", "", nullptr);
    EXPECT_EQ(topLayout(), "SavingPopup") << "no overwrite question";
    wait(SaveWorldCoordinator::DELAY + 0.05f);
    worldsaves::waitForAll();
    // The files are on disk at this point, but their outcome has not been dispatched. The profile
    // gets its record together with the outcome, as the counters and the dialog do in an ordinary
    // save.
    EXPECT_EQ(profile->getFlags().getText("FTUE_MAIN_SAVED_WORLD"), "") << "not before the save has landed";
    dispatch();
    const WorldModel saved = readMeta("Worlds/First.meta");
    // The file held "srv-1" at revision 7. An overwrite would have given "srv-1" and 8; here the
    // id is empty and the revision is 1, so nothing was carried over.
    EXPECT_EQ(saved.getId(), "") << "a new world replaced the file";
    EXPECT_EQ(saved.getRevision(), 1);
    const std::string kept = profile->getFlags().getText("FTUE_MAIN_SAVED_WORLD");
    // The flag holds the record as text. The title is searched for with its quotes, so a longer
    // word that merely contains it does not count.
    EXPECT_NE(kept.find("\"First\""), std::string::npos) << kept;
}

TEST_F(SaveWorldFlow, AFailedSaveShowsTheFailureAndKeepsTheOldFilesAndTheRecord)
{
    writeWorld("Lake", "srv-7", 2);
    // The map's name is taken by a folder: the files cannot be replaced.
    std::filesystem::remove(fs::getStoragePath("Worlds/Lake.map"));
    // The folder can be made only now that the map file from writeWorld() is gone, since one name
    // cannot be both. With a folder there, writing the map has to fail.
    std::filesystem::create_directories(fs::getStoragePath("Worlds/Lake.map"));
    // The file's bytes are kept and not its parsed record, so even a rewrite with the same values
    // in another form would show.
    const std::string oldMeta = testsupport::TempStorage::readAll(fs::getStoragePath("Worlds/Lake.meta"));
    // Gives the mode changes that are not saved, so the test can tell that a failed save does not
    // mark them as saved.
    mode->giveBackup();
    ASSERT_TRUE(mode->isModifiedSinceSave());
    GameBoard* board = mode->getBoard();
    board->getWorldModel().setTitle("Lake");
    board->getWorldModel().setId("srv-7");
    board->getWorldModel().setRevision(2);
    board->loaded = true;
    board->worldTitle = "Lake";

    testsupport::LogCapture log;
    // The open world saved again under its own title: no question, straight to the failure.
    coordinator->saveWorld("Lake", "new words", nullptr);
    finishSave();
    EXPECT_EQ(topLayout(), "SavingFailedScreen");
    EXPECT_EQ(scene->getPopupStack().size(), 1u) << "the saving dialog closed";
    EXPECT_EQ(testsupport::TempStorage::readAll(fs::getStoragePath("Worlds/Lake.meta")), oldMeta);
    EXPECT_TRUE(mode->isModifiedSinceSave()) << "the changes are still unsaved";
    // The save would have stored revision 3 and the description "new words". After the failure the
    // open world's record must still read 2 and an empty description, or the next save would count
    // on from one that did not happen.
    EXPECT_EQ(board->getWorldModel().getRevision(), 2);
    EXPECT_EQ(board->getWorldModel().getId(), "srv-7");
    EXPECT_EQ(board->getWorldModel().getDescription(), "");
    EXPECT_EQ(board->worldDescription, "");
    EXPECT_EQ(coordinator->getCurrentState(), SaveWorldCoordinator::IDLE);
    EXPECT_EQ(eventLog.count("savedWorld"), 0);
    EXPECT_FALSE(exists("Worlds/Lake.png"));

    // Every button only closes it.
    press("center/MainPanel/ButtonTryAgain");
    advance(0.5f);
    EXPECT_TRUE(scene->getPopupStack().empty());
}

TEST_F(SaveWorldFlow, TheAccountPromptWaitsForAnyAccountEvent)
{
    useFakeOnline();
    online.opensAccountDialog = true;
    for (const char* event : {screen_events::ACCOUNT_CREATED_OR_LOGGED, "account_created_and_okeyed",
                              screen_events::ACCOUNT_CREATE_LATER}) {
        SCOPED_TRACE(event);
        // A player who has saved no world yet.
        profile = std::make_shared<Profile>();
        profile->getFlags().setBool("FLAG_FTUE_MAIN_MENU_WORLD_DONE", true);
        profile->acceptedPolicies = true;
        // The coordinator works with the current profile, so the new one has to be put in place,
        // not just held by the fixture. SetUp's flag is set on it again above, since a fresh
        // profile would take the tutorial's way.
        ProfileManager::getInstance().setCurrentProfile(profile);
        // The event's text in the title gives each round a file of its own, so no overwrite
        // question gets between the request and the account prompt.
        coordinator->saveWorld(std::string("Acc ") + event, "", nullptr);
        // The top of the stack is the last entry: ACCOUNT lies over the request that caused it,
        // and the account event removes it so the request below can go on.
        EXPECT_EQ(coordinator->getStates(),
                  (std::deque<int>{SaveWorldCoordinator::SAVE_REQUESTED, SaveWorldCoordinator::ACCOUNT}));
        EXPECT_TRUE(scene->getPopupStack().empty());
        qz::tools::GlobalNotifier::getInstance().postEvent(event);
        dispatch();
        EXPECT_EQ(coordinator->getCurrentState(), SaveWorldCoordinator::SAVING);
        EXPECT_EQ(topLayout(), "SavingPopup");
        finishSave();
        EXPECT_TRUE(exists(std::string("Worlds/Acc ") + event + ".meta"));
    }
    // An account event in another state only removes the top state.
    coordinator->pushState(SaveWorldCoordinator::SAVE_REQUESTED);
    // Puts a state other than ACCOUNT on top. The event removes SHARING and leaves SAVE_REQUESTED,
    // but does not carry that request on, so no saving dialog opens.
    coordinator->pushState(SaveWorldCoordinator::SHARING);
    qz::tools::GlobalNotifier::getInstance().postEvent(screen_events::ACCOUNT_CREATE_LATER);
    dispatch();
    EXPECT_EQ(coordinator->getStates(), (std::deque<int>{SaveWorldCoordinator::SAVE_REQUESTED}));
    EXPECT_TRUE(scene->getPopupStack().empty());
}

// An account made (or a login) while sharing: the player reads "Account created" first; the
// share's popups, "World shared" last, come once that notice is closed, never over it.
TEST_F(SaveWorldFlow, AnAccountMadeWhileSharingIsConfirmedBeforeTheShareGoesOn)
{
    useFakeOnline();
    // The two notices are opened by name through screens::open(), so their screens have to be
    // registered first; SetUp registers just the saving ones.
    registerAccountScreens();
    online.opensAccountDialog = true;
    for (const char* notice : {"SignUpSuccessScreen", "LoggedScreen"}) {
        SCOPED_TRACE(notice);
        coordinator->reset();
        online.shared.clear();
        coordinator->shareWorld(std::string("Shared after ") + notice, "", nullptr, false);
        ASSERT_EQ(coordinator->getCurrentState(), SaveWorldCoordinator::ACCOUNT);
        // The login controller shows its notice, then tells of the account.
        BasePopup* confirmation = screens::open(*scene, notice);
        ASSERT_NE(confirmation, nullptr);
        qz::tools::GlobalNotifier::getInstance().postEvent(screen_events::ACCOUNT_CREATED_OR_LOGGED);
        dispatch();
        // A full second is far beyond the saving delay, so what holds the share back here is the
        // open notice and not a timer that has yet to run out.
        wait(1.0f);
        EXPECT_EQ(scene->getPopupStack().getTop(), confirmation) << "the share waits under nothing of its own";
        EXPECT_EQ(coordinator->getCurrentState(), SaveWorldCoordinator::SHARING);

        press("center/MainPanel/ButtonContinue");
        wait(0.5f);
        EXPECT_EQ(topLayout(), "SavingPopup") << "the share goes on once the notice is closed";
        EXPECT_EQ(coordinator->getCurrentState(), SaveWorldCoordinator::SAVING);
        finishSave();
        // The fake only records, so the answers of the cloud copy and of the upload are posted
        // here, in the order a share needs them: the upload is asked for after the copy has
        // succeeded.
        qz::tools::GlobalNotifier::getInstance().postEvent(
            "online_world_cloudsave_finished", qz::tools::Any(WorldResult(true, mode->getBoard()->getWorldModel())));
        dispatch();
        ASSERT_EQ(online.shared.size(), 1u);
        qz::tools::GlobalNotifier::getInstance().postEvent("online_world_upload_finished",
                                                           qz::tools::Any(WorldResult(true, online.shared[0])));
        dispatch();
        BasePopup* shared = scene->getPopupStack().getTop();
        ASSERT_NE(shared, nullptr);
        auto* info = shared->getControl<cocos2d::ui::Text>("center/MainPanel/LabelInfo");
        ASSERT_NE(info, nullptr) << topLayout();
        // The closing popup is told by its text, compared with the localized string, so a notice
        // of an error in the same kind of popup would not pass.
        EXPECT_EQ(info->getString(), Localization::getInstance().get("ShareWorld/ShareOk"));
        EXPECT_EQ(scene->getPopupStack().getPrevious(), nullptr) << "nothing of the account is left under it";
        scene->getPopupStack().closeAll();
        wait(0.5f);
    }
}

TEST_F(SaveWorldFlow, ALoggedInShareSavesCopiesAndUploadsABlankNameAsUntitled)
{
    useFakeOnline();
    coordinator->shareWorld("   ", "shared words", nullptr, false);
    EXPECT_EQ(coordinator->getWorldName(), "Untitled");
    // SHARING lies under SAVING. When the save has landed SAVING is removed, and the state below
    // makes the flow go on with the share instead of ending in IDLE.
    EXPECT_EQ(coordinator->getStates(), (std::deque<int>{SaveWorldCoordinator::SHARING, SaveWorldCoordinator::SAVING}));
    finishSave();
    ASSERT_TRUE(exists("Worlds/Untitled.meta"));
    EXPECT_EQ(online.cloudSaved, std::vector<std::string>{"Worlds/Untitled.meta"});
    EXPECT_EQ(coordinator->getCurrentState(), SaveWorldCoordinator::SHARING);
    EXPECT_EQ(topLayout(), "SavingPopup") << "it stays while the cloud copy is made";

    WorldModel stored = mode->getBoard()->getWorldModel();
    // Plays the server giving the world its id. The change is made on a copy, so the board can
    // have "srv-9" only if the coordinator took it over from the answer.
    stored.setId("srv-9");
    qz::tools::GlobalNotifier::getInstance().postEvent("online_world_cloudsave_finished",
                                                       qz::tools::Any(WorldResult(true, stored)));
    dispatch();
    EXPECT_EQ(mode->getBoard()->getWorldModel().getId(), "srv-9");
    EXPECT_EQ(coordinator->getCurrentState(), SaveWorldCoordinator::UPLOADING);
    ASSERT_EQ(online.shared.size(), 1u) << "no play-only condition: uploaded at once";
    EXPECT_FALSE(online.shared[0].isPlayOnly());
    EXPECT_EQ(topLayout(), "UploadingScreen");

    qz::tools::GlobalNotifier::getInstance().postEvent("online_world_upload_finished",
                                                       qz::tools::Any(WorldResult(true, online.shared[0])));
    dispatch();
    EXPECT_EQ(eventLog.count("world_shared"), 1);
    EXPECT_EQ(eventLog.count("world_shared_playOnly"), 0);
    ASSERT_NE(top<AlertOk>(), nullptr) << topLayout();
    EXPECT_EQ(profile->getSharedCount(), 1u);
}

// With the last argument true the world is sent as play-only with the "game" tag, and its success
// is announced by a second event beside "world_shared". The share before this one shows false: one
// event and no play-only mark.
TEST_F(SaveWorldFlow, SharingAsPlayOnlySendsTheGameTagAndBothMissionEvents)
{
    useFakeOnline();
    coordinator->shareWorld("Game", "", nullptr, true);
    finishSave();
    qz::tools::GlobalNotifier::getInstance().postEvent(
        "online_world_cloudsave_finished", qz::tools::Any(WorldResult(true, mode->getBoard()->getWorldModel())));
    dispatch();
    ASSERT_EQ(online.shared.size(), 1u) << "without the play-only question";
    EXPECT_TRUE(online.shared[0].isPlayOnly());
    EXPECT_TRUE(online.shared[0].hasTag("game"));
    qz::tools::GlobalNotifier::getInstance().postEvent("online_world_upload_finished",
                                                       qz::tools::Any(WorldResult(true, online.shared[0])));
    dispatch();
    EXPECT_EQ(eventLog.count("world_shared"), 1);
    EXPECT_EQ(eventLog.count("world_shared_playOnly"), 1);
}

TEST_F(SaveWorldFlow, ShareFailuresEndInTheOnlineError)
{
    useFakeOnline();
    // The cloud copy fails.
    coordinator->shareWorld("Fails", "", nullptr, false);
    finishSave();
    qz::tools::GlobalNotifier::getInstance().postEvent("online_world_cloudsave_finished",
                                                       qz::tools::Any(WorldResult(false, WorldModel())));
    dispatch();
    EXPECT_NE(top<OnlineErrorScreen>(), nullptr) << topLayout();
    EXPECT_EQ(coordinator->getCurrentState(), SaveWorldCoordinator::IDLE);
    EXPECT_TRUE(exists("Worlds/Fails.meta")) << "the world stays saved here";
    scene->getPopupStack().closeAll();

    // The upload fails.
    coordinator->shareWorld("Fails", "", nullptr, false);
    // The board holds "Fails" since the first round, so the second share gets by without an
    // overwrite question and this brings it straight to the cloud copy.
    finishSave();
    qz::tools::GlobalNotifier::getInstance().postEvent(
        "online_world_cloudsave_finished", qz::tools::Any(WorldResult(true, mode->getBoard()->getWorldModel())));
    dispatch();
    qz::tools::GlobalNotifier::getInstance().postEvent("online_world_upload_finished",
                                                       qz::tools::Any(WorldResult(false, WorldModel())));
    dispatch();
    EXPECT_NE(top<OnlineErrorScreen>(), nullptr) << topLayout();
    EXPECT_EQ(eventLog.count("world_shared"), 0);
}

TEST_F(SaveWorldFlow, WithoutTheOnlineServiceAShareSavesHereAndOffersATryAgain)
{
    coordinator->shareWorld("Offline", "", nullptr, false);
    finishSave();
    EXPECT_TRUE(exists("Worlds/Offline.meta"));
    auto* error = top<UploadFailedScreen>();
    ASSERT_NE(error, nullptr) << topLayout();
    EXPECT_EQ(scene->getPopupStack().size(), 1u);
    auto* info = error->getControl<cocos2d::ui::Text>("center/MainPanel/LabelInfoB");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getString(), Localization::getInstance().get("ShareWorld/OfflineInfo"));
    // The comparison above would hold even if the lookup gave the same useless text on both sides,
    // so a few words of the English string are checked as well.
    EXPECT_NE(info->getString().find("online service"), std::string::npos) << info->getString();
    EXPECT_EQ(coordinator->getCurrentState(), SaveWorldCoordinator::SHARING);

    press("center/MainPanel/ButtonTryAgain");
    // Try again goes back to IDLE at once, and the new share starts from a delay of its own: not
    // yet after 0.1 seconds, but running after 0.25.
    EXPECT_EQ(coordinator->getCurrentState(), SaveWorldCoordinator::IDLE);
    advance(0.1f);
    dispatch();
    EXPECT_NE(topLayout(), "SavingPopup") << "not before the delay";
    wait(0.15f);
    EXPECT_EQ(topLayout(), "SavingPopup") << "the whole share starts again";
    EXPECT_EQ(coordinator->getStates(), (std::deque<int>{SaveWorldCoordinator::SHARING, SaveWorldCoordinator::SAVING}));
}

TEST_F(SaveWorldFlow, LateEventsWithoutAWorldDoNothingHarmful)
{
    coordinator->saveWorld("Late", "", nullptr);
    GameplayHost::get().destroyGameMode();
    // The mode is destroyed while the save's delay is still running, so this pointer would dangle.
    // The timer then fires without a world and must write nothing and end in IDLE.
    mode = nullptr;
    testsupport::LogCapture log;
    wait(0.3f);
    EXPECT_FALSE(exists("Worlds/Late.meta"));
    EXPECT_EQ(coordinator->getCurrentState(), SaveWorldCoordinator::IDLE);

    coordinator->pushState(SaveWorldCoordinator::UPLOADING);
    qz::tools::GlobalNotifier::getInstance().postEvent("online_world_upload_finished",
                                                       qz::tools::Any(WorldResult(true, WorldModel())));
    // This state goes on before the first event has been delivered: both events arrive in the
    // dispatch below, with both states on the stack. Each reports success with an empty record,
    // yet no share may be announced.
    coordinator->pushState(SaveWorldCoordinator::SHARING);
    qz::tools::GlobalNotifier::getInstance().postEvent("online_world_cloudsave_finished",
                                                       qz::tools::Any(WorldResult(true, WorldModel())));
    dispatch();
    EXPECT_EQ(coordinator->getCurrentState(), SaveWorldCoordinator::IDLE);
    EXPECT_EQ(eventLog.count("world_shared"), 0);
}

// A character under the player's control, without a goal: the world can be neither saved nor
// shared.
class ControllableMarker : public Component {};

TEST_F(SaveWorldFlow, AControlledCharacterWithoutAGoalStopsSaveAndShare)
{
    ComponentRegistry& registry = ComponentRegistry::getInstance();
    // The registry is shared by all tests and this factory is needed in two of them, so it is
    // registered only if the other has not done so already.
    if (!registry.isRegistered("Controllable"))
        registry.registerFactory("Controllable", [] { return new ControllableMarker(); });
    bool error = false;
    qz::tools::JSONNode* hero = qz::tools::JSONNode::parse(
        R"({"type": "TestHero", "properties": {"categories": ["CONTROLLED"]}, "components": [{"type": "Controllable"}]})",
        &error);
    ASSERT_FALSE(error);
    ASSERT_TRUE(EntityNodeDepot::getInstance().addTemplate(hero, "test"));
    EntityManager* entities = mode->getBoard()->getEntityManager();
    ASSERT_NE(entities->createEntity(30.0f, 30.0f, "TestHero"), nullptr);
    // The new entity has to be taken in from the pending ones before the manager is asked about
    // it; the assertion after this makes sure the case under test is really set up.
    entities->flushPending();
    ASSERT_TRUE(entities->hasControlledEntity());

    coordinator->saveWorld("Hero", "", nullptr);
    EXPECT_EQ(topLayout(), "PortalMissingScreen");
    EXPECT_EQ(coordinator->getCurrentState(), SaveWorldCoordinator::IDLE);
    scene->getPopupStack().closeAll();
    coordinator->shareWorld("Hero", "", nullptr, false);
    EXPECT_EQ(topLayout(), "PortalMissingScreen");
    // Runs past the delay to show that neither refused call left a timer behind that would still
    // save the world.
    wait(0.3f);
    EXPECT_FALSE(exists("Worlds/Hero.meta"));
}

// ---- deletion --------------------------------------------------------------------------------

TEST_F(SaveWorldFlow, DeletionNeedsALoginThenRemovesTheFilesAndAnnouncesIt)
{
    writeWorld("Gone", "", 1);
    const WorldModel world = readMeta("Worlds/Gone.meta");
    testsupport::EventRecorder deleted({screen_events::WORLD_DELETED});

    coordinator->deleteWorld(world);
    auto* retry = top<UploadFailedScreen>();
    ASSERT_NE(retry, nullptr) << topLayout();
    EXPECT_EQ(coordinator->getCurrentState(), SaveWorldCoordinator::IDLE);
    EXPECT_TRUE(exists("Worlds/Gone.meta")) << "logged out: nothing deleted";
    EXPECT_TRUE(exists("Worlds/Gone.map"));

    useFakeOnline();
    // Try again repeats the same deletion. The fake was put in place just before, so this time the
    // player counts as logged in and the flow reaches DELETING.
    press("center/MainPanel/ButtonTryAgain");
    EXPECT_EQ(topLayout(), "DeletingScreen");
    EXPECT_EQ(coordinator->getCurrentState(), SaveWorldCoordinator::DELETING);
    EXPECT_EQ(online.cloudDeleted, std::vector<std::string>{"Gone"});
    dispatch(); // the cloud copy's answer queues the local deletion, whose answer comes next
    dispatch();
    EXPECT_FALSE(exists("Worlds/Gone.meta"));
    EXPECT_FALSE(exists("Worlds/Gone.map"));
    EXPECT_EQ(deleted.count(screen_events::WORLD_DELETED), 1);
    EXPECT_EQ(coordinator->getCurrentState(), SaveWorldCoordinator::IDLE);
    advance(0.5f);
    EXPECT_TRUE(scene->getPopupStack().empty()) << topLayout();

    // An answer of a deletion started elsewhere changes nothing here.
    qz::tools::GlobalNotifier::getInstance().postEvent(DeleteLocalWorldTask::FINISHED_EVENT, qz::tools::Any(true));
    dispatch();
    EXPECT_EQ(deleted.count(screen_events::WORLD_DELETED), 1);
    EXPECT_EQ(coordinator->getCurrentState(), SaveWorldCoordinator::IDLE);
}

TEST_F(SaveWorldFlow, TheConfirmationNamesTheWorldAndYesStartsTheDeletion)
{
    useFakeOnline();
    writeWorld("Old", "", 1);
    auto* confirm = DeleteWorldConfirmationScreen::create();
    ASSERT_NE(confirm, nullptr);
    confirm->setModel(readMeta("Worlds/Old.meta"));
    scene->getPopupStack().push(confirm);
    advance(0.5f);
    auto* info = confirm->getControl<cocos2d::ui::Text>("center/MainPanel/LabelInfo1");
    ASSERT_NE(info, nullptr);
    EXPECT_NE(info->getString().find("Old"), std::string::npos) << info->getString();
    // The title has to stand in the text, and no "##" mark may be left over in what the player
    // reads.
    EXPECT_EQ(info->getString().find("##"), std::string::npos) << info->getString();
    press("center/MainPanel/ButtonYes");
    dispatch();
    dispatch();
    EXPECT_FALSE(exists("Worlds/Old.meta"));
}

// ---- closing the window ----------------------------------------------------------------------

// The game's own window hooks on the scene's window; the window system's close goes through its
// input queue.
class WindowClose : public SaveWorldFlow {
protected:
    void SetUp() override
    {
        SaveWorldFlow::SetUp();
        // Needs the window and the scene that the base SetUp builds, so it comes after it.
        installWindowHooks(view);
        useFakeOnline();
    }
    void closeWindow()
    {
        // The request is only put in the input queue; the frame run by step() takes it out and
        // lets the hooks decide.
        view->injectCloseRequest();
        step();
    }
    bool ended() const { return director->isEnding(); }
    // Sand painted: the world has changes that are not saved.
    void edit()
    {
        // Changes the grid and hands the mode a backup as well; the assertion below makes sure the
        // scene then counts the world as unsaved, which the close question depends on.
        mode->getBoard()->getGrid()->addParticle(10, 10, StringHash("Sand"));
        mode->giveBackup();
        ASSERT_TRUE(scene->hasUnsavedWork());
    }
};

TEST_F(WindowClose, AWorldWithoutChangesClosesAtOnce)
{
    closeWindow();
    EXPECT_TRUE(ended());
}

// One answer to the question: the button's name, whether the game then ends, and whether the
// world's file exists afterwards.
struct CloseAnswer {
    const char* button;
    bool ends;
    bool saved;
};

// The answer's name (not the pointer of its text): the test's name is the same every build.
void PrintTo(const CloseAnswer& answer, std::ostream* out)
{
    *out << (answer.button + 6);
}

class WindowCloseAnswer : public WindowClose, public ::testing::WithParamInterface<CloseAnswer> {};

TEST_P(WindowCloseAnswer, TheFirstCloseAsksAboutTheChangesAndTheAnswerDecides)
{
    // A title on the board lets the Save answer store the world directly as "Worlds/Dunes.meta";
    // the test meets no name dialog on the way.
    mode->getBoard()->worldTitle = "Dunes";
    edit();
    closeWindow();
    advance(0.5f);
    EXPECT_FALSE(ended()) << "the first close is refused";
    ASSERT_NE(top<UnsavedChangesPopup>(), nullptr) << topLayout();
    press(std::string("center/MainPanel/") + GetParam().button);
    // Called for all three answers. Discard and Cancel queue no write, so for them it merely lets
    // the delay pass, which would also bring a wrongly started save to light.
    finishSave();
    step(2);
    EXPECT_EQ(ended(), GetParam().ends);
    EXPECT_EQ(exists("Worlds/Dunes.meta"), GetParam().saved);
    // Leaving for the menu would destroy the mode, as the exit question does. On a window close
    // the game ends with its mode still in place.
    EXPECT_EQ(GameMode::getCurrent(), mode) << "the world is not left for the menu";
    if (!GetParam().ends) {
        EXPECT_TRUE(scene->hasUnsavedWork()) << "Cancel keeps the changes";
        EXPECT_TRUE(scene->getPopupStack().empty()) << topLayout();
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, WindowCloseAnswer,
                         ::testing::Values(CloseAnswer{"ButtonSave", true, true},
                                           CloseAnswer{"ButtonDiscard", true, false},
                                           CloseAnswer{"ButtonCancel", false, false}),
                         [](const ::testing::TestParamInfo<CloseAnswer>& info) {
                             // "Button" has six letters, so "ButtonSave" gives "Save". gtest wants
                             // test names that are unique and made of letters and digits, which
                             // the three answers are.
                             return std::string(info.param.button + 6);
                         });

TEST_F(WindowClose, ASecondCloseWhileTheQuestionIsUpEndsTheGame)
{
    edit();
    closeWindow();
    advance(0.5f);
    ASSERT_NE(top<UnsavedChangesPopup>(), nullptr) << topLayout();
    EXPECT_FALSE(ended());
    // The question is still open and the changes are still unsaved, but a second request is not
    // refused again: the player can get out even without answering.
    closeWindow();
    EXPECT_TRUE(ended());
}

// After a Cancel the exit button's own question leads to the menu again, not out of the game.
TEST_F(WindowClose, AfterCancelTheExitQuestionLeavesForTheMenu)
{
    edit();
    closeWindow();
    press("center/MainPanel/ButtonCancel");
    advance(0.5f);
    // Opens the same kind of question by another way. Cancel has to have forgotten the window's
    // close, or this Discard would end the game instead of going to the menu.
    scene->leaveToMainMenu();
    ASSERT_NE(top<UnsavedChangesPopup>(), nullptr) << topLayout();
    press("center/MainPanel/ButtonDiscard");
    step(2);
    EXPECT_FALSE(ended());
    EXPECT_EQ(GameMode::getCurrent(), nullptr) << "the world was left for the menu";
}

TEST_F(WindowClose, ACloseWhileTheWorldIsWrittenEndsTheGameOnceItHasLanded)
{
    edit();
    coordinator->saveWorld("Lake", "", nullptr);
    ASSERT_EQ(topLayout(), "SavingPopup");
    // The save is under way but not on disk. The close is remembered and no second dialog opens;
    // the game ends by itself once the outcome has arrived.
    closeWindow();
    EXPECT_FALSE(ended()) << "not before the world is written";
    EXPECT_EQ(topLayout(), "SavingPopup") << "the saving dialog stays";
    finishSave();
    step(2);
    EXPECT_TRUE(exists("Worlds/Lake.meta"));
    EXPECT_TRUE(ended());
}

TEST_F(WindowClose, ASaveThatFailsOnTheWayOutKeepsTheGameAndTheChanges)
{
    mode->getBoard()->worldTitle = "Lake";
    edit();
    // The map's name is taken by a folder: the files cannot be written.
    std::filesystem::create_directories(fs::getStoragePath("Worlds/Lake.map"));
    // Taken before the save starts, so the messages of the expected write failure go into the
    // capture.
    testsupport::LogCapture log;
    closeWindow();
    press("center/MainPanel/ButtonSave");
    // Runs the write to its failure. The end of the game hangs on a save that has landed, so this
    // outcome has to call the close off and leave the changes marked as unsaved.
    finishSave();
    step(2);
    EXPECT_FALSE(ended());
    EXPECT_EQ(topLayout(), "SavingFailedScreen");
    EXPECT_TRUE(scene->hasUnsavedWork());
}

// A hero without a goal: the world needs a goal before it is saved, so no Save goes through, and
// no way out loses it either. The leave and the window's close are called off with the world
// open and its changes kept; once a goal is there the same Save keeps the world.
TEST_F(WindowClose, AHeroWithoutAGoalIsNeitherSavedNorLostOnTheWayOut)
{
    ComponentRegistry& registry = ComponentRegistry::getInstance();
    if (!registry.isRegistered("Controllable"))
        registry.registerFactory("Controllable", [] { return new ControllableMarker(); });
    // The cave and the caveman are registered along with the hero but placed only in the last
    // part, so the first two tries run in a world without a goal.
    const char* const templates[] = {
        R"({"type": "TestHero", "properties": {"categories": ["CONTROLLED"]}, "components": [{"type": "Controllable"}]})",
        R"({"type": "RescueCave"})",
        R"({"type": "MaleCaveman"})",
    };
    for (const char* text : templates) {
        bool error = false;
        qz::tools::JSONNode* node = qz::tools::JSONNode::parse(text, &error);
        ASSERT_FALSE(error) << text;
        EntityNodeDepot::getInstance().addTemplate(node, "test");
    }
    EntityManager* entities = mode->getBoard()->getEntityManager();
    ASSERT_NE(entities->createEntity(30.0f, 30.0f, "TestHero"), nullptr);
    entities->flushPending();
    mode->getBoard()->worldTitle = "Hero";
    edit();

    // The exit button's question: Save is refused, the world stays open.
    scene->leaveToMainMenu();
    ASSERT_NE(top<UnsavedChangesPopup>(), nullptr) << topLayout();
    press("center/MainPanel/ButtonSave");
    step(2);
    EXPECT_EQ(topLayout(), "PortalMissingScreen");
    press("center/MainPanel/ButtonOk");
    advance(0.5f);
    EXPECT_TRUE(scene->getPopupStack().empty()) << topLayout();
    EXPECT_EQ(GameMode::getCurrent(), mode) << "the world was not left";
    EXPECT_TRUE(scene->hasUnsavedWork()) << "its changes are still there, still to be saved";
    EXPECT_TRUE(entities->hasControlledEntity());

    // The window's close: the same, and the game goes on.
    closeWindow();
    // The question comes up again, which shows that the refused leave before it left no state
    // behind that would let the close through.
    ASSERT_NE(top<UnsavedChangesPopup>(), nullptr) << topLayout();
    press("center/MainPanel/ButtonSave");
    step(2);
    EXPECT_EQ(topLayout(), "PortalMissingScreen");
    press("center/MainPanel/ButtonOk");
    advance(0.5f);
    EXPECT_FALSE(ended()) << "a refused save does not end the game";
    EXPECT_TRUE(scene->hasUnsavedWork());
    EXPECT_FALSE(exists("Worlds/Hero.meta"));

    // A goal (a cave to bring the caveman to): Save keeps the world, and the close goes on.
    ASSERT_NE(entities->createEntity(60.0f, 30.0f, "RescueCave"), nullptr);
    ASSERT_NE(entities->createEntity(80.0f, 30.0f, "MaleCaveman"), nullptr);
    entities->flushPending();
    closeWindow();
    press("center/MainPanel/ButtonSave");
    finishSave();
    step(2);
    EXPECT_TRUE(exists("Worlds/Hero.meta"));
    EXPECT_TRUE(ended());
}

// ---- the local deletion task -----------------------------------------------------------------

class DeleteLocalWorld : public SaveWorldFlow {
protected:
    // Takes the task through its life by hand, first run() and then finish(), and delivers what it
    // posted. One finished event is expected whether the deletion worked or not, so a caller
    // waiting for it is not left hanging.
    bool runTask(DeleteLocalWorldTask& task)
    {
        testsupport::EventRecorder finished({DeleteLocalWorldTask::FINISHED_EVENT});
        task.run();
        task.finish();
        dispatch();
        EXPECT_EQ(finished.count(DeleteLocalWorldTask::FINISHED_EVENT), 1);
        return task.getResult();
    }
};

TEST_F(DeleteLocalWorld, AMissingThumbnailStillSucceeds)
{
    writeWorld("Meadow", "", 1);
    // Makes sure the case is real: the record names this picture, but it is not on disk.
    ASSERT_FALSE(exists("Worlds/Meadow.png"));
    DeleteLocalWorldTask task(readMeta("Worlds/Meadow.meta"));
    EXPECT_TRUE(runTask(task));
    EXPECT_FALSE(exists("Worlds/Meadow.meta"));
    EXPECT_FALSE(exists("Worlds/Meadow.map"));

    // A record that names no thumbnail at all (a world saved without a picture) goes too.
    writeWorld("Bare", "", 1);
    WorldModel bare = readMeta("Worlds/Bare.meta");
    // Here the record has no picture name at all, which differs from naming a file that is
    // missing. Both count as success.
    bare.setThumbnail(std::string());
    DeleteLocalWorldTask bareTask(bare);
    EXPECT_TRUE(runTask(bareTask));
    EXPECT_FALSE(exists("Worlds/Bare.meta"));
    EXPECT_FALSE(exists("Worlds/Bare.map"));
}

TEST_F(DeleteLocalWorld, ByPathReadsTheRecordAndABrokenFileLosesItsStemButReportsFalse)
{
    writeWorld("Named", "", 1);
    storage->writeStorageFile("Worlds/Named.png", "picture");
    DeleteLocalWorldTask good("Worlds/Named.meta");
    EXPECT_TRUE(runTask(good));
    EXPECT_EQ(good.getRecord().getTitle(), "Named");
    for (const char* file : {"Worlds/Named.meta", "Worlds/Named.map", "Worlds/Named.png"}) EXPECT_FALSE(exists(file));

    storage->writeStorageFile("Worlds/Broken.meta", "{ not json");
    storage->writeStorageFile("Worlds/Broken.map", "map");
    storage->writeStorageFile("Worlds/Broken.png", "picture");
    storage->writeStorageFile("Worlds/Other.map", "another world");
    testsupport::LogCapture log;
    DeleteLocalWorldTask broken("Worlds/Broken.meta");
    // The record cannot be read, so it names no files. The stem of the path stands in:
    // "Worlds/Broken" leads to its .meta, .map and .png. They are removed, yet the result is false
    // because the record was not readable.
    EXPECT_FALSE(runTask(broken));
    for (const char* file : {"Worlds/Broken.meta", "Worlds/Broken.map", "Worlds/Broken.png"})
        EXPECT_FALSE(exists(file)) << file;
    // The neighbour in the same folder shares no stem with the broken file, so it has to stay.
    EXPECT_TRUE(exists("Worlds/Other.map"));
}

TEST_F(DeleteLocalWorld, NothingOutsideTheWorldFoldersAndNoFolderIsRemoved)
{
    // Files that lie just where a wrongly followed title, folder or file name from the table below
    // would lead.
    for (const char* file : {"x.meta", "x.map", "x.png", "Profiles/x.map"}) storage->writeStorageFile(file, "keep");
    testsupport::LogCapture log;
    struct Case {
        const char* title;
        const char* folder;
        const char* file;
    };
    const Case cases[] = {
        {"../x", "Worlds", "../x.map"}, // the title and the files' folders are not followed
        {"x", "..", "x.map"},           // a record claiming another folder
        {"x", ".", "x.map"},
        {"x", "Worlds/..", "x.map"},
        {"x", "", "x.map"},
        {"x", "Profiles", "x.map"},
        {"..", "Worlds", ".."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.title) + " in " + c.folder);
        WorldModel world;
        world.setTitle(c.title);
        world.setFolder(c.folder);
        world.setMapFile(c.file);
        world.setThumbnail(std::string(c.file) + ".png");
        DeleteLocalWorldTask task(world);
        // The result is left open on purpose of the check that follows: what matters for these
        // records is that the files outside are still there.
        runTask(task);
        for (const char* file : {"x.meta", "x.map", "x.png", "Profiles/x.map"}) EXPECT_TRUE(exists(file)) << file;
    }
    // A folder under a world file's name stays, and so does the file after it.
    storage->writeStorageFile("Worlds/Dir.meta", "{}");
    std::filesystem::create_directories(fs::getStoragePath("Worlds/Dir.map"));
    WorldModel world;
    world.setTitle("Dir");
    world.setMapFile("Dir.map");
    world.setThumbnail("Dir.png");
    DeleteLocalWorldTask task(world);
    // The map cannot be removed because its name is a folder, so the task reports false. The .meta
    // comes after it and is kept, so the world does not lose its record while a part of it
    // remains.
    EXPECT_FALSE(runTask(task));
    EXPECT_TRUE(std::filesystem::is_directory(fs::getStoragePath("Worlds/Dir.map")));
    EXPECT_TRUE(exists("Worlds/Dir.meta"));
}

// ---- the dialogs -----------------------------------------------------------------------------

TEST_F(SaveWorldFlow, TheNameDialogRefusesABlankTitleAndHandsOnTheTitleAsTyped)
{
    auto* dialog = WorldNameScreen::create();
    ASSERT_NE(dialog, nullptr);
    dialog->setDescription("typed words");
    scene->getPopupStack().push(dialog);
    advance(0.5f);
    cocos2d::ui::TextField* field = dialog->getTextField();
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->isAttachedWithIME()) << "typing starts at once";

    // The dialog refuses a blank title outright. That differs from handing a blank name straight
    // to shareWorld(), which turns it into "Untitled".
    field->insertText("   ", 3);
    press("center/MainPanel/ButtonOK");
    EXPECT_EQ(topLayout(), "WorldNameScreen") << "three spaces: nothing happens";
    EXPECT_EQ(coordinator->getCurrentState(), SaveWorldCoordinator::IDLE);

    const std::string longer(60, 'a');
    field->setString("");
    // Goes in through insertText(), the way typed text arrives. Of the 60 letters only MAX_LENGTH
    // are kept; the rest is cut and the input is not refused as a whole.
    field->insertText(longer.c_str(), longer.size());
    EXPECT_EQ(field->getStringLength(), WorldNameScreen::MAX_LENGTH);

    field->setString(" Spaced out ");
    press("center/MainPanel/ButtonOK");
    EXPECT_EQ(coordinator->getWorldName(), " Spaced out ") << "handed on with its spaces";
    EXPECT_EQ(coordinator->getDescription(), "typed words");
    EXPECT_EQ(topLayout(), "SavingPopup");
    finishSave();
    // The spaces at both ends are part of the file's name too, not just of the title.
    EXPECT_TRUE(exists("Worlds/ Spaced out .meta"));
}

TEST_F(SaveWorldFlow, TheUploadBarFollowsTheProgressEvents)
{
    auto* uploading = UploadingScreen::create();
    ASSERT_NE(uploading, nullptr);
    scene->getPopupStack().push(uploading);
    EXPECT_FLOAT_EQ(uploading->getProgress(), 0.0f);
    // Three events are delivered by the one dispatch below, in the order they were posted, so the
    // bar ends on the last valid one, 75.
    for (float percent : {25.0f, 50.0f, 75.0f})
        qz::tools::GlobalNotifier::getInstance().postEvent(screen_events::UPLOAD_PROGRESS, qz::tools::Any(percent));
    testsupport::LogCapture log;
    // The 100 makes this Any hold an int where the bar expects a float. It is not converted: the
    // event is passed over and the bar keeps its value.
    qz::tools::GlobalNotifier::getInstance().postEvent(screen_events::UPLOAD_PROGRESS, qz::tools::Any(100));
    dispatch();
    EXPECT_FLOAT_EQ(uploading->getProgress(), 75.0f) << "an int is no percentage";
}

TEST_F(SaveWorldFlow, TryAgainWithoutAnActionReconnectsAndReloadWithoutACampaignOnlyCloses)
{
    useFakeOnline();
    // No action is given to this popup, so its Try again falls back to a reconnect. In the share
    // and deletion flows the same button repeats the step that failed.
    auto* error = UploadFailedScreen::create();
    ASSERT_NE(error, nullptr);
    scene->getPopupStack().push(error);
    advance(0.3f);
    press("center/MainPanel/ButtonTryAgain");
    EXPECT_EQ(online.reconnects, 1);
    advance(0.5f);
    EXPECT_TRUE(scene->getPopupStack().empty());

    // Without a current campaign the button has nothing to reload, so it may do no more than close
    // the popup. The score is compared to show that the profile is left alone.
    ASSERT_EQ(StoryManager::getInstance().getCurrentCampaign(), nullptr);
    auto* reload = ReloadScreen::create();
    ASSERT_NE(reload, nullptr);
    scene->getPopupStack().push(reload);
    advance(0.3f);
    const int32_t score = profile->getScore();
    press("center/MainPanel/ButtonOK");
    advance(0.5f);
    EXPECT_TRUE(scene->getPopupStack().empty());
    EXPECT_EQ(profile->getScore(), score);
}

} // namespace
