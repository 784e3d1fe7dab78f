#pragma once

#include "story/StoryHost.h"

// The story's host in the game: the running scene's popups, the current game mode with its
// board and camera, the replay recording, the current profile and the game's mission tracker.
// Installed by composeGame() at launch.
//
// Parts the game does not have yet answer as for a plain world and do nothing: the loading,
// defeat and victory screens (showing one closes the popups and logs which one the level asked
// for; the loading screen's restart runs at once, as if its animation had played and it had
// closed), the story-mode objective banner (logged), the mode's campaign type, controlled
// character, locks and world backup, the world's difficulty, the music fades and the profile's
// defeat count. Campaigns and script commands reach the game mode directly.
class GameStoryHost : public StoryHost {
public:
    bool isScreenOnTop(StoryScreen screen) override;
    void showScreen(StoryScreen screen) override;
    void showLoadingScreen(const StoryLoadingRequest& request) override;
    void closeAllPopups() override;

    int32_t getModeId() override;
    bool isPlayPaused() override;
    bool isPlayOnlyWorld() override;
    bool isWorldOwnedByCurrentUser() override;
    void stopCountdown() override;
    void addCountdownSeconds(float seconds) override;

    void stopCameraMotion() override;
    void resetCameraToLevelStart() override;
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
    void countRunnerDefeat() override;
    void tellMissionTracker(const StringHash& event) override;
};
