#include "app/GameStoreHost.h"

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
