#include "story/StoryHost.h"

#include "app/Game.h"
#include "app/KRVRecordingManager.h"
#include "foundation/Log.h"
#include "foundation/StringHash.h"
#include "gui/BasePopup.h"
#include "gui/BaseScene.h"
#include "modes/GameMode.h"
#include "progress/Profile.h"
#include "world/GameBoard.h"

namespace {

StoryHost* gHost = nullptr;

GameBoard* currentBoard()
{
    GameMode* mode = Game::getCurrentMode();
    return mode != nullptr ? mode->getBoard() : nullptr;
}

PopupStack* runningPopupStack()
{
    BaseScene* scene = BaseScene::getCurrent();
    return scene != nullptr ? &scene->getPopupStack() : nullptr;
}

} // namespace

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
    return "";
}

StoryHost::~StoryHost() = default;

StoryHost& StoryHost::get()
{
    static StoryHost programHost;
    return gHost != nullptr ? *gHost : programHost;
}

void StoryHost::set(StoryHost* host)
{
    gHost = host;
}

// ---- screens ----------------------------------------------------------------------------
// The end-of-level screens are known by their layout names. Until the screens themselves are
// part of the game, showing one closes the popups and logs which screen the level asked for,
// and the loading screen's restart runs at once, as if its animation had played and it had
// closed.

bool StoryHost::isScreenOnTop(StoryScreen screen)
{
    PopupStack* stack = runningPopupStack();
    BasePopup* top = stack != nullptr ? stack->getTop() : nullptr;
    return top != nullptr && top->layoutName() == storyScreenName(screen);
}

void StoryHost::showScreen(StoryScreen screen)
{
    closeAllPopups();
    qz::tools::log("[StoryLevel] %s asked for; it is not part of the game yet", storyScreenName(screen));
}

void StoryHost::showLoadingScreen(const StoryLoadingRequest& request)
{
    closeAllPopups();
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

void StoryHost::closeAllPopups()
{
    if (PopupStack* stack = runningPopupStack()) {
        stack->closeAll();
    }
}

// ---- game mode ----------------------------------------------------------------------------
// The campaign type, the controlled character, the locks and the world backup belong to the
// game modes, the world's difficulty to the world metadata: neither has them yet, so these
// answer as for a plain world and do nothing.

int32_t StoryHost::getModeId()
{
    GameMode* mode = Game::getCurrentMode();
    return mode != nullptr ? mode->getModeId() : 0;
}

bool StoryHost::isPlayPaused()
{
    GameMode* mode = Game::getCurrentMode();
    if (mode != nullptr && mode->isPaused()) {
        return true;
    }
    PopupStack* stack = runningPopupStack();
    return stack != nullptr && stack->isPausingGame();
}

int32_t StoryHost::getCampaignType()
{
    return 0;
}

bool StoryHost::isPlayOnlyWorld()
{
    GameBoard* board = currentBoard();
    return board != nullptr && board->getWorldModel().isPlayOnly();
}

bool StoryHost::isWorldOwnedByCurrentUser()
{
    GameBoard* board = currentBoard();
    return board == nullptr || board->getWorldModel().isOwnedByCurrentUser();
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

void StoryHost::stopCountdown()
{
    if (GameBoard* board = currentBoard()) {
        board->stopCountdownTimer();
    }
}

void StoryHost::addCountdownSeconds(float seconds)
{
    if (GameBoard* board = currentBoard()) {
        board->setCountdownRemainingTime(board->getCountdownRemainingTime() + seconds);
    }
}

// ---- camera, music, recording ----------------------------------------------------------------
// The music modes are not part of the game yet.

void StoryHost::stopCameraMotion()
{
    if (GameMode* mode = Game::getCurrentMode()) {
        mode->getCamera()->stopMotion();
    }
}

void StoryHost::resetCameraToLevelStart()
{
    GameMode* mode = Game::getCurrentMode();
    if (mode == nullptr) {
        return;
    }
    KRVCamera* camera = mode->getCamera();
    camera->stopMotion();
    // The home view is kept when a level starts; before any was kept there is none to go to.
    const KRVCamera::StoredView& home = camera->storedView;
    if (home.zoom > 0.0f) {
        camera->setPosition(cocos2d::Vec2(home.x, home.y));
        camera->setZoom(home.zoom);
    }
}

void StoryHost::fadeOutMusic(float /*parameter*/) {}

void StoryHost::restartMusic() {}

void StoryHost::stopRecording()
{
    KRVRecordingManager::getInstance()->stopRecording();
}

void StoryHost::restartRecording()
{
    KRVRecordingManager::getInstance()->restartRecording();
}

// ---- profile and missions ----------------------------------------------------------------

bool StoryHost::getProfileFlag(const std::string& name, bool defaultValue)
{
    std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile();
    return profile != nullptr ? profile->getFlags().getBool(name, defaultValue) : defaultValue;
}

void StoryHost::countRunnerDefeat()
{
    // The profile keeps no defeat count yet; the save request stands.
    if (std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile()) {
        profile->requestSave();
    }
}

void StoryHost::tellMissionTracker(const StringHash& event)
{
    // Events posted before the game exists (tests of single parts) have no tracker to reach.
    if (Game* game = Game::getExisting()) {
        game->getMissionTracking().onGameEvent(event);
    }
}
