// The store's base classes: item lookup over the depot's categories, ownership of the items,
// and the market's events.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/BaseStore.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/IAPMarket.h"
#include "support/TestMarket.h"
#include "support/EventRecorder.h"

namespace {

using qz::tools::BaseStoreDepot;
using qz::tools::BaseStoreItem;

// Counts the live items so that ownership mistakes show as a count (and, under the address
// sanitizer, as a leak or a double delete).
class Item : public BaseStoreItem {
public:
    Item(std::string id, bool available = true, bool affordable = true)
        : id(std::move(id)), available(available), affordable(affordable)
    {
        // Only construction and destruction touch the count, so alive equals the number of Item
        // objects that exist, not the number of category slots that point to them.
        ++alive;
    }
    ~Item() override { --alive; }
    const std::string& getId() const override { return id; }
    bool isAvailable() const override { return available; }
    bool canAfford() const override { return affordable; }

    // Shared by the whole test program, so a leaked item in one test would shift the counts of the
    // next; the fixture sets it back to zero before each test.
    static inline int alive = 0;

private:
    std::string id;
    bool available;
    bool affordable;
};

// A plain item keeps the base's answer for availability.
class PlainItem : public BaseStoreItem {
public:
    const std::string& getId() const override { return id; }
    bool canAfford() const override { return false; }
    std::string id = "plain";
};

class TestStore : public qz::tools::BaseStore {
public:
    // Takes ownership: newDepot must come from new, must not be deleted by the caller, and must
    // not be the depot already held, because the old one is deleted before the pointer is
    // replaced. The first call relies on the base starting with a null depot, on which delete does
    // nothing.
    void setDepot(BaseStoreDepot* newDepot)
    {
        delete depot;
        depot = newDepot;
    }
    ~TestStore() override { delete depot; }
};

class StoreBaseTest : public ::testing::Test {
protected:
    void SetUp() override { Item::alive = 0; }
};

TEST_F(StoreBaseTest, FindItemTakesTheFirstMatchOverCategoriesInMapOrder)
{
    BaseStoreDepot depot;
    Item* inA = new Item("Fire");
    Item* inB = new Item("Fire");
    // Stands behind inA in the same category, so returning the last match instead of the first
    // would be noticed.
    Item* second = new Item("Fire");
    depot.setItems("a", {new Item("Water"), inA, second});
    depot.setItems("b", {inB});
    // Near misses, one letter short and one trailing space, that a prefix match or a trimming
    // comparison would wrongly accept.
    depot.setItems("c", {new Item("Fir"), new Item("Fire ")});

    const BaseStoreItem* first = nullptr;
    // The expected item is worked out from the depot's own iteration order, so the test holds
    // whichever of "a" and "b" comes first. Category "c" is passed over since it holds no exact
    // match.
    for (const auto& [category, items] : depot.getItemsByCategory()) {
        if (category == "a" || category == "b") {
            first = category == "a" ? inA : inB;
            break;
        }
    }
    EXPECT_EQ(depot.findItem("Fire"), first) << "the first category met, and its first match";
    EXPECT_NE(depot.findItem("Fire"), second);
    EXPECT_EQ(depot.findItem("fire"), nullptr) << "ids match exactly";
    EXPECT_EQ(depot.findItem("Fi"), nullptr);
    EXPECT_EQ(depot.findItem(""), nullptr);
}

TEST_F(StoreBaseTest, GetItemsOfAnAbsentCategoryIsEmptyAndCreatesNothing)
{
    BaseStoreDepot depot;
    depot.setItems("elements", {new Item("Sand")});
    EXPECT_TRUE(depot.getItems("campaigns").empty());
    // Still one category after the lookup above: getItems must not insert the missing key, as a
    // map's operator[] would.
    EXPECT_EQ(depot.getItemsByCategory().size(), 1u);
    EXPECT_EQ(depot.getItems("elements").size(), 1u);

    depot.setItems("empty", {});
    EXPECT_EQ(depot.getItemsByCategory().size(), 2u) << "setItems creates the category";
}

TEST_F(StoreBaseTest, TheDepotFreesItsItemsOnceEach)
{
    {
        BaseStoreDepot depot;
        Item* shared = new Item("Star");
        depot.setItems("elements", {new Item("Sand"), new Item("Water"), shared});
        // The same pointer now sits in two categories, which makes four slots but three live
        // items. A depot that simply deleted slot by slot would delete Star twice.
        depot.setItems("featured", {shared});
        EXPECT_EQ(Item::alive, 3);

        // Replacing a category frees what no category holds any more, and keeps the rest.
        depot.setItems("elements", {new Item("Lava")});
        // Three items plus the new Lava make four; Sand and Water go, which leaves Lava and Star.
        EXPECT_EQ(Item::alive, 2) << "Sand and Water freed, Star still featured";
        // Lava is in both the outgoing and the incoming list, so freeing the old list without
        // looking at the new one would leave the category with a dangling pointer.
        depot.setItems("elements", depot.getItems("elements"));
        EXPECT_EQ(Item::alive, 2) << "setting a category to itself frees nothing";
        ASSERT_NE(depot.findItem("Lava"), nullptr);
        EXPECT_EQ(depot.findItem("Star"), shared);
    }
    EXPECT_EQ(Item::alive, 0) << "the depot's destructor frees every item, a shared one once";
}

TEST_F(StoreBaseTest, StoreQueriesAskTheItemFoundAndAreFalseWithoutOne)
{
    TestStore store;
    EXPECT_EQ(store.getItem("Sand"), nullptr) << "no catalogue yet";
    EXPECT_FALSE(store.isItemAvailable("Sand"));
    EXPECT_FALSE(store.canAffordItem("Sand"));

    auto* depot = new BaseStoreDepot();
    // Sand and Lava have opposite flags, so mixing up the availability and affordability queries
    // fails on either of them.
    Item* sand = new Item("Sand", true, false);
    depot->setItems("elements", {sand, new Item("Lava", false, true)});
    auto* plain = new PlainItem();
    depot->setItems("other", {plain});
    // From here the store owns the depot and, through it, the items; sand stays usable below
    // because the store lives to the end of the test.
    store.setDepot(depot);

    EXPECT_EQ(store.getItem("Sand"), sand);
    EXPECT_TRUE(store.isItemAvailable("Sand"));
    EXPECT_FALSE(store.canAffordItem("Sand"));
    EXPECT_FALSE(store.isItemAvailable("Lava"));
    EXPECT_TRUE(store.canAffordItem("Lava"));
    EXPECT_TRUE(store.isItemAvailable("plain")) << "available unless the item says otherwise";
    EXPECT_FALSE(store.isItemAvailable("Gold"));
    EXPECT_FALSE(store.canAffordItem("Gold"));

    // Deleting through the base runs the derived store's destructor.
    std::unique_ptr<qz::tools::BaseStore> owned = std::make_unique<TestStore>();
    // This second store is never given a depot, so the update also has to cope with having no
    // catalogue.
    owned->update(0.05f);
}

TEST_F(StoreBaseTest, APurchaseReachesEveryListenerOnceAfterTheTick)
{
    using qz::tools::IAPMarket;
    testsupport::EventRecorder first({});
    testsupport::EventRecorder second({});
    IAPMarket& market = IAPMarket::getInstance();
    market.registerListener(&first);
    // Registered twice on purpose: the single event received further down shows that a repeated
    // registration does not deliver twice.
    market.registerListener(&first);
    market.registerListener(&second);

    // This build has no shop: the payment is answered as unavailable, and nothing is paid.
    ASSERT_FALSE(market.canTakePayments());
    market.purchase("mana_pack_bag");
    EXPECT_EQ(first.count(IAPMarket::EVENT_PAYMENT_UNAVAILABLE), 0) << "posted, not sent";
    // One dispatch delivers the posted events to all registered listeners, which is why second is
    // checked below without a dispatch of its own.
    first.dispatch();
    for (const testsupport::EventRecorder* listener : {&first, &second}) {
        ASSERT_EQ(listener->received().size(), 1u);
        EXPECT_EQ(listener->received()[0].name, "iapmarket_payment_unavailable");
        EXPECT_EQ(listener->received()[0].data.get<std::string>(), "mana_pack_bag");
    }
    // A shop in place confirms or refuses; each answer carries the product.
    for (const bool confirms : {true, false}) {
        // The recorders keep what they received, so both are emptied before each pass; otherwise
        // the size check would count the previous answer too.
        first.clear();
        second.clear();
        // The shop serves as the market's shop for as long as this object lives. It is destroyed
        // at the end of each pass, so the refusing shop replaces the confirming one and its asked
        // counts start afresh.
        testsupport::TestMarket shop(confirms);
        market.purchase("mana_pack_bag");
        first.dispatch();
        ASSERT_EQ(first.received().size(), 1u);
        EXPECT_EQ(first.received()[0].name, confirms ? "iapmarket_payment_finished" : "iapmarket_payment_refused");
        EXPECT_EQ(first.received()[0].data.get<std::string>(), "mana_pack_bag");
        EXPECT_EQ(shop.asked["mana_pack_bag"], 1);
    }
    EXPECT_FALSE(market.canTakePayments()) << "the shop left with the test";

    first.clear();
    second.clear();
    market.requestProducts({"mana_pack_bag", "karma_pack_extasis"});
    first.dispatch();
    ASSERT_EQ(first.received().size(), 1u);
    EXPECT_EQ(first.received()[0].name, "iapmarket_refresh_finished");
    // Two products are requested but a single event without data answers for the whole request,
    // unlike a purchase, whose event names its product.
    EXPECT_TRUE(first.received()[0].data.empty());
    EXPECT_EQ(second.count("iapmarket_refresh_finished"), 1);
    EXPECT_EQ(market.getLocalizedPrice("mana_pack_bag"), "");

    // The restore event reaches them too, should a shop ever send it.
    qz::tools::GlobalNotifier::getInstance().postEvent(IAPMarket::EVENT_RESTORE_FINISHED);
    first.dispatch();
    // Counted by name because the recorders were not cleared after the refresh event, which is
    // still in their lists.
    EXPECT_EQ(first.count("iapmarket_restore_finished"), 1);
    EXPECT_EQ(second.count("iapmarket_restore_finished"), 1);
}

} // namespace
