#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "foundation/input/TouchNotifier.h"
#include "modes/GameMode.h"

// The editor: the mode in which the player paints a world with the board tools, undoes and
// redoes, decides which tools and elements the world's players may use, and play-tests the
// world without leaving the editor.
class GameModeCreate : public GameMode {
public:
    // Keys held down, noted by the key handler (0 or the key event's pressed byte).
    struct HeldKeys {
        uint8_t zoomIn = 0;
        uint8_t zoomOut = 0;
        uint8_t left = 0;
        uint8_t right = 0;
        uint8_t up = 0;
        uint8_t down = 0;
    };

    static constexpr const char* STARTED_PLAYTEST_EVENT = "started_playtest";
    static constexpr const char* STOPPED_PLAYTEST_EVENT = "stopped_playtest";
    // Pushed popups announce their layout name with it.
    static constexpr const char* POPUP_PUSH_EVENT = "popup_push";

    GameModeCreate();
    ~GameModeCreate() override;

    // "popup_push" of the element screen stops a running play test; the rest as the base.
    void onEvent(const std::string& name, const qz::tools::Any& data) override;
    // The board, then every tool, input and element available and the editor's music.
    bool createGameBoard(int32_t width, int32_t height) override;

    // The base step, then under the gameplay scene the story tick (play-test scripts) and the
    // editing time while the player controls no entity.
    void update(float dt) override;
    // The world's lock configuration as "Locks", unless it locks nothing.
    std::map<std::string, qz::tools::JSONNode*> serializeLocks() override;
    // Everything locked but drawing.
    void lockAll() override;
    // The elements the element screen offers while editing.
    bool isElementEnabled(const std::string& name) const override;
    void enableAllElements() override;
    void disableAllElements() override;
    void enableElement(const std::string& name) override;
    void disableElement(const std::string& name) override;
    // The base undo; a running play test then ends quietly.
    void undo() override;
    void restoreCheckpoint() override;
    // Replaces the world's own lock configuration (the editor's locks stay as they are).
    void setLocks(bool unlocking, const std::set<std::string>& names) override;
    // The editing time starts again, the backup goes, a running play test ends quietly.
    void dropBackup() override;

    // --- play test ----------------------------------------------------------------------------
    // Checkpoint, the world's lock configuration in force, the script "GeneralScripts/" +
    // name + ".script" when a name is given, the test's head-up display. Nothing while a
    // test runs.
    void startPlaytest(const std::string& scriptName);
    // Back to the world of the test's start, which becomes the new checkpoint; everything
    // unlocked again. Nothing while no test runs.
    void stopPlaytest();
    // Ends a test without touching the world.
    void endPlaytestQuietly();
    bool isPlaytesting() const { return playtesting; }

    // --- the world's own lock configuration ----------------------------------------------------
    // Saved with the world and applied when it is played or play-tested.
    bool isWorldUnlocked(const std::string& name) const { return worldLockSet.isUnlocked(name); }
    bool isWorldLocksUnlocking() const { return worldLockSet.isUnlocking(); }
    void lockAllInWorld() { worldLockSet.lockAll(); }
    void lockInWorld(const std::string& name) { worldLockSet.lock(name); }
    void unlockElement(const std::string& name) { worldLockSet.unlock(name); }
    const LockSet& getWorldLockSet() const { return worldLockSet; }
    const LockSet& getElementLockSet() const { return elementLockSet; }

    // --- keys ---------------------------------------------------------------------------------
    // Under the gameplay scene the arrows, W A S D and the plus and minus keys are noted as
    // held or released (true: consumed); every other key, and any key under another scene,
    // answers false.
    bool onKey(const KeyEvent& event);
    const HeldKeys& getHeldKeys() const { return heldKeys; }

    // Time spent editing while no entity is under the player's control.
    double editTime = 0.0;

private:
    struct KeyListener : KeyboardListener {
        explicit KeyListener(GameModeCreate& mode) : mode(mode) {}
        bool onKeyEvent(KeyEvent event) override { return mode.onKey(event); }
        GameModeCreate& mode;
    };

    // The camera keeps the view of this moment (position with its shake, and zoom).
    void storeCameraView();

    LockSet elementLockSet{true};
    HeldKeys heldKeys;
    bool playtesting = false;
    LockSet worldLockSet{true};
    KeyListener keyListener{*this};
};
