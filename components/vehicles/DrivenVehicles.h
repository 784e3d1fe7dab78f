#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "entities/Component.h"
#include "foundation/GlobalNotifier.h"

namespace qz::tools {
class Sound;
}

// The driven vehicle kinds: each gives the player's arcade buttons their meaning while its
// vehicle is driven (bathysphere, battle mech, wheel, submarine, tank). When the player starts
// controlling the vehicle and the arcade screen shows, the kind replaces the buttons by its
// own. The keyboard keys are K (main action), J (jump) and L (eject).
class Component_VehicleButtons : public Component, public qz::tools::GlobalListener {
public:
    // One button of a kind: what pressing and letting go of it does.
    struct Button {
        std::string name;
        std::string icon;
        // 'K', 'J' or 'L'.
        char key = 'K';
        std::function<void()> press;
        std::function<void()> release;
    };

    void onAttach() override;
    void onDetach() override;
    void onEvent(const std::string& name, const qz::tools::Any& data) override;

    // The kind's buttons, in the order they are shown.
    virtual std::vector<Button> buttons() = 0;
    // A touch of a button: began (0) presses, ended (2) lets go; moved and cancelled do nothing.
    void onButton(const std::string& name, int32_t touchType);
    // The buttons shown on the arcade screen, replacing those there.
    void showButtons();

    static constexpr int32_t KEY_J = 133;
    static constexpr int32_t KEY_K = 134;
    static constexpr int32_t KEY_L = 135;

protected:
    // Sibling components by type name; null when the entity has none.
    Component* sibling(const char* type) const;
    // Jump request off, gravity on, the launcher stopped (when asked), then out.
    void ejectSequence(bool stopLauncher);
    void setShouldJump(bool jump);
    void startLauncher(bool on);
};

class Component_Bathysphere : public Component_VehicleButtons {
public:
    std::vector<Button> buttons() override;
};

class Component_BattleMech : public Component_VehicleButtons {
public:
    std::vector<Button> buttons() override;
};

class Component_Tank : public Component_VehicleButtons {
public:
    std::vector<Button> buttons() override;
};

// The wheel that clings to walls and ceilings.
class Component_ReapTire : public Component_VehicleButtons {
public:
    std::vector<Button> buttons() override;
};

// Fires its missile launchers and steers its depth with the player's up and down: driven it
// holds its depth, abandoned it floats up.
class Component_Submarine : public Component_VehicleButtons {
public:
    static constexpr uint32_t DOWN_MASK = 0x100190;
    static constexpr uint32_t UP_MASK = 0x80068;

    void onAttach() override;
    void update(float dt) override;
    void onEntityEvent(const EntityEvent& event) override;
    std::vector<Button> buttons() override;

    void steerDepth();
    // The launchers with multiShot on button 0, else the first launcher.
    void setMissileLaunchers(bool on);
};

// Animates and sounds the helicopter while it is driven and turns it (and its launchers) to
// face where it flies.
class Component_Helicopter : public Component {
public:
    ~Component_Helicopter() override;
    const FieldTable* fieldTable() const override;
    void onAttach() override;
    void onDetach() override;
    void update(float dt) override;
    void onEntityEvent(const EntityEvent& event) override;

    void playMovementSound();

    bool hasDriver = false;
    bool direction = false;

private:
    void stopMovementSound();

    qz::tools::Sound* movementSound = nullptr;
};
