// The economy as a new player meets it: the configuration's starting amounts on the menu, the
// shop's offers and its real-money packs (this build takes no payment: the notice says so and
// nothing is granted), then in a new world one thing of each price kind bought from its screen
// (mana, a level lock paid in karma, a pack) and the not-enough-karma popup, with no counter
// ever rising after a payment in the same currency. Pictures go to
// build/screenshots/play-test/economy/.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PlaySession.h"
#include "PlaySteps.h"
#include "foundation/Localization.h"
#include "foundation/StringHash.h"
#include "gui/AlertOk.h"
#include "gui/BasePopup.h"
#include "gui/editor/ElementScreen.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "gui/menu/MainMenu.h"
#include "gui/store/ElementOfferScreens.h"
#include "gui/store/NotEnoughCurrencyScreens.h"
#include "gui/store/PackScreens.h"
#include "gui/store/ShopScreen.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "store/Store.h"
#include "store/StoreItem.h"
#include "PlayerPace.h"
#include "support/TempStorage.h"
#include "ui/UIText.h"

namespace {

namespace stdfs = std::filesystem;
using namespace playtest;

const char* const kEconomyPictures = "play-test/economy";

std::string textOf(BasePopup* popup, const std::string& path)
{
    auto* label = popup != nullptr ? popup->getControl<cocos2d::ui::Text>(path) : nullptr;
    return label != nullptr ? label->getString() : std::string();
}

template <class Popup>
Popup* waitFor(PlaySession& session)
{
    session.waitUntil([] { return dynamic_cast<Popup*>(topPopup()) != nullptr; }, 90);
    session.frames(20);
    return dynamic_cast<Popup*>(topPopup());
}

// A notice on top (a failed purchase's reason, an unlock's message) with that text; OK closes it.
void expectNotice(PlaySession& session, const std::string& text, const char* picture)
{
    auto* notice = waitFor<AlertOk>(session);
    ASSERT_NE(notice, nullptr) << "no notice saying " << text;
    EXPECT_EQ(textOf(notice, "center/MainPanel/LabelInfo"), text);
    session.screenshot(picture);
    ASSERT_TRUE(session.clickNode(notice->getControl("center/MainPanel/ButtonOK")));
    session.waitUntil([] { return dynamic_cast<AlertOk*>(topPopup()) == nullptr; }, 60);
    session.frames(10);
}

// The picker open on a category, and the element's card in it.
cocos2d::Node* pickerCard(PlaySession& session, const char* category, const char* element)
{
    Pace pace(session);
    return pickerCardAtPace(session, pace, category, element);
}

// The balances after each payment: neither may rise after a payment in its currency.
struct Balances {
    std::vector<uint32_t> mana;
    std::vector<uint32_t> karma;
    void note(const Profile& profile)
    {
        mana.push_back(profile.getMana());
        karma.push_back(profile.getKarma());
    }
};

void shopOffers(PlaySession& session, Profile& profile)
{
    MainMenu* menu = runningMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(session.clickNode(menu->getControl("top_right/Shop")));
    auto* shop = waitFor<ShopScreen>(session);
    ASSERT_NE(shop, nullptr) << "no shop from the menu";
    session.frames(40);
    // The offers: the price list's packs on sale, each with its money price.
    const std::vector<std::string> offers = ShopScreen::offerIds();
    ASSERT_GE(offers.size(), 3u);
    for (size_t i = 0; i < offers.size() && i < size_t(ShopScreen::OFFER_CARDS); ++i) {
        const std::string card = "top/MenuPromo/Scroll/Offer" + std::to_string(i);
        ASSERT_NE(shop->getControl(card), nullptr);
        EXPECT_TRUE(shop->getControl(card)->isVisible()) << card;
        EXPECT_EQ(textOf(shop, card + "/LabelPrice"), Store::getInstance()->getItem(offers[i])->getPriceText());
        EXPECT_EQ(textOf(shop, card + "/LabelPrice").substr(0, 1), "$") << "a money price";
    }
    session.screenshot("shop-offers");

    // The mana packs are real-money offers: their price is money, and this build cannot take it.
    ASSERT_TRUE(session.clickNode(shop->getControl("top_left/Tabs/ButtonMana")));
    session.frames(20);
    EXPECT_EQ(textOf(shop, "top/MenuMana/Pack0/LabelPrice"), "$0.99");
    EXPECT_EQ(textOf(shop, "top/MenuMana/Pack2/LabelPrice"), "$9.99");
    session.screenshot("shop-mana-money-prices");
    const uint32_t mana = profile.getMana();
    ASSERT_TRUE(session.clickNode(shop->getControl("top/MenuMana/Pack2")));
    expectNotice(session, Localization::getInstance().get("Shop/PurchasesUnavailable"), "mana-pack-not-available");
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_EQ(profile.getMana(), mana) << "a refused payment grants nothing";

    shop = dynamic_cast<ShopScreen*>(topPopup());
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(session.clickNode(shop->getControl("top/Node/ButtonBack")));
    ASSERT_TRUE(session.waitUntil([] { return topPopup() == nullptr; }, 120)) << "the shop stayed";
    session.frames(20);
}

void economy(PlaySession& session)
{
    reachMainMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    session.frames(30);
    Store* store = Store::getInstance();
    const std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile();
    ASSERT_NE(profile, nullptr);
    // A new profile holds the configuration's starting amounts, granted once.
    EXPECT_EQ(profile->getMana(), uint32_t(store->getStartingMana()));
    EXPECT_EQ(profile->getKarma(), uint32_t(store->getStartingKarma()));
    session.screenshot("menu-starting-amounts");

    shopOffers(session, *profile);
    if (::testing::Test::HasFatalFailure()) return;

    createWorldFromTheMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    closeTheHelp(session);
    Balances paid;
    paid.note(*profile);

    // Mana: the multi element from its purchase popup.
    cocos2d::Node* multi = pickerCard(session, "solids", "Multi");
    ASSERT_NE(multi, nullptr) << "no multi in the picker";
    ASSERT_TRUE(session.clickNode(multi));
    auto* offer = waitFor<ElementPurchaseConfirmation>(session);
    ASSERT_NE(offer, nullptr) << "multi opened no purchase popup";
    EXPECT_EQ(textOf(offer, "center/MainPanel/ContainerCost/LabelCost"), "4000");
    session.screenshot("multi-for-mana");
    ASSERT_TRUE(session.clickNode(offer->getControl("center/MainPanel/Regular/ButtonUnlock")));
    ASSERT_TRUE(session.waitUntil([] { return topPopup() == nullptr; }, 120)) << "the purchase left a popup open";
    session.frames(60);
    EXPECT_TRUE(profile->isElementUnlocked(StringHash("Multi")));
    EXPECT_EQ(profile->getMana(), paid.mana.back() - 4000u);
    paid.note(*profile);

    // A level lock paid in karma: the virus waits for level 5, or for its karma now.
    cocos2d::Node* virus = pickerCard(session, "life", "Virus");
    ASSERT_NE(virus, nullptr) << "no virus in the picker";
    ASSERT_TRUE(session.clickNode(virus));
    auto* locked = waitFor<ElementLevelLocked>(session);
    ASSERT_NE(locked, nullptr) << "the virus opened no level-lock popup";
    const int karmaCost = locked->getKarmaCost();
    ASSERT_GT(karmaCost, 0);
    ASSERT_LE(uint32_t(karmaCost), profile->getKarma());
    EXPECT_EQ(textOf(locked, "center/MainPanel/ButtonUnlockByCurrency/LabelCurrency"), std::to_string(karmaCost));
    session.screenshot("virus-level-lock");
    ASSERT_TRUE(session.clickNode(locked->getControl("center/MainPanel/ButtonUnlockByCurrency")));
    Localization& texts = Localization::getInstance();
    expectNotice(session, texts.format("LevelLockScreen/Unlocked", texts.get("ElementName/Virus")),
                 "virus-unlocked-message");
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_TRUE(profile->isElementUnlocked(StringHash("Virus")));
    EXPECT_EQ(profile->getKarma(), paid.karma.back() - uint32_t(karmaCost));
    paid.note(*profile);

    // Karma short: the void costs more than is left, and its popup says how much is missing.
    cocos2d::Node* voidCard = pickerCard(session, "solids", "Void");
    ASSERT_NE(voidCard, nullptr) << "no void in the picker";
    ASSERT_TRUE(session.clickNode(voidCard));
    offer = waitFor<ElementPurchaseConfirmation>(session);
    ASSERT_NE(offer, nullptr);
    ASSERT_TRUE(session.clickNode(offer->getControl("center/MainPanel/Regular/ButtonUnlock")));
    auto* shortOf = waitFor<NotEnoughKarmaOpenShopScreen>(session);
    ASSERT_NE(shortOf, nullptr) << "no not-enough-karma popup";
    session.screenshot("not-enough-karma");
    ASSERT_TRUE(session.clickNode(shortOf->getControl("center/MainPanel/Regular/ButtonCancel")));
    session.frames(40);
    EXPECT_FALSE(profile->isElementUnlocked(StringHash("Void")));
    closePopups(session);
    paid.note(*profile);

    // A pack: the spawner is sold in the clones pack; its Buy goes to the market.
    cocos2d::Node* spawner = pickerCard(session, "electricity", "E.Spawner");
    ASSERT_NE(spawner, nullptr) << "no spawner in the picker";
    ASSERT_TRUE(session.clickNode(spawner));
    offer = waitFor<ElementPurchaseConfirmation>(session);
    ASSERT_NE(offer, nullptr) << "the spawner opened no offer";
    ASSERT_TRUE(offer->getControl("center/MainPanel/ButtonPack")->isVisible());
    ASSERT_TRUE(session.clickNode(offer->getControl("center/MainPanel/ButtonPack")));
    auto* pack = waitFor<PromoPackScreen>(session);
    ASSERT_NE(pack, nullptr) << "the pack button opened no pack";
    EXPECT_EQ(textOf(pack, "center/ButtonPurchase/LabelCash"), "$1.99");
    session.screenshot("clones-pack");
    ASSERT_TRUE(session.clickNode(pack->getControl("center/ButtonPurchase")));
    expectNotice(session, Localization::getInstance().get("Shop/PurchasesUnavailable"), "clones-pack-not-available");
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_FALSE(profile->isElementUnlocked(StringHash("E.Spawner")));
    closePopups(session);
    paid.note(*profile);

    // No counter rose after a payment in its currency.
    for (size_t i = 1; i < paid.mana.size(); ++i) {
        EXPECT_LE(paid.mana[i], paid.mana[i - 1]) << "mana rose at step " << i;
        EXPECT_LE(paid.karma[i], paid.karma[i - 1]) << "karma rose at step " << i;
    }
}

TEST(EconomyPlay, ANewPlayerBuysOneThingOfEachPriceKindAndMoneyOffersGrantNothing)
{
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage("44");
    const std::string pictures = screenshotFolder(repository, kEconomyPictures);
    removeOldPictures(pictures);
    const RunResult run = playOnce(repository, storage.storageBase(), pictures, economy, RunEnd::CloseWindow);
    if (cannotDraw(run)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(run, "the economy");
    expectStepPictures(pictures, 10);
}

} // namespace
