#pragma once

#include <cstdint>
#include <string>

class WorldModel;

// What a game mode asks of the story runtime above it (story/StoryManager.h), told instead of
// asked: the scripts stepped with the mode, the running campaign's name and countdown bonus,
// the level won, and the campaigns and scripts the modes start and stop. The story installs
// its runtime when it registers its script commands at launch (registerStoryCommands()); until
// then the silent runner answers that no campaign runs and starts nothing. Main thread only.
class StoryRunner {
public:
    virtual ~StoryRunner() = default;

    // One step of the running scripts.
    virtual void update(float /*dt*/) {}
    // The running campaign's name; empty when none runs.
    virtual std::string getCampaignName() const { return std::string(); }
    // The seconds the running campaign adds to a board's countdown; 0 without one.
    virtual float getExtraCountdownSeconds() const { return 0.0f; }
    // The running level is won (the electric victory element).
    virtual void winLevel() {}
    // A story campaign of that name replaces the running one.
    virtual void startCampaign(const std::string& /*name*/) {}
    // The running campaign goes to that level.
    virtual void jumpToLevel(int32_t /*level*/) {}
    virtual void stopCampaign() {}
    // A script of the resource tree run as a level of its own.
    virtual void startScript(const std::string& /*path*/) {}
    // The world's campaign (a single world, or a daily quest) started at a new level of its
    // script, which reads the world into the current mode.
    virtual void startWorldCampaign(const WorldModel& /*world*/, const std::string& /*scriptPath*/, bool /*dailyQuest*/)
    {
    }

    // The runner in use (never null).
    static StoryRunner& current();
    // Installs a runner (not owned); null goes back to the silent one.
    static void install(StoryRunner* runner);
};
