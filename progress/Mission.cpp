/*
 * Loads a mission from its JSON file, saves and restores the part of it that changes, and passes
 * progress on to the tracker. loadMeta runs in the constructor and checks the required keys before
 * it applies any of them; isLoaded tells the owner whether to keep the mission. An event mission
 * does not raise its own progress: onGameEvent calls the tracker, which finds the mission by id,
 * clamps the new value and handles completion. A scripted mission owns its script, which
 * resetScript creates with the tracker and update steps.
 */
#include "progress/Mission.h"

#include <algorithm>
#include <limits>

#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "progress/MissionTracking.h"
#include "progress/Profile.h"
#include "progress/ProfileHost.h"

using qz::tools::JSONNode;

namespace {

constexpr const char* kPlayingTimeFlag = "USER_PLAYING_TIME";

bool hasKind(const JSONNode* mission, const char* key, bool number)
{
    const JSONNode* node = mission->get(key);
    return node != nullptr && (number ? node->isNumber() : node->isString());
}

} // namespace

Mission::Mission(const std::string& id, MissionTracking* tracker) : id(id), tracker(tracker)
{
    loadMeta();
}

Mission::~Mission() = default;

bool Mission::loadMeta()
{
    // Cleared first, so each early return leaves the mission marked as not loaded.
    loaded = false;
    bool failed = false;
    const std::string path = std::string(FOLDER) + "/" + id + ".meta";
    const std::string text = fs::readFileFromStorage(path, failed);
    if (failed) {
        qz::tools::log("[Mission::loadMeta] an error occured during the file reading operation");
        return false;
    }
    bool error = false;
    std::unique_ptr<JSONNode> root(JSONNode::parse(text, &error));
    if (error || !root) {
        qz::tools::log("[Mission::loadMeta] an error occured during the parsing operation");
        return false;
    }
    const JSONNode* mission = root->isObject() ? root->get("mission") : nullptr;
    if (mission == nullptr || !mission->isObject() || !hasKind(mission, "priority", true) ||
        !hasKind(mission, "type", false) || !hasKind(mission, "name", false) ||
        !hasKind(mission, "description", false) || mission->get("rewards") == nullptr ||
        !mission->get("rewards")->isObject()) {
        qz::tools::log("[Mission::loadMeta] %s lacks one of \"priority\", \"type\", \"name\", \"description\", "
                       "\"rewards\"; the mission is left out",
                       path.c_str());
        return false;
    }

    priority = mission->get("priority")->as_int();
    type = mission->get("type")->as_string();
    events.clear();
    // The presence of the key decides the kind: a string gives one event, an array one per
    // element, and even an empty array makes the mission event-driven.
    if (const JSONNode* event = mission->get("event")) {
        scripted = false;
        if (event->isString()) {
            events.emplace_back(event->as_string());
        } else {
            for (const JSONNode* name : event->as_array()) {
                events.emplace_back(name->as_string());
            }
        }
    } else {
        scripted = true;
    }
    name = mission->get("name")->as_string();
    description = mission->get("description")->as_string();
    // Optional keys overwrite only when present; a newly built mission otherwise keeps the
    // header's defaults, such as goal 1.
    if (const JSONNode* node = mission->get("icon")) {
        icon = node->as_string();
    }
    if (const JSONNode* node = mission->get("shortcut")) {
        shortcut = node->as_string();
    }
    if (const JSONNode* node = mission->get("shortcutData")) {
        shortcutData = node->as_string();
    }
    if (const JSONNode* node = mission->get("goal")) {
        goal = node->as_int();
    }
    progress = 0;
    // The key's presence is enough; its value is not read.
    if (mission->get("noSave") != nullptr) {
        save = false;
    }
    if (const JSONNode* node = mission->get("forCampaign")) {
        forCampaign = node->as_bool();
    }

    const JSONNode* rewardNode = mission->get("rewards");
    int64_t mana = 0;
    if (const JSONNode* node = rewardNode->get("mana")) {
        mana = node->as_int();
    }
    if (const JSONNode* node = rewardNode->get("karma")) {
        // A negative number would turn into a huge one in the unsigned cast, so it counts as 0.
        const int32_t karma = std::max(0, node->as_int());
        mana += ProfileHost::get().convertKarmaToMana(static_cast<uint32_t>(karma));
    }
    rewards.clear();
    // Karma is already inside this sum, so "mana" is the only key stored and getKarmaReward gives
    // 0. With mana 50 and karma that converts to 20, the entry is 70.
    rewards["mana"] = static_cast<int32_t>(
        std::clamp<int64_t>(mana, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    loaded = true;
    return true;
}

JSONNode* Mission::serialize()
{
    // Only the changing state is written; the goal, texts and rewards come from the mission's file
    // at each load.
    JSONNode* node = JSONNode::newObject();
    node->addNodeToObject("id", JSONNode::newString(id));
    node->addNodeToObject("progress", JSONNode::newNumber(progress));
    if (hasStartTime) {
        node->addNodeToObject("startTime", JSONNode::newNumber(startTime));
    }
    return node;
}

bool Mission::deserialize(const JSONNode* node)
{
    const JSONNode* progressNode = node != nullptr && node->isObject() ? node->get("progress") : nullptr;
    if (progressNode == nullptr || !progressNode->isNumber()) {
        qz::tools::log("[Mission::deserialize] the saved state of %s has no number \"progress\"; it is skipped",
                       id.c_str());
        return false;
    }
    progress = progressNode->as_int();
    if (const JSONNode* start = node->get("startTime")) {
        hasStartTime = true;
        startTime = start->as_int();
    }
    return true;
}

void Mission::onGameEvent(const StringHash& event)
{
    for (const StringHash& name : events) {
        // The first match ends the search, so an event listed twice still gives one unit.
        if (name == event) {
            if (tracker != nullptr) {
                tracker->addProgress(id, 1, false);
            }
            return;
        }
    }
}

int32_t Mission::currentPlayTime()
{
    const std::shared_ptr<Profile> profile = ProfileManager::currentProfile();
    return profile ? profile->getFlags().getInteger(kPlayingTimeFlag, 0) : 0;
}

void Mission::startTimer()
{
    hasStartTime = true;
    startTime = currentPlayTime();
}

int32_t Mission::getElapsedPlayTime() const
{
    if (!hasStartTime) {
        return 0;
    }
    // Subtracted in 64 bits so that extreme values cannot overflow. Play time 500 with start 380
    // gives 120; without a current profile the play time is 0 and the result is -380.
    return static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(currentPlayTime()) - startTime,
                                                    std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

int32_t Mission::getManaReward() const
{
    auto found = rewards.find("mana");
    return found != rewards.end() ? found->second : 0;
}

int32_t Mission::getKarmaReward() const
{
    auto found = rewards.find("karma");
    return found != rewards.end() ? found->second : 0;
}

void Mission::resetScript()
{
    // The old script goes before the new one is created, so the mission never owns two at once; an
    // event mission or one without a tracker ends with none.
    script.reset();
    if (scripted && tracker != nullptr) {
        script = ProfileHost::get().createMissionScript(id, *tracker);
    }
}

void Mission::deleteScript()
{
    script.reset();
}

void Mission::update(float dt)
{
    if (script) {
        script->step(dt);
    }
}
