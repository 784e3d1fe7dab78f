// The mission tracker and the victory popup of worlds on their shipped layouts: the tracker's
// order, progress, collecting once, shortcuts only over the main menu and the arrow keys; the
// victory popup's variant for each campaign kind with the score banked and the rewards granted
// (seeded generator, the test's rewards table), and the share popup: opened and closed at once,
// and its shares handed to the share module and answered.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "DialogFixture.h"
#include "TextBoxes.h"
#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "foundation/Localization.h"
#include "foundation/Random.h"
#include "gui/ScreenFactory.h"
#include "gui/dialogs/GenericDialogs.h"
#include "gui/quests/DailyQuestsScreen.h"
#include "gui/quests/MissionTrackerPopup.h"
#include "gui/quests/QuestScreens.h"
#include "gui/quests/ShareScreen.h"
#include "gui/quests/VictoryScreen.h"
#include "modes/GameMode.h"
#include "online/OnlineManager.h"
#include "platform/sdk/AdServices.h"
#include "progress/Mission.h"
#include "progress/MissionTracking.h"
#include "progress/Profile.h"
#include "progress/ProfileHost.h"
#include "progress/ProfileManager.h"
#include "store/CurrencyEffects.h"
#include "story/StoryCampaign.h"
#include "story/StoryCampaignKinds.h"
#include "story/StoryManager.h"
#include "support/HostScope.h"
#include "ui/UILoadingBar.h"
#include "ui/UIWidget.h"

using namespace cocos2d;

namespace {

// ---- the mission tracker ------------------------------------------------------------------

std::string missionMeta(const std::string& type, int priority, int goal, const std::string& shortcut = "")
{
    // The JSON is joined by hand with no escaping, so a type or shortcut holding a quote or
    // backslash would break the file. Each mission pays the same 10 mana and 1 karma, and the
    // collect test's sum relies on that.
    return "{\"mission\": {\"priority\": " + std::to_string(priority) + ", \"type\": \"" + type +
           "\", \"name\": \"n\", \"description\": \"Missions/d\", \"goal\": " + std::to_string(goal) +
           ", \"rewards\": {\"mana\": 10, \"karma\": 1}, \"shortcut\": \"" + shortcut + "\"}}";
}

// Answers the progress code's questions about the running game. Popups always count as closed and
// no reward popup is ever shown, so a test sees only the popups it opens itself and those the
// tracker opens.
class TrackerHost : public ProfileHost {
public:
    MissionTracking* getMissionTracking() const override { return tracking; }
    bool arePopupsClosed() const override { return true; }
    bool showRewardPopup(const RewardPopup&) override { return false; }
    // Not owned. The fixture points it at its own MissionTracking and sets it back to null before
    // freeing that object.
    MissionTracking* tracking = nullptr;
};

// Offers four missions in known states to each test. The mission files, the tracking object, the
// host and the current profile must agree, because the popup is created without arguments and
// finds its data through them.
class MissionTrackerTest : public guitest::DialogFixture {
protected:
    void SetUp() override
    {
        // Runs first because the storage and journal used below belong to the base fixture.
        DialogFixture::SetUp();
        profile = Profile::createDefault();
        for (const char* flag : {"FTUE_MAIN_MENU_PLAY_DONE", "FTUE_MAIN_MENU_CREATE_DONE"})
            profile->getFlags().setBool(flag, true);
        // The manager and the fixture share this one profile, so mana granted through the manager
        // shows up in the tests' own pointer.
        ProfileManager::getInstance().setCurrentProfile(profile);
        // Two of each kind are offered: "c1" (3 of 5) and "c2" (done); "p1" (done) and "p2".
        storage->writeStorageFile("Missions/c1.meta", missionMeta("create", 1, 5, "play_dq"));
        // A goal of 2, met by the 2 steps added below, so this mission is ready to collect
        // although its priority number is higher than that of "c1".
        storage->writeStorageFile("Missions/c2.meta", missionMeta("create", 2, 2));
        storage->writeStorageFile("Missions/p1.meta", missionMeta("play", 1, 1));
        storage->writeStorageFile("Missions/p2.meta", missionMeta("play", 2, 4, "play_dq"));
        // Created only after the four files are written, since loadMissions needs them in storage.
        // The file contents carry no id: "c1" and the others used below match the file names.
        tracking = std::make_unique<MissionTracking>();
        tracking->setLevelTable({3, 4, 5});
        host.tracking = tracking.get();
        tracking->loadMissions();
        // Progress can only be added once the missions are loaded. After these three calls c1
        // stands at 3 of 5, c2 at 2 of 2 and p1 at 1 of 1, while p2 stays at 0 of 4.
        tracking->addProgress("c1", 3, true);
        tracking->addProgress("c2", 2, true);
        tracking->addProgress("p1", 1, true);
        // Puts a bare test popup in place of the real play menu, so the shortcut test needs no
        // layout for it. The lambda captures the fixture, so the registry has to be cleared before
        // the fixture goes away.
        screens::registerScreen("PlayModeScreen", [this](const qz::tools::Any&) -> BasePopup* {
            return guitest::TestPopup::create(&journal, "PlayModeScreen");
        });
    }
    void TearDown() override
    {
        // The popups go first and get 30 steps to finish closing, because the tracker lists raw
        // Mission pointers that belong to the tracking object freed below.
        stack().closeAll();
        step(30);
        screens::clearRegistry();
        // Cleared before the reset so that the host never hands out a pointer to a freed object.
        host.tracking = nullptr;
        tracking.reset();
        ProfileManager::getInstance().setCurrentProfile(nullptr);
        DialogFixture::TearDown();
    }

    // Keeps the tracker's own order, so comparing the result checks both which missions are listed
    // and how they are sorted.
    std::vector<std::string> listedIds(MissionTrackerPopup* tracker)
    {
        std::vector<std::string> ids;
        for (Mission* mission : tracker->getListedMissions()) ids.push_back(mission->getId());
        return ids;
    }

    // Declared before hostScope, which is built from it. Members are destroyed in reverse order,
    // so the scope ends while the host still exists.
    TrackerHost host;
    testsupport::HostScope<ProfileHost> hostScope{host};
    std::unique_ptr<MissionTracking> tracking;
    std::shared_ptr<Profile> profile;
};

TEST_F(MissionTrackerTest, CompletedMissionsComeFirstWithTheirCollectButtonAndTheOthersShowTheirProgress)
{
    MissionTrackerPopup* tracker = open(MissionTrackerPopup::create());
    ASSERT_NE(tracker, nullptr);
    // Finished missions lead, then the running ones. In both halves the create mission stands
    // before the play mission, and the finished pair is not sorted by priority number: c2 has 2
    // and p1 has 1.
    EXPECT_EQ(listedIds(tracker), (std::vector<std::string>{"c2", "p1", "c1", "p2"}));
    const std::vector<Node*>& items = tracker->getItems();
    // Stops the test here if the count is wrong, because the lines below index items 0 and 2
    // directly.
    ASSERT_EQ(items.size(), 4u);
    // Item 0 is c2, finished, and item 2 is c1, at 3 of 5. They stand for the two looks a row can
    // have.
    Node* done = items[0]->getChildByName("ContainerMission");
    Node* running = items[2]->getChildByName("ContainerMission");
    EXPECT_TRUE(done->getChildByName("ButtonCollect")->isVisible());
    EXPECT_FALSE(done->getChildByName("LoadingBar")->isVisible());
    EXPECT_FALSE(done->getChildByName("Track")->isVisible()) << "the empty bar's track beside Collect";
    EXPECT_FALSE(running->getChildByName("ButtonCollect")->isVisible());
    EXPECT_TRUE(running->getChildByName("Track")->isVisible());
    // The currency's icon stands between the word and the amount, over neither.
    for (Node* row : {done, running}) {
        Node* word = row->getChildByName("LabelReward");
        Node* amount = word->getChildByName("Anchor")->getChildByName("LabelValue");
        // The label, the amount and the icon are nested in one another, so their own positions are
        // relative to different parents. Only world rectangles can be compared.
        const Rect icon = textboxes::worldRect(amount->getChildByName("IconMana"));
        EXPECT_FALSE(icon.intersectsRect(textboxes::worldRect(word))) << "the icon covers the reward's word";
        EXPECT_FALSE(icon.intersectsRect(textboxes::worldRect(amount))) << "the icon covers the amount";
        // The karma part hangs from the amount label's own anchor, one level deeper than the mana
        // icon, so it follows the amount's end when the number gets wider.
        Node* karma = amount->getChildByName("Anchor");
        EXPECT_FALSE(
            textboxes::worldRect(karma->getChildByName("IconKarma")).intersectsRect(textboxes::worldRect(amount)))
            << "the second currency's icon covers the first amount";
    }
    // The Collect of a completed mission leaves its reward, its value and its text in view.
    const Rect collect = textboxes::worldRect(done->getChildByName("ButtonCollect"));
    Node* reward = done->getChildByName("LabelReward");
    Node* value = reward->getChildByName("Anchor")->getChildByName("LabelValue");
    for (Node* kept : {reward, value, value->getChildByName("IconMana"), done->getChildByName("LabelInfo")})
        EXPECT_FALSE(collect.intersectsRect(textboxes::worldRect(kept))) << kept->getName() << " lies under Collect";
    // 3 of 5 is 3 / 5 x 100 = 60 percent, and the label next to the bar shows the same progress as
    // "3/5".
    EXPECT_FLOAT_EQ(dynamic_cast<ui::LoadingBar*>(running->getChildByName("LoadingBar"))->getPercent(), 60.0f);
    EXPECT_EQ(dynamic_cast<ui::Text*>(running->getChildByName("LabelProgress"))->getString(), "3/5");
    EXPECT_EQ(textAt(tracker, "center/MainPanel/LabelTitle"), "Level 1");
    // The expected number is asked from the profile, so this checks that the label shows the
    // profile's answer, not how that answer is worked out.
    EXPECT_EQ(textAt(tracker, "center/MainPanel/Text_4"),
              std::to_string(profile->getMissionsToNextLevel(3)) + " missions to the next level");
    // The note for an empty list must stay hidden while there are rows to show.
    EXPECT_FALSE(tracker->getControl("center/MainPanel/ContainerMissions/Empty")->isVisible());
}

TEST_F(MissionTrackerTest, CollectingGrantsTheRewardOnceAndAFreshListTakesThePlace)
{
    MissionTrackerPopup* tracker = open(MissionTrackerPopup::create());
    const uint32_t manaBefore = profile->getMana();
    const uint32_t karmaBefore = profile->getKarma();
    auto* collect = dynamic_cast<ui::Widget*>(
        tracker->getItems()[0]->getChildByName("ContainerMission")->getChildByName("ButtonCollect"));
    ASSERT_NE(collect, nullptr);
    // Only checks that the button is bound to something. The collecting itself is started by a
    // direct call below, not by a press.
    ASSERT_EQ(tracker->getWidgetCallbacks().count(collect), 1u);
    tracker->collect(tracking->findMission("c2"));
    // Gives the old tracker time to close and the new one time to open before the top of the stack
    // is read.
    step(30);
    // The single karma is turned into 500 mana, so the gain is 10 + 500 = 510 and the karma
    // balance checked next does not move.
    EXPECT_EQ(profile->getMana(), manaBefore + 10 + 500) << "10 mana and one karma paid as mana, once";
    EXPECT_EQ(profile->getKarma(), karmaBefore);
    auto* fresh = dynamic_cast<MissionTrackerPopup*>(stack().getTop());
    ASSERT_NE(fresh, nullptr);
    // Compares addresses only. The old tracker has been replaced by now and must not be used
    // through this pointer any more.
    EXPECT_NE(fresh, tracker);
    const std::vector<std::string> ids = listedIds(fresh);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "c2"), 0);
    // The same mission again (already collected) grants nothing more.
    const uint32_t after = profile->getMana();
    // The tracking object still finds c2 after it has left the list, so the refusal to pay again
    // has to come from the mission's collected state and not from a failed lookup.
    fresh->collect(tracking->findMission("c2"));
    step(30);
    EXPECT_EQ(profile->getMana(), after);
}

TEST_F(MissionTrackerTest, ShortcutsActOnlyOverTheMainMenuAndAQuestsShortcutOverTheQuestsOnlyCloses)
{
    // Over another scene the mission's button is not bound.
    MissionTrackerPopup* tracker = open(MissionTrackerPopup::create());
    // Item 2 is c1, whose file names the shortcut "play_dq". The finished missions ahead of it
    // have none.
    Node* button = tracker->getItems()[2]->getChildByName("ContainerMission")->getChildByName("Button");
    // Callbacks are kept in a map keyed by widget, so a count of 0 means that a press on the
    // button would do nothing.
    EXPECT_EQ(tracker->getWidgetCallbacks().count(dynamic_cast<ui::Widget*>(button)), 0u);
    stack().closeAll();
    step(30);

    // Over the main menu "play_dq" opens the play menu and the quests on top.
    guitest::TestScene* menu = guitest::TestScene::create(&journal, "MainMenu");
    runScene(menu);
    scene = menu;
    tracker = open(MissionTrackerPopup::create());
    button = tracker->getItems()[2]->getChildByName("ContainerMission")->getChildByName("Button");
    EXPECT_EQ(tracker->getWidgetCallbacks().count(dynamic_cast<ui::Widget*>(button)), 1u);
    tracker->runShortcut("play_dq", "");
    step(30);
    ASSERT_NE(dynamic_cast<DailyQuestsScreen*>(stack().getTop()), nullptr);
    // This is the test popup registered in SetUp. It lies directly under the quests, so closing
    // the quests leads back to the play menu.
    EXPECT_EQ(stack().getPrevious()->layoutName(), "PlayModeScreen");
    // Taken with the play menu and the quests open. The second tracker adds one to it, and its
    // shortcut must bring the stack back to exactly this size instead of opening another pair.
    const size_t depth = stack().size();
    // From a tracker over the quests, the same shortcut only closes the tracker.
    MissionTrackerPopup* over = open(MissionTrackerPopup::create());
    over->runShortcut("play_dq", "");
    step(30);
    EXPECT_EQ(stack().size(), depth);
    EXPECT_NE(dynamic_cast<DailyQuestsScreen*>(stack().getTop()), nullptr);
}

// In these events the first number tells a release (0) from a press (1) and the second is the key:
// 28 moves the focus forward and 29 moves it back.
TEST_F(MissionTrackerTest, ArrowKeysMoveTheFocusWithinTheList)
{
    MissionTrackerPopup* tracker = open(MissionTrackerPopup::create());
    EXPECT_FALSE(tracker->onKeyEvent(KeyEvent(0, 124))) << "not an arrow";
    EXPECT_FALSE(tracker->onKeyEvent(KeyEvent(1, 28))) << "only releases count";
    // Six moves over four items: the index stops at 3 and does not wrap to 0. An arrow key still
    // counts as handled when the focus cannot move further.
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(tracker->onKeyEvent(KeyEvent(0, 28)));
    EXPECT_EQ(tracker->getFocusIndex(), 3) << "kept at the last item";
    EXPECT_TRUE(tracker->onKeyEvent(KeyEvent(0, 29)));
    EXPECT_EQ(tracker->getFocusIndex(), 2);
    // Five moves back from index 2 stop at 0, the same limit at the other end.
    for (int i = 0; i < 5; ++i) tracker->onKeyEvent(KeyEvent(0, 29));
    EXPECT_EQ(tracker->getFocusIndex(), 0);
}

// ---- the victory popup of worlds -------------------------------------------------------------

// Easy quests pay 100 mana and double the score; easy worlds 10 mana, 1 cup, thrice the score.
const char* const kVictoryRewards = R"({"score_cap_default": 100000, "score_cap_notRated": 100000,
    "daily_quest": {"base_score": 20, "easy": {"mana_steam": 100, "karma": 0, "score_bonus": 2}},
    "play_only": {"base_score": 30, "easy": {"mana_steam": 10, "karma": 0, "cups": 1, "shoes": 2, "score_bonus": 3}}})";

// A campaign level that pays three karma.
class KarmaCampaign : public StoryCampaign {
public:
    // The name must match the campaignName in the facts, under which the profile keeps the
    // campaign's progress.
    KarmaCampaign() : StoryCampaign("K") {}
    // Ignores the level index, so any level of this campaign pays the same. Each call builds a new
    // node that the caller owns.
    std::unique_ptr<qz::tools::JSONNode> getLevelReward(int32_t) const override
    {
        std::unique_ptr<qz::tools::JSONNode> node(qz::tools::JSONNode::newObject());
        node->addNodeToObject("type", qz::tools::JSONNode::newString("karma"));
        node->addNodeToObject("amount", qz::tools::JSONNode::newNumber(3));
        return node;
    }
};

// Each test shows the victory popup for facts it builds by hand, against a fixed rewards table.
// Results are read as differences on the profile from before to after the popup.
class VictoryScreenTest : public guitest::DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        // The file has to be in place before the settings are loaded. OnlineManager is a single
        // shared object, so the table stays loaded after the test until TearDown writes an empty
        // one and loads again.
        storage->writeBundleFile("GameResources/Config/rewards.json", kVictoryRewards);
        OnlineManager::getInstance()->loadRewardsSettings();
        CurrencyEffects::setCounterAnimationEnabled(true);
    }
    void TearDown() override
    {
        stack().closeAll();
        step(30);
        // Takes the test's table out of the shared OnlineManager again. Writing the file alone
        // would not be enough, because the loaded values stay until the next load.
        storage->writeBundleFile("GameResources/Config/rewards.json", "{}");
        OnlineManager::getInstance()->loadRewardsSettings();
        ProfileManager::getInstance().setCurrentProfile(nullptr);
        DialogFixture::TearDown();
    }
    // Makes a new default profile current, with the main menu's lessons marked as done. The score
    // given is the level's unbanked score, which the popup is expected to move into the total.
    std::shared_ptr<Profile> freshProfile(int32_t score)
    {
        auto profile = Profile::createDefault();
        for (const char* flag :
             {"FTUE_MAIN_MENU_PLAY_DONE", "FTUE_MAIN_MENU_CREATE_DONE", "FLAG_FTUE_MAIN_MENU_WORLD_DONE"})
            profile->getFlags().setBool(flag, true);
        profile->addScore(score);
        ProfileManager::getInstance().setCurrentProfile(profile);
        return profile;
    }
    static WorldModel world(const std::string& id)
    {
        WorldModel model;
        model.setId(id);
        model.setTitle("World " + id);
        // Picks the "easy" entry of the rewards table, the only difficulty the table holds.
        model.setDifficulty("easy");
        return model;
    }
    VictoryScreen* showVictory(const VictoryScreen::Facts& facts)
    {
        VictoryScreen* screen = VictoryScreen::create();
        // An EXPECT with a return by hand, because the ASSERT macros of googletest work only in
        // functions that return void. Callers check for null themselves.
        EXPECT_NE(screen, nullptr);
        if (screen == nullptr) return nullptr;
        // Filled before it is opened, so the variant and rows are already set when the popup goes
        // on the stack.
        screen->fill(facts);
        return open(screen);
    }
    // True only if the node and each parent up to the popup are visible. A button that is itself
    // visible inside a hidden Share panel therefore counts as not shown.
    bool shown(BasePopup* popup, const std::string& path)
    {
        Node* node = popup->getControl(path);
        for (; node != nullptr && node != popup; node = node->getParent()) {
            if (!node->isVisible()) return false;
        }
        // The walk ends either at the popup, which gives true, or at null. A path that does not
        // exist starts at null, so it gives false like a hidden node.
        return node == popup;
    }
};

// Runs one table of wins through the popup. Shown score, banked score and granted mana are
// separate columns because they differ by kind: a first quest win shows 10, banks 30 and pays 100
// mana.
TEST_F(VictoryScreenTest, EachCampaignKindShowsItsVariantBanksItsScoreAndGrantsItsRewards)
{
    struct Case {
        const char* name;
        int32_t kind;
        bool owned;
        bool finishedBefore; // the world is already among the finished levels
        int32_t levelScore;  // the profile's score when the level ends
        VictoryScreen::Variant variant;
        int32_t score;  // shown in the rows
        int32_t banked; // added to the total
        int32_t mana;   // granted
        int rows;
        int32_t cups;
    };
    // The two bonuses apply differently. For a quest only the earned score is multiplied: 20 + 5 x
    // 2 = 30 banked, with 10 shown. For another player's world the base is multiplied too: (30 +
    // 4) x 3 = 102.
    const Case cases[] = {
        // 20 + 5, the 5 doubled; the quest's node pays 100.
        {"first quest win", StoryCampaign::DAILY_QUEST, false, false, 5, VictoryScreen::Variant::DailyQuest, 10, 30,
         100, 3, 0},
        {"second quest win", StoryCampaign::DAILY_QUEST, false, true, 5, VictoryScreen::Variant::DailyQuest, 10, 30, 0,
         2, 0},
        // (30 + 4) x 3 banked and shown; 10 mana and a cup.
        {"another player's world", StoryCampaign::SINGLE_WORLD, false, false, 4, VictoryScreen::Variant::Level, 102,
         102, 10, 3, 1},
        {"another player's world again", StoryCampaign::SINGLE_WORLD, false, true, 4, VictoryScreen::Variant::Level,
         102, 102, 0, 2, 0},
        {"own world", StoryCampaign::SINGLE_WORLD, true, false, 4, VictoryScreen::Variant::OwnWorld, 0, 0, 0, 0, 0},
        // Shown, never banked; a replayed level pays nothing.
        {"replayed campaign level", StoryCampaign::STORY, false, false, 7, VictoryScreen::Variant::Share, 7, 0, 0, 1,
         0},
        {"script", StoryCampaign::SCRIPT, false, false, 0, VictoryScreen::Variant::Share, 0, 0, 0, 0, 0},
        {"editor placeholder", StoryCampaign::CREATE_PLACEHOLDER, false, false, 3, VictoryScreen::Variant::Share, 3, 0,
         0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Seeded again for each case, so the random draws of one case do not depend on how many
        // the earlier cases made.
        qz::tools::srand(11);
        auto profile = freshProfile(c.levelScore);
        VictoryScreen::Facts facts;
        // Both quest cases get the same world id, as do the single world cases. That does not mix
        // them up, because the finished marks live in the profile and each case has a new one.
        facts.level.world = world("w-" + std::to_string(c.kind));
        facts.level.campaignKind = c.kind;
        facts.level.campaignName = "C";
        facts.level.levelIndex = 1;
        facts.owned = c.owned;
        // The level played has index 1, so progress of 3 puts it behind the player and makes it a
        // replay, which pays nothing.
        if (c.kind == StoryCampaign::STORY) profile->setCampaignProgress("C", 3);
        // Quests and single worlds are looked up in separate lists of finished levels, so both are
        // set and the column works for either kind.
        if (c.finishedBefore) {
            profile->setLevelFinished(facts.level.world);
            profile->setUserLevelFinished(facts.level.world);
        }
        // The facts hold only a raw pointer to the campaign. This owner lives until the end of the
        // loop pass, after the popup has been closed.
        std::unique_ptr<StoryCampaign> quest;
        if (c.kind == StoryCampaign::DAILY_QUEST) {
            quest = std::make_unique<StoryCampaignDailyQuest>(facts.level.world, "");
            facts.campaign = quest.get();
        }
        // Both balances are read before the popup is shown, because showing it is what pays the
        // rewards and banks the score.
        const uint32_t manaBefore = profile->getMana();
        const int32_t totalBefore = profile->getTotalScore();
        VictoryScreen* screen = showVictory(facts);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->getVariant(), c.variant);
        EXPECT_EQ(screen->getScore(), c.score);
        EXPECT_EQ(profile->getTotalScore() - totalBefore, c.banked);
        EXPECT_EQ(int32_t(profile->getMana() - manaBefore), c.mana);
        EXPECT_EQ(screen->getRowCount(), c.rows);
        // Equal counts mean that no row was left blank and nothing was written past the last one.
        EXPECT_EQ(screen->getFilledRowCount(), c.rows);
        EXPECT_EQ(screen->getCupsReward(), c.cups);
        EXPECT_EQ(profile->getScore(), 0) << "nothing left in the current score";
        // Each variant is checked both by what it shows and by what the others would show, since
        // all of them share one layout and differ only in visible parts.
        switch (c.variant) {
        case VictoryScreen::Variant::DailyQuest:
            EXPECT_TRUE(shown(screen, "center/MainPanel/Victory/ButtonsDailyQuest/ButtonQuest"));
            EXPECT_FALSE(shown(screen, "center/MainPanel/Share"));
            EXPECT_TRUE(profile->isLevelFinished(facts.level.world));
            break;
        case VictoryScreen::Variant::Level:
            EXPECT_TRUE(shown(screen, "center/MainPanel/Victory/ButtonsPlayOnly/ButtonRate"));
            EXPECT_TRUE(profile->isUserLevelFinished(facts.level.world));
            break;
        case VictoryScreen::Variant::OwnWorld:
            EXPECT_TRUE(shown(screen, "center/MainPanel/Share/LabelInfoA"));
            EXPECT_FALSE(shown(screen, "center/MainPanel/Share/ButtonShare"));
            EXPECT_FALSE(shown(screen, "center/MainPanel/Victory/ButtonsPlayOnly/ButtonRate"));
            EXPECT_FALSE(shown(screen, VictoryScreen::REWARD_CONTAINER));
            break;
        case VictoryScreen::Variant::Share:
            EXPECT_TRUE(shown(screen, "center/MainPanel/Share/ButtonShare"));
            EXPECT_TRUE(shown(screen, "center/MainPanel/Share/ButtonEdit"));
            EXPECT_FALSE(shown(screen, "center/MainPanel/Victory"));
            break;
        }
        EXPECT_EQ(screen->getReplayButtonPath(), "") << "no recording: no replay";
        // Closes the popup while the quest and the facts of this pass still exist, and leaves an
        // empty stack for the next case.
        stack().closeAll();
        step(30);
    }
}

// Karma is paid at 500 mana each, so 3 karma become 3 x 500 = 1500 mana. The amount is granted
// whether or not there is a row to show it in.
TEST_F(VictoryScreenTest, ThreeKarmaArePaidAsOneManaRowOf1500AndAScoreOfZeroMakesNoRows)
{
    auto profile = freshProfile(0);
    profile->getFlags().setBool("FLAG_FTUE_FINISHED", true);
    KarmaCampaign campaign;
    VictoryScreen::Facts facts;
    facts.level.world = world("story-1");
    facts.level.campaignKind = StoryCampaign::STORY;
    facts.level.campaignName = "K";
    // The new profile has no progress in campaign "K", so this level counts as won for the first
    // time and its reward is due.
    facts.level.levelIndex = 2;
    facts.campaign = &campaign;
    const uint32_t manaBefore = profile->getMana();
    const uint32_t karmaBefore = profile->getKarma();
    VictoryScreen* screen = showVictory(facts);
    // No score row, no mana before the karma is paid: only the row of the finished tutorial,
    // which shows the mana.
    EXPECT_EQ(screen->getRowCount(), 1);
    EXPECT_EQ(screen->getManaReward(), 1500);
    EXPECT_EQ(screen->getKarmaReward(), 0);
    EXPECT_EQ(profile->getMana() - manaBefore, 1500u);
    EXPECT_EQ(profile->getKarma(), karmaBefore) << "karma is never granted here";
    EXPECT_EQ(textAt(screen, std::string(VictoryScreen::REWARD_CONTAINER) +
                                 "/Row0/ContainerReward/ContainerCurrency/LabelCurrencyValue"),
              "1500");
    stack().closeAll();
    step(30);

    // The same without the finished tutorial: no row exists for the mana; it is granted all the
    // same and nothing is filled past the rows.
    profile = freshProfile(0);
    profile->getFlags().setBool("FLAG_FTUE_FINISHED", false);
    // Puts the progress below the level again, so the reward is due a second time. The facts and
    // the campaign are the same ones as above.
    profile->setCampaignProgress("K", -1);
    const uint32_t before = profile->getMana();
    screen = showVictory(facts);
    EXPECT_EQ(screen->getRowCount(), 0);
    EXPECT_EQ(screen->getFilledRowCount(), 0);
    EXPECT_EQ(profile->getMana() - before, 1500u);
}

// While the tutorial runs, a world's first win pays the tutorial stage "stage 2" (its karma as
// mana) and a later win of it pays nothing. The tutorial quest's world (it comes with the game,
// no author: the player's own by the ownership test) was paid by its first win on the end-of-level
// screen: won again it pays nothing and is not called a level of the player's own to share.
TEST_F(VictoryScreenTest, DuringTheTutorialAWorldPaysTheTutorialStageOnceAndTheQuestsWorldIsNotCalledYourOwn)
{
    // With one karma worth 500 mana, the stage pays 100 + 500 = 600, the amount expected in the
    // two first-win cases.
    storage->writeBundleFile("GameResources/Config/ftue_config.json",
                             R"({"rewards": {"stage 2": {"score": 250, "mana": 100, "karma": 1}}})");
    OnlineManager::getInstance()->loadFtueRewards();
    struct Case {
        const char* name;
        const char* folder;
        bool owned;
        bool wonBefore;
        uint32_t mana; // granted
        bool shareInvitation;
    };
    // Owned and shareInvitation differ only in the first case: the folder of the preset worlds is
    // what keeps an owned world from being offered for sharing.
    const Case cases[] = {
        {"the tutorial quest won again", "GameResources/PresetWorlds", true, true, 0, false},
        {"another player's world", "Online", false, false, 600, false},
        {"another player's world again", "Online", false, true, 0, false},
        {"a world the player made", "Worlds", true, false, 600, true},
        {"a world the player made, again", "Worlds", true, true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto profile = freshProfile(0);
        // Turned off again after freshProfile, which sets the first of them. With either left on,
        // the popup would not see a tutorial that is still running.
        for (const char* flag : {"FLAG_FTUE_MAIN_MENU_WORLD_DONE", "FLAG_FTUE_FINISHED"})
            profile->getFlags().setBool(flag, false);
        VictoryScreen::Facts facts;
        facts.level.world = world(std::string("w-") + c.folder);
        facts.level.world.setFolder(c.folder);
        facts.level.campaignKind = StoryCampaign::SINGLE_WORLD;
        facts.owned = c.owned;
        facts.modeId = GameMode::PLATFORMER;
        if (c.wonBefore) profile->setUserLevelFinished(facts.level.world);
        const uint32_t before = profile->getMana();
        VictoryScreen* screen = showVictory(facts);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(profile->getMana() - before, c.mana);
        // Holds in all five cases: a first win sets the mark and a repeated win keeps it.
        EXPECT_TRUE(profile->isUserLevelFinished(facts.level.world));
        EXPECT_EQ(shown(screen, "center/MainPanel/Share/LabelInfoA"), c.shareInvitation);
        // Only the preset world gets here. It must show the plain message of a won world in place
        // of the invitation to share.
        if (c.owned && !c.shareInvitation) {
            EXPECT_TRUE(shown(screen, "center/MainPanel/Victory/LabelInfo"));
            EXPECT_EQ(textAt(screen, "center/MainPanel/Victory/LabelInfo"),
                      Localization::getInstance().get("VictoryScreenV76/MessageWorldWon"));
        }
        stack().closeAll();
        step(30);
    }
    // The tutorial rewards also sit in the shared OnlineManager, and the fixture's TearDown resets
    // only the other table, so this test clears its own.
    storage->writeBundleFile("GameResources/Config/ftue_config.json", "[]");
    OnlineManager::getInstance()->loadFtueRewards();
}

// Leaving a win during the tutorial opens every element and tool again (the after-lesson script)
// only after a world of the editor; a world played keeps its own script, so that its Play again
// can be won again.
TEST_F(VictoryScreenTest, OnlyAWinInTheEditorStartsTheAfterLessonScriptWhenLeft)
{
    for (const int32_t mode : {GameMode::CREATE, GameMode::PLATFORMER}) {
        SCOPED_TRACE(mode);
        auto profile = freshProfile(0);
        profile->getFlags().setBool("FLAG_FTUE_FINISHED", false);
        // Starts with no campaign, so one found after the popup is closed can only have been
        // started by leaving it.
        StoryManager::getInstance().stopCampaign();
        VictoryScreen::Facts facts;
        facts.level.world = world("w");
        facts.level.campaignKind = StoryCampaign::SINGLE_WORLD;
        facts.owned = true;
        facts.modeId = mode;
        ASSERT_NE(showVictory(facts), nullptr);
        // Closing is the action under test: the script starts when the popup is left, not when it
        // is shown.
        stack().closeAll();
        step(30);
        const StoryCampaign* campaign = StoryManager::getInstance().getCurrentCampaign();
        if (mode == GameMode::CREATE) {
            ASSERT_NE(campaign, nullptr);
            EXPECT_EQ(campaign->getType(), StoryCampaign::SCRIPT);
        } else {
            EXPECT_EQ(campaign, nullptr) << "the played world's script was replaced";
        }
        // StoryManager is shared between tests, so the script started in the CREATE pass must not
        // stay for the next one.
        StoryManager::getInstance().stopCampaign();
    }
}

// ---- the share popup ------------------------------------------------------------------------

TEST_F(VictoryScreenTest, ASharePopupOpenedAndClosedInOneTickRunsNoCapture)
{
    auto profile = freshProfile(0);
    // freshProfile marks this lesson as done. It is taken back here so that the video button is
    // locked.
    profile->getFlags().setBool("FLAG_FTUE_MAIN_MENU_WORLD_DONE", false);
    ShareScreen* share = ShareScreen::create();
    ASSERT_NE(share, nullptr);
    // Pushed and closed with no step in between, so a capture planned for a later tick would find
    // the popup already closing. The 30 steps that follow give such a capture time to show up as a
    // file.
    stack().push(share);
    share->close();
    step(30);
    EXPECT_FALSE(fs::existsInStorage(ShareScreen::getScreenshotPath(false)));
    EXPECT_EQ(ShareScreen::getScreenshotPath(false), "Social/screenshot.png");
    // Without the world tutorial done the video button shows its icon but takes no press.
    ShareScreen* second = open(ShareScreen::create());
    // Two separate states: the button looks active, so its Disabled picture is not used, while the
    // widget itself refuses touches. setButtonEnabled, tried below on the picture button, changes
    // the look.
    EXPECT_TRUE(second->isButtonActive("center/MainPanel/ButtonCaptureVid"));
    EXPECT_FALSE(second->getControl<ui::Widget>("center/MainPanel/ButtonCaptureVid")->isEnabled());
    second->setButtonEnabled("center/MainPanel/ButtonCapturePic", false);
    EXPECT_FALSE(second->isButtonActive("center/MainPanel/ButtonCapturePic"));
    EXPECT_TRUE(second->getControl("center/MainPanel/ButtonCapturePic/Disabled")->isVisible());
}

// The network buttons hand the share module the popup's texts and the screenshot's whole path,
// on network 0 or 1; the module answers through the popup it has registered: a failure puts the
// network error over the popup, a success reports the network and closes it. A popup gone is no
// longer told.
TEST_F(VictoryScreenTest, AShareHandsTheShareModuleTheWorldAndItsAnswerClosesThePopupOrShowsTheError)
{
    using qz::sdk::ShareModuleInterface;
    freshProfile(0);
    std::vector<std::string> reported;
    // The hook is static and the lambda refers to a local vector, so it is cleared at the end of
    // the test, before the vector is gone.
    ShareScreen::shareReported() = [&reported](const std::string& network) { reported.push_back(network); };
    ShareScreen* share = open(ShareScreen::create());
    ASSERT_NE(share, nullptr);
    // A reference to the module's live list, not a copy, so the check at the end sees whether the
    // popup has left it.
    const std::vector<ShareModuleInterface::Listener*>& listeners = ShareModuleInterface::getListeners();
    ASSERT_EQ(std::count(listeners.begin(), listeners.end(), share), 1);
    share->title = "My garden";

    struct Case {
        const char* button;
        int network;
    };
    for (const Case& c : {Case{"center/MainPanel/ButtonTW", 1}, Case{"center/MainPanel/ButtonFB", 0}}) {
        SCOPED_TRACE(c.button);
        // The counter keeps running across presses, so each press is judged by a rise of exactly
        // one.
        const int before = ShareModuleInterface::getLastRequest().shares;
        press(share, c.button);
        const ShareModuleInterface::Request& asked = ShareModuleInterface::getLastRequest();
        EXPECT_EQ(asked.shares, before + 1);
        EXPECT_EQ(asked.network, c.network);
        EXPECT_EQ(asked.title, "My garden");
        EXPECT_EQ(asked.description, Localization::getInstance().get("ShareScreen/shareDialogDescription"));
        EXPECT_EQ(asked.imagePath, ShareScreen::getScreenshotPath(true));
        EXPECT_EQ(stack().getTop(), share) << "no answer came: the popup stays";
    }
    // A button made unavailable asks nothing.
    share->setButtonEnabled("center/MainPanel/ButtonFB", false);
    const int before = ShareModuleInterface::getLastRequest().shares;
    // Calls the handler directly instead of pressing, so the refusal has to come from the handler
    // and not from a widget that takes no touches.
    share->onShareFacebook();
    EXPECT_EQ(ShareModuleInterface::getLastRequest().shares, before);

    for (ShareModuleInterface::Listener* listener : listeners) listener->onShareFinished({"twitter", false});
    advance(0.3f);
    auto* error = dynamic_cast<OnlineErrorScreen*>(stack().getTop());
    ASSERT_NE(error, nullptr) << "a failed share shows the network error";
    EXPECT_EQ(stack().size(), 2u) << "over the share popup";
    // Removes the error, so the share popup is on top again and can receive the second answer.
    stack().pop(false);
    advance(0.3f);
    EXPECT_TRUE(reported.empty());

    // Keeps the object alive while it is closed by its own callback, so the pointer does not
    // dangle until the release below.
    share->retain();
    // Walks a copy, because a successful answer closes the popup and may take it out of the live
    // list during the loop. The failed answer above leaves the popup open, so it can use the list
    // itself.
    for (ShareModuleInterface::Listener* listener : std::vector(listeners))
        listener->onShareFinished({"twitter", true});
    advance(0.5f);
    EXPECT_EQ(reported, std::vector<std::string>{"twitter"});
    EXPECT_TRUE(stack().empty()) << "a share that went through closes the popup";
    share->release();
    step(2);
    // After the release the pointer is only compared with the list's entries, never followed.
    EXPECT_EQ(std::count(listeners.begin(), listeners.end(), share), 0);
    ShareScreen::shareReported() = nullptr;
}

} // namespace
