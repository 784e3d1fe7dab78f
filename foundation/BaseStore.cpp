/*
 * Finds store items by id and manages their lifetime when one item may be listed under several
 * categories. The depot's map holds plain pointers, so setItems and the destructor work out which
 * distinct items to delete, while BaseStore forwards its questions to the depot through findItem.
 */
#include "foundation/BaseStore.h"

#include <algorithm>
#include <unordered_set>

namespace qz::tools {

BaseStoreDepot::BaseStoreDepot() : itemsByCategory(8) {}

BaseStoreDepot::~BaseStoreDepot()
{
    // An item listed in several categories is deleted once.
    std::unordered_set<BaseStoreItem*> owned;
    for (const auto& [category, items] : itemsByCategory) {
        owned.insert(items.begin(), items.end());
    }
    for (BaseStoreItem* item : owned) {
        delete item;
    }
}

BaseStoreItem* BaseStoreDepot::findItem(const std::string& id) const
{
    for (const auto& [category, items] : itemsByCategory) {
        for (BaseStoreItem* item : items) {
            if (item != nullptr && item->getId() == id) {
                return item;
            }
        }
    }
    return nullptr;
}

bool BaseStoreDepot::isHeld(const BaseStoreItem* item) const
{
    return std::any_of(itemsByCategory.begin(), itemsByCategory.end(), [item](const auto& entry) {
        return std::find(entry.second.begin(), entry.second.end(), item) != entry.second.end();
    });
}

void BaseStoreDepot::setItems(const std::string& category, const Items& items)
{
    // The copy must come before the move below, which would otherwise empty items when it refers
    // to this same list.
    Items replacement = items; // items may be this very category's list
    Items previous = std::move(itemsByCategory[category]);
    itemsByCategory[category] = std::move(replacement);
    // Sorting brings equal pointers together so unique can drop repeats; an item listed twice
    // would otherwise be deleted twice.
    std::sort(previous.begin(), previous.end());
    previous.erase(std::unique(previous.begin(), previous.end()), previous.end());
    for (BaseStoreItem* item : previous) {
        // The new list is already in the map here, so items it keeps count as held. Going from [p,
        // q] to [q, r] deletes p, unless another category lists it, and leaves q alone.
        if (!isHeld(item)) {
            delete item;
        }
    }
}

const BaseStoreDepot::Items& BaseStoreDepot::getItems(const std::string& category) const
{
    static const Items none;
    // Uses find because operator[] would add the missing category to the map.
    auto found = itemsByCategory.find(category);
    return found != itemsByCategory.end() ? found->second : none;
}

BaseStoreItem* BaseStore::getItem(const std::string& id) const
{
    return depot != nullptr ? depot->findItem(id) : nullptr;
}

bool BaseStore::isItemAvailable(const std::string& id) const
{
    const BaseStoreItem* item = getItem(id);
    return item != nullptr && item->isAvailable();
}

bool BaseStore::canAffordItem(const std::string& id) const
{
    const BaseStoreItem* item = getItem(id);
    return item != nullptr && item->canAfford();
}

} // namespace qz::tools
