#pragma once

#include "render/RenderHost.h"

// The render layer's host in the game: the current mode's board through its camera, its pause
// and its story layer folder. Installed at launch (installGameRenderHost, app/CompositionRoot.h).
class GameRenderHost : public RenderHost {
public:
    static GameRenderHost& getInstance();

    GameBoard* getBoard() const override;
    KRVCamera* getCamera() const override;
    bool isPaused() const override;
    std::string getLayerFolder() const override;
};
