#pragma once

#include <string>
#include <vector>

#include "components/control/ControllableButtonHandler.h"

class Component_Combo;
class Component_Launcher;

// Fires one launcher of the entity while the button is held, aimed by the player's aim:
// the launcher whose attack id is "launcherId", or the first one when that is empty.
class LauncherButtonHandler : public ControllableButtonHandler {
public:
    LauncherButtonHandler();
    // "launcherId".
    const FieldTable* fieldTable() const override;
    void attach(Entity* entity) override;
    void press() override;
    void whilePressed() override;
    void release() override;
    void whileReleased() override;

    std::string launcherId;
    Component_Launcher* launcher = nullptr;
};

// Each press drives the entity's "Combo" on.
class ComboButtonHandler : public ControllableButtonHandler {
public:
    ComboButtonHandler();
    void attach(Entity* entity) override;
    void press() override;

    Component_Combo* combo = nullptr;
};

// Fires, aims and stops every switched-on launcher of the entity from one button.
class LaunchMultiWeaponButtonHandler : public ControllableButtonHandler {
public:
    LaunchMultiWeaponButtonHandler();
    void attach(Entity* entity) override;
    void press() override;
    void whilePressed() override;
    void release() override;
    void whileReleased() override;

    std::vector<Component_Launcher*> launchers;
};

// The launcher angle the player's aim (-1..1) asks for.
float aimedLauncherAngle();
