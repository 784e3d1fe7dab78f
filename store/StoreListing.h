#pragma once

#include <string>
#include <vector>

#include "progress/ProfileHost.h"

// What the store's catalogue tells the profile: an item by its id, and the items of a
// category in catalogue order. Reads the store in place (Store::getInstance()).
class StoreListing {
public:
    // Known, with its currency (and "mana" or "karma" for a currency pack), or unknown.
    static ProfileHost::StoreItemInfo findItem(const std::string& itemId);
    // Empty without a catalogue or without such a category.
    static std::vector<ProfileHost::StoreEntry> entries(const std::string& category);
};
