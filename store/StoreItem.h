#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "foundation/BaseStore.h"

// How an item of the store is paid for, from the text of its currency.
enum class PurchaseType : int32_t { Market = 0, Mana = 1, Karma = 2, Video = 3, Gift = 4, Pack = 5, Other = 6 };

// One article of the store catalogue. Until the catalogue is built an item is only its id and
// its currency, which is what the profile asks of it; without prices, every item is affordable.
class StoreItem : public qz::tools::BaseStoreItem {
public:
    StoreItem(std::string id, std::string priceCurrency) : id(std::move(id)), priceCurrency(std::move(priceCurrency)) {}

    const std::string& getId() const override { return id; }
    bool canAfford() const override { return true; }
    const std::string& getPriceCurrencyName() const { return priceCurrency; }
    PurchaseType getPriceCurrency() const { return purchaseTypeFromName(priceCurrency); }
    // The element an item of the "elements" category sells (its "type" property; the id when
    // the item names none).
    const std::string& getType() const { return type.empty() ? id : type; }
    void setType(std::string value) { type = std::move(value); }
    // The price as the store shows it; empty while the catalogue gives none.
    const std::string& getPriceText() const { return priceText; }
    void setPriceText(std::string value) { priceText = std::move(value); }

    // "market" 0, "mana" 1, "karma" 2, "video" 3, "gift" 4, "pack" 5, any other text 6.
    static PurchaseType purchaseTypeFromName(const std::string& currency);

private:
    std::string id;
    std::string priceCurrency;
    std::string type;
    std::string priceText;
};

// A pack of mana or karma sold for money: "pack" "mana" grants mana, anything else karma.
class StoreItemCurrencyPack : public StoreItem {
public:
    StoreItemCurrencyPack(std::string id, std::string pack, std::string priceCurrency = "market")
        : StoreItem(std::move(id), std::move(priceCurrency)), pack(std::move(pack))
    {
    }
    bool isMana() const { return pack == "mana"; }
    const std::string& getPack() const { return pack; }

private:
    std::string pack;
};
