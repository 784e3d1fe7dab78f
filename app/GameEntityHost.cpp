#include "app/GameEntityHost.h"

#include <memory>

#include "gui/Audio.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"

GameEntityHost& GameEntityHost::getInstance()
{
    static GameEntityHost host;
    return host;
}

bool GameEntityHost::isProfileScoreBelowMax() const
{
    const std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile();
    return profile != nullptr && profile->isBelowScoreCap();
}

void GameEntityHost::addProfileScore(int points)
{
    if (const std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile()) {
        profile->addScore(points);
    }
}

void GameEntityHost::playSoundEffect(const std::string& path)
{
    audio::playSoundEffect(path);
}

void GameEntityHost::playSharedSound(const std::string& path)
{
    audio::playSharedSound(path);
}

void GameEntityHost::stopMusic()
{
    audio::stopMusic();
}
