#pragma once

#include "components/devices/DeviceHost.h"

// The devices' host in the running game: the current game mode's restore point and its
// camera's kept view.
class GameDeviceHost : public DeviceHost {
public:
    void makeBackup(const std::string& eventName, const qz::tools::Any& payload) override;
    void storeCameraView() override;

    static GameDeviceHost& getInstance();
};
