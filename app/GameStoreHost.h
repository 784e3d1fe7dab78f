#pragma once

#include "store/StoreHost.h"

// The store's host in the game: its documents come from the synced configuration
// (online/SyncResources.h), a delivered copy when one checks out, else the default file.
// Installed at launch (compose::store).
class GameStoreHost : public StoreHost {
public:
    static GameStoreHost& getInstance();

    std::string readDocument(const std::string& name, bool& failed) override;
    void logShopTab(const std::string& tabName, const std::string& previousLocation) override;
    void logFreeCurrency(int32_t source, const std::string& currency) override;
    void logElementOffer(const std::string& elementId, const std::string& currency) override;
    void logScreenFrom(const std::string& id, const std::string& previousLocation) override;
    void logManaBoughtWithKarma(const std::string& elementId) override;
    void logElementPurchase(const std::string& elementId, const std::string& currency, int32_t price) override;
};
