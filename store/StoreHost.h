#pragma once

#include <cstdint>
#include <string>

#include "foundation/InstalledHost.h"

// What the store asks of the game above it: the text of its synced documents
// ("store.store_assets_pc", "campaigns.campaigns_prices"), which the online layer keeps. The
// launch installs the game's host (app/GameStoreHost.h); until then no document can be read,
// so the store has no catalogue and keeps its default settings. Tests put a host of their own
// in place.
class StoreHost : public InstalledHost<StoreHost> {
public:
    virtual ~StoreHost();

    // The document's text; failed is set (and the text empty) when it cannot be read.
    // Base: nothing can be read.
    virtual std::string readDocument(const std::string& name, bool& failed);

    // Analytics of the shop and of free currency. Base: nothing reported.
    virtual void logShopTab(const std::string& tabName, const std::string& previousLocation);
    virtual void logFreeCurrency(int32_t source, const std::string& currency);
    // Analytics of the element and bundle offers: an offer made because a currency was short,
    // an offer opened from another screen, mana bought with karma for an element, an element
    // bought (its price in whole units). Base: nothing reported.
    virtual void logElementOffer(const std::string& elementId, const std::string& currency);
    virtual void logScreenFrom(const std::string& id, const std::string& previousLocation);
    virtual void logManaBoughtWithKarma(const std::string& elementId);
    virtual void logElementPurchase(const std::string& elementId, const std::string& currency, int32_t price);
};
