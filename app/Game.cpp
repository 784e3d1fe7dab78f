/*
 * Runs one game mode at a time from two timer steps and brings the profile up through a chain of
 * named events: a menu or login event starts the store, "store_initialized" starts the profile
 * manager, and the profile's own event then sets the volumes. The start functions share one path:
 * reload the depots, create a mode, make it current, start it on its content and announce it. They
 * do not delete the mode before, so destroyGameMode() has to come first. The mode pointer itself
 * lives in GameMode, and the functions here read it from there.
 */
#include "app/Game.h"

#include <algorithm>

#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "foundation/GameEvents.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/Log.h"
#include "foundation/audio/SoundEngine.h"
#include "foundation/ThreadsManager.h"
#include "gui/BaseScene.h"
#include "modes/GameMode.h"
#include "modes/GameModeCreate.h"
#include "modes/GameModePlay.h"
#include "modes/worlds/TemplateDepot.h"
#include "online/OnlineManager.h"
#include "online/tasks/DailyBonus.h"
#include "progress/Profile.h"
#include "store/SkinDepot.h"
#include "store/Store.h"
#include "world/GameBoard.h"
#include "world/ParticleDescriptor.h"
#include "world/WorldModel.h"
#include "base/Director.h"

namespace {

Game* instance = nullptr;

// Without a current profile this does nothing, so a mode can start before one is there.
void resetScore()
{
    if (auto profile = ProfileManager::getInstance().getCurrentProfile()) {
        profile->resetScore();
    }
}

// The application-wide events the game answers, in the order it registers for them.
const char* const kGameEvents[] = {
    "main_menu_loaded", "online_logged_in",  "online_logged_error",
    "profile_created",  "profile_loaded",    "resources_synced",
    "screen_resized",   "store_initialized", "store_catalog_items_refreshed",
};

// Relayouts the running scene after the window changed size. While no scene of ours runs (a
// transition, for instance) the event is posted again, so the next tick retries.
void relayoutRunningScene()
{
    if (auto* scene = dynamic_cast<BaseScene*>(cocos2d::Director::getInstance()->getRunningScene())) {
        scene->relayout();
    } else {
        qz::tools::GlobalNotifier::getInstance().postEvent("screen_resized");
    }
}

// Turns a step time into the factor for per-step speeds. A 22-per-second step (dt about 0.045)
// gives about 1.09 and a 60-per-second step 0.4. From dt = 1/12 s upwards the cap of 2 holds, so
// after a long stall things move by at most two units of speed in one step.
float frameFactorFor(float dt)
{
    return std::min(2.0f, dt * 24.0f);
}

} // namespace

Game::Game()
{
    ThreadsManager::getInstance().start();
    for (const char* name : kGameEvents) {
        notifier().addListener(this, name);
    }
    // The address of missionTracking is the key of this subscription, and the destructor passes
    // the same address to end it. The callback captures this, so it must not outlive the game.
    GameEventOutbox::getInstance().subscribe(&missionTracking,
                                             [this](const StringHash& event) { missionTracking.onGameEvent(event); });
    SkinDepot::getInstance().loadFromDisk();
    DailyBonus::getInstance();

    // No sound until the profile brings the player's volumes.
    auto& sound = qz::tools::SoundEngine::getInstance();
    sound.init("", true);
    sound.setDistanceModel(0);
    sound.setAttenuation(10.0f, 120.0f, 1.0f);
    sound.setCategoryVolume("sfx", 0.0f);
    sound.setCategoryVolume("music", 0.0f);
}

Game::~Game()
{
    // The notifier and the outbox both hold pointers into this object, so they let go of it before
    // anything is torn down; the mode is deleted last, after the threads were told to stop.
    notifier().removeListenerFromAllEvents(this);
    GameEventOutbox::getInstance().unsubscribe(&missionTracking);
    ThreadsManager::getInstance().stop();
    destroyGameMode();
}

Game* Game::getInstance()
{
    // The pointer is set only once the constructor has returned: until then getExisting() gives
    // null, and code run by the constructor must not call getInstance(), which would construct a
    // second game.
    if (instance == nullptr) {
        instance = new Game();
    }
    return instance;
}

Game* Game::getExisting()
{
    return instance;
}

GameMode* Game::getCurrentMode()
{
    return GameMode::getCurrent();
}

GameMode* Game::getGameMode() const
{
    return GameMode::getCurrent();
}

void Game::setGameMode(GameMode* mode)
{
    GameMode::setCurrent(mode);
}

MissionTracking* Game::getCurrentMissionTracking()
{
    return instance != nullptr ? &instance->missionTracking : nullptr;
}

void Game::destroyGameMode()
{
    // The current mode is cleared before the delete, so code that runs in the mode's destructor
    // finds no current mode instead of a half-destroyed one. Without a mode the delete of null
    // does nothing.
    GameMode* mode = GameMode::getCurrent();
    GameMode::setCurrent(nullptr);
    delete mode;
}

void Game::reloadDepots()
{
    ParticleDescriptorDepot::getInstance()->loadFromDisk("element_descriptors.json");
    EntityNodeDepot::getInstance().loadFromDisk();
    TemplateDepot::getInstance().loadFromDisk();
    SkinDepot::getInstance().loadFromDisk();
}

void Game::announceStart()
{
    qz::tools::GlobalNotifier::getInstance().sendEvent(START_GAME_MODE_EVENT);
}

void Game::startCreateMode(uint32_t width, uint32_t height)
{
    reloadDepots();
    auto* mode = new GameModeCreate();
    setGameMode(mode);
    // After a failed start the mode stays current and still belongs to the game until
    // destroyGameMode(); only the start event is left out. Platformer and story starts do the
    // same, while a puzzle start deletes its mode.
    if (!mode->createGameBoard(static_cast<int32_t>(width), static_cast<int32_t>(height))) {
        qz::tools::log("[Game::startCreateMode] Failed to initialize Game Mode CREATE");
        return;
    }
    announceStart();
}

void Game::startPlatformerMode(const WorldModel& world, std::string scriptPath, bool dailyQuest, bool giveControl)
{
    reloadDepots();
    auto* mode = new GameModePlatformer();
    // Made current before it starts, so code that asks for the current mode during
    // startPlatformer() already gets this one.
    setGameMode(mode);
    if (!mode->startPlatformer(world, scriptPath, dailyQuest)) {
        qz::tools::log("[Game::startPlatformerMode] Failed to initialize Game Mode PLATFORMER");
        return;
    }
    // Reset only after the start succeeded: a failed start leaves the profile's score as it was.
    resetScore();
    GameBoard* board = mode->getBoard();
    EntityManager* entities = board->getEntityManager();
    if (giveControl) {
        entities->controlFirstControllable();
    }
    entities->runnerMode = world.hasTag("runner");
    mode->playTime = 0.0f;
    board->startCountdownTimer();
    board->resetCountdownTimer();
    announceStart();
}

void Game::startPuzzleMode(const WorldModel& world, std::string puzzleName, bool dailyQuest)
{
    reloadDepots();
    auto* mode = new GameModePuzzle();
    setGameMode(mode);
    if (!mode->startPuzzle(world, puzzleName, dailyQuest)) {
        setGameMode(nullptr);
        qz::tools::log("[Game::startPuzzleMode] Failed to initialize Game Mode PUZZLE");
        // Nothing refers to the failed mode any more.
        delete mode;
        return;
    }
    resetScore();
    mode->playTime = 0.0f;
    mode->getBoard()->startCountdownTimer();
    announceStart();
}

void Game::startStoryMode(std::string campaign, int level)
{
    reloadDepots();
    auto* mode = new GameModeStory();
    setGameMode(mode);
    if (!mode->startStory(campaign, level)) {
        qz::tools::log("[Game::startStoryMode] Failed to initialize Game Mode STORY");
        return;
    }
    resetScore();
    announceStart();
}

bool Game::pauseGameMode()
{
    GameMode* mode = getGameMode();
    if (mode == nullptr) {
        return false;
    }
    mode->pause();
    return true;
}

bool Game::resumeGameMode()
{
    GameMode* mode = getGameMode();
    if (mode == nullptr) {
        return false;
    }
    mode->resume();
    return true;
}

bool Game::togglePause()
{
    if (GameMode* mode = getGameMode()) {
        if (mode->isPaused()) {
            mode->resume();
        } else {
            mode->pause();
        }
    }
    return true;
}

void Game::tick(float dt)
{
    deltaTime = dt;
    controllerInput.update(dt);
    frameFactor = frameFactorFor(deltaTime);
    // With steps of 0.4 s the third call gathers 1.2, reports a second and keeps 0.2. A single
    // step of 2.5 s reports one second here and keeps 1.5, so the next tick reports another.
    if (secondsClock.advance(dt)) {
        missionTracking.onGameEvent(StringHash("clockSeconds"));
        const GameMode* mode = getGameMode();
        // In the editor both events go out for the same second, the general one first.
        if (mode != nullptr && mode->getModeId() == GameMode::CREATE) {
            missionTracking.onGameEvent(StringHash("clockSeconds_create"));
        }
    }
    OnlineManager::getInstance()->update(dt);
    ProfileManager::getInstance().update(dt);
    missionTracking.update(dt);
    if (GameMode* mode = getGameMode()) {
        mode->update(dt);
    }
    // The only place queued events are delivered; what they post waits for the next tick.
    notifier().dispatchPendingEvents();
}

void Game::tickHR(float dt)
{
    // Overwrites the values tick() left, before the mode runs, so code called from updateHR() sees
    // this timer's shorter step.
    deltaTime = dt;
    frameFactor = frameFactorFor(dt);
    if (GameMode* mode = getGameMode()) {
        mode->updateHR(dt);
    }
}

void Game::onEvent(const std::string& name, const qz::tools::Any&)
{
    // A login error counts like a login here, so the store, and after it the profile, also come up
    // when the online service does not answer.
    if (name == "main_menu_loaded" || name == "online_logged_in" || name == "online_logged_error") {
        // Not over a profile in play: each later menu and each login outcome (a retry every
        // minute while the service is away) would load the profile again from its save.
        if (!ProfileManager::getInstance().isProfileLoaded()) Store::getInstance()->init();
    } else if (name == "store_initialized") {
        ProfileManager::getInstance().start();
    } else if (name == "profile_created" || name == "profile_loaded") {
        onProfileReady();
    } else if (name == "screen_resized") {
        relayoutRunningScene();
    }
    // "resources_synced" and "store_catalog_items_refreshed": nothing.
}

void Game::onProfileReady()
{
    const std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile();
    if (!profile) {
        qz::tools::log("[Game::onEvent] a profile event came without a current profile");
        return;
    }
    auto& sound = qz::tools::SoundEngine::getInstance();
    sound.setCategoryVolume("sfx", profile->getSfxVolume());
    sound.setCategoryVolume("music", profile->getMusicVolume());
    // Volumes are applied at each profile event, but this part runs once per process: a profile
    // created or loaded later neither starts the social part again nor adds to its launch count.
    if (!profileSeen) {
        profileSeen = true;
        OnlineManager::getInstance()->startSocial();
        profile->incrementLaunchCount();
    }
}

void Game::onEnterBackground()
{
    OnlineManager::getInstance();
    ProfileManager::getInstance().saveNow();
}

void Game::onEnterForeground()
{
    OnlineManager::getInstance()->onEnterForeground();
    ProfileManager::getInstance().fetchIfOnline();
}
