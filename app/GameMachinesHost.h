#pragma once

#include "components/vehicles/VehicleHost.h"

// The keyboard lighting of driving, and the play scene's counter of the rescue levels
// (installed into the entity-count condition's HUD slots).
class GameMachinesHost : public VehicleHost {
public:
    static GameMachinesHost& getInstance();

    void showVehicleKeys() override;
    void showPlatformerKeys() override;

    // Fills the rescue counter's HUD slots with the running play scene's finish counter.
    static void installRescueHud();
};
