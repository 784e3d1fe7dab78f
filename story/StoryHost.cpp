/*
 * Answers a story level's requests when no game is installed. Queries return fixed values, actions
 * do nothing or write a log line, and the loading screen runs its callbacks inside the call.
 * Together the answers steer StoryLevel down one path: with mode 0 and no play-only world, a
 * defeat asks for the Defeat screen, and a won level asks for Victory unless the campaign is a
 * daily quest. Nothing here keeps state.
 */
#include "story/StoryHost.h"

#include "foundation/Log.h"
#include "foundation/StringHash.h"

const char* storyScreenName(StoryScreen screen)
{
    switch (screen) {
    case StoryScreen::Loading:
        return "LoadingScreen";
    case StoryScreen::Defeat:
        return "DefeatScreen";
    case StoryScreen::Victory:
        return "VictoryScreen";
    case StoryScreen::NewVictory:
        return "NewVictoryScreen";
    }
    // Reached only by a value outside the enum. Having no default case lets a compiler warn about
    // an enumerator without a name.
    return "";
}

StoryHost::~StoryHost() = default;

bool StoryHost::isScreenOnTop(StoryScreen /*screen*/)
{
    return false;
}

void StoryHost::showScreen(StoryScreen screen)
{
    qz::tools::log("[StoryLevel] %s asked for; there is no game to show it", storyScreenName(screen));
}

// Both callbacks run before this returns, onAfterPush first, so a caller must have its own state
// ready before the call. Either may be empty, and calling an empty std::function would throw.
void StoryHost::showLoadingScreen(const StoryLoadingRequest& request)
{
    if (request.onAfterPush) {
        request.onAfterPush();
    }
    if (request.onClosed) {
        request.onClosed();
    }
}

void StoryHost::showBanner(const std::string& text)
{
    qz::tools::log("[StoryLevel] objective done: %s", text.c_str());
}

void StoryHost::closeAllPopups() {}

int32_t StoryHost::getModeId()
{
    return 0;
}

bool StoryHost::isPlayPaused()
{
    return false;
}

int32_t StoryHost::getCampaignType()
{
    return 0;
}

bool StoryHost::isPlayOnlyWorld()
{
    return false;
}

bool StoryHost::isWorldOwnedByCurrentUser()
{
    return true;
}

std::string StoryHost::getWorldDifficulty()
{
    return "default";
}

std::string StoryHost::getControlledCharacterType()
{
    return std::string();
}

void StoryHost::unlock(const std::string& /*name*/) {}

void StoryHost::unlockAll() {}

void StoryHost::restoreWorldBackup() {}

void StoryHost::stopCountdown() {}

void StoryHost::addCountdownSeconds(float /*seconds*/) {}

void StoryHost::stopCameraMotion() {}

void StoryHost::resetCameraToLevelStart() {}

void StoryHost::fadeOutMusic(float /*parameter*/) {}

void StoryHost::restartMusic() {}

void StoryHost::stopRecording() {}

void StoryHost::restartRecording() {}

// Echoing the default leaves the choice to the caller; StoryLevel passes true for its play-done
// flag.
bool StoryHost::getProfileFlag(const std::string& /*name*/, bool defaultValue)
{
    return defaultValue;
}

void StoryHost::countRunnerDefeat() {}

void StoryHost::tellMissionTracker(const StringHash& /*event*/) {}

void StoryHost::restartFocusInputDelay() {}

void StoryHost::reportCampaignLevel(const std::string& /*campaign*/, int32_t /*index*/) {}

void StoryHost::reportDailyQuestStarted(const WorldModel& /*world*/, int32_t /*mana*/) {}

void StoryHost::logTutorialStep(const std::string& /*step*/) {}

void StoryHost::leaveToMainMenu()
{
    qz::tools::log("[StoryCampaign] the campaign is over; there is no main menu to go back to");
}

void StoryHost::playLevelSoundtrack(const std::string& /*path*/) {}

void StoryHost::playCampaignMusic(int32_t /*campaignType*/) {}

void StoryHost::playCreateModeMusic() {}

std::string StoryHost::getCurrentTrack()
{
    return std::string();
}
