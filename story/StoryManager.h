#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/StringHash.h"

class WorldModel;
class StoryStep;

// One level of a campaign. So far it only knows whether it has ended; its script blocks
// join it with the script runner.
class StoryLevel {
public:
    virtual ~StoryLevel() = default;

    bool isEnded() const { return ended; }
    // Ends the level as won. withOutro asks for the level's "outro" block first when it has
    // one; a level without one (all of them until scripts run) ends at once either way.
    virtual void onLevelEnd(bool withOutro);

protected:
    bool ended = false;
};

// A campaign being played: its name (the folder below "Story/"), its current level and the
// seconds it adds to a level's countdown.
class StoryCampaign {
public:
    explicit StoryCampaign(std::string campaignName) : name(std::move(campaignName)) {}
    virtual ~StoryCampaign() = default;

    const std::string& getName() const { return name; }
    // What kind of campaign this is; SINGLE_WORLD for one world played on its own.
    static constexpr int32_t SINGLE_WORLD = 2;
    int32_t getKind() const { return kind; }
    void setKind(int32_t value) { kind = value; }
    uint32_t getExtraCountdownSeconds() const { return extraCountdownSeconds; }
    void setExtraCountdownSeconds(uint32_t seconds) { extraCountdownSeconds = seconds; }

    // Null until a level is started.
    StoryLevel* getCurrentLevel() const { return level.get(); }
    // Starts the current level again as a new, empty level.
    virtual void restartLevel(bool soft);

private:
    std::string name;
    uint32_t extraCountdownSeconds = 0;
    std::unique_ptr<StoryLevel> level;
    int32_t kind = 0;
};

// The story singleton: the current campaign and the parties waiting for game events (the
// mission tracker and the script steps that wait for an event).
//
// Only what the board and the mode starts need is here so far: campaigns carry a name and
// their countdown bonus, and starting one does not run scripts yet.
class StoryManager {
public:
    static StoryManager& getInstance();

    StoryCampaign* getCurrentCampaign() const { return currentCampaign.get(); }
    void setCurrentCampaign(std::unique_ptr<StoryCampaign> campaign) { currentCampaign = std::move(campaign); }

    // Wraps one world and its script in a campaign (a daily quest or a single world) and
    // makes it current, at a new level. False, with a log line, when the script name is no safe resource
    // path.
    bool startWorldCampaign(const WorldModel& world, const std::string& scriptPath, bool dailyQuest);
    // Makes the named campaign current at the given level. False for an empty name.
    bool startCampaign(const std::string& campaign, int level);
    // Makes the editor's stand-in campaign current, with an empty level, so that a level
    // exists to be won in the editor. Waiting steps are dropped.
    void startCreatePlaceholder();
    // Drops the campaign and everything waiting for or posted to it.
    void stopCampaign();

    // Script steps park on game-event names until one of them is posted.
    void waitFor(const StringHash& name, StoryStep* step);
    void stopWaiting(StoryStep* step);
    void clearWaitingSteps() { waits.clear(); }
    bool isWaitingFor(const StringHash& name) const { return waits.find(name) != waits.end(); }

    // Posts a game event to the game's outbox (foundation/GameEvents.h), from which the
    // story manager and the mission tracker take it. The story side's way to post.
    void postGameEvent(const StringHash& name);
    // Registers a receiver of the game events the story manager takes from the outbox, under
    // an owner key; the same key replaces it.
    void addGameEventListener(const void* owner, std::function<void(const StringHash&)> receiver);
    void removeGameEventListener(const void* owner);

private:
    // Subscribes to the game's outbox for the rest of the program.
    StoryManager();
    // A game event from the outbox: to everyone waiting for game events.
    void takeGameEvent(const StringHash& name);
    void beginFirstLevel();

    std::unique_ptr<StoryCampaign> currentCampaign;
    std::map<const void*, std::function<void(const StringHash&)>> listeners;
    std::map<StringHash, std::vector<StoryStep*>> waits;
};
