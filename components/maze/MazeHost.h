#pragma once

#include <string>

#include "foundation/InstalledHost.h"

// What the maze-chase game asks of the parts above it: whether the running mode is the
// editor's create mode, the running mode's undo checkpoint put back, and a tip over a board
// point shown in the running scene's "Layer". The game installs its host
// (app/GameMazeHost.h); the base answers as a game without those parts: never create mode,
// nothing restored, no tip shown.
class MazeHost : public InstalledHost<MazeHost> {
public:
    virtual ~MazeHost() = default;

    virtual bool isCreateMode() const { return false; }
    virtual void restoreCheckpoint() {}
    // A tip "GameResources/Graphics/Tips/" + tip + ".png" over the board point (cells), or the
    // arrow at the edge of the view while the point is out of it. A handle above 0, or 0 when
    // the scene has no "Layer" (nothing is shown then).
    virtual int showWorldTip(float /*x*/, float /*y*/, const std::string& /*tip*/, const std::string& /*arrow*/)
    {
        return 0;
    }
    // Takes the tip of the handle out of the scene's "Layer"; false (the tip stays) while the
    // scene has no "Layer".
    virtual bool removeWorldTip(int /*handle*/) { return true; }
};
