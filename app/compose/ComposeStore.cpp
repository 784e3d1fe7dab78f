#include <string>

#include "app/GameStoreHost.h"
#include "app/compose/Compose.h"
#include "gui/BaseScene.h"
#include "gui/store/PurchaseNotices.h"
#include "store/Store.h"

void compose::store()
{
    StoreHost::set(&GameStoreHost::getInstance());

    // A direct purchase (a deep link, a custom action) asks the store whether it can sell the
    // item and buys it with the caller's payload.
    SceneHooks& hooks = sceneHooks();
    hooks.storeCanSell = [](const std::string& itemId) { return Store::getInstance()->canAffordItem(itemId); };
    hooks.storeBuy = [](const std::string& itemId, const std::string& payload) {
        purchase_notices::showFailure(Store::getInstance()->buyItem(itemId, payload));
    };
}
