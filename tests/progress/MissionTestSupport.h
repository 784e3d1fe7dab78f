#pragma once
// A temporary storage with mission files, a tracker the profile's host points at, a current
// profile, and recorders of the popups, saves and events the missions cause.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/GameProfileHost.h"
#include "foundation/GlobalNotifier.h"
#include "progress/MissionTracking.h"
#include "progress/Profile.h"
#include "progress/ProfileHost.h"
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
    // The game's profile host with the fixture's tracker, scene, mode and popup state, which
    // records the reward popups, level-ups and reports instead of showing them.
    class MissionHost : public GameProfileHost {
    public:
        explicit MissionHost(MissionFixture& fixture) : fixture(fixture) {}
        MissionTracking* getMissionTracking() const override { return fixture.tracker.get(); }
        bool isStoryModeRunning() const override { return fixture.storyMode; }
        bool isGameplaySceneRunning() const override { return fixture.gameplay; }
        bool arePopupsClosed() const override { return fixture.popupsClosed; }
        uint32_t convertKarmaToMana(uint32_t karma) const override { return karma * 500u; }
        bool showRewardPopup(const RewardPopup& popup) override
        {
            if (!fixture.screens) return false;
            fixture.popups.push_back(popup);
            return true;
        }
        void showLevelUp() override { ++fixture.levelUps; }
        void reportProgress(const ProgressReport& report) override { fixture.reports.push_back(report); }
        std::unique_ptr<MissionScriptRunner> createMissionScript(const std::string& id,
                                                                 MissionTracking& tracking) override
        {
            return fixture.makeScript ? fixture.makeScript(id, tracking) : nullptr;
        }

    protected:
        MissionFixture& fixture;
    };

    void SetUp() override
    {
        previousHost = &ProfileHost::get();
        ProfileHost::set(&missionHost);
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
        ProfileHost::set(previousHost);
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
    MissionHost missionHost{*this};
    ProfileHost* previousHost = nullptr;
    std::unique_ptr<MissionTracking> tracker;
    std::shared_ptr<Profile> profile;
    bool storyMode = false;
    bool gameplay = false;
    bool popupsClosed = true;
    // False: no screens show reward popups (the tracker grants at once).
    bool screens = true;
    // The runner of a mission's script; none while empty.
    std::function<std::unique_ptr<MissionScriptRunner>(const std::string& id, MissionTracking& tracker)> makeScript;
    std::vector<ProfileHost::RewardPopup> popups;
    int levelUps = 0;
    std::vector<ProfileHost::ProgressReport> reports;
    testsupport::EventRecorder events{
        {"mission_completed", "mission_collected", "player_level_changed", "profile_save_requested"}};
};

} // namespace missiontest
