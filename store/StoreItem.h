#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/Any.h"
#include "foundation/BaseStore.h"
#include "progress/Reward.h"

namespace qz::tools {
class JSONNode;
}
class Store;

// How an item of the store is paid for, from the text of its currency.
enum class PurchaseType : int32_t { Market = 0, Mana = 1, Karma = 2, Video = 3, Gift = 4, Pack = 5, Other = 6 };

// What an item grants: currencies, campaigns and elements, and the bundle flags that a
// promotional pack expands into lists once the whole catalogue is known.
class StoreItemContent {
public:
    virtual ~StoreItemContent() = default;

    // Reads the members of a "content" object that it has; false (with the member named in
    // why) when one of them has the wrong type.
    bool fromJSON(const qz::tools::JSONNode& content, std::string& why);
    // The sizes of the four lists added up.
    size_t count() const;
    // Fills the lists from the bundle flags: the store's elements (not deprecated; with
    // "all_mana_elements" those priced in mana or video), skins once more with "all_skins",
    // and the campaigns that are not deprecated with "all_campaigns".
    void expand(const Store& store);

    bool createMode = false;
    bool allElements = false;
    bool allManaElements = false;
    bool allCampaigns = false;
    bool allSkins = false;
    std::vector<std::string> elements;
    std::vector<std::string> uniqueElements;
    std::vector<std::string> groupedElements;
    std::vector<std::string> campaigns;
    int32_t mana = 0;
    int32_t karma = 0;
};

// One article of the store: a bag of properties read from its object of the catalogue (a
// number is kept as a float, a text as a text, anything else as the int 0), what it grants
// and an activation condition. The subclasses below differ in what a purchase grants.
//
// Loading checks the types of the members the store reads (texts where texts are read,
// numbers where numbers are), so that no accessor meets a value of another type.
class StoreItem : public qz::tools::BaseStoreItem {
public:
    StoreItem() = default;
    // An item with only an id and a currency (a price of 0).
    StoreItem(const std::string& id, const std::string& priceCurrency);
    ~StoreItem() override = default;

    // Loads the object; false (the item is then not used) when a member has the wrong type,
    // with the reason in why.
    virtual bool fromJSON(const qz::tools::JSONNode& object, std::string& why);

    // ---- properties ----
    // The stored value; the default is stored first when the name is absent.
    qz::tools::Any& getProperty(const std::string& name, const qz::tools::Any& fallback = qz::tools::Any());
    void setProperty(const std::string& name, const qz::tools::Any& value);
    bool hasProperty(const std::string& name) const { return properties.count(name) != 0; }
    // A property's text; empty when absent or not a text.
    const std::string& textOf(const std::string& name) const;
    // A property's number; the fallback when absent or not a number.
    float numberOf(const std::string& name, float fallback) const;

    const std::string& getId() const override { return textOf("id"); }
    const std::string& getType() const { return textOf("type"); }
    const std::string& getMarketId() const { return textOf("market_id"); }
    const std::string& getCategory() const { return textOf("category"); }
    const std::string& getPriceCurrencyName() const { return textOf("price_currency"); }
    PurchaseType getPriceCurrency() const { return purchaseTypeFromName(getPriceCurrencyName()); }
    // "amount" truncated to an unsigned number; 0 when absent.
    uint32_t getAmount() const;

    // The name and the description in the current language ("name_<language>"), else the
    // plain "name" / "description".
    std::string getName() const;
    std::string getDescription() const;
    // The market's price text for a market item, else its money price from the price list in the
    // current language's form ("$4.99"); for other items the price as a number is written (six
    // significant digits: 500, 24.5); empty for an item without a price.
    std::string getPriceText() const;
    // True for a real-money offer (paid through the platform market).
    bool isMoneyOffer() const { return getPriceCurrency() == PurchaseType::Market; }
    // True for a currency pack paid with the currency it grants (such an item is never sold).
    virtual bool paysWithWhatItGrants() const { return false; }
    // "price"; 0 when absent.
    float getPrice() const { return numberOf("price", 0.0f); }
    bool isAvailable() const override { return isActive(); }
    // Mana and karma prices against the current profile's balance; any other currency is
    // always affordable.
    bool canAfford() const override;
    virtual bool isActive() const { return true; }

    // Starts the purchase by currency: market items ask the market; mana and karma prices
    // are taken from the profile and "storeitem_purchased_virtual" is posted; any other
    // currency does nothing.
    virtual void purchase(const std::string& payload);
    // Once the whole catalogue of the store is loaded, before the prices become mana.
    virtual void onCatalogLoaded(const Store& store) { (void)store; }
    // A purchase of the item completed.
    virtual void onPurchased() {}
    // Hands the item's goods to the player.
    virtual void grantContent() {}
    virtual size_t getContentCount() const { return 0; }

    const StoreItemContent& getContent() const { return content; }
    StoreItemContent& getContent() { return content; }
    const std::vector<std::string>& getContentElements() const { return content.elements; }
    const std::vector<std::string>& getContentUniqueElements() const { return content.uniqueElements; }
    const std::vector<std::string>& getContentGroupedElements() const { return content.groupedElements; }
    const std::vector<std::string>& getContentCampaigns() const { return content.campaigns; }
    int32_t getContentMana() const { return content.mana; }
    int32_t getContentKarma() const { return content.karma; }
    bool getContentCreateMode() const { return content.createMode; }

    const std::string& getActivationType() const { return activationType; }
    const qz::tools::Any& getActivationValue() const { return activationValue; }

    // "market" 0, "mana" 1, "karma" 2, "video" 3, "gift" 4, "pack" 5, any other text 6.
    static PurchaseType purchaseTypeFromName(const std::string& currency);

    // The price text of a price given as a number.
    static std::string formatPrice(float price);
    // A money amount in the current language's form, two decimals ("$4.99", "4,99 $").
    static std::string formatMoney(float amount);
    // An amount (of mana, karma) in the current language's form, its thousands grouped as the
    // language groups them: "5,000" in English, "5.000" in German, "5 000" in French.
    static std::string formatAmount(uint32_t amount);

protected:
    StoreItemContent content;
    std::unordered_map<std::string, qz::tools::Any> properties;
    std::string activationType;
    qz::tools::Any activationValue;
};

// A pack of mana ("pack" "mana") or karma (any other "pack"), granted when bought.
class StoreItemCurrencyPack : public StoreItem {
public:
    StoreItemCurrencyPack() = default;
    // A pack of "mana" or "karma" sold at that currency.
    StoreItemCurrencyPack(const std::string& id, const std::string& pack, const std::string& priceCurrency = "market");
    bool isMana() const { return textOf("pack") == "mana"; }
    bool paysWithWhatItGrants() const override;
    void onPurchased() override;
};

// One element, named by the item's id.
class StoreItemElement : public StoreItem {
public:
    using StoreItem::StoreItem;
    void onPurchased() override { grantContent(); }
    // Unlocks the element, with a save request.
    void grantContent() override;
};

// One story campaign, named by the item's id, with its bonus reward.
class StoreItemCampaign : public StoreItem {
public:
    using StoreItem::StoreItem;
    // Also reads "bonus_reward" ({"type": "mana" or "karma", "amount" at least 1} or
    // {"type": "element", "id"}) and "deprecated".
    bool fromJSON(const qz::tools::JSONNode& object, std::string& why) override;
    void onPurchased() override { grantContent(); }
    // Unlocks the campaign, with a save request.
    void grantContent() override;
    bool isDeprecated() const { return deprecated; }
    const Reward& getBonusReward() const { return bonusReward; }

private:
    Reward bonusReward;
    bool deprecated = false;
};
