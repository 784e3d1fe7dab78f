#pragma once
// The campaigns that are not story campaigns: each has one level, no campaign description and
// its own kind.
//
//   StoryCampaignSingle        one world with its script (platformer and puzzle modes)
//   StoryCampaignDailyQuest    the same for a daily quest, with its reward
//   StoryCampaignScript        a script file on its own (general scripts, tutorials)
//   CreateCampaignPlaceholder  the editor's empty level, for the victory element and waits

#include <memory>
#include <string>

#include "foundation/GlobalNotifier.h"
#include "story/StoryCampaign.h"

class StoryCampaignSingle : public StoryCampaign {
public:
    StoryCampaignSingle(const WorldModel& world, std::string scriptPath);

    int32_t getType() const override { return SINGLE_WORLD; }
    // A new level of the script; unless soft, the world is read again first.
    void restartLevel(bool soft) override;
    // Back to the main menu.
    void nextLevel() override;
    // The track playing now.
    std::string getLevelDefaultSoundtrack() const override;
    std::string getScriptPath() const override { return scriptPath; }

protected:
    StoryCampaignSingle(std::string kindName, const WorldModel& world, std::string scriptPath);
    // A new level of the script for the world.
    std::unique_ptr<StoryLevel> newWorldLevel() const;
    // The level is replaced and, unless soft, the world read again. False (logged) when the
    // world cannot be read.
    bool enterLevel(bool soft, const char* logName);

    std::string scriptPath;
};

class StoryCampaignDailyQuest : public StoryCampaignSingle {
public:
    // Works out the quest's reward: nothing for a world the player has finished before.
    StoryCampaignDailyQuest(const WorldModel& world, std::string scriptPath);
    ~StoryCampaignDailyQuest() override;

    int32_t getType() const override { return DAILY_QUEST; }
    void restartLevel(bool soft) override;
    // A copy of the quest's reward; null once the world is finished.
    std::unique_ptr<qz::tools::JSONNode> getLevelReward(int32_t index) const override;

private:
    std::unique_ptr<qz::tools::JSONNode> reward;
};

class StoryCampaignScript : public StoryCampaign {
public:
    explicit StoryCampaignScript(std::string scriptPath, bool lockAfterLoad = true);

    int32_t getType() const override { return SCRIPT; }
    // A new level of the script (an "undo_redo_world" first when one ran before).
    void restartLevel(bool soft) override;
    void nextLevel() override {}
    // The world on the board belongs to the player.
    bool isPlayerWorld() const override;
    std::string getScriptPath() const override { return scriptPath; }
    bool isLockAfterLoad() const { return lockAfterLoad; }

private:
    std::string scriptPath;
    bool lockAfterLoad;
};

class CreateCampaignPlaceholder : public StoryCampaign, public qz::tools::GlobalListener {
public:
    CreateCampaignPlaceholder();
    ~CreateCampaignPlaceholder() override;

    int32_t getType() const override { return CREATE_PLACEHOLDER; }
    // A new empty level.
    void restartLevel(bool soft) override;
    void nextLevel() override {}
    bool isPlayerWorld() const override { return true; }
    // "undo_redo_world" and "world_loaded": the level may end again.
    void onEvent(const std::string& name, const qz::tools::Any& data) override;
};
