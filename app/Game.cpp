#include "app/Game.h"

#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/Log.h"
#include "modes/GameMode.h"
#include "modes/TemplateDepot.h"
#include "modes/WorldModel.h"
#include "progress/Profile.h"
#include "store/SkinDepot.h"
#include "world/GameBoard.h"
#include "world/ParticleDescriptor.h"

namespace {

Game* instance = nullptr;

// Hands control to the first entity that can be controlled, as a long touch would.
void controlFirstControllable(EntityManager& entities)
{
    const std::vector<Entity*> controllables = entities.getControllables();
    if (!controllables.empty()) {
        controllables.front()->dispatch(EntityEvent(entity_events::LongTouch));
    }
}

void resetScore()
{
    if (auto profile = ProfileManager::getInstance().getCurrentProfile()) {
        profile->resetScore();
    }
}

} // namespace

Game* Game::getInstance()
{
    if (instance == nullptr) {
        instance = new Game();
    }
    return instance;
}

GameMode* Game::getCurrentMode()
{
    return instance != nullptr ? instance->gameMode : nullptr;
}

void Game::destroyGameMode()
{
    delete gameMode;
    gameMode = nullptr;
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
    gameMode = mode;
    if (!mode->init(width, height)) {
        qz::tools::log("[Game::startCreateMode] Failed to initialize Game Mode CREATE");
        return;
    }
    announceStart();
}

void Game::startPlatformerMode(const WorldModel& world, std::string scriptPath, bool dailyQuest, bool giveControl)
{
    reloadDepots();
    auto* mode = new GameModePlatformer();
    gameMode = mode;
    if (!mode->load(world, scriptPath, dailyQuest)) {
        qz::tools::log("[Game::startPlatformerMode] Failed to initialize Game Mode PLATFORMER");
        return;
    }
    resetScore();
    GameBoard* board = mode->getBoard();
    EntityManager* entities = board->getEntityManager();
    if (giveControl) {
        controlFirstControllable(*entities);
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
    gameMode = mode;
    if (!mode->load(world, puzzleName, dailyQuest)) {
        gameMode = nullptr;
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
    gameMode = mode;
    if (!mode->load(campaign, level)) {
        qz::tools::log("[Game::startStoryMode] Failed to initialize Game Mode STORY");
        return;
    }
    resetScore();
    announceStart();
}
