/*
 * Starts and ends play by handing each request to the Game singleton, which holds the mode; the
 * gameplay scene is created apart from it.
 */
#include "app/GamePlayFlow.h"

#include "app/Game.h"
#include "gui/gameplay/scene/Gameplay.h"

GamePlayFlow& GamePlayFlow::getInstance()
{
    static GamePlayFlow flow;
    return flow;
}

// The mode is read back from the game after the start call; endRunningMode later has the game
// destroy it.
GameMode* GamePlayFlow::startCreateMode(uint32_t width, uint32_t height)
{
    Game* game = Game::getInstance();
    game->startCreateMode(width, height);
    return game->getGameMode();
}

cocos2d::Scene* GamePlayFlow::createGameplayScene()
{
    return Gameplay::create();
}

bool GamePlayFlow::hasRunningMode()
{
    return Game::getInstance()->getGameMode() != nullptr;
}

void GamePlayFlow::endRunningMode()
{
    Game::getInstance()->destroyGameMode();
}

GameMode* GamePlayFlow::startStoryLevel(const std::string& campaign, int32_t level)
{
    Game* game = Game::getInstance();
    game->startStoryMode(campaign, level);
    return game->getGameMode();
}
