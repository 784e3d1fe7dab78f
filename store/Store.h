#pragma once

#include <cstdint>

#include "foundation/BaseStore.h"

// The store singleton. Until the store and its catalogue are built, init() stands in for the
// real start-up: it has nothing to load, so every call reports the store ready at once by
// posting "store_initialized", which lets the profile load.
class Store : public qz::tools::BaseStore {
public:
    static Store* getInstance();

    // Initialises the store from its settings; leads to "store_initialized".
    void init();
    bool isInitialized() const { return initialized; }

    // What a new player starts with (the store settings will override these).
    int32_t startingMana() const { return startingManaAmount; }
    int32_t startingKarma() const { return startingKarmaAmount; }

private:
    Store() = default;
    bool initialized = false;
    int32_t startingManaAmount = 50000;
    int32_t startingKarmaAmount = 10;
};
