// The store's catalogue: the items and settings read from the two documents, the prices as the
// price list gives them (a video's in mana), the market's product map, the promotional packs' expansion and worth, and
// what a broken document leaves.
#include <gtest/gtest.h>

#include <string>

#include "StoreTestSupport.h"
#include "foundation/Localization.h"
#include "foundation/StringHash.h"
#include "store/SkinDepot.h"
#include "support/LogCapture.h"
#include "support/TempStorage.h"
#include "world/ElementCategoryDepot.h"

namespace {

using storetest::StoreFixture;

// The tests feed JSON text through load() or the documents table, let tick() deliver what was
// posted, then ask the store for its items or the event recorder for what was reported.
class StoreCatalogue : public StoreFixture {};

TEST_F(StoreCatalogue, AFreshStoreHasNoItemsAndTheDefaultSettings)
{
    EXPECT_EQ(store.getItem("anything"), nullptr);
    EXPECT_TRUE(store.getElementItems().empty());
    EXPECT_TRUE(store.getPromoPackItems().empty());
    // Nothing has been loaded yet, so these four numbers are the built-in values; the settings
    // test below uses them as the baseline that a missing or refused setting leaves standing.
    EXPECT_EQ(store.getStartingMana(), 50000);
    EXPECT_EQ(store.getUpdateMana(), 50000);
    EXPECT_EQ(store.getStartingKarma(), 10);
    EXPECT_EQ(store.getManaPerKarma(), 500);
    EXPECT_EQ(store.buyItem("anything", "element"), Store::PurchaseErrorCode::ItemNotFound);
}

TEST_F(StoreCatalogue, KarmaAndManaConvertAtTheRate)
{
    // The cost is rounded up to whole karma: at 500 mana per karma, 501 mana costs 2, while 24500
    // is exactly 49 times the rate and costs 49. Zero mana costs nothing.
    const std::pair<uint32_t, int32_t> costs[] = {{0, 0}, {1, 1}, {500, 1}, {501, 2}, {1000, 2}, {24500, 49}};
    for (const auto& [mana, karma] : costs) EXPECT_EQ(store.karmaCostForMana(mana), karma) << mana;
    EXPECT_EQ(store.convertKarmaToMana(3), 1500u);
    // Both directions follow the loaded rate: 251 mana at 250 per karma rounds up to 2 karma, and
    // 3 karma give 3 * 250 = 750 mana.
    load(R"({"mana_karma_rate_steam": 250})");
    EXPECT_EQ(store.karmaCostForMana(251), 2);
    EXPECT_EQ(store.convertKarmaToMana(3), 750u);
}

TEST_F(StoreCatalogue, EachSettingSetsOnlyItsOwnValueAndABadOneKeepsIt)
{
    struct Case {
        const char* name;
        const char* assets;
        int32_t mana, update, karma, rate;
    };
    // The four numbers are the expected starting mana, update mana, karma and rate. A fraction is
    // cut off (700.9 becomes 700). The text "25", the number 1e12, which does not fit an int32_t,
    // and a rate of 0, which could not be divided by, are refused and the earlier value stays.
    const Case cases[] = {
        {"none", R"({"mana_packs": []})", 50000, 50000, 10, 500},
        {"update mana only", R"({"update_starting_mana_steam": 700.9})", 50000, 700, 10, 500},
        {"starting mana only", R"({"starting_mana_steam": 1234})", 1234, 50000, 10, 500},
        {"all", R"({"starting_mana_steam": 1, "update_starting_mana_steam": 2, "starting_karma": 3,
                    "mana_karma_rate_steam": 4})",
         1, 2, 3, 4},
        {"a text keeps the value", R"({"starting_karma": "25"})", 50000, 50000, 10, 500},
        {"out of range keeps the value", R"({"starting_mana_steam": 1e12})", 50000, 50000, 10, 500},
        {"a rate of 0 keeps the rate", R"({"mana_karma_rate_steam": 0})", 50000, 50000, 10, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storetest::TestStore fresh;
        // Each row loads into a store of its own, so no value carries over from the row before.
        // The global instance points at this local store only for the length of the load and the
        // checks.
        Store::setInstance(&fresh);
        documents.documents["store.store_assets_pc"] = c.assets;
        fresh.loadAssets();
        EXPECT_EQ(fresh.getStartingMana(), c.mana);
        EXPECT_EQ(fresh.getUpdateMana(), c.update);
        EXPECT_EQ(fresh.getStartingKarma(), c.karma);
        EXPECT_EQ(fresh.getManaPerKarma(), c.rate);
        // The fixture's store is put back before the local one goes out of scope, or the global
        // instance would be left pointing at a dead object. The tick then works off what the load
        // queued while that object still exists.
        Store::setInstance(&store);
        tick();
    }
}

TEST_F(StoreCatalogue, PricesKeepTheirCurrencyAndAVideoCostsMana)
{
    load(R"({
        "mana_packs": [{"type": "mana_small", "amount": 1000, "price": 0.99, "market_id": "product_1"}],
        "karma_packs": [{"type": "karma_small", "amount": 10, "price": 4.99, "market_id": "product_2"}],
        "elements": [
            {"type": "Lava", "price": 2500, "price_currency": "mana"},
            {"type": "Acid", "price": 4, "price_currency": "karma"},
            {"type": "Oil", "price": 3, "price_currency": "video"},
            {"type": "Gas", "price": 7, "price_currency": "pack"},
            {"type": "Ice", "price": 99.9, "price_currency": "mana"}
        ]})");
    struct Case {
        const char* id;
        const char* currency;
        float price;
        const char* priceText;
    };
    // A video price turns into 500 mana whatever number the document gives: 3 here and 1 in the
    // bundle test below both end at 500. The price text has a dollar sign for market prices only,
    // and a whole number shows no decimals.
    const Case cases[] = {
        // Money stays money: the real-money packs go through the market, never paid in mana.
        {"mana_small", "market", 0.99f, "$0.99"}, {"karma_small", "market", 4.99f, "$4.99"},
        {"Lava", "mana", 2500.0f, "2500"},        {"Acid", "karma", 4.0f, "4"},
        {"Oil", "mana", 500.0f, "500"},           {"Gas", "pack", 7.0f, "7"},
        {"Ice", "mana", 99.9f, "99.9"},
    };
    for (const Case& c : cases) {
        const StoreItem* item = store.getItem(c.id);
        ASSERT_NE(item, nullptr) << c.id;
        EXPECT_EQ(item->getPriceCurrencyName(), c.currency) << c.id;
        EXPECT_FLOAT_EQ(item->getPrice(), c.price) << c.id;
        EXPECT_EQ(item->getPriceText(), c.priceText) << c.id;
    }
    // Both kinds of currency pack share one class, so the cast alone does not tell them apart;
    // isMana() does.
    const auto* mana = dynamic_cast<const StoreItemCurrencyPack*>(store.getItem("mana_small"));
    ASSERT_NE(mana, nullptr);
    EXPECT_TRUE(mana->isMana());
    const auto* karma = dynamic_cast<const StoreItemCurrencyPack*>(store.getItem("karma_small"));
    ASSERT_NE(karma, nullptr);
    EXPECT_FALSE(karma->isMana());
    // The count takes in Gas, which is priced in "pack", but neither of the currency packs.
    ASSERT_EQ(store.getElementItems().size(), 5u);
    EXPECT_NE(dynamic_cast<StoreItemElement*>(store.getElementItems()[0]), nullptr);
}

TEST_F(StoreCatalogue, TheMarketMapKeepsTheItemLoadedLast)
{
    // Two items share the market id "p". The payment notice carries only that market id, so the
    // store has to look the item up, and the later entry has replaced the earlier one.
    load(R"({"other": [{"id": "first", "market_id": "p", "price": 1, "price_currency": "mana"},
                       {"id": "second", "market_id": "p", "price": 1, "price_currency": "mana"}]})");
    qz::tools::GlobalNotifier::getInstance().postEvent("iapmarket_payment_finished", qz::tools::Any(std::string("p")));
    // Posting does not deliver: the notice waits for a tick, and the second tick leaves room for
    // the event the store raises in reply.
    tick();
    tick();
    const auto* completed = last(store_events::ITEM_PURCHASE_COMPLETED);
    ASSERT_NE(completed, nullptr);
    EXPECT_EQ(storetest::detailText(completed->data, "itemId"), "second");

    // No item can be found for "q", so the cancel event carries the market id itself under itemId.
    qz::tools::GlobalNotifier::getInstance().postEvent("iapmarket_payment_finished", qz::tools::Any(std::string("q")));
    tick();
    tick();
    const auto* canceled = last(store_events::MARKET_PURCHASE_CANCELED);
    ASSERT_NE(canceled, nullptr) << "a product no item is sold under";
    EXPECT_EQ(storetest::detailText(canceled->data, "itemId"), "q");
    // Still the single completion from "p"; the unknown product must not add one.
    EXPECT_EQ(events->count(store_events::ITEM_PURCHASE_COMPLETED), 1);
}

TEST_F(StoreCatalogue, TheFirstMarketRefreshReportsTheStoreOnceAndEveryRefreshTheCatalogue)
{
    documents.documents["store.store_assets_pc"] = "{}";
    store.init();
    tick();
    tick();
    // The whole list is compared, so an extra event or the reverse order fails as well.
    EXPECT_EQ(names(), (std::vector<std::string>{store_events::INITIALIZED, store_events::CATALOG_REFRESHED}));
    EXPECT_TRUE(store.isMarketRefreshed());
    // Cleared so that the second comparison sees only what the repeated load reports: the refresh,
    // without a second INITIALIZED.
    events->clear();
    store.loadAssets();
    tick();
    tick();
    EXPECT_EQ(names(), (std::vector<std::string>{store_events::CATALOG_REFRESHED}));
}

TEST_F(StoreCatalogue, BrokenDocumentsLeaveAnEmptyCatalogueWithOneLogLineAndTheStoreStillReports)
{
    // A good load comes first, so there is an item to lose and a karma value other than the
    // built-in 10 to keep.
    load(R"({"elements": [{"type": "Lava", "price": 5, "price_currency": "mana"}], "starting_karma": 20})");
    ASSERT_NE(store.getItem("Lava"), nullptr);
    {
        testsupport::LogCapture log;
        // The text breaks off in the middle of a value and cannot be parsed. The old items go all
        // the same, whereas the settings stay at what the last good document set.
        documents.documents["store.store_assets_pc"] = R"({"elements": [{"type": )";
        store.init();
        tick();
        tick();
        EXPECT_EQ(store.getItem("Lava"), nullptr);
        EXPECT_EQ(log.count("[Store::loadAssets]"), 1) << log.raw();
        EXPECT_EQ(events->count(store_events::INITIALIZED), 1) << "the profile still loads";
        EXPECT_EQ(store.getStartingKarma(), 20) << "the settings keep their values";
    }
    {
        // A new capture per block keeps the count to the log lines of this one load.
        testsupport::LogCapture log;
        documents.documents.erase("store.store_assets_pc");
        documents.documents["store.store_assets_pc"] =
            R"({"elements": [{"type": "Lava", "price": 5, "price_currency": "mana"}]})";
        // Without the price document only the campaigns are missing; the elements from the other
        // document still load, and the gap costs one log line.
        documents.documents.erase("campaigns.campaigns_prices");
        store.loadAssets();
        EXPECT_NE(store.getItem("Lava"), nullptr);
        EXPECT_TRUE(store.getCampaignItems().empty());
        EXPECT_EQ(log.count("[Store::loadAssets]"), 1) << log.raw();
    }
}

TEST_F(StoreCatalogue, AWronglyTypedValueSkipsItsItemWithALogLine)
{
    testsupport::LogCapture log;
    // Seven entries hold a value of the wrong type or an unreadable date: three elements, three
    // packs and one campaign, hence seven log lines. The text "12" is not turned into a number.
    // Missing values are another matter: "d" has no price and is kept, and so is "Second" with a
    // price of 0.
    load(R"({"elements": [
        {"type": "Lava", "price": "12", "price_currency": "mana"},
        {"type": "Acid", "price": 12, "price_currency": 3},
        {"type": "Oil", "price": 12, "price_currency": "mana", "content": {"elements": [1]}},
        {"type": "Ice", "price": 12, "price_currency": "mana"}],
      "promo_packs": [
        {"id": "a", "activation": {"type": "date", "value": 5}},
        {"id": "b", "activation": {"type": "play_time", "value": "two"}},
        {"id": "c", "expiry_date": "soon"},
        {"id": "d", "activation": {"type": "date", "value": "2020-01-01 10:00"}}]})",
         R"({"1 - First Steps": {"price": "free"}, "Second": {"price": 0, "price_currency": "mana"}})");
    for (const char* gone : {"Lava", "Acid", "Oil", "a", "b", "c", "1 - First Steps"})
        EXPECT_EQ(store.getItem(gone), nullptr) << gone;
    for (const char* kept : {"Ice", "d", "Second"}) EXPECT_NE(store.getItem(kept), nullptr) << kept;
    EXPECT_EQ(log.count("[Store::loadAssets]"), 7) << log.raw();
}

TEST_F(StoreCatalogue, CampaignsCarryTheirBonusRewardAndDeprecation)
{
    load("{}", R"({
        "none": {"price": 1, "price_currency": "mana"},
        "zero": {"bonus_reward": {"type": "mana", "amount": 0}},
        "karma": {"bonus_reward": {"type": "karma", "amount": 2.9}},
        "element": {"bonus_reward": {"type": "element", "id": "Lava"}},
        "odd": {"bonus_reward": {"type": "gold", "amount": 5}},
        "old": {"deprecated": 1},
        "renamed": {"id": "real id"}})");
    struct Case {
        const char* id;
        bool empty;
        const char* type;
        float amount;
        bool deprecated;
    };
    // An amount loses its fraction (2.9 becomes 2), and an element reward without an amount counts
    // as 1. An amount of 0 and the unknown type "gold" both give an empty reward, but the campaign
    // itself remains in the store.
    const Case cases[] = {
        {"none", true, "", 0, false},        {"zero", true, "", 0, false},
        {"karma", false, "karma", 2, false}, {"element", false, "element", 1, false},
        {"odd", true, "", 0, false},         {"old", true, "", 0, true},
        {"real id", true, "", 0, false},
    };
    for (const Case& c : cases) {
        const auto* campaign = dynamic_cast<const StoreItemCampaign*>(store.getItem(c.id));
        ASSERT_NE(campaign, nullptr) << c.id;
        EXPECT_EQ(campaign->getBonusReward().isEmpty(), c.empty) << c.id;
        // Type and amount are compared for real rewards only; in the other rows the "" and 0 are
        // just fillers.
        if (!c.empty) {
            EXPECT_EQ(campaign->getBonusReward().getType(), c.type) << c.id;
            EXPECT_FLOAT_EQ(campaign->getBonusReward().getAmount(), c.amount) << c.id;
        }
        EXPECT_EQ(campaign->isDeprecated(), c.deprecated) << c.id;
    }
    // An "id" inside the entry takes the place of its key, so the key no longer finds anything.
    EXPECT_EQ(store.getItem("renamed"), nullptr);
}

TEST_F(StoreCatalogue, ItemTextsFollowTheLanguage)
{
    load(R"({"other": [{"id": "x", "name": "Bag", "name_en": "", "description": "Lots", "name_ja": "袋"}]})");
    const StoreItem* item = store.getItem("x");
    ASSERT_NE(item, nullptr);
    Localization& texts = Localization::getInstance();
    texts.addStringsFromText("key,name,en,ja\nStoreTest,Word,word,word\n");
    // The language is shared by the whole process, so it is saved here and restored below. The
    // checks in between are EXPECT, which lets the restore run even after a failure.
    const std::string language = texts.getCurrentLanguage();
    texts.setLanguage("en");
    EXPECT_EQ(item->getName(), "Bag") << "an empty text in the language falls back";
    texts.setLanguage("ja");
    // The same item object now answers in Japanese, so the name is chosen at each call and not
    // fixed at load time. The description has no Japanese text and falls back to the plain one.
    EXPECT_EQ(item->getName(), "袋");
    EXPECT_EQ(item->getDescription(), "Lots");
    texts.setLanguage(language);
    EXPECT_TRUE(item->canAfford()) << "an item without a currency is always affordable";
}

TEST_F(StoreCatalogue, BundlesExpandIntoTheStoresElementsSkinsAndCampaigns)
{
    testsupport::TempStorage storage;
    storage.writeStorageFile("GameResources/Config/skins.json",
                             R"({"skins": [{"base": "Hero", "alternatives": ["HeroRed"]}]})");
    SkinDepot::getInstance().loadFromDisk();
    ElementCategoryDepot& categories = ElementCategoryDepot::getInstance();
    // The real list is kept aside, and "Old" becomes the one deprecated element for this load.
    const std::vector<std::string> deprecated = categories.deprecatedElements;
    categories.deprecatedElements = {"Old"};
    load(R"({
        "elements": [
            {"type": "Lava", "price": 5, "price_currency": "mana"},
            {"type": "Acid", "price": 1, "price_currency": "karma"},
            {"type": "Oil", "price": 1, "price_currency": "video"},
            {"type": "Old", "price": 5, "price_currency": "mana"},
            {"type": "HeroRed", "price": 5, "price_currency": "mana"}],
        "promo_packs": [
            {"id": "all", "content": {"all_elements": 1, "elements": ["Listed"]}},
            {"id": "mana", "content": {"all_mana_elements": 1, "all_campaigns": 1}},
            {"id": "skins", "content": {"all_skins": 1, "campaign": "One"}}]})",
         R"({"One": {"price": 1, "price_currency": "mana"}, "Gone": {"deprecated": 1}})");
    // Deprecation list and skins can be put back at once, because the packs were expanded during
    // the load; the checks below still see "HeroRed" as a skin and "Old" left out.
    categories.deprecatedElements = deprecated;
    storage.writeStorageFile("GameResources/Config/skins.json", R"({"skins": []})");
    SkinDepot::getInstance().loadFromDisk();

    using List = std::vector<std::string>;
    // A pack's own entries come first, then the store's elements in catalogue order. "Listed"
    // stays although the store does not sell it.
    EXPECT_EQ(pack("all")->getContentElements(), (List{"Listed", "Lava", "Acid", "Oil", "HeroRed"}));
    EXPECT_EQ(pack("mana")->getContentElements(), (List{"Lava", "Oil", "HeroRed"}))
        << "the currencies before the conversion: karma is left out";
    EXPECT_EQ(pack("mana")->getContentCampaigns(), (List{"One"}));
    EXPECT_EQ(pack("skins")->getContentElements(), (List{"HeroRed"}));
    // One element, HeroRed, and one campaign, One, make 2.
    EXPECT_EQ(pack("skins")->getContentCount(), 2u);

    // Worth: the rows of the unique and grouped elements, the campaigns, mana, karma, then one
    // row per element.
    const std::vector<PromoValueEntry>& worth = pack("mana")->getValueEntries();
    // Five fixed rows sit at indexes 0 to 4, so the elements Lava, Oil and HeroRed follow at 5, 6
    // and 7.
    ASSERT_EQ(worth.size(), 5u + 3u);
    EXPECT_EQ(worth[2].mana, 1) << "the campaign's price";
    EXPECT_EQ(worth[5].mana, 5);
    EXPECT_EQ(worth[6].mana, 500) << "the video's price, in mana after the load";
}

TEST_F(StoreCatalogue, TheBestPackOfACategoryHasTheGreatestPriority)
{
    load(R"({"promo_packs": [
        {"id": "low", "category": "c", "priority": 1},
        {"id": "high", "category": "c", "priority": 3},
        {"id": "also high", "category": "c", "priority": 3},
        {"id": "hidden", "category": "c", "priority": 9, "hidden": 1},
        {"id": "other", "category": "d", "priority": 5}]})");
    ASSERT_NE(store.getPromoPackForCategory("c"), nullptr);
    // "hidden" is passed over in spite of its 9, and of the two packs with priority 3 the one
    // listed first wins.
    EXPECT_EQ(store.getPromoPackForCategory("c")->getId(), "high");
    EXPECT_EQ(store.getPromoPackForCategory("none"), nullptr);
}

} // namespace
