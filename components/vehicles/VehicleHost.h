#pragma once

#include "foundation/InstalledHost.h"

// What a vehicle asks of the game above the components: the keyboard lighting of driving and
// of walking again. The launch installs the game's host (app/GameVehicleHost.h); the base
// lights nothing.
class VehicleHost : public InstalledHost<VehicleHost> {
public:
    virtual ~VehicleHost() = default;

    // The driving keys: movement and Escape, without the action keys.
    virtual void showVehicleKeys() {}
    // The platformer keys of a character on foot.
    virtual void showPlatformerKeys() {}
};
