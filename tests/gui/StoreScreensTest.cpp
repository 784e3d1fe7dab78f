// The currency effects, the reward popup's flights, the rewards controller, the interstitials
// manager, the shop and the not-enough-currency popups on the shipped layouts, under a scripted
// clock: counters that count, trails that arrive (or are removed on their way), purchases
// that release held rewards, the shop's tabs and its offline notice.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DialogFixture.h"
#include "ShopTestSupport.h"
#include "TextBoxes.h"
#include "gui/AlertOk.h"
#include "gui/ScreenFactory.h"
#include "gui/dialogs/GenericDialogs.h"
#include "gui/dialogs/GenericPopup4.h"
#include "gui/store/KRVInterstitialsManager.h"
#include "gui/store/KRVRewardsController.h"
#include "gui/store/NotEnoughCurrencyScreens.h"
#include "gui/store/ShopScreen.h"
#include "gui/store/StoreScreens.h"
#include "platform/os/OsSystem.h"
#include "platform/sdk/AdServices.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "store/CurrencyEffects.h"
#include "store/Store.h"
#include "store/StoreHost.h"
#include "store/StoreItem.h"
#include "support/EventRecorder.h"
#include "support/HostScope.h"
#include "support/TestMarket.h"
#include "2d/ParticleSystemQuad.h"
#include "ui/UIText.h"

using namespace cocos2d;

namespace {

// Popups built from the real layouts are opened on the scene's stack, pressed by control path and
// read back by label path, while simulated time moves on through tick(). Time passes first and
// posted events are delivered after it, so a chain of events needs several ticks. Balances live in
// the profile, while the amounts shown by counters are kept apart in CurrencyEffects and catch up
// once a trail has ended. Effects, rewards, interstitials, the screen registry and the language
// are global state, so the set-up, the tear-down or the test itself puts them back.
const char* const kManaCounter = "top/Node/Shop/ContainerMana/LabelManaCount";
const char* const kKarmaCounter = "top/Node/Shop/ContainerKarma/LabelKarmaCount";
const char* const kSingleButton = "center/MainPanel/CaseSingleReward/ButtonA";
const char* const kDoubleButton = "center/MainPanel/CaseDobleReward/ButtonA";

using guitest::ShopStoreHost;
using guitest::ShopTestStore;

// The base fixture is set up first and torn down last, so the globals installed here come and go
// within its lifetime. The store stays null unless a test calls useCatalogue().
class StoreScreensTest : public guitest::DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        linkGameResources();
        profile = Profile::createDefault();
        ProfileManager::getInstance().setCurrentProfile(profile);
        CurrencyEffects::setCounterAnimation(true, nullptr);
        // The shown amounts are separate from the balances. Without this, a counter would start
        // from whatever the previous test left on display.
        CurrencyEffects::setDisplayed(profile->getMana(), profile->getKarma());
        KRVInterstitialsManager::getInstance().reset();
        KRVRewardsController::getInstance().clearPendingRewards();
        // Screens are opened by name through this registry, so it is emptied and then filled with
        // the store's screens alone.
        screens::clearRegistry();
        registerStoreScreens();
        platform::os::setInternetConnectedOverride(1);
    }
    void TearDown() override
    {
        platform::os::setInternetConnectedOverride(-1);
        // The global pointer goes before the object it points to.
        Store::setInstance(nullptr);
        store.reset();
        CurrencyEffects::setCounterAnimation(true, nullptr);
        screens::clearRegistry();
        ProfileManager::getInstance().setCurrentProfile(nullptr);
        DialogFixture::TearDown();
    }

    // One tick of the game: frames for `seconds`, then the posted events.
    void tick(float seconds)
    {
        // Events posted during these frames wait until all the frames have run. Two ticks of 0.2 s
        // therefore deliver twice, where one of 0.4 s delivers once.
        advance(seconds);
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    }

    // The game's own catalogue in a store of the test's.
    void useCatalogue()
    {
        store = std::make_unique<ShopTestStore>();
        // The store becomes the global instance before init runs, and the events init posted are
        // delivered below, so a test starts with a quiet bus.
        Store::setInstance(store.get());
        store->init();
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    }

    std::string label(BasePopup* popup, const char* path) { return textAt(popup, path); }

    template <class T>
    T* topAs()
    {
        // Gives null both for an empty stack and for a popup of another type on top, so one null
        // check in a test covers the two.
        return stack().empty() ? nullptr : dynamic_cast<T*>(stack().getTop());
    }

    // The trails flying in the running scene.
    std::vector<ParticleSystemQuad*> trails()
    {
        std::vector<ParticleSystemQuad*> found;
        // Looks at the scene's direct children, which is where the trails are hung. Particle
        // systems inside a popup are not counted.
        for (Node* child : scene->getChildren()) {
            if (auto* trail = dynamic_cast<ParticleSystemQuad*>(child)) found.push_back(trail);
        }
        return found;
    }

    std::shared_ptr<Profile> profile;
    std::unique_ptr<Store> store;
    // Being a member, the host outlives any HostScope a test body makes for it, and its record of
    // tabs can be read through the whole test.
    ShopStoreHost host{repository};
};

// ---- currency effects -------------------------------------------------------------------------

TEST_F(StoreScreensTest, TheCounterReachesTheBalanceInAtMostTenTicksWithTheTruncatedStepsCorrectedAtTheEnd)
{
    // One run of a counter: the amount on display at the start, the balance it has to reach, and
    // the label at each reading.
    struct Case {
        int64_t shown;
        int64_t target;
        std::vector<std::string> afterEachTick; // the label at once, then after every 0.1 s
    };
    // The step is a tenth of the difference, cut to a whole number but at least 1. From 0 to 1234
    // it is 123, ten steps reach 1230 and the last reading jumps to 1234. From 0 to 25 it is 2, so
    // 20 is followed by 25. From 10 to 3 it is one down at a time. Equal amounts need a single
    // reading.
    const Case cases[] = {
        {0, 1234, {"123", "246", "369", "492", "615", "738", "861", "984", "1107", "1230", "1234"}},
        {0, 3, {"1", "2", "3", "3"}},
        {0, 25, {"2", "4", "6", "8", "10", "12", "14", "16", "18", "20", "25"}},
        {10, 3, {"9", "8", "7", "6", "5", "4", "3", "3"}},
        {40, 40, {"40"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        profile = Profile::createDefault();
        ProfileManager::getInstance().setCurrentProfile(profile);
        // Spending everything first makes the balance exactly the target, whatever a default
        // profile starts with.
        profile->spendMana(profile->getMana());
        profile->addMana(uint32_t(c.target));
        CurrencyEffects::setDisplayed(c.shown, 0);
        auto* counter = ui::Text::create("?", "", 20);
        scene->addChild(counter);
        // Passing false counts mana here, as the check of the displayed mana below shows.
        counter->runAction(CurrencyEffects::createCounterAction(false));
        // The first step comes at once, the next ones every 0.1 s, then the exact target: the
        // label is read between two of them.
        std::vector<std::string> seen;
        // Six steps make the 0.1 s between two changes, so a start of four puts the readings at 4,
        // 10, 16 and so on, clear of the changes at 6, 12 and 18.
        step(4);
        seen.push_back(counter->getString());
        for (size_t i = 1; i < c.afterEachTick.size(); ++i) {
            step(6);
            seen.push_back(counter->getString());
        }
        EXPECT_EQ(seen, c.afterEachTick);
        EXPECT_LE(c.afterEachTick.size(), 11u) << "at most ten steps of 0.1 s";
        EXPECT_EQ(counter->getString(), std::to_string(c.target));
        EXPECT_EQ(CurrencyEffects::getDisplayedMana(), c.target);
        // Takes the running action away with the label, so it cannot move the shared displayed
        // amount during the next case.
        counter->removeFromParent();
    }
}

TEST_F(StoreScreensTest, ATrailRemovedOnItsWayLeavesCountingOnAndTheCountersAtTheBalance)
{
    GenericPopup4* popup = GenericPopup4::create();
    ASSERT_NE(popup, nullptr);
    const uint32_t before = profile->getMana();
    popup->setSingleReward(Reward("mana", 250.0f), "T", "I", "B");
    open(popup);
    qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    // The balance is credited when the trail starts and not when it lands, so losing the trail
    // cannot lose the reward.
    EXPECT_EQ(profile->getMana(), before + 250);
    EXPECT_FALSE(CurrencyEffects::isCounterAnimationEnabled()) << "the counters wait for the trail";
    EXPECT_EQ(label(popup, kManaCounter), std::to_string(before)) << "old amount while the trail flies";
    std::vector<ParticleSystemQuad*> flying = trails();
    ASSERT_EQ(flying.size(), 1u);

    // The recorder has to exist before the trail is removed, or it would miss the event.
    testsupport::EventRecorder events({store_events::CURRENCY_BALANCE_CHANGED});
    // Removing the node ends the flight as far as the counters are concerned: counting is allowed
    // again within this call, while the balance event is delivered by the dispatch further down.
    flying.front()->removeFromParent();
    EXPECT_TRUE(CurrencyEffects::isCounterAnimationEnabled());
    events.dispatch();
    EXPECT_EQ(events.count(store_events::CURRENCY_BALANCE_CHANGED), 1);
    // Counting takes at most about one second, a first step and ten more at 0.1 s, so 1.2 s is
    // enough for the exact balance.
    tick(1.2f);
    EXPECT_EQ(label(popup, kManaCounter), std::to_string(before + 250));
    EXPECT_EQ(stack().getTop(), popup) << "a removed trail closes nothing";
}

TEST_F(StoreScreensTest, TheCurrencyParticleFilesLoadWithTheirPictures)
{
    for (const char* name : {"mana_travel", "karma_travel", "mana_explosion", "karma_explosion"}) {
        SCOPED_TRACE(name);
        ParticleSystemQuad* system =
            ParticleSystemQuad::create(std::string(CurrencyEffects::PARTICLE_FOLDER) + name + ".plist");
        ASSERT_NE(system, nullptr);
        // A particle system can be created without its picture, so the texture is checked apart
        // from the system.
        EXPECT_NE(system->getTexture(), nullptr);
        EXPECT_GT(system->getTotalParticles(), 0);
    }
}

// ---- reward popup -----------------------------------------------------------------------------

TEST_F(StoreScreensTest, AGrantOnAppearanceFliesAndCountsUpWhileAPressOnlyCloses)
{
    const uint32_t before = profile->getMana();
    GenericPopup4* popup = GenericPopup4::create();
    ASSERT_NE(popup, nullptr);
    popup->setSingleReward(Reward("mana", 250.0f), "T", "I", "B");
    int closed = 0;
    popup->setCloseCallback([&closed] { ++closed; });
    open(popup);
    qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    EXPECT_EQ(profile->getMana(), before + 250);
    // At 0.3 s the trail is still in the air and the label keeps the old amount. By 0.8 s it has
    // landed, and the next 1.2 s leave room for the counting.
    tick(0.3f);
    EXPECT_EQ(label(popup, kManaCounter), std::to_string(before));
    tick(0.5f);
    EXPECT_TRUE(CurrencyEffects::isCounterAnimationEnabled()) << "the trail has arrived";
    tick(1.2f);
    EXPECT_EQ(label(popup, kManaCounter), std::to_string(before + 250));
    EXPECT_EQ(stack().getTop(), popup) << "without grantOnPress the arrival does not close";
    // The reward was granted on appearance, so this press has nothing left to grant; it closes the
    // popup, and the close callback runs once.
    press(popup, kSingleButton);
    tick(0.5f);
    EXPECT_TRUE(stack().empty());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(profile->getMana(), before + 250) << "granted once";
}

TEST_F(StoreScreensTest, AGrantOnPressWaitsDisablesTheButtonsAndClosesWhenTheTrailArrives)
{
    const uint32_t before = profile->getKarma();
    GenericPopup4* popup = GenericPopup4::create();
    ASSERT_NE(popup, nullptr);
    // Set before the popup opens, because otherwise its appearance would grant the reward and the
    // press would merely close it.
    popup->grantOnPress = true;
    popup->setSingleReward(Reward("karma", 4.0f), "T", "I", "B");
    int closed = 0;
    popup->setCloseCallback([&closed] { ++closed; });
    open(popup);
    // With the grant tied to the press, opening changes no balance and starts no trail.
    EXPECT_EQ(profile->getKarma(), before);
    EXPECT_TRUE(trails().empty());
    press(popup, kSingleButton);
    EXPECT_EQ(profile->getKarma(), before + 4);
    EXPECT_EQ(trails().size(), 1u);
    // With touch off on both buttons, the player can neither press for the reward again nor close
    // the popup under the flying trail.
    for (const char* path : {"center/MainPanel/ButtonClose", kSingleButton}) {
        auto* button = popup->getControl<ui::Widget>(path);
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->isTouchEnabled()) << path;
    }
    EXPECT_EQ(stack().getTop(), popup) << "open while the trail flies";
    // The first tick lets the trail arrive, which starts the closing; the second gives the closing
    // time to finish.
    tick(0.9f);
    tick(0.5f);
    EXPECT_TRUE(stack().empty());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(profile->getKarma(), before + 4);
}

TEST_F(StoreScreensTest, TwoTrailsArrivingInOneTickCloseThePopupOnceAndLeaveThePopupBelowAlone)
{
    // This popup is the bait: if the second arrival closed whatever is on top, it would go too.
    auto* below = open(guitest::TestPopup::create(&journal, "Below"));
    GenericPopup4* popup = GenericPopup4::create();
    ASSERT_NE(popup, nullptr);
    popup->grantOnPress = true;
    popup->setDoubleReward(Reward("mana", 10.0f), Reward("karma", 2.0f), "T", "I", "B");
    int closed = 0;
    popup->setCloseCallback([&closed] { ++closed; });
    open(popup);
    press(popup, kDoubleButton);
    // One press starts a flight for each of the two rewards, and both are counted as under way.
    EXPECT_EQ(popup->getFlightsInAir(), 2);
    EXPECT_EQ(trails().size(), 2u);
    // Both trails land inside this single tick, so the popup has to cope with a second arrival
    // after the first has already closed it.
    tick(1.0f);
    tick(1.0f);
    EXPECT_EQ(closed, 1);
    ASSERT_EQ(stack().size(), 1u);
    EXPECT_EQ(stack().getTop(), below) << "the second arrival never closes the popup below";
    EXPECT_TRUE(CurrencyEffects::isCounterAnimationEnabled());
}

TEST_F(StoreScreensTest, APopupClosedBeforeItAppearedGrantsOnceAndFliesNothing)
{
    const uint32_t before = profile->getMana();
    GenericPopup4* popup = GenericPopup4::create();
    ASSERT_NE(popup, nullptr);
    popup->setSingleReward(Reward("mana", 30.0f), "T", "I", "B");
    // No frame runs between the push and the closing, so the popup leaves before its appearance
    // could grant anything. The reward must still be credited on the way out.
    stack().push(popup);
    stack().closeAll();
    tick(0.5f);
    EXPECT_EQ(profile->getMana(), before + 30);
    EXPECT_TRUE(trails().empty());
    // A further second shows that no late appearance or flight grants the reward again. The
    // counters must not be left waiting for a trail that was not started.
    tick(1.0f);
    EXPECT_EQ(profile->getMana(), before + 30);
    EXPECT_TRUE(CurrencyEffects::isCounterAnimationEnabled());
}

// ---- rewards controller -----------------------------------------------------------------------

KRVRewardsController::Parameters action(const std::string& name, KRVRewardsController::Parameters extra)
{
    // The parameter is taken by value, so the name is added to a copy and the caller's map keeps
    // its contents.
    extra["CustomActionName"] = qz::tools::Any(name);
    return extra;
}

// Builds the details of a finished purchase. The payload names the kind of purchase, and that is
// what a reward held without an item id is matched against.
Store::Details completion(const std::string& itemId, const std::string& payload)
{
    return {{"itemId", qz::tools::Any(itemId)}, {"payload", qz::tools::Any(payload)}};
}

TEST_F(StoreScreensTest, ARewardHeldForItsPurchaseIsGrantedThroughThePopupOnceThePurchaseCompletes)
{
    KRVRewardsController& controller = KRVRewardsController::getInstance();
    const uint32_t before = profile->getKarma();
    // The currency is written "Karma" here and "mana" in other tests. The check after the press
    // shows that the capital letter still leads to the karma balance.
    const KRVRewardsController::Parameters buyMana =
        action("Buy Mana", {{"Pack ID", qz::tools::Any(std::string("not_sold"))},
                            {"Reward Currency", qz::tools::Any(std::string("Karma"))},
                            {"Reward Amount", qz::tools::Any(int32_t(5))}});
    // False tells the caller not to grant now; the reward is held in the pending list until a
    // fitting purchase completes.
    EXPECT_FALSE(controller.queuePurchaseReward(buyMana));
    ASSERT_EQ(controller.getPendingRewards().size(), 1u);
    EXPECT_EQ(controller.getPendingRewards()[0].itemId, "") << "an unknown pack waits for any mana pack";
    EXPECT_EQ(controller.getPendingRewards()[0].purchaseKind, "mana_pack");

    qz::tools::GlobalNotifier& bus = qz::tools::GlobalNotifier::getInstance();
    // The item differs as well, but the held reward names no item, so the kind alone turns this
    // one away: "karma_pack" is not "mana_pack".
    bus.postEvent(store_events::ITEM_PURCHASE_COMPLETED, qz::tools::Any(completion("karma_small", "karma_pack")));
    tick(0.3f);
    EXPECT_TRUE(stack().empty()) << "another kind of purchase releases nothing";

    bus.postEvent(store_events::ITEM_PURCHASE_COMPLETED, qz::tools::Any(completion("mana_small", "mana_pack")));
    tick(0.3f);
    auto* popup = topAs<GenericPopup4>();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->grantOnPress);
    EXPECT_EQ(profile->getKarma(), before) << "credited at the press";
    // The entry leaves the list when its popup opens, before the player presses. A second purchase
    // in the meantime would find nothing to release.
    EXPECT_TRUE(controller.getPendingRewards().empty());
    press(popup, kSingleButton);
    // One tick for the trail to land and one for the popup to close.
    tick(1.0f);
    tick(0.5f);
    EXPECT_EQ(profile->getKarma(), before + 5);
    EXPECT_TRUE(stack().empty());

    bus.postEvent(store_events::ITEM_PURCHASE_COMPLETED, qz::tools::Any(completion("mana_small", "mana_pack")));
    tick(0.3f);
    EXPECT_TRUE(stack().empty()) << "granted once";
}

TEST_F(StoreScreensTest, ActionsWithoutAPurchaseGrantAtOnceAndActionsWithoutARewardGrantNothing)
{
    // The two flags are separate: grantNow is the answer of queuePurchaseReward, and popup says
    // whether granting then puts a reward on the screen.
    struct Case {
        const char* name;
        KRVRewardsController::Parameters parameters;
        bool grantNow;
        bool popup;
    };
    const qz::tools::Any mana(std::string("mana"));
    // An empty campaign id leaves no purchase to wait for, so the reward is due at once. A missing
    // amount, or the text "7" in place of a number, makes it no reward at all. An amount of zero
    // is accepted as due but opens no popup.
    const Case cases[] = {
        {"campaign without id",
         action("Buy Campaign", {{"Campaign ID", qz::tools::Any(std::string())},
                                 {"Reward Currency", mana},
                                 {"Reward Amount", qz::tools::Any(int32_t(7))}}),
         true, true},
        {"open menu", action("Open Menu", {{"Reward Currency", mana}, {"Reward Amount", qz::tools::Any(int32_t(7))}}),
         true, true},
        {"open menu without amount", action("Open Menu", {{"Reward Currency", mana}}), false, false},
        {"amount zero", action("Open Menu", {{"Reward Currency", mana}, {"Reward Amount", qz::tools::Any(int32_t(0))}}),
         true, false},
        {"amount of the wrong type",
         action("Open Menu", {{"Reward Currency", mana}, {"Reward Amount", qz::tools::Any(std::string("7"))}}), false,
         false},
    };
    KRVRewardsController& controller = KRVRewardsController::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool now = controller.queuePurchaseReward(c.parameters);
        EXPECT_EQ(now, c.grantNow);
        EXPECT_TRUE(controller.getPendingRewards().empty());
        // This is the order the controller expects from its caller: ask first whether the reward
        // has to wait, and grant only when the answer is true.
        if (now) controller.grantActionReward(c.parameters);
        tick(0.3f);
        EXPECT_EQ(topAs<GenericPopup4>() != nullptr, c.popup);
        // Clears the stack, so the next case cannot mistake this popup for its own.
        stack().closeAll();
        tick(0.5f);
    }
}

// ---- interstitials ----------------------------------------------------------------------------

TEST_F(StoreScreensTest, EachMappedEventPicksItsPlacementAndNothingIsEverReadyHere)
{
    KRVInterstitialsManager& ads = KRVInterstitialsManager::getInstance();
    // The one manager listens to all three services, so its state and its completions are shared
    // between them.
    EXPECT_EQ(qz::sdk::SupersonicInterface::getDelegate(), &ads);
    EXPECT_EQ(qz::sdk::VideoInterface::getDelegate(), &ads);
    EXPECT_EQ(qz::sdk::TapjoyInterface::getDelegate(), &ads);

    struct Case {
        const char* event;
        const char* placement;
        bool wanted; // on its first occurrence
    };
    // Having a placement does not mean being shown: "enter_worlds_menu" has one and is still not
    // wanted. "enter_main_menu" is refused here because this is its first time since the reset. An
    // unknown event has an empty placement.
    const Case cases[] = {
        {"enter_main_menu", "Main_Menu", false},        {"enter_worlds_menu", "Online_Gallery", false},
        {"exit_shop_nobuy", "Exit_Shop_No_Buy", true},  {"end_quest_level", "End_Level_Quest", true},
        {"end_player_level", "End_Player_Level", true}, {"level_abort", "Exit_Level", true},
        {"level_game_over", "Game_Over", true},         {"something_else", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        // This platform: nothing is ready, the completion hears false at once.
        ads.reset();
        std::vector<bool> heard;
        // The refusal is told twice, by the return value and by the completion, which has already
        // run when the call returns.
        EXPECT_FALSE(ads.showInterstitialForEvent(c.event, [&heard](bool shown) { heard.push_back(shown); }));
        EXPECT_EQ(heard, std::vector<bool>{false});
        // With an interstitial ready (a service that reported one), the wanted events show theirs.
        ads.reset();
        ads.interstitialBecameReady();
        heard.clear();
        const bool shown = ads.showInterstitialForEvent(c.event, [&heard](bool value) { heard.push_back(value); });
        EXPECT_EQ(shown, c.wanted);
        // A refused event leaves the current placement empty even though an advertisement is
        // ready.
        EXPECT_EQ(ads.getCurrentPlacement(), c.wanted ? c.placement : "");
        if (shown) {
            EXPECT_TRUE(heard.empty()) << "the completion waits for the advertisement";
            // Closing the advertisement is what releases the completion, with the result passed
            // here.
            ads.adClosed(c.placement, true);
            EXPECT_EQ(heard, std::vector<bool>{true});
        }
        EXPECT_EQ(ads.placementFor(c.event), c.placement);
    }

    ads.reset();
    ads.interstitialBecameReady();
    // The reset above set the count of main menu visits back, so this is the first again. The
    // refusal does not use up the ready advertisement, and the second visit shows it.
    EXPECT_FALSE(ads.showInterstitialForEvent("enter_main_menu", nullptr)) << "the first main menu is skipped";
    EXPECT_TRUE(ads.showInterstitialForEvent("enter_main_menu", nullptr)) << "the second is not";
    ads.reset();
    int calls = 0;
    // These two events are noted and answered with false, but their completion is not called, so a
    // caller must not wait for it.
    EXPECT_FALSE(ads.showInterstitialForEvent("level_play_start", [&calls](bool) { ++calls; }));
    EXPECT_FALSE(ads.showInterstitialForEvent("enter_shop", [&calls](bool) { ++calls; }));
    EXPECT_EQ(calls, 0) << "the bookkeeping events never call back";
    ads.interstitialBecameReady();
    // The visit began with "enter_shop" above. The purchase has to be delivered before the exit is
    // reported, since it is what turns the wanted exit advertisement into a refusal.
    qz::tools::GlobalNotifier::getInstance().postEvent(store_events::ITEM_PURCHASE_COMPLETED);
    qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    EXPECT_FALSE(ads.showInterstitialForEvent("exit_shop_nobuy", nullptr)) << "a purchase since entering the shop";
    ads.reset();
}

TEST_F(StoreScreensTest, AVideoRequestShowsTheNotAvailableAlertAndReportsFalseWhenItCloses)
{
    KRVInterstitialsManager& ads = KRVInterstitialsManager::getInstance();
    std::vector<bool> heard;
    // The false returned here comes at once, while the completion waits until the player has
    // closed the alert.
    EXPECT_FALSE(ads.showRewardedVideo("Shop_Screen", true, &stack(), 9, [&heard](bool v) { heard.push_back(v); }));
    tick(0.3f);
    BasePopup* alert = stack().getTop();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(label(alert, "center/MainPanel/LabelInfo"), Localization::getInstance().get("VideoAds/NotAvailable"));
    EXPECT_TRUE(ads.isAlertShown());
    // A failure report for the same request brings no second alert.
    ads.videoShowFailed();
    tick(0.3f);
    EXPECT_EQ(stack().size(), 1u);
    EXPECT_TRUE(heard.empty());
    press(alert, "center/MainPanel/ButtonOK");
    tick(0.5f);
    EXPECT_EQ(heard, std::vector<bool>{false});
    // Nothing ever calls back on this platform.
    tick(5.0f);
    EXPECT_EQ(heard, std::vector<bool>{false});
    EXPECT_TRUE(stack().empty());
}

// ---- shop -------------------------------------------------------------------------------------

TEST_F(StoreScreensTest, TheShopSelectsItsTabsReportsThemAndClosesByItsBackButton)
{
    testsupport::HostScope<StoreHost> hostInPlace(host);
    useCatalogue();
    // The tabs run from 0 to 3. Numbers on either side of that range fall back to the offers tab
    // instead of failing.
    EXPECT_EQ(ShopScreen::tabFromNumber(-1), ShopScreen::Promos);
    EXPECT_EQ(ShopScreen::tabFromNumber(4), ShopScreen::Promos);
    EXPECT_EQ(ShopScreen::tabFromNumber(2), ShopScreen::Karma);
    ShopScreen* unopened = ShopScreen::create();
    ASSERT_NE(unopened, nullptr);
    EXPECT_FLOAT_EQ(unopened->getDimOpacity(), 0.75f);

    // The argument is the tab number. Seven is outside the range, so this takes the same fallback
    // through the registry.
    auto* shop = dynamic_cast<ShopScreen*>(screens::open(*scene, "ShopScreen", qz::tools::Any(int32_t(7))));
    ASSERT_NE(shop, nullptr);
    tick(0.6f);
    EXPECT_EQ(shop->getCurrentTab(), ShopScreen::Promos) << "a tab number outside the tabs";
    // False covers both a missing node and a hidden one. It looks at the node's own flag and not
    // at its parents, so a visible card in a hidden menu still counts as visible.
    auto visible = [&](const std::string& path) {
        Node* node = shop->getControl(path);
        return node != nullptr && node->isVisible();
    };
    EXPECT_TRUE(visible("top/MenuPromo"));
    // The offers tab lists the price list's packs on sale, each card with its money price.
    const std::vector<std::string> offers = ShopScreen::offerIds();
    ASSERT_FALSE(offers.empty());
    // The layout has a fixed row of cards, filled from the front. With two offers, cards 0 and 1
    // would show and the rest would have to be hidden.
    for (int i = 0; i < ShopScreen::OFFER_CARDS; ++i) {
        const std::string card = "top/MenuPromo/Scroll/Offer" + std::to_string(i);
        SCOPED_TRACE(card);
        EXPECT_EQ(visible(card), i < int(offers.size()));
        if (i >= int(offers.size())) continue;
        const StoreItem* item = Store::getInstance()->getItem(offers[size_t(i)]);
        EXPECT_EQ(label(shop, (card + "/LabelName").c_str()), item->getName());
        EXPECT_EQ(label(shop, (card + "/LabelPrice").c_str()), item->getPriceText());
        EXPECT_TRUE(item->isMoneyOffer());
    }
    EXPECT_FALSE(visible("top/MenuPromo/LabelEmpty"));
    EXPECT_FALSE(visible("top_right/ButtonRestore"));
    EXPECT_EQ(label(shop, kManaCounter), std::to_string(profile->getMana()));

    // Forgets what opening the shop reported, so the list below holds the presses alone.
    host.tabs.clear();
    struct Step {
        const char* button;
        ShopScreen::Tab tab;
        const char* menu;
    };
    // The shop stands on the offers tab, so the presses start with mana and come back to the
    // offers last. That way every press is a real change and has to be reported.
    const Step steps[] = {{"top_left/Tabs/ButtonMana", ShopScreen::Mana, "top/MenuMana"},
                          {"top_left/Tabs/ButtonKarma", ShopScreen::Karma, "top/MenuKarma"},
                          {"top_left/Tabs/ButtonFree", ShopScreen::Free, "top/MenuFree"},
                          {"top_left/Tabs/ButtonPromo", ShopScreen::Promos, "top/MenuPromo"}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.button);
        press(shop, s.button);
        EXPECT_EQ(shop->getCurrentTab(), s.tab);
        EXPECT_TRUE(visible(s.menu));
        EXPECT_TRUE(visible(std::string(s.button) + "/Selected"));
    }
    // The host writes a report as the tab, then "<", then the place it was opened from.
    EXPECT_EQ(host.tabs, (std::vector<std::string>{"mana<Shop", "karma<Shop", "free<Shop", "promos<Shop"}));
    press(shop, "top_left/Tabs/ButtonPromo");
    EXPECT_EQ(host.tabs.size(), 4u) << "the current tab's button reports nothing";

    press(shop, "top_left/Tabs/ButtonMana");
    EXPECT_EQ(label(shop, "top/MenuMana/Pack0/LabelAmount"), "5,000");
    EXPECT_TRUE(visible("top/MenuMana/Pack2")) << "the catalogue sells three mana packs";
    EXPECT_FALSE(visible("top/MenuMana/LabelEmpty"));
    EXPECT_FALSE(visible("top/MenuPromo")) << "the offers give way to the mana packs";

    press(shop, "top/Node/ButtonBack");
    tick(1.0f);
    EXPECT_TRUE(stack().empty());
}

// A mana pack's card writes its amount as the player's language writes numbers, beside its price
// in that language's form: "5.000" next to "0,99 $" in German, never "5,000".
TEST_F(StoreScreensTest, APacksAmountIsGroupedAsThePlayersLanguageGroupsNumbers)
{
    testsupport::HostScope<StoreHost> hostInPlace(host);
    useCatalogue();
    // The amount and the price are checked together because both follow the language, yet they
    // group and place their signs differently. French separates thousands with a no-break space,
    // which a plain space would not match.
    struct Case {
        const char* language;
        const char* amount;
        const char* price;
    };
    const Case cases[] = {{"en", "5,000", "$0.99"},    {"de", "5.000", "0,99 $"},   {"fr", "5\u00a0000", "0,99 $"},
                          {"it", "5.000", "0,99 $"},   {"es", "5.000", "0,99 US$"}, {"pt", "5.000", "US$ 0,99"},
                          {"ja", "5,000", "0.99 ドル"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // The language changes before the shop is created, and each case opens a new shop, so no
        // label written in the previous language is read.
        Localization::getInstance().setLanguage(c.language);
        auto* shop = dynamic_cast<ShopScreen*>(screens::open(*scene, "ShopScreen", qz::tools::Any(int32_t(1))));
        ASSERT_NE(shop, nullptr);
        tick(0.6f);
        EXPECT_EQ(label(shop, "top/MenuMana/Pack0/LabelAmount"), c.amount);
        EXPECT_EQ(label(shop, "top/MenuMana/Pack0/LabelPrice"), c.price);
        stack().closeAll();
        tick(0.6f);
    }
    // The language is global and no tear-down here resets it, so the test puts English back before
    // the last checks, which rely on it, and for the tests that follow.
    Localization::getInstance().setLanguage("en");
    // The edges of grouping: three digits get no separator, seven get two, and zero is written as
    // a digit and not as empty text.
    EXPECT_EQ(StoreItem::formatAmount(999), "999");
    EXPECT_EQ(StoreItem::formatAmount(1234567), "1,234,567");
    EXPECT_EQ(StoreItem::formatAmount(0), "0");
}

// An offer's card counts what its pack holds, one thing in the singular: "1 item", "1 Inhalt".
TEST_F(StoreScreensTest, AnOfferHoldingOneThingSaysSoInTheSingular)
{
    testsupport::HostScope<StoreHost> hostInPlace(host);
    useCatalogue();
    // The ids come in the order of the cards, so offers[i] is what card i shows.
    const std::vector<std::string> offers = ShopScreen::offerIds();
    for (const auto& [language, one, many] :
         {std::tuple{"en", "1 item", "2 items"}, std::tuple{"de", "1 Inhalt", "2 Inhalte"},
          std::tuple{"fr", "1 article", "2 articles"}}) {
        SCOPED_TRACE(language);
        Localization::getInstance().setLanguage(language);
        auto* shop = dynamic_cast<ShopScreen*>(screens::open(*scene, "ShopScreen", qz::tools::Any(int32_t(0))));
        ASSERT_NE(shop, nullptr);
        tick(0.6f);
        int singles = 0;
        int several = 0;
        // Stops at whichever ends first, the offers or the cards, because offers beyond the last
        // card have no label to read.
        for (size_t i = 0; i < offers.size() && int(i) < ShopScreen::OFFER_CARDS; ++i) {
            const size_t count = Store::getInstance()->getItem(offers[i])->getContentCount();
            const std::string info =
                label(shop, ("top/MenuPromo/Scroll/Offer" + std::to_string(i) + "/LabelInfo").c_str());
            // The count is the first line of the text. Without a line break find gives npos, and
            // substr then returns the whole text.
            const std::string first = info.substr(0, info.find('\n'));
            if (count == 1) {
                EXPECT_EQ(first, one) << offers[i];
                ++singles;
            }
            if (count == 2) {
                EXPECT_EQ(first, many) << offers[i];
                ++several;
            }
        }
        // Without these two checks the test would pass on a catalogue that has no pack of either
        // size.
        EXPECT_GT(singles, 0) << "the catalogue has a pack of one thing";
        EXPECT_GT(several, 0) << "and one of two";
        stack().closeAll();
        tick(0.6f);
    }
    Localization::getInstance().setLanguage("en");
}

TEST_F(StoreScreensTest, AManaPackIsPaidInMoneyThroughTheMarketAndWithoutAShopGrantsNothing)
{
    testsupport::HostScope<StoreHost> hostInPlace(host);
    useCatalogue();
    auto* shop = dynamic_cast<ShopScreen*>(screens::open(*scene, "ShopScreen", qz::tools::Any(int32_t(1))));
    ASSERT_NE(shop, nullptr);
    tick(0.6f);
    // The first item of the category is the one on card Pack0, which is the card pressed below.
    const StoreItem* pack = Store::getInstance()->getCategoryItems("mana_packs").front();
    EXPECT_EQ(pack->getPriceCurrencyName(), "market");
    EXPECT_EQ(label(shop, "top/MenuMana/Pack0/LabelPrice"), pack->getPriceText());
    EXPECT_EQ(label(shop, "top/MenuMana/Pack0/LabelPrice").substr(0, 1), "$");
    const uint32_t mana = profile->getMana();
    const uint32_t karma = profile->getKarma();

    // This build has no shop: the notice says purchases are not available, nothing is granted.
    press(shop, "top/MenuMana/Pack0");
    // Four short ticks instead of one long one, because events are delivered at the end of a tick
    // and a purchase passes through several steps. A single tick of 0.8 s would deliver once.
    for (int i = 0; i < 4; ++i) tick(0.2f);
    EXPECT_EQ(profile->getMana(), mana);
    EXPECT_EQ(profile->getKarma(), karma);
    auto* notice = topAs<AlertOk>();
    ASSERT_NE(notice, nullptr) << "no notice";
    EXPECT_EQ(label(notice, "center/MainPanel/LabelInfo"),
              Localization::getInstance().get("Shop/PurchasesUnavailable"));
    press(notice, "center/MainPanel/ButtonOK");
    tick(0.6f);
    ASSERT_EQ(stack().getTop(), shop) << "the waiting screen and the notice are gone";

    // A shop that refuses: the reason; one that confirms: the mana, and only the mana.
    {
        // This market lives in its own block, so it is gone before the confirming one is made.
        testsupport::TestMarket refusing(false);
        press(shop, "top/MenuMana/Pack0");
        for (int i = 0; i < 4; ++i) tick(0.2f);
        notice = topAs<AlertOk>();
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(label(notice, "center/MainPanel/LabelInfo"), Localization::getInstance().get("Shop/PaymentRefused"));
        press(notice, "center/MainPanel/ButtonOK");
        tick(0.6f);
        EXPECT_EQ(profile->getMana(), mana);
    }
    testsupport::TestMarket confirming(true);
    // The same card with a market that confirms: the balance grows by the pack's amount, karma
    // stays as it was, and no notice covers the shop.
    press(shop, "top/MenuMana/Pack0");
    for (int i = 0; i < 4; ++i) tick(0.2f);
    EXPECT_EQ(profile->getMana(), mana + pack->getAmount());
    EXPECT_EQ(profile->getKarma(), karma);
    EXPECT_EQ(stack().getTop(), shop);
    // The balance is already right; this time is for the label to count up to it.
    tick(1.2f);
    EXPECT_EQ(label(shop, kManaCounter), std::to_string(mana + pack->getAmount()));
}

TEST_F(StoreScreensTest, OfflineTheShopIsGoneAndTheShopErrorIsOnTopTitledInThePlayersLanguage)
{
    platform::os::setInternetConnectedOverride(0);
    for (const auto& [language, title] : std::vector<std::pair<std::string, std::string>>{
             {"en", "Shop"}, {"es", "Tienda"}, {"de", "Shop"}, {"ja", "ショップ"}}) {
        SCOPED_TRACE(language);
        Localization::getInstance().setLanguage(language);
        ShopScreen* shop = ShopScreen::create();
        ASSERT_NE(shop, nullptr);
        // Pushed directly and not opened by name: the shop itself finds out that it is offline and
        // gives way to the error screen.
        stack().push(shop);
        tick(1.0f);
        auto* error = topAs<OnlineErrorScreen>();
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(label(error, "center/MainPanel/LabelTitle"), title);
        // One popup on the stack means that the error took the shop's place and does not lie over
        // it.
        EXPECT_EQ(stack().size(), 1u);
        stack().pop(false);
        tick(0.6f);
    }
    // Puts the global language back for the tests that follow.
    Localization::getInstance().setLanguage("en");
}

// Neither service exists on this platform: the free video and the partners' offers each say so.
TEST_F(StoreScreensTest, TheFreeVideoOfTheShopShowsTheNotAvailableAlert)
{
    // Number 3 is the free tab, so its buttons are on the screen without a press on the tab.
    auto* shop = dynamic_cast<ShopScreen*>(screens::open(*scene, "ShopScreen", qz::tools::Any(int32_t(3))));
    ASSERT_NE(shop, nullptr);
    tick(0.6f);
    press(shop, "top/MenuFree/FreeVideo/ButtonPromo");
    tick(0.5f);
    // The shop stays below the alert, which makes two.
    ASSERT_EQ(stack().size(), 2u);
    EXPECT_EQ(label(stack().getTop(), "center/MainPanel/LabelTitle"),
              Localization::getInstance().get("Generic/NotAvailable"));
    press(stack().getTop(), "center/MainPanel/ButtonOK");
    tick(0.5f);
    // The first alert has to be gone before the next press, or the count of two below could be the
    // old alert and prove nothing.
    ASSERT_EQ(stack().getTop(), shop);
    press(shop, "top/MenuFree/OfferWall/ButtonPromo");
    tick(0.5f);
    ASSERT_EQ(stack().size(), 2u) << "the offer wall opens nothing and says nothing";
    EXPECT_EQ(label(stack().getTop(), "center/MainPanel/LabelTitle"),
              Localization::getInstance().get("Generic/NotAvailable"));
    // Both alerts carry the same title, so the text is what tells the partners' offers from the
    // video.
    EXPECT_EQ(label(stack().getTop(), "center/MainPanel/LabelInfo"),
              Localization::getInstance().get("Shop/OfferWallNotAvailable"));
}

// ---- not enough currency ----------------------------------------------------------------------

TEST_F(StoreScreensTest, UsingKarmaTakesTheKarmaFirstAndOnlyThenAddsTheMana)
{
    // The cost is rounded up: 1200 / 500 is 2.4, so 3 karma. With 5 karma, 2 remain and exactly
    // 1200 mana is added, not the 1500 that 3 karma would be worth. With 2 karma the price cannot
    // be paid, so none is taken and no mana is added. Cancel changes neither balance.
    struct Case {
        uint32_t karma;
        const char* button;
        uint32_t karmaAfter;
        uint32_t manaAdded;
    };
    // 1200 mana at 500 mana per karma: 3 karma.
    const Case cases[] = {{5, "center/MainPanel/ButtonUse", 2, 1200},
                          {2, "center/MainPanel/ButtonUse", 2, 0},
                          {5, "center/MainPanel/ButtonCancel", 5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + std::to_string(c.karma));
        profile = Profile::createDefault();
        ProfileManager::getInstance().setCurrentProfile(profile);
        // Emptied and refilled, so the case's karma is exact whatever a default profile holds.
        profile->spendKarma(profile->getKarma());
        profile->addKarma(c.karma);
        const uint32_t mana = profile->getMana();
        // The argument is the missing mana alone; the price in karma is worked out on the way to
        // the popup.
        BasePopup* popup = screens::open(*scene, "NotEnoughManaUseKarmaScreen", qz::tools::Any(int32_t(1200)));
        ASSERT_NE(popup, nullptr);
        tick(0.4f);
        // This popup writes the amount without grouping, "1200", unlike the cards of the shop.
        EXPECT_EQ(label(popup, "center/MainPanel/LabelNeed/AnchorPoint/LabelManaCost"), "1200");
        EXPECT_EQ(label(popup, "center/MainPanel/LabelUse/AnchorPoint/LabelKarmaCost"), "3");
        press(popup, c.button);
        tick(0.5f);
        EXPECT_TRUE(stack().empty());
        EXPECT_EQ(profile->getKarma(), c.karmaAfter);
        EXPECT_EQ(profile->getMana(), mana + c.manaAdded);
    }
}

TEST_F(StoreScreensTest, EachAmountOfTheShortOfCurrencyPopupsStandsRightOfItsIconAndItsWords)
{
    // A row names a popup and one of its lines. The popup is made by a plain function pointer,
    // which a lambda converts to only as long as it captures nothing.
    struct Line {
        BasePopup* (*make)();
        const char* line;
        const char* amount;
    };
    const Line lines[] = {
        {[]() -> BasePopup* { return NotEnoughKarmaOpenShopScreen::create(12); }, "LabelNeed", "LabelManaCost"},
        {[]() -> BasePopup* { return NotEnoughManaOpenShopScreen::create(300); }, "LabelNeed", "LabelManaCost"},
        {[]() -> BasePopup* { return NotEnoughManaUseKarmaScreen::create(1200, 3, nullptr); }, "LabelNeed",
         "LabelManaCost"},
        {[]() -> BasePopup* { return NotEnoughManaUseKarmaScreen::create(1200, 3, nullptr); }, "LabelUse",
         "LabelKarmaCost"},
    };
    for (const Line& l : lines) {
        // A new popup is made for every row, so the two lines of the karma offer are measured on
        // separate ones.
        BasePopup* popup = open(l.make());
        ASSERT_NE(popup, nullptr);
        SCOPED_TRACE(popup->getScreenName() + " " + l.line);
        const std::string line = std::string("center/MainPanel/") + l.line;
        // The three controls have different parents, so their edges can be compared only as world
        // rectangles.
        const Rect words = textboxes::worldRect(popup->getControl(line + "/LabelText"));
        const Rect icon = textboxes::worldRect(popup->getControl(line + "/AnchorPoint/Icon"));
        const Rect amount = textboxes::worldRect(popup->getControl(line + "/AnchorPoint/" + l.amount));
        // Touching edges are allowed; it is an overlap that fails.
        EXPECT_LE(words.getMaxX(), icon.getMinX()) << "the words run under the icon";
        EXPECT_LE(icon.getMaxX(), amount.getMinX()) << "the amount starts under or left of its icon";
        stack().pop(false);
        tick(0.5f);
    }
}

TEST_F(StoreScreensTest, TheOpenShopPopupsOpenTheirTabAndReuseAShopBelow)
{
    // The karma popup reports the player's choice once, when it leaves.
    std::vector<bool> results;
    // A negative amount is written as it stands, with its sign, and is neither cut to zero nor
    // refused.
    auto* karma = NotEnoughKarmaOpenShopScreen::create(-4);
    ASSERT_NE(karma, nullptr);
    // Set before the popup is opened, so the handler is in place for whichever way it closes.
    karma->onResult = [&results](bool opened) { results.push_back(opened); };
    open(karma);
    EXPECT_EQ(label(karma, "center/MainPanel/LabelNeed/AnchorPoint/LabelManaCost"), "-4");
    press(karma, "center/MainPanel/Regular/ButtonCancel");
    tick(0.5f);
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_TRUE(stack().empty());

    karma = open(NotEnoughKarmaOpenShopScreen::create(12));
    ASSERT_NE(karma, nullptr);
    karma->onResult = [&results](bool opened) { results.push_back(opened); };
    press(karma, "center/MainPanel/Regular/ButtonDirect");
    tick(0.6f);
    // The list is shared by both popups: false from the cancelled one, then a single true from
    // this one.
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
    auto* shop = topAs<ShopScreen>();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getCurrentTab(), ShopScreen::Karma);
    // The stack can hold on to a name of its own while one screen gives way to another. Once the
    // shop is up, its answer has to be the top popup's name again.
    EXPECT_EQ(stack().getScreenName(), stack().getTop()->getScreenName()) << "the frozen name is cleared";

    // Over the shop: the mana popup reuses it.
    auto* mana = open(NotEnoughManaOpenShopScreen::create(300));
    ASSERT_NE(mana, nullptr);
    // The shop below stands on the karma tab, so the switch to mana shows that this press reached
    // it.
    press(mana, "center/MainPanel/Regular/ButtonOpen");
    tick(0.6f);
    // One popup left, and the same pointer as before: the mana popup has closed and no second shop
    // was stacked on the first.
    ASSERT_EQ(stack().size(), 1u);
    EXPECT_EQ(stack().getTop(), shop);
    EXPECT_EQ(shop->getCurrentTab(), ShopScreen::Mana);
}

} // namespace
