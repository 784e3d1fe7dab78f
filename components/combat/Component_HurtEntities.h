#pragma once

#include "entities/CategoryMask.h"
#include "entities/Component.h"
#include "foundation/StringHash.h"

struct EventCollision;

// A one-shot missile ("HurtEntities"): the first entity of its categories that its body
// touches takes "damage" and the missile is gone; landing on a particle, the ground or the
// border instead leaves a particle of "dropParticle" in its lower-left cell, and it is gone
// too. The physics component moves it and reports the collisions.
class Component_HurtEntities : public Component {
public:
    void onAttach() override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    float damage = 0.0f;
    CategoryMask categories;
    StringHash dropParticle{""};

private:
    void onCollision(const EventCollision& hit);
};
