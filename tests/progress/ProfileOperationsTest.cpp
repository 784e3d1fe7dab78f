// What the game does to the current profile during play: currencies, scores, unlocks, finished
// levels, daily-quest slots, login days, settings and store purchases, with the events they post.
#include "ProfileTestSupport.h"

#include <cmath>
#include <ctime>
#include <string>
#include <vector>

#include "world/WorldModel.h"
#include "platform/sdk/AnalyticsSink.h"
#include "progress/DailyQuestSettings.h"
#include "progress/ProfileHost.h"
#include "support/HostScope.h"

namespace {

using profiletest::parse;
using profiletest::ProfileFixture;
using Slot = Profile::DailyQuestSlot;

// Builds the model through deserialize, as the game does. Both arguments are pasted into JSON text
// unescaped, so they must not contain quotes or backslashes. The difficulty "default" finishes a
// level without raising a difficulty counter.
WorldModel world(const std::string& id, const std::string& difficulty = "default")
{
    // As a world's metadata file gives them.
    const std::unique_ptr<qz::tools::JSONNode> node(
        parse("{\"id\": \"" + id + "\", \"_difficulty\": \"" + difficulty + "\"}"));
    WorldModel model;
    model.deserialize(node.get());
    return model;
}

// Adds one reader of currency events to the shared fixture, which supplies the profile, the store,
// the online part with its server time, and the recorded events.
class ProfileOperations : public ProfileFixture {
protected:
    // The one "currency_balance_changed" payload posted since the last call.
    Profile::EventPayload currencyPayload()
    {
        // Posted events are queued, so they have to be dispatched before the received list is
        // read.
        events.dispatch();
        for (const auto& received : events.received()) {
            if (received.name == "currency_balance_changed") {
                // Returns the first match. A test that changed a currency earlier must call
                // forget() before the step it wants to see, or it gets the older payload.
                return received.data.get<Profile::EventPayload>();
            }
        }
        // ADD_FAILURE marks the test as failed but does not leave the function, so an empty
        // payload is still returned.
        ADD_FAILURE() << "no currency_balance_changed";
        return {};
    }
};

// A spend is all or nothing. With 4 karma a spend of 5 is refused and leaves balance, dirty state
// and events alone; after one more karma the same spend takes the balance to exactly 0. An
// unsigned balance would wrap to a huge one if the check came after the subtraction.
TEST_F(ProfileOperations, SpendingChecksTheBalanceFirst)
{
    profile->addKarma(4);
    forget();
    profile->setDirty(false);
    EXPECT_FALSE(profile->spendKarma(5));
    EXPECT_EQ(profile->getKarma(), 4u);
    EXPECT_FALSE(profile->isDirty());
    EXPECT_TRUE(posted().empty()) << "a refused spend posts nothing";

    profile->addKarma(1);
    forget();
    EXPECT_TRUE(profile->spendKarma(5));
    EXPECT_EQ(profile->getKarma(), 0u);
    EXPECT_TRUE(profile->isDirty());
    const Profile::EventPayload payload = currencyPayload();
    EXPECT_EQ(payload.at("currency").get<std::string>(), "karma");
    // The balance in the event is the one before the spend, 5, not the 0 that is left.
    EXPECT_EQ(payload.at("balance").get<uint32_t>(), 5u);
    EXPECT_EQ(payload.at("amount").get<uint32_t>(), 5u);
    // currencyPayload has already dispatched the queue, so the recorded events can be counted
    // directly.
    EXPECT_EQ(events.count("profile_save_requested"), 1);

    // Mana follows the same rule, with both sides of the limit: 11 of 10 is refused, 10 of 10 is
    // taken.
    profile->addMana(10);
    EXPECT_FALSE(profile->spendMana(11));
    EXPECT_TRUE(profile->spendMana(10));
    EXPECT_EQ(profile->getMana(), 0u);
}

// Adding 100 to 50 posts a balance of 50 and an amount of 100, while the profile already holds
// 150. A listener that wants the new balance has to work it out or ask the profile. The amount is
// positive for a spend as well.
TEST_F(ProfileOperations, AddingPostsTheBalanceBeforeAndTheAmount)
{
    profile->addMana(50);
    forget();
    EXPECT_TRUE(profile->addMana(100));
    EXPECT_EQ(profile->getMana(), 150u);
    const Profile::EventPayload payload = currencyPayload();
    EXPECT_EQ(payload.at("currency").get<std::string>(), "mana");
    EXPECT_EQ(payload.at("balance").get<uint32_t>(), 50u);
    EXPECT_EQ(payload.at("amount").get<uint32_t>(), 100u);
    EXPECT_EQ(events.count("profile_save_requested"), 1);
    EXPECT_TRUE(profile->isDirty());
}

TEST_F(ProfileOperations, LevelScoreStaysWithinTheCapAndAboveZero)
{
    // Lowers the cap by all but 100 of its current value, so the test does not depend on the
    // configured cap.
    profile->reduceScoreCap(profile->getScoreCap() - 100); // cap 100
    profile->addScore(60);
    EXPECT_TRUE(profile->isBelowScoreCap());
    // 60 + 60 would be 120; the score stops at 100 and the excess is lost.
    profile->addScore(60);
    EXPECT_EQ(profile->getScore(), 100);
    EXPECT_FALSE(profile->isBelowScoreCap());

    profile->subtractScore(250);
    EXPECT_EQ(profile->getScore(), 0);
    // One event for each of the two adds and the subtraction, even where the cap or zero cut the
    // change short.
    EXPECT_EQ(postedCount("score_changed"), 3);
    EXPECT_FALSE(profile->isDirty()) << "the level score is not saved";
    EXPECT_EQ(postedCount("profile_save_requested"), 0);

    // The cap never wraps, however often it is lowered.
    for (int i = 0; i < 4; ++i) {
        // From 100 the first step gives -2147483547. The second would pass the lower end of 32
        // bits, so the cap stops at INT32_MIN and the remaining steps leave it there.
        profile->reduceScoreCap(INT32_MAX);
    }
    EXPECT_EQ(profile->getScoreCap(), INT32_MIN);
}

// Two scores are in play: the saved total and the score of the level in progress. The level score
// goes 120, checkpoint, 150, then back to 120 on restore; the commit moves it into the total, 1000
// + 120 = 1120, and leaves 0.
TEST_F(ProfileOperations, CheckpointsAndCommit)
{
    // The saved "score" is the total; the level score is not read from it.
    ASSERT_TRUE(profile->deserialize(parse(R"({"score": 1000})").get()));
    profile->addScore(120);
    profile->saveScoreCheckpoint();
    profile->addScore(30);
    profile->restoreScore();
    EXPECT_EQ(profile->getScore(), 120);
    // Drops the events of the adds and the restore, so the one score_changed counted below is the
    // commit's.
    forget();

    profile->commitScore();
    EXPECT_EQ(profile->getTotalScore(), 1120);
    EXPECT_EQ(profile->getScore(), 0);
    // The total is saved data, so the commit dirties the profile, yet the caller has to see to the
    // save itself.
    EXPECT_TRUE(profile->isDirty());
    EXPECT_EQ(postedCount("score_changed"), 1);
    EXPECT_EQ(events.count("profile_save_requested"), 0) << "the commit asks for no save";

    profile->addScore(5);
    profile->resetScore();
    EXPECT_EQ(profile->getScore(), 0);
}

// Cups and shoes are counted apart: 5 - 3 leaves 2, and 2 - 2 leaves 0. Consuming takes off the
// given amount and does not clear the counter, so points added in the meantime would stay. Each of
// the four calls asks for a save.
TEST_F(ProfileOperations, LeaderboardDeltas)
{
    profile->addCupsDelta(5);
    profile->addShoesDelta(2);
    profile->consumeCupsDelta(3);
    profile->consumeShoesDelta(2);
    EXPECT_EQ(profile->getCupsDelta(), 2);
    EXPECT_EQ(profile->getShoesDelta(), 0);
    EXPECT_EQ(postedCount("profile_save_requested"), 4);
}

// The quest id q1 stands in two slots on purpose. Finishing the level renews the first match,
// Slot1: its reset time becomes 57,200 and its skip count goes from 3 to 0. Slot2 keeps 7 and 4,
// and Slot0 with another quest is not touched.
TEST_F(ProfileOperations, FinishingADailyQuestLevelRenewsItsSlot)
{
    ASSERT_TRUE(profile->deserialize(parse(R"({"dailyQuestsIds": ["q0", "q1", "q1"],
        "dailyQuestsResetTimes": [5, 6, 7], "dailyQuestsSkipCounts": [2, 3, 4], "levelsFinishedEasy": 0})")
                                         .get()));
    // Set before the level is finished, because the new reset time is worked out from the server
    // time at that moment.
    online.serverTime = 50'000;
    profile->setLevelFinished(world("q1", "hard"));

    EXPECT_EQ(profile->getDailyQuestResetTime(Slot::Slot1), 50'000 + 7200);
    EXPECT_EQ(profile->getDailyQuestSkipCount(Slot::Slot1), 0);
    EXPECT_EQ(profile->getDailyQuestResetTime(Slot::Slot2), 7) << "only the first slot of that quest";
    EXPECT_EQ(profile->getDailyQuestSkipCount(Slot::Slot2), 4);
    EXPECT_EQ(profile->getDailyQuestSkipCount(Slot::Slot0), 2);
    EXPECT_EQ(profile->getLevelsFinished("hard"), 1u);
    EXPECT_TRUE(profile->isLevelFinished("q1"));
    // Finishing the level and renewing the slot share one save request.
    EXPECT_EQ(postedCount("profile_save_requested"), 1);

    testsupport::LogCapture log;
    // A repeat is logged and leaves the counter alone, so callers may report the same level twice
    // without inflating the count.
    profile->setLevelFinished(world("q1", "hard"));
    EXPECT_TRUE(log.contains("[Profile::setLevelFinished] Level q1 is already finished."));
    EXPECT_EQ(profile->getLevelsFinished("hard"), 1u) << "counted once";
}

// Only the four names easy, medium, hard and special have a counter, matched whole and with their
// case: "Easy" and "special2" are counted nowhere. The 2 for easy is level0 plus the user level.
TEST_F(ProfileOperations, DifficultiesCountedByExactName)
{
    ASSERT_TRUE(profile->deserialize(parse(R"({"levelsFinishedEasy": 0})").get()));
    const char* const difficulties[] = {"easy", "medium", "hard", "special", "default", "Easy", "special2"};
    int n = 0;
    for (const char* difficulty : difficulties) {
        // Each level gets an id of its own, level0 to level6; a repeated id would be taken as
        // already finished and not counted.
        profile->setLevelFinished(world("level" + std::to_string(n++), difficulty));
    }
    profile->setUserLevelFinished(world("mine", "easy"));
    EXPECT_EQ(profile->getLevelsFinished("easy"), 2u);
    EXPECT_EQ(profile->getLevelsFinished("medium"), 1u);
    EXPECT_EQ(profile->getLevelsFinished("hard"), 1u);
    EXPECT_EQ(profile->getLevelsFinished("special"), 1u);
    EXPECT_EQ(profile->getLevelsFinished("default"), 0u);
    // level4 is the fifth entry of the list, the one with the difficulty "default".
    EXPECT_TRUE(profile->isLevelFinished(world("level4"))) << "a default level is finished all the same";
    EXPECT_TRUE(profile->isUserLevelFinished(world("mine")));
    // Finished user levels are kept apart from the game's own, so the same id may be finished in
    // one and not in the other, although both feed the same difficulty counters.
    EXPECT_FALSE(profile->isUserLevelFinished(world("level0")));

    testsupport::LogCapture log;
    profile->setUserLevelFinished(world("mine", "easy"));
    EXPECT_TRUE(log.contains("[Profile::setUserLevelFinished] User Level mine is already finished."));
    EXPECT_EQ(profile->getLevelsFinished("easy"), 2u);
}

// Finishing the quest at 1000 sets the slot's reset time to 1000 + 7200 = 8200. At 8199 the slot
// is still taken, at 8200 it is free, so the limit itself counts as free.
TEST_F(ProfileOperations, DailyQuestSlots)
{
    online.serverTime = 1000;
    EXPECT_TRUE(profile->isDailyQuestSlotFree(Slot::Slot0)) << "an empty slot is free";
    profile->setDirty(false);
    profile->setDailyQuestId(world("quest"), Slot::Slot0);
    EXPECT_EQ(profile->getDailyQuestId(Slot::Slot0), "quest");
    EXPECT_TRUE(profile->isDirty());
    // Giving a slot its quest dirties the profile but asks for no save; that is left to the
    // caller.
    EXPECT_EQ(postedCount("profile_save_requested"), 0);

    // The slot is found by the world's id, which therefore has to equal the id stored by
    // setDailyQuestId.
    profile->setLevelFinished(world("quest"));
    EXPECT_FALSE(profile->isDailyQuestSlotFree(Slot::Slot0));
    online.serverTime = 1000 + 7199;
    EXPECT_FALSE(profile->isDailyQuestSlotFree(Slot::Slot0));
    online.serverTime = 1000 + 7200;
    EXPECT_TRUE(profile->isDailyQuestSlotFree(Slot::Slot0));
}

TEST_F(ProfileOperations, UnlocksOfCampaignsAndPacks)
{
    profile->setDirty(false);
    EXPECT_FALSE(profile->isCampaignUnlocked("Lasers"));
    // -1 stands for no progress, so a stored 0 can be told apart from it.
    EXPECT_EQ(profile->getCampaignProgress("Lasers"), -1);
    // The second argument only decides whether a save is asked for; the profile becomes dirty
    // either way.
    profile->unlockCampaign("Lasers", false);
    EXPECT_TRUE(profile->isCampaignUnlocked("Lasers"));
    EXPECT_TRUE(profile->isDirty());
    EXPECT_EQ(postedCount("profile_save_requested"), 0);
    {
        testsupport::LogCapture log;
        // The repeat returns before the save step, so nothing is posted although a save was asked
        // for.
        profile->unlockCampaign("Lasers", true);
        EXPECT_TRUE(log.contains("[Profile::unlockCampaign] Campaign Lasers is already unlocked."));
        EXPECT_EQ(postedCount("profile_save_requested"), 0);
    }
    profile->setCampaignProgress("Lasers", 3);
    EXPECT_EQ(profile->getCampaignProgress("Lasers"), 3);
    {
        testsupport::LogCapture log;
        // Runner was never unlocked, so the call logs a failure, but the value is written and can
        // be read back.
        profile->setCampaignProgress("Runner", 1);
        EXPECT_TRUE(log.contains("[Profile::setCampaignProgress] Failed to set progress for campaign Runner"));
        EXPECT_EQ(profile->getCampaignProgress("Runner"), 1) << "stored all the same";
    }

    // Buying every campaign: a campaign not yet listed is added when asked about, unsaved.
    profile->addBoughtPack("all_campaigns_pack", false);
    EXPECT_FALSE(profile->areAllCampaignsUnlocked()) << "only a read of the packs sets it";
    ASSERT_TRUE(profile->deserialize(parse(R"({"boughtPacks": ["all_campaigns_pack"]})").get()));
    // Cleaned after the read so that the check below shows that the question alone does not dirty
    // the profile.
    profile->setDirty(false);
    // With all campaigns bought this question is no pure read: it adds Dinosaurs to the unlocked
    // list, with progress -1. Code that compares or counts that list has to allow for entries made
    // by asking.
    EXPECT_TRUE(profile->isCampaignUnlocked("Dinosaurs"));
    EXPECT_EQ(profile->getCampaignProgress("Dinosaurs"), -1);
    EXPECT_EQ(profile->getUnlockedCampaigns().count("Dinosaurs"), 1u);
    EXPECT_FALSE(profile->isDirty());

    forget();
    // Unlike the campaigns pack, this one takes effect as soon as it is added, with no read of the
    // saved packs in between.
    profile->addBoughtPack("all_elements_pack", true);
    EXPECT_TRUE(profile->areAllElementsUnlocked());
    EXPECT_TRUE(profile->hasBoughtPack("all_elements_pack"));
    EXPECT_EQ(postedCount("profile_save_requested"), 1);
    // The second purchase stops before the save step, so the count stays at 1 even though a save
    // was asked for.
    profile->addBoughtPack("all_elements_pack", true);
    EXPECT_EQ(postedCount("profile_save_requested"), 1) << "a pack bought twice changes nothing";
}

TEST_F(ProfileOperations, CollectsPerLevel)
{
    // A level without a record answers -1, which differs from a recorded 0.
    EXPECT_EQ(profile->getCollects("w"), -1);
    profile->setCollects("w", 2, false);
    EXPECT_EQ(profile->getCollects("w"), 2);
    EXPECT_EQ(postedCount("profile_save_requested"), 0);
    // The new number replaces the old one even when it is lower, so a caller that wants to keep
    // the best result has to compare first.
    profile->setCollects("w", 0, true);
    EXPECT_EQ(profile->getCollects("w"), 0);
    EXPECT_EQ(postedCount("profile_save_requested"), 1);
}

// Whether an element counts as unlocked, by what the profile holds and what the store says.
struct UnlockCase {
    // Used as the test's name suffix, so it has to be unique and free of spaces and punctuation.
    const char* name;
    bool inProfile;
    // Put into temporaryUnlocks directly, without unlockElement.
    bool temporary;
    bool allElements;
    // While this is false the store's answer about the currency is not allowed to lock anything.
    bool marketRefreshed;
    const char* storeCurrency; // null: the store does not know the element
    bool unlocked;
};

// Takes WithParamInterface and not TestWithParam, because ProfileFixture already brings the test
// base class and a second one would make it ambiguous.
class ElementUnlocks : public ProfileFixture, public ::testing::WithParamInterface<UnlockCase> {};

// Everything is set up before the single question, because the answer depends on the profile and
// on the state of the store at the moment of asking.
TEST_P(ElementUnlocks, AnswerByProfileAndStore)
{
    const UnlockCase& c = GetParam();
    if (c.inProfile) {
        profile->unlockElement("Lava", false);
    }
    if (c.temporary) {
        profile->temporaryUnlocks.insert("Lava");
    }
    if (c.allElements) {
        profile->addBoughtPack("all_elements_pack", false);
    }
    store.setMarketRefreshed(c.marketRefreshed);
    if (c.storeCurrency != nullptr) {
        // Added only when the case names a currency; without an entry the store can't tell how the
        // element is sold.
        store.add(new StoreItem("Lava", c.storeCurrency));
    }
    EXPECT_EQ(profile->isElementUnlocked("Lava"), c.unlocked);
}

// An unlock in the profile or a temporary one decides at once, even for an element sold in a pack.
// Without either, the element is locked unless all elements were bought. That purchase opens
// everything but elements the store lists with the currency "pack", and this exception applies
// only once the market is refreshed: the same pack element is open before the refresh and locked
// after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ElementUnlocks,
    ::testing::Values(UnlockCase{"Unlocked", true, false, false, true, "pack", true},
                      UnlockCase{"TemporarilyUnlocked", false, true, false, false, nullptr, true},
                      UnlockCase{"Locked", false, false, false, true, "mana", false},
                      UnlockCase{"AllElementsBeforeTheMarket", false, false, true, false, "pack", true},
                      UnlockCase{"AllElementsButSoldInAPack", false, false, true, true, "pack", false},
                      UnlockCase{"AllElementsSoldForMana", false, false, true, true, "mana", true},
                      UnlockCase{"AllElementsUnknownToTheStore", false, false, true, true, nullptr, true}),
    [](const ::testing::TestParamInfo<UnlockCase>& info) { return info.param.name; });

TEST_F(ProfileOperations, UnlockingAnElement)
{
    profile->unlockElement("Lava", true);
    EXPECT_TRUE(profile->isDirty());
    EXPECT_EQ(postedCount("profile_save_requested"), 1);
    testsupport::LogCapture log;
    // The second call only logs; it ends before the save step, so the count of requests stays at
    // 1.
    profile->unlockElement("Lava", true);
    EXPECT_TRUE(log.contains("[Profile::unlockElement] Element Lava is already unlocked."));
    EXPECT_EQ(postedCount("profile_save_requested"), 1);

    // Lava is unlocked by now and still not in the store: the answer comes from the store's items
    // alone, not from the profile.
    EXPECT_FALSE(profile->isInStore("Lava"));
    store.add(new StoreItem("Lava", "mana"));
    EXPECT_TRUE(profile->isInStore("Lava"));
}

// Whole days of 24 hours since the last counted login matter, not calendar dates. After 23 hours
// no day has passed; after 25 hours one has, and the count goes from 1 to 2.
TEST_F(ProfileOperations, LoginDaysCountWholeDays)
{
    constexpr int64_t hour = 3600;
    const int64_t start = 1'700'000'000;
    ASSERT_TRUE(profile->deserialize(parse(R"({"lastlogintime": 1700000000, "daysLoggedIn": 1})").get()));
    profile->setDirty(false);

    EXPECT_FALSE(profile->countLoginDay(start + 23 * hour));
    EXPECT_EQ(profile->getDaysLoggedIn(), 1u);
    // A visit that counts no day must not move the stored time. Otherwise a player who returns
    // every 23 hours would start the wait again each time and never reach a second day.
    EXPECT_EQ(profile->getLastLoginTime(), static_cast<uint32_t>(start));
    EXPECT_FALSE(profile->isDirty());
    EXPECT_EQ(postedCount("profile_save_requested"), 0);

    EXPECT_TRUE(profile->countLoginDay(start + 25 * hour)) << "a second day: a bonus is due";
    EXPECT_EQ(profile->getDaysLoggedIn(), 2u);
    EXPECT_EQ(profile->getLastLoginTime(), static_cast<uint32_t>(start + 25 * hour));
    EXPECT_TRUE(profile->isDirty());
    EXPECT_EQ(postedCount("profile_save_requested"), 1);

    // A clock set back by an hour counts nothing; set back by two days, the negative count
    // wraps to a large one, so the day counts and the days start again from the new time.
    const int64_t last = start + 25 * hour;
    // One hour back is less than a whole day, so the division gives 0 and nothing is counted.
    EXPECT_FALSE(profile->countLoginDay(last - hour));
    EXPECT_EQ(profile->getDaysLoggedIn(), 2u);
    EXPECT_TRUE(profile->countLoginDay(last - 48 * hour));
    // The wrapped number of days is huge, yet the counter rises by just one, from 2 to 3: a login
    // adds a single day however many have passed.
    EXPECT_EQ(profile->getDaysLoggedIn(), 3u);
    EXPECT_EQ(profile->getLastLoginTime(), static_cast<uint32_t>(last - 48 * hour));
    // Two hours after the new, earlier time no whole day has passed, which shows that the count
    // now runs from there.
    EXPECT_FALSE(profile->countLoginDay(last - 48 * hour + 2 * hour));
}

TEST_F(ProfileOperations, FirstLoginDayIsNoBonus)
{
    // The return value says whether a bonus is due, not whether a day was counted: the first login
    // raises the counter from 0 to 1 and still answers false.
    EXPECT_FALSE(profile->countLoginDay(1'700'000'000)) << "the first day counted";
    EXPECT_EQ(profile->getDaysLoggedIn(), 1u);
}

TEST_F(ProfileOperations, SettingsKeptInTheFlags)
{
    EXPECT_EQ(profile->getLaunchCount(), 1);
    profile->incrementLaunchCount();
    EXPECT_EQ(profile->getLaunchCount(), 2);
    // The launch count is kept as the flag USER_SESSION_COUNT, so it is saved and merged along
    // with the other flags.
    EXPECT_EQ(profile->getFlags().getInteger("USER_SESSION_COUNT", 0), 2);
    EXPECT_EQ(postedCount("profile_save_requested"), 1);

    forget();
    profile->setDirty(false);
    // True is the value a new profile starts with, so this call changes nothing and must neither
    // dirty the profile nor ask for a save. The state is cleared just before to make that visible.
    profile->setMouseScrollEnabled(true);
    EXPECT_FALSE(profile->isDirty());
    EXPECT_EQ(postedCount("profile_save_requested"), 0) << "the current value asks for no save";
    profile->setMouseScrollEnabled(false);
    EXPECT_FALSE(profile->isMouseScrollEnabled());
    EXPECT_TRUE(profile->isDirty());
    EXPECT_EQ(postedCount("profile_save_requested"), 1);

    EXPECT_FALSE(profile->isAutoRecordReplayEnabled());
    // Written to the flags directly, past the profile. The accessor sees it at once because it
    // reads the flag and keeps no copy of its own.
    profile->getFlags().setBool("USER_AUTO_RECORD_REPLAY", true);
    EXPECT_TRUE(profile->isAutoRecordReplayEnabled());
    EXPECT_FALSE(profile->isFtueFinished());
    // FLAG_FTUE_FINISHED is among the twelve flags this sets, and the profile's answer follows it.
    profile->getFlags().markTutorialDone();
    EXPECT_TRUE(profile->isFtueFinished());
}

// A store payload.
qz::tools::Any payload(std::initializer_list<std::pair<const std::string, qz::tools::Any>> members)
{
    // Wraps the members in the type the purchase handlers unpack. The type of each value counts
    // too: a price has to be given as a float.
    return qz::tools::Any(Profile::EventPayload(members));
}

// Keeps the names of the analytics events the profile reports ("" for parameters only).
class ReportedEvents : public qz::sdk::AnalyticsSink {
public:
    // The sink is global. It is installed for the life of this object and the destructor sets it
    // to none, not back to an earlier one, so two of these must not overlap.
    ReportedEvents() { qz::sdk::setAnalyticsSink(this); }
    ~ReportedEvents() override { qz::sdk::setAnalyticsSink(nullptr); }
    void logEvent(const char* name, const qz::sdk::AnalyticsParameters&) override
    {
        // The name may be null when only parameters are sent. A std::string can't be built from a
        // null pointer, so an empty one takes its place and keeps the order of calls visible.
        names.push_back(name != nullptr ? name : "");
    }
    std::vector<std::string> names;
};

TEST_F(ProfileOperations, MarketPurchasesRecordTheMoneyAndTheFirstPurchase)
{
    ReportedEvents reported;
    // Makes this id known to the store as a currency pack, which both the first purchase and the
    // currency report depend on.
    store.add(new StoreItemCurrencyPack("mana_pack_1", "mana"));
    profile->setDirty(false);

    profile->onMarketPurchaseCompleted(payload({{"itemId", std::string("unknown")}, {"localPrice", 1.5f}}));
    // 1.5 and the 4.0 added later are exact in float and double, so the sums 5.5 and 9.5 can be
    // compared without a tolerance.
    EXPECT_DOUBLE_EQ(profile->getSpentIAP(), 1.5);
    EXPECT_FALSE(profile->hasDoneFirstPurchase()) << "only an item the store knows is a first purchase";
    EXPECT_FALSE(profile->isDirty()) << "the money alone waits for the next save";

    profile->onMarketPurchaseCompleted(payload({{"itemId", std::string("mana_pack_1")}, {"localPrice", 4.0f}}));
    EXPECT_DOUBLE_EQ(profile->getSpentIAP(), 5.5);
    EXPECT_TRUE(profile->hasDoneFirstPurchase());
    EXPECT_TRUE(profile->isDirty());
    EXPECT_EQ(postedCount("profile_save_requested"), 1);
    EXPECT_EQ(reported.names, (std::vector<std::string>{"purchaseIAP", "", "purchaseCurrencyIAP"}))
        << "the first purchase, then the currency pack";

    profile->onMarketPurchaseCompleted(payload({{"itemId", std::string("mana_pack_1")}, {"localPrice", 4.0f}}));
    // The repeat adds two calls to the three before it, and 4.0 more to the money spent.
    EXPECT_EQ(reported.names.size(), 5u) << "a first purchase is reported once";

    reported.names.clear();
    testsupport::LogCapture log;
    profile->onMarketPurchaseCompleted(payload({{"itemId", std::string("mana_pack_1")}}));
    // The price 2.0 is a double, and the handler accepts a float only, so this purchase is ignored
    // just like the one without a price and the payload that is no map.
    profile->onMarketPurchaseCompleted(payload({{"itemId", std::string("mana_pack_1")}, {"localPrice", 2.0}}));
    profile->onMarketPurchaseCompleted(qz::tools::Any(std::string("not a map")));
    EXPECT_EQ(log.count("[Profile::onMarketPurchaseCompleted] the purchase has no price; ignored"), 3);
    // Still 5.5 + 4.0: none of the three ignored purchases reached the sum.
    EXPECT_DOUBLE_EQ(profile->getSpentIAP(), 9.5);
    EXPECT_TRUE(reported.names.empty());
}

TEST_F(ProfileOperations, ItemPurchasesAskForASave)
{
    ReportedEvents reported;
    profile->setDirty(false);
    // The member "payload" tells what kind of thing was bought, and "itemId" which one. An element
    // also has to bring its price.
    profile->onItemPurchaseCompleted(payload({{"payload", std::string("element")},
                                              {"itemId", std::string("Lava")},
                                              {"purchaseType", std::string("mana")},
                                              {"price", 250.0f}}));
    // A promo pack is accepted without a price, unlike an element.
    profile->onItemPurchaseCompleted(payload({{"payload", std::string("promo_pack")}, {"itemId", std::string("p")}}));
    // The save is asked for directly, one request per purchase, and does not depend on the dirty
    // state checked next.
    EXPECT_EQ(postedCount("profile_save_requested"), 2);
    EXPECT_FALSE(profile->isDirty()) << "the purchase changes no field";
    EXPECT_EQ(reported.names, (std::vector<std::string>{"purchaseElement", "purchasePackIAP"}));
    reported.names.clear();

    testsupport::LogCapture log;
    profile->onItemPurchaseCompleted(payload({{"payload", std::string("element")}, {"itemId", std::string("Ice")}}));
    EXPECT_TRUE(log.contains("[Profile::onItemPurchaseCompleted] the element purchase Ice has no price; ignored"));
    // The ignored purchase returns before its save request and its report, so the count stays at
    // 2.
    EXPECT_EQ(postedCount("profile_save_requested"), 2);
    EXPECT_TRUE(reported.names.empty());
}

} // namespace

namespace {

// Without the game's host (tools, a test without a game) every question has an answer: the one
// of a game without those parts.
TEST(ProfileHostTest, TheBaseHostAnswersAsAGameWithoutThoseParts)
{
    ProfileHost base;
    // Makes the base host the one that ProfileHost::get() returns, so it has to come before the
    // call to get() and before the profile at the end.
    testsupport::HostScope<ProfileHost> scope(base);
    ProfileHost& host = ProfileHost::get();
    EXPECT_FALSE(host.isMarketRefreshed());
    EXPECT_FALSE(host.findStoreItem("Lava").known);
    // Three karma give 1500 mana, which is 500 for each.
    EXPECT_EQ(host.convertKarmaToMana(3), 1500u);
    // The two clocks are read one after the other, so a few seconds of difference are allowed.
    EXPECT_NEAR(static_cast<double>(host.getServerTime()), static_cast<double>(std::time(nullptr)), 5.0);
    EXPECT_EQ(host.getDailyQuestSettings().getRenewTime(), 7200);
    // With no configuration behind it, the host hands back the caller's own default.
    EXPECT_EQ(host.getConfigInteger("ANY", 9), 9);
    EXPECT_EQ(host.getMissionTracking(), nullptr);
    EXPECT_FALSE(host.showRewardPopup(ProfileHost::RewardPopup())) << "no screens: the tracker grants at once";
    // Has no result to check; it only has to accept an empty report and return.
    host.reportPurchase(ProfileHost::PurchaseReport());

    // Background work runs at once, and every request fails at once instead of hanging.
    std::vector<std::string> order;
    // Both functions have run by the time the call returns, the work first. That is why the list
    // can be compared right after it, with no waiting.
    host.runInBackground([&] { order.push_back("work"); }, [&] { order.push_back("done"); });
    EXPECT_EQ(order, (std::vector<std::string>{"work", "done"}));
    // Counts the callbacks that ran. The checks inside them prove nothing if a callback is never
    // called, so the total of 2 is what shows that both requests were answered.
    int answers = 0;
    host.callService("/profile/get", "{}", [&](const ProfileHost::ServiceAnswer& answer) {
        ++answers;
        EXPECT_FALSE(answer.succeeded);
        // A status of 0 with a null body stands for a request that got no answer, so a callback
        // has to look at succeeded before it uses the body.
        EXPECT_EQ(answer.httpStatus, 0);
        EXPECT_EQ(answer.body, nullptr);
    });
    host.incrementScore({"cups"}, 3, [&](bool succeeded) {
        ++answers;
        EXPECT_FALSE(succeeded);
    });
    EXPECT_EQ(answers, 2);

    // Built while the base host is in place. That host knows no store item and reports no
    // refreshed market, so the elements pack alone unlocks Lava, while the store question answers
    // no.
    Profile profile;
    profile.addBoughtPack("all_elements_pack", false);
    EXPECT_TRUE(profile.isElementUnlocked("Lava"));
    EXPECT_FALSE(profile.isInStore("Lava"));
}

} // namespace
