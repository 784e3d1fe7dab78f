#pragma once

#include "story/StoryHost.h"

// The story's host in the game: the running scene's popups, the current game mode with its
// board and camera, the replay recording, the current profile and the game's mission tracker.
// Installed by composeGame() at launch.
//
// The defeat and end-of-level screens close the popups and come up on the running scene; a
// restart waits on the plain loading popup. A world won outside the story campaigns (an own or
// editor world) ends on the victory popup of worlds ("VictoryScreenV76"). Campaigns and script
// commands reach the game mode directly.
class GameStoryHost : public StoryHost {
public:
    bool isScreenOnTop(StoryScreen screen) override;
    void showScreen(StoryScreen screen) override;
    void showLoadingScreen(const StoryLoadingRequest& request) override;
    // The yellow objective banner of the gameplay scene, with its Done button.
    void showBanner(const std::string& text) override;
    void closeAllPopups() override;

    int32_t getModeId() override;
    bool isPlayPaused() override;
    int32_t getCampaignType() override;
    bool isPlayOnlyWorld() override;
    bool isWorldOwnedByCurrentUser() override;
    std::string getWorldDifficulty() override;
    std::string getControlledCharacterType() override;
    void unlock(const std::string& name) override;
    void unlockAll() override;
    // The mode's own return to its checkpoint.
    void restoreWorldBackup() override;
    void stopCountdown() override;
    void addCountdownSeconds(float seconds) override;

    void stopCameraMotion() override;
    void resetCameraToLevelStart() override;
    void fadeOutMusic(float seconds) override;
    void restartMusic() override;
    void stopRecording() override;
    void restartRecording() override;

    void restartFocusInputDelay() override;
    void reportCampaignLevel(const std::string& campaign, int32_t index) override;
    void reportDailyQuestStarted(const WorldModel& world, int32_t mana) override;
    void logTutorialStep(const std::string& step) override;
    void leaveToMainMenu() override;
    void playLevelSoundtrack(const std::string& path) override;
    void playCampaignMusic(int32_t campaignType) override;
    void playCreateModeMusic() override;
    std::string getCurrentTrack() override;

    bool getProfileFlag(const std::string& name, bool defaultValue) override;
    // The profile's count of runner and jobs defeats (kept for this run only), and a save.
    void countRunnerDefeat() override;
    void tellMissionTracker(const StringHash& event) override;
};
