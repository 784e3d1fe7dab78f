// The world popup of another player's world driven by clicks: what it shows, the actions hidden
// in the play modes, and Clone: a remake written under the title, the overwrite question, its
// cancel and a title that tries to leave the worlds folder.
#include <filesystem>
#include <fstream>

#include "EditorFixture.h"
#include "foundation/FileSystem.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/JSONNode.h"
#include "foundation/Localization.h"
#include "gui/AlertOk.h"
#include "gui/ScreenEvents.h"
#include "gui/editor/InfoScreenOnline.h"
#include "gui/editor/SaveDialogs.h"
#include "modes/WorldSaves.h"
#include "support/GameEventLog.h"
#include "support/ParticleTestElements.h"
#include "world/ParticleGrid.h"

using editortest::EditorFixture;

namespace {

// The tests fill a board as if another player's world had just been opened, put the popup over it,
// click controls by their path and read the result from the popup stack, the board's record or the
// files on disk. The board's WorldModel is the state shared by test and popup: the popup shows it,
// and a clone rewrites it. Saving runs detached from the main thread, so checks on cloned files
// come after finishSave(), which waits for the writer and then delivers its events.
const std::string kPanel = "center/MainPanel/";

// The editor with another mode's id (the platformer's or the puzzle's).
class ModeWithId : public GameModeCreate {
public:
    // The id is assigned in the body because modeId is inherited, and an initializer list cannot
    // name a base class's member.
    explicit ModeWithId(int32_t id) { modeId = id; }
};

class InfoScreenOnlineTest : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        testsupport::useTestElements();
        // Both screens are replaced by plain test popups that carry the screen's name, so a test
        // can tell which one a click opened without building the real screen.
        for (const char* name : {"RateScreen", "ProfileScreen"}) {
            const std::string className = name;
            // The lambda owns a copy of the name but holds this fixture by address, so it may run
            // only while the test is alive.
            screens::registerScreen(className, [this, className](const qz::tools::Any& argument) -> BasePopup* {
                // getIf gives null for an argument of another type; such a screen still opens, and
                // profileArgument keeps what it had.
                if (const auto* author = argument.getIf<std::map<std::string, std::string>>())
                    profileArgument = *author;
                return guitest::TestPopup::create(&journal, className);
            });
        }
        // The board has to exist before loadOthersWorld() can put its grain of sand in the grid.
        mode = startEditor(60, 40);
        loadOthersWorld("Castle");
    }
    void TearDown() override
    {
        // The fixture goes first, and the game's elements are registered again after it, so the
        // test elements do not stay behind for the tests that follow.
        EditorFixture::TearDown();
        testsupport::registerGameElementsAfresh();
    }

    // The board as after opening a world another player shared.
    void loadOthersWorld(const std::string& title)
    {
        GameBoard* board = mode->getBoard();
        board->getGrid()->addParticle(5, 5, StringHash("Sand"));
        WorldModel& world = board->getWorldModel();
        world.setTitle(title);
        world.setDescription("Storm the walls");
        world.setId("shared-42");
        world.setAuthor("Ann");
        world.setAccountId("ann-account");
        // The rating bar shows this as 70 percent, at 20 percent a point.
        world.rating = 3.5f;
        world.setThumbnail(title + ".png");
        world.setMapFile(title + ".map");
        world.addTag("music");
        board->worldTitle = title;
        board->loaded = true;
    }
    InfoScreenOnline* openOnline()
    {
        // Each opening replaces info, so a pointer kept from an earlier popup must not be used
        // after that popup has closed.
        return info = open([] { return InfoScreenOnline::create(); });
    }
    // The detached save written, then the events it posted delivered as the tick delivers them.
    void finishSave()
    {
        // Waiting comes before dispatching: the writer posts its outcome when it is done, and a
        // dispatch that ran earlier could find nothing to deliver.
        worldsaves::waitForAll();
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
        advance(0.05f);
    }
    std::string worldsPath(const std::string& name) { return fs::getStoragePath("Worlds/" + name); }
    WorldModel readMeta(const std::string& name)
    {
        std::ifstream in(worldsPath(name));
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A file that is missing or cannot be parsed leaves a default WorldModel, so a test that
        // needs the file must compare with a value the default does not have.
        std::unique_ptr<qz::tools::JSONNode> node(qz::tools::JSONNode::parse(text));
        WorldModel world;
        if (node) world.deserialize(node.get());
        return world;
    }

    // Points at the current mode; the test that swaps modes has to update it, since
    // loadOthersWorld() works through it.
    GameModeCreate* mode = nullptr;
    InfoScreenOnline* info = nullptr;
    std::map<std::string, std::string> profileArgument;
};

TEST_F(InfoScreenOnlineTest, ShowsTheWorldAndItsAuthorWhileTheProfileNeverArrives)
{
    openOnline();
    EXPECT_EQ(textOf(info, kPanel + "LabelName"), "Castle");
    EXPECT_EQ(textOf(info, kPanel + "LabelDescription"), "Storm the walls");
    EXPECT_EQ(textOf(info, kPanel + "ButtonUser/LabelUser"), "Ann");
    auto* bar = info->getControl<cocos2d::ui::LoadingBar>(kPanel + "ContainerWorld/ButtonRate/RateState");
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getPercent(), 70.0f);
    cocos2d::Node* icon = info->getControl(InfoScreenOnline::AVATAR_ICON);
    ASSERT_EQ(icon->getChildrenCount(), 1u) << "the hourglass";
    EXPECT_FALSE(visible(info, kPanel + "TagHot"));
    EXPECT_TRUE(info->getControl<cocos2d::ui::Widget>(kPanel + "ButtonClone")->isEnabled());

    // Answers about somebody else, or failed ones, change nothing; the author's fill the slot.
    info->onProfileReceived("someone-else", true, "Bob", true);
    info->onProfileReceived("ann-account", false, "Ann B.", true);
    EXPECT_EQ(textOf(info, kPanel + "ButtonUser/LabelUser"), "Ann");
    // Only now do both conditions hold, the author's own id and a successful answer, and the label
    // changes.
    info->onProfileReceived("ann-account", true, "Ann B.", true);
    EXPECT_EQ(textOf(info, kPanel + "ButtonUser/LabelUser"), "Ann B.");

    // The profile screen is handed the author as the world's record names him, "Ann", although the
    // label already reads "Ann B." from the answer.
    click(info, kPanel + "ButtonUser");
    advance(1.0f);
    EXPECT_EQ(profileArgument["id"], "ann-account");
    EXPECT_EQ(profileArgument["name"], "Ann");
}

// The rating bar opens the stars for another player's world; for the player's own (the service
// refuses the rating) it says so instead.
TEST_F(InfoScreenOnlineTest, TheRatingBarRatesAnotherPlayersWorldButNotThePlayersOwn)
{
    // The other player's world has to come first: the empty account id that makes the world the
    // player's own stays on the board for the rest of the loop.
    for (const bool own : {false, true}) {
        SCOPED_TRACE(own ? "own world" : "another player's");
        if (own) mode->getBoard()->getWorldModel().setAccountId("");
        openOnline();
        click(info, kPanel + "ContainerWorld/ButtonRate");
        step(2);
        BasePopup* top = scene->getPopupStack().getTop();
        if (own) {
            ASSERT_NE(dynamic_cast<AlertOk*>(top), nullptr) << "the bar says nothing";
            // The message is compared with the localized string rather than a literal, so
            // rewording it does not break the test.
            EXPECT_EQ(textOf(top, kPanel + "LabelInfo"),
                      Localization::getInstance().get("DetailWorldScreen/OwnWorldNotRated"));
        } else {
            ASSERT_NE(dynamic_cast<guitest::TestPopup*>(top), nullptr) << "no stars to choose";
            EXPECT_EQ(top->layoutName(), "RateScreen");
        }
        scene->getPopupStack().closeAll();
        step(30);
    }
}

TEST_F(InfoScreenOnlineTest, FeaturedAndReadOnlyWorldsShowTheirTagAndLockClone)
{
    mode->getBoard()->getWorldModel().featured = true;
    mode->getBoard()->getWorldModel().readOnly = true;
    openOnline();
    EXPECT_TRUE(visible(info, kPanel + "TagHot"));
    EXPECT_EQ(textOf(info, kPanel + "TagHot/Label"), "Top");
    EXPECT_FALSE(info->getControl<cocos2d::ui::Widget>(kPanel + "ButtonClone")->isEnabled());
}

TEST_F(InfoScreenOnlineTest, NewShareAndCloneAreHiddenInThePlatformerAndPuzzleModesAndReloadMovesToTheMiddle)
{
    struct Case {
        int32_t id;
        bool shown;
    };
    for (const Case& c :
         {Case{GameMode::PLATFORMER, false}, Case{GameMode::PUZZLE, false}, Case{GameMode::CREATE, true}}) {
        GameMode* old = GameMode::getCurrent();
        // The old mode is no longer the current one by the time it is deleted, so nothing can
        // reach a dead mode through GameMode::getCurrent().
        GameMode::setCurrent(nullptr);
        delete old;
        mode = new ModeWithId(c.id);
        GameMode::setCurrent(mode);
        // A new mode needs its own board before the world is loaded; the sand at 5, 5 lies well
        // inside 40 by 30.
        ASSERT_TRUE(mode->createGameBoard(40, 30));
        loadOthersWorld("Castle");
        openOnline();
        for (const char* name : {"ButtonNew", "ButtonShare", "ButtonClone"}) {
            EXPECT_EQ(visible(info, kPanel + name), c.shown) << name << " in mode " << c.id;
        }
        // Alone in its row, Reload sits in the middle of the panel, clear of the gallery's
        // button below it; with the others it keeps its place in the row.
        cocos2d::Node* reload = info->getControl(kPanel + "ButtonReload");
        cocos2d::Node* gallery = info->getControl(kPanel + "ButtonOWorld");
        ASSERT_TRUE(reload != nullptr && gallery != nullptr);
        // Half the parent's width is in the same coordinates as getBoundingBox(), which is also
        // measured in the parent's space, so the two can be compared directly.
        const float middle = reload->getParent()->getContentSize().width / 2.0f;
        const cocos2d::Rect box = reload->getBoundingBox();
        EXPECT_TRUE(reload->isVisible());
        if (c.shown) {
            // The button's right edge is tested, not its centre, so the whole button has to lie
            // left of the middle.
            EXPECT_LT(box.getMaxX(), middle) << "the second of four, left of the middle, in mode " << c.id;
        } else {
            EXPECT_NEAR(box.getMidX(), middle, 0.5f) << "mode " << c.id;
        }
        EXPECT_FALSE(box.intersectsRect(gallery->getBoundingBox())) << "mode " << c.id;
        click(info, kPanel + "ButtonClose");
        advance(1.0f);
    }
}

TEST_F(InfoScreenOnlineTest, CloningAnotherPlayersWorldWritesARemakeAndMakesItTheirOwn)
{
    // The log has to exist before the click in order to count the event the clone sends.
    testsupport::GameEventLog log;
    openOnline();
    step(2); // the preview is taken from a drawn frame; headless there is none
    click(info, kPanel + "ButtonClone");
    // The dialog is up right after the click, while the files are still being written.
    EXPECT_NE(dynamic_cast<SavingPopup*>(scene->getPopupStack().getTop()), nullptr);
    finishSave();
    EXPECT_EQ(log.count(screen_events::game::WORLD_CLONED), 1);
    ASSERT_TRUE(std::filesystem::exists(worldsPath("Castle.meta")));
    EXPECT_TRUE(std::filesystem::exists(worldsPath("Castle.map")));
    const WorldModel written = readMeta("Castle.meta");
    // The remake keeps where the world came from, the shared id and its author, while the board's
    // own record passes to the player.
    EXPECT_TRUE(written.hasRemake);
    EXPECT_EQ(written.remake.worldId, "shared-42");
    EXPECT_EQ(written.remake.author, "Ann");
    const GameBoard* board = mode->getBoard();
    EXPECT_TRUE(board->loaded);
    EXPECT_TRUE(board->getWorldModel().isOwnedByCurrentUser());
    EXPECT_EQ(board->getWorldModel().getTitle(), "Castle");
}

TEST_F(InfoScreenOnlineTest, OverwritingKeepsTheLocalIdAndRaisesItsCountersAndCancelWritesNothing)
{
    std::filesystem::create_directories(fs::getStoragePath("Worlds"));
    // The record has the clone's title, so its file is the one the clone would write. It comes
    // without a map file, which makes a Castle.map after Cancel a sure sign of writing.
    const std::string local =
        R"({"id": "local-7", "title": "Castle", "timestamp": 5.0, "revision": 2, "image": "Castle.png", "blob": "Castle.map"})";
    // The temporary stream is closed at the end of this statement, so the record is on disk before
    // the popup looks for it.
    std::ofstream(worldsPath("Castle.meta")) << local;

    openOnline();
    click(info, kPanel + "ButtonClone");
    advance(1.0f);
    auto* question = dynamic_cast<OverwritePopup*>(scene->getPopupStack().getTop());
    ASSERT_NE(question, nullptr);
    click(question, "center/MainPanel/ButtonCancel");
    advance(1.0f);
    EXPECT_EQ(scene->getPopupStack().getTop(), info);
    EXPECT_FALSE(std::filesystem::exists(worldsPath("Castle.map")));
    EXPECT_EQ(readMeta("Castle.meta").getId(), "local-7");

    // The same popup is used again, which also shows that Cancel leaves Clone working.
    click(info, kPanel + "ButtonClone");
    advance(1.0f);
    question = dynamic_cast<OverwritePopup*>(scene->getPopupStack().getTop());
    ASSERT_NE(question, nullptr);
    click(question, "center/MainPanel/ButtonOverwrite");
    advance(0.5f);
    finishSave();
    const WorldModel written = readMeta("Castle.meta");
    // The local record wins over the shared one: the id stays local-7 instead of shared-42, the
    // timestamp goes from 5 to 6 and the revision from 2 to 3.
    EXPECT_EQ(written.getId(), "local-7");
    EXPECT_DOUBLE_EQ(written.timestamp, 6.0);
    EXPECT_EQ(written.getRevision(), 3);
    EXPECT_TRUE(written.hasRemake);
    EXPECT_TRUE(std::filesystem::exists(worldsPath("Castle.map")));
}

TEST_F(InfoScreenOnlineTest, ATitleThatClimbsOutStaysInsideTheWorldsFolder)
{
    loadOthersWorld("../../x");
    openOnline();
    click(info, kPanel + "ButtonClone");
    finishSave();
    const std::filesystem::path worlds = fs::getStoragePath("Worlds");
    size_t inside = 0;
    // The walk covers the whole storage and not just Worlds, so a file that landed in a
    // neighbouring folder is found and fails the check.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(fs::getStoragePath(""))) {
        const std::string name = entry.path().filename().string();
        if (name.find(".meta") == std::string::npos && name.find(".map") == std::string::npos) continue;
        EXPECT_EQ(entry.path().parent_path(), worlds) << entry.path();
        ++inside;
    }
    // The record and the map must both be found; without this count a clone that wrote nothing
    // here would pass the loop unnoticed.
    EXPECT_GE(inside, 2u);
    EXPECT_EQ(mode->getBoard()->getWorldModel().getTitle(), "../../x") << "the title itself is kept";
}

TEST_F(InfoScreenOnlineTest, AFailedCloneGivesTheBoardItsRecordBack)
{
    // A folder where the map file should go: the files cannot be written.
    std::filesystem::create_directories(worldsPath("Castle.map"));
    openOnline();
    click(info, kPanel + "ButtonClone");
    finishSave();
    const GameBoard* board = mode->getBoard();
    // After the failed write the board must again describe the other player's world, with its id,
    // its account and no remake, as before the click.
    EXPECT_EQ(board->getWorldModel().getId(), "shared-42");
    EXPECT_EQ(board->getWorldModel().getAccountId(), "ann-account");
    EXPECT_FALSE(board->getWorldModel().hasRemake);
    // No record may be left for a map that was not written.
    EXPECT_FALSE(std::filesystem::exists(worldsPath("Castle.meta")));
}

} // namespace
