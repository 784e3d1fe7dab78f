#pragma once

#include <set>
#include <string>

#include "modes/GameMode.h"

// The editor: the mode in which the player paints a world with the board tools and decides
// which tools and elements the world's players may use.
class GameModeCreate : public GameMode {
public:
    GameModeCreate();

    // The board, then every tool, input and element available.
    bool createGameBoard(int32_t width, int32_t height) override;

    // The base step, then under the gameplay scene the story tick (play-test scripts) and the
    // editing time while the player controls no entity.
    void update(float dt) override;
    // Everything locked but drawing.
    void lockAll() override;
    // The elements the element screen offers while editing.
    bool isElementEnabled(const std::string& name) const override;
    void enableAllElements() override;
    void disableAllElements() override;
    void enableElement(const std::string& name) override;
    void disableElement(const std::string& name) override;
    // Replaces the world's own lock configuration (the editor's locks stay as they are).
    void setLocks(bool unlocking, const std::set<std::string>& names) override;

    // The world's own lock configuration, saved with it and applied when it is played.
    bool isWorldUnlocked(const std::string& name) const { return worldLockSet.isUnlocked(name); }
    bool isWorldLocksUnlocking() const { return worldLockSet.isUnlocking(); }
    void lockAllInWorld() { worldLockSet.lockAll(); }
    void lockInWorld(const std::string& name) { worldLockSet.lock(name); }
    void unlockElement(const std::string& name) { worldLockSet.unlock(name); }
    const LockSet& getWorldLockSet() const { return worldLockSet; }
    const LockSet& getElementLockSet() const { return elementLockSet; }

    // Time spent editing while no entity is under the player's control.
    double editTime = 0.0;

private:
    LockSet elementLockSet{true};
    LockSet worldLockSet{true};
};
