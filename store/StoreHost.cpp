#include "store/StoreHost.h"

StoreHost::~StoreHost() = default;

std::string StoreHost::readDocument(const std::string& /*name*/, bool& failed)
{
    failed = true;
    return std::string();
}

void StoreHost::logShopTab(const std::string& /*tabName*/, const std::string& /*previousLocation*/) {}

void StoreHost::logFreeCurrency(int32_t /*source*/, const std::string& /*currency*/) {}
