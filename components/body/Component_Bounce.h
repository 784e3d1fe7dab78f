#pragma once

#include "entities/Component.h"

// Bounces its entity off a stompable, living entity it lands on: the fall stops on the other's
// top, the entity's "Motion" bounces, and the other entity is told that it was landed on (a
// "Collision" from above, sent to it).
class Component_Bounce : public Component {
public:
    void onAttach() override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    float speedSimple = 1.0f;
    float speedJumping = 2.0f;
};
