/*
 * Supplies empty bodies for the commands and analytics calls, and false for the two queries. With
 * those answers onExitButton in create mode passes its laser and play test checks and reaches its
 * own questions, so callers need no test for an installed host.
 */
#include "gui/gameplay/scene/GameplayHost.h"

GameplayHost::~GameplayHost() = default;

void GameplayHost::destroyGameMode() {}

void GameplayHost::clearFocusSelection() {}

void GameplayHost::resumeRecording() {}

void GameplayHost::stopRecording() {}

void GameplayHost::restartRecording() {}

void GameplayHost::startMissionScripts() {}

void GameplayHost::stopMissionScripts() {}

bool GameplayHost::isPlaytesting() const
{
    return false;
}

void GameplayHost::stopPlaytest() {}

bool GameplayHost::isLaserControlActive() const
{
    return false;
}

void GameplayHost::stopLaserControl(bool /*check*/) {}

void GameplayHost::startLaserControl() {}

void GameplayHost::startJobsPlaytest() {}

void GameplayHost::logCampaignId(const std::string& /*campaignId*/) {}

void GameplayHost::logScreenFrom(const std::string& /*id*/, const std::string& /*from*/) {}
