#include "online/OnlineManager.h"

#include "foundation/GlobalNotifier.h"
#include "foundation/Log.h"
#include "online/Api.h"

namespace {
OnlineManager* instance = nullptr;
OnlineManager* replacement = nullptr;
} // namespace

OnlineManager* OnlineManager::getInstance()
{
    if (replacement != nullptr) {
        return replacement;
    }
    if (instance == nullptr) {
        instance = new OnlineManager();
    }
    return instance;
}

void OnlineManager::setInstance(OnlineManager* manager)
{
    replacement = manager;
}

void OnlineManager::update(float)
{
    qz::api::Api::update();
    if (!loginReported) {
        loginReported = true;
        qz::tools::log("[OnlineManager::update] no online service: login ends offline");
        qz::tools::GlobalNotifier::getInstance().postEvent("online_logged_error");
    }
}

void OnlineManager::startSocial()
{
    socialStarted = true;
}

bool OnlineManager::promptAccountCreation()
{
    qz::tools::log("[OnlineManager::promptAccountCreation] no account service yet");
    return false;
}
