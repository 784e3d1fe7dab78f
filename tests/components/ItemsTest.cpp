/*
 * Checks on a test board how items reach inventories: by direct pick-up, through a grabber's
 * sensor, on an item's death, and as power-up effects. ItemsBoard registers JSON templates; a test
 * places entities from them by type name, dispatches an event or calls a component, and reads the
 * outcome from inventory counts, categories or the entities left on the board. Inventory
 * notifications wait in a queue that outlives a single test until dispatchPendingEvents runs, and
 * effect entities are counted after flushPending. PowerUps extends the fixture with a helper that
 * makes one template per power-up.
 */
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BodyTestSupport.h"
#include "entities/StandInComponents.h"
#include "components/items/Component_Grab.h"
#include "components/items/Component_Inventory.h"
#include "components/items/Component_Item.h"
#include "components/items/Component_ItemMagnet.h"
#include "components/items/Component_PowerUp.h"
#include "entities/CategoryMask.h"
#include "entities/Component_Defense.h"
#include "entities/Component_Removal.h"
#include "entities/Component_Sensor.h"
#include "entities/EntityPredicates.h"
#include "foundation/Any.h"
#include "foundation/GlobalNotifier.h"
#include "support/GameEventLog.h"

namespace {

using bodytest::componentOf;
using qz::tools::JSONNode;
using Items = Component_Inventory::Items;

// Remembers the item counts of every "inventory_updated" delivered.
class InventoryEar : public qz::tools::GlobalListener {
public:
    InventoryEar() { qz::tools::GlobalNotifier::getInstance().addListener(this, "inventory_updated"); }
    void onEvent(const std::string&, const qz::tools::Any& data) override
    {
        // A payload of another type is skipped, so too few entries in heard can mean a wrong
        // payload type as well as an event that never came.
        if (const auto* items = data.getIf<Items>()) heard.push_back(*items);
    }
    // Copies in order of delivery, each one the whole map that its event carried.
    std::vector<Items> heard;
};

// The fixture keeps the templates small, so that a test can tell which component caused a result.
// Numbers such as the gem's amount of 2 or the magnet's attraction of 5 come back in the
// expectations below; change them together.
class ItemsBoard : public bodytest::BodyBoard {
protected:
    void SetUp() override
    {
        BodyBoard::SetUp();
        // The notifier is a singleton that outlives the fixture. Events left in its queue would
        // otherwise be delivered during this test and spoil what its listeners count.
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
        // Player has no Grab component, so nothing it senses is taken: tests hand it items through
        // EventGrabbedBy or a direct pickUp.
        addTemplate(R"({"type": "Player", "properties": {"categories": ["CONTROLLED"], "score": 0},
            "components": [{"type": "HitBox", "rect": [0, 0, 2, 3]}, {"type": "Inventory", "_items": []},
                {"type": "Defense", "_maxHealth": 5, "_invulnTime": 0}, {"type": "Drown"}]})");
        // Walker is the grabber. Its predicate asks for COLLECTABLE, a category the Gem template
        // lacks, so a gem is refused until a test adds the category or the gem has landed.
        addTemplate(R"({"type": "Walker", "components": [{"type": "HitBox", "rect": [0, 0, 2, 2]},
            {"type": "Defense", "_maxHealth": 5}, {"type": "Inventory", "_items": []},
            {"type": "Grab", "_shouldGrab": {"type": "HasCategory", "categories": ["COLLECTABLE"]}}]})");
        // An amount of 2 means that one gem raises the count by 2, which tells a counted amount
        // from a counted pick-up.
        addTemplate(R"({"type": "Gem", "properties": {"score": 10, "categories": ["MAGNETIC"]},
            "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]},
                {"type": "Item", "_itemType": "Gem", "_amount": 2, "_gaugeBarPercentage": 50}]})");
        addTemplate(R"({"type": "Coin", "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]},
            {"type": "Item", "itemType": "Coin", "gaugeBarPercentage": 50}]})");
        // The jar is collectable from the start and names no amount; two jars give a count of 2,
        // so the amount defaults to 1.
        addTemplate(R"({"type": "MingJar", "properties": {"categories": ["COLLECTABLE"]},
            "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]}, {"type": "Item", "_itemType": "MingJar"}]})");
        // Pick-ups leave an entity of this type behind, so it needs a template for the tests that
        // count or locate it.
        addTemplate(R"({"type": "Effect_Collect", "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]}]})");
        // The 2 by 2 box puts the magnet's centre one cell right of and above its position: placed
        // at (20, 10), it pulls towards (21, 11).
        addTemplate(R"({"type": "Magnet", "components": [{"type": "HitBox", "rect": [0, 0, 2, 2]},
            {"type": "ItemMagnet", "_attraction": 5}]})");
    }
    void TearDown() override
    {
        // Delivered before the base class takes the board down, so that nothing this test queued
        // is left for the next one.
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
        BodyBoard::TearDown();
    }
    Component_Inventory* inventoryOf(Entity* entity) { return Component_Inventory::of(entity); }
    Component_Item* itemOf(Entity* entity) { return componentOf<Component_Item>(*entity, "Item"); }
    // Goes through the saved form rather than the map, so a comparison of two texts covers the
    // order of the entries as well as their counts. The caller of serialize owns the node, hence
    // the unique_ptr.
    static std::string itemsText(Component_Inventory* inventory)
    {
        std::unique_ptr<JSONNode> saved(inventory->serialize());
        return JSONNode::toString(saved->get("items"));
    }
};

// ---------------------------------------------------------------- inventory

TEST_F(ItemsBoard, InventoryCountsHaveNoLowerBoundAndEntriesStay)
{
    Component_Inventory* bag = inventoryOf(place("Player", 5, 5));
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(bag->getCount("Key"), 0);
    EXPECT_TRUE(bag->items.empty());
    // An absent type fails even a request for zero, although getCount reports 0 for it. Adding
    // zero creates the entry, and the same question is then answered with yes.
    EXPECT_FALSE(bag->hasItems("Key", 0));

    bag->addItems("Key", 0);
    EXPECT_TRUE(bag->hasItems("Key", 0));
    EXPECT_EQ(itemsText(bag), "[[\"Key\",0]]\n");

    bag->addItems("Key", 2);
    // 0 + 2 - 3 gives -1: removal neither stops at zero nor drops the entry.
    bag->removeItems("Key", 3);
    EXPECT_EQ(bag->getCount("Key"), -1);
    EXPECT_FALSE(bag->hasItems("Key", 1));
    // Removing a type the bag has never held creates its entry at -1. The total adds up negative
    // counts too: -1 for Key and -1 for Rope make -2.
    bag->removeItems("Rope", 1);
    EXPECT_EQ(bag->getCount("Rope"), -1);
    EXPECT_EQ(bag->getTotalCount(), -2);
}

// Two bags filled in opposite orders must save the same text, so the order in a saved file depends
// on the types and not on the history of the bag.
TEST_F(ItemsBoard, InventoriesListTheirTypesByTheSignedHash)
{
    Component_Inventory* a = inventoryOf(place("Player", 5, 5));
    Component_Inventory* b = inventoryOf(place("Player", 10, 5));
    ASSERT_TRUE(a && b);
    const std::vector<std::string> types = {"Key", "Coin", "PacKey", "AmmoRocket", "Seed", "Ghost"};
    for (const std::string& type : types) a->addItems(StringHash(type), 1);
    for (auto it = types.rbegin(); it != types.rend(); ++it) b->addItems(StringHash(*it), 1);
    EXPECT_EQ(itemsText(a), itemsText(b));
    // The hashes are compared as signed 32-bit numbers, so one with its top bit set comes before
    // the positive ones; an unsigned comparison would put it last and change the saved order.
    int32_t previous = INT32_MIN;
    for (const auto& entry : a->items) {
        EXPECT_LT(previous, entry.first.hash()) << entry.first.text();
        previous = entry.first.hash();
    }
}

TEST_F(ItemsBoard, InventoryReadsItsPairsAndRefusesAMissingList)
{
    // Rules behind the table: a repeated type takes its last count, so Key 2 followed by Key 3
    // gives 3 and not 5; a count that is no number reads as 0; an entry that is no pair, such as
    // ["Key"] or 5, is skipped without spoiling its neighbours. An empty list is accepted, whereas
    // a missing list or an object in its place is refused.
    struct Case {
        const char* json;
        bool accepted;
        Items expected;
    } cases[] = {
        {R"({"items": [["Key", 2], ["Coin", 5], ["Key", 3]]})",
         true,
         {{StringHash("Key"), 3}, {StringHash("Coin"), 5}}},
        {R"({"items": [[7, 2], ["Coin", "many"]]})", true, {{StringHash(""), 2}, {StringHash("Coin"), 0}}},
        {R"({"items": [["Key"], 5, ["Coin", 1]]})", true, {{StringHash("Coin"), 1}}},
        {R"({"items": []})", true, {}},
        {R"({})", false, {}},
        {R"({"items": {"Key": 1}})", false, {}},
    };
    Component_Inventory* bag = inventoryOf(place("Player", 5, 5));
    ASSERT_NE(bag, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // The planted entry shows that reading replaces the contents instead of adding to them.
        // The refused cases expect an empty map as well, so the old items are gone even when
        // deserialize returns false.
        bag->items = {{StringHash("Old"), 9}};
        // The Player template carries an _items list of its own. With the template node cleared,
        // the result rests on the JSON of the case alone.
        bag->setTemplateNode(nullptr);
        std::unique_ptr<JSONNode> json(JSONNode::parse(c.json));
        EXPECT_EQ(bag->deserialize(json.get()), c.accepted);
        EXPECT_EQ(bag->items, c.expected);
    }
}

TEST_F(ItemsBoard, EveryChangeAnnouncesTheWholeMap)
{
    // The ear exists before the player is placed, so the placing itself must announce nothing, or
    // the expected two entries would be more.
    InventoryEar ear;
    Component_Inventory* bag = inventoryOf(place("Player", 5, 5));
    ASSERT_NE(bag, nullptr);
    bag->addItems("Key", 1);
    bag->removeItems("Key", 1);
    // Both changes are made before anything is delivered, and still the first entry must show Key
    // at 1. The event therefore carries the map as it stood at the change, not a view of the live
    // one, which holds 0 by now.
    qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    ASSERT_EQ(ear.heard.size(), 2u);
    EXPECT_EQ(ear.heard[0], (Items{{StringHash("Key"), 1}}));
    EXPECT_EQ(ear.heard[1], (Items{{StringHash("Key"), 0}}));
}

TEST_F(ItemsBoard, TheLastJarCollectedIsToldOnce)
{
    testsupport::GameEventLog events;
    Entity* player = place("Player", 5, 5);
    Entity* first = place("MingJar", 20, 5);
    Entity* second = place("MingJar", 25, 5);
    ASSERT_TRUE(player && first && second);
    // The test plays the grabber's part: it announces the grab, removes the jar with the grabbed
    // cause and flushes, so that the first jar is off the board before the second is taken. No
    // jarsCollected may come yet, since one jar remains.
    first->dispatch(EventGrabbedBy(player));
    first->remove(removal_causes::grabbed);
    manager->flushPending();
    EXPECT_EQ(events.count("jarsCollected"), 0);
    // This jar has not been flushed off the board when the event is checked, so the search for
    // remaining jars must not count the one being collected.
    second->dispatch(EventGrabbedBy(player));
    EXPECT_EQ(events.count("jarsCollected"), 1);
    EXPECT_EQ(events.count("grabbed_MingJar"), 2);
    EXPECT_EQ(inventoryOf(player)->getCount("MingJar"), 2);
}

// ---------------------------------------------------------------- items

TEST_F(ItemsBoard, AnItemBecomesCollectableOnlyByLandingOnACellOrASolidEntity)
{
    Entity* ground = place("Walker", 30, 5);
    ASSERT_NE(ground, nullptr);
    grid->addParticle(1, 1, StringHash("Wood"));
    Particle* cell = grid->getParticle(1, 1);
    // The side must equal Bottom exactly. A test of the Bottom bit alone would let the last case
    // through, where Bottom and Left are set together. A cell needs nothing more, but an entity
    // that is landed on must also be SOLID.
    struct Case {
        const char* name;
        bool onCell;
        bool onEntity;
        bool entitySolid;
        int32_t side;
        bool collectable;
    } cases[] = {
        {"lands on a cell", true, false, false, EventCollision::Bottom, true},
        {"bumps a cell sideways", true, false, false, EventCollision::Left, false},
        {"hits a cell moving up", true, false, false, EventCollision::Top, false},
        {"lands on a solid entity", false, true, true, EventCollision::Bottom, true},
        {"lands on an entity that is not solid", false, true, false, EventCollision::Bottom, false},
        {"two sides at once", true, false, false, EventCollision::Bottom | EventCollision::Left, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh gem for each case, because a gem that has become collectable would carry the
        // category into the next one.
        Entity* gem = place("Gem", 10, 10);
        ASSERT_NE(gem, nullptr);
        // The ground entity is shared by the cases, so its SOLID category has to be set or cleared
        // each time instead of being left from the case before.
        if (c.entitySolid) {
            ground->addCategories(categories::SOLID);
        } else {
            ground->removeCategories(categories::SOLID);
        }
        EventCollision hit;
        hit.particle = c.onCell ? cell : nullptr;
        hit.other = c.onEntity ? ground : nullptr;
        hit.side = c.side;
        gem->dispatch(hit);
        EXPECT_EQ(gem->hasAnyCategory(categories::COLLECTABLE), c.collectable);
    }
}

TEST_F(ItemsBoard, APickUpScoresCountsAndLeavesItsEffect)
{
    testsupport::GameEventLog events;
    Entity* player = place("Player", 5, 5);
    Entity* gem = place("Gem", 12, 6);
    ASSERT_TRUE(player && gem);
    // Measured as a difference, so the check does not depend on effects that were there already.
    const std::size_t effectsBefore = manager->getEntitiesByType("Effect_Collect").size();
    gem->dispatch(EventGrabbedBy(player));
    manager->flushPending();
    EXPECT_EQ(inventoryOf(player)->getCount("Gem"), 2);
    EXPECT_EQ(events.count("grabbed_Gem"), 1);
    const std::vector<Entity*> effects = manager->getEntitiesByType("Effect_Collect");
    ASSERT_EQ(effects.size(), effectsBefore + 1);
    // The effect stands where the gem was, at (12, 6), and not at the player's (5, 5).
    EXPECT_FLOAT_EQ(effects.back()->getX(), 12.0f);
    EXPECT_FLOAT_EQ(effects.back()->getY(), 6.0f);
    // The gem's sheet is none of the known ones: no feedback picture is chosen.
    EXPECT_EQ(itemOf(gem)->collectFeedbackImage, "");
}

TEST_F(ItemsBoard, ADeadOrDisabledCollectorGetsNothingButTheItemStillGoes)
{
    Entity* walker = place("Walker", 5, 5);
    Entity* gem = place("Gem", 6, 6);
    ASSERT_TRUE(walker && gem);
    // With the category the gem passes the Walker's predicate, so the collector's death is the one
    // thing left that can withhold the count.
    gem->addCategories(categories::COLLECTABLE);
    componentOf<Component_Defense>(*walker, "Defense")->dead = true;
    EventSensed sensed;
    sensed.id = StringHash("Collect");
    sensed.entity = gem;
    walker->dispatch(sensed);
    EXPECT_EQ(inventoryOf(walker)->getCount("Gem"), 0);
    // The gem may be queued for removal or gone already; the test accepts both, since it does not
    // fix when the removal is carried out.
    EXPECT_TRUE(manager->isPendingRemoval(gem) || !manager->isLive(gem));

    Entity* player = place("Player", 15, 5);
    Entity* other = place("Gem", 16, 6);
    ASSERT_TRUE(player && other);
    // The second half calls pickUp directly, without sensor or predicate, so a disabled collector
    // is turned away by the item itself and not by a grabber.
    player->setEnabled(false);
    itemOf(other)->pickUp(player);
    EXPECT_EQ(inventoryOf(player)->getCount("Gem"), 0);
}

TEST_F(ItemsBoard, AnItemCollectedOnDeathGoesToTheControlledPlayer)
{
    Entity* player = place("Player", 5, 5);
    ASSERT_NE(player, nullptr);
    player->addComponent(new entitytest::ControllableStandIn(), "Controllable");
    player->applyPendingComponents();
    auto* control = componentOf<entitytest::ControllableStandIn>(*player, "Controllable");
    ASSERT_NE(control, nullptr);
    control->controlling = true;
    // The table keeps the item, the player and the setting alike and varies only the cause. Death
    // hands over the gem's 2; erasing gives nothing, and neither does a grab, which is credited
    // through EventGrabbedBy instead.
    struct Case {
        const StringHash* cause;
        int expected;
    } cases[] = {{&removal_causes::died, 2}, {&removal_causes::erased, 0}, {&removal_causes::grabbed, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cause->text());
        // The player is shared by the cases; without clearing, the 2 from the first would still be
        // counted in the others.
        inventoryOf(player)->items.clear();
        Entity* gem = place("Gem", 20, 10);
        ASSERT_NE(gem, nullptr);
        itemOf(gem)->collectOnDead = true;
        // A Bottom landing makes a gem collectable on a Wood cell. Here the cell is the one from
        // getOutside and the gem is set to be collected on death, and it must stay uncollectable.
        EventCollision landing;
        landing.particle = grid->getOutside();
        landing.side = EventCollision::Bottom;
        gem->dispatch(landing);
        EXPECT_FALSE(gem->hasAnyCategory(categories::COLLECTABLE));
        gem->remove(*c.cause);
        // Read before the flush, so the credit has to be given inside remove and not when the
        // entity is finally deleted.
        EXPECT_EQ(inventoryOf(player)->getCount("Gem"), c.expected);
        manager->flushPending();
    }
}

TEST_F(ItemsBoard, CoinsGiveNoShareOfTheGauge)
{
    // Both templates name a share of 50, yet the coin must report 0 while the gem keeps its 50.
    Entity* coin = place("Coin", 5, 5);
    Entity* gem = place("Gem", 8, 5);
    ASSERT_TRUE(coin && gem);
    EXPECT_FLOAT_EQ(itemOf(coin)->gaugeBarPercentage, 0.0f);
    EXPECT_FLOAT_EQ(itemOf(gem)->gaugeBarPercentage, 50.0f);
}

TEST_F(ItemsBoard, TheFeedbackPictureComesFromKnownSheetsAndAFileNameFromOutsideIsRefused)
{
    Entity* player = place("Player", 5, 5);
    Entity* gem = place("Gem", 10, 5);
    ASSERT_TRUE(player && gem);
    itemOf(gem)->collectFeedbackImage = "../../secret.png";
    itemOf(gem)->pickUp(player);
    // The pick-up still counts; the refused name stays as it was read.
    EXPECT_EQ(inventoryOf(player)->getCount("Gem"), 2);
    EXPECT_EQ(itemOf(gem)->collectFeedbackImage, "../../secret.png");
}

// ---------------------------------------------------------------- magnet

TEST_F(ItemsBoard, TheMagnetPullsByTheInverseSquareForItsTime)
{
    Entity* magnetEntity = place("Magnet", 20, 10);
    Entity* gem = place("Gem", 0, 0);
    ASSERT_TRUE(magnetEntity && gem);
    auto* magnet = componentOf<Component_ItemMagnet>(*magnetEntity, "ItemMagnet");
    ASSERT_NE(magnet, nullptr);
    EXPECT_FLOAT_EQ(magnet->attractionSquared, 25.0f);
    // The gem's centre 10 cells left of the magnet's centre (21, 11).
    gem->setPosition(10.5f, 10.5f);
    const float dt = 1.0f / 60.0f;
    magnet->pull(dt);
    // The pull is the squared attraction over the squared distance: 25 / 100 = 0.25 cells per
    // second, or about 0.0042 cells in one sixtieth of a second. Both centres lie at y = 11, so
    // the gem moves along x only.
    EXPECT_NEAR(gem->getCenterX(), 11.0f + 25.0f / 100.0f * dt, 1e-5f);
    EXPECT_NEAR(gem->getCenterY(), 11.0f, 1e-5f);

    // Activated for one second it runs about 60 updates, then stops.
    gem->setPosition(0.5f, 10.5f);
    magnet->activate(1.0f, 5.0f);
    int running = 0;
    // The ten updates beyond the sixty show that the magnet stops by itself. One update of
    // tolerance is allowed below, because sixty additions of 1/60 in float need not make exactly
    // one second.
    for (int i = 0; i < 70; ++i) {
        if (magnet->isRunning()) ++running;
        magnet->update(dt);
    }
    EXPECT_NEAR(running, 60, 1);
    EXPECT_FALSE(magnet->isRunning());
    // The gem started 20 cells away and has moved only a fraction of a cell, so it is still far
    // from the centre. That it now stands still is due to the magnet's end and not to its arrival.
    const float stopped = gem->getCenterX();
    magnet->update(dt);
    EXPECT_FLOAT_EQ(gem->getCenterX(), stopped);
}

TEST_F(ItemsBoard, AnEntityOnTheMagnetOrWithinOneStepLandsOnItsCentre)
{
    Entity* magnetEntity = place("Magnet", 20, 10);
    Entity* onTop = place("Gem", 0, 0);
    Entity* near = place("Gem", 0, 0);
    ASSERT_TRUE(magnetEntity && onTop && near);
    auto* magnet = componentOf<Component_ItemMagnet>(*magnetEntity, "ItemMagnet");
    // This gem's centre is exactly the magnet's, so the distance is zero and the inverse square
    // has no value. The expectations below would fail on an infinite or undefined position.
    onTop->setPosition(20.5f, 10.5f);
    // The centre is at (21, 12), one cell from the magnet. At strength 100 a single update would
    // carry the gem well past that cell, so the move has to end on the centre instead of
    // overshooting.
    near->setPosition(20.5f, 11.5f);
    magnet->activate(1.0f, 100.0f);
    magnet->update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(onTop->getCenterX(), 21.0f);
    EXPECT_FLOAT_EQ(onTop->getCenterY(), 11.0f);
    EXPECT_FLOAT_EQ(near->getCenterY(), 11.0f);
}

// ---------------------------------------------------------------- grabbing

TEST_F(ItemsBoard, AGrabberTakesWhatItsCollectSensorFindsAndItsPredicateAccepts)
{
    // Picky names a predicate type that gives it nothing to accept with, and Careless has no
    // predicate at all. Both must refuse a collectable gem: a missing predicate means no, not yes.
    addTemplate(R"({"type": "Picky", "components": [{"type": "HitBox", "rect": [0, 0, 2, 2]},
        {"type": "Inventory", "_items": []}, {"type": "Grab", "_shouldGrab": {"type": "Nope"}}]})");
    addTemplate(R"({"type": "Careless", "components": [{"type": "HitBox", "rect": [0, 0, 2, 2]},
        {"type": "Inventory", "_items": []}, {"type": "Grab"}]})");
    // A grab needs the sensor id Collect and a predicate that accepts the entity. The first case
    // meets both, and each of the others breaks one condition.
    struct Case {
        const char* grabber;
        const char* sensor;
        bool collectable;
        bool grabbed;
    } cases[] = {
        {"Walker", "Collect", true, true}, {"Walker", "Look", true, false},      {"Walker", "Collect", false, false},
        {"Picky", "Collect", true, false}, {"Careless", "Collect", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.grabber) + " / " + c.sensor);
        Entity* grabber = place(c.grabber, 5, 5);
        Entity* gem = place("Gem", 6, 6);
        ASSERT_TRUE(grabber && gem);
        if (c.collectable) gem->addCategories(categories::COLLECTABLE);
        EventSensed sensed;
        sensed.id = StringHash(c.sensor);
        sensed.entity = gem;
        grabber->dispatch(sensed);
        EXPECT_EQ(inventoryOf(grabber)->getCount("Gem"), c.grabbed ? 2 : 0);
        // Checked before the flush below, while the gem pointer still refers to an existing
        // entity.
        EXPECT_EQ(manager->isPendingRemoval(gem), c.grabbed);
        grabber->remove(removal_causes::erased);
        manager->flushPending();
    }
}

TEST_F(ItemsBoard, AGrabberSavesAndCopiesItsPredicate)
{
    Entity* walker = place("Walker", 5, 5);
    ASSERT_NE(walker, nullptr);
    auto* grab = componentOf<Component_Grab>(*walker, "Grab");
    std::unique_ptr<JSONNode> saved(grab->serialize());
    ASSERT_NE(saved->get("shouldGrab"), nullptr);
    Entity* copy = manager->createCopy(walker);
    ASSERT_NE(copy, nullptr);
    // The copy's components are pending at first, as with addComponent, and have to be applied
    // before they can be looked up.
    copy->applyPendingComponents();
    auto* copied = componentOf<Component_Grab>(*copy, "Grab");
    ASSERT_NE(copied, nullptr);
    ASSERT_NE(copied->getShouldGrab(), nullptr);
    // Different pointers mean that the copy has a predicate of its own, so changing or deleting
    // one grabber leaves the other's predicate alone.
    EXPECT_NE(copied->getShouldGrab(), grab->getShouldGrab());
}

// ---------------------------------------------------------------- power-ups

class PowerUps : public ItemsBoard {
protected:
    // Settings is raw JSON text pasted behind the component's type, so it is either empty or
    // begins with a comma. The result is null when the entity cannot be placed.
    Component_PowerUp* powerUp(const std::string& settings, float x = 10.0f, float y = 10.0f)
    {
        // A new type name for each call, Power1, Power2 and so on, lets one test hold several
        // power-ups without one template replacing another.
        const std::string type = "Power" + std::to_string(++made);
        addTemplate(R"({"type": ")" + type + R"(", "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]},
            {"type": "PowerUp")" +
                    settings + "}]}");
        Entity* entity = place(type.c_str(), x, y);
        return entity != nullptr ? componentOf<Component_PowerUp>(*entity, "PowerUp") : nullptr;
    }
    int made = 0;
};

TEST_F(PowerUps, EffectsReadFromFlatKeysOrAListAndSaveTheSameWay)
{
    // Without settings there is still one effect, with value and time 1, so code that walks the
    // effects finds at least this one.
    Component_PowerUp* plain = powerUp("");
    ASSERT_NE(plain, nullptr);
    ASSERT_EQ(plain->effects.size(), 1u);
    EXPECT_EQ(plain->effects[0].type, StringHash("PowerUp"));
    EXPECT_FLOAT_EQ(plain->effects[0].value, 1.0f);
    EXPECT_FLOAT_EQ(plain->effects[0].time, 1.0f);
    EXPECT_EQ(plain->collectEffect, "Effect_Collect");

    Component_PowerUp* two = powerUp(R"(, "_effects": [{"powerUpType": "Food", "value": 2, "time": 0},
        {"powerUpType": "Ammo", "powerUpSubType": "Rocket", "value": 3.9, "time": 0}])");
    ASSERT_NE(two, nullptr);
    // The number of effects picks the saved form: two are written as a list without the flat keys,
    // a single one as flat keys without a list, even when it was read from a list. An absent
    // subtype is left out.
    std::unique_ptr<JSONNode> savedTwo(two->serialize());
    ASSERT_NE(savedTwo->get("effects"), nullptr);
    EXPECT_EQ(savedTwo->get("effects")->as_array().size(), 2u);
    EXPECT_EQ(savedTwo->get("powerUpType"), nullptr);

    Component_PowerUp* one = powerUp(R"(, "_effects": [{"powerUpType": "SpeedMod", "value": 2, "time": 5}])");
    ASSERT_NE(one, nullptr);
    std::unique_ptr<JSONNode> savedOne(one->serialize());
    EXPECT_EQ(savedOne->get("effects"), nullptr);
    EXPECT_EQ(savedOne->get("powerUpType")->as_string(), "SpeedMod");
    EXPECT_EQ(savedOne->get("powerUpSubType"), nullptr);
    Component_PowerUp* reloaded = powerUp("");
    // Cleared so that the values checked below come from the saved node and not from the template.
    reloaded->setTemplateNode(nullptr);
    ASSERT_TRUE(reloaded->deserialize(savedOne.get()));
    ASSERT_EQ(reloaded->effects.size(), 1u);
    EXPECT_EQ(reloaded->effects[0].type, StringHash("SpeedMod"));
    EXPECT_FLOAT_EQ(reloaded->effects[0].time, 5.0f);
}

TEST_F(PowerUps, AmmoFillsTheInventoryWithWholeRounds)
{
    Entity* player = place("Player", 5, 5);
    Component_PowerUp* ammo =
        powerUp(R"(, "_powerUpType": "Ammo", "_powerUpSubType": "Rocket", "_value": 3.9, "_time": 0)");
    ASSERT_TRUE(player && ammo);
    ammo->getOwner()->dispatch(EventGrabbedBy(player));
    // The inventory key joins Ammo and the subtype, and the value 3.9 is cut down to 3; rounding
    // would give 4.
    EXPECT_EQ(inventoryOf(player)->getCount("AmmoRocket"), 3);
}

TEST_F(PowerUps, FoodAndAirStopAtTheirLimitsAndHarmHurts)
{
    Entity* player = place("Player", 5, 5);
    ASSERT_NE(player, nullptr);
    auto* defense = componentOf<Component_Defense>(*player, "Defense");
    auto* drown = componentOf<Component_Drown>(*player, "Drown");
    ASSERT_TRUE(defense && drown);
    // Both values start close to their limits: 4 + 3 health would be 7 but stops at the maximum of
    // 5, and a drown time of 1 less 5 stops at 0. The effect of type Nothing must not disturb the
    // two before it.
    defense->healthCount = 4.0f;
    drown->currentDrownTime = 1.0f;
    Component_PowerUp* food = powerUp(R"(, "_effects": [{"powerUpType": "Food", "value": 3, "time": 0},
        {"powerUpType": "AirBubble", "value": 5, "time": 0}, {"powerUpType": "Nothing", "value": 5, "time": 0}])");
    ASSERT_NE(food, nullptr);
    food->pickUp(player);
    EXPECT_FLOAT_EQ(defense->getHealth(), defense->getMaxHealth());
    EXPECT_FLOAT_EQ(drown->currentDrownTime, 0.0f);

    // The food has filled the health up to 5, so this harm of 2 leaves 3.
    Component_PowerUp* harm = powerUp(R"(, "_powerUpType": "Harm", "_value": 2)");
    harm->pickUp(player);
    EXPECT_FLOAT_EQ(defense->getHealth(), defense->getMaxHealth() - 2.0f);
}

TEST_F(PowerUps, TheMazeSignalsReachEveryEntity)
{
    Entity* listener = place("Walker", 20, 5);
    ASSERT_NE(listener, nullptr);
    // The listener sits on a Walker that takes no part in the pick-up, so anything it hears was
    // sent beyond the collector. The names are kept in order, which must follow the order of the
    // effects.
    struct Ear : EntityEventListener {
        std::vector<std::string> heard;
        void onEntityEvent(const EntityEvent& event) override { heard.push_back(event.name.text()); }
    } ear;
    for (const StringHash* name :
         {&entity_events::BigPelletGrabbed, &entity_events::PacStealthGrabbed, &entity_events::TimeFreezeGrabbed})
        listener->addListener(&ear, *name);
    // Effect types and event names are not the same words: PacTimeFreeze is announced as
    // TimeFreezeGrabbed.
    Component_PowerUp* signals = powerUp(R"(, "_effects": [{"powerUpType": "BigPellet", "value": 0, "time": 0},
        {"powerUpType": "PacStealth", "value": 0, "time": 0}, {"powerUpType": "PacTimeFreeze", "value": 0, "time": 0}])");
    Entity* player = place("Player", 5, 5);
    signals->pickUp(player);
    EXPECT_EQ(ear.heard, (std::vector<std::string>{"BigPelletGrabbed", "PacStealthGrabbed", "TimeFreezeGrabbed"}));
    // The ear is a local variable, while the walker lives until the board is taken down; left
    // registered, it would be a dangling pointer.
    listener->removeListener(&ear);
}

TEST_F(PowerUps, TheCollectEffectStaysOnTheBoardBelowIt)
{
    Component_PowerUp* shield = powerUp(R"(, "_powerUpType": "Invulnerability", "_time": 3)", 10.0f, 3.0f);
    Entity* player = place("Player", 5, 5);
    ASSERT_TRUE(shield && player);
    // Moved below the board only after it was placed. The effect would appear at y = -0.5 and has
    // to be raised to 0.
    shield->getOwner()->setPosition(10.0f, -0.5f);
    shield->pickUp(player);
    manager->flushPending();
    const std::vector<Entity*> effects = manager->getEntitiesByType("Effect_Collect");
    ASSERT_FALSE(effects.empty());
    EXPECT_FLOAT_EQ(effects.back()->getY(), 0.0f);
    EXPECT_TRUE(componentOf<Component_Defense>(*player, "Defense")->isInvulnerable());
}

TEST_F(PowerUps, IsPowerUpMatchesTheListedEffectTypes)
{
    Component_PowerUp* food = powerUp(R"(, "_powerUpType": "Food")");
    ASSERT_NE(food, nullptr);
    Entity* entity = food->getOwner();
    // One matching type in the list is enough. An empty list matches nothing, and negated turns
    // that answer round, so the last case passes for a power-up of whatever type.
    struct Case {
        const char* json;
        bool passes;
    } cases[] = {
        {R"({"type": "IsPowerUp", "effectTypes": ["Food", "Ammo"]})", true},
        {R"({"type": "IsPowerUp", "effectTypes": ["Ammo"]})", false},
        {R"({"type": "IsPowerUp", "effectTypes": []})", false},
        {R"({"type": "IsPowerUp", "effectTypes": [], "negated": 1})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::unique_ptr<JSONNode> node(JSONNode::parse(c.json));
        std::unique_ptr<EntityPredicate> predicate(EntityPredicate::create(node.get()));
        ASSERT_NE(predicate, nullptr);
        EXPECT_EQ(predicate->test(entity), c.passes);
    }
}

} // namespace
