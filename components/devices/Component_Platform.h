#pragma once

#include "entities/Component.h"

class Component_Physics;

// Drives its entity at a constant velocity through its own Physics component and turns it
// back when it runs into cells or reaches the centre of a LIMIT marker; creatures standing on
// it are carried along. The velocities keep their sign across saving, so a reloaded platform
// goes on in the direction it had.
class Component_Platform : public Component {
public:
    const FieldTable* fieldTable() const override;
    void onAttach() override;
    void update(float dt) override;
    void onEntityEvent(const EntityEvent& event) override;

    // The first creature, controlled character or enemy whose box meets the strip along the
    // platform's top face; null when none.
    Entity* findRider() const;
    // The rider found takes the platform's horizontal velocity.
    void carryRider();

    float getVelX() const { return velX; }
    float getVelY() const { return velY; }
    void setVelocity(float vx, float vy)
    {
        velX = vx;
        velY = vy;
    }

private:
    void turnX(Component_Physics& physics);
    void turnY(Component_Physics& physics);
    void onLimit(Component_Physics& physics, const Entity& limit);
    void carryOnTop(Entity& rider, float dy);

    float velX = 0.0f;
    float velY = 0.0f;
};
