#pragma once

#include <functional>

#include "entities/CategoryMask.h"
#include "entities/Component.h"

// Hurts whatever touches its entity: entities of its categories that its sensor senses or
// that collide with it take "damage", optionally only while the entity moves faster than
// "minSpeed". Each hit that counts sends "AttackOnEnter" {victim} to its own entity. Dying
// switches it off.
class Component_AttackOnEnter : public Component {
public:
    static const StringHash HIT_EVENT;

    void onAttach() override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    float damage = 1.0f;
    CategoryMask categories;
    StringHash sensorID{""};
    bool useCollision = true;
    bool showHit = false;
    // The square of "minSpeed" when that is 0 or more, else -1 (no minimum).
    float minSpeedSquared = -1.0f;

private:
    void onBoardReady();
    void hurt(Entity* victim);

    // Whether hits count now; until "BoardReady" sets it every hit counts.
    std::function<bool()> condition;
};

// What "AttackOnEnter" carries: the entity that was hurt.
struct EventAttackOnEnter : EntityEvent {
    Entity* victim = nullptr;
    EventAttackOnEnter() : EntityEvent(Component_AttackOnEnter::HIT_EVENT) {}
};
