// Locked elements as a player of level 5 meets them in the picker of a new world: the LED, which
// comes at level 6, opens the level-locked popup with its karma price and is unlocked there with
// the karma the player has; the virus, which came at level 5, is sold for mana: its purchase
// popup buys it, the picker hands it to the brush, and it is painted. The player's profile is a
// save written before the game starts, holding the level reached and nothing else; the starting
// karma and mana are the game's own grant. The picker's tab strip is swiped to the tabs as a
// player swipes it.
// Pictures go to build/screenshots/play-test/element-offers/.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "CampaignLevels.h"
#include "PlayerPace.h"
#include "PlaySession.h"
#include "PlaySteps.h"
#include "gui/AlertOk.h"
#include "gui/BasePopup.h"
#include "gui/editor/ElementScreen.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "gui/store/ElementOfferScreens.h"
#include "modes/GameMode.h"
#include "modes/tools/GameBoardTool.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "support/TempStorage.h"
#include "world/ParticleGrid.h"
#include "ui/UIText.h"

namespace {

namespace stdfs = std::filesystem;
using namespace playtest;

const char* const kElementOfferPictures = "play-test/element-offers";

// Frames until the condition holds (at most maxFrames), then the time a player takes to see it.
bool seen(PlaySession& session, Pace& pace, const std::function<bool()>& condition, int maxFrames)
{
    const bool held = session.waitUntil(condition, maxFrames);
    pace.react();
    return held;
}
// The profile's level counts from 0: the player has reached level 5.
constexpr int kLevelReached = 4;

// The profile of a player who has reached level 5 by the missions, as the game saves it.
void writeProfileOfLevelFive(const std::string& storageFolder)
{
    writeProfileSave(storageFolder, R"("level": )" + std::to_string(kLevelReached));
}

void elementOffers(PlaySession& session)
{
    Pace pace(session);
    reachTheMenuAtPace(session, pace);
    if (::testing::Test::HasFatalFailure()) return;
    createWorldAtPace(session, pace);
    if (::testing::Test::HasFatalFailure()) return;
    std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile();
    ASSERT_NE(profile, nullptr);
    ASSERT_EQ(profile->getLevel(), kLevelReached) << "the saved profile was not loaded";
    const uint32_t karma = profile->getKarma();
    const uint32_t mana = profile->getMana();

    // The LED comes at level 6: its popup names the level and a karma price.
    cocos2d::Node* led = pickerCardAtPace(session, pace, "electricity", "LED");
    ASSERT_NE(led, nullptr) << "no LED in the picker";
    ASSERT_TRUE(pace.click(led)) << "the LED card is hidden";
    ASSERT_TRUE(seen(
        session, pace, [] { return dynamic_cast<ElementLevelLocked*>(topPopup()) != nullptr; }, 60))
        << "the LED opened no level-locked popup";
    session.frames(15);
    auto* locked = dynamic_cast<ElementLevelLocked*>(topPopup());
    const int karmaCost = locked->getKarmaCost();
    EXPECT_GT(karmaCost, 0);
    ASSERT_LE(uint32_t(karmaCost), karma) << "the starting karma pays for the LED";
    auto* required = locked->getControl<cocos2d::ui::Text>("center/MainPanel/ContainerCost/LabelRequired");
    ASSERT_NE(required, nullptr);
    EXPECT_NE(required->getString().find('6'), std::string::npos) << required->getString();
    session.screenshot("led-level-locked");
    ASSERT_TRUE(pace.click(locked->getControl("center/MainPanel/ButtonClose")));
    ASSERT_TRUE(seen(
        session, pace, [] { return dynamic_cast<ElementScreen*>(topPopup()) != nullptr; }, 60));
    EXPECT_FALSE(profile->isElementUnlocked(StringHash("LED")));

    // The same card again, while the closed popup may still move out: the card below takes the
    // press, and with the karma the player has the popup unlocks the LED at once.
    ASSERT_TRUE(pace.click(led)) << "the LED card is hidden";
    ASSERT_TRUE(seen(
        session, pace, [] { return dynamic_cast<ElementLevelLocked*>(topPopup()) != nullptr; }, 60));
    locked = dynamic_cast<ElementLevelLocked*>(topPopup());
    ASSERT_TRUE(pace.click(locked->getControl("center/MainPanel/ButtonUnlockByCurrency")))
        << "no unlock button with enough karma";
    // The unlock is confirmed by a notice; its OK leaves the board.
    ASSERT_TRUE(seen(
        session, pace, [] { return dynamic_cast<AlertOk*>(topPopup()) != nullptr; }, 120))
        << "no message after the unlock";
    ASSERT_TRUE(pace.click(topPopup()->getControl("center/MainPanel/ButtonOK")));
    ASSERT_TRUE(seen(
        session, pace, [] { return topPopup() == nullptr; }, 120))
        << "the unlock left a popup open";
    EXPECT_TRUE(profile->isElementUnlocked(StringHash("LED")));
    EXPECT_EQ(profile->getKarma(), karma - uint32_t(karmaCost));
    EXPECT_EQ(currentMode()->getTool()->getElement(), StringHash("LED")) << "the brush paints the LED";

    // At level 5 the virus is for sale: bought with mana from its popup.
    cocos2d::Node* virus = pickerCardAtPace(session, pace, "life", "Virus");
    ASSERT_NE(virus, nullptr) << "no virus in the picker";
    ASSERT_TRUE(pace.click(virus)) << "the virus card is hidden";
    ASSERT_TRUE(seen(
        session, pace, [] { return dynamic_cast<ElementPurchaseConfirmation*>(topPopup()) != nullptr; }, 60))
        << "the virus opened no purchase popup";
    session.frames(15);
    auto* offer = dynamic_cast<ElementPurchaseConfirmation*>(topPopup());
    auto* cost = offer->getControl<cocos2d::ui::Text>("center/MainPanel/ContainerCost/LabelCost");
    ASSERT_NE(cost, nullptr);
    EXPECT_EQ(cost->getString(), "2500");
    session.screenshot("virus-for-sale");
    ASSERT_TRUE(pace.click(offer->getControl("center/MainPanel/Regular/ButtonUnlock")));
    ASSERT_TRUE(seen(
        session, pace, [] { return topPopup() == nullptr; }, 120))
        << "the purchase left a popup open";
    EXPECT_TRUE(profile->isElementUnlocked(StringHash("Virus")));
    EXPECT_EQ(profile->getMana(), mana - 2500);
    ASSERT_EQ(currentMode()->getTool()->getElement(), StringHash("Virus")) << "the brush paints the virus";

    // Painted on the board.
    const float width = float(grid()->getWidth());
    strokeAlongRowAtPace(session, pace, width * 0.3f, width * 0.7f, 5.0f, 10);
    session.frames(10);
    EXPECT_GT(cellsOf("Virus").size(), 0u) << "no virus painted";
    session.screenshot("virus-painted");

    // The picker shows it as owned now.
    cocos2d::Node* owned = pickerCardAtPace(session, pace, "life", "Virus");
    ASSERT_NE(owned, nullptr);
    session.screenshot("virus-unlocked-in-the-picker");
    closePopups(session);
}

TEST(ElementOffersPlay, ALevelLockedElementIsUnlockedWithKarmaAndABoughtElementIsPainted)
{
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage("42");
    writeProfileOfLevelFive(storage.storage());
    const std::string pictures = screenshotFolder(repository, kElementOfferPictures);
    removeOldPictures(pictures);
    const RunResult run = playOnce(repository, storage.storageBase(), pictures, elementOffers, RunEnd::CloseWindow);
    if (cannotDraw(run)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(run, "the element offers");
    expectStepPictures(pictures, 4);
}

} // namespace
