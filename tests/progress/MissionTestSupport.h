#pragma once
// A temporary storage with mission files, a tracker the profile services point at, a current
// profile, and recorders of the popups, saves and events the missions cause.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/CompositionRoot.h"
#include "foundation/GlobalNotifier.h"
#include "progress/MissionTracking.h"
#include "progress/Profile.h"
#include "progress/ProfileServices.h"
#include "support/EventRecorder.h"
#include "support/LogCapture.h"
#include "support/TempStorage.h"

namespace missiontest {

// A mission file: "mission" with the given members (JSON text without braces).
inline std::string meta(const std::string& members)
{
    return "{\"mission\": {" + members + "}}";
}

// The members every mission needs, with a type and a priority.
inline std::string basic(const std::string& type, int priority, const std::string& more = "")
{
    return "\"priority\": " + std::to_string(priority) + ", \"type\": \"" + type +
           "\", \"name\": \"n\", \"description\": \"Missions/d\", \"rewards\": {\"mana\": 10}" +
           (more.empty() ? "" : ", " + more);
}

class MissionFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        installProfileServices();
        saved = ProfileServices::get();
        ProfileServices& services = ProfileServices::get();
        services.getMissionTracking = [this] { return tracker.get(); };
        services.isStoryModeRunning = [this] { return storyMode; };
        services.isGameplaySceneRunning = [this] { return gameplay; };
        services.arePopupsClosed = [this] { return popupsClosed; };
        services.convertKarmaToMana = [](uint32_t karma) { return karma * 500u; };
        services.showRewardPopup = [this](const ProfileServices::RewardPopup& popup) {
            popups.push_back(popup);
            return true;
        };
        services.showLevelUp = [this] { ++levelUps; };
        services.reportProgress = [this](const ProfileServices::ProgressReport& report) { reports.push_back(report); };
        services.createMissionScript = nullptr;
        profile = Profile::createDefault();
        ProfileManager::getInstance().setCurrentProfile(profile);
        tracker = std::make_unique<MissionTracking>();
        events.dispatch();
        events.clear();
    }
    void TearDown() override
    {
        tracker.reset();
        ProfileManager::getInstance().setCurrentProfile(nullptr);
        ProfileServices::get() = saved;
        events.dispatch();
    }

    void writeMission(const std::string& id, const std::string& text)
    {
        storage.writeStorageFile("Missions/" + id + ".meta", text);
    }

    int posted(const std::string& name)
    {
        events.dispatch();
        return events.count(name);
    }
    // The ids carried by the posted events of that name.
    std::vector<std::string> postedIds(const std::string& name)
    {
        events.dispatch();
        std::vector<std::string> ids;
        for (const auto& event : events.received()) {
            if (event.name == name) {
                ids.push_back(event.data.get<std::string>());
            }
        }
        return ids;
    }
    std::vector<std::string> activeIds(const std::string& type) const
    {
        std::vector<std::string> ids;
        for (Mission* mission : tracker->getActiveMissions(type)) {
            ids.push_back(mission->getId());
        }
        return ids;
    }

public:
    testsupport::TempStorage storage;
    ProfileServices saved;
    std::unique_ptr<MissionTracking> tracker;
    std::shared_ptr<Profile> profile;
    bool storyMode = false;
    bool gameplay = false;
    bool popupsClosed = true;
    std::vector<ProfileServices::RewardPopup> popups;
    int levelUps = 0;
    std::vector<ProfileServices::ProgressReport> reports;
    testsupport::EventRecorder events{
        {"mission_completed", "mission_collected", "player_level_changed", "profile_save_requested"}};
};

} // namespace missiontest
