/*
 * Builds a store's catalogue from a plain list of items, grouped by category, so that a test
 * decides what the store offers.
 */
#pragma once
// A store whose catalogue a test writes: items by id, currency, price text and category.

#include <map>
#include <string>
#include <vector>

#include "store/Store.h"
#include "store/StoreItem.h"

namespace guitest {

class CatalogueStore : public Store {
public:
    struct Item {
        const char* id;
        const char* currency;
        const char* price;
        const char* category;
    };
    explicit CatalogueStore(const std::vector<Item>& items)
    {
        depot = new qz::tools::BaseStoreDepot();
        // Grouped first because setItems gets a category's whole list in one call. Items keep
        // their given order, while categories are passed on sorted by name.
        std::map<std::string, qz::tools::BaseStoreDepot::Items> byCategory;
        for (const Item& each : items) {
            auto* item = new StoreItem(each.id, each.currency);
            item->setPriceText(each.price);
            byCategory[each.category].push_back(item);
        }
        for (const auto& [category, list] : byCategory) depot->setItems(category, list);
    }
    ~CatalogueStore() override
    {
        // Cleared because the base destructor still runs after this one.
        delete depot;
        depot = nullptr;
    }
};

} // namespace guitest
