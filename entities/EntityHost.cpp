/*
 * Supplies the neutral behaviour of a host with nothing behind it: queries answer false or zero,
 * and commands return without using their arguments.
 */
#include "entities/EntityHost.h"

EntityHost::~EntityHost() = default;

// False reads as no room for more points, which agrees with addProfileScore dropping whatever it
// is given.
bool EntityHost::isProfileScoreBelowMax() const
{
    return false;
}

void EntityHost::addProfileScore(int /*points*/) {}

void EntityHost::showScoreLabel(float /*x*/, float /*y*/, const std::string& /*text*/) {}

void EntityHost::playSoundEffect(const std::string& /*path*/) {}

void EntityHost::playSharedSound(const std::string& /*path*/) {}

void EntityHost::stopMusic() {}

bool EntityHost::isArcadeScreenOnTop() const
{
    return false;
}

void EntityHost::setArcadeControlVisible(const std::string& /*path*/, bool /*visible*/) {}

void EntityHost::restoreFromArcadeScreen(float /*pauseSeconds*/) {}

void EntityHost::closeAllPopups() {}

bool EntityHost::hasStoryCampaign() const
{
    return false;
}

unsigned EntityHost::extraLivesGranted() const
{
    return 0;
}

void EntityHost::setCanReceiveExtraLives(bool /*canReceive*/) {}

void EntityHost::restartStoryLevel() {}
