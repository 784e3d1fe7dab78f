#pragma once

#include "entities/CategoryMask.h"
#include "entities/Component.h"

// Attacks on a fixed beat: a cycle of wind-up ("startTime"), hurting ("hurtTime") and
// recovery ("recoverTime"), the "Attack" animation at the start of each cycle. While it
// hurts, entities of its categories that its sensor senses (or, with "useCollision", that
// touch it) take "damage"; a HAZARD entity's hits get through any block.
class Component_RitmicAttack : public Component {
public:
    void onAttach() override;
    void update(float dt) override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    float cycleLength() const { return startTime + hurtTime + recoverTime; }
    bool isHurting() const { return startTime <= attackCount && attackCount <= startTime + hurtTime; }

    float damage = 1.0f;
    CategoryMask categories;
    StringHash sensorID{""};
    bool useCollision = false;
    float attackCount = 0.6f;
    float startTime = 0.2f;
    float hurtTime = 0.2f;
    float recoverTime = 0.2f;

private:
    void hurt(Entity* victim);
};
