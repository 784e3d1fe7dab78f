// Purchases through the store, tick by tick on the bus: what each currency posts and in which
// order, the refusals, the goods granted, each completion carrying its own purchase's payload,
// and a catalogue read again while a purchase is under way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StoreTestSupport.h"
#include "foundation/StringHash.h"
#include "support/TestMarket.h"

namespace {

using storetest::detailNumber;
using storetest::detailText;
using storetest::StoreFixture;
using List = std::vector<std::string>;

// Buys items from a small catalogue and follows each purchase over the event bus. buyItem answers
// at once with a code and debits a mana price on the spot, but its events wait for the next tick
// and the completion comes one tick after that, which is why a purchase is followed by two ticks.
// The balances given in the tests are tied to the prices here, so changing a price means changing
// the sums that depend on it.
const char* const kPurchaseAssets = R"({
    "mana_packs": [{"type": "mana_small", "amount": 1000, "price": 0.99, "market_id": "product_1"}],
    "karma_packs": [{"type": "karma_pack", "amount": 1000, "price": 9, "price_currency": "mana", "pack": "karma"}],
    "elements": [
        {"type": "Lava", "price": 24500, "price_currency": "mana"},
        {"type": "Acid", "price": 3, "price_currency": "karma"},
        {"type": "Ice", "price": 99.9, "price_currency": "mana"},
        {"type": "Oil", "price": 1, "price_currency": "gift"}],
    "unconverted": [{"id": "direct", "price": 2, "price_currency": "market", "market_id": "product_2"}],
    "promo_packs": [
        {"id": "bundle", "price": 100, "price_currency": "mana",
         "content": {"mana": 10, "karma": 2, "elements": ["Acid", "Unknown"], "campaign": "One"}},
        {"id": "gone", "price": 1, "price_currency": "mana", "expiry_date": "2000-01-01 00:00"}]})";
// The 3 karma of the bonus reward are granted on top of the goods "bundle" lists for itself,
// because that bundle contains this campaign.
const char* const kPurchaseCampaigns = R"({"One": {"price": 5, "price_currency": "mana",
                                                 "bonus_reward": {"type": "karma", "amount": 3}}})";

class StorePurchase : public StoreFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first: load needs the store, the current profile and the event
        // recorder that it puts in place.
        StoreFixture::SetUp();
        load(kPurchaseAssets, kPurchaseCampaigns);
    }
};

TEST_F(StorePurchase, AManaPurchaseAndItsEventsTickByTick)
{
    profile->addMana(24500);
    // Delivers and then drops whatever the top-up posted, so that the exact event lists below hold
    // the purchase alone.
    tick();
    events->clear();
    ASSERT_EQ(store.buyItem("Lava", "element"), Store::PurchaseErrorCode::None);
    EXPECT_TRUE(events->received().empty()) << "nothing is delivered inside buyItem";
    // The debit does not wait for the bus: 24500 - 24500 is already 0 here, before the balance
    // event is delivered.
    EXPECT_EQ(profile->getMana(), 0u);
    tick();
    EXPECT_EQ(names(), (List{store_events::ITEM_PURCHASE_STARTED, store_events::CURRENCY_BALANCE_CHANGED,
                             store_events::ITEM_PURCHASED_VIRTUAL}));
    events->clear();
    tick();
    // The completion is posted while the first tick's events are being handled, so it arrives only
    // with the second tick.
    EXPECT_EQ(names(), (List{store_events::ITEM_PURCHASE_COMPLETED}));
    const auto& completed = events->received().back().data;
    EXPECT_EQ(detailText(completed, "itemId"), "Lava");
    EXPECT_EQ(detailText(completed, "payload"), "element");
    EXPECT_EQ(detailText(completed, "purchaseType"), "mana");
    EXPECT_FLOAT_EQ(detailNumber(completed, "price"), 24500.0f);
    EXPECT_FLOAT_EQ(detailNumber(completed, "localPrice"), 24500.0f);
    EXPECT_TRUE(profile->isElementUnlocked(StringHash("Lava")));
}

TEST_F(StorePurchase, RefusalsSayWhyAndTakeNothing)
{
    // One mana short of Lava's 24500, while the 3 karma are exactly the price of Acid. Lava is
    // therefore refused and Acid is bought down to 0 karma.
    profile->addMana(24499);
    profile->addKarma(3);
    struct Case {
        const char* id;
        Store::PurchaseErrorCode code;
    };
    // The empty id is refused like an unknown one. "gone" costs 1 mana, which the balance covers,
    // so its refusal comes from the expiry date and not from the price.
    const Case cases[] = {
        {"", Store::PurchaseErrorCode::ItemNotFound},
        {"Nothing", Store::PurchaseErrorCode::ItemNotFound},
        {"Lava", Store::PurchaseErrorCode::CannotAfford},
        {"Acid", Store::PurchaseErrorCode::None}, // paid in karma, as the price list says
        {"gone", Store::PurchaseErrorCode::NotAvailable},
    };
    for (const Case& c : cases) {
        events->clear();
        const uint32_t mana = profile->getMana();
        EXPECT_EQ(store.buyItem(c.id, "element"), c.code) << c.id;
        // One tick is enough, because a refusal is posted by buyItem itself and needs no further
        // step on the bus.
        tick();
        if (c.code == Store::PurchaseErrorCode::None) {
            EXPECT_EQ(profile->getMana(), mana);
            EXPECT_EQ(profile->getKarma(), 0u);
            // A purchase that went through has no failure event to look for.
            continue;
        }
        EXPECT_EQ(profile->getMana(), mana) << c.id;
        const auto* failed = last(store_events::ITEM_PURCHASE_FAILED);
        ASSERT_NE(failed, nullptr) << c.id;
        EXPECT_EQ(detailText(failed->data, "itemId"), c.id);
        EXPECT_EQ(detailText(failed->data, "payload"), "element");
        const auto* details = failed->data.getIf<Store::Details>();
        ASSERT_NE(details, nullptr);
        const auto* error = details->at("error").getIf<Store::PurchaseErrorCode>();
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(*error, c.code);
    }
}

TEST_F(StorePurchase, APriceWithAFractionDebitsItsWholePart)
{
    profile->addMana(100);
    ASSERT_EQ(store.buyItem("Ice", "element"), Store::PurchaseErrorCode::None);
    // 99.9 is cut to 99, leaving 100 - 99 = 1; rounding up would have left 0.
    EXPECT_EQ(profile->getMana(), 1u);
}

TEST_F(StorePurchase, ACurrencyPackAndABundleGrantTheirGoods)
{
    profile->addMana(5000);
    ASSERT_EQ(store.buyItem("karma_pack", "karma_pack"), Store::PurchaseErrorCode::None);
    // The first tick carries the start and the virtual purchase, the second the completion.
    tick();
    tick();
    EXPECT_EQ(profile->getMana(), 4991u);
    EXPECT_EQ(profile->getKarma(), 1000u);
    EXPECT_EQ(detailText(last(store_events::ITEM_PURCHASE_COMPLETED)->data, "payload"), "karma_pack");

    ASSERT_EQ(store.buyItem("bundle", "promo_pack"), Store::PurchaseErrorCode::None);
    tick();
    tick();
    // 4991 - 100 + 10 = 4901: the bundle's mana is credited as goods after its price is taken, not
    // set off against it.
    EXPECT_EQ(profile->getMana(), 4991u - 100u + 10u);
    EXPECT_EQ(profile->getKarma(), 1000u + 2u + 3u) << "the pack's karma and its campaign's reward";
    EXPECT_TRUE(profile->isElementUnlocked(StringHash("Acid")));
    EXPECT_FALSE(profile->isElementUnlocked(StringHash("Unknown"))) << "an id of no item is skipped";
    EXPECT_TRUE(profile->isCampaignUnlocked("One"));
    EXPECT_TRUE(profile->hasBoughtPack("bundle"));
    EXPECT_FALSE(pack("bundle")->isActive());
    // 4901 mana would cover the price of 100, so it is the earlier purchase that stops this one.
    EXPECT_EQ(store.buyItem("bundle", "promo_pack"), Store::PurchaseErrorCode::NotAvailable);
}

TEST_F(StorePurchase, AMarketPurchaseCompletesTwiceOnTheBusAndEmptiesThePayload)
{
    testsupport::TestMarket market; // a shop that takes the payment
    // Without the campaign prices the catalogue keeps its market prices.
    documents.documents.erase("campaigns.campaigns_prices");
    // The fixture has already loaded the catalogue with campaign prices, so it must be read again
    // for the erased document to count. The two ticks and the clear keep the events of that reload
    // out of the lists below.
    store.loadAssets();
    tick();
    tick();
    events->clear();
    ASSERT_EQ(store.buyItem("direct", "promo_pack"), Store::PurchaseErrorCode::None);
    tick();
    // A market purchase has a start event of its own, and no balance event appears because neither
    // mana nor karma is spent. The shop's answer arrives in the same tick as the start.
    EXPECT_EQ(names(), (List{store_events::MARKET_PURCHASE_STARTED, "iapmarket_payment_finished"}));
    events->clear();
    tick();
    // The market's completion comes before the item's. Index 1 below relies on this order.
    EXPECT_EQ(names(), (List{store_events::MARKET_PURCHASE_COMPLETED, store_events::ITEM_PURCHASE_COMPLETED}));
    EXPECT_EQ(detailText(events->received()[1].data, "payload"), "promo_pack");
    EXPECT_EQ(detailText(events->received()[1].data, "purchaseType"), "market");
    EXPECT_EQ(store.getPendingPayload(), "");
}

TEST_F(StorePurchase, OverlappingPurchasesReportTheirOwnPayloads)
{
    profile->addMana(10000);
    profile->addKarma(3);
    ASSERT_EQ(store.buyItem("Acid", "element"), Store::PurchaseErrorCode::None);
    // Bought before any tick, so both purchases are open at once. A payload kept in one shared
    // place would hold only the later "karma_pack" and report it for Acid too.
    ASSERT_EQ(store.buyItem("karma_pack", "karma_pack"), Store::PurchaseErrorCode::None);
    tick();
    tick();
    std::vector<std::pair<std::string, std::string>> completions;
    for (const auto& e : events->received())
        if (e.name == store_events::ITEM_PURCHASE_COMPLETED)
            completions.emplace_back(detailText(e.data, "itemId"), detailText(e.data, "payload"));
    EXPECT_EQ(completions,
              (std::vector<std::pair<std::string, std::string>>{{"Acid", "element"}, {"karma_pack", "karma_pack"}}));
}

TEST_F(StorePurchase, TheCatalogueReadAgainWhileAPurchaseIsUnderWay)
{
    profile->addMana(10000);
    profile->addKarma(3);
    // The network comes back while the purchase is under way: the catalogue is read again, its
    // old items deleted, before the purchase completes.
    qz::tools::GlobalNotifier::getInstance().postEvent(store_events::NETWORK_ENABLED);
    // The network event was posted first and is delivered ahead of this purchase's events, so Acid
    // must be found again in the new catalogue rather than through the item that was bought.
    ASSERT_EQ(store.buyItem("Acid", "element"), Store::PurchaseErrorCode::None);
    tick();
    tick();
    // One read comes from the fixture's load, the other from the network event; with fewer than 2
    // the reload never happened and the checks below would show nothing.
    EXPECT_GE(documents.reads["store.store_assets_pc"], 2);
    const auto* completed = last(store_events::ITEM_PURCHASE_COMPLETED);
    ASSERT_NE(completed, nullptr);
    EXPECT_EQ(detailText(completed->data, "payload"), "element");
    EXPECT_TRUE(profile->isElementUnlocked(StringHash("Acid")));

    // An item gone from the new catalogue completes nothing.
    ASSERT_EQ(store.buyItem("Lava", "element"), Store::PurchaseErrorCode::CannotAfford);
    // The balance of 10000 was too low for Lava; Ice is then bought with 40000 at hand, so mana
    // plays no part in what follows.
    profile->addMana(30000);
    ASSERT_EQ(store.buyItem("Ice", "element"), Store::PurchaseErrorCode::None);
    documents.documents["store.store_assets_pc"] = "{}";
    // Reads the empty catalogue before any tick, so Ice is gone by the time its events are
    // handled.
    store.loadAssets();
    events->clear();
    tick();
    tick();
    EXPECT_EQ(events->count(store_events::ITEM_PURCHASE_COMPLETED), 0);
}

TEST_F(StorePurchase, AVideoPriceThatWasNotConvertedNeverCompletes)
{
    StoreItem* item = new StoreItemElement("Video", "video");
    // This is a copy of the list, so the added item reaches the store only through setItems. Going
    // to the depot directly bypasses the loading of the assets, where a video price is turned into
    // mana.
    qz::tools::BaseStoreDepot::Items items = store.getDepot()->getItems("elements");
    items.push_back(item);
    store.getDepot()->setItems("elements", items);
    ASSERT_EQ(store.buyItem("Video", "element"), Store::PurchaseErrorCode::None);
    tick();
    tick();
    // buyItem accepts the purchase and announces its start, but no balance change, virtual
    // purchase or completion follows.
    EXPECT_EQ(names(), (List{store_events::ITEM_PURCHASE_STARTED}));
}

} // namespace
