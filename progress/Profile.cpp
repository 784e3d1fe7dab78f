#include "progress/Profile.h"

ProfileManager& ProfileManager::getInstance()
{
    static ProfileManager* instance = new ProfileManager();
    return *instance;
}
