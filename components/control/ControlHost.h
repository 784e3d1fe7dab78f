#pragma once

#include <string>

class Entity;
class GameBoard;
class PlayerControl;

// What the controllable component needs of the game above the components: the running game
// mode (its player control, pause, locks, play time, undo checkpoints), its camera, the story
// runtime and the music. The launch installs the game's host (app/CompositionRoot.cpp); until
// then (tools, tests) every answer is the default below: no player control, not paused, and
// every request does nothing.
class ControlHost {
public:
    virtual ~ControlHost() = default;

    // The running mode's player control, or null.
    virtual PlayerControl* getPlayerControl() { return nullptr; }
    // Whether the running mode is paused; unpause resumes it and refreshes the scene's pause
    // button.
    virtual bool isPaused() const { return false; }
    virtual void unpause() {}
    // The music of the controlled entity (the editor plays it while an entity is controlled).
    virtual void refreshControlledMusic() {}
    // The running mode's play time back to 0.
    virtual void resetPlayTime() {}
    // An undo checkpoint ("game_state_saved"), and the camera's view kept for later.
    virtual void saveUndoState() {}
    virtual void storeCameraView() {}
    // Locks of the running mode.
    virtual void lock(const std::string& /*name*/) {}
    virtual void unlockAll() {}
    // Starts a story script of the story runtime.
    virtual void startScript(const std::string& /*path*/) {}

    // The camera of the running mode.
    virtual void cameraFollow(Entity* /*entity*/, float /*offsetX*/, float /*offsetY*/, bool /*fixedX*/) {}
    virtual void cameraSetSpeed(float /*speed*/) {}
    virtual void cameraZoomToWidth(float /*cells*/, float /*seconds*/) {}
    virtual void cameraStopMotion() {}
    // The offset of the entity followed now.
    virtual void cameraSetFollowOffset(float /*x*/, float /*y*/) {}

    // The host in use (never null), and installing one (not owned; null: the default).
    static ControlHost& get();
    static void set(ControlHost* host);
};
