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
#include "gui/AlertOk.h"
#include "gui/editor/LoadWorld.h"
#include "support/EventRecorder.h"
#include "support/LogCapture.h"

using editortest::EditorFixture;

namespace {

class LoadWorldTest : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        WorldsGallery::services().startPlatformerMode = [this](const WorldModel& world, const std::string&, bool) {
            played.push_back(world.getTitle());
        };
        WorldsGallery::services().startPuzzleMode = [this](const WorldModel& world, const std::string&, bool) {
            played.push_back(world.getTitle());
        };
    }

    void tutorialDone() { profile->getFlags().setBool(LoadWorld::TUTORIAL_FLAG, true); }

    // A world written by the game's own writer, its files dated `age` seconds back.
    void saveWorld(const std::string& title, int age, const std::string& mapName = "", const std::string& account = "",
                   bool playOnly = false)
    {
        GameModeCreate* mode = startEditor(20, 10);
        WorldModel& world = mode->getBoard()->getWorldModel();
        world.setTitle(title);
        world.setMapFile((mapName.empty() ? title : mapName) + ".map");
        world.setAccountId(account);
        world.setPlayOnly(playOnly);
        testsupport::EventRecorder saved({GameMode::WORLD_SAVE_SUCCEEDED_EVENT});
        mode->save(GameMode::WORLDS_FOLDER, false);
        GameMode::setCurrent(nullptr);
        delete mode;
        saved.dispatch();
        ASSERT_EQ(saved.received().size(), 1u) << title;
        const std::string meta = saved.received()[0].data.get<std::string>();
        if (!account.empty()) {
            // Worlds of other players come with their account (a clone of a shared world).
            bool failed = false;
            std::unique_ptr<qz::tools::JSONNode> node(
                qz::tools::JSONNode::parse(fs::readFileFromStorage(meta, failed), &failed));
            ASSERT_FALSE(failed);
            node->addNodeToObject("kivid", qz::tools::JSONNode::newString(account));
            storage->writeStorageFile(meta, qz::tools::JSONNode::toString(node.get()));
        }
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
    EXPECT_GT(where(tiles[0]).y, where(tiles[1]).y);
    EXPECT_GT(where(tiles[2]).x, where(tiles[0]).x);
    EXPECT_FLOAT_EQ(where(tiles[2]).y, where(tiles[0]).y);
    EXPECT_EQ(posted(screen_events::game::populated("LoadScreen")), 1);
}

TEST_F(LoadWorldTest, FiveWorldsMakeThreeColumnsTheLastWithOne)
{
    tutorialDone();
    for (int i = 0; i < 5; ++i) saveWorld("World" + std::to_string(i), 500 - i * 10);
    openList();
    const std::vector<cocos2d::Node*>& tiles = list->getTiles();
    ASSERT_EQ(tiles.size(), 5u);
    std::set<float> columns;
    for (cocos2d::Node* tile : tiles) columns.insert(where(tile).x);
    EXPECT_EQ(columns.size(), 3u);
    EXPECT_FLOAT_EQ(where(tiles[4]).x, *columns.rbegin());
    EXPECT_FLOAT_EQ(where(tiles[4]).y, where(tiles[0]).y);
    EXPECT_EQ(titleOf(tiles[4]), "World4");
}

TEST_F(LoadWorldTest, RecordsWithoutAMapOrUnreadableGiveNoTile)
{
    tutorialDone();
    saveWorld("Kept", 100);
    storage->writeStorageFile("Worlds/NoMap.meta",
                              R"json({"title": "NoMap", "version": "1.0.0(1)", "image": "x.png"})json");
    storage->writeStorageFile("Worlds/Broken.meta", "{ not json");
    storage->writeStorageFile("Worlds/notes.txt", "not a world");
    testsupport::LogCapture log;
    openList();
    ASSERT_EQ(list->getTiles().size(), 1u);
    EXPECT_EQ(titleOf(list->getTiles()[0]), "Kept");
    EXPECT_EQ(log.count("Invalid World Meta - no world file"), 1);
}

TEST_F(LoadWorldTest, AnEmptyFolderPostsNothing)
{
    openList();
    EXPECT_TRUE(list->getTiles().empty());
    EXPECT_EQ(posted(screen_events::game::populated("LoadScreen")), 0);
}

TEST_F(LoadWorldTest, ALongTitleIsCutAtWholeCharactersToFitItsTile)
{
    tutorialDone();
    std::string title;
    for (int i = 0; i < 40; ++i) title += "\xC3\x84"; // Ä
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
    EXPECT_EQ(kept.size() % 2, 0u) << "no half character";
    EXPECT_EQ(title.compare(0, kept.size(), kept), 0);
    EXPECT_LT(label->getContentSize().width, button->getContentSize().width - 2.0f * label->getBoundingBox().getMinX());

    // Cuts that never fit end at "..." alone; one that fits is left whole.
    EXPECT_EQ(LoadWorld::shortenTitle(title, [](const std::string&) { return false; }), "...");
    EXPECT_EQ(LoadWorld::shortenTitle("Farm", [](const std::string&) { return true; }), "Farm");
    // "a€bcde" never loses half of the euro sign: "a€b..." is too long, "a€..." fits.
    EXPECT_EQ(LoadWorld::shortenTitle("a\xE2\x82\xAC"
                                      "bcde",
                                      [](const std::string& text) { return text.size() <= 7; }),
              "a\xE2\x82\xAC...");
    EXPECT_EQ(LoadWorld::shortenTitle("a\xE2\x82\xAC"
                                      "bcde",
                                      [](const std::string& text) { return text.size() <= 5; }),
              "a...");
}

TEST_F(LoadWorldTest, BeforeTheTutorialTheBarIsDeadAndTilesPointAtThemselves)
{
    saveWorld("First", 100);
    saveWorld("Second", 50);
    openList(1);
    ASSERT_EQ(list->getTiles().size(), 2u);
    for (cocos2d::Node* tile : list->getTiles()) {
        cocos2d::Node* button = layouttree::getControl(tile, "ButtonWorld");
        EXPECT_FALSE(layouttree::getControl(tile, "ButtonWorld/ButtonDelete")->isVisible());
        int arrows = 0;
        for (cocos2d::Node* child : button->getChildren())
            arrows += dynamic_cast<cocos2d::Sprite*>(child) != nullptr && child->getNumberOfRunningActions() > 0;
        EXPECT_EQ(arrows, 1);
    }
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
    ASSERT_EQ(scene->getPopupStack().size(), 1u);
    auto* dialog = dynamic_cast<CreateWorld*>(scene->getPopupStack().getTop());
    ASSERT_NE(dialog, nullptr);
    click(dialog, "top/Node/Tabs/ButtonWorld");
    advance(1.0f);
    ASSERT_EQ(scene->getPopupStack().size(), 1u);
    list = dynamic_cast<LoadWorld*>(scene->getPopupStack().getTop());
    ASSERT_NE(list, nullptr);
    click(list, "top/Node/ButtonBack");
    advance(1.0f);
    EXPECT_TRUE(scene->getPopupStack().empty());
    EXPECT_EQ(menus, 0);
}

TEST_F(LoadWorldTest, OwnWorldsOpenForEditingOthersPlayOnlyWorldsForPlay)
{
    tutorialDone();
    saveWorld("Mine", 200, "", "", true);
    saveWorld("Theirs", 100, "", "someone-else", true);
    openList();
    ASSERT_EQ(list->getTiles().size(), 2u);
    // Clicks on the tiles where they are drawn.
    tapAt(centreOf(layouttree::getControl(list->getTiles()[1], "ButtonWorld")));
    EXPECT_EQ(played, std::vector<std::string>{"Theirs"});
    EXPECT_EQ(started, 2) << "the two saves only";
    scene->getPopupStack().closeAll();
    openList();
    const int before = started;
    tapAt(centreOf(layouttree::getControl(list->getTiles()[0], "ButtonWorld")));
    EXPECT_EQ(started, before + 1) << "one's own play-only world opens in the editor";
    ASSERT_NE(GameMode::getCurrent(), nullptr);
    EXPECT_EQ(GameMode::getCurrent()->getBoard()->getWorldModel().getTitle(), "Mine");
    EXPECT_FALSE(GameMode::getCurrent()->getBoard()->getWorldModel().isPlayOnly());
}

TEST_F(LoadWorldTest, AWorldWhoseMapCannotBeReadLeavesTheListUpAndSaysSo)
{
    tutorialDone();
    saveWorld("Damaged", 100);
    storage->writeStorageFile("Worlds/Damaged.map", "not a world at all");
    openList();
    ASSERT_EQ(list->getTiles().size(), 1u);
    const int before = started;
    testsupport::LogCapture log;
    tapAt(centreOf(layouttree::getControl(list->getTiles()[0], "ButtonWorld")));
    advance(0.5f);
    EXPECT_EQ(started, before) << "no mode for a world that cannot be read";
    EXPECT_TRUE(log.contains("[WorldsGallery::loadWorldInEditMode] Failed to load world named"));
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
    tapAt(centreOf(layouttree::getControl(list->getTiles()[1], "ButtonWorld/ButtonDelete")));
    advance(1.0f);
    ASSERT_NE(scene->getPopupStack().getTop(), list);
    EXPECT_EQ(scene->getPopupStack().getTop()->layoutName(), "DeleteWorldConfirmationScreen");

    // The world's files go, then the deletion is announced at once.
    std::filesystem::remove(fs::getStoragePath("Worlds/Drop.meta"));
    std::filesystem::remove(fs::getStoragePath("Worlds/Drop.map"));
    qz::tools::GlobalNotifier::getInstance().sendEvent("world_deleted_successful");
    ASSERT_EQ(list->getTiles().size(), 1u);
    EXPECT_EQ(titleOf(list->getTiles()[0]), "Keep");
}

} // namespace
