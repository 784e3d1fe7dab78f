#pragma once
// The campaign being played: its name (the folder below "Story/" for story campaigns), its kind,
// the seconds it adds to a level's countdown, and its current level.
//
// So far a campaign knows one script: a level (re)start loads it into a new level, or makes an
// empty level when the campaign has none. Campaign descriptions and their level lists come with
// the campaigns themselves.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class StoryLevel;

class StoryCampaign {
public:
    // Kinds of campaign.
    static constexpr int32_t STORY = 0;
    static constexpr int32_t STORY_PLAY_ONLY = 1;
    static constexpr int32_t SINGLE_WORLD = 2;
    static constexpr int32_t DAILY_QUEST = 3;
    static constexpr int32_t SCRIPT = 4;
    static constexpr int32_t CREATE_PLACEHOLDER = 5;

    explicit StoryCampaign(std::string campaignName, int32_t kind = STORY, std::string scriptPath = std::string());
    virtual ~StoryCampaign();
    StoryCampaign(const StoryCampaign&) = delete;
    StoryCampaign& operator=(const StoryCampaign&) = delete;

    const std::string& getName() const { return name; }
    int32_t getKind() const { return kind; }
    void setKind(int32_t value) { kind = value; }
    const std::string& getScriptPath() const { return scriptPath; }
    uint32_t getExtraCountdownSeconds() const { return extraCountdownSeconds; }
    void setExtraCountdownSeconds(uint32_t seconds) { extraCountdownSeconds = seconds; }

    // Null until a level is started.
    StoryLevel* getCurrentLevel() const { return level.get(); }
    // Soft: the current level starts over (its blocks reset, "setup" queued). Hard, or without
    // a level: a new level from the campaign's script. Either way nothing waits any more.
    virtual void restartLevel(bool soft);
    // Makes the level of that index current: a new level of the campaign's script (the index
    // chooses nothing until campaigns have level lists).
    virtual void jumpTo(int32_t levelIndex);
    // Deletes the levels replaced since the last update, then updates the current one.
    virtual void update(float dt);
    // The campaign was replaced: its levels keep their memory until it is deleted, but run no
    // more.
    void retire();

protected:
    // The level replaced by a new one may still have code on the stack: it is deleted at the
    // next update.
    void replaceLevel(std::unique_ptr<StoryLevel> next);
    std::unique_ptr<StoryLevel> makeLevel() const;

private:
    std::string name;
    int32_t kind;
    std::string scriptPath;
    uint32_t extraCountdownSeconds = 0;
    std::unique_ptr<StoryLevel> level;
    std::vector<std::unique_ptr<StoryLevel>> replacedLevels;
};
