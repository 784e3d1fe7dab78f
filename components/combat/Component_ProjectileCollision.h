#pragma once

#include <cstdint>

#include "entities/CategoryMask.h"
#include "entities/Component.h"

// A one-shot contact reaction ("ProjectileCollision"): at the first contact that counts it
// damages an entity of its categories (or reacts to the cell touched), switches itself off,
// triggers its entity's transmutation area and explosion, and then either plays a "Collide"
// animation before the entity goes or removes the entity at once. A "Void" cell kills the
// entity instead.
class Component_ProjectileCollision : public Component {
public:
    // The damage that means none.
    static constexpr float NO_DAMAGE = -100.0f;

    void onAttach() override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    // The "Collide" animation (or one of its variants) plays and the entity goes when it ends.
    void playCollideAnimation();

    float damage = NO_DAMAGE;
    float explosionForce = -1.0f;
    CategoryMask categories;
    int32_t collideAnimationCount = 0;

private:
    void onCollision(const EventCollision& hit);
};
