#pragma once

#include <string>

namespace qz::tools {
class Any;
}

// What the devices ask of the running game: a restore point of the whole world (the mode's
// backup, then the named event with the payload, delivered at the end of the next tick) and
// the camera's view kept with it. Until the game installs its host nothing is stored.
class DeviceHost {
public:
    virtual ~DeviceHost() = default;
    virtual void makeBackup(const std::string& /*eventName*/, const qz::tools::Any& /*payload*/) {}
    virtual void storeCameraView() {}

    // The host in use (never null), and installing one (not owned; null: the default).
    static DeviceHost& get();
    static void set(DeviceHost* host);
};
