/*
 * Carries out what the story asks of the running game: opening and closing screens, steering the
 * mode, board and camera, playing music, and reporting to analytics, profile and mission tracker.
 * Requests go through the current mode or the current scene, both looked up again on each call
 * because either can be replaced between two story steps. When the target is absent, commands do
 * nothing or use the base host's version, and queries give a default. Opening a story screen first
 * closes the popups already up.
 */
#include "app/GameStoryHost.h"

#include "app/Analytics.h"
#include "app/Game.h"
#include "foundation/Log.h"
#include "foundation/StringHash.h"
#include "gui/BasePopup.h"
#include "gui/Audio.h"
#include "gui/BaseScene.h"
#include "gui/KRVRecordingManager.h"
#include "gui/campaign/LoadingScreen.h"
#include "gui/quests/VictoryScreen.h"
#include "gui/ScreenFactory.h"
#include "gui/MainMenuLink.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "gui/input/FocusManager.h"
#include "gui/widgets/MessageWidget.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "modes/GameMode.h"
#include "progress/Profile.h"
#include "render/KRVCamera.h"
#include "world/GameBoard.h"
#include "world/WorldModel.h"
#include "2d/Transition.h"
#include "base/Director.h"

namespace {

// Null covers both no mode and a mode that has no board, so callers need one check.
GameBoard* currentBoard()
{
    GameMode* mode = Game::getCurrentMode();
    return mode != nullptr ? mode->getBoard() : nullptr;
}

// Points at the stack inside the current scene, so the pointer is good only while that scene
// lives; fetch it again for each request instead of keeping it.
PopupStack* runningPopupStack()
{
    BaseScene* scene = BaseScene::getCurrent();
    return scene != nullptr ? &scene->getPopupStack() : nullptr;
}

} // namespace

// ---- screens ----------------------------------------------------------------------------
// The end-of-level and loading screens are known by their layout names.

bool GameStoryHost::isScreenOnTop(StoryScreen screen)
{
    PopupStack* stack = runningPopupStack();
    BasePopup* top = stack != nullptr ? stack->getTop() : nullptr;
    // With no scene or an empty stack, no story screen counts as being on top.
    if (top == nullptr) return false;
    // The victory popup of worlds is known by its layout, "VictoryScreenV76".
    if (screen == StoryScreen::Victory) return top->layoutName() == VictoryScreen::LAYOUT;
    // The other screens are matched by the same name showScreen opens them with, so a change to
    // storyScreenName affects both.
    return top->layoutName() == storyScreenName(screen);
}

void GameStoryHost::showScreen(StoryScreen screen)
{
    // Closing comes before every other decision, so the old popups go even when no new screen is
    // opened below.
    closeAllPopups();
    BaseScene* scene = BaseScene::getCurrent();
    if (scene != nullptr && screen == StoryScreen::Victory) {
        // A world won outside the story campaigns: the victory popup of worlds.
        screens::open(*scene, storyScreenName(screen));
        return;
    }
    // This return has to stay ahead of the last open call, which dereferences the scene. Loading
    // is turned away here because showLoadingScreen builds that popup, with its text and
    // callbacks.
    if (scene == nullptr || screen == StoryScreen::Loading) {
        qz::tools::log("[StoryLevel] %s asked for; it is not part of the game yet", storyScreenName(screen));
        return;
    }
    // The defeat and victory screens are registered, and named on the stack, by their layout names.
    if (BasePopup* popup = screens::open(*scene, storyScreenName(screen))) popup->setName(storyScreenName(screen));
}

void GameStoryHost::showLoadingScreen(const StoryLoadingRequest& request)
{
    closeAllPopups();
    PopupStack* stack = runningPopupStack();
    // The screen is created only when there is a stack to take it, so none is left over without an
    // owner.
    LoadingScreen* screen = stack != nullptr ? LoadingScreen::create() : nullptr;
    if (screen == nullptr) {
        // Without a scene to show it on, the level does not wait for a screen.
        StoryHost::showLoadingScreen(request);
        return;
    }
    // Text, callbacks and avatar are set before the push, so they are in place by the time the
    // stack shows the screen and the after-push callback can run.
    screen->setText(request.text);
    screen->setOnAfterPush(request.onAfterPush);
    screen->setOnClosed(request.onClosed);
    screen->showAvatarFor(request.characterType);
    stack->push(screen);
}

void GameStoryHost::showBanner(const std::string& text)
{
    // The banner belongs to the gameplay scene. In another scene, or before the widget exists, the
    // base host handles the text instead.
    Gameplay* scene = Gameplay::getCurrent();
    MessageWidget* banner = scene != nullptr ? scene->getMessageWidget() : nullptr;
    if (banner == nullptr) {
        StoryHost::showBanner(text);
        return;
    }
    // Shown for two seconds with an empty id, in opaque yellow. The kind and unique values differ
    // from those GameWorkerHost::pushBanner sets, so the two banners are not interchangeable.
    MessageWidget::Message message(text, 2.0f, std::string());
    message.kind = 1;
    message.unique = false;
    message.colour = cocos2d::Color4B(255, 255, 0, 255);
    banner->pushMessage(message);
}

void GameStoryHost::closeAllPopups()
{
    if (PopupStack* stack = runningPopupStack()) {
        stack->closeAll();
    }
}

// ---- game mode ----------------------------------------------------------------------------

int32_t GameStoryHost::getModeId()
{
    // Without a mode the id is a plain 0, not the base host's answer as for the campaign type.
    GameMode* mode = Game::getCurrentMode();
    return mode != nullptr ? mode->getModeId() : 0;
}

// Play counts as paused for either of two reasons: the mode's own pause, or an open popup that
// pauses the game. A mode that is still running under such a popup therefore gives true.
bool GameStoryHost::isPlayPaused()
{
    GameMode* mode = Game::getCurrentMode();
    if (mode != nullptr && mode->isPaused()) {
        return true;
    }
    PopupStack* stack = runningPopupStack();
    return stack != nullptr && stack->isPausingGame();
}

int32_t GameStoryHost::getCampaignType()
{
    GameMode* mode = Game::getCurrentMode();
    return mode != nullptr ? mode->getCampaignType() : StoryHost::getCampaignType();
}

// Without a board the world is not play-only, while isWorldOwnedByCurrentUser then says true.
// Together the defaults describe an unrestricted world, so keep them in step.
bool GameStoryHost::isPlayOnlyWorld()
{
    GameBoard* board = currentBoard();
    return board != nullptr && board->getWorldModel().isPlayOnly();
}

bool GameStoryHost::isWorldOwnedByCurrentUser()
{
    GameBoard* board = currentBoard();
    return board == nullptr || board->getWorldModel().isOwnedByCurrentUser();
}

std::string GameStoryHost::getWorldDifficulty()
{
    GameBoard* board = currentBoard();
    return board != nullptr ? board->getWorldModel().getDifficulty() : StoryHost::getWorldDifficulty();
}

// Walks from board to entity manager to controlled entity and stops at the first one missing. An
// empty string means that nobody is being controlled.
std::string GameStoryHost::getControlledCharacterType()
{
    GameBoard* board = currentBoard();
    EntityManager* entities = board != nullptr ? board->getEntityManager() : nullptr;
    const Entity* controlled = entities != nullptr ? entities->getControlledEntity() : nullptr;
    return controlled != nullptr ? controlled->getType().text() : std::string();
}

// Without a mode the request is dropped, not kept for the next one, so the mode has to exist
// before a script unlocks anything. The same goes for unlockAll and restoreWorldBackup.
void GameStoryHost::unlock(const std::string& name)
{
    if (GameMode* mode = Game::getCurrentMode()) {
        mode->unlock(name);
    }
}

void GameStoryHost::unlockAll()
{
    if (GameMode* mode = Game::getCurrentMode()) {
        mode->unlockAll();
    }
}

void GameStoryHost::restoreWorldBackup()
{
    if (GameMode* mode = Game::getCurrentMode()) {
        mode->restoreCheckpoint();
    }
}

void GameStoryHost::stopCountdown()
{
    if (GameBoard* board = currentBoard()) {
        board->stopCountdownTimer();
    }
}

void GameStoryHost::addCountdownSeconds(float seconds)
{
    if (GameBoard* board = currentBoard()) {
        // The seconds are added to what is left, not to the starting time: 30 left plus 15 sets
        // 45. A negative amount shortens the countdown.
        board->setCountdownRemainingTime(board->getCountdownRemainingTime() + seconds);
    }
}

// ---- camera, recording --------------------------------------------------------------------

void GameStoryHost::stopCameraMotion()
{
    GameMode* mode = Game::getCurrentMode();
    if (KRVCamera* camera = mode != nullptr ? mode->getCamera() : nullptr) {
        camera->stopMotion();
    }
}

void GameStoryHost::resetCameraToLevelStart()
{
    GameMode* mode = Game::getCurrentMode();
    KRVCamera* camera = mode != nullptr ? mode->getCamera() : nullptr;
    if (camera == nullptr) {
        return;
    }
    // The motion is stopped before the view is set, since a pan still under way could carry the
    // camera off again. It stops even when there is no home view.
    camera->stopMotion();
    // The home view is kept when a level starts; before any was kept there is none to go to.
    const KRVCamera::StoredView& home = camera->storedView;
    // A zoom above zero marks a view that was really stored. With zoom 1.5 at (100, 200) the
    // camera goes there; with zoom 0 it just stops where it is.
    if (home.zoom > 0.0f) {
        camera->setPosition(cocos2d::Vec2(home.x, home.y));
        camera->setZoom(home.zoom);
    }
}

void GameStoryHost::fadeOutMusic(float seconds)
{
    audio::fadeOutMusic(seconds);
}

void GameStoryHost::restartMusic()
{
    audio::restartMusic();
}

void GameStoryHost::stopRecording()
{
    KRVRecordingManager::getInstance()->stopRecording();
}

void GameStoryHost::restartRecording()
{
    KRVRecordingManager::getInstance()->restartRecording();
}

// ---- level starts and ends ----------------------------------------------------------------

void GameStoryHost::restartFocusInputDelay()
{
    FocusManager::getInstance()->restartInputDelay();
}

// The campaign is logged first and the level second, as two separate calls. The level goes out as
// text, so index 7 becomes "7".
void GameStoryHost::reportCampaignLevel(const std::string& campaign, int32_t index)
{
    Analytics::logCampaignId(campaign);
    Analytics::logLevel(std::to_string(index));
}

void GameStoryHost::reportDailyQuestStarted(const WorldModel& world, int32_t mana)
{
    // A quest started without a profile is still reported, with player level 0.
    int32_t playerLevel = 0;
    if (std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile()) {
        playerLevel = profile->getLevel();
    }
    Analytics::logDailyQuestStarted(world.getId(), world.getTitle(), world.getDifficulty(), mana, playerLevel, false);
}

void GameStoryHost::logTutorialStep(const std::string& step)
{
    Analytics::logTutorialStep(step);
}

// The mode is destroyed before the menu is built, so pointers to the mode or its board must not be
// used after this call. The scene is replaced only if a menu was created, with a one-second fade
// during which the running scene is the transition.
void GameStoryHost::leaveToMainMenu()
{
    Game::getInstance()->destroyGameMode();
    if (cocos2d::Scene* menu = mainmenu::create()) {
        cocos2d::Director::getInstance()->replaceScene(cocos2d::TransitionFadeTR::create(1.0f, menu));
    }
}

void GameStoryHost::playLevelSoundtrack(const std::string& path)
{
    audio::playLevelSoundtrack(path);
}

void GameStoryHost::playCampaignMusic(int32_t campaignType)
{
    audio::playCampaignMusic(campaignType);
}

void GameStoryHost::playCreateModeMusic()
{
    audio::playCreateModeMusic();
}

std::string GameStoryHost::getCurrentTrack()
{
    return audio::getCurrentTrack();
}

// ---- profile and missions ----------------------------------------------------------------

bool GameStoryHost::getProfileFlag(const std::string& name, bool defaultValue)
{
    // The caller's default answers for a missing profile and is also handed to the flag lookup.
    std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile();
    return profile != nullptr ? profile->getFlags().getBool(name, defaultValue) : defaultValue;
}

void GameStoryHost::countRunnerDefeat()
{
    if (std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile()) {
        // The count goes up before the save is requested. Without a profile, the defeat is not
        // counted anywhere.
        ++profile->runnerDeaths;
        profile->requestSave();
    }
}

void GameStoryHost::tellMissionTracker(const StringHash& event)
{
    // Events sent before the game exists have no tracker to reach.
    if (Game* game = Game::getExisting()) {
        // Needs a game but no mode, so events also reach the tracker between levels.
        game->getMissionTracking().onGameEvent(event);
    }
}
