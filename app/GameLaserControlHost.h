#pragma once

#include "components/laser/LaserControlHost.h"

// The laser puzzle's start and stop in the game: the running mode's board and tool, the story
// manager and the gameplay scene's top bar. Installed at launch (app/compose/ComposePlay.cpp).
class GameLaserControlHost : public LaserControlHost {
public:
    static GameLaserControlHost& getInstance();

    GameBoard* currentBoard() const override;
    void leaveEraseMode() override;
    void dropStory() override;
    void showPuzzleRunning(bool running) override;
};
