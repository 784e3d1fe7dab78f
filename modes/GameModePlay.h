#pragma once

#include <string>

#include "modes/GameMode.h"

// Play mode for one world with the platformer script.
class GameModePlatformer : public GameMode {
public:
    GameModePlatformer();
    // The base step, then the story tick.
    void update(float dt) override;
    // A one-cell board and the world's campaign, which loads the world into it.
    bool startPlatformer(const WorldModel& world, const std::string& scriptPath, bool dailyQuest);
};

// Play mode for one world with a puzzle script ("GeneralScripts/" + name + ".script").
class GameModePuzzle : public GameMode {
public:
    GameModePuzzle();
    // The base step, then the story tick.
    void update(float dt) override;
    bool startPuzzle(const WorldModel& world, const std::string& puzzleName, bool dailyQuest);
};

// A level of a story campaign.
class GameModeStory : public GameMode {
public:
    GameModeStory();
    // The base step, then the story tick.
    void update(float dt) override;
    bool startStory(const std::string& campaign, int level);
    // Everything locked but drawing.
    void lockAll() override;
};
