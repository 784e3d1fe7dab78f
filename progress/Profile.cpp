#include "progress/Profile.h"

#include "foundation/GlobalNotifier.h"

void Profile::requestSave()
{
    changed = true;
    qz::tools::GlobalNotifier::getInstance().postEvent("profile_save_requested");
}

namespace {
ProfileManager* replacement = nullptr;
}

ProfileManager& ProfileManager::getInstance()
{
    if (replacement != nullptr) {
        return *replacement;
    }
    static ProfileManager* instance = new ProfileManager();
    return *instance;
}

void ProfileManager::setInstance(ProfileManager* manager)
{
    replacement = manager;
}

void ProfileManager::update(float dt)
{
    if (isProfileLoaded()) {
        playingTime += dt;
    }
}

void ProfileManager::start()
{
    if (!current) {
        current = std::make_shared<Profile>();
    }
    qz::tools::GlobalNotifier::getInstance().postEvent("profile_created");
    fetchIfOnline();
}
