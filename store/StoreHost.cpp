/*
 * Gives the store neutral behaviour when no game host is installed: reading a document reports
 * failure, and the analytics calls do nothing, so store code can call the host without first
 * asking whether one is there.
 */
#include "store/StoreHost.h"

StoreHost::~StoreHost() = default;

std::string StoreHost::readDocument(const std::string& /*name*/, bool& failed)
{
    // The flag is what tells a failed read from a document whose text is really empty.
    failed = true;
    return std::string();
}

void StoreHost::logShopTab(const std::string& /*tabName*/, const std::string& /*previousLocation*/) {}

void StoreHost::logFreeCurrency(int32_t /*source*/, const std::string& /*currency*/) {}

void StoreHost::logElementOffer(const std::string& /*elementId*/, const std::string& /*currency*/) {}

void StoreHost::logScreenFrom(const std::string& /*id*/, const std::string& /*previousLocation*/) {}

void StoreHost::logManaBoughtWithKarma(const std::string& /*elementId*/) {}

void StoreHost::logElementPurchase(const std::string& /*elementId*/, const std::string& /*currency*/, int32_t /*price*/)
{
}
