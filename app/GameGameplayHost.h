#pragma once

#include "gui/gameplay/scene/GameplayHost.h"

// The gameplay scene's host in the game: the game's mode, the focus highlight, the replay
// recording, the mission tracker's scripts, the editor's play test and the analytics.
// Installed at launch (app/compose/ComposeScreens.cpp). Laser control is not built: it keeps
// the base's answers.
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
    void startJobsPlaytest() override;
    void logCampaignId(const std::string& campaignId) override;
    void logScreenFrom(const std::string& id, const std::string& from) override;
};
