#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/BaseStore.h"

namespace qz::tools {
class JSONNode;
}
class StoreItem;

// The store singleton. Until the store and its catalogue are built, init() stands in for the
// real start-up: it reads only the store settings (the starting amounts) from the store
// assets, and reports the store ready at once by posting "store_initialized", which lets the
// profile load. Nor is there a catalogue: no item is known and the market is never refreshed.
// Tests put a store of their own in place, with a catalogue in its depot.
class Store : public qz::tools::BaseStore {
public:
    static Store* getInstance();
    // Puts another store in place of the current one (tests give their fakes); the caller keeps
    // ownership. Null goes back to the program's own store.
    static void setInstance(Store* store);

    // Deletes the catalogue.
    ~Store() override;

    // Initialises the store from its settings; leads to "store_initialized".
    void init();
    bool isInitialized() const { return initialized; }

    // What a new player starts with, and the extra mana of the update; the store settings
    // "starting_mana_steam", "starting_karma" and "update_starting_mana_steam" override the
    // built-in 50000, 10 and 50000.
    int32_t startingMana() const { return startingManaAmount; }
    int32_t startingKarma() const { return startingKarmaAmount; }
    int32_t updateStartingMana() const { return updateStartingManaAmount; }
    // Takes the settings among the members of a store assets object: each of the three keys
    // that holds a number sets its amount (truncated); one of another type is logged and
    // keeps the amount; other members are ignored.
    void readSettings(const qz::tools::JSONNode& assets);

    // True once the first market refresh has been relayed.
    bool isMarketRefreshed() const { return marketRefreshed; }
    // The item of that id in any category; null when there is no catalogue or no such item.
    StoreItem* getItem(const std::string& id) const;
    // The items of the category "elements", in catalogue order.
    std::vector<StoreItem*> getElementItems() const;
    // How many mana one karma is worth.
    int32_t getManaPerKarma() const { return manaPerKarma; }
    // floor(karma x the mana-per-karma rate), both taken as floats, as an unsigned number.
    uint32_t convertKarmaToMana(uint32_t karma) const;

protected:
    Store() = default;

    bool marketRefreshed = false;
    int32_t manaPerKarma = 500;

private:
    bool initialized = false;
    int32_t startingManaAmount = 50000;
    int32_t startingKarmaAmount = 10;
    int32_t updateStartingManaAmount = 50000;
};
