#include "app/GameStoreHost.h"

#include "app/Analytics.h"
#include "online/SyncResources.h"

GameStoreHost& GameStoreHost::getInstance()
{
    static GameStoreHost host;
    return host;
}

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
