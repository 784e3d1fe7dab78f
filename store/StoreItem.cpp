/*
 * Loads store items from catalogue JSON into a property map, checking member types on the way, and
 * answers questions about their texts, prices and affordability. Loading fills the map and the
 * content lists; textOf and numberOf read the map back, and the getters build on them. Buying has
 * two halves: purchase starts the payment, while onPurchased in the item kinds hands out the
 * goods, and neither calls the other here. Balances and unlocks live in the current profile, which
 * may be absent, so its users check for null first. Bundle flags turn into id lists only in
 * expand, which needs the other items loaded.
 */
#include "store/StoreItem.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>

#include "foundation/GlobalNotifier.h"
#include "foundation/IAPMarket.h"
#include "foundation/JSONNode.h"
#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "foundation/StringHash.h"
#include "foundation/Strings.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "store/SkinDepot.h"
#include "store/Store.h"
#include "store/StoreItemPromoPack.h"
#include "world/ElementCategoryDepot.h"
#include "world/NumberConversion.h"

using qz::tools::Any;
using qz::tools::JSONNode;

namespace {

// Members read as texts and as numbers; a member of another type makes the item unusable.
const char* const kStoreItemTexts[] = {"id",   "type",      "name",     "description", "price_currency",
                                       "pack", "market_id", "category", "expiry_date"};
// A name belongs here or in the text list only if the store reads it as that type; members in
// neither list are still stored, but without a type check.
const char* const kStoreItemNumbers[] = {"price",           "amount", "priority", "duration",
                                         "promotion_timer", "hidden", "premium",  "deprecated"};

bool storeItemNamed(const std::string& name, const char* const* names, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        if (name == names[i]) return true;
    }
    return false;
}

// Searching backwards from position 0 can only match at the start, so this is a prefix test:
// "name_fr" passes, "pack_name_fr" does not.
bool storeItemLocalised(const std::string& name)
{
    return name.rfind("name_", 0) == 0 || name.rfind("description_", 0) == 0;
}

// Appends the texts of an array member; false when the member is no array of texts.
bool storeItemReadTexts(const JSONNode& object, const char* key, std::vector<std::string>& out)
{
    const JSONNode* list = object.get(key);
    // An absent list is valid and leaves the output as it was.
    if (list == nullptr) return true;
    if (!list->isArray()) return false;
    // All entries are checked before the first is copied, so a list with one bad entry adds
    // nothing to the output.
    for (const JSONNode* entry : list->as_array()) {
        if (entry == nullptr || !entry->isString()) return false;
    }
    for (const JSONNode* entry : list->as_array()) out.push_back(entry->as_string());
    return true;
}

// The pointer is borrowed from the profile manager and null when there is no profile; fetch it
// anew for each operation rather than keeping it.
Profile* storeItemProfile()
{
    return ProfileManager::currentProfile().get();
}

} // namespace

// ---------------------------------------------------------------- content

bool StoreItemContent::fromJSON(const JSONNode& object, std::string& why)
{
    if (!object.isObject()) {
        why = "\"content\" is not an object";
        return false;
    }
    struct Flag {
        const char* key;
        bool* value;
    };
    const Flag flags[] = {{"create_mode", &createMode},
                          {"all_elements", &allElements},
                          {"all_mana_elements", &allManaElements},
                          {"all_campaigns", &allCampaigns},
                          {"all_skins", &allSkins}};
    // A flag that is absent keeps its present value. The catalogue writes flags as numbers, and
    // any value above zero means on; a JSON true is refused.
    for (const Flag& flag : flags) {
        if (const JSONNode* value = object.get(flag.key)) {
            if (!value->isNumber()) {
                why = std::string("content \"") + flag.key + "\" is not a number";
                return false;
            }
            *flag.value = value->as_double() > 0.0;
        }
    }
    struct Amount {
        const char* key;
        int32_t* value;
    };
    for (const Amount& amount : {Amount{"mana", &mana}, Amount{"karma", &karma}}) {
        if (const JSONNode* value = object.get(amount.key)) {
            // The negated comparison also refuses NaN, which compares false with everything. The
            // bound lies below the largest int32_t, so the cast that follows cannot overflow; it
            // drops the fraction, so 12.9 becomes 12.
            if (!value->isNumber() || !(std::fabs(value->as_double()) < 2.0e9)) {
                why = std::string("content \"") + amount.key + "\" is not an amount";
                return false;
            }
            *amount.value = static_cast<int32_t>(value->as_double());
        }
    }
    // The three lists are appended to, not replaced, so an object should be loaded into fresh
    // content.
    if (!storeItemReadTexts(object, "elements", elements) ||
        !storeItemReadTexts(object, "unique_elements", uniqueElements) ||
        !storeItemReadTexts(object, "grouped_elements", groupedElements)) {
        why = "a content list is not a list of texts";
        return false;
    }
    // The JSON names at most one campaign; the list grows further only when expand handles the
    // bundle flag.
    if (const JSONNode* campaign = object.get("campaign")) {
        if (!campaign->isString()) {
            why = "content \"campaign\" is not a text";
            return false;
        }
        campaigns.push_back(campaign->as_string());
    }
    return true;
}

// Currencies and bundle flags are not counted, and an id that stands in two lists counts twice.
// For a bundle the number is complete only after expand.
size_t StoreItemContent::count() const
{
    return elements.size() + uniqueElements.size() + groupedElements.size() + campaigns.size();
}

// Appends to whatever the JSON listed, without looking for duplicates, so it is meant to run once
// per load. Items must already be in the store, since both loops walk its catalogue.
void StoreItemContent::expand(const Store& store)
{
    const ElementCategoryDepot& categories = ElementCategoryDepot::getInstance();
    for (const StoreItem* item : store.getElementItems()) {
        const std::string& type = item->getType();
        if (categories.isDeprecated(type)) continue;
        const PurchaseType currency = item->getPriceCurrency();
        // The two element flags share one condition, so an element is added once even when both
        // are set. With only the mana flag, elements sold for karma or real money stay out.
        if (allElements || (allManaElements && (currency == PurchaseType::Mana || currency == PurchaseType::Video))) {
            elements.push_back(type);
        }
        // This test is independent of the one above: with "all_elements" and "all_skins" both set,
        // a skin's type is listed twice.
        if (allSkins && SkinDepot::getInstance().isSkin(StringHash(type))) elements.push_back(type);
    }
    if (allCampaigns) {
        for (const StoreItem* item : store.getCampaignItems()) {
            const auto* campaign = dynamic_cast<const StoreItemCampaign*>(item);
            if (campaign != nullptr && !campaign->isDeprecated()) campaigns.push_back(campaign->getId());
        }
    }
}

// ---------------------------------------------------------------- item

StoreItem::StoreItem(const std::string& id, const std::string& priceCurrency)
{
    properties["id"] = Any(id);
    properties["price_currency"] = Any(priceCurrency);
}

// Stops at the first bad member and leaves those already read in place, so after a false result
// the item is half filled and must be dropped.
bool StoreItem::fromJSON(const JSONNode& object, std::string& why)
{
    if (!object.isObject()) {
        why = "the item is not an object";
        return false;
    }
    for (const auto& [name, value] : object.as_object()) {
        if (value == nullptr) continue;
        if (name == "content") {
            if (!content.fromJSON(*value, why)) return false;
            continue;
        }
        if (name == "activation") {
            if (!value->isObject()) {
                why = "\"activation\" is not an object";
                return false;
            }
            const JSONNode* type = value->get("type");
            if (type != nullptr && !type->isString()) {
                why = "the activation's \"type\" is not a text";
                return false;
            }
            // A missing type becomes the empty text, which a promotional pack treats as having no
            // condition.
            activationType = type != nullptr ? type->as_string() : std::string();
            const JSONNode* activation = value->get("value");
            if (activation == nullptr) {
                // This is an int, not a float, so a later getIf<float> finds nothing; that is how
                // a pack can tell a missing "play_time" value from a given one.
                activationValue = Any(0);
            } else if (activation->isString()) {
                activationValue = Any(activation->as_string());
            } else if (activation->isNumber()) {
                activationValue = Any(activation->as_float());
            } else {
                why = "the activation's \"value\" is neither a text nor a number";
                return false;
            }
            continue;
        }
        // Localised names such as "name_de" are checked as texts too, because getName and
        // getDescription read them.
        const bool text = storeItemNamed(name, kStoreItemTexts, std::size(kStoreItemTexts)) || storeItemLocalised(name);
        const bool number = storeItemNamed(name, kStoreItemNumbers, std::size(kStoreItemNumbers));
        if (text && !value->isString()) {
            why = "\"" + name + "\" is not a text";
            return false;
        }
        if (number && !value->isNumber()) {
            why = "\"" + name + "\" is not a number";
            return false;
        }
        if (value->isString()) {
            properties[name] = Any(value->as_string());
        } else if (value->isNumber()) {
            // Numbers are kept in single precision, and numberOf looks for exactly this type;
            // storing a double or an int here would make it return its fallback.
            properties[name] = Any(value->as_float());
        } else {
            // Booleans, objects and the like keep only their presence: hasProperty is true, while
            // textOf and numberOf act as if the member were absent.
            properties[name] = Any(0);
        }
    }
    return true;
}

// Asking can change the item: once an absent "price" has been requested, hasProperty("price") is
// true and getPriceText no longer returns an empty text. Use textOf or numberOf to look without
// storing.
Any& StoreItem::getProperty(const std::string& name, const Any& fallback)
{
    auto found = properties.find(name);
    if (found == properties.end()) found = properties.emplace(name, fallback).first;
    return found->second;
}

void StoreItem::setProperty(const std::string& name, const Any& value)
{
    properties[name] = value;
}

const std::string& StoreItem::textOf(const std::string& name) const
{
    // The result is a reference, so the empty text for a missing property has to outlive the call.
    static const std::string none;
    auto found = properties.find(name);
    const std::string* text = found != properties.end() ? found->second.getIf<std::string>() : nullptr;
    return text != nullptr ? *text : none;
}

float StoreItem::numberOf(const std::string& name, float fallback) const
{
    auto found = properties.find(name);
    const float* number = found != properties.end() ? found->second.getIf<float>() : nullptr;
    return number != nullptr ? *number : fallback;
}

uint32_t StoreItem::getAmount() const
{
    return truncToUnsigned(numberOf("amount", 0.0f));
}

std::string StoreItem::getName() const
{
    const std::string& local = textOf("name_" + Localization::getInstance().getCurrentLanguage());
    // An empty translation counts as missing and falls back to the plain name.
    return local.empty() ? textOf("name") : local;
}

std::string StoreItem::getDescription() const
{
    const std::string& local = textOf("description_" + Localization::getInstance().getCurrentLanguage());
    return local.empty() ? textOf("description") : local;
}

std::string StoreItem::formatPrice(float price)
{
    std::ostringstream out;
    // The stream's default format drops trailing zeros, so 500.0 reads "500" and 24.50 reads
    // "24.5".
    out << price;
    return out.str();
}

std::string StoreItem::formatMoney(float amount)
{
    char number[32];
    std::snprintf(number, sizeof number, "%.2f", double(amount));
    std::string text = number;
    const std::string language = Localization::getInstance().getCurrentLanguage();
    // These languages write a decimal comma: in German 4.99 is first printed as "4.99" and then
    // turned into "4,99" before it goes into the language's money form.
    for (const char* comma : {"fr", "it", "de", "es", "pt"}) {
        if (language == comma) text[text.find('.')] = ',';
    }
    // Without the language table (a missing row) the price still reads as money.
    std::string form = Localization::getInstance().get("Shop/MoneyPrice");
    // A form without the placeholder would show no amount at all, so the dollar form takes its
    // place.
    if (form.find("##1") == std::string::npos) form = "$##1";
    return qz::tools::strings::Formatter(form, "##").format(text);
}

std::string StoreItem::formatAmount(uint32_t amount)
{
    // The languages' own thousands separators: a point, a no-break space in French, else a comma.
    const std::string language = Localization::getInstance().getCurrentLanguage();
    std::string separator = ",";
    for (const char* point : {"it", "de", "es", "pt"}) {
        if (language == point) separator = ".";
    }
    // The separator is a string because the no-break space takes two bytes in UTF-8.
    if (language == "fr") separator = "\u00a0";
    const std::string digits = std::to_string(amount);
    std::string text;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A separator goes in when the number of digits still to come is a multiple of three. For
        // 1234567 that happens before index 1 (six left) and index 4 (three left), giving
        // "1,234,567"; the test on i keeps one from leading a number such as 500.
        if (i > 0 && (digits.size() - i) % 3 == 0) text += separator;
        text += digits[i];
    }
    return text;
}

std::string StoreItem::getPriceText() const
{
    // The market's own text comes first because it carries the price in the buyer's currency; the
    // catalogue price is used only while the market gives none.
    if (isMoneyOffer()) {
        std::string local = qz::tools::IAPMarket::getInstance().getLocalizedPrice(getMarketId());
        if (!local.empty()) return local;
        if (hasProperty("price")) return formatMoney(getPrice());
    }
    // An item without a price has no price text.
    return hasProperty("price") ? formatPrice(getPrice()) : std::string();
}

bool StoreItem::canAfford() const
{
    const std::string& currency = getPriceCurrencyName();
    if (currency != "mana" && currency != "karma") return true;
    const Profile* profile = storeItemProfile();
    // With no profile there is no balance, so even an item with a price of 0 counts as
    // unaffordable in mana or karma.
    if (profile == nullptr) return false;
    const uint32_t balance = currency == "mana" ? profile->getMana() : profile->getKarma();
    return static_cast<float>(balance) >= getPrice();
}

// Does not check the balance or grant the goods; canAfford and onPurchased are separate calls.
void StoreItem::purchase(const std::string& /*payload*/)
{
    const std::string& currency = getPriceCurrencyName();
    // For a market item this only sends the request, and the virtual purchase event is not posted.
    if (currency == "market") {
        qz::tools::IAPMarket::getInstance().purchase(getMarketId());
        return;
    }
    if (currency != "mana" && currency != "karma") return;
    Profile* profile = storeItemProfile();
    if (profile == nullptr) {
        qz::tools::log("[StoreItem::purchase] no profile to pay %s with", getId().c_str());
        return;
    }
    const uint32_t price = truncToUnsigned(getPrice());
    if (currency == "mana") {
        profile->spendMana(price);
    } else {
        profile->spendKarma(price);
    }
    // Posted after the price has been taken, with the item's id, so that listeners can find the
    // item.
    qz::tools::GlobalNotifier::getInstance().postEvent(store_events::ITEM_PURCHASED_VIRTUAL, Any(getId()));
}

// The position in the table is the enum value, so the names must stay in the order of
// PurchaseType: "karma" is found at index 2, which is PurchaseType::Karma. Matching is exact, and
// an empty text gives Other.
PurchaseType StoreItem::purchaseTypeFromName(const std::string& currency)
{
    static const char* const kNames[] = {"market", "mana", "karma", "video", "gift", "pack"};
    for (int32_t i = 0; i < 6; ++i) {
        if (currency == kNames[i]) return static_cast<PurchaseType>(i);
    }
    return PurchaseType::Other;
}

// ---------------------------------------------------------------- the kinds of item

StoreItemCurrencyPack::StoreItemCurrencyPack(const std::string& id, const std::string& pack,
                                             const std::string& priceCurrency)
    : StoreItem(id, priceCurrency)
{
    properties["pack"] = Any(pack);
}

// Any pack that is not "mana" counts as karma, just as in onPurchased, so the two must change
// together.
bool StoreItemCurrencyPack::paysWithWhatItGrants() const
{
    const PurchaseType currency = getPriceCurrency();
    return (currency == PurchaseType::Mana && isMana()) || (currency == PurchaseType::Karma && !isMana());
}

void StoreItemCurrencyPack::onPurchased()
{
    Profile* profile = storeItemProfile();
    if (profile == nullptr) return;
    if (isMana()) {
        profile->addMana(getAmount());
    } else {
        profile->addKarma(getAmount());
    }
}

void StoreItemElement::grantContent()
{
    if (Profile* profile = storeItemProfile()) profile->unlockElement(StringHash(getId()), true);
}

bool StoreItemCampaign::fromJSON(const JSONNode& object, std::string& why)
{
    if (!StoreItem::fromJSON(object, why)) return false;
    // Cleared first so that loading again without a bonus does not keep the earlier reward.
    bonusReward = Reward();
    const JSONNode* reward = object.get("bonus_reward");
    if (reward != nullptr && reward->isObject()) {
        const JSONNode* type = reward->get("type");
        const std::string kind = type != nullptr && type->isString() ? type->as_string() : std::string();
        const JSONNode* amount = reward->get("amount");
        const JSONNode* element = reward->get("id");
        // A malformed bonus does not reject the campaign; it just leaves the reward empty. An
        // amount of 0.5 gives no reward, and 50.7 gives 50.
        if ((kind == "mana" || kind == "karma") && amount != nullptr && amount->isNumber() &&
            amount->as_double() >= 1.0 && amount->as_double() < 2.0e9) {
            bonusReward = Reward(kind, static_cast<float>(static_cast<int32_t>(amount->as_double())));
        } else if (kind == "element" && element != nullptr && element->isString()) {
            bonusReward = Reward("element", 1.0f, element->as_string());
        }
    }
    // Read from the property map, where the base class has already made sure that the member, if
    // present, is a number.
    deprecated = numberOf("deprecated", 0.0f) > 0.0f;
    return true;
}

void StoreItemCampaign::grantContent()
{
    if (Profile* profile = storeItemProfile()) profile->unlockCampaign(getId(), true);
}
