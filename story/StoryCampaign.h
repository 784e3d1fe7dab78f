#pragma once
// A story campaign: the ordered levels of one campaign folder below "Story/" (read from its
// "campaign.meta"), the level being played (the running script), the metadata of that level's
// world, and what the campaign keeps between restarts (retries, the defence component's flag
// and value, extra countdown seconds).
//
// It loads a level (script first, then the world through the game mode), restarts it after a
// defeat, moves on after a victory, names the level's reward and plays its soundtrack. The
// other kinds of campaign (story/StoryCampaignKinds.h) reuse it for a single world, a daily
// quest, a bare script and the editor's placeholder; getType tells them apart.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "world/WorldModel.h"

namespace qz::tools {
class JSONNode;
}
class StoryLevel;

class StoryCampaign {
public:
    // Kinds of campaign (getType).
    static constexpr int32_t STORY = 0;
    static constexpr int32_t STORY_PLAY_ONLY = 1;
    static constexpr int32_t SINGLE_WORLD = 2;
    static constexpr int32_t DAILY_QUEST = 3;
    static constexpr int32_t SCRIPT = 4;
    static constexpr int32_t CREATE_PLACEHOLDER = 5;

    // The level flag that makes a story level play-only.
    static constexpr const char* PLAY_ONLY_FLAG = "PLAY_ONLY";

    // A campaign of that name with no levels yet: loadCampaign reads them.
    explicit StoryCampaign(std::string campaignName = std::string());
    virtual ~StoryCampaign();
    StoryCampaign(const StoryCampaign&) = delete;
    StoryCampaign& operator=(const StoryCampaign&) = delete;

    // ---- virtual operations ----
    // STORY, or STORY_PLAY_ONLY while the current level has the flag "PLAY_ONLY".
    virtual int32_t getType() const;
    // Soft: the level starts over from "setup" on the world as it is. Hard: the level is
    // entered again, world included.
    virtual void restartLevel(bool soft);
    // The next level; after the last one the game mode ends and the main menu comes back.
    virtual void nextLevel();
    // {"type": "mana", "amount": the reward of the level's difficulty}; null without a
    // campaign description.
    virtual std::unique_ptr<qz::tools::JSONNode> getLevelReward(int32_t index) const;
    virtual const WorldModel& getWorldModel() const { return world; }
    // "GameResources/Music/" + the current level's "default-soundtrack"; empty without one.
    virtual std::string getLevelDefaultSoundtrack() const;
    virtual bool isPlayerWorld() const { return false; }
    virtual void setDefenceFlag(bool value) { defenceFlag = value; }
    virtual void setDefenceValue(int32_t value) { defenceValue = value; }
    // The script a campaign of one script runs; empty for a story campaign.
    virtual std::string getScriptPath() const { return std::string(); }

    // ---- story campaigns ----
    // Reads "Story/<name>/campaign.meta" from storage and adds the campaign's texts. False,
    // logged, when the description cannot be read or parsed (no levels then).
    bool loadCampaign(const std::string& campaignName);
    // "Story/<name>/<filename>" of the level; empty (logged) outside the level list.
    std::string getLevelPath(int32_t index) const;
    // The level's "difficulty", "default" when it names none.
    std::string getLevelDifficulty(int32_t index) const;
    // Enters the level; the retry count starts again unless it is the current level.
    void jumpTo(int32_t index);
    void setLevel(int32_t index);
    // Deletes the levels replaced since the last update, then updates the current one.
    void update(float dt);
    // The victory screens record the campaign's world as finished in the profile.
    void markLevelFinished();
    void markUserLevelFinished();

    // The campaign was replaced or stopped: the game mode (when there is one) is left fully
    // unlocked; its levels keep their memory until it is deleted, but run no more.
    void retire();

    const std::string& getName() const { return name; }
    int32_t getLevelCount() const { return levelCount; }
    bool hasDescription() const { return meta != nullptr; }
    // Null until a level is started.
    StoryLevel* getCurrentLevel() const { return level.get(); }
    int32_t getRetries() const { return retries; }
    bool getDefenceFlag() const { return defenceFlag; }
    int32_t getDefenceValue() const { return defenceValue; }
    uint32_t getExtraCountdownSeconds() const { return extraCountdownSeconds; }
    void setExtraCountdownSeconds(uint32_t seconds) { extraCountdownSeconds = seconds; }

protected:
    // The level replaced by a new one may still have code on the stack: it is retired and
    // deleted at the next update.
    void replaceLevel(std::unique_ptr<StoryLevel> next);
    // The camera on the board's controlled entity, when there is one: at its position, the
    // visible cells recomputed. True when there was one.
    static bool aimCameraAtControlledEntity(bool stopMotion);
    // An undo checkpoint ("game_state_saved") and the camera's present view kept as the one
    // the level returns to.
    static void saveStateAndHomeView();
    // The game mode leaves and the main menu comes back.
    static void leaveToMainMenu();
    void clearPerLevelState();

    std::unique_ptr<qz::tools::JSONNode> meta;
    std::string name;
    int32_t levelCount = 0;
    std::unique_ptr<StoryLevel> level;
    std::vector<std::unique_ptr<StoryLevel>> replacedLevels;
    WorldModel world;
    int32_t retries = 0;
    bool defenceFlag = false;
    int32_t defenceValue = 1;
    uint32_t extraCountdownSeconds = 0;

private:
    // The level entry of the description, or null (logged with the operation's name).
    const qz::tools::JSONNode* levelEntry(int32_t index, const char* operation, const char* noJson) const;
};
