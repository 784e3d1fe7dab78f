#pragma once

#include "components/control/ControlHost.h"

// The controllable component's host in the running game: the current game mode, its camera,
// the story runtime, the gameplay scene's pause button and the music.
class GameControlHost : public ControlHost {
public:
    PlayerControl* getPlayerControl() override;
    bool isPaused() const override;
    void unpause() override;
    void refreshControlledMusic() override;
    void resetPlayTime() override;
    void saveUndoState() override;
    void storeCameraView() override;
    void lock(const std::string& name) override;
    void unlockAll() override;
    void startScript(const std::string& path) override;
    void cameraFollow(Entity* entity, float offsetX, float offsetY, bool fixedX) override;
    void cameraSetSpeed(float speed) override;
    void cameraZoomToWidth(float cells, float seconds) override;
    void cameraStopMotion() override;
    void cameraSetFollowOffset(float x, float y) override;

    static GameControlHost& getInstance();
};
