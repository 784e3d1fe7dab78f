// Locked elements as a player meets them in the picker of a new world: acid, which comes at a
// higher level, opens the level-locked popup with its level and karma price.
// Pictures go to build/screenshots/play-test/element-offers/.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "PlaySession.h"
#include "PlaySteps.h"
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
    ASSERT_TRUE(session.clickNode(locked->getControl("center/MainPanel/ButtonClose")));
    ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<ElementScreen*>(topPopup()) != nullptr; }, 60));
    EXPECT_FALSE(profile->isElementUnlocked(StringHash("Acid")));
    closePopups(session);
}

TEST(ElementOffersPlay, ALevelLockedElementInThePickerShowsItsLevelAndKarmaPrice)
{
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage("42");
    const std::string pictures = screenshotFolder(repository, kElementOfferPictures);
    removeOldPictures(pictures);
    const RunResult run = playOnce(repository, storage.storageBase(), pictures, elementOffers, RunEnd::CloseWindow);
    if (cannotDraw(run)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(run, "the element offers");
    expectStepPictures(pictures, 1);
}

} // namespace
