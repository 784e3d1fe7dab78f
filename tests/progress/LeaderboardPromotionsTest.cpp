// Posting the pending cups and shoes, and the promo corner's draw.
#include <gtest/gtest.h>

#include <functional>

#include "foundation/Random.h"
#include "progress/Leaderboard.h"
#include "progress/Promotions.h"
#include "tests/progress/MissionTestSupport.h"

namespace {

// Drives two parts of the progress code through fake profile hosts: the posting of pending cups
// and shoes to their boards, and the weighted draw of a promo action. Each fixture installs its
// host after the base fixture has installed the plain one, so code that asks the current host
// reaches the fake. The board host stores each increment with its answer handler, and a test calls
// that handler itself to play success or failure. The promo host answers from the fixture's config
// text and refreshed flag, so a test sets those before it makes a Promotions object.
class LeaderboardTest : public missiontest::MissionFixture {
protected:
    // Keeps the increments for the test to answer.
    class BoardsHost : public MissionHost {
    public:
        explicit BoardsHost(LeaderboardTest& test) : MissionHost(test), test(test) {}
        // Nothing is answered here, so a post stays in flight until the test calls the stored
        // handler.
        void incrementScore(const std::vector<std::string>& boards, int32_t amount,
                            std::function<void(bool)> handler) override
        {
            test.sent.push_back({boards, amount, std::move(handler)});
        }

    private:
        LeaderboardTest& test;
    };

    void SetUp() override
    {
        // The base SetUp installs its own host and makes the profile, so the swap to boardsHost
        // must come after it. The posting state is shared by all tests, and the last two calls
        // drop events left over from before.
        MissionFixture::SetUp();
        ProfileHost::set(&boardsHost);
        Leaderboard::resetPosting();
        done.dispatch();
        done.clear();
    }
    void TearDown() override
    {
        // A test may end with a post unanswered. Without this reset the next user of Leaderboard
        // would find one in flight and have its own post dropped.
        Leaderboard::resetPosting();
        MissionFixture::TearDown();
    }
    int doneCount()
    {
        // Dispatching first brings queued events into the recorder. The count runs over the whole
        // test, so an unchanged number means that no new event came.
        done.dispatch();
        return done.count("leaderboard_post_done");
    }

    struct Sent {
        std::vector<std::string> boards;
        int32_t amount;
        std::function<void(bool)> handler;
    };
    // The host is built before the members below it, which is fine because its constructor just
    // keeps the reference.
    BoardsHost boardsHost{*this};
    std::vector<Sent> sent;
    testsupport::EventRecorder done{{"leaderboard_post_done"}};
};

TEST(LeaderboardNames, NamesAndDailyBoards)
{
    EXPECT_EQ(Leaderboard::getName(0), "fans");
    EXPECT_EQ(Leaderboard::getName(1), "cups");
    EXPECT_EQ(Leaderboard::getName(2), "shoes");
    // An index past the last board gives an empty name instead of failing.
    EXPECT_EQ(Leaderboard::getName(3), "");
    EXPECT_EQ(Leaderboard::getDailyName(2), "shoes_daily");
    EXPECT_FALSE(Leaderboard::hasDailyBoard(0));
    EXPECT_TRUE(Leaderboard::hasDailyBoard(1));
}

TEST_F(LeaderboardTest, NothingPendingIsDoneAtOnce)
{
    // A new profile has no cups to post, so the done event comes without a request to the host.
    Leaderboard::postScore(Leaderboard::CUPS);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(doneCount(), 1);
}

TEST_F(LeaderboardTest, OnlyThePostedAmountIsTakenAndAPostInFlightDropsTheNext)
{
    profile->addCupsDelta(5);
    Leaderboard::postScore(Leaderboard::CUPS);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].boards, (std::vector<std::string>{"cups", "cups_daily"}));
    EXPECT_EQ(sent[0].amount, 5);
    // These 3 come after the amount of 5 was handed over. Success takes off the posted 5 and not
    // the whole total: 5 + 3 - 5 leaves 3.
    profile->addCupsDelta(3);
    Leaderboard::postScore(Leaderboard::CUPS);
    // No shoes are pending, so a shoes post that got through would report done at once. The count
    // of 0 below shows that one post in flight holds back the other board too.
    Leaderboard::postScore(Leaderboard::SHOES);
    EXPECT_EQ(sent.size(), 1u) << "dropped while one is in flight";
    EXPECT_EQ(doneCount(), 0);
    sent[0].handler(true);
    EXPECT_EQ(profile->getCupsDelta(), 3) << "earned meanwhile stays pending";
    EXPECT_EQ(doneCount(), 1);
    EXPECT_TRUE(profile->isDirty());

    Leaderboard::postScore(Leaderboard::CUPS);
    ASSERT_EQ(sent.size(), 2u);
    // A failed answer sends no done event, so the count stays at 1, but it still ends the flight
    // and a later post can go out.
    sent[1].handler(false);
    EXPECT_EQ(profile->getCupsDelta(), 3) << "a failure keeps it all";
    EXPECT_EQ(doneCount(), 1);
    EXPECT_FALSE(Leaderboard::isPosting());
}

TEST_F(LeaderboardTest, RunnerLevelsPostShoesAndActivationPostsCupsFirst)
{
    profile->addShoesDelta(2);
    profile->addCupsDelta(4);
    // Both kinds are pending here, yet a runner level sends the shoes alone and leaves the 4 cups
    // for the activation below.
    Leaderboard::postLevelScore(Leaderboard::RUNNER_CAMPAIGN);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].boards[0], "shoes");
    sent[0].handler(true);
    EXPECT_EQ(profile->getShoesDelta(), 0);

    profile->addShoesDelta(2);
    profile->activate();
    ASSERT_EQ(sent.size(), 2u) << "only the cups go; the shoes wait for the next post";
    EXPECT_EQ(sent[1].boards[0], "cups");
    // The cups post in sent[1] is still unanswered, so this one is dropped and the size stays at
    // 2.
    Leaderboard::postLevelScore(3);
    EXPECT_EQ(sent.size(), 2u);
}

// ---- promotions ----

class PromotionsTest : public missiontest::MissionFixture {
protected:
    // The promo corner's configuration and a store with three packs and two campaigns.
    class PromoHost : public MissionHost {
    public:
        explicit PromoHost(PromotionsTest& test) : MissionHost(test), test(test) {}
        std::string getConfigText(const std::string& name, const std::string& fallback) const override
        {
            // Fails the test if the promotions ask for another setting, which would otherwise get
            // the promo text as its answer.
            EXPECT_EQ(name, "promoCorner.actions");
            return test.config.empty() ? fallback : test.config;
        }
        bool isMarketRefreshed() const override { return test.refreshed; }
        std::vector<StoreEntry> getStoreCategory(const std::string& category) const override
        {
            // A category other than these two gives an empty list. Only pack_hidden has its last
            // field set, which keeps it out of the draw.
            std::vector<StoreEntry> items;
            if (category == "promo_packs") {
                items.push_back({"pack_a", 6, false});
                items.push_back({"pack_hidden", 6, true});
                items.push_back({"all_elements_pack", 6, false});
            } else if (category == "campaigns") {
                items.push_back({"camp_a", 6, false});
                items.push_back({"camp_b", 6, false});
            }
            return items;
        }

    private:
        PromotionsTest& test;
    };

    void SetUp() override
    {
        MissionFixture::SetUp();
        ProfileHost::set(&promoHost);
    }
    // How often each value is drawn in n seeded draws.
    std::map<std::string, int> draws(int n)
    {
        // The fixed seed makes the counts the same on each run, so the tolerances below don't
        // depend on luck.
        qz::tools::srand(7);
        Promotions promotions;
        std::map<std::string, int> counts;
        for (int i = 0; i < n; ++i) {
            ++counts[promotions.drawAction().value];
        }
        return counts;
    }

public:
    // These are public because the prepare functions of the cases reach them through a
    // PromotionsTest reference, which protected access would refuse inside a TEST_F body.
    PromoHost promoHost{*this};
    std::string config;
    bool refreshed = true;
};

TEST_F(PromotionsTest, WithoutConfigurationTheQuestsMenuIsDrawn)
{
    const PromoAction action = Promotions().drawAction();
    EXPECT_EQ(action.action, PromoAction::OPEN_MENU);
    EXPECT_EQ(action.value, "quests");
    EXPECT_EQ(PromoAction::actionFromName("buy_pack"), 2);
    // A name that is not known maps to 3, one past buy_pack, instead of failing.
    EXPECT_EQ(PromoAction::actionFromName("dance"), 3);
}

TEST_F(PromotionsTest, ChancesOfThreeToOneGiveThreeQuartersAndAQuarter)
{
    // The weights add up to 4, so 3/4 of 32768 draws, about 24576, should give worlds. The stray
    // text entry is skipped and takes no share.
    config = R"([{"action": "open_menu", "value": "worlds", "chance": 3},
                 {"action": "buy_campaign", "value": "camp_a", "chance": 1}, "junk"])";
    const auto counts = draws(32768);
    // The margin of 0.01 is about 328 draws, some four standard deviations. If a value was never
    // drawn, at() throws and the test fails.
    EXPECT_NEAR(counts.at("worlds") / 32768.0, 0.75, 0.01);
    EXPECT_NEAR(counts.at("camp_a") / 32768.0, 0.25, 0.01);
}

TEST_F(PromotionsTest, TargetsThatAreUnknownOwnedHiddenOrNotYetInTheStoreAreRemoved)
{
    struct Case {
        const char* name;
        std::function<void(PromotionsTest&)> prepare;
        std::vector<std::string> values; // what remains, in sorted order
    };
    // In each case shop goes as an unknown menu and pack_hidden as a hidden pack. With everything
    // else available the weights 1, 2, 3 and 4 remain.
    config = R"([{"action": "open_menu", "value": "shop", "chance": 1},
                 {"action": "buy_campaign", "value": "camp_a", "chance": 1},
                 {"action": "buy_campaign", "value": "camp_b", "chance": 2},
                 {"action": "buy_pack", "value": "pack_a", "chance": 3},
                 {"action": "buy_pack", "value": "pack_hidden", "chance": 1},
                 {"action": "buy_pack", "value": "all_elements_pack", "chance": 4}])";
    // The bundle case buys an id that differs from the one offered, and the offer still goes.
    // Before the refresh no pack or campaign can be offered, so the quests fallback is the whole
    // list.
    const Case cases[] = {
        {"all available", [](PromotionsTest&) {}, {"camp_a", "camp_b", "pack_a", "all_elements_pack"}},
        {"owned",
         [](PromotionsTest& t) {
             t.profile->unlockCampaign("camp_b", false);
             t.profile->addBoughtPack("pack_a", false);
         },
         {"camp_a", "all_elements_pack"}},
        {"the all-elements bundle bought",
         [](PromotionsTest& t) { t.profile->addBoughtPack("all_mana_elements_pack", false); },
         {"camp_a", "camp_b", "pack_a"}},
        {"before the market refresh", [](PromotionsTest& t) { t.refreshed = false; }, {"quests"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Purchases and unlocks would carry over into the next case, so each one starts with a new
        // profile and a refreshed market.
        profile = Profile::createDefault();
        ProfileManager::getInstance().setCurrentProfile(profile);
        refreshed = true;
        c.prepare(*this);
        Promotions promotions;
        std::vector<std::string> values;
        float sum = 0.0f;
        for (const PromoAction& action : promotions.getActions()) {
            values.push_back(action.value);
            sum += action.chance;
        }
        EXPECT_EQ(values, c.values);
        // The chances are scaled after the removals. Scaled before, by the full weight of 12, the
        // 10 that remain in the first case would add up to 0.83.
        EXPECT_NEAR(sum, 1.0f, 1e-5f);
    }
}

TEST_F(PromotionsTest, ChancesAddingUpToNothingAlwaysGiveTheFallback)
{
    // The second entry has no chance and counts as 0 like the first. Both stay in the list, but
    // with a total of 0 no draw can land on them.
    config = R"([{"action": "open_menu", "value": "worlds", "chance": 0},
                 {"action": "open_menu", "value": "create"}])";
    EXPECT_EQ(Promotions().getActions().size(), 2u) << "kept";
    const auto counts = draws(2000);
    EXPECT_EQ(counts.size(), 1u);
    EXPECT_EQ(counts.begin()->first, "quests");
}

} // namespace
