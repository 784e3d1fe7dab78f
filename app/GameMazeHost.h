#pragma once

#include <map>

#include "components/maze/MazeHost.h"

namespace cocos2d {
class Node;
}

// The maze game's host in the running game: the running mode's kind and undo checkpoint, and
// the world tips it shows in the running scene's "Layer".
class GameMazeHost : public MazeHost {
public:
    bool isCreateMode() const override;
    void restoreCheckpoint() override;
    int showWorldTip(float x, float y, const std::string& tip, const std::string& arrow) override;
    bool removeWorldTip(int handle) override;

    static GameMazeHost& getInstance();

private:
    // The tips shown, retained while they are known here.
    std::map<int, cocos2d::Node*> tips;
    int lastHandle = 0;
};
