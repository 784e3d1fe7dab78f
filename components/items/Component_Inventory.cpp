/*
 * Keeps item counts by type and tells the rest of the game about changes made through addItems and
 * removeItems, which both alter the map and end by posting all of it. On the controlled character,
 * an addition also looks at how many entities of certain types are still live and may post a game
 * event that the collection is complete. The codec moves the map to and from JSON as a list of
 * pairs. Code that writes to the public map directly bypasses both the checks and the
 * announcement.
 */
#include "components/items/Component_Inventory.h"

#include "entities/CategoryMask.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "fields/FieldTable.h"
#include "foundation/Any.h"
#include "foundation/GameEvents.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"

using qz::tools::JSONNode;
using InventoryItems = Component_Inventory::Items;

// The counts in their saved form: [[item type, count], ...]. A member that is no pair is
// skipped (with a log line); an entry of the wrong kind reads as an empty type or a count of 0.
template <>
struct PropertyCodec<InventoryItems> {
    static constexpr bool fallsBackToPerEntityKey = false;
    PROPERTY_CODEC_MEMBERS(InventoryItems);
};

InventoryItems PropertyCodec<InventoryItems>::zero()
{
    return {};
}

// A type listed twice keeps its last count, since entries are assigned and not added up: [["Key",
// 1], ["Key", 2]] gives Key 2.
InventoryItems PropertyCodec<InventoryItems>::readOr(const JSONNode* node, const InventoryItems& fallback)
{
    if (node == nullptr || !node->isArray()) return fallback;
    InventoryItems items;
    for (const JSONNode* entry : node->as_array()) {
        if (entry == nullptr || !entry->isArray() || entry->as_array().size() != 2) {
            qz::tools::log("[Inventory] an \"items\" member that is no [type, count] pair is skipped");
            continue;
        }
        const JSONNode* name = entry->getAt(0);
        const JSONNode* count = entry->getAt(1);
        double value = 0.0;
        const bool numeric = count != nullptr && count->isNumber() && property_detail::finiteNumber(count, value);
        items[StringHash(name != nullptr && name->isString() ? name->as_string() : std::string())] =
            numeric ? property_detail::toInt32(value) : 0;
    }
    return items;
}

JSONNode* PropertyCodec<InventoryItems>::write(const InventoryItems& value)
{
    JSONNode* list = JSONNode::newArray();
    for (const auto& [type, count] : value) {
        JSONNode* pair = JSONNode::newArray();
        pair->addNodeToArray(JSONNode::newString(type.text()));
        pair->addNodeToArray(JSONNode::newNumber(count));
        list->addNodeToArray(pair);
    }
    return list;
}

InventoryItems PropertyCodec<InventoryItems>::another(const InventoryItems& value)
{
    InventoryItems items = value;
    items[StringHash("Key")] += 1;
    return items;
}

namespace {

const StringHash kInventory("Inventory");
const char* const kInventoryUpdated = "inventory_updated";

// The collection checks: the types whose live entities count, and the game event posted when
// the last of them was collected.
struct CollectionCheck {
    // The item type whose addition triggers the check. It need not be among the counted types:
    // "Ghost" items are checked against four entity types.
    const char* added;
    std::vector<const char*> counted;
    const char* event;
};

const std::vector<CollectionCheck>& collectionChecks()
{
    static const std::vector<CollectionCheck> checks = {
        {"MingJar", {"MingJar"}, "jarsCollected"},
        {"Ghost", {"VioletWraith", "BlueWraith", "GreenWraith", "MiniMayhem"}, "ghostCollected"},
        {"Pellet", {"Pellet", "PelletBig"}, "jarsCollected"},
        {"Gingy", {"Gingy"}, "jarsCollected"},
    };
    return checks;
}

} // namespace

const FieldTable* Component_Inventory::fieldTable() const
{
    static const FieldTable table =
        FieldTable::of<Component_Inventory>(field::saved("items", &Component_Inventory::items, Items()));
    return &table;
}

bool Component_Inventory::deserialize(const JSONNode* json)
{
    if (!Component::deserialize(json)) return false;
    const PropertySource source = findProperty("items", json, templateNode, false);
    if (source.node == nullptr || !source.node->isArray()) {
        items.clear();
        qz::tools::log("[Inventory] \"items\" is missing or no list; the entity is not built");
        return false;
    }
    return true;
}

Component_Inventory* Component_Inventory::of(const Entity* entity)
{
    return entity != nullptr ? dynamic_cast<Component_Inventory*>(entity->getComponent(kInventory)) : nullptr;
}

void Component_Inventory::addItems(const StringHash& type, int32_t count, const Entity* source)
{
    // Must come before the checks, which read the new count through hasItems.
    items[type] += count;
    if (owner != nullptr && owner->hasAnyCategory(categories::CONTROLLED)) runCollectionChecks(type, source);
    announce();
}

// Relies on the caller for an owner that is not null.
void Component_Inventory::runCollectionChecks(const StringHash& type, const Entity* source)
{
    EntityManager* manager = owner->getManager();
    if (manager == nullptr) return;
    // The collected entity is still counted while its removal waits; one already waiting for
    // removal is not, and then no other may be left.
    const int32_t allowed = source != nullptr && manager->isPendingRemoval(const_cast<Entity*>(source)) ? 0 : 1;
    for (const CollectionCheck& check : collectionChecks()) {
        if (type != StringHash(check.added)) continue;
        int32_t live = 0;
        // The types of one check are summed, so "PelletBig" entities still on the board hold back
        // the event for "Pellet" items.
        for (const char* counted : check.counted) live += manager->countOfType(StringHash(counted));
        // For the last jar, a source pending removal gives live 0 against allowed 0; one not yet
        // pending gives 1 against 1. A null source also allows 1. The second test holds the event
        // back while the count is below 1: from -3, adding 2 gives -1 and posts nothing.
        if (live <= allowed && hasItems(type, 1)) postGameEvent(StringHash(check.event));
    }
}

void Component_Inventory::removeItems(const StringHash& type, int32_t count)
{
    // Makes the entry if there is none: removing 3 of a type not held leaves it at -3.
    items[type] -= count;
    announce();
}

int32_t Component_Inventory::getCount(const StringHash& type) const
{
    // Uses find because operator[] would make an entry and cannot be called in a const method.
    const auto found = items.find(type);
    return found != items.end() ? found->second : 0;
}

bool Component_Inventory::hasItems(const StringHash& type, int32_t count) const
{
    const auto found = items.find(type);
    // An entry at 0 passes for a count of 0, where a type without an entry fails.
    return found != items.end() && found->second >= count;
}

int32_t Component_Inventory::getTotalCount() const
{
    int32_t total = 0;
    // Counts below 0 lower the total: Coin 5 and Key -2 give 3.
    for (const auto& entry : items) total += entry.second;
    return total;
}

void Component_Inventory::announce() const
{
    qz::tools::GlobalNotifier::getInstance().postEvent(kInventoryUpdated, qz::tools::Any(items));
}
