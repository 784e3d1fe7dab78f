// Rewards and their granting, the name tables of worlds, and the settings read from the synced
// resources: rewards, tutorial rewards and daily quests.
#include "ProfileTestSupport.h"

#include "foundation/Random.h"
#include "online/ConfigVariables.h"
#include "progress/DailyQuestSettings.h"
#include "progress/Reward.h"
#include "progress/RewardsSettings.h"

namespace {

using profiletest::parse;
using profiletest::ProfileFixture;

// Each test starts from a new profile, whose balances read 0 until a grant. Events wait in a queue
// until posted(), postedCount() or forget() delivers them, so a count covers everything since the
// last forget().
class Rewards : public ProfileFixture {};

TEST_F(Rewards, CurrencyRewardsAreRoundedUpAndAnnounced)
{
    // The type is lowercased ("Mana" reads back as "mana") and the amount is rounded up only when
    // granted: 12.2 adds 13.
    const Reward mana("Mana", 12.2f);
    EXPECT_EQ(mana.getType(), "mana");
    EXPECT_FALSE(mana.isEmpty());
    mana.grant();
    EXPECT_EQ(profile->getMana(), 13u);
    // The profile's own event with its payload, then the grant's without one.
    const auto& received = posted();
    // Both events carry the same name, so the payload is what tells them apart. Comparing the
    // whole vector pins the number of events as well as their order.
    std::vector<bool> withPayload;
    for (const auto& event : received) {
        if (event.name == "currency_balance_changed") {
            withPayload.push_back(!event.data.empty());
        }
    }
    EXPECT_EQ(withPayload, (std::vector<bool>{true, false}));

    forget();
    // forget() has just emptied the recorder, so the two events counted below belong to this grant
    // alone. An amount of 0 still takes the whole path: the balance is set and both events go out.
    Reward("KARMA", 0.0f).grant();
    EXPECT_EQ(profile->getKarma(), 0u);
    EXPECT_EQ(postedCount("currency_balance_changed"), 2) << "a reward of 0 is still announced";

    Reward("karma", 2.0f).grant();
    EXPECT_EQ(profile->getKarma(), 2u);
    // The balance is still 13 from the first grant, so a negative amount that was subtracted would
    // show here as 8.
    Reward("mana", -5.0f).grant();
    EXPECT_EQ(profile->getMana(), 13u) << "a negative amount grants nothing";
}

TEST_F(Rewards, ElementRewardsUnlockWithoutASaveRequest)
{
    // The third argument names the element to unlock. The grant marks the profile as changed but
    // posts no save request, so whoever grants an element cannot count on the grant itself to
    // trigger a save.
    Reward("element", 1.0f, "Lava").grant();
    EXPECT_TRUE(profile->isElementUnlocked("Lava"));
    EXPECT_TRUE(profile->isDirty());
    EXPECT_EQ(postedCount("profile_save_requested"), 0);
    EXPECT_EQ(postedCount("currency_balance_changed"), 0);
}

TEST_F(Rewards, OtherRewardsGrantNothing)
{
    // An empty reward and a type that grant() does not handle end the same way: no event and no
    // change to the balance, even though "skin" has an amount of 5.
    Reward().grant();
    Reward("skin", 5.0f, "Robot").grant();
    EXPECT_TRUE(posted().empty());
    EXPECT_EQ(profile->getMana(), 0u);
    EXPECT_TRUE(Reward().isEmpty());

    // Without a profile a grant only logs.
    ProfileManager::getInstance().setCurrentProfile(nullptr);
    // The capture has to exist before the grant, since the message is the only visible result when
    // there is no current profile.
    testsupport::LogCapture log;
    Reward("mana", 5.0f).grant();
    EXPECT_TRUE(log.contains("[Reward::grant] no profile"));
}

TEST(NameTables, DifficultiesAndGalleryCategories)
{
    // The list is shifted by one so that it can hold the answer for -1: entry 0 belongs to n = -1
    // and entry 7 to n = 6, "special2". The empty strings at both ends are the answers just
    // outside the valid range 0 to 6.
    const std::vector<std::string> difficulties = {"",     "all",     "default",  "easy", "medium",
                                                   "hard", "special", "special2", ""};
    for (int32_t n = -1; n <= 7; ++n) {
        EXPECT_EQ(Difficulty::getName(n), difficulties[n + 1]) << n;
    }
    // No shift here: the index is the category number. Valid numbers run from 1 to 14, and both 0
    // and 15 give an empty name.
    const std::vector<std::string> categories = {"",     "hot",    "new",     "top",   "game",         "pixelart",
                                                 "best", "music",  "friends", "laser", "ghostbusters", "runner",
                                                 "jobs", "pacman", "shrek",   ""};
    for (int32_t n = 0; n <= 15; ++n) {
        EXPECT_EQ(GalleryCategory::getName(n), categories[n]) << n;
    }
}

TEST(NameTables, WorldTags)
{
    struct Tag {
        int32_t number;
        const char* name;
        const char* icon;
    };
    // A sample that covers the three kinds of icon: a path of its own, the default icon (5 and
    // 17), and an empty path (18), which is not replaced by the default.
    const Tag tags[] = {
        {0, "pixelart", "zGuiAtlas/IconTagPixelart.png"},  {3, "game", "zGuiAtlas/IconTagGameMaker.png"},
        {5, "lightshow", WorldTag::DEFAULT_ICON},          {7, "laser", "LaserEmiterSmall.png"},
        {9, "ghostbusters", "IconFilterGhostBusters.png"}, {11, "trellow", "zGuiAtlas/IconTagTrellow.png"},
        {12, "jobs", "zGuiAtlas/IconCategoryClons.png"},   {16, "disasters", "zGuiAtlas/IconCategoryDisasters.png"},
        {17, "dinosaurs", WorldTag::DEFAULT_ICON},         {18, "quest100", ""},
    };
    for (const Tag& tag : tags) {
        EXPECT_EQ(WorldTag::fromName(tag.name), tag.number) << tag.name;
        EXPECT_EQ(WorldTag::getName(tag.number), tag.name) << tag.number;
        EXPECT_EQ(WorldTag::getIconPath(tag.number), tag.icon) << tag.number;
    }
    // Every number round-trips through its name.
    for (int32_t n = 0; n <= 18; ++n) {
        // 6 and 8 are gaps in the numbering. They have no name, so there is nothing to look up in
        // the other direction.
        const std::string name = WorldTag::getName(n);
        EXPECT_EQ(name.empty(), n == 6 || n == 8) << n;
        if (!name.empty()) {
            EXPECT_EQ(WorldTag::fromName(name), n);
        }
    }
    EXPECT_EQ(WorldTag::getName(-1), "all");
    // -1 has two meanings: it is the number of "all" and also the answer for a name that is not in
    // the table, so a caller cannot tell a misspelt tag from "all" by the number.
    EXPECT_EQ(WorldTag::fromName("all"), -1);
    EXPECT_EQ(WorldTag::fromName("Pixelart"), -1) << "names are compared exactly";
    EXPECT_EQ(WorldTag::getName(6), "");
    // A number without a name still gets the default icon, unlike tag 18, which has a name and an
    // empty path.
    EXPECT_EQ(WorldTag::getIconPath(6), WorldTag::DEFAULT_ICON);
    EXPECT_EQ(WorldTag::getIconPath(-1), WorldTag::DEFAULT_ICON);
}

// One resource with a bit of everything, the modes under "gameModes".
const char* const kRewards = R"({
  "gameModes": {
    "score_cap_default": 5000.9, "score_cap_notRated": 1000,
    "campaign": {
      "base_score": 30,
      "easy": {"mana_steam": 50, "karma": 1, "score_bonus": 1.5, "shoes": 2, "cups": 3, "collect_tiers": [10, 20]},
      "hard": {"mana_steam": "lots", "karma": 3, "cups": [1], "collect_tiers": 5}
    },
    "daily_quest": {"base_score": "high", "medium": {"mana_steam": 10, "karma": 3}},
    "play_only": {"note": "ignored", "default": {}}
  },
  "collectable_tiers": [[0, 50], [50, 99], [99, 100], [100], "x"],
  "new_account": {"mana": 500, "karma": "two"},
  "gatcha": [["mana", 100, 3], ["karma", 1, 1], ["mana", 5], "none"]
})";

class RewardsSettingsTest : public ProfileFixture {};

TEST_F(RewardsSettingsTest, AnswersFromOneResource)
{
    // The messages are written while the resource is read, so the capture must be in place before
    // fromJSON runs.
    testsupport::LogCapture log;
    // The parsed tree is a temporary that is destroyed at the end of this statement. The settings
    // must therefore hold their own copies of what they need for the queries below.
    std::unique_ptr<RewardsSettings> settings = RewardsSettings::fromJSON(parse(kRewards).get());
    ASSERT_NE(settings, nullptr);
    // The two skipped tiers are [100] and "x"; the two skipped gatcha entries below are ["mana",
    // 5], which lacks a weight, and "none". One bad entry does not discard the rest of its list.
    EXPECT_EQ(log.count("[RewardsSettings::fromJSON] a collectable tier is not two numbers; skipped"), 2);
    EXPECT_EQ(log.count("[RewardsSettings::fromJSON] a gatcha entry is not [type, amount, weight]; skipped"), 2);
    EXPECT_TRUE(log.contains("[RewardsSettings::fromJSON] \"mana_steam\" is not a number; skipped"));

    // Fractions in the caps are cut off, 5000.9 to 5000, whereas a reward's amount is rounded up
    // when it is granted.
    EXPECT_EQ(settings->getScoreCapDefault(), 5000);
    EXPECT_EQ(settings->getScoreCapNotRated(), 1000);

    // The resource sets no chance anywhere, so the chance column shows only the defaults: 0 when
    // the mode has an entry for the difficulty, 1 when either the mode or the difficulty is
    // absent. The score bonus is 1 in both cases, so a missing bonus leaves a product unchanged.
    struct Query {
        const char* mode;
        const char* difficulty;
        int32_t mana, karma, shoes, cups;
        float chance, scoreBonus;
    };
    const Query queries[] = {
        {"campaign", "easy", 50, 1, 2, 3, 0.0f, 1.5f},
        {"campaign", "hard", 0, 3, 0, 0, 0.0f, 1.0f}, // wrong types keep the defaults
        {"daily_quest", "medium", 10, 3, 0, 0, 0.0f, 1.0f},
        {"play_only", "default", 0, 0, 0, 0, 0.0f, 1.0f}, // present though empty: chance 0
        {"campaign", "medium", 0, 0, 0, 0, 1.0f, 1.0f},   // absent difficulty
        {"arcade", "easy", 0, 0, 0, 0, 1.0f, 1.0f},       // absent mode
    };
    for (const Query& q : queries) {
        SCOPED_TRACE(std::string(q.mode) + "/" + q.difficulty);
        EXPECT_EQ(settings->getMana(q.mode, q.difficulty), q.mana);
        EXPECT_EQ(settings->getKarma(q.mode, q.difficulty), q.karma);
        EXPECT_EQ(settings->getShoes(q.mode, q.difficulty), q.shoes);
        EXPECT_EQ(settings->getCups(q.mode, q.difficulty), q.cups);
        EXPECT_EQ(settings->getChance(q.mode, q.difficulty), q.chance);
        EXPECT_EQ(settings->getScoreBonus(q.mode, q.difficulty), q.scoreBonus);
    }
    // Only an object counts as a difficulty. "note" is a string and is not found, while the empty
    // object "default" beside it is.
    EXPECT_EQ(settings->find("play_only", "note"), nullptr);

    EXPECT_EQ(settings->getBaseScore("campaign"), 30);
    // 20 is the base score used both when the value has the wrong type ("high") and when the mode
    // has none.
    EXPECT_EQ(settings->getBaseScore("daily_quest"), 20) << "a base score that is no number";
    EXPECT_EQ(settings->getBaseScore("play_only"), 20);

    // Tiers: low < share <= high.
    const std::pair<float, int32_t> shares[] = {{0.0f, -1}, {0.5f, 0},   {50.0f, 0},   {50.5f, 1}, {75.0f, 1},
                                                {99.0f, 1}, {100.0f, 2}, {100.5f, -1}, {-3.0f, -1}};
    // The valid tiers are 0 for (0, 50], 1 for (50, 99] and 2 for (99, 100]. The lower bound is
    // excluded, so a share of 0 has no tier, while 50 and 99 belong to the lower of the two tiers
    // they touch. Shares outside the range give -1.
    for (const auto& [share, tier] : shares) {
        EXPECT_EQ(settings->getCollectableTier(share), tier) << share;
    }
    EXPECT_EQ(settings->getCollectTierReward("campaign", "easy", 0), 10);
    EXPECT_EQ(settings->getCollectTierReward("campaign", "easy", 1), 20);
    EXPECT_EQ(settings->getCollectTierReward("campaign", "easy", 2), 0);
    // -1 is what getCollectableTier returns for a share without a tier. Because it yields a reward
    // of 0 here, its result can be passed on without a check, as can an index past the end of [10,
    // 20].
    EXPECT_EQ(settings->getCollectTierReward("campaign", "easy", -1), 0);
    EXPECT_EQ(settings->getCollectTierReward("campaign", "hard", 0), 0) << "\"collect_tiers\" that is no array";
    EXPECT_EQ(settings->getCollectTierReward("campaign", "medium", 0), 0);

    EXPECT_EQ(settings->getNewAccountMana(), 500);
    EXPECT_EQ(settings->getNewAccountKarma(), 2) << "karma that is no number keeps the default";
    EXPECT_EQ(settings->getNewAccountRewardInMana(), 1500);

    ASSERT_EQ(settings->getGatcha().size(), 2u);
    // The order is ascending by weight, not that of the resource: karma with weight 1 comes before
    // mana with weight 3, although mana is listed first.
    EXPECT_EQ(settings->getGatcha()[0].first.getType(), "karma") << "sorted by weight";
    EXPECT_EQ(settings->getGatcha()[1].first.getType(), "mana");
}

TEST_F(RewardsSettingsTest, ModesAtTheTopLevelReadTheSame)
{
    auto nested = RewardsSettings::fromJSON(parse(kRewards).get());
    // This tree must outlive the copying below, since get() returns nodes that belong to it. Each
    // one is deep-copied before it goes into the new tree, so the two trees share no nodes.
    auto flatText = parse(kRewards);
    // The same resource with the game modes moved to the root.
    std::unique_ptr<qz::tools::JSONNode> flat(qz::tools::JSONNode::newObject());
    for (const auto& [key, value] : qz::tools::json::sortedMembers(flatText->get("gameModes"))) {
        flat->addNodeToObject(key, value->deepCopy());
    }
    // These three sit beside "gameModes" in the nested form, so the loop above did not bring them
    // along.
    for (const char* key : {"collectable_tiers", "new_account", "gatcha"}) {
        flat->addNodeToObject(key, flatText->get(key)->deepCopy());
    }
    auto fromRoot = RewardsSettings::fromJSON(flat.get());
    ASSERT_NE(fromRoot, nullptr);
    EXPECT_EQ(fromRoot->getScoreCapDefault(), nested->getScoreCapDefault());
    EXPECT_EQ(fromRoot->getMana("campaign", "easy"), 50);
    EXPECT_EQ(fromRoot->getKarma("daily_quest", "medium"), 3);
    EXPECT_EQ(fromRoot->getBaseScore("campaign"), 30);
    EXPECT_EQ(fromRoot->getCollectableTier(75.0f), 1);
    EXPECT_EQ(fromRoot->getGatcha().size(), 2u);
    // In the flat form the modes share the root with these lists, so the reader has to tell them
    // apart by type: an object may be a mode, an array may not.
    EXPECT_EQ(fromRoot->find("collectable_tiers", "0"), nullptr) << "arrays at the root are no game modes";
}

TEST_F(RewardsSettingsTest, MalformedResources)
{
    EXPECT_EQ(RewardsSettings::fromJSON(parse("[1]").get()), nullptr);
    EXPECT_EQ(RewardsSettings::fromJSON(nullptr), nullptr);
    testsupport::LogCapture log;
    // Both caps are required, and both must be numbers. The last text has them at the root, but a
    // "gameModes" key that is not an object does not make the reader fall back to the root. Each
    // text is refused with one message, hence the count of 4.
    for (const char* text : {R"({"score_cap_default": 5})", R"({"gameModes": {"score_cap_notRated": 5}})",
                             R"({"gameModes": {"score_cap_default": "5", "score_cap_notRated": 5}})",
                             R"({"gameModes": 3, "score_cap_default": 1, "score_cap_notRated": 1})"}) {
        EXPECT_EQ(RewardsSettings::fromJSON(parse(text).get()), nullptr) << text;
    }
    EXPECT_EQ(log.count("[RewardsSettings::fromJSON] the game modes lack"), 4);

    // The empty settings the online manager makes instead answer every query's absent value.
    RewardsSettings empty;
    EXPECT_EQ(empty.getBaseScore("campaign"), 20);
    EXPECT_EQ(empty.getChance("campaign", "easy"), 1.0f);
    EXPECT_EQ(empty.getCollectableTier(50.0f), -1);
    // With no entries to draw from, the result is an empty Reward rather than a failure, and
    // granting an empty Reward changes nothing.
    EXPECT_TRUE(empty.drawGatchaReward().isEmpty());
    EXPECT_EQ(empty.getNewAccountRewardInMana(), 1500);
}

TEST_F(RewardsSettingsTest, GatchaDrawsByWeight)
{
    // The two caps have no part in the draw, but without them fromJSON would return null.
    auto settings = RewardsSettings::fromJSON(parse(R"({"score_cap_default": 1, "score_cap_notRated": 1,
        "gatcha": [["mana", 100, 3], ["karma", 1, 1]]})")
                                                  .get());
    ASSERT_NE(settings, nullptr);
    // The fixed seed makes the counts the same on every run.
    qz::tools::srand(58);
    int mana = 0;
    int karma = 0;
    constexpr int draws = 32768;
    for (int i = 0; i < draws; ++i) {
        const Reward reward = settings->drawGatchaReward();
        ASSERT_FALSE(reward.isEmpty());
        if (reward.getType() == "mana") {
            ++mana;
            EXPECT_EQ(reward.getAmount(), 100.0f);
        } else {
            ++karma;
        }
    }
    // The weights add up to 4, so mana is expected in 3/4 of the draws and karma in 1/4. With
    // 32768 draws the standard deviation of the share is about 0.0024, so a tolerance of 0.01 is
    // roughly four deviations wide.
    EXPECT_NEAR(static_cast<double>(mana) / draws, 0.75, 0.01);
    EXPECT_NEAR(static_cast<double>(karma) / draws, 0.25, 0.01);
}

TEST(TutorialRewardsTest, StagesFromTheResource)
{
    testsupport::LogCapture log;
    // A stage needs all three numbers: "stage 3" has no karma and is left out with a message.
    // "note" is not an object and is left out too, so two stages remain.
    auto table = TutorialRewards::fromJSON(parse(R"({"rewards": {
        "stage 1": {"score": 100.7, "mana": 50, "karma": 0},
        "stage 2": {"score": 250, "mana": 100, "karma": 1},
        "stage 3": {"score": 10, "mana": 5},
        "note": "not a stage"}})")
                                               .get());
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(log.contains("[TutorialRewards::fromJSON] stage \"stage 3\" lacks a number"));
    EXPECT_EQ(table->get("stage 1").score, 100);
    EXPECT_EQ(table->get("stage 2").karma, 1);
    // The size has to be checked before the lookup of "stage 9", because get() inserts a stage it
    // does not find and the table would then hold three.
    EXPECT_EQ(table->getStages().size(), 2u);
    const TutorialRewards::Stage missing = table->get("stage 9");
    EXPECT_EQ(missing.score + missing.mana + missing.karma, 0);
    EXPECT_EQ(table->getStages().count("stage 9"), 1u) << "an absent stage is added with zeros";

    EXPECT_EQ(TutorialRewards::fromJSON(parse("[]").get()), nullptr);
    // Stages at the root are not accepted; they must be inside "rewards".
    EXPECT_EQ(TutorialRewards::fromJSON(parse(R"({"stage 1": {}})").get()), nullptr);
    EXPECT_TRUE(log.contains("[TutorialRewards::fromJSON] no object \"rewards\""));
}

TEST(DailyQuestSettingsTest, ReadsTheKeysOfTheirType)
{
    testsupport::LogCapture log;
    // Each key is read on its own, so a value of the wrong type costs only that key or that one
    // entry: the default difficulty stays empty, "hard" drops out of the rewards and "odd" out of
    // the weights. The limit 5.8 is cut to 5.
    auto settings = DailyQuestSettings::fromJSON(parse(R"({"daily_quest_limit": 5.8, "default_difficulty": 3,
        "rewards": {"easy": 100, "hard": "x"}, "score_bonus": [1],
        "difficulty": {"hard": 0.2, "easy": 0.5, "medium": 0.3, "odd": "x"}})")
                                                     .get());
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->getDailyQuestLimit(), 5);
    EXPECT_EQ(settings->getDefaultDifficulty(), "");
    EXPECT_EQ(settings->getRewards(), (std::map<std::string, int32_t>{{"easy", 100}}));
    EXPECT_TRUE(settings->getScoreBonus().empty());
    const auto& weights = settings->getDifficultyWeights();
    ASSERT_EQ(weights.size(), 3u);
    // The weights are sorted ascending, hard 0.2, medium 0.3, easy 0.5, whereas the resource lists
    // easy before medium.
    EXPECT_EQ(weights.front(), (std::pair<float, std::string>{0.2f, "hard"}));
    EXPECT_EQ(weights[1].second, "medium");
    EXPECT_EQ(weights.back(), (std::pair<float, std::string>{0.5f, "easy"}));
    // Four values above have the wrong type but only two messages are expected, so part of them is
    // dropped silently.
    EXPECT_EQ(log.count("[DailyQuestSettings::fromJSON]"), 2);

    EXPECT_EQ(DailyQuestSettings::fromJSON(parse("7").get()), nullptr);
    EXPECT_EQ(DailyQuestSettings().getDailyQuestLimit(), 3);
}

TEST(DailyQuestSettingsTest, RenewTimeIsAConfigurationVariable)
{
    // This is a plain test without the profile fixture, so it installs the host itself. The
    // configuration variables are shared by the whole process and are cleared at the start and at
    // the end, so that no value leaks in or out.
    installProfileHost();
    ConfigVariables::clear();
    DailyQuestSettings settings;
    {
        testsupport::LogCapture log;
        EXPECT_EQ(settings.getRenewTime(), 7200);
        EXPECT_TRUE(log.contains("[ConfigVariables::getInteger] DAILYQUEST_RENEW_TIME is not set"));
    }
    ConfigVariables::set("DAILYQUEST_RENEW_TIME", int32_t(600));
    EXPECT_EQ(settings.getRenewTime(), 600);
    // Text is not converted to a number: "600" stored as a string gives the default 7200 again,
    // just like an unset variable.
    ConfigVariables::set("DAILYQUEST_RENEW_TIME", std::string("600"));
    EXPECT_EQ(settings.getRenewTime(), 7200);
    ConfigVariables::clear();
}

} // namespace
