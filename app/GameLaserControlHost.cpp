/*
 * Gives laser puzzle code the current board and lets it switch off erasing, end the story and
 * change the exit icons; what depends on a missing mode, tool or scene is skipped.
 */
#include "app/GameLaserControlHost.h"

#include "gui/gameplay/scene/Gameplay.h"
#include "modes/GameMode.h"
#include "modes/tools/GameBoardTool.h"
#include "story/StoryManager.h"

GameLaserControlHost& GameLaserControlHost::getInstance()
{
    static GameLaserControlHost host;
    return host;
}

GameBoard* GameLaserControlHost::currentBoard() const
{
    GameMode* mode = GameMode::getCurrent();
    return mode != nullptr ? mode->getBoard() : nullptr;
}

void GameLaserControlHost::leaveEraseMode()
{
    GameMode* mode = GameMode::getCurrent();
    if (mode != nullptr && mode->getTool() != nullptr) mode->getTool()->setEraseMode(false);
}

void GameLaserControlHost::dropStory()
{
    StoryManager& story = StoryManager::getInstance();
    story.stopCampaign();
    // Clearing comes after the stop, so steps still waiting at that point go too.
    story.clearWaitingSteps();
}

void GameLaserControlHost::showPuzzleRunning(bool running)
{
    if (Gameplay* scene = Gameplay::getCurrent()) scene->setExitIcons(!running, running);
}
