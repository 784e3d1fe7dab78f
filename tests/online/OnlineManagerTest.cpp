// The online manager's settings from the synced resources: what it forwards once they are read,
// and the defaults it keeps when they cannot be read.
#include <gtest/gtest.h>

#include <ctime>
#include <vector>

#include "foundation/Any.h"
#include "online/ConfigVariables.h"
#include "online/OnlineManager.h"
#include "online/api/Api.h"
#include "online/tasks/DailyBonus.h"
#include "progress/DailyQuestSettings.h"
#include "progress/RewardsSettings.h"
#include "support/LogCapture.h"
#include "support/TempStorage.h"

namespace {

// The manager as the game makes it.
class TestOnline : public OnlineManager {};

// A time from the service is used only when the service can mean it: a Unix time in seconds
// of this century or the next. Anything else (huge, negative, a fraction, a text, missing)
// fails the answer with a log line and changes nothing: no clock offset, no login day. The
// answers reach the client through its transport's completion, as a loopback answer would.
TEST(OnlineServerTime, ATimeTheServiceCannotMeanChangesNothing)
{
    testsupport::TempStorage storage;
    qz::api::Api& api = *qz::api::Api::getInstance();
    api.reset();
    std::vector<qz::api::RequestPtr> sent;
    api.setTransport([&](const qz::api::RequestPtr& request) { sent.push_back(request); });
    TestOnline online;
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    struct Case {
        const char* name;
        std::string time; // the member's JSON text; empty: no member
        bool taken;
    };
    const Case cases[] = {
        {"1e308", "1e308", false},     {"-1e308", "-1e308", false},
        {"negative", "-5", false},     {"before 2001", "1000", false},
        {"after 2199", "1e10", false}, {"a fraction", std::to_string(now) + ".5", false},
        {"a text", "\"soon\"", false}, {"an array", "[1]", false},
        {"missing", "", false},        {"an hour ago", std::to_string(now - 3600), true},
    };
    for (const Case& c : cases) {
        testsupport::LogCapture log;
        const std::string body =
            std::string(R"({"result": true)") + (c.time.empty() ? "" : R"(, "time": )" + c.time) + "}";
        sent.clear();
        online.requestServerTime();
        DailyBonus::getInstance().onEvent("profile_loaded", qz::tools::Any());
        ASSERT_EQ(sent.size(), 2u) << c.name;
        for (const qz::api::RequestPtr& request : sent) api.complete(request, qz::api::Response{200, body});
        if (c.taken) {
            EXPECT_NEAR(static_cast<double>(online.getServerTimeOffset()), 3600.0, 5.0) << c.name;
            continue;
        }
        EXPECT_EQ(online.getServerTimeOffset(), 0) << c.name << ": the offset stays as it was";
        EXPECT_TRUE(log.contains("[OnlineManager::requestServerTime] answer")) << c.name;
        EXPECT_TRUE(log.contains("[DailyBonus] answer")) << c.name;
    }
    api.setTransport(nullptr);
    api.reset();
}

// The online manager reads the three resources when it is made and forwards the reward values.
TEST(OnlineSettings, ForwardsReadTheLoadedResources)
{
    testsupport::TempStorage storage;
    storage.writeBundleFile("GameResources/Config/rewards.json", R"({"score_cap_default": 300, "score_cap_notRated": 30,
        "campaign": {"hard": {"mana_steam": 10, "karma": 3}},
        "daily_quest": {"base_score": 40, "easy": {"mana_steam": 5, "karma": 1, "score_bonus": 2}},
        "play_only": {"easy": {"mana_steam": 7, "karma": 2, "score_bonus": 3}}})");
    storage.writeBundleFile("GameResources/Config/daily_quest.json", R"({"daily_quest_limit": 4})");
    storage.writeBundleFile("GameResources/Config/ftue_config.json",
                            R"({"rewards": {"stage 1": {"score": 1, "mana": 2, "karma": 3}}})");
    ConfigVariables::clear();
    TestOnline online;
    EXPECT_EQ(ConfigVariables::getInteger("DAILYQUEST_RENEW_TIME", 0), 7200) << "the manager defines the default";

    EXPECT_EQ(online.getCampaignRewardInMana("hard"), 1510u) << "floor(500 x 3) + 10";
    EXPECT_EQ(online.getCampaignRewardInMana("easy"), 0u);
    EXPECT_EQ(online.getDailyQuestRewardInMana("easy"), 505u);
    EXPECT_EQ(online.getDailyQuestBaseScore(), 40);
    EXPECT_EQ(online.getPlayOnlyBaseScore(), 20);
    EXPECT_EQ(online.getDailyQuestChance("easy"), 0.0f);
    EXPECT_EQ(online.getDailyQuestChance("hard"), 1.0f);
    EXPECT_EQ(online.getPlayOnlyChance("easy"), 0.0f);
    EXPECT_EQ(online.getDailyQuestScoreBonus("easy"), 2.0f);
    EXPECT_EQ(online.getDailyQuestScoreBonus("hard"), 1.0f);
    EXPECT_EQ(online.getPlayOnlyScoreBonus("easy"), 3.0f);
    EXPECT_EQ(online.getPlayOnlyKarma("easy"), 2);
    EXPECT_EQ(online.getPlayOnlyMana("easy"), 7);
    EXPECT_EQ(online.getScoreCapDefault(), 300);
    EXPECT_EQ(online.getScoreCapNotRated(), 30);
    EXPECT_EQ(online.getDailyQuestSettings()->getDailyQuestLimit(), 4);
    EXPECT_EQ(online.getFtueRewards()->get("stage 1").karma, 3);
    ConfigVariables::clear();
}

TEST(OnlineSettings, UnreadableResourcesGiveDefaultSettings)
{
    testsupport::TempStorage storage;
    storage.writeBundleFile("GameResources/Config/rewards.json", "{ not json");
    storage.writeBundleFile("GameResources/Config/ftue_config.json", "[]");
    testsupport::LogCapture log;
    TestOnline online;
    EXPECT_TRUE(log.contains("[OnlineManager::loadDailyQuestSettings] quests.daily_quest could not be read"));
    EXPECT_TRUE(log.contains("[OnlineManager::loadRewardsSettings] rewards.rewards is not JSON"));

    ASSERT_NE(online.getRewardsSettings(), nullptr);
    EXPECT_EQ(online.getRewardsSettings(), online.getRewardsSettings()) << "made once, then kept";
    EXPECT_EQ(online.getDailyQuestBaseScore(), 20);
    EXPECT_EQ(online.getScoreCapDefault(), 0);
    EXPECT_EQ(online.getDailyQuestSettings()->getDailyQuestLimit(), 3);
    EXPECT_TRUE(online.getFtueRewards()->getStages().empty());

    // A later synchronisation replaces the defaults.
    storage.writeBundleFile("GameResources/Config/rewards.json",
                            R"({"score_cap_default": 9, "score_cap_notRated": 1, "play_only": {"base_score": 12}})");
    online.loadRewardsSettings();
    EXPECT_EQ(online.getScoreCapDefault(), 9);
    EXPECT_EQ(online.getPlayOnlyBaseScore(), 12);
}

} // namespace
