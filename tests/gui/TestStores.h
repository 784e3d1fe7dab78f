#pragma once
// Stores with a catalogue of the test's own, for the screens that sell: elements with their
// prices, or plain packs.

#include <string>
#include <utility>
#include <vector>

#include "foundation/BaseStore.h"
#include "store/Store.h"
#include "store/StoreItem.h"

namespace guitest {

// A store selling elements: id, currency, price (empty: none).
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
            auto* item = new StoreItemElement(offer.element, offer.currency);
            item->setProperty("type", qz::tools::Any(std::string(offer.element)));
            if (offer.price[0] != '\0') item->setProperty("price", qz::tools::Any(std::stof(offer.price)));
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

// A catalogue item that is only an id.
class PackItem : public qz::tools::BaseStoreItem {
public:
    explicit PackItem(std::string id) : id(std::move(id)) {}
    const std::string& getId() const override { return id; }
    bool canAfford() const override { return true; }

private:
    std::string id;
};

// A store whose catalogue holds the test's packs.
class PackStore : public Store {
public:
    explicit PackStore(const std::vector<std::string>& ids)
    {
        depot = new qz::tools::BaseStoreDepot();
        qz::tools::BaseStoreDepot::Items items;
        for (const std::string& id : ids) items.push_back(new PackItem(id));
        depot->setItems("promo_packs", items);
    }
    ~PackStore() override
    {
        delete depot;
        depot = nullptr;
    }
};

} // namespace guitest
