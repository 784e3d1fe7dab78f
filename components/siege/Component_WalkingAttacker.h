#pragma once

#include <memory>

#include "components/body/Component_MovementH.h"
#include "entities/Component.h"
#include "entities/EntityRef.h"

class Component_Physics;
class EntityPredicate;
class MeleeAttack;

// A walking siege unit that fights ("WalkingAttacker"): on top of its "MovementH" it swings
// its "Attack" at whatever target ("isTarget") it bumps into, turns to face a target that
// hurts it, and keeps a gap behind walkers of its own kind going the same way.
class Component_WalkingAttacker : public Component {
public:
    // Lets another entity take the walker over; it floats free of gravity until let go.
    class ControlByOther : public Component_MovementHControlByOther {
    public:
        void startControlBy(Entity* by) override;
        void stopControlBy(Entity* by) override;
    };

    Component_WalkingAttacker();
    ~Component_WalkingAttacker() override;

    bool deserialize(const qz::tools::JSONNode* json) override;
    void onAttach() override;
    void onDetach() override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    // The gap walkers of one kind keep: half the width of the first walker that needed it,
    // kept for the rest of the run (forgotten when a board is replaced).
    static float getHalfGap();
    static void resetHalfGap();

    Entity* getTarget() const { return target.get(); }
    const EntityPredicate* getIsTarget() const { return isTarget.get(); }
    void setIsTarget(EntityPredicate* predicate);
    int32_t getDirection() const;

private:
    void resumeWalking();
    bool attackRunning() const;
    void onCollision(const EventCollision& hit);
    void onHurt(const EventHurt& hurt);
    void onTargetRemoved();

    MeleeAttack* attack = nullptr;
    Component_MovementH* movementH = nullptr;
    Component_Physics* physics = nullptr;
    EntityRef target;
    std::unique_ptr<EntityPredicate> isTarget;
};
