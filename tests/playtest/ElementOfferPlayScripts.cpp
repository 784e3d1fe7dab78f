// Locked elements as a player meets them in the picker of a new world: acid, which comes at a
// higher level, opens the level-locked popup with its karma price and is unlocked there with
// karma; at level 5 the virus is sold for mana: its purchase popup buys it, the picker hands it
// to the brush, and it is painted.
// Pictures go to build/screenshots/play-test/element-offers/.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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
#include "support/PickerTabs.h"
#include "support/TempStorage.h"
#include "world/ParticleGrid.h"
#include "ui/UIText.h"

namespace {

namespace stdfs = std::filesystem;
using namespace playtest;

const char* const kElementOfferPictures = "play-test/element-offers";

// The picker open on a category, and the element's button in it.
cocos2d::Node* elementOfferButton(PlaySession& session, const char* category, const char* element)
{
    Gameplay* gameplay = Gameplay::getCurrent();
    if (gameplay == nullptr) return nullptr;
    if (!session.clickNode(gameplay->getControl("top/TopBar/Element"))) return nullptr;
    if (!session.waitUntil([] { return dynamic_cast<ElementScreen*>(topPopup()) != nullptr; }, 60)) return nullptr;
    session.frames(30);
    auto* picker = dynamic_cast<ElementScreen*>(topPopup());
    if (ElementScreen::s_selectedCategory != category) {
        cocos2d::Node* tab = revealPickerTab(picker, category);
        session.frames(2);
        if (!session.clickNode(tab)) return nullptr;
        session.frames(10);
    }
    for (cocos2d::Node* item : picker->getListItems())
        if (item->getName() == element) return item->getChildByName("ButtonElement");
    return nullptr;
}

void elementOffers(PlaySession& session)
{
    reachMainMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    createWorldFromTheMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    closeTheHelp(session);
    std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile();
    ASSERT_NE(profile, nullptr);

    // Acid unlocks at level 3: its popup names the level and a karma price.
    cocos2d::Node* acid = elementOfferButton(session, "liquids", "Acid");
    ASSERT_NE(acid, nullptr) << "no acid in the picker";
    ASSERT_TRUE(session.clickNode(acid));
    ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<ElementLevelLocked*>(topPopup()) != nullptr; }, 60))
        << "acid opened no level-locked popup";
    session.frames(30);
    auto* locked = dynamic_cast<ElementLevelLocked*>(topPopup());
    EXPECT_GT(locked->getKarmaCost(), 0);
    auto* required = locked->getControl<cocos2d::ui::Text>("center/MainPanel/ContainerCost/LabelRequired");
    ASSERT_NE(required, nullptr);
    EXPECT_NE(required->getString().find('3'), std::string::npos) << required->getString();
    session.screenshot("acid-level-locked");
    const int karmaCost = locked->getKarmaCost();
    ASSERT_TRUE(session.clickNode(locked->getControl("center/MainPanel/ButtonClose")));
    ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<ElementScreen*>(topPopup()) != nullptr; }, 60));
    EXPECT_FALSE(profile->isElementUnlocked(StringHash("Acid")));

    // With the karma it costs, the same card unlocks it at once and the brush takes it.
    profile->addKarma(uint32_t(karmaCost));
    const uint32_t karma = profile->getKarma();
    // Clicked at once, while the closed popup still moves out: the card below takes the click.
    ASSERT_TRUE(session.clickNode(acid));
    ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<ElementLevelLocked*>(topPopup()) != nullptr; }, 60));
    session.frames(20);
    locked = dynamic_cast<ElementLevelLocked*>(topPopup());
    ASSERT_TRUE(session.clickNode(locked->getControl("center/MainPanel/ButtonUnlockByCurrency")))
        << "no unlock button with enough karma";
    // The unlock is confirmed by a notice; its OK leaves the board.
    ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<AlertOk*>(topPopup()) != nullptr; }, 120))
        << "no message after the unlock";
    session.frames(20);
    ASSERT_TRUE(session.clickNode(topPopup()->getControl("center/MainPanel/ButtonOK")));
    ASSERT_TRUE(session.waitUntil([] { return topPopup() == nullptr; }, 120)) << "the unlock left a popup open";
    EXPECT_TRUE(profile->isElementUnlocked(StringHash("Acid")));
    EXPECT_EQ(profile->getKarma(), karma - uint32_t(karmaCost));
    EXPECT_EQ(currentMode()->getTool()->getElement(), StringHash("Acid")) << "the brush paints acid";

    // At level 5 the virus is for sale: bought with mana from its popup.
    profile->setLevel(5);
    const uint32_t mana = profile->getMana();
    cocos2d::Node* virus = elementOfferButton(session, "life", "Virus");
    ASSERT_NE(virus, nullptr) << "no virus in the picker";
    ASSERT_TRUE(session.clickNode(virus));
    ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<ElementPurchaseConfirmation*>(topPopup()) != nullptr; }, 60))
        << "the virus opened no purchase popup";
    session.frames(30);
    auto* offer = dynamic_cast<ElementPurchaseConfirmation*>(topPopup());
    auto* cost = offer->getControl<cocos2d::ui::Text>("center/MainPanel/ContainerCost/LabelCost");
    ASSERT_NE(cost, nullptr);
    EXPECT_EQ(cost->getString(), "2500");
    session.screenshot("virus-for-sale");
    ASSERT_TRUE(session.clickNode(offer->getControl("center/MainPanel/Regular/ButtonUnlock")));
    ASSERT_TRUE(session.waitUntil([] { return topPopup() == nullptr; }, 120)) << "the purchase left a popup open";
    EXPECT_TRUE(profile->isElementUnlocked(StringHash("Virus")));
    EXPECT_EQ(profile->getMana(), mana - 2500);
    ASSERT_EQ(currentMode()->getTool()->getElement(), StringHash("Virus")) << "the brush paints the virus";

    // Painted on the board.
    Player player(session);
    const float width = float(grid()->getWidth());
    player.strokeAlongRow(width * 0.3f, width * 0.7f, 5.0f, 10);
    session.frames(10);
    EXPECT_GT(cellsOf("Virus").size(), 0u) << "no virus painted";
    session.screenshot("virus-painted");

    // The picker shows it as owned now.
    cocos2d::Node* owned = elementOfferButton(session, "life", "Virus");
    ASSERT_NE(owned, nullptr);
    session.screenshot("virus-unlocked-in-the-picker");
    closePopups(session);
}

TEST(ElementOffersPlay, ALevelLockedElementIsUnlockedWithKarmaAndABoughtElementIsPainted)
{
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage("42");
    const std::string pictures = screenshotFolder(repository, kElementOfferPictures);
    removeOldPictures(pictures);
    const RunResult run = playOnce(repository, storage.storageBase(), pictures, elementOffers, RunEnd::CloseWindow);
    if (cannotDraw(run)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(run, "the element offers");
    expectStepPictures(pictures, 4);
}

} // namespace
