#pragma once

#include <cstdint>
#include <map>

#include "entities/Component.h"

// Named item counts of an entity, usually the player's character: keys, coins, pellets,
// ammunition. Counts have no lower bound and an entry, once made, stays (even at 0 or
// below). Every change is announced as "inventory_updated" with the whole map, which the
// arcade screen shows. The map is ordered by the types' hashes as signed numbers: that is the
// order of the saved list and of the announcement.
class Component_Inventory : public Component {
public:
    using Items = std::map<StringHash, int32_t>;

    // False, with an empty map, when "items" is missing or no list (a template gives at least
    // an empty list, plainly or as "_items").
    bool deserialize(const qz::tools::JSONNode* json) override;
    const FieldTable* fieldTable() const override;

    // Adds count to the type (making the entry), then, on the controlled character, the
    // collection checks of the jar, ghost and maze games, then the announcement. source: the
    // entity whose pick-up adds the items, if any (a source already leaving the world no
    // longer counts among the live ones).
    void addItems(const StringHash& type, int32_t count, const Entity* source = nullptr);
    void removeItems(const StringHash& type, int32_t count);
    // 0 for a type not held; nothing is added.
    int32_t getCount(const StringHash& type) const;
    // The type is held at least count times; false for a type not held, whatever the count.
    bool hasItems(const StringHash& type, int32_t count) const;
    int32_t getTotalCount() const;
    Items getItems() const { return items; }

    // The entity's "Inventory", or null.
    static Component_Inventory* of(const Entity* entity);

    Items items;

private:
    void runCollectionChecks(const StringHash& type, const Entity* source);
    void announce() const;
};
