// The reward popup and the level-up celebration on the shipped layouts: what each shows, when
// the rewards reach the profile, how they close; and a collected mission through the game's
// own screens, the level-up following the reward only when it completed a level.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DialogFixture.h"
#include "app/GameProfileHost.h"
#include "foundation/Localization.h"
#include "gui/dialogs/GenericPopup4.h"
#include "gui/dialogs/LevelUp.h"
#include "progress/MissionTracking.h"
#include "progress/Profile.h"
#include "progress/ProfileHost.h"
#include "progress/ProfileManager.h"

using namespace cocos2d;

namespace {

// Checks the popups by the texts and visibility of their layout nodes, the profile's balances and
// the size of the popup stack, without reading pixels. A test fills a popup in, opens it, presses
// or taps, and moves the clock on with advance(), because appearing and closing take time.
// MissionRewardScreens starts one step earlier: a game event completes a mission, and collecting
// it makes the profile host open the reward popup. Node paths are put together from the constants
// here, a slot name and an icon name.
const char* const kSingle = "center/MainPanel/CaseSingleReward";
// Spelled as the node is named in the layout; another spelling would find nothing.
const char* const kDouble = "center/MainPanel/CaseDobleReward";
// visibleIcons() asks for these in turn, so its result keeps this order.
const char* const kIcons[] = {"Mana", "Karma", "Promos", "Elements", "Custom"};

class RewardPopups : public guitest::DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        // One row under a header line: it gives the key ElementName/Lava the English text "Lava",
        // which the element rewards show as their label.
        Localization::getInstance().addStringsFromText("key,name,en\nElementName,Lava,Lava\n");
        profile = Profile::createDefault();
        ProfileManager::getInstance().setCurrentProfile(profile);
    }
    void TearDown() override
    {
        ProfileManager::getInstance().setCurrentProfile(nullptr);
        DialogFixture::TearDown();
    }

    // The names of the visible icons of a reward slot ("RewardA" or "RewardB") of a case.
    std::vector<std::string> visibleIcons(BasePopup* popup, const std::string& body, const std::string& slot)
    {
        // An icon that cannot be found counts as not shown. A wrong path therefore gives an empty
        // list, which fails against the one-name lists the tests expect.
        std::vector<std::string> shown;
        for (const char* name : kIcons) {
            Node* icon = popup->getControl(body + "/Container/" + slot + "/ContainerIcon/" + name);
            if (icon != nullptr && icon->isVisible()) shown.push_back(name);
        }
        return shown;
    }
    std::string amountAt(BasePopup* popup, const std::string& body, const std::string& slot, const std::string& icon)
    {
        // The label hangs below the icon itself, so each icon has its own; the caller must name
        // the icon that is shown.
        return textAt(popup, body + "/Container/" + slot + "/ContainerIcon/" + icon + "/Label");
    }
    bool visible(BasePopup* popup, const std::string& path)
    {
        // A missing node also reads as not visible. Only the node's own flag is asked, so a
        // visible node under a hidden parent still gives true.
        Node* node = popup->getControl(path);
        return node != nullptr && node->isVisible();
    }

    std::shared_ptr<Profile> profile;
};

TEST_F(RewardPopups, OneRewardShowsItsIconAndAmountAndIsGrantedOnceThePopupHasAppeared)
{
    // One reward with the icon and label it must show and the balances it must leave in a fresh
    // profile. The label also names the case in a failure message.
    struct Case {
        Reward reward;
        const char* icon;
        const char* label;
        uint32_t mana, karma;
        bool unlocksLava;
    };
    // The shown and the granted amount can differ: 2.5 mana reads "2" but adds 3. The other rows
    // cover a capital letter in the type, the thousands separator, and an element that is unlocked
    // although its amount is 0.
    const Case cases[] = {
        {Reward("mana", 2.5f), "Mana", "2", 3, 0, false},
        {Reward("Karma", 250.0f), "Karma", "250", 0, 250, false},
        {Reward("mana", 12345.0f), "Mana", "12,345", 12345, 0, false},
        {Reward("element", 0.0f, "Lava"), "Elements", "Lava", 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new profile for each case, so that the balances of one case do not add to the next.
        profile = Profile::createDefault();
        ProfileManager::getInstance().setCurrentProfile(profile);
        GenericPopup4* popup = GenericPopup4::create();
        ASSERT_NE(popup, nullptr);
        popup->setSingleReward(c.reward, "Mission complete!", "You collected it.", "Great!");
        EXPECT_EQ(textAt(popup, "center/MainPanel/LabelTitle"), "Mission complete!");
        EXPECT_EQ(textAt(popup, std::string(kSingle) + "/LabelInfo"), "You collected it.");
        EXPECT_EQ(textAt(popup, std::string(kSingle) + "/ButtonA/Label"), "Great!");
        EXPECT_TRUE(visible(popup, kSingle));
        EXPECT_FALSE(visible(popup, kDouble));
        EXPECT_EQ(visibleIcons(popup, kSingle, "RewardA"), std::vector<std::string>{c.icon});
        EXPECT_EQ(amountAt(popup, kSingle, "RewardA", c.icon), c.label);
        // Filling the popup in must not pay yet; the sum is 0 only if both balances are.
        EXPECT_EQ(profile->getMana() + profile->getKarma(), 0u) << "nothing before the popup appears";

        open(popup);
        EXPECT_EQ(profile->getMana(), c.mana);
        EXPECT_EQ(profile->getKarma(), c.karma);
        EXPECT_EQ(profile->getUnlockedElements().count(StringHash("Lava")), c.unlocksLava ? 1u : 0u);
        press(popup, std::string(kSingle) + "/ButtonA");
        advance(0.5f);
        EXPECT_EQ(stack().size(), 0u);
        // The first payment came when the popup appeared. A second one on the press would leave 6
        // mana in the first case instead of 3.
        EXPECT_EQ(profile->getMana(), c.mana) << "granted once";
    }
}

TEST_F(RewardPopups, AnElementShowsItsIconACampaignItsNameAndEveryRewardItsCaption)
{
    Localization& texts = Localization::getInstance();
    GenericPopup4* popup = GenericPopup4::create();
    ASSERT_NE(popup, nullptr);
    popup->setDoubleReward(Reward("element", 1.0f, "Lava"), Reward("campaign", 1.0f, "1 - First Steps"), "Reward",
                           "You received", "OK");
    for (const char* slot : {"RewardA", "RewardB"}) {
        SCOPED_TRACE(slot);
        const std::string base = std::string(kDouble) + "/Container/" + slot;
        EXPECT_EQ(textAt(popup, base + "/Label"),
                  texts.get("DetailWorldQuestScreen/center.MainPanel.ContainerStats.LabelReward"));
        // Elements and campaigns share one icon box, so the label and the picture have to tell
        // them apart.
        EXPECT_EQ(visibleIcons(popup, kDouble, slot), std::vector<std::string>{"Elements"});
    }
    cocos2d::Node* element = popup->getControl(std::string(kDouble) + "/Container/RewardA/ContainerIcon/Elements");
    ASSERT_NE(element, nullptr);
    EXPECT_NE(element->getChildByName("Picture"), nullptr) << "the element's icon on its box";
    EXPECT_EQ(amountAt(popup, kDouble, "RewardA", "Elements"), texts.get("ElementName/Lava"));
    EXPECT_EQ(amountAt(popup, kDouble, "RewardB", "Elements"),
              texts.get("ButtonPromoPack/ButtonPromoPack.SetCampaign.LabelTitle"));
    // Shown again, the picture is replaced, not added to.
    popup->setSingleReward(Reward("element", 1.0f, "Acid"), "Reward", "You received", "OK");
    cocos2d::Node* single = popup->getControl(std::string(kSingle) + "/Container/RewardA/ContainerIcon/Elements");
    ASSERT_NE(single, nullptr);
    size_t pictures = 0;
    for (cocos2d::Node* child : single->getChildren()) pictures += child->getName() == "Picture" ? 1 : 0;
    EXPECT_EQ(pictures, 1u);
    // Opened only after the popup was filled in again, so the reward to be granted is the latest
    // one, Acid.
    open(popup);
    EXPECT_TRUE(profile->isElementUnlocked(StringHash("Acid")));
}

TEST_F(RewardPopups, TwoRewardsStandSideBySideAndAreBothGranted)
{
    GenericPopup4* popup = GenericPopup4::create();
    ASSERT_NE(popup, nullptr);
    popup->setDoubleReward(Reward("mana", 40.0f), Reward("karma", 2.0f), "Title", "Both", "OK");
    EXPECT_FALSE(visible(popup, kSingle));
    EXPECT_TRUE(visible(popup, kDouble));
    EXPECT_EQ(visibleIcons(popup, kDouble, "RewardA"), std::vector<std::string>{"Mana"});
    EXPECT_EQ(visibleIcons(popup, kDouble, "RewardB"), std::vector<std::string>{"Karma"});
    EXPECT_EQ(amountAt(popup, kDouble, "RewardB", "Karma"), "2");

    int closed = 0;
    // Set before the popup opens and counted, because two presses that both ask for closing
    // follow.
    popup->setCloseCallback([&closed] { ++closed; });
    open(popup);
    EXPECT_EQ(profile->getMana(), 40u);
    EXPECT_EQ(profile->getKarma(), 2u);
    press(popup, "center/MainPanel/ButtonClose");
    // Pressed before the clock moves on, while the close button's request is still under way. It
    // must neither run the callback again nor pay the rewards again.
    press(popup, std::string(kDouble) + "/ButtonA");
    advance(0.5f);
    EXPECT_EQ(stack().size(), 0u);
    EXPECT_EQ(closed, 1) << "the close callback runs once";
    EXPECT_EQ(profile->getMana(), 40u);
    EXPECT_EQ(profile->getKarma(), 2u);
}

TEST_F(RewardPopups, GrantOnPressWaitsForTheButtonAndAPopupClosedBeforeItAppearedStillGrants)
{
    GenericPopup4* waiting = GenericPopup4::create();
    ASSERT_NE(waiting, nullptr);
    // Has to be set before the popup opens, since by default the reward is paid as soon as the
    // popup has appeared.
    waiting->grantOnPress = true;
    waiting->setSingleReward(Reward("mana", 30.0f), "T", "I", "B");
    open(waiting);
    EXPECT_EQ(profile->getMana(), 0u);
    press(waiting, std::string(kSingle) + "/ButtonA");
    // Read before the clock moves, so the payment comes with the press itself and not with the end
    // of the closing.
    EXPECT_EQ(profile->getMana(), 30u);
    advance(0.5f);

    // Every popup closed at once (a scene change) before the enter transition ended.
    GenericPopup4* closedEarly = GenericPopup4::create();
    ASSERT_NE(closedEarly, nullptr);
    closedEarly->setSingleReward(Reward("karma", 5.0f), "T", "I", "B");
    // Pushed directly because open() returns with the popup already shown and its reward paid,
    // which is too late for this case.
    stack().push(closedEarly);
    stack().closeAll();
    advance(0.5f);
    // The reward is paid although the popup never finished appearing, so a scene change does not
    // cost the player anything.
    EXPECT_EQ(profile->getKarma(), 5u);
    EXPECT_EQ(profile->getMana(), 30u);
}

TEST_F(RewardPopups, LevelUpShowsTheNextLevelAndClosesAfterThreeSecondsOrAtATouch)
{
    profile->setLevel(4);
    LevelUp* shown = LevelUp::create();
    ASSERT_NE(shown, nullptr);
    EXPECT_FLOAT_EQ(shown->getDimOpacity(), 0.75f);
    open(shown);
    // One above the profile's level of 4: the popup shows the level being reached.
    EXPECT_EQ(textAt(shown, "center/LevelUp/Anchor/LabelLevelValue"), "5");
    advance(2.5f);
    EXPECT_EQ(stack().size(), 1u);
    // This half second brings the time to three seconds and starts the closing; the next one lets
    // the closing end and the popup leave the stack.
    advance(0.5f);
    advance(0.5f);
    EXPECT_EQ(stack().size(), 0u);

    LevelUp* touched = open(LevelUp::create());
    ASSERT_NE(touched, nullptr);
    // A point near the corner, away from the star: the touch does not have to hit the celebration
    // itself.
    tapAt(Vec2(40.0f, 40.0f));
    advance(0.5f);
    EXPECT_EQ(stack().size(), 0u);
}

TEST_F(RewardPopups, ALevelUpCoveredByAnotherPopupLeavesThatPopupAloneAndClosesOnceOnTop)
{
    LevelUp* levelUp = open(LevelUp::create());
    ASSERT_NE(levelUp, nullptr);
    advance(1.0f);
    auto* cover = open(guitest::TestPopup::create(&journal, "Cover"));
    // Together with the second before it this makes four seconds, so the level-up's three seconds
    // run out while it is covered.
    advance(3.0f);
    ASSERT_EQ(stack().size(), 2u) << "the timer closes neither the cover nor the level-up";
    EXPECT_EQ(stack().getTop(), cover);
    tapAt(Vec2(40.0f, 40.0f));
    advance(0.5f);
    // Both popups are still there, so the tap neither closed the cover nor reached through it to
    // the level-up.
    EXPECT_EQ(stack().size(), 2u) << "a touch on the cover is not the level-up's";

    cover->close();
    advance(0.5f);
    ASSERT_EQ(stack().getTop(), levelUp);
    // With the cover gone the level-up is on top again and takes touches, although its time ran
    // out earlier.
    tapAt(Vec2(40.0f, 40.0f));
    advance(0.5f);
    EXPECT_EQ(stack().size(), 0u);
}

// A collected mission through the game's screens: the reward popup grants the mana when it
// appears, and a press on its button brings the level-up only when one mission was missing.
class MissionRewardScreens : public RewardPopups {
protected:
    void SetUp() override
    {
        RewardPopups::SetUp();
        previousHost = &ProfileHost::get();
        ProfileHost::set(&host);
        tracker = std::make_unique<MissionTracking>();
        tracker->setLevelTable({2, 5});
        // The file name gives the mission the id "m", and one event "e" is enough to complete it.
        // Its only reward is 25 mana, so the popup uses the single-reward case.
        storage->writeStorageFile("Missions/m.meta", R"({"mission": {"priority": 1, "type": "play", "name": "n",
            "description": "d", "event": "e", "rewards": {"mana": 25}}})");
    }
    void TearDown() override
    {
        tracker.reset();
        // The host belongs to this fixture, so the earlier one is put back before the fixture is
        // destroyed.
        ProfileHost::set(previousHost);
        RewardPopups::TearDown();
    }

    // Completes the mission and collects it; the popup it opened.
    GenericPopup4* collect()
    {
        // Loads the mission anew, which lets the same one be completed and collected a second time
        // in the loop below.
        tracker->reloadMissions();
        tracker->onGameEvent(StringHash("e"));
        tracker->collect(tracker->findMission("m"));
        auto* popup = dynamic_cast<GenericPopup4*>(stack().getTop());
        // An EXPECT, since ASSERT cannot be used in a function that returns a value; the caller
        // has to check the pointer for null.
        EXPECT_NE(popup, nullptr);
        return popup;
    }

    // The game's profile host (its reward and level-up screens) with the test's tracker.
    class TrackerHost : public GameProfileHost {
    public:
        explicit TrackerHost(MissionRewardScreens& test) : test(test) {}
        MissionTracking* getMissionTracking() const override { return test.tracker.get(); }

    private:
        MissionRewardScreens& test;
    };

    TrackerHost host{*this};
    ProfileHost* previousHost = nullptr;
    std::unique_ptr<MissionTracking> tracker;
};

TEST_F(MissionRewardScreens, CollectingByClicksGrantsTheManaAndTheLevelUpFollowsOnlyWhenOneMissionWasMissing)
{
    // Two missions are missing: the first collection leaves one, the second completes the level.
    profile->setMissionsToNextLevel(2);
    for (int collection = 1; collection <= 2; ++collection) {
        SCOPED_TRACE(collection);
        GenericPopup4* popup = collect();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(textAt(popup, "center/MainPanel/LabelTitle"), "Mission complete!");
        // Time for the popup to appear, which is when the mana is paid.
        advance(0.3f);
        // The profile is kept through the loop, so the balance is 25 after the first collection
        // and 50 after the second.
        EXPECT_EQ(profile->getMana(), 25u * collection);
        press(popup, std::string(kSingle) + "/ButtonA");
        advance(0.5f);
        if (collection == 1) {
            EXPECT_EQ(stack().size(), 0u) << "one more mission was missing: no level-up";
            EXPECT_EQ(profile->getLevel(), 0);
        } else {
            auto* levelUp = dynamic_cast<LevelUp*>(stack().getTop());
            ASSERT_NE(levelUp, nullptr);
            EXPECT_EQ(profile->getLevel(), 1);
            // The profile was raised to 1 before the popup is read, and the popup shows one more
            // than that.
            EXPECT_EQ(textAt(levelUp, "center/LevelUp/Anchor/LabelLevelValue"), "2");
            // Covers the three seconds the level-up stays and the half second its closing takes.
            advance(3.5f);
            EXPECT_EQ(stack().size(), 0u);
        }
    }
}

} // namespace
