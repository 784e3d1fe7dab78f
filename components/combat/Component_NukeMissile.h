#pragma once

#include "entities/Component.h"

// The falling nuke ("NukeMissile"). It looks ahead for the ground below it, one body height
// per step; once ground is found the screen pulses white while it falls. When it hits
// something after the pulse has run for flashTime it spawns the blast ("NukeExplosion")
// centred on the impact and removes itself; an earlier hit leaves it lying as a tiny "Wave"
// sprite until a later one.
class Component_NukeMissile : public Component {
public:
    void onAttach() override;
    void update(float dt) override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    // Looks h rows further down (h = the entity's height) for a cell its body collides with.
    bool scanBelow();

    bool firstFrameInit = false;
    float collisionY = -1.0f;
    bool foundCollision = false;
    float flashTime = 1.0f;
    float timer = 0.0f;
    bool impacted = false;
};
