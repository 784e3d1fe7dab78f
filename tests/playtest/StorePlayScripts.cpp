// The store as a new player meets it: the profile starts with the catalogue's amounts, and in
// the "Game" preset the skin button opens the skin chooser with the swordsman's family, where
// the hero can be put on; the world is then saved without asking for the look on sale. Pictures go to
// build/screenshots/play-test/store/.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PlaySession.h"
#include "PlaySteps.h"
#include "entities/Entity.h"
#include "foundation/StringHash.h"
#include "entities/EntityManager.h"
#include "gui/BasePopup.h"
#include "gui/gameplay/popups/SkinScreen.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "gui/menu/MainMenu.h"
#include "modes/GameMode.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "store/Store.h"
#include "store/StoreItem.h"
#include "support/TempStorage.h"
#include "world/GameBoard.h"
#include "ui/UIText.h"

namespace {

namespace stdfs = std::filesystem;
using namespace playtest;

const char* const kStorePictures = "play-test/store";

void skinChooserOfTheGameWorld(PlaySession& session)
{
    reachMainMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    session.frames(30);

    // A new profile: the catalogue's starting amounts, granted once (the skipped tutorial and the
    // menu share the one grant; the update mana is for profiles older than it).
    Store* store = Store::getInstance();
    ASSERT_TRUE(store->isMarketRefreshed());
    ASSERT_NE(store->getItem("Virus"), nullptr) << "the catalogue sells elements";
    const std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->getKarma(), static_cast<uint32_t>(store->getStartingKarma()));
    EXPECT_EQ(profile->getMana(), static_cast<uint32_t>(store->getStartingMana()));
    session.screenshot("menu-with-the-starting-amounts");

    createGamePresetWorld(session);
    if (::testing::Test::HasFatalFailure()) return;
    closeTheHelp(session);
    ASSERT_EQ(topPopup(), nullptr);

    // The preset's world is saved as it stands: its look on sale is asked for only when chosen.
    saveUnderANewTitle(session, "Swordsman world", "", nullptr);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(session.waitUntil(saveOver, kSaveFrames)) << "the save did not finish";
    EXPECT_FALSE(profile->isElementUnlocked(StringHash("Swordsman")));
    EXPECT_EQ(profile->getMana(), static_cast<uint32_t>(store->getStartingMana())) << "nothing was paid";

    // The swordsman belongs to the hero's family: the skin button shows and opens the chooser.
    Gameplay* gameplay = Gameplay::getCurrent();
    ASSERT_NE(gameplay, nullptr);
    Entity* active = currentMode()->getBoard()->getEntityManager()->getActiveControllable();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->getType().text(), "Swordsman");
    ASSERT_TRUE(session.waitUntil(
        [gameplay] {
            cocos2d::Node* button = gameplay->findControl("top_right/ButtonSkin");
            return button != nullptr && button->isVisible();
        },
        60))
        << "no skin button for the swordsman";
    ASSERT_TRUE(session.clickNode(gameplay->findControl("top_right/ButtonSkin")));
    ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<SkinScreen*>(topPopup()) != nullptr; }, 60));
    session.frames(30);
    auto* chooser = dynamic_cast<SkinScreen*>(topPopup());
    ASSERT_NE(chooser, nullptr);
    std::vector<std::string> offered;
    for (cocos2d::Node* tile : chooser->getTiles()) offered.push_back(tile->getName());
    EXPECT_EQ(offered, (std::vector<std::string>{"Hero", "Swordsman"}));
    session.screenshot("skin-chooser");

    // The hero put on in place of the swordsman.
    ASSERT_FALSE(chooser->getTiles().empty());
    ASSERT_TRUE(session.clickNode(chooser->getTiles().front()->getChildByName("ButtonSkin")));
    ASSERT_TRUE(session.waitUntil(
        [] {
            Entity* now = currentMode()->getBoard()->getEntityManager()->getActiveControllable();
            return now != nullptr && now->getType().text() == "Hero";
        },
        60))
        << "the hero was not put on";
    session.frames(30);
    session.screenshot("hero-put-on");
}

TEST(StorePlay, TheSkinChooserOffersTheSwordsmansFamily)
{
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage("43");
    const std::string pictures = screenshotFolder(repository, kStorePictures);
    removeOldPictures(pictures);
    const RunResult run =
        playOnce(repository, storage.storageBase(), pictures, skinChooserOfTheGameWorld, RunEnd::CloseWindow);
    if (cannotDraw(run)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(run, "the skin chooser");
    expectStepPictures(pictures, 3);
}

} // namespace
