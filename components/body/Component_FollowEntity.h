#pragma once

#include "entities/Component.h"
#include "entities/Entity.h"

class Component_Render;

// Pins its entity to another one: the target's position plus an x offset (one for each way the
// target faces) and a y offset, and the target's flip. Idle until a target is set; a removed
// target ends the following (the follower stays where it was).
class Component_FollowEntity : public Component, public EntityFollower {
public:
    void onAttach() override;
    void update(float dt) override;
    void onDetach() override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    void setTarget(Entity* followed, float xWhenFlipped, float x, float y);
    // One x offset for both facings.
    void setTarget(Entity* followed, float x, float y) override;
    static Component_FollowEntity* get(const Entity& entity);
    Entity* getTarget() const { return target; }

    float offsetX = 0.0f;
    float offsetXFlipped = 0.0f;
    float offsetY = 0.0f;

private:
    void forgetTarget();

    Component_Render* ownRender = nullptr;
    Component_Render* targetRender = nullptr;
    Entity* target = nullptr;
};
