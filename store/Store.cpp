#include "store/Store.h"

#include <cmath>
#include <limits>
#include <memory>

#include "foundation/FileSystem.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "store/StoreItem.h"
#include "world/NumberConversion.h"

namespace {

Store* instance = nullptr;
Store* replacement = nullptr;

// The store assets' default copy (synced resource "store.store_assets_pc").
const char* const kStoreAssets = "GameResources/Config/store_assets_pc.json";

void readAmount(const qz::tools::JSONNode& assets, const char* key, int32_t& amount)
{
    const qz::tools::JSONNode* value = assets.get(key);
    if (value == nullptr) return;
    if (!value->isNumber() || !std::isfinite(value->as_double())) {
        qz::tools::log("[Store] the setting '%s' is not a number; %d is kept", key, amount);
        return;
    }
    const double number = std::trunc(value->as_double());
    if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max()) {
        qz::tools::log("[Store] the setting '%s' is out of range; %d is kept", key, amount);
        return;
    }
    amount = static_cast<int32_t>(number);
}

} // namespace

Store* Store::getInstance()
{
    if (replacement != nullptr) {
        return replacement;
    }
    if (instance == nullptr) {
        instance = new Store();
    }
    return instance;
}

void Store::setInstance(Store* store)
{
    replacement = store;
}

void Store::readSettings(const qz::tools::JSONNode& assets)
{
    if (!assets.isObject()) {
        return;
    }
    readAmount(assets, "starting_mana_steam", startingManaAmount);
    readAmount(assets, "starting_karma", startingKarmaAmount);
    readAmount(assets, "update_starting_mana_steam", updateStartingManaAmount);
}

void Store::init()
{
    qz::tools::log("[Store::init] starting...");
    // The settings are all the stand-in takes from the store assets; without them (no file,
    // or a file that does not parse) the built-in amounts stay.
    bool failed = false;
    const std::string text = fs::readFileFromBundle(kStoreAssets, failed);
    if (!failed) {
        bool error = false;
        std::unique_ptr<qz::tools::JSONNode> assets(qz::tools::JSONNode::parse(text, &error));
        if (error || assets == nullptr) {
            qz::tools::log("[Store::init] %s does not parse; the built-in amounts stay", kStoreAssets);
        } else {
            readSettings(*assets);
        }
    }
    initialized = true;
    qz::tools::GlobalNotifier::getInstance().postEvent("store_initialized");
}

Store::~Store()
{
    delete depot;
}

StoreItem* Store::getItem(const std::string& id) const
{
    return dynamic_cast<StoreItem*>(BaseStore::getItem(id));
}

std::vector<StoreItem*> Store::getElementItems() const
{
    std::vector<StoreItem*> items;
    if (depot != nullptr) {
        for (qz::tools::BaseStoreItem* item : depot->getItems("elements")) {
            if (auto* storeItem = dynamic_cast<StoreItem*>(item)) {
                items.push_back(storeItem);
            }
        }
    }
    return items;
}

uint32_t Store::convertKarmaToMana(uint32_t karma) const
{
    const float product = static_cast<float>(karma) * static_cast<float>(getManaPerKarma());
    return truncToUnsigned(std::floor(static_cast<double>(product)));
}

PurchaseType StoreItem::purchaseTypeFromName(const std::string& currency)
{
    static const char* const kNames[] = {"market", "mana", "karma", "video", "gift", "pack"};
    for (int32_t i = 0; i < 6; ++i) {
        if (currency == kNames[i]) {
            return static_cast<PurchaseType>(i);
        }
    }
    return PurchaseType::Other;
}
