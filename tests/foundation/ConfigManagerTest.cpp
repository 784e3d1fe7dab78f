/*
 * Exercises the shared store behind ConfigManager: text is parsed and kept under a key, values are
 * reached by slash paths that start with that key, changed in place through the returned node, and
 * saved back to storage. The store outlives a single test, so the fixture empties it before and
 * after. Tests that save create a TempStorage first, because the relative file name resolves
 * inside its folder.
 */
#include <gtest/gtest.h>

#include "support/LogCapture.h"
#include "support/TempStorage.h"
#include "foundation/ConfigManager.h"
#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "platform/os/OsFiles.h"

namespace {

using testsupport::LogCapture;
using testsupport::TempStorage;

const char* const kGame = R"({"paths":{"worlds":"Worlds","social":"Social"},"debug":{"showfps":0},
                              "spatialHash":{"hashCellWidth":20}})";

class ConfigManagerTest : public testing::Test {
protected:
    // Clearing first matters as much as clearing last: a key still loaded from elsewhere would
    // make LoadConfigManagerFile keep the old tree and ignore the test's text.
    void SetUp() override { ConfigManager::clearForTesting(); }
    void TearDown() override { ConfigManager::clearForTesting(); }
};

TEST_F(ConfigManagerTest, SlashPathsWalkDownFromTheFileKey)
{
    ASSERT_TRUE(ConfigManager::LoadConfigManagerFile(kGame, "game"));
    qz::tools::JSONNode* root = ConfigManager::get("game");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->isObject());
    EXPECT_EQ(ConfigManager::getString("game/paths/worlds"), "Worlds");
    // The assertion stops the test on null, since the next line dereferences the same lookup.
    ASSERT_NE(ConfigManager::get("game/spatialHash/hashCellWidth"), nullptr);
    EXPECT_EQ(ConfigManager::get("game/spatialHash/hashCellWidth")->as_int(), 20);
    EXPECT_EQ(&ConfigManager::getInstance(), &ConfigManager::getInstance());
}

TEST_F(ConfigManagerTest, PathsThatLeadNowhereGiveNull)
{
    ASSERT_TRUE(ConfigManager::LoadConfigManagerFile(kGame, "game"));
    LogCapture log;
    // An empty path, a leading, trailing or doubled slash, an absent member and a key that was not
    // loaded are all plain misses: null, with nothing logged.
    for (const char* path : {"", "/game", "game/", "game/paths/missing", "ui/anything", "game//paths"}) {
        EXPECT_EQ(ConfigManager::get(path), nullptr) << path;
    }
    EXPECT_TRUE(log.lines().empty());

    // One piece beyond a string value.
    EXPECT_EQ(ConfigManager::get("game/paths/worlds/deeper"), nullptr);
    EXPECT_EQ(log.count("[JSONNode::get] ERROR"), 1);

    // showfps holds a number, so this gives "" and logs an error. The absent path below gives the
    // same "", so the result alone does not tell a wrong type from a missing value.
    EXPECT_EQ(ConfigManager::getString("game/debug/showfps"), "");
    EXPECT_TRUE(log.contains("[JSONNode::as_string] ERROR"));
    EXPECT_EQ(ConfigManager::getString("game/nothing"), "");
}

TEST_F(ConfigManagerTest, BrokenTextIsRefusedAndTheFirstTreeStays)
{
    // The refusal is printed to standard output, which LogCapture is not used for here.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(ConfigManager::LoadConfigManagerFile("{ not json", "game"));
    const std::string refused = testing::internal::GetCapturedStdout();
    EXPECT_EQ(refused, "\n[QZTOOLS - ConfigManager::LoadConfigManagerFile] Failed to parse json string { not json\n");
    EXPECT_EQ(ConfigManager::get("game"), nullptr);

    ASSERT_TRUE(ConfigManager::LoadConfigManagerFile(kGame, "game"));
    qz::tools::JSONNode* first = ConfigManager::get("game");
    testing::internal::CaptureStdout();
    // Loading under a used key still returns true, although the new text is dropped: "Other" does
    // not replace "Worlds".
    EXPECT_TRUE(ConfigManager::LoadConfigManagerFile(R"({"paths":{"worlds":"Other"}})", "game"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\n[QZTOOLS - ConfigManager::LoadConfigManagerFile] There is already ConfigManager data for key game\n");
    // The address is unchanged, so nodes fetched before the second load still belong to the live
    // tree.
    EXPECT_EQ(ConfigManager::get("game"), first);
    EXPECT_EQ(ConfigManager::getString("game/paths/worlds"), "Worlds");
}

TEST_F(ConfigManagerTest, SaveWritesTheChangedTreeCompactlyToStorage)
{
    TempStorage temp;
    ASSERT_TRUE(ConfigManager::LoadConfigManagerFile(R"({"lights-enabled":1,"background":0})", "rendering-user"));
    // get hands out the stored node itself, so the change is seen by the later save.
    ConfigManager::get("rendering-user/background")->setNumberValue(1);
    EXPECT_TRUE(ConfigManager::save("rendering-user", "GameResources/Config/config_rendering_user.json"));

    const std::string written =
        TempStorage::readAll(temp.storage() + "GameResources/Config/config_rendering_user.json");
    // Members are written in name order, not load order: background comes before lights-enabled.
    EXPECT_EQ(written, "{\"background\":1,\"lights-enabled\":1}\n");

    // The written copy loads back to the same values.
    ConfigManager::clearForTesting();
    bool failed = true;
    const std::string text = fs::readFileFromStorageOrBundle("GameResources/Config/config_rendering_user.json", failed);
    ASSERT_FALSE(failed);
    // Without the clear above, this load would return true and keep the tree in memory, proving
    // nothing about the file.
    ASSERT_TRUE(ConfigManager::LoadConfigManagerFile(text, "rendering-user"));
    EXPECT_EQ(ConfigManager::get("rendering-user/background")->as_int(), 1);
}

TEST_F(ConfigManagerTest, SavingAnUnknownBranchWritesNothing)
{
    TempStorage temp;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(ConfigManager::save("game", "GameResources/Config/config_game.json"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\n[QZTOOLS - ConfigManager::save] The branch 'game' can't be found\n");
    EXPECT_FALSE(fs::existsInStorage("GameResources/Config/config_game.json"));
}

TEST_F(ConfigManagerTest, ASaveThatCannotBeWrittenSaysSoAndLeavesTheEarlierFileWhole)
{
    TempStorage temp;
    const std::string file = "GameResources/Config/config_rendering_user.json";
    ASSERT_TRUE(ConfigManager::LoadConfigManagerFile(R"({"glow-enabled":1})", "rendering-user"));
    ASSERT_TRUE(ConfigManager::save("rendering-user", file));
    ConfigManager::get("rendering-user/glow-enabled")->setNumberValue(0);
    LogCapture log;
    // The limit is process-wide, so it is lifted with -1 right after the save that should fail.
    platform::os::setWriteLimitForTesting(5); // the disk fills up half-way
    EXPECT_FALSE(ConfigManager::save("rendering-user", file));
    platform::os::setWriteLimitForTesting(-1);
    EXPECT_TRUE(log.contains("[ConfigManager::save] 'rendering-user' could not be written")) << log.raw();
    EXPECT_EQ(TempStorage::readAll(temp.storage() + file), "{\"glow-enabled\":1}\n");
    // A failed save does not roll back: memory holds 0 while the file still holds 1.
    EXPECT_EQ(ConfigManager::get("rendering-user/glow-enabled")->as_int(), 0) << "kept for this run";
}

} // namespace
