// Preparing the per-user storage folder at launch and the copies of bundle data into it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/App.h"
#include "foundation/ConfigManager.h"
#include "foundation/FileSystem.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/JSONNode.h"
#include "foundation/PlayerNotices.h"
#include "platform/os/OsFiles.h"
#include "platform/steam/SteamStub.h"
#include "support/EventRecorder.h"
#include "support/LogCapture.h"
#include "support/TempStorage.h"
#include "base/Director.h"

namespace {

namespace stdfs = std::filesystem;

// A bundle with one of everything the launch copies, and a storage folder left by an earlier
// run: stale copies, the social and online caches, and a saved world.
class StoragePreparationTest : public ::testing::Test {
protected:
    // The Steam stub, the configuration registry and the notifier are shared by the whole process,
    // so each is brought back to a blank state before the fixture's own files are laid out.
    void SetUp() override
    {
        steamstub::reset();
        // The same number is given to the TempStorage member below. The launch names the player's
        // folder after the Steam id, so the two must agree or the checks would look into a folder
        // the app never touched.
        steamstub::state().steamId = 1234;
        ConfigManager::clearForTesting();
        // Queued events are delivered now, before a test creates its recorder, so that leftovers
        // of an earlier test cannot be counted as its own.
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();

        // The "from" value marks which copy of the file was loaded: tests that put another copy in
        // the storage give it a different mark, or break it.
        storage.writeBundleFile("GameResources/Config/config_game.json", R"({"debug":{"showfps":1},"from":"bundle"})");
        storage.writeBundleFile("GameResources/Config/config_ui.json", R"({"ui":1})");
        storage.writeBundleFile("GameResources/Config/config_rendering.json", R"({"rendering":1})");
        storage.writeBundleFile("GameResources/Config/config_rendering_user.json", R"({"scale":1})");
        storage.writeBundleFile("GameResources/Story/Campaign/level1.script", "level");
        storage.writeBundleFile("GameResources/Story/Campaign/layers/level1_FG.png", "fg");
        storage.writeBundleFile("GameResources/GeneralScripts/Platformer.script", "platformer");
        storage.writeBundleFile("GameResources/Missions/mission1.json", "{}");
        storage.writeBundleFile("GameResources/Graphics/Backgrounds/sky.json", "{}");

        // Apart from the saved world, these files have no counterpart in the bundle, so
        // overwriting alone would leave them in place. They disappear only if the launch really
        // clears their folders.
        storage.writeStorageFile("Social/avatar.png", "old");
        storage.writeStorageFile("Online/cache.json", "old");
        storage.writeStorageFile("Backgrounds/deleted.json", "old");
        storage.writeStorageFile("Story/Campaign/removed.script", "old");
        storage.writeStorageFile("Story/Campaign/layers/removed_FG.png", "old");
        storage.writeStorageFile("Worlds/My world.meta", "mine");
    }
    void TearDown() override
    {
        ConfigManager::clearForTesting();
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
        steamstub::reset();
    }

    // Looks at the disk directly rather than through fs::, whose reads can answer from the bundle
    // when a copy failed. The path is appended without a slash because storage() already ends with
    // one, unlike bundle().
    bool stored(const std::string& path) const { return stdfs::exists(storage.storage() + path); }
    std::string storedText(const std::string& path) const
    {
        return testsupport::TempStorage::readAll(storage.storage() + path);
    }
    // A missing key and a value that is not a string both give an empty text, so a comparison with
    // a non-empty text fails cleanly in either case instead of following a null node.
    static std::string configText(const std::string& path)
    {
        const qz::tools::JSONNode* node = ConfigManager::get(path);
        return node != nullptr && node->isString() ? node->as_string() : "";
    }

    // Declared before the app, so the folders exist when the app is constructed and are still
    // there while it is destroyed.
    testsupport::TempStorage storage{"1234"};
    App app;
};

TEST_F(StoragePreparationTest, LaunchPreparesTheFoldersLoadsTheConfigurationAndCopiesStoryAndScripts)
{
    // The recorder has to exist before the launch step that raises the first event. What it hears
    // is read only after dispatch() further down, because the notifier queues events.
    testsupport::EventRecorder events({"network_enabled_event", "mission_files_copied"});
    app.prepareStorage();

    EXPECT_EQ(fs::getUserFolder(), "1234") << "the storage folder is named after the Steam id";
    for (const char* folder : {"GameResources", "Worlds", "Story", "Social", "Online", "Quests"}) {
        EXPECT_TRUE(stdfs::is_directory(storage.storage() + folder)) << folder;
    }
    // Both folders had a file in SetUp, so being present and empty shows that they were cleared
    // and not merely created.
    EXPECT_TRUE(stdfs::is_empty(storage.storage() + "Social"));
    EXPECT_TRUE(stdfs::is_empty(storage.storage() + "Online"));
    // The backgrounds are cleared in this first step although their fresh copies arrive only with
    // copyBundleData().
    EXPECT_FALSE(stored("Backgrounds/deleted.json"));
    EXPECT_FALSE(stored("Story/Campaign/removed.script"));
    EXPECT_FALSE(stored("Story/Campaign/layers/removed_FG.png"));
    EXPECT_EQ(storedText("Worlds/My world.meta"), "mine") << "saved worlds are never touched";

    EXPECT_EQ(storedText("Story/Campaign/level1.script"), "level");
    EXPECT_EQ(storedText("Story/Campaign/layers/level1_FG.png"), "fg");
    EXPECT_EQ(storedText("GeneralScripts/Platformer.script"), "platformer");
    EXPECT_FALSE(stored("Missions/mission1.json")) << "missions come with the loading scene";

    // The first part of a key names the loaded file and the rest is the path inside it:
    // config_ui.json holds {"ui":1}, so its value is found under "ui/ui".
    EXPECT_EQ(configText("game/from"), "bundle");
    for (const char* key : {"ui/ui", "rendering/rendering", "rendering-user/scale"}) {
        EXPECT_NE(ConfigManager::get(key), nullptr) << key;
    }
    // Follows from "showfps":1 in the bundle's config_game.json.
    EXPECT_TRUE(cocos2d::Director::getInstance()->isDisplayStats());

    // The loading scene's copies.
    app.copyBundleData();
    EXPECT_EQ(storedText("Missions/mission1.json"), "{}");
    EXPECT_EQ(storedText("Backgrounds/sky.json"), "{}");
    events.dispatch();
    // Stops the test here on a wrong count, since the next two lines index into the list. The
    // order matters too: the network event belongs to the launch, the mission event to the later
    // copy.
    ASSERT_EQ(events.received().size(), 2u);
    EXPECT_EQ(events.received()[0].name, "network_enabled_event");
    EXPECT_EQ(events.received()[1].name, "mission_files_copied");
}

TEST_F(StoragePreparationTest, StorageThatCannotBeWrittenStillStartsFromTheBundleAndTellsThePlayerOnce)
{
    // Every write fails, as on a full disk; the stale copies of an earlier run are still there.
    storage.writeStorageFile("Story/Campaign/level1.script", "stale level");
    // A limit of 0 makes every write fail until -1 lifts it again. The switch outlives the test,
    // so nothing between the two calls may leave the function early; that is why no ASSERT stands
    // there.
    platform::os::setWriteLimitForTesting(0);
    testsupport::LogCapture log;
    app.prepareStorage();
    app.copyBundleData();
    platform::os::setWriteLimitForTesting(-1);

    EXPECT_TRUE(log.contains("fs::copyFile failed."));
    EXPECT_NE(log.raw().find("cannot be written: the game plays from its own files and nothing will be saved"),
              std::string::npos);
    EXPECT_EQ(configText("game/from"), "bundle");
    bool failed = true;
    // The old copy could not be replaced on disk, so reading by the storage path has to turn to
    // the bundle for this file. A plain read of the disk would give "stale level".
    EXPECT_EQ(fs::readFileFromStorage("Story/Campaign/level1.script", failed), "level")
        << "the bundle's, not the stale one";
    EXPECT_EQ(fs::readFileFromStorage("GeneralScripts/Platformer.script", failed), "platformer");
    EXPECT_EQ(fs::readFileFromStorage("Missions/mission1.json", failed), "{}");
    // Listing follows the same rule as reading: exactly the bundle's one file is named, and the
    // earlier run's deleted.json is not mixed in.
    EXPECT_EQ(fs::listStorageDirectoryFiles("Backgrounds"), std::vector<std::string>{"sky.json"});
    EXPECT_EQ(storedText("Worlds/My world.meta"), "mine");

    // take() hands over the notices and empties the list; otherwise the check at the end of this
    // test would find the same notice again.
    const std::vector<PlayerNotices::Notice> told = PlayerNotices::take();
    ASSERT_EQ(told.size(), 1u) << "once, however many copies failed";
    EXPECT_EQ(told[0].titleKey, "Generic/StorageNotWritableTitle");
    EXPECT_EQ(told[0].textKey, "Generic/StorageNotWritable");
    app.copyBundleData();
    EXPECT_TRUE(PlayerNotices::take().empty());
}

TEST_F(StoragePreparationTest, WritableStorageTellsThePlayerNothing)
{
    app.prepareStorage();
    app.copyBundleData();
    EXPECT_TRUE(PlayerNotices::take().empty());
    // In a run of the whole suite this follows a test whose copies did fail, so it also shows that
    // the mark of a failed copy does not carry over to a new launch.
    EXPECT_FALSE(fs::anyBundleCopyFailed());
}

TEST_F(StoragePreparationTest, AFolderInsideAFlatBundleFolderIsReportedAndTheOtherFilesAreStillCopied)
{
    // Three misplaced entries, one for each rule: a folder among the missions, a folder other than
    // "layers" inside a campaign, and a loose file where only campaign folders belong.
    storage.writeBundleFile("GameResources/Missions/extra/mission2.json", "{}");
    storage.writeBundleFile("GameResources/Story/Campaign/notes/readme.txt", "x");
    storage.writeBundleFile("GameResources/Story/stray.txt", "x");
    testsupport::LogCapture log;

    app.prepareStorage();
    app.copyBundleData();

    // A refused entry must not end the copying: its neighbours still arrive, and nothing is
    // created for the refused one.
    EXPECT_TRUE(stored("Missions/mission1.json"));
    EXPECT_FALSE(stored("Missions/extra"));
    EXPECT_TRUE(stored("Story/Campaign/level1.script"));
    EXPECT_FALSE(stored("Story/Campaign/notes"));
    EXPECT_FALSE(stored("Story/stray.txt"));
    EXPECT_TRUE(log.contains("[App::copyMissions] ERROR 'GameResources/Missions/extra' is a folder"));
    EXPECT_TRUE(log.contains("[App::copyStoryAndScripts] ERROR 'GameResources/Story/Campaign/notes' is a folder"));
    EXPECT_TRUE(log.contains("[App::copyStoryAndScripts] ERROR 'GameResources/Story/stray.txt' is not a campaign"));
}

TEST_F(StoragePreparationTest, StoredGameConfigurationWinsUnlessItDoesNotParse)
{
    // Now both places hold a readable file, so the mark tells which one takes precedence.
    storage.writeStorageFile("GameResources/Config/config_game.json", R"({"from":"storage"})");
    app.loadConfigFiles();
    EXPECT_EQ(configText("game/from"), "storage");

    // Without this the second half could be answered by the tree of the first load.
    ConfigManager::clearForTesting();
    storage.writeStorageFile("GameResources/Config/config_game.json", "{ broken");
    app.loadConfigFiles();
    EXPECT_EQ(configText("game/from"), "bundle");
    EXPECT_EQ(storedText("GameResources/Config/config_game.json"), "{ broken") << "left until the next write-back";

    // The write-back replaces it with the registry's tree.
    App::saveUserConfiguration();
    // The registry holds the bundle's tree at this point, since the stored text did not parse, so
    // that is what gets written. The searched text has no space after the colon and so relies on
    // the writer's compact form.
    EXPECT_NE(storedText("GameResources/Config/config_game.json").find("\"from\":\"bundle\""), std::string::npos);
}

TEST_F(StoragePreparationTest, MissingConfigurationFilesLeaveTheirKeysAbsentWithALogLine)
{
    // SetUp puts no configuration into the storage, so removing the bundle's files leaves these
    // three with no source at all.
    stdfs::remove(storage.bundle() + "/GameResources/Config/config_ui.json");
    stdfs::remove(storage.bundle() + "/GameResources/Config/config_rendering.json");
    stdfs::remove(storage.bundle() + "/GameResources/Config/config_rendering_user.json");
    testsupport::LogCapture log;
    app.loadConfigFiles();
    EXPECT_EQ(ConfigManager::get("ui/ui"), nullptr);
    EXPECT_TRUE(log.contains("[App::loadConfigFiles] read file error (ui)"));
    // The trailing 1 and 2 tell the two rendering files apart in the log.
    EXPECT_TRUE(log.contains("[App::loadConfigFiles] read file error (rendering) 1"));
    EXPECT_TRUE(log.contains("[App::loadConfigFiles] read file error (rendering) 2"));
    // One unreadable file must not keep the others from loading.
    EXPECT_EQ(configText("game/from"), "bundle");
}

TEST_F(StoragePreparationTest, ShowFpsIsOnOnlyForANonZeroNumber)
{
    struct Case {
        const char* config;
        bool shown;
    };
    // An absent value, a zero and a text all mean off; the text "yes" is not taken as true. Any
    // number but zero, here 2, means on.
    const Case cases[] = {
        {R"({})", false},
        {R"({"debug":{"showfps":0}})", false},
        {R"({"debug":{"showfps":2}})", true},
        {R"({"debug":{"showfps":"yes"}})", false},
    };
    for (const Case& c : cases) {
        // The registry is emptied for each row so that a row such as {} cannot inherit "showfps"
        // from the one before.
        ConfigManager::clearForTesting();
        storage.writeBundleFile("GameResources/Config/config_game.json", c.config);
        // Each launch has to set the display both ways: the third row switches it on and the
        // fourth must switch it off again. It also relies on the launch leaving no stored
        // config_game.json, which would win over the next row's bundle file.
        app.prepareStorage();
        EXPECT_EQ(cocos2d::Director::getInstance()->isDisplayStats(), c.shown) << c.config;
    }
}

TEST(ListFilesRecursiveTest, DescendsIntoFoldersAndFiltersBySuffix)
{
    testsupport::TempStorage storage;
    // The contents are empty because only the names are compared.
    storage.writeBundleFile("tree/a.json", "");
    storage.writeBundleFile("tree/b.txt", "");
    storage.writeBundleFile("tree/sub/c.json", "");
    storage.writeBundleFile("tree/sub/deeper/d.json", "");
    const std::string root = storage.bundle() + "/tree";

    // Cuts the root off each path, so ".../tree/sub/c.json" becomes "/sub/c.json", and sorts the
    // result, because the order in which a file system lists its entries is not fixed.
    auto names = [&](const std::vector<std::string>& paths) {
        std::vector<std::string> relative;
        for (const std::string& path : paths) {
            relative.push_back(path.substr(root.size()));
        }
        std::sort(relative.begin(), relative.end());
        return relative;
    };
    EXPECT_EQ(names(listFilesRecursive(root, "")),
              (std::vector<std::string>{"/a.json", "/b.txt", "/sub/c.json", "/sub/deeper/d.json"}));
    EXPECT_EQ(names(listFilesRecursive(root, ".json")),
              (std::vector<std::string>{"/a.json", "/sub/c.json", "/sub/deeper/d.json"}));
    // A folder that does not exist gives an empty list rather than an exception.
    EXPECT_TRUE(listFilesRecursive(root + "/missing", "").empty());
}

} // namespace
