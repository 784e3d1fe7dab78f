#pragma once
// A store whose catalogue sells elements, for the screens that offer them.

#include <vector>

#include "foundation/BaseStore.h"
#include "store/Store.h"
#include "store/StoreItem.h"

namespace guitest {

// A store selling elements: id, currency, price text.
class ElementStore : public Store {
public:
    struct Offer {
        const char* element;
        const char* currency;
        const char* price;
    };
    explicit ElementStore(const std::vector<Offer>& offers)
    {
        depot = new qz::tools::BaseStoreDepot();
        qz::tools::BaseStoreDepot::Items items;
        for (const Offer& offer : offers) {
            auto* item = new StoreItem(offer.element, offer.currency);
            item->setPriceText(offer.price);
            items.push_back(item);
        }
        depot->setItems("elements", items);
    }
    ~ElementStore() override
    {
        delete depot;
        depot = nullptr;
    }
};

} // namespace guitest
