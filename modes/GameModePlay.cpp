#include "modes/GameModePlay.h"

GameModePlatformer::GameModePlatformer() : GameMode(PLATFORMER)
{
    addRecognizers(false);
}

GameModePuzzle::GameModePuzzle() : GameMode(PUZZLE)
{
    addRecognizers(true);
}

GameModeStory::GameModeStory() : GameMode(STORY)
{
    addRecognizers(true);
}

void GameModeStory::lockAll()
{
    GameMode::lockAll();
    unlock("Draw_Input");
}

void GameModePlatformer::update(float dt)
{
    GameMode::update(dt);
    tickStory(dt);
}

void GameModePuzzle::update(float dt)
{
    GameMode::update(dt);
    tickStory(dt);
}

void GameModeStory::update(float dt)
{
    GameMode::update(dt);
    tickStory(dt);
}
