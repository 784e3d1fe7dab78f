#include "modes/GameModeCreate.h"

#include "modes/ModeHost.h"

GameModeCreate::GameModeCreate() : GameMode(CREATE)
{
    addRecognizers(true);
}

bool GameModeCreate::createGameBoard(int32_t width, int32_t height)
{
    if (!GameMode::createGameBoard(width, height)) {
        return false;
    }
    GameMode& mode = running();
    mode.unlockAll();
    mode.enableAllElements();
    editTime = 0.0;
    return true;
}

void GameModeCreate::update(float dt)
{
    GameMode::update(dt);
    tickStory(dt);
    if (getModeHost().isGameplayRunning()) {
        editTime += dt;
    }
}

void GameModeCreate::lockAll()
{
    GameMode::lockAll();
    unlock("Draw_Input");
}

bool GameModeCreate::isElementEnabled(const std::string& name) const
{
    return elementLockSet.isUnlocked(name);
}

void GameModeCreate::enableAllElements()
{
    elementLockSet.unlockAll();
}

void GameModeCreate::disableAllElements()
{
    elementLockSet.lockAll();
}

void GameModeCreate::enableElement(const std::string& name)
{
    elementLockSet.unlock(name);
}

void GameModeCreate::disableElement(const std::string& name)
{
    elementLockSet.lock(name);
}

void GameModeCreate::setLocks(bool unlocking, const std::set<std::string>& names)
{
    worldLockSet.set(unlocking, names);
}
