#include "app/GameRenderHost.h"

#include "app/Game.h"
#include "modes/GameMode.h"

GameRenderHost& GameRenderHost::getInstance()
{
    static GameRenderHost host;
    return host;
}

GameBoard* GameRenderHost::getBoard() const
{
    GameMode* mode = Game::getCurrentMode();
    return mode != nullptr ? mode->getBoard() : nullptr;
}

KRVCamera* GameRenderHost::getCamera() const
{
    GameMode* mode = Game::getCurrentMode();
    return mode != nullptr ? mode->getCamera() : nullptr;
}

bool GameRenderHost::isPaused() const
{
    GameMode* mode = Game::getCurrentMode();
    return mode != nullptr && mode->isPaused();
}

std::string GameRenderHost::getLayerFolder() const
{
    GameMode* mode = Game::getCurrentMode();
    return mode != nullptr ? mode->getLayerFolder() : RenderHost::getLayerFolder();
}
