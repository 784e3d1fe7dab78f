#pragma once

#include "components/control/ControllableButtonHandler.h"

class Component_Chipper;
class Component_RayLauncher;

// Fires the entity's ray launcher while the button is held, aimed by the player's aim or the vertical keys.
class RayLauncherButtonHandler : public ControllableButtonHandler {
public:
    RayLauncherButtonHandler();
    void attach(Entity* entity) override;
    void press() override;
    void whilePressed() override;
    void release() override;
    void whileReleased() override;

    Component_RayLauncher* launcher = nullptr;
};

// Switches the entity's catching beam on while the button is held, aimed by the player's aim or the vertical keys.
class ChipperButtonHandler : public ControllableButtonHandler {
public:
    ChipperButtonHandler();
    void attach(Entity* entity) override;
    void press() override;
    void whilePressed() override;
    void release() override;
    void whileReleased() override;

    Component_Chipper* chipper = nullptr;
};
