/*
 * Copies facts from the store's items into plain ProfileHost records; facts that only some item
 * types have are found by dynamic_cast, and for other types those fields keep their defaults.
 */
#include "store/StoreListing.h"

#include "foundation/BaseStore.h"
#include "store/Store.h"
#include "store/StoreItem.h"
#include "store/StoreItemPromoPack.h"

ProfileHost::StoreItemInfo StoreListing::findItem(const std::string& itemId)
{
    ProfileHost::StoreItemInfo info;
    if (const StoreItem* item = Store::getInstance()->getItem(itemId)) {
        info.known = true;
        info.priceCurrency = static_cast<int32_t>(item->getPriceCurrency());
        if (const auto* pack = dynamic_cast<const StoreItemCurrencyPack*>(item)) {
            info.currencyPack = pack->isMana() ? "mana" : "karma";
        }
    }
    return info;
}

std::vector<ProfileHost::StoreEntry> StoreListing::entries(const std::string& category)
{
    std::vector<ProfileHost::StoreEntry> entries;
    const qz::tools::BaseStoreDepot* depot = Store::getInstance()->getDepot();
    if (depot == nullptr) {
        return entries;
    }
    for (const qz::tools::BaseStoreItem* item : depot->getItems(category)) {
        ProfileHost::StoreEntry entry;
        entry.id = item->getId();
        // An item that is no StoreItem is still listed, with its id alone, so the result matches
        // the depot's list in length and order.
        if (const auto* storeItem = dynamic_cast<const StoreItem*>(item)) {
            entry.priceCurrency = static_cast<int32_t>(storeItem->getPriceCurrency());
        }
        // Hidden packs are marked, not left out. The stored flag is read as it stands; isActive()
        // is not run here.
        if (const auto* pack = dynamic_cast<const StoreItemPromoPack*>(item)) {
            entry.hidden = pack->isHidden();
        }
        entries.push_back(entry);
    }
    return entries;
}
