// The list of the player's worlds on a storage of its own, driven by clicks: the grid's order
// and columns, worlds that give no tile, the title cut to its tile, the tutorial's dead bar,
// opening one's own and another player's worlds, deleting and the rebuilt list.
#include <chrono>
#include <filesystem>
#include <set>

#include "EditorFixture.h"
#include "foundation/FileSystem.h"
#include "gui/ScreenEvents.h"
#include "gui/editor/CreateWorld.h"
#include "gui/editor/DeleteWorldScreens.h"
#include "gui/AlertOk.h"
#include "gui/editor/LoadWorld.h"
#include "gui/editor/SaveDialogs.h"
#include "gui/editor/SaveWorldCoordinator.h"
#include "foundation/Task.h"
#include "online/OnlineManager.h"
#include "support/EventRecorder.h"
#include "support/LogCapture.h"

using editortest::EditorFixture;

namespace {

// Fixture that fills the storage with worlds through the editor's own save, opens the list over
// them and reads the tiles back. The tests share `list`, which openList sets; once the popup it
// points at is closed or replaced, a test has to open or assign it again before using it.
class LoadWorldTest : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        // Both play services are swapped for recorders, so a tap that leads to play mode only adds
        // the world's title to `played` and starts nothing. A tap that leads to the editor is seen
        // through `started` instead, which lets a test tell the two routes apart.
        WorldsGallery::services().startPlatformerMode = [this](const WorldModel& world, const std::string&, bool) {
            played.push_back(world.getTitle());
        };
        WorldsGallery::services().startPuzzleMode = [this](const WorldModel& world, const std::string&, bool) {
            played.push_back(world.getTitle());
        };
    }

    // Has to run before openList in tests that use the bar or the delete buttons: without the flag
    // the list comes up with both of them out of use.
    void tutorialDone() { profile->getFlags().setBool(LoadWorld::TUTORIAL_FLAG, true); }

    // A world written by the game's own writer, its files dated `age` seconds back.
    void saveWorld(const std::string& title, int age, const std::string& mapName = "", const std::string& account = "",
                   bool playOnly = false)
    {
        // Each saved world costs one editor start, so `started` has already grown by the number of
        // worlds when a test begins to click. Tests compare against that count or take a fresh one
        // first.
        GameModeCreate* mode = startEditor(20, 10);
        WorldModel& world = mode->getBoard()->getWorldModel();
        world.setTitle(title);
        // Without a map name the title names the file, so "Drop" is saved as "Drop.map". The
        // long-title test passes a name of its own to keep its 80-byte title out of the file name.
        world.setMapFile((mapName.empty() ? title : mapName) + ".map");
        world.setAccountId(account);
        world.setPlayOnly(playOnly);
        // The recorder has to exist before the save, or it would miss the event that carries the
        // path of the written record.
        testsupport::EventRecorder saved({GameMode::WORLD_SAVE_SUCCEEDED_EVENT});
        mode->save(GameMode::WORLDS_FOLDER, false);
        // The current mode is cleared before the delete, so nothing can reach the freed mode
        // through GameMode::getCurrent. Later tests also rely on it being null until a tap opens a
        // world.
        GameMode::setCurrent(nullptr);
        delete mode;
        saved.dispatch();
        // A failed ASSERT in a helper leaves only the helper, not the test that called it. The
        // title in the message shows which world of several did not save.
        ASSERT_EQ(saved.received().size(), 1u) << title;
        // The event's data is the record's path relative to the storage, which is why it goes
        // through getStoragePath before the standard library touches it.
        const std::string meta = saved.received()[0].data.get<std::string>();
        if (!account.empty()) {
            // Worlds of other players come with their account (a clone of a shared world).
            bool failed = false;
            std::unique_ptr<qz::tools::JSONNode> node(
                qz::tools::JSONNode::parse(fs::readFileFromStorage(meta, failed), &failed));
            ASSERT_FALSE(failed);
            // The account is written into the record's JSON by hand, on top of the setAccountId
            // call above, and the whole record is then stored again.
            node->addNodeToObject("kivid", qz::tools::JSONNode::newString(account));
            storage->writeStorageFile(meta, qz::tools::JSONNode::toString(node.get()));
        }
        // The date comes last, because rewriting the record above would set it back to now. A
        // larger age means an older file: 300 lies before 200, so that world is listed first.
        std::filesystem::last_write_time(fs::getStoragePath(meta),
                                         std::filesystem::file_time_type::clock::now() - std::chrono::seconds(age));
    }

    LoadWorld* openList(int32_t closeOnBack = 1)
    {
        return list = open([closeOnBack] { return LoadWorld::create(closeOnBack); });
    }

    std::string titleOf(cocos2d::Node* tile)
    {
        auto* label = dynamic_cast<cocos2d::ui::Text*>(layouttree::getControl(tile, "ButtonWorld/LabelWorldName"));
        return label != nullptr ? label->getString() : "<none>";
    }

    cocos2d::Vec2 where(cocos2d::Node* tile) { return tile->getPosition(); }

    int posted(const std::string& name) { return int(std::count(gameEvents.begin(), gameEvents.end(), name)); }

    LoadWorld* list = nullptr;
    std::vector<std::string> played;
};

TEST_F(LoadWorldTest, WorldsAreListedOldestFirstDownEachColumn)
{
    // The worlds are saved in alphabetical order, Middle, Newest, Oldest, and none of them in
    // order of age. Neither the names nor the order of saving can therefore produce the expected
    // row by chance.
    tutorialDone();
    saveWorld("Middle", 200);
    saveWorld("Newest", 100);
    saveWorld("Oldest", 300);
    openList();
    const std::vector<cocos2d::Node*>& tiles = list->getTiles();
    ASSERT_EQ(tiles.size(), 3u);
    EXPECT_EQ(titleOf(tiles[0]), "Oldest");
    EXPECT_EQ(titleOf(tiles[1]), "Middle");
    EXPECT_EQ(titleOf(tiles[2]), "Newest");
    // Top-left, bottom-left, then the top of the second column.
    EXPECT_FLOAT_EQ(where(tiles[0]).x, where(tiles[1]).x);
    // In cocos2d y grows upwards, so the larger y is the upper tile.
    EXPECT_GT(where(tiles[0]).y, where(tiles[1]).y);
    EXPECT_GT(where(tiles[2]).x, where(tiles[0]).x);
    EXPECT_FLOAT_EQ(where(tiles[2]).y, where(tiles[0]).y);
    EXPECT_EQ(posted(screen_events::game::populated("LoadScreen")), 1);
}

TEST_F(LoadWorldTest, FiveWorldsMakeThreeColumnsTheLastWithOne)
{
    tutorialDone();
    // The ages run 500, 490, 480, 470, 460, so World0 is the oldest and the tiles should follow
    // the numbers.
    for (int i = 0; i < 5; ++i) saveWorld("World" + std::to_string(i), 500 - i * 10);
    openList();
    const std::vector<cocos2d::Node*>& tiles = list->getTiles();
    ASSERT_EQ(tiles.size(), 5u);
    // Equal x values collapse in the set, leaving one entry for each column. Two tiles to a column
    // put indices 0 and 1, 2 and 3, and 4 alone into three columns.
    std::set<float> columns;
    for (cocos2d::Node* tile : tiles) columns.insert(where(tile).x);
    EXPECT_EQ(columns.size(), 3u);
    // The set is sorted, so its last entry is the rightmost column. Index 4 is even and so belongs
    // in the top row, level with tile 0.
    EXPECT_FLOAT_EQ(where(tiles[4]).x, *columns.rbegin());
    EXPECT_FLOAT_EQ(where(tiles[4]).y, where(tiles[0]).y);
    EXPECT_EQ(titleOf(tiles[4]), "World4");
}

TEST_F(LoadWorldTest, RecordsWithoutAMapOrUnreadableGiveNoTile)
{
    tutorialDone();
    saveWorld("Kept", 100);
    // Three files that must give no tile, each for another reason: valid JSON that names no map, a
    // record that does not parse, and a file that is no record at all.
    storage->writeStorageFile("Worlds/NoMap.meta",
                              R"json({"title": "NoMap", "version": "1.0.0(1)", "image": "x.png"})json");
    storage->writeStorageFile("Worlds/Broken.meta", "{ not json");
    storage->writeStorageFile("Worlds/notes.txt", "not a world");
    // The capture starts before the list opens, since the records are read and complained about
    // while it is being built.
    testsupport::LogCapture log;
    openList();
    ASSERT_EQ(list->getTiles().size(), 1u);
    EXPECT_EQ(titleOf(list->getTiles()[0]), "Kept");
    // Only NoMap may cause this message. The broken record and the text file are passed over
    // without adding to the count.
    EXPECT_EQ(log.count("Invalid World Meta - no world file"), 1);
}

TEST_F(LoadWorldTest, AnEmptyFolderPostsNothing)
{
    openList();
    EXPECT_TRUE(list->getTiles().empty());
    // The populated event stands for a list with something in it, so with no worlds it must stay
    // away, where the filled list posts it exactly once.
    EXPECT_EQ(posted(screen_events::game::populated("LoadScreen")), 0);
}

TEST_F(LoadWorldTest, ALongTitleIsCutAtWholeCharactersToFitItsTile)
{
    tutorialDone();
    std::string title;
    for (int i = 0; i < 40; ++i) title += "\xC3\x84"; // Ä
    // The title is 40 characters of two bytes each, 80 bytes in all, which is far more than the
    // tile can show.
    saveWorld(title, 100, "long");
    openList();
    ASSERT_EQ(list->getTiles().size(), 1u);
    auto* button = dynamic_cast<cocos2d::ui::Widget*>(layouttree::getControl(list->getTiles()[0], "ButtonWorld"));
    auto* label =
        dynamic_cast<cocos2d::ui::Text*>(layouttree::getControl(list->getTiles()[0], "ButtonWorld/LabelWorldName"));
    ASSERT_NE(label, nullptr);
    const std::string shown = label->getString();
    ASSERT_GT(shown.size(), 3u);
    EXPECT_EQ(shown.substr(shown.size() - 3), "...");
    const std::string kept = shown.substr(0, shown.size() - 3);
    // Every character here takes two bytes, so an odd length would mean that the cut fell inside
    // one.
    EXPECT_EQ(kept.size() % 2, 0u) << "no half character";
    // What stands before the dots must be an unchanged beginning of the title.
    EXPECT_EQ(title.compare(0, kept.size(), kept), 0);
    // The label's left margin is expected on the right as well, hence twice its minimum x. A
    // button 100 wide with the label starting at 10 would leave the text less than 80.
    EXPECT_LT(label->getContentSize().width, button->getContentSize().width - 2.0f * label->getBoundingBox().getMinX());

    // Cuts that never fit end at "..." alone; one that fits is left whole.
    EXPECT_EQ(LoadWorld::shortenTitle(title, [](const std::string&) { return false; }), "...");
    // The whole title is offered to the predicate too, so a short one comes back without dots.
    EXPECT_EQ(LoadWorld::shortenTitle("Farm", [](const std::string&) { return true; }), "Farm");
    // "a€bcde" never loses half of the euro sign: "a€b..." is too long, "a€..." fits.
    EXPECT_EQ(LoadWorld::shortenTitle("a\xE2\x82\xAC"
                                      "bcde",
                                      [](const std::string& text) { return text.size() <= 7; }),
              "a\xE2\x82\xAC...");
    // The text is 8 bytes: one for "a", three for the euro sign, four for the rest. With a limit
    // of 5, "a€..." has 7 and fails, while "a..." has 4 and fits. A cut after the first byte of
    // the sign would also make 5 and pass the predicate, so only the step back by whole characters
    // prevents it. The literal is split because "bcde" would otherwise be read as more hex digits
    // of the escape.
    EXPECT_EQ(LoadWorld::shortenTitle("a\xE2\x82\xAC"
                                      "bcde",
                                      [](const std::string& text) { return text.size() <= 5; }),
              "a...");
}

TEST_F(LoadWorldTest, BeforeTheTutorialTheBarIsDeadAndTilesPointAtThemselves)
{
    saveWorld("First", 100);
    saveWorld("Second", 50);
    // The list is opened in the form that closes on back. That it is still on top after the click
    // at the end therefore shows the button is dead, not that back does something else.
    openList(1);
    ASSERT_EQ(list->getTiles().size(), 2u);
    for (cocos2d::Node* tile : list->getTiles()) {
        cocos2d::Node* button = layouttree::getControl(tile, "ButtonWorld");
        EXPECT_FALSE(layouttree::getControl(tile, "ButtonWorld/ButtonDelete")->isVisible());
        // An arrow is recognised as a sprite directly on the button with an action running, which
        // leaves out still pictures. Exactly one is expected for each tile.
        int arrows = 0;
        for (cocos2d::Node* child : button->getChildren())
            arrows += dynamic_cast<cocos2d::Sprite*>(child) != nullptr && child->getNumberOfRunningActions() > 0;
        EXPECT_EQ(arrows, 1);
    }
    // Each path is checked for existence before its touch state, so a renamed widget fails by name
    // instead of counting as disabled.
    for (const char* path : {"top/Node/ButtonBack", "top/Node/Tabs/ButtonCreate", "top/OnlineGallery", "top/Node/Shop",
                             "top/ButtonMarked", "top/Node/Tabs/ButtonWorld"}) {
        auto* widget = list->getControl<cocos2d::ui::Widget>(path);
        ASSERT_NE(widget, nullptr) << path;
        EXPECT_FALSE(widget->isTouchEnabled()) << path;
    }
    EXPECT_FALSE(visible(list, "top/ButtonMarked"));
    click(list, "top/Node/ButtonBack");
    advance(1.0f);
    EXPECT_EQ(scene->getPopupStack().getTop(), list);
}

TEST_F(LoadWorldTest, TheBarSwitchesToTheNewWorldDialogAndBack)
{
    tutorialDone();
    openList(1);
    click(list, "top/Node/Tabs/ButtonCreate");
    advance(1.0f);
    // The size stays 1 because the dialog takes the list's place instead of lying on top of it. A
    // second entry would leave the old list to reappear on back.
    ASSERT_EQ(scene->getPopupStack().size(), 1u);
    auto* dialog = dynamic_cast<CreateWorld*>(scene->getPopupStack().getTop());
    ASSERT_NE(dialog, nullptr);
    click(dialog, "top/Node/Tabs/ButtonWorld");
    advance(1.0f);
    ASSERT_EQ(scene->getPopupStack().size(), 1u);
    // The list that comes back is a new popup, so the pointer from openList must not be used any
    // more.
    list = dynamic_cast<LoadWorld*>(scene->getPopupStack().getTop());
    ASSERT_NE(list, nullptr);
    click(list, "top/Node/ButtonBack");
    advance(1.0f);
    EXPECT_TRUE(scene->getPopupStack().empty());
    // Back on the rebuilt list closes it and leads to no menu, so the form chosen with openList(1)
    // has survived the way through the dialog.
    EXPECT_EQ(menus, 0);
}

TEST_F(LoadWorldTest, OwnWorldsOpenForEditingOthersPlayOnlyWorldsForPlay)
{
    tutorialDone();
    // Both worlds are play-only and differ in the account alone, so the account must decide which
    // way a tap goes. Mine is older and becomes tile 0, Theirs tile 1.
    saveWorld("Mine", 200, "", "", true);
    saveWorld("Theirs", 100, "", "someone-else", true);
    openList();
    ASSERT_EQ(list->getTiles().size(), 2u);
    // Clicks on the tiles where they are drawn.
    tapAt(centreOf(layouttree::getControl(list->getTiles()[1], "ButtonWorld")));
    EXPECT_EQ(played, std::vector<std::string>{"Theirs"});
    // The two starts come from saveWorld. A third would mean that the other player's world had
    // been opened in the editor.
    EXPECT_EQ(started, 2) << "the two saves only";
    scene->getPopupStack().closeAll();
    openList();
    // Counted again here, so that only the next tap can raise it.
    const int before = started;
    tapAt(centreOf(layouttree::getControl(list->getTiles()[0], "ButtonWorld")));
    EXPECT_EQ(started, before + 1) << "one's own play-only world opens in the editor";
    // saveWorld leaves no current mode behind, so one found here was made by the tap.
    ASSERT_NE(GameMode::getCurrent(), nullptr);
    EXPECT_EQ(GameMode::getCurrent()->getBoard()->getWorldModel().getTitle(), "Mine");
    // The world was saved play-only, yet opened by its owner it no longer carries the flag.
    EXPECT_FALSE(GameMode::getCurrent()->getBoard()->getWorldModel().isPlayOnly());
}

TEST_F(LoadWorldTest, AWorldWhoseMapCannotBeReadLeavesTheListUpAndSaysSo)
{
    tutorialDone();
    saveWorld("Damaged", 100);
    // Only the map is overwritten. The record stays whole, so the world still gets its tile and
    // the failure comes with the tap.
    storage->writeStorageFile("Worlds/Damaged.map", "not a world at all");
    openList();
    ASSERT_EQ(list->getTiles().size(), 1u);
    const int before = started;
    testsupport::LogCapture log;
    tapAt(centreOf(layouttree::getControl(list->getTiles()[0], "ButtonWorld")));
    advance(0.5f);
    EXPECT_EQ(started, before) << "no mode for a world that cannot be read";
    EXPECT_TRUE(log.contains("[WorldsGallery::loadWorldInEditMode] Failed to load world named"));
    // The notice lies above the list, which stays open beneath it. Pressing OK must uncover that
    // same popup, not a new one.
    auto* notice = dynamic_cast<AlertOk*>(scene->getPopupStack().getTop());
    ASSERT_NE(notice, nullptr) << "the player is told";
    auto* info = dynamic_cast<cocos2d::ui::Text*>(notice->getControl("center/MainPanel/LabelInfo"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getString(), "This world could not be opened. Its file may be damaged.");
    click(notice, "center/MainPanel/ButtonOK");
    advance(0.5f);
    EXPECT_EQ(scene->getPopupStack().getTop(), list) << "the list is still there";
}

TEST_F(LoadWorldTest, DeleteAsksAndTheListIsRebuiltWhenTheWorldIsGone)
{
    tutorialDone();
    saveWorld("Keep", 200);
    saveWorld("Drop", 100);
    openList();
    ASSERT_EQ(list->getTiles().size(), 2u);
    ASSERT_TRUE(visible(list, "top/ScrollMyWorlds"));
    // Drop is the newer of the two and therefore tile 1.
    tapAt(centreOf(layouttree::getControl(list->getTiles()[1], "ButtonWorld/ButtonDelete")));
    advance(1.0f);
    ASSERT_NE(scene->getPopupStack().getTop(), list);
    EXPECT_EQ(scene->getPopupStack().getTop()->layoutName(), "DeleteWorldConfirmationScreen");

    // The world's files go, then the deletion is announced at once.
    std::filesystem::remove(fs::getStoragePath("Worlds/Drop.meta"));
    std::filesystem::remove(fs::getStoragePath("Worlds/Drop.map"));
    // sendEvent reaches its listeners before it returns, so the tiles can be checked in the next
    // line without a dispatch. The rebuild replaces the tiles, which is why getTiles is asked
    // again.
    qz::tools::GlobalNotifier::getInstance().sendEvent("world_deleted_successful");
    ASSERT_EQ(list->getTiles().size(), 1u);
    EXPECT_EQ(titleOf(list->getTiles()[0]), "Keep");
}

// ---- deleting through the game's own question ------------------------------------------------

// A logged-in player whose cloud answers at once; the background tasks run at once.
class DeletingOnline : public OnlineManager {
public:
    bool isLoggedIn() const override { return true; }
    // The answer is posted, not sent, so it waits in the queue until the test dispatches. The
    // title is recorded first, which shows that the request was made whatever follows from it.
    void deleteCloudWorld(const WorldModel& world) override
    {
        cloudDeleted.push_back(world.getTitle());
        qz::tools::GlobalNotifier::getInstance().postEvent("online_world_cloudsave_delete_finished",
                                                           qz::tools::Any(true));
    }
    // Takes ownership of the task and carries out both of its halves before returning, so a caller
    // finds the work and its finish already done. The unique_ptr frees the task afterwards.
    void addTask(qz::tools::Task* task) override
    {
        std::unique_ptr<qz::tools::Task> owned(task);
        owned->run();
        owned->finish();
    }
    std::vector<std::string> cloudDeleted;
};

// The list with the game's delete question and deletion flow instead of a stand-in popup.
class LoadWorldDeleteTest : public LoadWorldTest {
protected:
    // The order matters: the base registers its screens first, the registry is then emptied, and
    // only after that do the game's own screens go in. The coordinator is a singleton, so it is
    // reset here and in TearDown to keep one test's state out of the next.
    void SetUp() override
    {
        LoadWorldTest::SetUp();
        screens::clearRegistry();
        registerEditorScreens();
        registerSaveScreens();
        OnlineManager::setInstance(&online);
        SaveWorldCoordinator::getInstance()->reset();
    }
    void TearDown() override
    {
        // `online` is a member of the fixture, so the manager has to let go of it before the
        // fixture is destroyed.
        OnlineManager::setInstance(nullptr);
        SaveWorldCoordinator::getInstance()->reset();
        LoadWorldTest::TearDown();
    }
    void dispatch()
    {
        // Handling one event may post another, such as the cloud's answer leading to the next
        // step. Repeating the dispatch gives such followers a turn.
        for (int i = 0; i < 3; ++i) qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    }
    // The ✕ of the tile showing the title, clicked: the question on top.
    BasePopup* askToDelete(const std::string& title)
    {
        cocos2d::Node* tile = nullptr;
        for (cocos2d::Node* each : list->getTiles())
            if (titleOf(each) == title) tile = each;
        // ASSERT cannot be used in a function that returns a value, so the check is an EXPECT
        // followed by an explicit return. Callers test the result for null, which also covers a
        // click that opened nothing.
        EXPECT_NE(tile, nullptr) << title;
        if (tile == nullptr) return nullptr;
        tapAt(centreOf(layouttree::getControl(tile, "ButtonWorld/ButtonDelete")));
        advance(1.0f);
        BasePopup* question = scene->getPopupStack().getTop();
        EXPECT_NE(question, list);
        return question != list ? question : nullptr;
    }
    static bool exists(const std::string& path) { return fs::existsInStorage(path); }

    DeletingOnline online;
};

TEST_F(LoadWorldDeleteTest, TheQuestionNamesTheWorldAndDeleteRemovesItHereAndInTheCloud)
{
    tutorialDone();
    saveWorld("Keep", 200);
    saveWorld("Drop", 100);
    // As the game's save leaves it: the record names its picture beside it.
    {
        bool failed = false;
        std::unique_ptr<qz::tools::JSONNode> node(
            qz::tools::JSONNode::parse(fs::readFileFromStorage("Worlds/Drop.meta", failed), &failed));
        ASSERT_FALSE(failed);
        node->addNodeToObject("image", qz::tools::JSONNode::newString("Drop.png"));
        // Rewriting the record dates it to now, which leaves Drop the newer world. The tile is
        // looked up by title anyway.
        storage->writeStorageFile("Worlds/Drop.meta", qz::tools::JSONNode::toString(node.get()));
        storage->writeStorageFile("Worlds/Drop.png", "thumbnail");
    }
    openList();
    ASSERT_EQ(list->getTiles().size(), 2u);

    BasePopup* question = askToDelete("Drop");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->getLoadedLayout(), "DeleteWorldScreen");
    EXPECT_EQ(textOf(question, "center/MainPanel/LabelInfo1"), "Delete Drop for good? This cannot be undone.");

    // Started only after the question is up, so the log holds nothing but the deletion itself.
    testsupport::LogCapture log;
    click(question, "center/MainPanel/ButtonYes");
    dispatch();
    advance(1.0f);
    EXPECT_EQ(online.cloudDeleted, std::vector<std::string>{"Drop"});
    // The record, the map and the picture must all go. The picture can only be found through the
    // name added to the record above.
    for (const char* file : {"Worlds/Drop.meta", "Worlds/Drop.map", "Worlds/Drop.png"})
        EXPECT_FALSE(exists(file)) << file << " is still there";
    EXPECT_TRUE(exists("Worlds/Keep.meta"));
    EXPECT_EQ(log.raw().find("refused"), std::string::npos) << log.raw();
    EXPECT_EQ(scene->getPopupStack().getTop(), list) << "the busy dialog is gone";
    ASSERT_EQ(list->getTiles().size(), 1u) << "the list is rebuilt";
    EXPECT_EQ(titleOf(list->getTiles()[0]), "Keep");

    // Keep: nothing is deleted.
    question = askToDelete("Keep");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(textOf(question, "center/MainPanel/LabelInfo1"), "Delete Keep for good? This cannot be undone.");
    click(question, "center/MainPanel/ButtonNo");
    dispatch();
    advance(1.0f);
    EXPECT_EQ(scene->getPopupStack().getTop(), list);
    EXPECT_TRUE(exists("Worlds/Keep.meta"));
    // Still the one entry from Drop, so answering No never reached the cloud.
    EXPECT_EQ(online.cloudDeleted.size(), 1u);
}

TEST_F(LoadWorldDeleteTest, AWorldThatCannotBeDeletedStaysListedAndThePlayerIsTold)
{
    tutorialDone();
    saveWorld("Stuck", 100);
    openList();
    BasePopup* question = askToDelete("Stuck");
    ASSERT_NE(question, nullptr);
    // The map cannot go: a folder stands where its file was.
    std::filesystem::remove(fs::getStoragePath("Worlds/Stuck.map"));
    // The inner folder keeps the outer one from being empty. An empty folder could be removed as a
    // file is, and the deletion would then succeed.
    std::filesystem::create_directories(fs::getStoragePath("Worlds/Stuck.map") + "/inside");
    testsupport::LogCapture log;
    click(question, "center/MainPanel/ButtonYes");
    dispatch();
    advance(1.0f);
    // The record has to outlive the failed removal of the map, or the world would vanish from the
    // list while part of it stayed on disk.
    EXPECT_TRUE(exists("Worlds/Stuck.meta"));
    EXPECT_NE(log.raw().find("could not be deleted"), std::string::npos) << log.raw();
    auto* notice = dynamic_cast<AlertOk*>(scene->getPopupStack().getTop());
    ASSERT_NE(notice, nullptr) << "the player is told";
    EXPECT_EQ(textOf(notice, "center/MainPanel/LabelInfo"), "This world could not be deleted. It stays in My worlds.");
    click(notice, "center/MainPanel/ButtonOK");
    advance(1.0f);
    EXPECT_EQ(scene->getPopupStack().getTop(), list);
    ASSERT_EQ(list->getTiles().size(), 1u);
    EXPECT_EQ(titleOf(list->getTiles()[0]), "Stuck");
}

TEST_F(LoadWorldDeleteTest, EveryPopupOfTheSaveFlowKeepsWhatItsOpenerHandsOver)
{
    // The question cannot be made without its world, and says so.
    testsupport::LogCapture log;
    EXPECT_EQ(screens::create("DeleteWorldConfirmationScreen"), nullptr);
    EXPECT_NE(log.raw().find("'DeleteWorldConfirmationScreen' was opened without"), std::string::npos) << log.raw();
    WorldModel world;
    world.setTitle("Named");
    // The whole model travels inside the Any, and the title read back shows that the screen
    // received it.
    auto* question = dynamic_cast<DeleteWorldConfirmationScreen*>(
        screens::create("DeleteWorldConfirmationScreen", qz::tools::Any(world)));
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->getModel().getTitle(), "Named");
    // The popups that take nothing say so when an opener hands them something.
    log.clear();
    // Unlike the question without its world, this popup is still created. The unwanted argument is
    // only reported in the log.
    BasePopup* notice = screens::create("SavingFailedScreen", qz::tools::Any(world));
    EXPECT_NE(notice, nullptr);
    EXPECT_NE(log.raw().find("'SavingFailedScreen' takes nothing from its opener"), std::string::npos) << log.raw();
}

} // namespace
