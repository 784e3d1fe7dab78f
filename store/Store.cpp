#include "store/Store.h"

#include "foundation/GlobalNotifier.h"
#include "foundation/Log.h"

namespace {
Store* instance = nullptr;
}

Store* Store::getInstance()
{
    if (instance == nullptr) {
        instance = new Store();
    }
    return instance;
}

void Store::init()
{
    qz::tools::log("[Store::init] starting...");
    initialized = true;
    qz::tools::GlobalNotifier::getInstance().postEvent("store_initialized");
}
