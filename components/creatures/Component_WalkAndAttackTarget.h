#pragma once

#include <cstdint>

#include "entities/Component.h"
#include "entities/EntityRef.h"

class Component_Attack;
class Component_Motion;

// Turns a creature into the pursuer of one entity: it walks toward it, attacks it when its
// attack sensors sense it or when it bumps into it, goes on after each attack while the
// target lives, and gives up (disabled, "WalkAttackTargetEnd" on its entity) when the target
// dies or goes, when cells block the way, or when a saved target cannot be found.
class Component_WalkAndAttackTarget : public Component {
public:
    static const StringHash TYPE_NAME;
    static const StringHash END_EVENT;

    bool deserialize(const qz::tools::JSONNode* json) override;
    void onAttach() override;
    void update(float dt) override;
    void onEnabledChanged() override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    // The entity's "WalkAttackTarget", or null.
    static Component_WalkAndAttackTarget* get(const Entity* entity);
    // Starts a chase: enabled, walking, the entity's "Animal" switched off.
    void setTarget(Entity* entity);
    Entity* getTarget() const { return target.get(); }

    int32_t targetId = -1;
    float walkSpeed = -1.0f;
    float frameRate = -1.0f;

private:
    void giveUp();
    void attackTarget();
    void onTargetRemoved();
    float directionToTarget() const;

    Component_Motion* motion = nullptr;
    Component_Attack* attack = nullptr;
    EntityRef target;
    float lastDt = 1.0f / 60.0f;
};
