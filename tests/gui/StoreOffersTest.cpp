// The store's element and bundle offers on the shipped layouts over a catalogue of the test's:
// who pays how (mana, the karma exchange, the not-enough popups), the level-locked karma
// price, completions of other purchases left alone, the missing elements bought one by one
// (and a catalogue read again meanwhile), the bundle's countdown under a scripted clock and its
// waiting screen, and the sold elements' pictures and texts.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DialogFixture.h"
#include "foundation/FileSystem.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/JSONNode.h"
#include "store/StoreItemPromoPack.h"
#include "ui/UIText.h"
#include "gui/BaseScene.h"
#include "foundation/Localization.h"
#include "gui/AlertOk.h"
#include "gui/ScreenFactory.h"
#include "gui/editor/ElementScreen.h"
#include "gui/editor/WorldInfoPopup.h"
#include "gui/store/ElementOfferScreens.h"
#include "gui/store/MissingElementScreen.h"
#include "gui/store/NotEnoughCurrencyScreens.h"
#include "gui/store/PackScreens.h"
#include "gui/store/StoreScreens.h"
#include "platform/os/OsSystem.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "store/CurrencyEffects.h"
#include "store/Store.h"
#include "store/StoreHost.h"
#include "store/StoreItem.h"
#include "support/TempStorage.h"

using namespace cocos2d;

namespace {

// The catalogue the fixture serves. A karma is worth 500 mana, and the elements cover mana, karma,
// video, market and pack prices, so a price can be traced by hand. Brute costs 0 by itself and
// shares the category "bundles" with heroes_pack, which contains it. The expected numbers in the
// tests are worked out from these rows, so changing a price, the rate or a timer changes results
// further down.
const char* const kOffersCatalogue = R"({
 "starting_mana_steam": 0, "starting_karma": 0, "mana_karma_rate_steam": 500,
 "directbuy_karma_pack": "karma_small",
 "mana_packs": [{"type": "mana_small", "amount": 5000, "price": 0.99, "market_id": "offers.mana.small", "name": "Handful"}],
 "karma_packs": [{"type": "karma_small", "amount": 10, "price": 0.99, "market_id": "offers.karma.small", "name": "Pinch"}],
 "promo_packs": [
  {"id": "heroes_pack", "category": "bundles", "priority": 1, "price": 1200, "price_currency": "mana",
   "promotion_timer": 90000, "duration": 200000, "content": {"elements": ["Brute", "Snapper"], "mana": 5000},
   "name": "Heroes"},
  {"id": "all_skins_pack", "category": "skins", "priority": 1, "price": 4.99, "price_currency": "market",
   "market_id": "offers.skins", "content": {"all_skins": 1}, "name": "Skins"},
  {"id": "clones_pack", "category": "clones", "priority": 1, "price": 10, "price_currency": "karma",
   "content": {"elements": ["E.Spawner"], "karma": 5}, "name": "Clones"},
  {"id": "road_pack", "category": "road", "priority": 1, "price": 2.99, "price_currency": "market",
   "market_id": "offers.road", "content": {"mana": 1000, "karma": 5, "campaign": "1 - First Steps"}, "name": "Road"}],
 "elements": [
  {"type": "Virus", "price": 2500, "price_currency": "mana"},
  {"type": "Void", "price": 10, "price_currency": "karma"},
  {"type": "Repellite", "price": 4, "price_currency": "karma"},
  {"type": "Smog", "price": 1, "price_currency": "video"},
  {"type": "Multi", "price": 9.99, "price_currency": "market", "market_id": "offers.multi"},
  {"type": "Anchor", "price": 1234567, "price_currency": "mana"},
  {"type": "Detector", "price": 1200, "price_currency": "mana"},
  {"type": "Brute", "price": 0, "price_currency": "pack", "category": "bundles"}]
})";

// Stands in for the game's side of the store: it hands over the catalogue text and writes the log
// calls down as plain strings, in the order they arrive, so that a test can compare the whole list
// at once.
class OffersStoreHost : public StoreHost {
public:
    std::string readDocument(const std::string& name, bool& failed) override
    {
        // One expression sets the out parameter and picks the answer: a request for another
        // document name is reported as failed and gets an empty string.
        failed = name != "store.store_assets_pc";
        return failed ? std::string() : catalogue;
    }
    void logElementOffer(const std::string& elementId, const std::string& currency) override
    {
        reports.push_back("offer " + elementId + " " + currency);
    }
    void logScreenFrom(const std::string& id, const std::string& previousLocation) override
    {
        reports.push_back("screen " + id + " from " + previousLocation);
    }
    void logManaBoughtWithKarma(const std::string& elementId) override
    {
        reports.push_back("mana for karma " + elementId);
    }
    void logElementPurchase(const std::string& elementId, const std::string& currency, int32_t price) override
    {
        reports.push_back("bought " + elementId + " " + currency + " " + std::to_string(price));
    }
    // Not constant, because a test can put another text here and call init on the store again to
    // have it read.
    std::string catalogue = kOffersCatalogue;
    // Grows over the whole test and is emptied by hand where a test wants to compare a later
    // stretch by itself.
    std::vector<std::string> reports;
};

// Adds a public default constructor and nothing else, so the fixture can create and own a store
// and install it as the instance.
class OffersTestStore : public Store {
public:
    OffersTestStore() = default;
};

// Gives each test a fresh default profile, a host and a store of its own, all installed in the
// places where the screens look for them. What is installed globally here has to be taken back in
// TearDown, since those places outlive the fixture.
class StoreOffersTest : public guitest::DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        linkGameResources();
        profile = Profile::createDefault();
        ProfileManager::getInstance().setCurrentProfile(profile);
        CurrencyEffects::setCounterAnimation(true, nullptr);
        // Emptied before the store screens are registered, so the test starts from exactly that
        // set. Opening a screen by its name depends on it.
        screens::clearRegistry();
        registerStoreScreens();
        platform::os::setInternetConnectedOverride(1);
        // The host must be in place before the store's init below, because the catalogue is read
        // through it.
        StoreHost::set(&host);
        store = std::make_unique<OffersTestStore>();
        Store::setInstance(store.get());
        store->init();
        // Delivers what init has queued now, before a popup is open that could receive it in the
        // middle of a test.
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
        // Comes last, so the test starts from zero mana and karma whatever the steps above have
        // given the profile.
        setBalances(0, 0);
    }
    void TearDown() override
    {
        // A test's clock may capture a local variable by reference, and that variable is gone by
        // now, so the system time is put back.
        BuyPromoScreen::clock() = [] { return int64_t(std::time(nullptr)); };
        platform::os::setInternetConnectedOverride(-1);
        // The store is first taken out of its global place and then destroyed, so the instance
        // doesn't point at a dead object. The host goes after it, having served it for as long as
        // it lived.
        Store::setInstance(nullptr);
        store.reset();
        StoreHost::set(nullptr);
        screens::clearRegistry();
        ProfileManager::getInstance().setCurrentProfile(nullptr);
        DialogFixture::TearDown();
    }

    // Sets absolute balances: all that is there is spent before the new amounts are added, so the
    // result doesn't depend on what an earlier case left behind.
    void setBalances(uint32_t mana, uint32_t karma)
    {
        profile->spendMana(profile->getMana());
        profile->spendKarma(profile->getKarma());
        profile->addMana(mana);
        profile->addKarma(karma);
    }

    // Two rounds of running the scene and delivering events. The second, short one picks up what
    // the handlers of the first have queued, such as a completion that follows a purchase. Longer
    // chains need several ticks, and a popup that has to open or close gets more seconds.
    void tick(float seconds = 0.1f)
    {
        advance(seconds);
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
        advance(0.05f);
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    }

    // Gives null both for an empty stack and for a top popup of another type, so a single null
    // check in a test covers both.
    template <class T>
    T* topAs()
    {
        return stack().empty() ? nullptr : dynamic_cast<T*>(stack().getTop());
    }

    // Announces a completed purchase straight through the notifier, without buying anything from
    // the store. It serves to show how an open popup reacts to the item id and the payload. The
    // key names and the string type inside Any are what the listeners read.
    void postCompletion(const std::string& itemId, const std::string& payload)
    {
        Store::Details details;
        details["itemId"] = qz::tools::Any(itemId);
        details["payload"] = qz::tools::Any(payload);
        qz::tools::GlobalNotifier::getInstance().postEvent(store_events::ITEM_PURCHASE_COMPLETED,
                                                           qz::tools::Any(details));
        tick();
    }

    // Empties the stack from the top down and then ticks once, so that what the closing has queued
    // doesn't run into the next case.
    void closeAll()
    {
        while (!stack().empty()) {
            stack().pop(true);
        }
        tick();
    }

    std::shared_ptr<Profile> profile;
    OffersStoreHost host;
    std::unique_ptr<Store> store;
};

// ---- who pays how ------------------------------------------------------------------------------

TEST_F(StoreOffersTest, TheElementOfferBuysWithEnoughManaOffersTheExchangeOrTheShopOtherwise)
{
    // The four ways the unlock button can end: bought at once, the offer to pay the missing mana
    // with karma, or one of the two popups that lead to the shop.
    enum Outcome { Bought, Exchange, ManaShop, KarmaShop };
    struct Case {
        const char* element;
        uint32_t mana, karma;
        Outcome outcome;
        int amount; // the not-enough popup's amount
    };
    // Virus costs 2500 mana, so with 500 there are 2000 missing, and 2000 / 500 makes 4 karma.
    // With 4 karma the exchange is offered, with 3 it is the mana shop. Void costs 10 karma, so 4
    // in hand leave 6 missing; karma has no exchange to fall back on.
    const Case cases[] = {
        {"Virus", 3000, 0, Bought, 0}, {"Virus", 500, 4, Exchange, 2000}, {"Virus", 500, 3, ManaShop, 2000},
        {"Void", 0, 10, Bought, 0},    {"Void", 0, 4, KarmaShop, 6},
    };
    // The profile is kept through the loop, so Virus is already unlocked when its second and third
    // cases run. The offer still goes by the balances and asks for the mana.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.element) + " " + std::to_string(c.mana) + "/" + std::to_string(c.karma));
        setBalances(c.mana, c.karma);
        std::vector<bool> results;
        ElementOfferRequest request;
        request.element = c.element;
        request.onResult = [&results](bool bought) { results.push_back(bought); };
        // Opened by its registered name with the request wrapped in Any, so the registry and the
        // unpacking of the request are exercised as well as the popup itself.
        BasePopup* popup = screens::open(*scene, "ElementPurchaseConfirmation", qz::tools::Any(request));
        ASSERT_NE(popup, nullptr);
        tick(0.4f);
        EXPECT_TRUE(popup->getControl("center/MainPanel/Regular")->isVisible());
        // The same button is pressed in all cases; which popup follows depends on the price and
        // the balances alone.
        press(popup, "center/MainPanel/Regular/ButtonUnlock");
        tick();
        switch (c.outcome) {
        case Bought:
            EXPECT_EQ(results, std::vector<bool>{true});
            EXPECT_TRUE(profile->isElementUnlocked(StringHash(c.element)));
            break;
        case Exchange: {
            auto* exchange = topAs<NotEnoughManaUseKarmaScreen>();
            ASSERT_NE(exchange, nullptr);
            EXPECT_EQ(textAt(exchange, "center/MainPanel/LabelNeed/AnchorPoint/LabelManaCost"),
                      std::to_string(c.amount));
            EXPECT_EQ(textAt(exchange, "center/MainPanel/LabelUse/AnchorPoint/LabelKarmaCost"), "4");
            // Karma spent meanwhile: the exchange grants nothing and buys nothing.
            profile->spendKarma(1);
            press(exchange, "center/MainPanel/ButtonUse");
            tick(0.5f);
            // The exchange was offered at 4 karma and 3 are left, so it has to check the balance
            // again when its button is pressed. Both balances stay as they were and the callback
            // stays silent.
            EXPECT_EQ(profile->getMana(), 500u);
            EXPECT_EQ(profile->getKarma(), 3u);
            EXPECT_TRUE(results.empty());
            break;
        }
        case ManaShop:
            ASSERT_NE(topAs<NotEnoughManaOpenShopScreen>(), nullptr);
            EXPECT_EQ(textAt(stack().getTop(), "center/MainPanel/LabelNeed/AnchorPoint/LabelManaCost"),
                      std::to_string(c.amount));
            EXPECT_TRUE(results.empty());
            break;
        case KarmaShop:
            ASSERT_NE(topAs<NotEnoughKarmaOpenShopScreen>(), nullptr);
            // The karma popup shows its amount under the same label path as the mana popup, in
            // spite of the label's name.
            EXPECT_EQ(textAt(stack().getTop(), "center/MainPanel/LabelNeed/AnchorPoint/LabelManaCost"),
                      std::to_string(c.amount));
            break;
        }
        closeAll();
    }
}

// The case where the exchange goes through: 4 karma give 2000 mana, which with the 500 in hand
// make exactly the price of 2500. Both balances end at 0. The element is bought without a second
// press on the offer, and the callback answers true once.
TEST_F(StoreOffersTest, TheExchangeFromTheElementOfferPaysTheMissingManaWithKarmaAndBuys)
{
    setBalances(500, 4);
    std::vector<bool> results;
    auto* popup = open(ElementPurchaseConfirmation::create("Virus", [&](bool bought) { results.push_back(bought); }));
    press(popup, "center/MainPanel/Regular/ButtonUnlock");
    tick();
    auto* exchange = topAs<NotEnoughManaUseKarmaScreen>();
    ASSERT_NE(exchange, nullptr);
    press(exchange, "center/MainPanel/ButtonUse");
    tick(0.5f);
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(profile->getMana(), 0u);
    EXPECT_EQ(profile->getKarma(), 0u);
    EXPECT_TRUE(profile->isElementUnlocked(StringHash("Virus")));
}

TEST_F(StoreOffersTest, TheElementOfferShowsThePriceAndTheBodyOfItsCurrency)
{
    // What is expected per way of paying: the control that must be visible, the two currency
    // icons, and whether the cost line is shown at all.
    struct Case {
        const char* element;
        const char* body;
        bool manaIcon, karmaIcon, costShown;
    };
    // A video price keeps the cost line but shows neither icon, and a pack price hides the line,
    // since the pack's button carries the price itself.
    const Case cases[] = {{"Virus", "center/MainPanel/Regular", true, false, true},
                          {"Void", "center/MainPanel/Regular", false, true, true},
                          {"Smog", "center/MainPanel/WatchVideo", false, false, true},
                          {"Brute", "center/MainPanel/ButtonPack", false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        auto* popup = open(ElementPurchaseConfirmation::create(c.element, nullptr));
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->getControl(c.body)->isVisible());
        EXPECT_FALSE(popup->getControl("center/MainPanel/DirectBuy")->isVisible());
        EXPECT_EQ(popup->getControl("center/MainPanel/ContainerCost/LabelCost/IconMana")->isVisible(), c.manaIcon);
        EXPECT_EQ(popup->getControl("center/MainPanel/ContainerCost/LabelCost/IconKarma")->isVisible(), c.karmaIcon);
        EXPECT_EQ(popup->getControl("center/MainPanel/ContainerCost")->isVisible(), c.costShown);
        EXPECT_EQ(textAt(popup, "center/MainPanel/ContainerDescription/LabelName"),
                  Localization::getInstance().get(std::string("ElementName/") + c.element));
        // The icon holder comes without the picture; a child in it shows that the picture was
        // loaded and attached.
        EXPECT_FALSE(popup->getControl("center/MainPanel/Container/Icon")->getChildren().empty());
        closeAll();
    }
    // The pack body opens the bundle offer of the element's pack.
    auto* popup = open(ElementPurchaseConfirmation::create("Brute", nullptr));
    // The 1200 is the price of heroes_pack. Brute's own row says 0, so the button has to look the
    // pack up rather than use the element's price.
    EXPECT_EQ(textAt(popup, "center/MainPanel/ButtonPack/Label"), "Get the pack: 1200");
    press(popup, "center/MainPanel/ButtonPack");
    tick(0.4f);
    auto* offer = topAs<BuyPromoScreen>();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->getItemId(), "heroes_pack");
    closeAll();
}

// What the offers tell the analytics: offers made for a short currency, the pack opened from
// an element, the exchange and the purchases of the missing elements.
TEST_F(StoreOffersTest, TheOffersReportShortCurrenciesPacksExchangesAndPurchases)
{
    // Presses the unlock button with balances that are too small and closes whatever popup
    // follows, leaving just the report behind.
    auto pressUnlock = [this](const char* element, uint32_t mana, uint32_t karma) {
        setBalances(mana, karma);
        auto* popup = open(ElementPurchaseConfirmation::create(element, nullptr));
        press(popup, "center/MainPanel/Regular/ButtonUnlock");
        tick();
        closeAll();
    };
    // Void lacks karma and Virus lacks mana with no karma to exchange. The report names the
    // currency that is short.
    pressUnlock("Void", 0, 4);
    pressUnlock("Virus", 500, 0);
    auto* element = open(ElementPurchaseConfirmation::create("Brute", nullptr));
    press(element, "center/MainPanel/ButtonPack");
    tick(0.4f);
    closeAll();
    // The whole list is compared, so a report too many or in another order fails as well.
    EXPECT_EQ(host.reports,
              (std::vector<std::string>{"offer Void karma", "offer Virus mana", "screen heroes_pack from Gameplay"}));

    host.reports.clear();
    // Opens a new missing-elements popup for Virus (2500 mana) and Repellite (4 karma) and presses
    // its purchase button. The popup is returned because the caller may need to press it again
    // once the popup above it is gone.
    auto pressPurchase = [this](uint32_t mana, uint32_t karma) {
        setBalances(mana, karma);
        auto* popup = open(MissingElementScreen::create());
        popup->setMissingElements(
            MissingElementScreen::collectPurchasableElements({StringHash("Virus"), StringHash("Repellite")}));
        press(popup, "center/MainPanel/ButtonPurchase");
        tick();
        return popup;
    };
    // Mana is plentiful, but 3 karma are one short of Repellite's 4, so the karma is reported.
    pressPurchase(5000, 3);
    closeAll();
    // 4 karma for the missing 2000 mana and 4 for Repellite make 8. With 7 the exchange can't be
    // afforded next to Repellite, and since 7 covers Repellite alone, it is the mana that is
    // reported as short.
    pressPurchase(500, 7);
    closeAll();
    MissingElementScreen* popup = pressPurchase(500, 8);
    // With 8 karma the exchange is on top. Using it leaves 2500 mana and 4 karma, exactly the two
    // prices, and the purchase button is then pressed once more to buy.
    press(stack().getTop(), "center/MainPanel/ButtonUse");
    tick(0.5f);
    press(popup, "center/MainPanel/ButtonPurchase");
    // The two elements are bought one after the other, each through its own completion event,
    // hence a second tick before the reports are compared.
    tick();
    tick();
    EXPECT_EQ(host.reports, (std::vector<std::string>{"offer MissingElementPack karma", "offer MissingElementPack mana",
                                                      "mana for karma MissingElementPack", "bought Virus mana 2500",
                                                      "bought Repellite karma 4"}));
    closeAll();
}

// ---- level lock --------------------------------------------------------------------------------

TEST_F(StoreOffersTest, TheLevelLockPriceIsTheKarmaPriceTimesTheMultiplierRoundedUp)
{
    struct Case {
        const char* element;
        int karma;
    };
    // Rate 500, multiplier 1.5: no item 1 -> 2; mana 1200 -> 3 -> 5; karma 4 -> 6; video -> 2;
    // market -> 9999 -> 14999.
    const Case cases[] = {{"Sand", 2}, {"Detector", 5}, {"Repellite", 6}, {"Smog", 2}, {"Multi", 14999}};
    // The order of the steps matters: the price is turned into whole karma first, then multiplied
    // and rounded up again. Detector shows it: 1200 / 500 = 2.4 becomes 3, and 3 x 1.5 = 4.5
    // becomes 5. Rounding just once, at the end, would give 3.6 and so 4.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        EXPECT_EQ(store_offer::lockedKarmaCost(c.element, 1.5f), c.karma);
    }
}

TEST_F(StoreOffersTest, TheLevelLockUnlocksForKarmaOrOffersTheDirectBuyPackFirst)
{
    // Exactly the price: the unlock button, and 0 karma left.
    setBalances(0, 6);
    std::vector<bool> results;
    auto* popup = open(ElementLevelLocked::create("Repellite", [&](bool done) { results.push_back(done); }));
    ASSERT_NE(popup, nullptr);
    // Repellite's 4 karma times 1.5. The balance of 6 is the limit at which the unlock button must
    // still be offered.
    EXPECT_EQ(popup->getKarmaCost(), 6);
    EXPECT_EQ(textAt(popup, "center/MainPanel/ButtonUnlockByCurrency/LabelCurrency"), "6");
    EXPECT_TRUE(popup->getControl("center/MainPanel/ButtonUnlockByCurrency")->isVisible());
    EXPECT_FALSE(popup->getControl("center/MainPanel/DirectBuy")->isVisible());
    press(popup, "center/MainPanel/ButtonUnlockByCurrency");
    tick(0.4f);
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(profile->getKarma(), 0u);
    EXPECT_TRUE(profile->isElementUnlocked(StringHash("Repellite")));
    // The unlock is confirmed by a message.
    auto* message = dynamic_cast<AlertOk*>(stack().getTop());
    ASSERT_NE(message, nullptr) << "no message after the unlock";
    EXPECT_EQ(textAt(message, "center/MainPanel/LabelTitle"),
              Localization::getInstance().get("LevelLockScreen/UnlockedTitle"));
    press(message, "center/MainPanel/ButtonOK");
    tick(0.4f);

    // Too little: the direct-buy pack; completions of other items or payloads change nothing,
    // the direct-buy pack's own shows the unlock button again (which still does nothing).
    results.clear();
    // Void's 10 karma times 1.5 makes 15, so 2 karma are far too few.
    setBalances(0, 2);
    popup = open(ElementLevelLocked::create("Void", [&](bool done) { results.push_back(done); }));
    EXPECT_FALSE(popup->getControl("center/MainPanel/ButtonUnlockByCurrency")->isVisible());
    EXPECT_TRUE(popup->getControl("center/MainPanel/DirectBuy")->isVisible());
    // This 10 is the amount of karma in karma_small, the pack that the catalogue names for direct
    // buying, not the price of Void, which happens to be 10 too.
    EXPECT_EQ(textAt(popup, "center/MainPanel/DirectBuy/ButtonPurchase/LabelA/Anchor/LabelValue"), "10");
    // Three near misses: another element with the right payload, the right id with the payload of
    // a bundle, and the id of another pack with the karma payload. Item id and payload both have
    // to fit.
    postCompletion("Virus", "element");
    postCompletion("Void", "promo_pack");
    postCompletion("mana_small", "karma_pack");
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(stack().getTop(), popup);
    EXPECT_TRUE(popup->getControl("center/MainPanel/DirectBuy")->isVisible());
    // The direct-buy pack's id with its own payload: the popup changes its buttons but stays open
    // and gives no answer yet.
    postCompletion("karma_small", "karma_pack");
    EXPECT_TRUE(popup->getControl("center/MainPanel/ButtonUnlockByCurrency")->isVisible());
    EXPECT_FALSE(popup->getControl("center/MainPanel/DirectBuy")->isVisible());
    // The completion was posted without a purchase, so the profile still has 2 karma of the 15
    // needed. The press must recheck the balance and leave the callback silent.
    press(popup, "center/MainPanel/ButtonUnlockByCurrency");
    tick(0.4f);
    EXPECT_TRUE(results.empty());
    // Its own element's completion answers true.
    postCompletion("Void", "element");
    EXPECT_EQ(results, std::vector<bool>{true});
    tick(0.4f);
    EXPECT_TRUE(stack().empty());
}

// While the offer is open it hears the completions of all purchases, so it must match both the id
// and the payload before it answers. Void under the payload of a bundle isn't the element Void.
TEST_F(StoreOffersTest, TheElementOfferIgnoresCompletionsOfOtherItemsAndPayloads)
{
    std::vector<bool> results;
    auto* popup = open(ElementPurchaseConfirmation::create("Void", [&](bool bought) { results.push_back(bought); }));
    postCompletion("Virus", "element");
    postCompletion("Void", "promo_pack");
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(stack().getTop(), popup);
    postCompletion("Void", "element");
    EXPECT_EQ(results, std::vector<bool>{true});
    // Closing afterwards answers nothing more.
    tick(0.4f);
    // Closing by the player answers false, as the next test shows. After a completion has answered
    // true, the popup's own closing must not add that second answer.
    EXPECT_EQ(results.size(), 1u);
}

// A caller waits for one answer per popup. Cancel and close give it as false, while leaving for
// the missions gives none, so the caller can't read it as a refusal.
TEST_F(StoreOffersTest, TheCloseButtonsAnswerFalseOnceAndTheMissionsButtonAnswersNothing)
{
    std::vector<bool> results;
    auto* offer = open(ElementPurchaseConfirmation::create("Virus", [&](bool bought) { results.push_back(bought); }));
    press(offer, "center/MainPanel/Regular/ButtonCancel");
    tick(0.4f);
    auto* locked = open(ElementLevelLocked::create("Void", [&](bool done) { results.push_back(done); }));
    press(locked, "center/MainPanel/ButtonClose");
    tick(0.4f);
    EXPECT_EQ(results, (std::vector<bool>{false, false}));
    bool missions = false;
    screens::registerScreen("MissionTrackerPopup", [&missions](const qz::tools::Any&) -> BasePopup* {
        missions = true;
        return nullptr;
    });
    locked = open(ElementLevelLocked::create("Void", [&](bool done) { results.push_back(done); }));
    press(locked, "center/MainPanel/ButtonMissions");
    tick(0.4f);
    EXPECT_TRUE(missions);
    EXPECT_EQ(results.size(), 2u);
}

// ---- missing elements --------------------------------------------------------------------------

TEST_F(StoreOffersTest, MissingElementsAreSummedAndBoughtOneByOneThenTheCallerGoesOn)
{
    // Enough for all that is bought later in the test: 3000 mana and 10 karma.
    setBalances(5000, 20);
    int completed = 0;
    MissingElementsRequest request;
    // Smog, Multi and Sand are the odd ones here: paid by video, paid with real money, and not in
    // the catalogue at all.
    for (const char* name : {"Virus", "Void", "Smog", "Multi", "Sand"}) request.elements[name] = name;
    request.continuation = [&completed] { ++completed; };
    auto* popup =
        dynamic_cast<MissingElementScreen*>(screens::open(*scene, "MissingElementScreen", qz::tools::Any(request)));
    ASSERT_NE(popup, nullptr);
    tick(0.4f);
    // Sand is not sold; the market-priced Multi is listed and costs nothing here.
    EXPECT_EQ(popup->getPending().size(), 4u);
    // Virus's 2500 plus Smog, whose video price of 1 is counted as one karma's worth of mana, 500.
    EXPECT_EQ(popup->getManaCost(), 2500 + 500);
    EXPECT_EQ(popup->getKarmaCost(), 10);
    EXPECT_EQ(textAt(popup, "center/MainPanel/ContainerCost/LabelMana"), "3000");
    EXPECT_EQ(textAt(popup, "center/MainPanel/ContainerCost/LabelKarma"), "10");
    // Only the three that mana and karma buy are asked of the store here: the market one waits.
    popup->getPending();
    MissingElementScreen::Elements three;
    for (const char* name : {"Virus", "Void", "Smog"}) three[StringHash(name)] = name;
    // Replaces the list of the open popup, and the sums with it. The continuation from the request
    // stays attached and is expected further down.
    popup->setMissingElements(three);
    press(popup, "center/MainPanel/ButtonPurchase");
    tick();
    tick();
    EXPECT_TRUE(profile->isElementUnlocked(StringHash("Virus")));
    EXPECT_TRUE(profile->isElementUnlocked(StringHash("Void")));
    EXPECT_TRUE(profile->isElementUnlocked(StringHash("Smog")));
    // The video element is really paid for with 500 mana here, matching the sum shown before. Of
    // the karma, Void takes 10 of 20.
    EXPECT_EQ(profile->getMana(), 5000u - 2500u - 500u);
    EXPECT_EQ(profile->getKarma(), 10u);
    tick(0.4f);
    // The caller goes on once for the whole list, not once per element, and the popup is gone by
    // then.
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(stack().empty());
}

// Checks which popup follows when the balances don't cover the list. An exchange has to leave
// enough karma for the elements priced in karma, so it needs 4 + 4 = 8 here. With 7 the mana shop
// opens, and with enough mana but 3 karma the karma shop opens for the 1 missing.
TEST_F(StoreOffersTest, MissingElementsTryTheExchangeThenTheKarmaThenTheMana)
{
    // manaCost 1100 (Detector 1200 is too much: use Smog 500 + Virus... ) built from the list.
    struct Case {
        uint32_t mana, karma;
        const char* top;
        int amount;
    };
    // Virus 2500 mana + Repellite 4 karma: with 500 mana the missing 2000 mana cost 4 karma.
    const Case cases[] = {{500, 8, "NotEnoughManaUseKarmaScreen", 2000},
                          {500, 7, "NotEnoughManaOpenShopScreen", 2000},
                          {5000, 3, "NotEnoughKarmaOpenShopScreen", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.top);
        setBalances(c.mana, c.karma);
        auto* popup = open(MissingElementScreen::create());
        popup->setMissingElements(
            MissingElementScreen::collectPurchasableElements({StringHash("Virus"), StringHash("Repellite")}));
        press(popup, "center/MainPanel/ButtonPurchase");
        tick();
        ASSERT_NE(stack().getTop(), popup);
        // The layout's name tells the three popups apart, so one table can cover them without a
        // cast to each type.
        EXPECT_EQ(stack().getTop()->layoutName(), c.top);
        EXPECT_EQ(textAt(stack().getTop(), "center/MainPanel/LabelNeed/AnchorPoint/LabelManaCost"),
                  std::to_string(c.amount));
        // Pressing the purchase button has spent nothing by itself: none of the elements may be
        // bought while the whole list isn't covered.
        EXPECT_EQ(profile->getMana(), c.mana);
        closeAll();
    }
}

// The sum must come from the item's number and be shown in plain digits; a sum read back from a
// shortened or grouped price text would go wrong at 1234567. A currency with a sum of 0 hides its
// label.
TEST_F(StoreOffersTest, ASevenDigitPriceSumsAsANumberAndAnEmptyListClosesAtOnce)
{
    auto* popup = open(MissingElementScreen::create());
    popup->setMissingElements(MissingElementScreen::collectPurchasableElements({StringHash("Anchor")}));
    EXPECT_EQ(popup->getManaCost(), 1234567);
    EXPECT_EQ(textAt(popup, "center/MainPanel/ContainerCost/LabelMana"), "1234567");
    EXPECT_FALSE(popup->getControl("center/MainPanel/ContainerCost/LabelKarma")->isVisible());
    closeAll();

    int completed = 0;
    popup = open(MissingElementScreen::create());
    popup->onCompleted = [&completed] { ++completed; };
    // Nothing is missing, so pressing the button must not wait for a completion that would not
    // come: the popup calls onCompleted once and closes.
    popup->setMissingElements({});
    EXPECT_FALSE(popup->getControl("center/MainPanel/ContainerCost/LabelMana")->isVisible());
    press(popup, "center/MainPanel/ButtonPurchase");
    tick(0.4f);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(stack().empty());
}

TEST_F(StoreOffersTest, AnElementSoldOnlyInAPackIsNotOfferedAlone)
{
    // Brute comes only with the heroes' pack: a purchase of its own item never completes.
    EXPECT_EQ(MissingElementScreen::collectPurchasableElements({StringHash("Brute"), StringHash("Virus")}),
              (MissingElementScreen::Elements{{StringHash("Virus"), "Virus"}}));
    // Far more than is needed, so a shortage of currency can't be the reason that Brute stays
    // locked.
    setBalances(10000, 20);
    int completed = 0;
    auto* popup = open(MissingElementScreen::create());
    popup->onCompleted = [&completed] { ++completed; };
    popup->setMissingElements(MissingElementScreen::collectPurchasableElements({StringHash("Brute")}));
    press(popup, "center/MainPanel/ButtonPurchase");
    tick(0.4f);
    EXPECT_EQ(completed, 1) << "nothing to buy: the action goes on";
    EXPECT_FALSE(profile->isElementUnlocked(StringHash("Brute")));
}

// The popup stays open while the store replaces its items, so it has to find an item again by its
// name when it comes to buy it and skip one that is no longer sold.
TEST_F(StoreOffersTest, ACatalogueReadAgainWhileMissingElementsAreOpenLeavesNoDanglingItem)
{
    setBalances(10000, 20);
    int completed = 0;
    auto* popup = open(MissingElementScreen::create());
    popup->onCompleted = [&completed] { ++completed; };
    popup->setMissingElements(MissingElementScreen::collectPurchasableElements(
        {StringHash("Virus"), StringHash("Void"), StringHash("Detector")}));
    // The catalogue is read again (the network came back) without Void: every old item is gone.
    std::string catalogue = kOffersCatalogue;
    // Must match the row in kOffersCatalogue character for character: if find came back
    // empty-handed, erase would throw std::out_of_range. The trailing comma belongs to it, so that
    // the array stays valid JSON.
    const std::string voidRow = R"({"type": "Void", "price": 10, "price_currency": "karma"},)";
    catalogue.erase(catalogue.find(voidRow), voidRow.size());
    host.catalogue = catalogue;
    // A second init on the same store stands for the reload. The popup still has the list it was
    // given from the first catalogue.
    store->init();
    qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    press(popup, "center/MainPanel/ButtonPurchase");
    // Enough rounds for the purchases to follow one another, with some to spare. Void in the
    // middle must not stall the rest, and the end is still reported once.
    for (int i = 0; i < 4; ++i) tick();
    EXPECT_TRUE(profile->isElementUnlocked(StringHash("Virus")));
    EXPECT_TRUE(profile->isElementUnlocked(StringHash("Detector")));
    EXPECT_FALSE(profile->isElementUnlocked(StringHash("Void")));
    EXPECT_EQ(completed, 1);
}

// ---- bundle offer ------------------------------------------------------------------------------

// The bundles that have an offer title of their own are titled as their shop card names them
// ("name" and "name_<language>" of the game's promotion packs in store_assets_pc.json), in every
// language.
TEST_F(StoreOffersTest, ABundlesOfferIsTitledAsItsShopCardInEveryLanguage)
{
    bool failed = false;
    // Reads the game's own catalogue from the repository, not the test's, as the aim is to keep
    // two shipped data files in step.
    const std::string text = fs::readFile(repository + "/GameResources/Config/store_assets_pc.json", failed);
    ASSERT_FALSE(failed);
    bool error = false;
    // Owns the whole tree. The nodes taken from it below are plain pointers into it and hold as
    // long as it does.
    std::unique_ptr<qz::tools::JSONNode> root(qz::tools::JSONNode::parse(text, &error));
    ASSERT_FALSE(error);
    ASSERT_TRUE(root != nullptr && root->isObject());
    const qz::tools::JSONNode* items = root->get("promo_packs");
    ASSERT_TRUE(items != nullptr && items->isArray());
    const std::pair<const char*, const char*> titled[] = {
        {"heroes_pack", "BuyAllElementsPackScreen/heroes_pack.title"}};
    Localization& texts = Localization::getInstance();
    for (const auto& [id, title] : titled) {
        const qz::tools::JSONNode* pack = nullptr;
        for (const qz::tools::JSONNode* item : items->as_array())
            if (qz::tools::json::getStringOrDefault(item->get("id"), "") == id) pack = item;
        ASSERT_NE(pack, nullptr) << id;
        // English has the bare key "name"; other languages add their code, as in "name_fr". A name
        // missing from the pack reads as empty and so differs from a title that has text.
        for (const char* language : {"en", "fr", "it", "de", "es", "pt", "zh_HANS", "ja"}) {
            texts.setLanguage(language);
            const std::string key = std::string(language) == "en" ? "name" : std::string("name_") + language;
            EXPECT_EQ(texts.get(title), qz::tools::json::getStringOrDefault(pack->get(key), ""))
                << id << " " << language;
        }
    }
    // The language belongs to the shared Localization instance, so it is set back for the tests
    // that follow.
    texts.setLanguage("en");
}

// Two spans run from the same start: the promotion of 90000 seconds (25 hours), which is counted
// down, and the offer of 200000 seconds, which decides whether the pack can be bought. The test
// walks the clock through both.
TEST_F(StoreOffersTest, TheBundleCountsDownUnderTheClockAndEndsAsItsOfferSays)
{
    const std::string flag = "heroes_pack_start_time";
    const int64_t start = 1000000;
    // The pack's start is kept as a flag in the profile. Setting it first makes the offer count
    // from a known moment instead of one of its own choosing.
    profile->getFlags().setInteger(flag, start);
    int64_t now = start + 90000 - 3;
    // Captures now by reference, so changing the variable moves the clock of the open offer.
    // Ticking alone lets the popup refresh but doesn't move this clock.
    BuyPromoScreen::clock() = [&now] { return now; };
    auto* offer = open(BuyPromoScreen::createWithItemId("heroes_pack"));
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(textAt(offer, "center/MainPanel/ContainerCount/Label"), "00:00:03");
    // Titled as the game's shop names the pack on its card ("name" in store_assets.json).
    EXPECT_EQ(textAt(offer, "center/MainPanel/LabelTitle"), "Fighters");
    EXPECT_EQ(textAt(offer, "center/MainPanel/ButtonBuy/Label"), "Buy for 1200");
    EXPECT_FALSE(offer->getControl("center/MainPanel/ContainerPromo/Thumbnail")->getChildren().empty());
    now += 1;
    tick(1.0f);
    EXPECT_EQ(textAt(offer, "center/MainPanel/ContainerCount/Label"), "00:00:02");
    // One second past the end of the promotion: 2 - 3 would be -1, and the label has to stop at
    // zero.
    now += 3;
    tick(1.0f);
    // Run out while the offer still runs: the box goes, the buy button stays.
    EXPECT_EQ(textAt(offer, "center/MainPanel/ContainerCount/Label"), "00:00:00");
    EXPECT_FALSE(offer->getControl("center/MainPanel/ContainerCount")->isVisible());
    EXPECT_TRUE(offer->getControl("center/MainPanel/ButtonBuy")->isVisible());
    closeAll();

    // 25 hours left: the hours within one day.
    now = start + 90000 - 25 * 3600;
    offer = open(BuyPromoScreen::createWithItemId("heroes_pack"));
    // The clock stands exactly at the start, with 90000 seconds left. That is 25 hours, of which
    // the label shows 25 - 24 = 1.
    EXPECT_EQ(textAt(offer, "center/MainPanel/ContainerCount/Label"), "01:00:00");
    closeAll();
    // Promotion over, offer on: its end as a date, with the buy button.
    now = start + 100000;
    offer = open(BuyPromoScreen::createWithItemId("heroes_pack"));
    // 100000 seconds lie after the promotion's 90000 but before the offer's 200000. The date's
    // text isn't fixed here, just that it isn't the run-out countdown.
    EXPECT_NE(textAt(offer, "center/MainPanel/ContainerCount/Label"), "00:00:00");
    EXPECT_TRUE(offer->getControl("center/MainPanel/ButtonBuy")->isVisible());
    closeAll();
    // Offer over: no buy button.
    now = start + 300000;
    offer = open(BuyPromoScreen::createWithItemId("heroes_pack"));
    // 300000 seconds are beyond the offer's 200000 as well.
    EXPECT_FALSE(offer->getControl("center/MainPanel/ButtonBuy")->isVisible());
    closeAll();
    // No promotion timer: neither the box nor its caption.
    offer = open(BuyPromoScreen::createWithItemId("all_skins_pack"));
    EXPECT_FALSE(offer->getControl("center/MainPanel/ContainerCount")->isVisible());
    EXPECT_FALSE(offer->getControl("center/MainPanel/LabelB")->isVisible());
    // An id that isn't in the catalogue gives null instead of an empty screen, so callers have to
    // check the result.
    EXPECT_EQ(BuyPromoScreen::createWithItemId("no_such_pack"), nullptr);
}

// Unlike an element offer, a bundle asks for its whole price in karma, even with some mana in
// hand: 1200 / 500 = 2.4, so 3. From 5 karma 2 are left. The mana granted is spent on the price,
// and the pack's own 5000 come on top of the 100.
TEST_F(StoreOffersTest, TheBundlePaysWithKarmaFirstAndOpensTheNotEnoughPopups)
{
    struct Case {
        uint32_t mana, karma;
        const char* top;
        uint32_t manaAfter, karmaAfter;
    };
    // 1200 mana at 500 per karma: 3 karma for the whole price; the mana ends where it began.
    const Case cases[] = {{100, 5, "BuyAllElementsPackConfirmation", 100 + 5000, 2},
                          {100, 2, "NotEnoughManaOpenShopScreen", 100, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.top);
        setBalances(c.mana, c.karma);
        auto* offer = open(BuyPromoScreen::createWithItemId("heroes_pack"));
        press(offer, "center/MainPanel/ButtonBuy");
        tick();
        // The exchange comes up just in the first case; with 2 karma the offer goes straight to
        // the shop popup.
        if (auto* exchange = topAs<NotEnoughManaUseKarmaScreen>()) {
            EXPECT_EQ(textAt(exchange, "center/MainPanel/LabelNeed/AnchorPoint/LabelManaCost"), "1200");
            EXPECT_EQ(textAt(exchange, "center/MainPanel/LabelUse/AnchorPoint/LabelKarmaCost"), "3");
            press(exchange, "center/MainPanel/ButtonUse");
            tick(0.5f);
            // A second tick, because a chain has to run through: the exchange closes, the bundle
            // is bought, its completion arrives and the confirmation opens.
            tick(0.5f);
        }
        ASSERT_NE(stack().getTop(), nullptr);
        EXPECT_EQ(stack().getTop()->layoutName(), c.top);
        EXPECT_EQ(profile->getMana(), c.manaAfter);
        EXPECT_EQ(profile->getKarma(), c.karmaAfter);
        closeAll();
    }
    // A karma bundle of 10 with 4 karma: the missing-karma popup with 6.
    setBalances(0, 4);
    auto* offer = open(BuyPromoScreen::createWithItemId("clones_pack"));
    press(offer, "center/MainPanel/ButtonBuy");
    tick();
    ASSERT_NE(topAs<NotEnoughKarmaOpenShopScreen>(), nullptr);
    EXPECT_EQ(textAt(stack().getTop(), "center/MainPanel/LabelNeed/AnchorPoint/LabelManaCost"), "6");
}

// The thanks that follow a pack's purchase: the pack named in the info line, the two packs of
// everything by their own title (in the title line as well); its button closes it.
TEST_F(StoreOffersTest, TheThanksForABoughtPackNameItAndTheirButtonClosesThem)
{
    struct Case {
        const char* pack;
        const char* title; // null: the layout's own title stays
        const char* info;
    };
    // heroes_pack is thanked for under its catalogue name, while all_skins_pack, called "Skins"
    // there, gets "Every skin" in both lines.
    const Case cases[] = {{"heroes_pack", nullptr, "Heroes is yours!"},
                          {"all_skins_pack", "Every skin", "Every skin is yours!"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pack);
        auto* offer = open(BuyPromoScreen::createWithItemId(c.pack));
        ASSERT_NE(offer, nullptr);
        // The title a thanks popup is made with.
        const std::string layoutTitle = textAt(BuyPromoConfirmation::create(), "center/MainPanel/LabelTitle");
        // Nothing is bought here; the completion event is enough to make the open offer close and
        // show the thanks.
        postCompletion(c.pack, "promo_pack");
        tick(0.4f);
        auto* thanks = topAs<BuyPromoConfirmation>();
        ASSERT_NE(thanks, nullptr) << "the offer gives way to the thanks";
        // The offer has left the stack and isn't just covered, so closing the thanks leaves the
        // stack empty.
        EXPECT_EQ(stack().size(), 1u);
        EXPECT_EQ(textAt(thanks, "center/MainPanel/LabelInfo"), c.info);
        EXPECT_EQ(textAt(thanks, "center/MainPanel/LabelTitle"), c.title != nullptr ? c.title : layoutTitle);
        press(thanks, "center/MainPanel/ButtonAwesome");
        tick(0.5f);
        EXPECT_TRUE(stack().empty());
    }
}

TEST_F(StoreOffersTest, AMarketPurchaseShowsTheWaitingScreenAndDropsIt)
{
    std::vector<std::string> waiting;
    // Takes the place of the game's waiting screen: it records the text it is asked to show and
    // returns some popup, as the offer needs one to put on top and drop later. Which type it is
    // doesn't matter here.
    sceneHooks().makeLoadingScreen = [&waiting](const std::string& text) -> BasePopup* {
        waiting.push_back(text);
        return NotEnoughKarmaOpenShopScreen::create(0);
    };
    auto* offer = open(BuyPromoScreen::createWithItemId("all_skins_pack"));
    // Turns the thanks popup off, so that the end of the purchase is seen through onPurchased
    // alone.
    offer->showConfirmation = false;
    int purchased = 0;
    offer->onPurchased = [&purchased] { ++purchased; };
    qz::tools::GlobalNotifier::getInstance().postEvent(store_events::MARKET_PURCHASE_STARTED);
    tick(0.4f);
    EXPECT_EQ(waiting, std::vector<std::string>{"Purchase in progress..."});
    EXPECT_NE(stack().getTop(), offer);
    postCompletion("all_skins_pack", "promo_pack");
    tick(0.5f);
    EXPECT_EQ(purchased, 1);
    // The hooks are shared with other tests, and this one refers to a local variable of the test,
    // so it must not stay set.
    sceneHooks().makeLoadingScreen = nullptr;
}

// ---- pack contents -----------------------------------------------------------------------------

TEST_F(StoreOffersTest, ThePackShowsOneCardPerContentWithItsWorth)
{
    auto* pack = open(PromoPackScreen::createWithItemId("heroes_pack"));
    ASSERT_NE(pack, nullptr);
    // Mana, then two elements.
    EXPECT_EQ(pack->getCardCount(), 3);
    EXPECT_TRUE(pack->getControl("center/MainPanel3")->isVisible());
    EXPECT_FALSE(pack->getControl("center/MainPanel1")->isVisible());
    // This screen takes the name from the catalogue, whereas the bundle's offer shows the title
    // "Fighters" for the same pack.
    EXPECT_EQ(textAt(pack, "center/LabelTitle"), "Heroes");
    // The pack is priced in mana, so the mana label is the one shown on the button and the cash
    // label is hidden.
    EXPECT_TRUE(pack->getControl("center/ButtonPurchase/LabelMana")->isVisible());
    EXPECT_FALSE(pack->getControl("center/ButtonPurchase/LabelCash")->isVisible());

    struct Case {
        PromoValueEntry entry;
        const char* shown;
        const char* text;
    };
    // The three shapes of a worth: one currency, both, and money. Both currencies together use a
    // separate pair of labels, those ending in 2.
    PromoValueEntry mana, both, money;
    mana.mana = 2;
    both.mana = 2;
    both.karma = 3;
    money.money = 1.5f;
    const Case cases[] = {
        {mana, "LabelAmountMana", "2"}, {both, "LabelAmountMana2", "2"}, {money, "LabelAmountMoney", "1.500000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // A bare node with the five label names is all that showValue needs, so it is tested
        // without a layout. All labels start visible, and it has to hide the ones that don't
        // apply.
        cocos2d::Node* box = cocos2d::Node::create();
        for (const char* name :
             {"LabelAmountMana", "LabelAmountKarma", "LabelAmountMana2", "LabelAmountKarma2", "LabelAmountMoney"}) {
            auto* label = ui::Text::create("", "", 12);
            label->setName(name);
            box->addChild(label);
        }
        PromoPackScreen::showValue(box, c.entry);
        int visible = 0;
        for (Node* child : box->getChildren()) visible += child->isVisible() ? 1 : 0;
        // Counts what is left visible: the pair for both currencies, otherwise a single label. A
        // label left on by mistake would raise the count.
        EXPECT_EQ(visible, c.entry.karma > 0 ? 2 : 1);
        EXPECT_EQ(static_cast<ui::Text*>(box->getChildByName(c.shown))->getString(), c.text);
    }
    int closed = 0;
    pack->onClosed = [&closed] { ++closed; };
    press(pack, "center/MainPanel3/ButtonClose");
    tick(0.4f);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(stack().empty());
}

// The cards of a pack popup, in the order shown.
std::vector<Node*> packCards(PromoPackScreen* pack)
{
    std::vector<Node*> cards;
    // A std::function, because the lambda has to call itself. It goes depth first in child order,
    // which gives the order of the cards, and doesn't look inside a card once it has found one.
    std::function<void(Node*)> walk = [&](Node* node) {
        for (Node* child : node->getChildren()) {
            if (child->getName() == "ButtonPromoPack")
                cards.push_back(child);
            else
                walk(child);
        }
    };
    // Looks in the scroll of MainPanel3 alone. If that control isn't there the list comes back
    // empty, which a test notices by the number of cards.
    if (Node* scroll = pack->getControl("center/MainPanel3/ContainerMissing/Scroll")) walk(scroll);
    return cards;
}

TEST_F(StoreOffersTest, TheCurrencyCardsShowTheirPicturesAndACampaignCardItsCoverWithoutTheReward)
{
    const std::string cover = "Story/1 - First Steps/cover.png";
    // The real cover is copied into the test's storage before the pack is opened, as the card
    // loads its picture from there.
    storage->writeStorageFile(cover, testsupport::TempStorage::readAll(repository + "/GameResources/" + cover));
    auto* pack = open(PromoPackScreen::createWithItemId("road_pack"));
    ASSERT_NE(pack, nullptr);
    const std::vector<Node*> cards = packCards(pack);
    ASSERT_EQ(cards.size(), 3u);
    struct Case {
        const char* set;
        const char* detail;
    };
    // One row per card in the order shown: the 1000 mana, the 5 karma and the campaign, which has
    // no amount to check.
    const Case cases[] = {{"SetCurrency", "1000"}, {"SetCurrency", "5"}, {"SetCampaign", nullptr}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        Node* set = cards[i]->getChildByName(cases[i].set);
        ASSERT_NE(set, nullptr);
        EXPECT_TRUE(set->isVisible());
        Node* thumbnail = set->getChildByName("Container")->getChildByName("Thumbnail");
        // Exactly one child: the picture is there and wasn't added twice.
        EXPECT_EQ(thumbnail->getChildrenCount(), 1u) << "the card's picture";
        if (cases[i].detail != nullptr) {
            auto* detail =
                static_cast<ui::Text*>(set->getChildByName("ContainerDetail")->getChildByName("LabelDetails"));
            // Looks for the amount inside the text, so the words around it may change without
            // breaking the test.
            EXPECT_NE(detail->getString().find(cases[i].detail), std::string::npos) << detail->getString();
        }
    }
    // No picture of the pack's own: the campaign's cover from storage, squeezed to the card.
    Node* campaign = cards[2]->getChildByName("SetCampaign")->getChildByName("Container");
    // Width and height are scaled by different factors, so the cover fills the card's frame
    // without keeping its proportions.
    EXPECT_FLOAT_EQ(campaign->getChildByName("Thumbnail")->getScaleX(), 0.48f);
    EXPECT_FLOAT_EQ(campaign->getChildByName("Thumbnail")->getScaleY(), 0.36f);
    EXPECT_FALSE(campaign->getChildByName("LabelReward")->isVisible());
}

// ---- data --------------------------------------------------------------------------------------

TEST_F(StoreOffersTest, EverySoldElementOfTheGameHasItsPictureAndItsTexts)
{
    bool failed = false;
    // Swaps in the game's own catalogue. The store has already read the test's one in SetUp, so
    // init has to run again for it to count.
    host.catalogue = fs::readFile(repository + "/GameResources/Config/store_assets_pc.json", failed);
    ASSERT_FALSE(failed);
    store->init();
    qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    Localization& texts = Localization::getInstance();
    const std::vector<StoreItem*> elements = store->getElementItems();
    // Without this a catalogue that yields no items would pass, since the loop below would check
    // nothing.
    EXPECT_GT(elements.size(), 0u);
    for (const StoreItem* item : elements) {
        const std::string name = item->getType();
        SCOPED_TRACE(name);
        EXPECT_TRUE(fs::exists(repository + "/GameResources/Graphics/Elements/" + name + ".png"));
        EXPECT_TRUE(texts.hasExactKey("ElementName/" + name));
        EXPECT_TRUE(texts.hasExactKey("ElementDescription/" + name));
        // A pack-priced element names the category of a pack that sells it.
        if (item->getPriceCurrency() == PurchaseType::Pack) {
            EXPECT_TRUE(texts.hasExactKey("buyPack/" + item->getCategory()));
        }
    }
    // The packs are checked for files alone: both pictures must lie in a Shop folder named exactly
    // like the pack's id.
    for (const StoreItemPromoPack* pack : store->getPromoPackItems()) {
        const std::string id = static_cast<const StoreItem*>(pack)->getId();
        SCOPED_TRACE(id);
        EXPECT_TRUE(fs::exists(repository + "/GameResources/Shop/" + id + "/icon.png"));
        EXPECT_TRUE(fs::exists(repository + "/GameResources/Shop/" + id + "/thumbnail.png"));
    }
}

} // namespace
