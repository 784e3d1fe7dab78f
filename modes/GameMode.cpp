#include "modes/GameMode.h"

#include "foundation/Log.h"
#include "story/StoryManager.h"
#include "world/GameBoard.h"

GameMode::GameMode(int32_t id) : modeId(id) {}

GameMode::~GameMode() = default;

bool GameMode::init(uint32_t width, uint32_t height)
{
    auto made = std::make_unique<GameBoard>();
    if (!made->resize(width, height)) {
        qz::tools::log("[GameMode::init] Failed to create gameboard (%d, %d)", static_cast<int>(width),
                       static_cast<int>(height));
        return false;
    }
    board = std::move(made);
    return true;
}

void GameMode::update(float dt)
{
    if (!board) {
        return;
    }
    playTime += dt;
    board->setCamera(&camera);
    board->update(dt);
}

void GameMode::updateHR(float dt)
{
    if (!board) {
        return;
    }
    board->updateEntities(dt);
}

bool GameModePlatformer::load(const WorldModel& world, const std::string& scriptPath, bool dailyQuest)
{
    if (!init(1, 1)) {
        return false;
    }
    board->getWorldModel() = world;
    return StoryManager::getInstance().startWorldCampaign(world, scriptPath, dailyQuest);
}

bool GameModePuzzle::load(const WorldModel& world, const std::string& puzzleName, bool dailyQuest)
{
    if (!init(1, 1)) {
        return false;
    }
    board->getWorldModel() = world;
    return StoryManager::getInstance().startWorldCampaign(world, "GeneralScripts/" + puzzleName + ".script",
                                                          dailyQuest);
}

bool GameModeStory::load(const std::string& campaign, int level)
{
    if (!StoryManager::getInstance().startCampaign(campaign, level)) {
        return false;
    }
    return init(1, 1);
}
