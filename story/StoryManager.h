#pragma once
// The story singleton: the current campaign, the script steps that wait for a game event, and
// the game events posted since the last story update.
//
// Every part of the game reports what happened through the game-event outbox
// (foundation/GameEvents.h; postGameEvent here is the story side's way to post there): the
// mission tracker takes the name at once, the story manager queues it for the scripts. The game modes call update on
// every tick; it first releases the steps waiting for the names posted since the last update, then runs the current
// campaign's level. A waiting step is therefore never released inside the post, always at the start of the next update.
//
// A campaign replaced by a start (or stopped) may still have a command of its own running on
// the stack: it is deleted at the start of the next update, not at once.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/StringHash.h"
#include "story/StoryCampaign.h"

class StoryStep;
class StoryLevel;
class WorldModel;

class StoryManager {
public:
    // Ids handled by one release; the rest wait for the next update.
    static constexpr size_t MAX_RELEASED_IDS_PER_UPDATE = 1000;

    static StoryManager& getInstance();

    StoryCampaign* getCurrentCampaign() const { return campaign.get(); }
    // Makes the campaign current (the one before is retired); nothing waits any more.
    void setCurrentCampaign(std::unique_ptr<StoryCampaign> next);

    // Starts: each replaces the current campaign and empties the wait map; the posted queue
    // stays.
    // A story campaign by its folder name below "Story/"; the caller then jumps to a level.
    void startCampaign(const std::string& name);
    // One world with its script; the caller then restarts its level.
    void startSingle(const WorldModel& world, const std::string& scriptPath);
    void startDailyQuest(const WorldModel& world, const std::string& scriptPath);
    // The editor's campaign, at once with an empty level.
    void startCreatePlaceholder();
    // A script on its own, at once loaded and queued to start.
    void startScript(const std::string& scriptPath, bool lockAfterLoad = true);
    // Drops the campaign, the waiting steps and the posted queue.
    void stopCampaign();
    // A victory element reached: without a campaign the editor's placeholder starts; then, when
    // a script waits for the event, the event is posted, else the current level ends as won.
    // A level that has ended (or a campaign between levels) has nothing to win.
    void winLevel(const StringHash& victoryEvent);

    // ---- game events ----
    // Posts to the game's outbox, from which the mission tracker and the story manager take it.
    void postGameEvent(const StringHash& name);
    // Parks a step on a name until the name is posted (no duplicate check).
    void waitFor(const StringHash& name, StoryStep* step);
    // The step waits for nothing any more.
    void stopWaiting(StoryStep* step);
    // Every step of the level waits for nothing any more (the level is going away).
    void stopWaitingForLevel(const StoryLevel* level);
    void clearWaitingSteps();
    bool isWaitingFor(const StringHash& name) const { return waits.find(name) != waits.end(); }
    size_t getWaitingStepCount() const;
    const std::vector<StringHash>& getPostedEvents() const { return posted; }

    // ---- the story tick ----
    void update(float dt);
    void releaseWaitingSteps();

private:
    // Subscribes to the game's outbox for the rest of the program.
    StoryManager();
    // A game event from the outbox, queued for the next release.
    void takeGameEvent(const StringHash& name);
    void replaceCampaign(std::unique_ptr<StoryCampaign> next);
    // Takes the step out of every wait list; false when it was in none.
    bool removeWaitingStep(StoryStep* step);

    std::unique_ptr<StoryCampaign> campaign;
    std::vector<std::unique_ptr<StoryCampaign>> retiredCampaigns;
    // The steps waiting for each id, in the order they asked.
    std::map<StringHash, std::vector<StoryStep*>> waits;
    // The ids each waiting step is registered under (once per registration).
    std::unordered_multimap<StoryStep*, StringHash> waitIdsOfStep;
    std::vector<StringHash> posted;
    bool releaseLimitLogged = false;
};

// Makes the story manager the story runtime the game modes run (modes/StoryRunner.h).
// registerStoryCommands() calls it at launch.
void installStoryRunner();
