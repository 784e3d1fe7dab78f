#include "store/StoreHost.h"

StoreHost::~StoreHost() = default;

std::string StoreHost::readDocument(const std::string& /*name*/, bool& failed)
{
    failed = true;
    return std::string();
}
