// The mission level table ("GameResources/Config/levels.json", the storage copy first): any
// file is read or refused with a log line, and a player who collects missions on it goes up
// level by level, never down, without a fault.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "app/CompositionRoot.h"
#include "foundation/FileSystem.h"
#include "foundation/GlobalNotifier.h"
#include "progress/MissionTracking.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::muteLog();
    fuzzsupport::enterSourceTree();
    fuzzsupport::useScratchStorage();
    installProfileHost();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fs::writeFileToStorage(std::string(reinterpret_cast<const char*>(data), size), MissionTracking::LEVEL_TABLE_PATH);
    MissionTracking tracking;
    tracking.loadMissionsToLevelTable();

    const std::shared_ptr<Profile> profile = Profile::createDefault();
    ProfileManager::getInstance().setCurrentProfile(profile);
    // The first level's count as a new profile gets it, then missions one after another.
    if (tracking.getLevelCount() > 0) {
        profile->setMissionsToNextLevel(tracking.getMissionsToLevel(0));
    }
    int32_t level = profile->getLevel();
    for (int mission = 0; mission < 64; ++mission) {
        tracking.advanceLevelProgress();
        if (profile->getLevel() < level) {
            std::abort(); // a level was lost
        }
        level = profile->getLevel();
    }
    ProfileManager::getInstance().setCurrentProfile(nullptr);
    qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    return 0;
}
