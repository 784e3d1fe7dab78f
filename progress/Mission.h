#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Serializable.h"
#include "foundation/StringHash.h"

class MissionTracking;

// The script of a scripted mission while it runs: a story level that reports its progress to
// the tracker (story/MissionScript.h). The mission owns it and steps it once per game tick.
class MissionScriptRunner {
public:
    virtual ~MissionScriptRunner() = default;
    virtual void step(float dt) = 0;
};

// One goal offered to the player, described by "Missions/<id>.meta" in the storage folder.
// Event-driven missions gain a unit for every report of one of their game events; scripted
// ones (no "event" key) are advanced by their script "Missions/<id>.script", which runs while
// the gameplay scene is up. The tracker owns every mission and keeps progress in 0..goal.
class Mission : public Serializable {
public:
    // Reads the mission's file; the tracker it reports progress to may be null (no reports).
    Mission(const std::string& id, MissionTracking* tracker);
    ~Mission() override;
    Mission(const Mission&) = delete;
    Mission& operator=(const Mission&) = delete;

    // Reads and applies "Missions/<id>.meta". False (with a log line) when the file cannot be
    // read or parsed, or lacks one of "priority", "type", "name", "description" and "rewards":
    // such a mission is not offered.
    bool loadMeta();
    bool isLoaded() const { return loaded; }

    // {"id", "progress", "startTime" when one is recorded}.
    qz::tools::JSONNode* serialize() override;
    // Restores progress (not clamped) and the start time. False, with nothing changed, when
    // the entry is no object or has no number "progress".
    bool deserialize(const qz::tools::JSONNode* node) override;

    // One unit of progress through the tracker when the name is one of the mission's events.
    void onGameEvent(const StringHash& event);
    bool isCompleted() const { return progress >= goal; }
    // Records the current play time as the start.
    void startTimer();
    // Play time since the start, 0 without a start time.
    int32_t getElapsedPlayTime() const;
    int32_t getManaReward() const;
    int32_t getKarmaReward() const;

    // A scripted mission gets a new script (the old one is deleted first).
    void resetScript();
    void deleteScript();
    bool hasScript() const { return script != nullptr; }
    // Steps the script, if any.
    void update(float dt);

    const std::string& getId() const { return id; }
    const std::string& getType() const { return type; }
    const std::string& getName() const { return name; }
    const std::string& getDescription() const { return description; }
    const std::string& getIcon() const { return icon; }
    const std::string& getShortcut() const { return shortcut; }
    const std::string& getShortcutData() const { return shortcutData; }
    int32_t getPriority() const { return priority; }
    int32_t getGoal() const { return goal; }
    int32_t getProgress() const { return progress; }
    void setProgress(int32_t value) { progress = value; }
    bool isScripted() const { return scripted; }
    bool isForCampaign() const { return forCampaign; }
    bool shouldSave() const { return save; }
    bool hasStartTimeRecorded() const { return hasStartTime; }
    int32_t getStartTime() const { return startTime; }
    const std::vector<StringHash>& getEvents() const { return events; }

    // The play time the missions count in: the profile flag "USER_PLAYING_TIME", 0 without a
    // profile or the flag.
    static int32_t currentPlayTime();

    static constexpr const char* FOLDER = "Missions";
    static constexpr const char* DEFAULT_ICON = "world.png";

private:
    int32_t priority = 0;
    std::string id;
    std::string type;
    std::string name;
    std::string description;
    std::string icon = DEFAULT_ICON;
    std::string shortcut;
    std::string shortcutData;
    int32_t goal = 1;
    int32_t progress = 0;
    std::map<std::string, int32_t> rewards;
    bool scripted = false;
    bool forCampaign = false;
    std::unique_ptr<MissionScriptRunner> script;
    bool save = true;
    bool hasStartTime = false;
    int32_t startTime = 0;
    std::vector<StringHash> events;
    MissionTracking* tracker = nullptr;
    bool loaded = false;
};
