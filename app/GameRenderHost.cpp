/*
 * Lets the render layer read the current game mode without knowing about the game. Each getter
 * fetches the mode again, so no pointer outlives a mode change here. Without a mode, pointers are
 * null, flags are false, and the folder and preset come from the base host.
 */
#include "app/GameRenderHost.h"

#include "app/Game.h"
#include "modes/GameMode.h"
#include "modes/NavigationMap.h"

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

bool GameRenderHost::isMiniMapShown() const
{
    GameMode* mode = Game::getCurrentMode();
    const NavigationMap* map = mode != nullptr ? mode->getNavigationMap() : nullptr;
    return map != nullptr && map->isEnabled();
}

// Does not look at whether the map is enabled, so a disabled map still gives its area;
// isMiniMapShown answers that. Without a map the area is a default one.
RenderHost::MiniMapArea GameRenderHost::getMiniMapArea() const
{
    GameMode* mode = Game::getCurrentMode();
    const NavigationMap* map = mode != nullptr ? mode->getNavigationMap() : nullptr;
    if (map == nullptr) return {};
    return MiniMapArea{map->centerX, map->centerY, map->areaWidth, map->areaHeight};
}

std::string GameRenderHost::getLayerFolder() const
{
    GameMode* mode = Game::getCurrentMode();
    return mode != nullptr ? mode->getLayerFolder() : RenderHost::getLayerFolder();
}

std::string GameRenderHost::getWorldPreset() const
{
    GameMode* mode = Game::getCurrentMode();
    return mode != nullptr ? GameMode::getCampaignName(mode->getCampaignType()) : RenderHost::getWorldPreset();
}
