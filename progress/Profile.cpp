#include "progress/Profile.h"

#include "foundation/GlobalNotifier.h"

void Profile::requestSave()
{
    changed = true;
    qz::tools::GlobalNotifier::getInstance().postEvent("profile_save_requested");
}

ProfileManager& ProfileManager::getInstance()
{
    static ProfileManager* instance = new ProfileManager();
    return *instance;
}
