// The victory screen's rewards on the shipped layouts: what a won level is worth in the reward
// rows, the profile and the rank score, with the rewards table of the test's and a seeded
// random generator; and the offline state of the author and rank panels.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DialogFixture.h"
#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "foundation/Random.h"
#include "gui/campaign/NewVictoryScreen.h"
#include "online/OnlineManager.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "progress/RewardsSettings.h"
#include "story/StoryCampaign.h"
#include "store/CurrencyEffects.h"

using namespace cocos2d;

namespace {

// Checks what a won level shows and pays on the victory screen, against a small rewards table
// written into the test's own storage. A VictoryContext describes the win, showVictory() fills a
// screen with it and opens it, and the tests then compare the screen's numbers, its visible
// controls and the current profile. The fixture's profile and the loaded tables are shared state:
// a table has to be written before it is loaded, and flags have to be set before the screen is
// shown. The plain TEST cases at the end use no fixture and check the localization and campaign
// data instead.
const char* const kEndCampaign = "C";
// Medium: 100 mana, 3 karma, 4 cups or 2 shoes, collect tiers 5/10/20; "hard" is missing.
const char* const kEndRewards = R"({"score_cap_default": 100, "score_cap_notRated": 10,
    "campaign": {"medium": {"mana_steam": 100, "karma": 3, "cups": 4, "shoes": 2, "collect_tiers": [5, 10, 20]}},
    "play_only": {"easy": {"mana_steam": 10, "karma": 0, "cups": 1, "shoes": 1, "collect_tiers": [1, 2, 3]}},
    "collectable_tiers": [[0, 50], [50, 99], [99, 100]],
    "new_account_reward": {"mana": 500, "karma": 2}})";

// An account exists, but the service cannot be reached.
class OfflineAccount : public OnlineManager {
public:
    // Only this answer differs from the base manager, which is enough to bring up the online
    // buttons while the rank panel stays on its offline side.
    bool isAccountCreated() const override { return true; }
};

// Gives each test a default profile with the campaign unlocked and the tutorial steps closed. A
// test that wants a tutorial step open clears the flag itself before it calls showVictory().
class LevelEndScreens : public guitest::DialogFixture {
protected:
    // The base fixture goes first, because the storage used further down is inherited from it. The
    // rewards file is written before loadRewardsSettings() so that the load finds the test's
    // numbers.
    void SetUp() override
    {
        DialogFixture::SetUp();
        profile = Profile::createDefault();
        // With both steps marked done a win is rewarded from the level's own table entry. Leaving
        // either one false switches the screen to a tutorial variant with other buttons and
        // rewards.
        for (const char* flag : {"FTUE_MAIN_MENU_CREATE_DONE", "FTUE_MAIN_MENU_PLAY_DONE"})
            profile->getFlags().setBool(flag, true);
        profile->unlockCampaign(kEndCampaign, false);
        ProfileManager::getInstance().setCurrentProfile(profile);
        storage->writeBundleFile("GameResources/Config/rewards.json", kEndRewards);
        OnlineManager::getInstance()->loadRewardsSettings();
        CurrencyEffects::setCounterAnimationEnabled(true);
        // A fixed seed makes the random draws repeat from run to run.
        qz::tools::srand(7);
    }
    // Open screens are closed and given two steps to go while the profile they were filled from is
    // still the current one.
    void TearDown() override
    {
        stack().closeAll();
        step(2);
        // Dropping a test's own manager first means that the reload below goes to the default
        // instance. That one then takes the emptied table, so the test's prices do not reach later
        // tests.
        OnlineManager::setInstance(nullptr);
        storage->writeBundleFile("GameResources/Config/rewards.json", "{}");
        OnlineManager::getInstance()->loadRewardsSettings();
        ProfileManager::getInstance().setCurrentProfile(nullptr);
        DialogFixture::TearDown();
    }

    // The third level of five of the test's campaign, three items collected and one left.
    static VictoryContext campaignLevel(const char* difficulty, int32_t campaignType)
    {
        // Three collected and one left make 3 of 4, or 75 %. That lies in the second range of the
        // table, 50 to 99, which is tier 1 counted from zero. The level index counts from zero
        // too, so 2 is the third level.
        VictoryContext victory;
        victory.campaignKind = StoryCampaign::STORY;
        victory.campaignName = kEndCampaign;
        victory.levelIndex = 2;
        victory.levelCount = 5;
        victory.levelDifficulty = difficulty;
        victory.campaignType = campaignType;
        victory.collected = 3;
        victory.left = 1;
        victory.world.setId("world_c3");
        return victory;
    }
    // The context is filled in before the screen is opened. EXPECT_NE with a separate return is
    // used because the ASSERT macros return without a value and cannot stand in a function that
    // returns a pointer. Callers therefore assert on the result themselves.
    NewVictoryScreen* showVictory(const VictoryContext& victory)
    {
        NewVictoryScreen* screen = NewVictoryScreen::create();
        EXPECT_NE(screen, nullptr);
        if (screen == nullptr) return nullptr;
        screen->fill(victory);
        return open(screen);
    }
    // Climbs from the control to the popup, since a node whose own flag is set is still unseen
    // under a hidden parent. A path that finds nothing also gives false, so
    // EXPECT_FALSE(visible(...)) accepts an absent control as well as a hidden one. The popup's
    // own flag is not looked at.
    bool visible(BasePopup* popup, const std::string& path)
    {
        Node* node = popup->getControl(path);
        for (; node != nullptr && node != popup; node = node->getParent()) {
            if (!node->isVisible()) return false;
        }
        return node == popup;
    }

    // Shared with the ProfileManager. A test that replaces it must also call setCurrentProfile(),
    // or the screen would pay into the old profile while the checks read the new one.
    std::shared_ptr<Profile> profile;
};

// A row of the victory screen below its reward container.
std::string rewardPath(int row, const std::string& rest)
{
    // The container name occurs on two levels, once around the rows and once inside each row. Rows
    // count from 0: collectibles, difficulty, then currency.
    return "center/MainPanel/NewVictory/ContainerReward/Row" + std::to_string(row) + "/ContainerReward/" + rest;
}

// Runs one level through five situations, each on a new profile, and compares the screen's
// getters, the profile and the visible rows with the same expected numbers.
TEST_F(LevelEndScreens, RewardRowsFollowTheTableTheProfileAndTheCollectTier)
{
    // The rank field is the reward for the difficulty and collect the one for the items. The cups
    // and shoes fields are what the profile gains in total, so one of them is always 0 here: a
    // runner level pays in shoes, the others in cups.
    struct Case {
        const char* name;
        int32_t progress;     // the campaign's progress before the win
        int32_t campaignType; // 9: runner
        const char* difficulty;
        int32_t bestTier; // the level's collect tier before (-1: none)
        uint32_t mana;
        int rows;
        uint32_t rank;
        uint32_t collect;
        const char* icon;
        int32_t cups;
        int32_t shoes;
    };
    // A better tier pays its full amount and not the difference: going from tier 0 to tier 1 gives
    // 10, not 10 - 5. A repeated win pays no mana and no rank, which is why its currency row is
    // gone and two rows remain.
    const Case cases[] = {
        // 100 mana + 3 karma at 500 mana each; tier 1 (75 %) pays 10 cups, the first win 4.
        {"first completion", -1, 0, "medium", -1, 1600, 3, 4, 10, "Medium", 14, 0},
        {"second completion, same tier", 2, 0, "medium", 1, 0, 2, 0, 0, "Replay", 0, 0},
        {"second completion, better tier", 2, 0, "medium", 0, 0, 2, 0, 10, "Replay", 10, 0},
        {"runner level", -1, 9, "medium", -1, 1600, 3, 2, 10, "Medium", 0, 12},
        // No entry: no mana, cups or collect reward, but the chance of 1.0 gives one karma.
        {"missing entry", -1, 0, "hard", -1, 500, 3, 0, 0, "Hard", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Progress, collect tiers and score deltas stay in a profile after a win, so reusing one
        // would turn the later first completions into repeats.
        profile = Profile::createDefault();
        for (const char* flag : {"FTUE_MAIN_MENU_CREATE_DONE", "FTUE_MAIN_MENU_PLAY_DONE"})
            profile->getFlags().setBool(flag, true);
        profile->unlockCampaign(kEndCampaign, false);
        profile->setCampaignProgress(kEndCampaign, c.progress);
        // The tier is stored under the campaign name and the zero-based level index, here "C" and
        // 2. A case with -1 leaves the entry out, which stands for a level never collected in
        // before.
        if (c.bestTier >= 0) profile->setCollects("C_2", c.bestTier, false);
        ProfileManager::getInstance().setCurrentProfile(profile);
        // Mana is compared as a difference, so the check does not depend on what a default profile
        // starts with.
        const uint32_t manaBefore = profile->getMana();

        NewVictoryScreen* screen = showVictory(campaignLevel(c.difficulty, c.campaignType));
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->getMode(), "campaign");
        EXPECT_EQ(screen->getRewardRowCount(), c.rows);
        EXPECT_EQ(screen->getManaReward(), c.mana);
        EXPECT_EQ(screen->getKarmaReward(), 0u) << "karma is paid as mana";
        EXPECT_EQ(screen->getRankReward(), c.rank);
        EXPECT_EQ(screen->getCollectReward(), c.collect);
        EXPECT_EQ(profile->getMana(), manaBefore + c.mana);
        EXPECT_EQ(profile->getKarma(), 0u);
        EXPECT_EQ(profile->getCupsDelta(), c.cups);
        EXPECT_EQ(profile->getShoesDelta(), c.shoes);
        EXPECT_EQ(profile->getCampaignProgress(kEndCampaign), 2) << "the level counts as finished";

        // What the rows show.
        EXPECT_TRUE(visible(screen, rewardPath(0, "ContainerCollectibles")));
        // The label is written even when nothing was earned: the repeat with the same tier shows
        // "+0".
        EXPECT_EQ(textAt(screen, rewardPath(0, "ContainerCollectibles/Label")), "+" + std::to_string(c.collect));
        const bool runner = c.campaignType == 9;
        EXPECT_EQ(visible(screen, rewardPath(0, "ContainerCollectibles/Shoe")), runner);
        EXPECT_EQ(visible(screen, rewardPath(0, "ContainerCollectibles/Cup")), !runner);
        // On a repeated win the icon is "Replay" and no longer tells the difficulty, although the
        // level is still "medium".
        const std::string icon = rewardPath(1, std::string("ContainerDifficult/") + c.icon);
        EXPECT_TRUE(visible(screen, icon));
        EXPECT_EQ(textAt(screen, icon + "/Label"), "+" + std::to_string(c.rank));
        if (c.rows == 3) {
            // The currency label has no plus sign, unlike the two score labels.
            EXPECT_EQ(textAt(screen, rewardPath(2, "ContainerCurrency/LabelCurrencyValue")), std::to_string(c.mana));
        } else {
            // The third row must not exist at all, so the lookup itself is checked. visible()
            // could not tell a missing row from a hidden one.
            EXPECT_EQ(screen->getControl("center/MainPanel/NewVictory/ContainerReward/Row2"), nullptr);
        }
        const std::string score =
            runner ? "center/MainPanel/RankPanel/ScoreShoes" : "center/MainPanel/RankPanel/ScoreCups";
        EXPECT_TRUE(visible(screen, score));
        // The rank panel adds up both score rewards: 4 + 10 gives "+14" for the first completion,
        // 2 + 10 gives "+12" for the runner level.
        EXPECT_EQ(textAt(screen, score + "/Label"), "+" + std::to_string(c.rank + c.collect));
        // Takes the screen away before the next case changes the current profile.
        stack().closeAll();
        step(2);
    }
}

TEST_F(LevelEndScreens, TheLastLevelRecordsTheCampaignAndHidesNext)
{
    VictoryContext victory = campaignLevel("medium", 0);
    // Index 4 of 5 levels is the last one, so no next level is left to offer and the way back to
    // the campaigns takes its place.
    victory.levelIndex = 4;
    NewVictoryScreen* screen = showVictory(victory);
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(visible(screen, "center/MainPanel/NewVictory/ButtonsCampaign/ButtonNext"));
    EXPECT_TRUE(visible(screen, "center/MainPanel/NewVictory/ButtonPanelCampaigns"));
    EXPECT_FALSE(visible(screen, "center/MainPanel/NewVictory/ButtonPanelLevel"));
    EXPECT_EQ(profile->getCompletedCampaigns().count(kEndCampaign), 1u);
    EXPECT_EQ(profile->getCampaignProgress(kEndCampaign), 4);
}

// Shows each world twice on the same profile. The "easy" one is a first completion in run 0 only,
// while the "default" one is a first completion in both runs.
TEST_F(LevelEndScreens, ASharedWorldAlwaysCountsInPlayOnlyAndDefaultWorldsAreFirstEveryTime)
{
    for (const char* difficulty : {"easy", "default"}) {
        SCOPED_TRACE(difficulty);
        VictoryContext victory;
        victory.campaignKind = StoryCampaign::SINGLE_WORLD;
        // Each difficulty gets its own world id, so that finishing the "easy" world cannot count
        // as an earlier finish of the "default" one.
        victory.world.setId(std::string("shared_") + difficulty);
        // A foreign account id makes this another player's world. A world without one belongs to
        // the current user, as the tutorial quest's test asserts.
        victory.world.setAccountId("another-player");
        victory.world.setDifficulty(difficulty);
        for (int run = 0; run < 2; ++run) {
            NewVictoryScreen* screen = showVictory(victory);
            ASSERT_NE(screen, nullptr);
            EXPECT_EQ(screen->getMode(), "play_only");
            const bool first = run == 0 || std::string(difficulty) == "default";
            EXPECT_EQ(screen->isFirstCompletion(), first) << "run " << run;
            EXPECT_TRUE(visible(screen, "center/MainPanel/NewVictory/ButtonsPlayOnly/ButtonWorlds"));
            EXPECT_FALSE(visible(screen, "center/MainPanel/NewVictory/ButtonsCampaign"));
            stack().closeAll();
            step(2);
        }
    }
}

// Shows the same world twice, first without an account and then with one that has no connection.
// The button panel changes between the two, the rank panel stays offline.
TEST_F(LevelEndScreens, OfflineTheAuthorIsAnonymousAndTheRankPanelSaysOffline)
{
    VictoryContext victory;
    victory.campaignKind = StoryCampaign::SINGLE_WORLD;
    victory.world.setId("shared_world");
    victory.world.setAuthor("Builder");

    // Without an account: the log-in offer with the new account's reward, the offline board.
    NewVictoryScreen* screen = showVictory(victory);
    ASSERT_NE(screen, nullptr);
    const std::string panel = "center/MainPanel/NewVictory/";
    EXPECT_TRUE(visible(screen, panel + "ButtonsPanelOffline"));
    EXPECT_FALSE(visible(screen, panel + "ButtonsPanelOnline"));
    // The expected text is taken from the loaded settings, so the label is tied to the
    // new_account_reward entry and not to a number repeated here.
    EXPECT_EQ(textAt(screen, panel + "ButtonsPanelOffline/ContainerInfo/LabelMana"),
              std::to_string(OnlineManager::getInstance()->getRewardsSettings()->getNewAccountRewardInMana()));
    EXPECT_TRUE(visible(screen, "center/MainPanel/RankPanel/Offline/LabelOffline"));
    EXPECT_FALSE(visible(screen, "center/MainPanel/RankPanel/Online"));
    for (int i = 1; i <= 4; ++i)
        EXPECT_FALSE(visible(screen, "center/MainPanel/RankPanel/Offline/Rank" + std::to_string(i)))
            << "no sample rows";
    stack().closeAll();
    step(2);

    // With an account the service cannot reach: the author by name, anonymous, no rows.
    OfflineAccount account;
    // The screen has to be created anew after the switch, as the first one was filled while no
    // account existed.
    OnlineManager::setInstance(&account);
    screen = showVictory(victory);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(visible(screen, panel + "ButtonsPanelOnline"));
    EXPECT_EQ(textAt(screen, panel + "ButtonsPanelOnline/ButtonUser/LabelUser"), "Builder");
    EXPECT_TRUE(visible(screen, panel + "ButtonsPanelOnline/ButtonUser/ContainerAvatar/Icon/IconAnon"));
    EXPECT_TRUE(visible(screen, "center/MainPanel/RankPanel/Offline"));
    EXPECT_FALSE(visible(screen, "center/MainPanel/RankPanel/Online/Rank1"));
    stack().closeAll();
    step(2);
}

// Only the Create flag is cleared, the Play flag stays set. This is what tells the first run apart
// from a win during the Play step.
TEST_F(LevelEndScreens, TheFirstRunShowsOnlyNextWithTheTutorialsRewardAndEndsTheTutorial)
{
    storage->writeBundleFile("GameResources/Config/ftue_config.json",
                             R"({"rewards": {"stage 1": {"score": 100, "mana": 50, "karma": 1}}})");
    // The new stage takes effect only through this load, which therefore has to come before the
    // screen is shown.
    OnlineManager::getInstance()->loadFtueRewards();
    profile->getFlags().setBool("FTUE_MAIN_MENU_CREATE_DONE", false);
    const uint32_t manaBefore = profile->getMana();
    // By the table alone this level would pay 1600 mana and 4 cups, so the numbers expected below
    // can only come from the tutorial's stage.
    NewVictoryScreen* screen = showVictory(campaignLevel("medium", 0));
    ASSERT_NE(screen, nullptr);
    for (const char* flag : {"FTUE_MAIN_MENU_CREATE_DONE", "FTUE_MAIN_MENU_PLAY_DONE", "FLAG_FTUE_DIALOG_PLAY_MENU"})
        EXPECT_TRUE(profile->getFlags().getBool(flag, false)) << flag;
    const std::string buttons = "center/MainPanel/NewVictory/ButtonsCampaign/";
    EXPECT_TRUE(visible(screen, buttons + "ButtonNext"));
    for (const char* hidden : {"ButtonVideo", "ButtonReplay", "ButtonCreate"})
        EXPECT_FALSE(visible(screen, buttons + hidden)) << hidden;
    EXPECT_FALSE(visible(screen, "center/MainPanel/NewVictory/ButtonsPlayOnly"));
    // The tutorial's stage replaces the level's rewards on screen: 50 mana and one karma as 500.
    EXPECT_EQ(screen->getManaReward(), 550u);
    EXPECT_EQ(screen->getRankReward(), 100u);
    // The stage's score stands alone: with the level's collect reward of 10 added the label would
    // read "+110".
    EXPECT_EQ(textAt(screen, "center/MainPanel/RankPanel/ScoreCups/Label"), "+100");
    EXPECT_EQ(profile->getMana(), manaBefore + 550u);
    // Next only closes.
    press(screen, buttons + "ButtonNext");
    // Lets the closing run its course before the top of the stack is looked at.
    advance(0.5f);
    EXPECT_NE(stack().getTop(), screen);
    // Empties the stages and loads again, so that later tests are paid from the rewards table.
    storage->writeBundleFile("GameResources/Config/ftue_config.json", "[]");
    OnlineManager::getInstance()->loadFtueRewards();
}

// The quests' tutorial world is won while the menu's Play step is open: that win closes the step
// (the menu stops pointing at the quests) without the Create step's first-run variant; a profile
// without the flag (an old one) is left as it is.
TEST_F(LevelEndScreens, AWinDuringThePlayStepEndsIt)
{
    profile->getFlags().setBool("FTUE_MAIN_MENU_PLAY_DONE", false);
    profile->getFlags().setBool("FLAG_FTUE_DIALOG_PLAY_MENU", false);
    NewVictoryScreen* screen = showVictory(campaignLevel("medium", 0));
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(profile->getFlags().getBool("FTUE_MAIN_MENU_PLAY_DONE", false));
    EXPECT_TRUE(profile->getFlags().getBool("FLAG_FTUE_DIALOG_PLAY_MENU", false));
    EXPECT_TRUE(profile->getFlags().getBool("FTUE_MAIN_MENU_CREATE_DONE", false));
    // Shown as the play-only end of the tutorial's world, not as the first run's.
    EXPECT_TRUE(visible(screen, "center/MainPanel/NewVictory/ButtonsPlayOnly"));
    // The context is a STORY level, yet the campaign buttons are hidden: the open Play step
    // decides the button set here, not the campaign kind.
    EXPECT_FALSE(visible(screen, "center/MainPanel/NewVictory/ButtonsCampaign"));
    stack().closeAll();
    step(2);

    // Removed, not set to false: a missing flag and an open step are different states. The win
    // must leave the flag missing, hence the check with has() where getBool() would only return
    // its default.
    profile->getFlags().remove("FTUE_MAIN_MENU_PLAY_DONE");
    screen = showVictory(campaignLevel("medium", 0));
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(profile->getFlags().has("FTUE_MAIN_MENU_PLAY_DONE"));
    stack().closeAll();
    step(2);
}

// The quests' tutorial world is a local one (no account: the player's own), which on its own
// earns nothing; its win during the Play step pays the tutorial stage that its quest slot offers,
// the karma as mana. Won again later it pays nothing.
TEST_F(LevelEndScreens, TheTutorialQuestsWinPaysTheStageItsSlotOffersOnce)
{
    // The two stages differ in every amount, so the result shows which one was paid: the first
    // would give 50 mana, the second gives 100 + 1 * 500 = 600.
    storage->writeBundleFile("GameResources/Config/ftue_config.json",
                             R"({"rewards": {"stage 1": {"score": 100, "mana": 50, "karma": 0},
                                 "stage 2": {"score": 250, "mana": 100, "karma": 1}}})");
    OnlineManager::getInstance()->loadFtueRewards();
    profile->getFlags().setBool("FTUE_MAIN_MENU_PLAY_DONE", false);
    VictoryContext tutorialWorld;
    tutorialWorld.campaignKind = StoryCampaign::SINGLE_WORLD;
    tutorialWorld.world.setId("onplay_1");
    // The test rests on this. The player's own world earns nothing by itself, so whatever is paid
    // below comes from the tutorial's stage.
    ASSERT_TRUE(tutorialWorld.world.isOwnedByCurrentUser());
    const uint32_t before = profile->getMana();
    const uint32_t karma = profile->getKarma();
    NewVictoryScreen* screen = showVictory(tutorialWorld);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getMode(), "play_only");
    // 100 mana, and one karma as 500 mana at the store's rate.
    EXPECT_EQ(screen->getManaReward(), 600u);
    ASSERT_EQ(screen->getRewardRowCount(), 3);
    EXPECT_EQ(textAt(screen, rewardPath(2, "ContainerCurrency/LabelCurrencyValue")), "600");
    EXPECT_EQ(profile->getMana(), before + 600u);
    EXPECT_EQ(profile->getKarma(), karma) << "no karma is granted";
    EXPECT_TRUE(profile->getFlags().getBool("FTUE_MAIN_MENU_PLAY_DONE", false));
    stack().closeAll();
    step(2);

    // The first win has closed the Play step, so this one is an ordinary win in the player's own
    // world.
    screen = showVictory(tutorialWorld);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getManaReward(), 0u) << "the player's own world, the tutorial over";
    EXPECT_EQ(profile->getMana(), before + 600u);
    stack().closeAll();
    step(2);

    // Won again while the Play step is open (a profile whose step was opened again): the stage
    // was paid for this world already.
    profile->getFlags().setBool("FTUE_MAIN_MENU_PLAY_DONE", false);
    screen = showVictory(tutorialWorld);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getManaReward(), 0u);
    // Still the sum after the first win: the payment is remembered for the world and does not hang
    // on the flag alone.
    EXPECT_EQ(profile->getMana(), before + 600u);
    stack().closeAll();
    step(2);
    storage->writeBundleFile("GameResources/Config/ftue_config.json", "[]");
    OnlineManager::getInstance()->loadFtueRewards();
}

// Looks up a fixed list of keys in each of the eight languages. EXPECT_TRUE lets the loops go on
// after a failure, so one run names all the missing texts.
TEST(LevelEndDataCheck, EveryTextTheEndScreensShowIsThereInEveryLanguage)
{
    Localization table;
    table.addStringsFromBundle("GameResources/Localization/gui.str");
    const char* const keys[] = {"VictoryScreenV76/CollectibleReward",
                                "VictoryScreenV76/DifficultyReward",
                                "VictoryScreenV76/ManaReward",
                                "VictoryScreenV76/MessageNextStage",
                                "VictoryScreenV76/MessageWorldWon",
                                "VictoryScreenV76/MessageFinished_1_-_First_Steps",
                                "NewVictoryScreen/ShareTitle",
                                "NewVictoryScreen/ShareDescription",
                                "Leaderboard/You",
                                "HintListScreen/PlayAgain",
                                "NewVictoryScreen/center.MainPanel.LabelTitle",
                                "NewVictoryScreen/center.MainPanel.NewVictory.ButtonsCampaign.ButtonNext.Text",
                                "NewVictoryScreen/center.MainPanel.RankPanel.Offline.LabelOffline",
                                "DefeatScreen/center.MainPanel.ButtonRestart.Text",
                                "DefeatScreen/center.MainPanel.ButtonListLevels.Text",
                                "DefeatScreen/center.MainPanel.ButtonSkip.Text",
                                "SkipPurchaseConfirmation/center.MainPanel.ButtonPurchase.Text",
                                "SkipPurchaseConfirmation/center.MainPanel.ButtonCancel.Text",
                                "HintListScreen/center.MainPanel.ButtonSkip.Text"};
    for (const char* language : {"en", "fr", "it", "de", "es", "pt", "zh_HANS", "ja"}) {
        table.setLanguage(language);
        for (const char* key : keys) EXPECT_TRUE(table.hasKey(key)) << language << " " << key;
    }
}

// The last level of every campaign in the campaign list ends on its own finished message, in
// every language, naming the campaign as its campaign description does in that language.
TEST(LevelEndDataCheck, EveryCampaignHasItsFinishedMessageInEveryLanguage)
{
    // Pins the form of the key first: spaces become underscores, while the digit and the hyphen
    // stay as they are.
    EXPECT_EQ(NewVictoryScreen::finishedMessageKey("4 - Caveman"), "VictoryScreenV76/MessageFinished_4_-_Caveman");
    Localization table;
    table.addStringsFromBundle("GameResources/Localization/gui.str");
    bool failed = false;
    bool error = false;
    std::unique_ptr<qz::tools::JSONNode> campaigns(
        qz::tools::JSONNode::parse(fs::readFileFromBundle("GameResources/Config/campaigns.json", failed), &error));
    ASSERT_FALSE(failed);
    ASSERT_FALSE(error);
    const auto members = qz::tools::json::sortedMembers(campaigns.get());
    // Keeps the loop below from passing on an empty or shortened campaign list.
    ASSERT_GE(members.size(), 8u);
    for (const auto& [campaign, prices] : members) {
        SCOPED_TRACE(campaign);
        // The campaign's name serves both as the source of the message key and as its folder under
        // Story, so a renamed campaign needs both to follow.
        const std::string key = NewVictoryScreen::finishedMessageKey(campaign);
        const std::string metaText =
            fs::readFileFromBundle("GameResources/Story/" + campaign + "/campaign.meta", failed);
        ASSERT_FALSE(failed) << "the campaign's description";
        std::unique_ptr<qz::tools::JSONNode> meta(qz::tools::JSONNode::parse(metaText, &error));
        ASSERT_FALSE(error);
        const qz::tools::JSONNode* description = meta->get("campaign");
        ASSERT_NE(description, nullptr);
        const std::string english = qz::tools::json::getStringOrDefault(description->get("name"), "");
        // The element is a std::string so that "name_" + language joins text; two plain character
        // pointers could not be added.
        for (const std::string language : {"en", "fr", "it", "de", "es", "pt", "zh_HANS", "ja"}) {
            table.setLanguage(language);
            // Stops here on a missing key, because the comparison below needs a real message.
            ASSERT_TRUE(table.hasKey(key)) << language << " " << key;
            std::string name = qz::tools::json::getStringOrDefault(description->get("name_" + language), "");
            // A campaign without a translated name is expected to appear under its plain "name" in
            // that language's message.
            if (name.empty()) name = english;
            // The name has to occur in the message letter for letter, at any position, so a
            // translation may build its sentence around it but not alter it.
            EXPECT_NE(table.get(key).find(name), std::string::npos) << language << ": " << table.get(key);
        }
    }
}

} // namespace
