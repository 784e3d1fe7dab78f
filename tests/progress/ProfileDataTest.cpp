// The game's own profile data: the level table, the three synced resources and the tag icons.
#include <gtest/gtest.h>

#include <filesystem>

#include "2d/SpriteFrameCache.h"
#include "base/AutoreleasePool.h"
#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "online/OnlineManager.h"
#include "progress/DailyQuestSettings.h"
#include "progress/MissionTracking.h"
#include "progress/Reward.h"
#include "progress/RewardsSettings.h"
#include "renderer/GLContext.h"
#include "renderer/TextureCache.h"
#include "support/LogCapture.h"

namespace {

// Adds nothing to OnlineManager; it gives the test an instance of its own, built on the stack. No
// load call follows, so the settings read below have to be in place once the constructor returns.
class GameOnline : public OnlineManager {};

TEST(ProfileData, TheFourFilesLoadWithoutALogLine)
{
    // Declared before the two objects so that a line logged by their constructors is caught. The
    // first emptiness check covers the loading, the one at the end covers the getters as well.
    testsupport::LogCapture log;
    MissionTracking tracking;
    GameOnline online;
    EXPECT_TRUE(log.lines().empty()) << log.raw();

    // Fatal on purpose: with zero levels the loop below would run no check and the test would pass
    // on an empty table.
    ASSERT_GT(tracking.getLevelCount(), 0u);
    for (std::size_t level = 0; level < tracking.getLevelCount(); ++level) {
        EXPECT_GT(tracking.getMissionsToLevel(level), 0) << level;
    }

    RewardsSettings* rewards = online.getRewardsSettings();
    EXPECT_GT(rewards->getScoreCapDefault(), 0);
    EXPECT_GT(rewards->getScoreCapNotRated(), 0);
    // Three modes by six difficulties make 18 lookups. The names come from Difficulty::getName, so
    // the rewards data has to be keyed by exactly the spelling that function returns.
    for (const char* mode : {"campaign", "daily_quest", "play_only"}) {
        for (int32_t difficulty = 1; difficulty <= 6; ++difficulty) {
            EXPECT_NE(rewards->find(mode, Difficulty::getName(difficulty)), nullptr)
                << mode << "/" << Difficulty::getName(difficulty);
        }
    }
    // A tier is an index into getCollectableTiers, so 100 must land on the last one: with four
    // tiers the expected answer is 3.
    EXPECT_EQ(rewards->getCollectableTier(100.0f), static_cast<int32_t>(rewards->getCollectableTiers().size()) - 1);
    EXPECT_FALSE(rewards->getGatcha().empty());
    EXPECT_EQ(online.getDailyQuestSettings()->getDailyQuestLimit(), 3);
    EXPECT_FALSE(online.getDailyQuestSettings()->getDifficultyWeights().empty());
    for (const char* stage : {"stage 1", "stage 2"}) {
        EXPECT_EQ(online.getFtueRewards()->getStages().count(stage), 1u) << stage;
    }
    EXPECT_TRUE(log.lines().empty()) << log.raw();
}

// Every icon a world tag shows is a frame of one of the game's sprite sheets.
TEST(ProfileData, EveryTagIconExists)
{
    // The rest of the test works on process-wide caches and empties them at the end. With a
    // context current it is skipped, not failed, so such a run says nothing about the icons.
    if (cocos2d::gl::hasContext()) {
        GTEST_SKIP() << "a GL context is current";
    }
    auto* cache = cocos2d::SpriteFrameCache::getInstance();
    // The path is relative, so the test has to run from the folder that holds GameResources; the
    // iterator throws if the folder is not there.
    for (const auto& entry : std::filesystem::recursive_directory_iterator("GameResources/GUI")) {
        if (entry.path().extension() != ".json") {
            continue;
        }
        bool failed = false;
        std::unique_ptr<qz::tools::JSONNode> sheet(
            qz::tools::JSONNode::parse(fs::readFile(entry.path().string(), failed)));
        // Other JSON files may lie in the same tree, so a file counts as a sheet only if it parses
        // to an object whose "format" is the text "qzatlas". The rest are passed over without a
        // failure.
        const qz::tools::JSONNode* format = sheet && sheet->isObject() ? sheet->get("format") : nullptr;
        if (format != nullptr && format->isString() && format->as_string() == "qzatlas") {
            EXPECT_TRUE(cache->addSpriteFramesWithFile(entry.path().string())) << entry.path();
        }
    }
    // An empty path means the tag shows no icon and is skipped. All sheets are loaded by now, so
    // it doesn't matter which of them holds the frame.
    for (int32_t tag = -1; tag <= 19; ++tag) {
        const std::string icon = WorldTag::getIconPath(tag);
        if (!icon.empty()) {
            EXPECT_NE(cache->getSpriteFrameByName(icon), nullptr) << tag << " " << icon;
        }
    }
    // Both caches are singletons that outlive the test. Clearing the pool last releases the
    // autoreleased objects now, so later tests start without these frames and textures.
    cache->removeSpriteFrames();
    cocos2d::TextureCache::getInstance()->removeAllTextures();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
}

} // namespace
