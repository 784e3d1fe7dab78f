// The shop as a player meets it: opened from the main menu's counters, its tabs switched, a
// pack of mana asked for (a real-money offer: this build takes no payment, the notice says so
// and the balance stays), the free video pressed (no video is ever available
// here: the notice says so) and the shop left by its back button. Pictures go to
// build/screenshots/play-test/shop/.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PlaySession.h"
#include "PlaySteps.h"
#include "gui/AlertOk.h"
#include "gui/BasePopup.h"
#include "foundation/Localization.h"
#include "gui/menu/MainMenu.h"
#include "gui/store/ShopScreen.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "store/Store.h"
#include "store/StoreItem.h"
#include "support/TempStorage.h"
#include "ui/UIText.h"

namespace {

namespace stdfs = std::filesystem;
using namespace playtest;

const char* const kShopPictures = "play-test/shop";

ShopScreen* shownShop()
{
    return dynamic_cast<ShopScreen*>(topPopup());
}

void pressInShop(PlaySession& session, const char* path)
{
    ShopScreen* shop = shownShop();
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(session.clickNode(shop->getControl(path))) << path;
    session.frames(20);
}

void shopFromTheMenu(PlaySession& session)
{
    reachMainMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    session.frames(30);
    MainMenu* menu = runningMenu();
    ASSERT_NE(menu, nullptr);
    session.screenshot("menu");

    // The counters of the menu open the shop on its offers.
    ASSERT_TRUE(session.clickNode(menu->getControl("top_right/Shop")));
    ASSERT_TRUE(session.waitUntil([] { return shownShop() != nullptr; }, 60)) << "no shop from the menu";
    session.frames(60);
    EXPECT_EQ(shownShop()->getCurrentTab(), ShopScreen::Promos);
    session.screenshot("shop-offers");

    // The mana tab: the catalogue's packs; the first one bought.
    pressInShop(session, "top_left/Tabs/ButtonMana");
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_EQ(shownShop()->getCurrentTab(), ShopScreen::Mana);
    session.screenshot("shop-mana");
    const std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile();
    ASSERT_NE(profile, nullptr);
    const std::vector<StoreItem*> packs = Store::getInstance()->getCategoryItems("mana_packs");
    ASSERT_FALSE(packs.empty());
    // A real-money pack: this build takes no payment, so the notice says so and nothing comes.
    const uint32_t mana = profile->getMana();
    pressInShop(session, "top/MenuMana/Pack0");
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<AlertOk*>(topPopup()) != nullptr; }, 60))
        << "no notice for the pack";
    session.frames(30);
    auto* info = topPopup()->getControl<cocos2d::ui::Text>("center/MainPanel/LabelInfo");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getString(), Localization::getInstance().get("Shop/PurchasesUnavailable"));
    session.screenshot("mana-not-available");
    ASSERT_TRUE(session.clickNode(topPopup()->getControl("center/MainPanel/ButtonOK")));
    ASSERT_TRUE(session.waitUntil([] { return shownShop() != nullptr; }, 60));
    session.frames(30);
    EXPECT_EQ(profile->getMana(), mana);

    // The free tab: the video is not available on this platform.
    pressInShop(session, "top_left/Tabs/ButtonFree");
    if (::testing::Test::HasFatalFailure()) return;
    session.screenshot("shop-free");
    pressInShop(session, "top/MenuFree/FreeVideo/ButtonPromo");
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<AlertOk*>(topPopup()) != nullptr; }, 60))
        << "no notice for the video";
    session.frames(30);
    session.screenshot("video-not-available");
    ASSERT_TRUE(session.clickNode(topPopup()->getControl("center/MainPanel/ButtonOK")));
    ASSERT_TRUE(session.waitUntil([] { return shownShop() != nullptr; }, 60));
    session.frames(30);

    // Back to the menu.
    pressInShop(session, "top/Node/ButtonBack");
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(session.waitUntil([] { return topPopup() == nullptr; }, 120)) << "the shop stayed";
    session.frames(30);
    session.screenshot("menu-again");
}

TEST(ShopPlay, TheMenuOpensTheShopWhereAPackOfManaIsAskedFor)
{
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage("43");
    const std::string pictures = screenshotFolder(repository, kShopPictures);
    removeOldPictures(pictures);
    const RunResult run = playOnce(repository, storage.storageBase(), pictures, shopFromTheMenu, RunEnd::CloseWindow);
    if (cannotDraw(run)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(run, "the shop");
    expectStepPictures(pictures, 7);
}

} // namespace
