/*
 * Feeds the store its documents from the synced resources and passes its events on to the
 * analytics. Only the element purchase adds data of its own, taken from the current profile.
 */
#include "app/GameStoreHost.h"

#include <algorithm>
#include <cstdint>

#include "app/Analytics.h"
#include "online/SyncResources.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"

GameStoreHost& GameStoreHost::getInstance()
{
    static GameStoreHost host;
    return host;
}

// The name is turned into a resource index first; the caller's failed flag goes straight to the
// loader.
std::string GameStoreHost::readDocument(const std::string& name, bool& failed)
{
    return SyncResources::loadResource(SyncResources::getIndex(name), failed);
}

void GameStoreHost::logShopTab(const std::string& tabName, const std::string& previousLocation)
{
    Analytics::logShopTab(tabName, previousLocation);
}

void GameStoreHost::logFreeCurrency(int32_t source, const std::string& currency)
{
    Analytics::logFreeCurrency(source, currency);
}

void GameStoreHost::logElementOffer(const std::string& elementId, const std::string& currency)
{
    Analytics::logElementOffer(elementId, currency);
}

void GameStoreHost::logScreenFrom(const std::string& id, const std::string& previousLocation)
{
    Analytics::logScreenFrom(id, previousLocation);
}

void GameStoreHost::logManaBoughtWithKarma(const std::string& elementId)
{
    Analytics::logManaBoughtWithKarma(elementId);
}

void GameStoreHost::logElementPurchase(const std::string& elementId, const std::string& currency, int32_t price)
{
    const std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile();
    // The analytics take signed numbers, so larger counts are capped: 3000000000 mana is logged as
    // 2147483647, where a bare cast would turn it into -1294967296.
    auto count = [](uint32_t n) { return int32_t(std::min<uint32_t>(n, INT32_MAX)); };
    // Without a profile the purchase is still logged, with zero for mana, karma and days.
    Analytics::logPurchaseElement(elementId, "", 0, currency, price, profile ? count(profile->getMana()) : 0,
                                  profile ? count(profile->getKarma()) : 0,
                                  profile ? count(profile->getDaysLoggedIn()) : 0, false, 0);
}
