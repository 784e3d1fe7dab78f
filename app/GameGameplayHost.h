#pragma once

#include "gui/gameplay/scene/GameplayHost.h"

// The gameplay scene's host in the game: the game's mode, the focus highlight, the replay
// recording, the mission tracker's scripts, the editor's play test and the analytics.
// Installed at launch (app/compose/ComposeScreens.cpp). The laser puzzle is the laser
// emitters'; the walkers' play test is the workers' play-test coordinator's.
class GameGameplayHost : public GameplayHost {
public:
    static GameGameplayHost& getInstance();

    void destroyGameMode() override;
    void clearFocusSelection() override;
    void resumeRecording() override;
    void stopRecording() override;
    void restartRecording() override;
    void startMissionScripts() override;
    void stopMissionScripts() override;
    bool isPlaytesting() const override;
    void stopPlaytest() override;
    bool isLaserControlActive() const override;
    void stopLaserControl(bool check) override;
    void startLaserControl() override;
    void startJobsPlaytest() override;
    void logCampaignId(const std::string& campaignId) override;
    void logScreenFrom(const std::string& id, const std::string& from) override;
};
