#pragma once

#include <memory>

#include "entities/CategoryMask.h"
#include "entities/Component.h"
#include "entities/EntityRef.h"

class Component_Launcher;
class Component_Motion;
class Component_Render;
class EntityPredicate;
class ParticleGrid;

// The creatures that spit: a brain that turns toward a target level with it and fires its
// Launcher once (and spits now and then at random), a rooted plant that keeps shooting at the
// nearest human or controlled entity in range, and the spit they throw.

class Component_Spiter : public Component {
public:
    Component_Spiter();
    ~Component_Spiter() override;

    bool deserialize(const qz::tools::JSONNode* json) override;
    void onAttach() override;
    void update(float dt) override;
    void onDetach() override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    // The nearest (horizontally) enabled entity that isTarget accepts, alive, overlapping in
    // height and nearer than aggroRange; null when none.
    Entity* findTarget() const;
    Entity* getTarget() const { return target.get(); }
    bool isLooking() const { return looking; }

    float aggroRange = 0.0f;
    float spitChance = 0.0f;
    bool stand = true;

private:
    void lookForTarget();
    void aimAt(Entity* t);
    void reset();
    void releaseTarget();
    void startShooting();
    void quit();

    Component_Launcher* launcher = nullptr;
    Component_Motion* motion = nullptr;
    Component_Render* render = nullptr;
    ParticleGrid* grid = nullptr;
    std::unique_ptr<EntityPredicate> isTarget;
    EntityRef target;
    bool looking = false;
    bool loggedNoLauncher = false;
};

class Component_SpiterPlant : public Component {
public:
    void update(float dt) override;
    const FieldTable* fieldTable() const override;

    // The nearest human or controlled entity in range (controlled ones first); null when none.
    Entity* findTarget() const;

    float aggroRange = 0.0f;
};

class Component_Spit : public Component {
public:
    bool deserialize(const qz::tools::JSONNode* json) override;
    void onAttach() override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    float damage = 1.0f;
    CategoryMask categories;
    StringHash dropParticle{""};
};
