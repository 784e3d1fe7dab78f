#pragma once

#include "render/RenderHost.h"

// The render layer's host in the game: the current mode's board through its camera, its pause,
// its mini-map, its story layer folder and, as the preset of new worlds, the name of its
// campaign type. Installed at launch (installGameRenderHost, app/CompositionRoot.h).
class GameRenderHost : public RenderHost {
public:
    static GameRenderHost& getInstance();

    GameBoard* getBoard() const override;
    KRVCamera* getCamera() const override;
    bool isPaused() const override;
    bool isMiniMapShown() const override;
    MiniMapArea getMiniMapArea() const override;
    std::string getLayerFolder() const override;
    std::string getWorldPreset() const override;
};
