// The loading screen on its shipped layout under a scripted clock: the plain form's work 1.5 s
// after showing, the continue offer's countdown, payment and the not-enough-karma detour, the
// avatar of each controlled character, and the plain form the story level gets in the game.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DialogFixture.h"
#include "app/GameStoryHost.h"
#include "gui/campaign/LoadingScreen.h"
#include "gui/store/NotEnoughCurrencyScreens.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "store/Store.h"
#include "story/StoryHost.h"
#include "ui/UIText.h"

using namespace cocos2d;

namespace {

// Fixture that gives each test a fresh default profile as the current one and collects the results
// of the continue offer: true for paid, false for declined. The profile is withdrawn again before
// the base is torn down.
class LoadingScreenTest : public guitest::DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        linkGameResources();
        profile = Profile::createDefault();
        ProfileManager::getInstance().setCurrentProfile(profile);
    }
    void TearDown() override
    {
        ProfileManager::getInstance().setCurrentProfile(nullptr);
        DialogFixture::TearDown();
    }

    void setKarma(uint32_t karma)
    {
        // The balance is set by spending all of it and then adding the wanted sum: from 7 to 2
        // means spending 7 and adding 2.
        profile->spendKarma(profile->getKarma());
        profile->addKarma(karma);
    }

    // An offer form with its outcomes recorded.
    LoadingScreen* openOffer(int karmaCost, int timeout)
    {
        LoadingScreen* offer = LoadingScreen::createExtraLife(karmaCost, timeout);
        EXPECT_NE(offer, nullptr);
        if (offer == nullptr) return nullptr;
        // The callback is set before the push, so no result can come before there is something to
        // record it.
        offer->setOnContinueResult([this](bool paid) { outcomes.push_back(paid); });
        stack().push(offer);
        return offer;
    }

    std::shared_ptr<Profile> profile;
    std::vector<bool> outcomes;
};

TEST_F(LoadingScreenTest, ThePlainFormRunsItsWorkOneAndAHalfSecondsAfterShowingAndItsClosedCallbackOnClose)
{
    LoadingScreen* screen = LoadingScreen::create();
    ASSERT_NE(screen, nullptr);
    int work = 0;
    int closed = 0;
    screen->setText("Loading...");
    // Both callbacks are in place before the push, because the delay counts from the moment the
    // screen is shown.
    screen->setOnAfterPush([&work] { ++work; });
    screen->setOnClosed([&closed] { ++closed; });
    stack().push(screen);
    EXPECT_EQ(textAt(screen, "center/Label"), "Loading...");
    EXPECT_FALSE(screen->getControl("center/Continue")->isVisible());
    // 1.4 s lies just before the 1.5 s mark and the next 0.2 s crosses it, at 1.6 s. The 3 s after
    // that would reveal a timer that repeats.
    advance(1.4f);
    EXPECT_EQ(work, 0) << "the screen shows first";
    advance(0.2f);
    EXPECT_EQ(work, 1);
    advance(3.0f);
    EXPECT_EQ(work, 1) << "once";
    // The plain form binds no currency button and pays nothing on a purchase.
    EXPECT_TRUE(screen->getWidgetCallbacks().empty());
    setKarma(5);
    // The event is handed over directly. On an offer it could pay the continue, so the untouched 5
    // shows that the plain form ignores it.
    screen->onEvent(store_events::ITEM_PURCHASE_COMPLETED, qz::tools::Any());
    EXPECT_EQ(profile->getKarma(), 5u);
    stack().pop(false);
    advance(0.1f);
    EXPECT_EQ(closed, 1);
}

TEST_F(LoadingScreenTest, TheCountdownShowsTenToOneThenDeclinesEverySecondUntilClosed)
{
    setKarma(0);
    LoadingScreen* offer = openOffer(1, 10);
    ASSERT_NE(offer, nullptr);
    EXPECT_FALSE(offer->getControl("center/Label")->isVisible());
    EXPECT_TRUE(offer->getControl("center/Continue")->isVisible());
    EXPECT_FALSE(offer->getControl("center/Continue/ButtonVideo")->isVisible());
    EXPECT_EQ(textAt(offer, "center/Continue/ButtonCurrency/Label"), "1");
    std::vector<std::string> shown;
    // The first tick shows the full time-out, not one less, so ten ticks show 10 down to 1 and
    // nothing is declined during them.
    for (int tick = 1; tick <= 10; ++tick) {
        advance(1.0f);
        shown.push_back(textAt(offer, "center/Continue/LabelHurry/Anchor/LabelTimer"));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"10", "9", "8", "7", "6", "5", "4", "3", "2", "1"}));
    EXPECT_TRUE(outcomes.empty());
    advance(1.0f);
    EXPECT_EQ(outcomes, std::vector<bool>{false}) << "the eleventh tick declines";
    // The offer does not close itself: it declines again at 12 and 13 seconds, which makes three
    // in all. Whoever receives the result has to close the screen.
    advance(2.0f);
    EXPECT_EQ(outcomes, (std::vector<bool>{false, false, false})) << "until the caller closes it";

    // A time-out of 0 declines one second after showing.
    stack().closeAll();
    outcomes.clear();
    ASSERT_NE(openOffer(1, 0), nullptr);
    // With no time to count, the very first tick declines. At 0.9 s it has not come yet, at 1.1 s
    // it has come once.
    advance(0.9f);
    EXPECT_TRUE(outcomes.empty());
    advance(0.2f);
    EXPECT_EQ(outcomes, std::vector<bool>{false});
}

TEST_F(LoadingScreenTest, EnoughKarmaPaysAtOnceAndShortKarmaStopsTheCountdownUntilThePlayerReturns)
{
    // Exactly the price, so paying must succeed and leave 0.
    setKarma(3);
    LoadingScreen* offer = openOffer(3, 10);
    ASSERT_NE(offer, nullptr);
    advance(2.0f);
    offer->onCurrencyButton();
    EXPECT_EQ(outcomes, std::vector<bool>{true});
    EXPECT_EQ(profile->getKarma(), 0u);
    EXPECT_FALSE(offer->isCountdownRunning());
    // Longer than the eleven ticks that a running countdown would need to decline.
    advance(15.0f);
    EXPECT_EQ(outcomes, std::vector<bool>{true}) << "no decline after paying";

    // One karma short: the not-enough-karma popup asks for 1 and the countdown waits.
    stack().closeAll();
    outcomes.clear();
    // 2 against a price of 3. The press must not take the 2 that are there, and it opens the shop
    // popup instead of reporting a result.
    setKarma(2);
    offer = openOffer(3, 10);
    advance(4.0f);
    offer->onCurrencyButton();
    auto* shortOf = dynamic_cast<NotEnoughKarmaOpenShopScreen*>(stack().getTop());
    ASSERT_NE(shortOf, nullptr);
    EXPECT_FALSE(offer->isCountdownRunning());
    EXPECT_EQ(profile->getKarma(), 2u);
    // Twice the time-out passes under the popup, so a countdown that was still running would have
    // declined by now.
    advance(20.0f);
    EXPECT_TRUE(outcomes.empty());
    // Back without buying: the countdown starts again from the full time-out.
    stack().pop(false);
    advance(0.1f);
    EXPECT_TRUE(offer->isCountdownRunning());
    // Four seconds had already gone by before the detour, so 10 shows a fresh start and not a
    // resumed count.
    EXPECT_EQ(offer->getSecondsLeft(), 10u);
    advance(1.0f);
    EXPECT_EQ(textAt(offer, "center/Continue/LabelHurry/Anchor/LabelTimer"), "10");

    // Karma bought in the shop pays the continue once, whatever the number of store events.
    profile->addKarma(5);
    offer->onEvent(store_events::MARKET_PURCHASE_COMPLETED, qz::tools::Any());
    // The second event finds the continue already paid. The balance was 2 + 5 = 7, so one payment
    // of 3 leaves 4, while a second would have left 1.
    offer->onEvent(store_events::ITEM_PURCHASE_COMPLETED, qz::tools::Any());
    EXPECT_EQ(outcomes, std::vector<bool>{true});
    EXPECT_EQ(profile->getKarma(), 4u);
}

TEST_F(LoadingScreenTest, TheExtraTimeFormNamesItsSecondsAndEachControlledTypeHasItsAvatar)
{
    // The 12 is the number that returns in the label as "+12 seconds". This form shows its own
    // label in place of the extra-life one.
    LoadingScreen* offer = LoadingScreen::createExtraTime(12, 1, 10);
    ASSERT_NE(offer, nullptr);
    open(offer);
    EXPECT_FALSE(offer->getControl("center/Continue/LabelNeed")->isVisible());
    EXPECT_TRUE(offer->getControl("center/Continue/LabelNeedTime")->isVisible());
    EXPECT_EQ(textAt(offer, "center/Continue/LabelNeedTime/Desc"), "+12 seconds");

    // Several types share one avatar, and the empty type gets the same one as Sheep.
    const std::pair<const char*, const char*> avatars[] = {
        {"Caveman", "AniCavemanLoad"},
        {"Controlled", "AniAvatar"},
        {"Fujin", "AniNinja"},
        {"Zombie", "AniZombie"},
        {"Lizard", "AniRocky"},
        {"King", "AniKnight"},
        {"Pacman", "AniMazeChase"},
        {"Shrek", "AniSwamp"},
        {"SuperHamster", "AniSupaHantaro"},
        {"SuperHamsterRunner", "AniSupaHantaro"},
        {"GhostBusterRay", "AniGhostHunt"},
        {"GhostBusterChipper", "AniGhostHunt"},
        {"Sheep", "AniGaia"},
        {"", "AniGaia"},
    };
    // One screen serves all the types in turn, so each call has to remove the avatar before it. A
    // leftover would make two children under the anchor.
    LoadingScreen* plain = LoadingScreen::create();
    ASSERT_NE(plain, nullptr);
    open(plain);
    for (const auto& [type, avatar] : avatars) {
        SCOPED_TRACE(type);
        EXPECT_EQ(LoadingScreen::avatarFor(type), avatar);
        plain->showAvatarFor(type);
        Node* anchor = plain->getControl("center/Anchor");
        ASSERT_EQ(anchor->getChildrenCount(), 1u) << "the avatar's layout replaces the last one";
        EXPECT_EQ(anchor->getChildren().front()->getName(), avatar);
    }
}

// The story level's restart waits on the plain form: the popups close, the work runs 1.5 s
// later and the closed callback when the level closes the screen.
TEST_F(LoadingScreenTest, TheGameShowsTheStoryLevelsRestartOnThePlainForm)
{
    GameStoryHost host;
    // Another popup is open beforehand, so that the size of 1 further down shows it was closed.
    open(guitest::TestPopup::create(&journal, "Other"));
    std::vector<std::string> calls;
    StoryLoadingRequest request;
    request.text = "Loading...";
    request.characterType = "Caveman";
    // The work closes every popup, the loading screen among them, and that is what sets off the
    // closed callback. The order "work", "closed" follows from this.
    request.onAfterPush = [&calls, &host] {
        calls.push_back("work");
        host.closeAllPopups();
    };
    request.onClosed = [&calls] { calls.push_back("closed"); };
    host.showLoadingScreen(request);
    auto* screen = dynamic_cast<LoadingScreen*>(stack().getTop());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(stack().size(), 1u) << "the other popups closed first";
    EXPECT_TRUE(host.isScreenOnTop(StoryScreen::Loading));
    ASSERT_EQ(screen->getControl("center/Anchor")->getChildrenCount(), 1u);
    EXPECT_EQ(screen->getControl("center/Anchor")->getChildren().front()->getName(), "AniCavemanLoad");
    // After 1 s the delay is still running. The second step reaches 2 s and passes the 1.5 s mark,
    // so the work and the closing both fall into it.
    advance(1.0f);
    EXPECT_TRUE(calls.empty());
    advance(1.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"work", "closed"}));
    EXPECT_TRUE(stack().empty());
}

} // namespace
