// The store's authored documents read the way the game reads them (through the synced
// configuration), the skin families of the resource tree, and the catalogue read again when a
// document changes or the network comes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "StoreTestSupport.h"
#include "app/GameStoreHost.h"
#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "foundation/StringHash.h"
#include "online/SyncResources.h"
#include "store/SkinDepot.h"
#include "support/LogCapture.h"
#include "world/ElementCategoryDepot.h"

namespace {

using storetest::StoreFixture;

// Unlike StoreCatalogue, which feeds the store made-up text, these tests mostly run on the game's
// bundled documents. A test that has to count reads or swap a document switches back to the
// documents host itself.
class StoreData : public StoreFixture {
protected:
    // The game's own host and element lists for the test.
    void SetUp() override
    {
        StoreFixture::SetUp();
        // Set after the base SetUp, so that the game's host is the one in force when a test calls
        // init().
        StoreHost::set(&GameStoreHost::getInstance());
        ElementCategoryDepot& categories = ElementCategoryDepot::getInstance();
        std::lock_guard<std::mutex> guard(categories.mutex);
        bool failed = false;
        ASSERT_TRUE(categories.loadFromText(fs::readFileFromBundle("GameResources/Config/elements.json", failed)));
    }
    void TearDown() override
    {
        // The fixture's host goes back in before the base TearDown, the reverse of the order in
        // SetUp.
        StoreHost::set(&documents);
        StoreFixture::TearDown();
    }

    // Every element the picker lists, in any mode.
    static std::set<std::string> pickerElements()
    {
        // A set, since an element may appear under several modes or categories; the caller then
        // finds each name 0 or 1 times.
        std::set<std::string> names;
        for (const auto& [id, mode] : ElementCategoryDepot::getInstance().modes)
            for (const auto& [category, entry] : mode.categories)
                names.insert(entry.elements.begin(), entry.elements.end());
        return names;
    }
    static bool hasIcon(const std::string& element)
    {
        // Either picture is enough, the plain one or the one ending in _BIG.
        const std::string folder = "GameResources/Graphics/Elements/";
        return fs::exists(folder + element + ".png") || fs::exists(folder + element + "_BIG.png");
    }
};

TEST_F(StoreData, TheAuthoredDocumentsLoadWithoutALogLine)
{
    // The capture has to exist before init(), or lines written while the documents are read would
    // be missed.
    testsupport::LogCapture log;
    store.init();
    tick();
    tick();
    // The last two markers leave the bracket open so that they match more than one method of those
    // readers, while the first names loadAssets alone.
    for (const char* reader : {"[Store::loadAssets]", "[SyncResources", "[JSON"})
        EXPECT_EQ(log.count(reader), 0) << log.raw();
    EXPECT_EQ(events->count(store_events::INITIALIZED), 1);
    EXPECT_EQ(store.getStartingMana(), 50000);
    EXPECT_EQ(store.getStartingKarma(), 10);
    EXPECT_EQ(store.getManaPerKarma(), 500);
    EXPECT_NE(store.getItem(store.getDirectBuyKarmaPackId()), nullptr) << "the direct-buy karma pack is sold";
    for (const char* id :
         {store_packs::ALL_ELEMENTS_PACK, store_packs::ALL_MANA_ELEMENTS_PACK, store_packs::ALL_CAMPAIGNS_PACK,
          store_packs::ALL_SKINS_PACK, store_packs::HEROES_PACK, store_packs::CLONES_PACK})
        EXPECT_NE(pack(id), nullptr) << id;
    EXPECT_NE(store.getItem(store_packs::SKIP_LEVEL), nullptr);
    EXPECT_FALSE(store.getCategoryItems("mana_packs").empty());
    EXPECT_FALSE(store.getCategoryItems("karma_packs").empty());

    const auto* firstSteps = dynamic_cast<const StoreItemCampaign*>(store.getItem("1 - First Steps"));
    ASSERT_NE(firstSteps, nullptr);
    EXPECT_EQ(firstSteps->getPrice(), 0.0f) << "the first campaign is free";
    EXPECT_TRUE(firstSteps->canAfford());

    // Every price is mana, karma, money through the market (the currency packs and bundles), or
    // "pack" for what only a bundle sells; a video's became mana.
    for (const auto& [category, items] : store.getDepot()->getItemsByCategory()) {
        // The depot hands out base-class pointers, so each item is cast to StoreItem before its
        // currency and price text can be asked for.
        for (const qz::tools::BaseStoreItem* base : items) {
            const auto* item = dynamic_cast<const StoreItem*>(base);
            ASSERT_NE(item, nullptr);
            const PurchaseType currency = item->getPriceCurrency();
            EXPECT_TRUE(currency == PurchaseType::Mana || currency == PurchaseType::Karma ||
                        currency == PurchaseType::Market || currency == PurchaseType::Pack)
                << item->getId();
            // These three categories may be sold for real money only: a pack priced in mana or
            // karma fails here, and so does a price text that does not start with a dollar sign.
            if (category == "mana_packs" || category == "karma_packs" || category == "promo_packs") {
                EXPECT_EQ(currency, PurchaseType::Market) << item->getId() << " is a real-money offer";
                EXPECT_EQ(item->getPriceText().substr(0, 1), "$") << item->getId();
            }
            // Elements, consumables and campaigns are exempt from the name check; items in the
            // remaining categories must bring a name of their own.
            if (category != "elements" && category != "consumables" && category != "campaigns") {
                EXPECT_FALSE(item->getName().empty()) << item->getId() << " has a name";
            }
        }
    }
}

TEST_F(StoreData, EveryElementItemIsAPickerElementWithAnIconAndEveryPackContentResolves)
{
    store.init();
    tick();
    tick();
    const std::set<std::string> known = pickerElements();
    ASSERT_FALSE(store.getElementItems().empty());
    for (const StoreItem* item : store.getElementItems()) {
        // For an element the id and the type are the same word, which is why the id can serve
        // below as picker entry and as icon file name.
        EXPECT_EQ(item->getId(), item->getType());
        EXPECT_EQ(known.count(item->getId()), 1u) << item->getId() << " is no element of the picker";
        EXPECT_TRUE(hasIcon(item->getId())) << item->getId() << " has no icon";
        EXPECT_FALSE(ElementCategoryDepot::getInstance().isDeprecated(item->getId())) << item->getId();
    }
    for (const StoreItemPromoPack* promo : store.getPromoPackItems()) {
        // The four lists are read after the load has expanded the "all" flags, so ids that were
        // filled in are checked along with those written in the document. One id that the store
        // does not sell fails the test.
        for (const auto* list : {&promo->getContentElements(), &promo->getContentUniqueElements(),
                                 &promo->getContentGroupedElements(), &promo->getContentCampaigns()}) {
            for (const std::string& id : *list)
                EXPECT_NE(store.getItem(id), nullptr) << promo->getId() << " holds " << id << ", which is not sold";
        }
        // A pack has to offer something: an "all" flag, at least one listed entry, or mana. Mana
        // is asked for separately, so a pack of nothing but mana passes.
        const bool bundle = promo->getContent().allElements || promo->getContent().allManaElements ||
                            promo->getContent().allCampaigns || promo->getContent().allSkins;
        EXPECT_TRUE(bundle || promo->getContentCount() > 0 || promo->getContentMana() > 0) << promo->getId();
    }
}

TEST_F(StoreData, TheSkinFamiliesAreCharactersOfTheGame)
{
    SkinDepot& skins = SkinDepot::getInstance();
    // The depot is shared by the process and other tests load their own skins into it, so it is
    // read again before use.
    skins.loadFromDisk();
    // Asking with an alternative look returns the whole family, base look first: "Swordsman" gives
    // two entries with "Hero" at index 0.
    const SkinDepot::Family& family = skins.getFamily(StringHash("Swordsman"));
    ASSERT_EQ(family.size(), 2u);
    EXPECT_EQ(family[0].text(), "Hero");
    EXPECT_TRUE(skins.isBaseSkin(StringHash("Hero")));
    EXPECT_TRUE(skins.isAlternative(StringHash("Swordsman")));
    EXPECT_FALSE(skins.isSkin(StringHash("Brute")));
    // Each look needs an entity file under its own name; the flag is reset per look so that one
    // failure does not spill over to the next.
    for (const StringHash& skin : family) {
        bool failed = false;
        const std::string text = fs::readFileFromBundle("GameResources/Entities/" + skin.text() + ".json", failed);
        EXPECT_FALSE(failed) << skin.text() << " has no entity template";
    }
}

TEST_F(StoreData, AChangedDocumentOrTheNetworkReadsTheCatalogueAgain)
{
    documents.documents["store.store_assets_pc"] =
        R"({"elements": [{"type": "Lava", "price": 1, "price_currency": "mana"}]})";
    documents.documents["campaigns.campaigns_prices"] = "{}";
    // The fixture's host counts the reads of each document, which the game's host set in SetUp is
    // not asked to do here.
    StoreHost::set(&documents);
    // A changed resource is acted on within the call, so the count can be checked without a tick;
    // the network event below goes through the notifier and needs one.
    SyncResources::onResourceChanged("store.store_assets_pc", qz::tools::Any(std::string("x")));
    EXPECT_EQ(documents.reads["store.store_assets_pc"], 0) << "a store not started has nothing to read again";
    qz::tools::GlobalNotifier::getInstance().postEvent(store_events::NETWORK_ENABLED);
    tick();
    EXPECT_EQ(documents.reads["store.store_assets_pc"], 0) << "nor before the market has answered";

    store.init();
    tick();
    tick();
    // The count after start-up is the baseline; from here on only the increase matters.
    int reads = documents.reads["store.store_assets_pc"];
    for (const char* name : {"store.store_assets", "store.store_assets_pc", "campaigns.campaigns_prices"}) {
        SyncResources::onResourceChanged(name, qz::tools::Any(std::string("x")));
        // Each of the three names must cause exactly one more read of the catalogue, even the
        // campaign prices, because both documents are loaded together.
        EXPECT_EQ(documents.reads["store.store_assets_pc"], ++reads) << name;
    }
    // A document the store does not use leaves the count alone.
    SyncResources::onResourceChanged("credits.config", qz::tools::Any(std::string("x")));
    EXPECT_EQ(documents.reads["store.store_assets_pc"], reads);
    // Up to here the change was reported by direct calls; the delegate is started before the asset
    // event is posted so that it can hear it.
    SyncResources::startDelegate();
    qz::tools::GlobalNotifier::getInstance().postEvent("online_asset_ready", qz::tools::Any(std::string("campaign")));
    qz::tools::GlobalNotifier::getInstance().postEvent(store_events::NETWORK_ENABLED);
    tick();
    // Both posted events are handled in one tick and still give two reads; they are not merged
    // into one.
    EXPECT_EQ(documents.reads["store.store_assets_pc"], reads + 2);
}

// Every alternative look of a character is on sale, for mana or karma a new player has, in both
// catalogues alike; the packs of every element and of every look carry it; a base look (every
// player's) is never sold.
TEST_F(StoreData, EveryAlternativeLookIsSoldForCurrencyANewPlayerHasAndThePacksOfEverythingCarryIt)
{
    // The skins are loaded before the store starts, because a pack's looks are worked out while
    // the catalogue loads.
    SkinDepot& skins = SkinDepot::getInstance();
    skins.loadFromDisk();
    store.init();
    tick();
    tick();
    // With no starting mana, no price could be both above 0 and within reach, and the checks below
    // would fail for the wrong reason.
    ASSERT_GT(store.getStartingMana(), 0);
    // The raw prices of both catalogues, by element.
    std::map<std::string, std::string> prices[2];
    const char* const files[] = {"GameResources/Config/store_assets.json", "GameResources/Config/store_assets_pc.json"};
    for (int file = 0; file < 2; ++file) {
        bool failed = false;
        // The tree belongs to this pointer and ends with the loop pass, so currency and price are
        // copied into the map as text.
        std::unique_ptr<qz::tools::JSONNode> root(
            qz::tools::JSONNode::parse(fs::readFileFromBundle(files[file], failed), &failed));
        ASSERT_FALSE(failed) << files[file];
        const qz::tools::JSONNode* elements = root->get("elements");
        ASSERT_NE(elements, nullptr);
        for (const qz::tools::JSONNode* item : elements->as_array()) {
            const qz::tools::JSONNode* type = item->get("type");
            const qz::tools::JSONNode* price = item->get("price");
            const qz::tools::JSONNode* currency = item->get("price_currency");
            if (type == nullptr || price == nullptr || currency == nullptr) continue;
            // Currency and price are joined into one string, for example "mana 5.000000", so a
            // single comparison covers both.
            prices[file][type->as_string()] = currency->as_string() + " " + std::to_string(price->as_float());
        }
    }
    const StoreItemPromoPack* everything = nullptr;
    const StoreItemPromoPack* everyLook = nullptr;
    for (const StoreItemPromoPack* promo : store.getPromoPackItems()) {
        const std::string& id = static_cast<const StoreItem*>(promo)->getId();
        if (id == "all_elements_pack") everything = promo;
        if (id == "all_skins_pack") everyLook = promo;
    }
    ASSERT_NE(everything, nullptr);
    ASSERT_NE(everyLook, nullptr);
    int alternatives = 0;
    for (const StringHash& look : skins.getFamily(StringHash("Hero"))) {
        const std::string name = look.text();
        SCOPED_TRACE(name);
        // Stays null when no element is sold under this name, which is required of a base look and
        // a failure for an alternative.
        const StoreItem* sale = nullptr;
        for (const StoreItem* item : store.getElementItems())
            if (item->getType() == name) sale = item;
        if (skins.isBaseSkin(look)) {
            EXPECT_EQ(sale, nullptr) << "a base look is every player's";
            continue;
        }
        ++alternatives;
        ASSERT_NE(sale, nullptr) << "the look is for sale";
        // Mana alone passes here, not karma. The starting mana is then the upper limit: with
        // 50000, a price of 50000 passes and 50001 does not.
        EXPECT_EQ(sale->getPriceCurrency(), PurchaseType::Mana) << "bought with the game's own currency";
        EXPECT_GT(sale->getPrice(), 0.0f);
        EXPECT_LE(sale->getPrice(), float(store.getStartingMana())) << "within a new player's reach";
        EXPECT_EQ(prices[0][name], prices[1][name]) << "both catalogues sell it alike";
        const std::vector<std::string>& all = everything->getContentElements();
        EXPECT_NE(std::find(all.begin(), all.end(), name), all.end()) << "the pack of every element holds it";
        const std::vector<std::string>& looks = everyLook->getContentElements();
        EXPECT_NE(std::find(looks.begin(), looks.end(), name), looks.end()) << "the pack of every look holds it";
    }
    // If the family came back empty or held only its base look, the loop would have checked no
    // sale at all; this line makes that a failure.
    EXPECT_GT(alternatives, 0);
}

} // namespace
