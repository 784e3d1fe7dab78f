#pragma once

#include "foundation/InstalledHost.h"

class GameBoard;

// What the laser puzzle's start and stop need of the game above the components: the board
// in play, the board tool, the story runtime and the gameplay scene's top bar. The undo
// checkpoint, the camera's stored view and the locks come through the control host
// (components/control/ControlHost.h). The launch installs the game's host
// (app/GameLaserControlHost.h); without it there is no board in play and nothing happens.
class LaserControlHost : public InstalledHost<LaserControlHost> {
public:
    virtual ~LaserControlHost() = default;

    // The running mode's board, or null.
    virtual GameBoard* currentBoard() const { return nullptr; }
    // The current board tool leaves its erase mode.
    virtual void leaveEraseMode() {}
    // The story runtime drops its campaign and every waiting step.
    virtual void dropStory() {}
    // The top bar's exit button shows its close icon while the puzzle runs, else its exit icon.
    virtual void showPuzzleRunning(bool /*running*/) {}
};
