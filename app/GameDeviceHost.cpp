/*
 * Passes a device's backup request to the current game mode, or drops it when there is none, and
 * leaves the camera view to the control host.
 */
#include "app/GameDeviceHost.h"

#include "app/GameControlHost.h"
#include "modes/GameMode.h"

GameDeviceHost& GameDeviceHost::getInstance()
{
    static GameDeviceHost host;
    return host;
}

void GameDeviceHost::makeBackup(const std::string& eventName, const qz::tools::Any& payload)
{
    if (GameMode* mode = GameMode::getCurrent()) mode->makeBackup(eventName, payload);
}

void GameDeviceHost::storeCameraView()
{
    // The same view the controllable keeps when control starts.
    GameControlHost::getInstance().storeCameraView();
}
