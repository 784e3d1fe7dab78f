#pragma once

#include <string>

#include "entities/CategoryMask.h"
#include "entities/Component.h"

// A springboard: an entity of its categories (never an ETHEREAL one) touching one of its
// active sides (COLLIDE_UP, COLLIDE_DOWN, COLLIDE_LEFT, COLLIDE_RIGHT) is thrown away from that
// side, and the bouncer plays its push animation ("PushUp", "PushDown", ...) once, then "Idle".
class Component_Bouncer : public Component {
public:
    void onAttach() override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    // The speed and held speed a jumper with the jump speed is bounced with.
    void bounceSpeeds(float jumpSpeed, float& speed, float& heldSpeed) const;

    float speedSimple = 1.0f;
    float speedJumping = 2.0f;
    CategoryMask categories;

private:
    void onCollision(const EventCollision& hit);
    void playPush(const std::string& name);
};

// Registers the entity predicate "IsBounceable": entities that are bouncers (the category
// BOUNCER and a "Bouncer" component).
void registerBounceablePredicate();
