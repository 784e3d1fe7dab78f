#pragma once

#include "components/control/ControllableButtonHandler.h"

class Component_Attack;
class Component_Motion;

// Swings the entity's "Attack" the way its "Motion" faces.
class AttackButtonHandler : public ControllableButtonHandler {
public:
    AttackButtonHandler();
    void attach(Entity* entity) override;
    void press() override;

    Component_Attack* attack = nullptr;
    Component_Motion* motion = nullptr;
};

// In the air, dives into a stomp when the entity's "Attack" allows it from there; otherwise
// the button jumps while it is held.
class StompButtonHandler : public ControllableButtonHandler {
public:
    StompButtonHandler();
    void attach(Entity* entity) override;
    void press() override;
    void release() override;

    Component_Attack* attack = nullptr;
    Component_Motion* motion = nullptr;
};
