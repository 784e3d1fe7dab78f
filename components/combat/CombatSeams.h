#pragma once

#include <cstdint>

#include "foundation/StringHash.h"

// What the melee attack asks of components of the disaster and cell-reaction families on
// its entity. The attack finds them by type name; an entity without one (a dropped template
// that has no "Earthquake" component) skips that step with one log line.

// "TransmuteArea" (components/reactions/Component_TransmuteArea.h): turns the cells of a
// region beside the entity into other elements.
class AreaTransmuter {
public:
    virtual ~AreaTransmuter() = default;
    // The side the area lies on (true: right).
    virtual bool facesRight() const = 0;
    // Transmutes the cells in the area now; true when any cell changed.
    virtual bool transmute() = 0;
    // Whether the area converts cells of that element.
    virtual bool converts(const StringHash& element) const = 0;
};

// "Earthquake" (components/disasters/Component_Earthquake.h): a quake started under one column
// of the board.
class EarthquakeStarter {
public:
    virtual ~EarthquakeStarter() = default;
    virtual void start(int column) = 0;
};

namespace combat_names {
extern const StringHash TransmuteArea;
extern const StringHash Earthquake;
} // namespace combat_names

// "Inventory": the items an entity carries, counted by item type. The launcher spends and
// refills its ammunition through it.
class AmmoStore {
public:
    virtual ~AmmoStore() = default;
    virtual int32_t getCount(const StringHash& itemType) const = 0;
    bool hasItems(const StringHash& itemType, int32_t amount) const { return getCount(itemType) >= amount; }
    virtual void addItems(const StringHash& itemType, int32_t amount) = 0;
    virtual void removeItems(const StringHash& itemType, int32_t amount) = 0;
};

namespace combat_names {
extern const StringHash Inventory;
} // namespace combat_names
