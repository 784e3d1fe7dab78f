#pragma once

#include "entities/Component.h"

// Lets an entity that falls onto another bounce off it: onto an activable one it bounces and
// activates it, onto a stompable one below it it bounces and hurts it.
class Component_JumpAttack : public Component {
public:
    void onAttach() override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    float speedSimple = 0.0f;
    float speedJumping = 0.0f;
    float bounceDamage = 0.0f;

private:
    void landOn(Entity* other, const EventCollision& hit);
};
