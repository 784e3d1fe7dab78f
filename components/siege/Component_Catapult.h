#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "components/body/Component_MovementH.h"
#include "entities/Component.h"
#include "math/Vec2.h"

class EntityPredicate;

// A walking siege catapult ("Catapult"). Every "aimRate" seconds it traces the flight of a
// stone fired at its current angle; when the flight reaches an entity of its target
// categories before a solid cell, a solid entity or the board's edge, it stops and plays
// "Attack". When that ends its "Launcher" fires one stone with the same launch velocity, it
// plays "Reload" and turns to its next angle; "fireRate" seconds after the reload it aims again.
// While nothing is in reach it walks with its "MovementH".
class Component_Catapult : public Component {
public:
    // A trace gives up after this many steps (a flight that never comes down).
    static constexpr int32_t MAX_TRACE_STEPS = 10000;
    static constexpr float PARKED = 999999.0f;

    // Lets another entity take the catapult over: it stops aiming until let go.
    class ControlByOther : public Component_MovementHControlByOther {
    public:
        void startControlBy(Entity* by) override;
        void stopControlBy(Entity* by) override;
    };

    enum class TraceResult { Hit, Blocked, GaveUp };

    Component_Catapult();
    ~Component_Catapult() override;

    bool deserialize(const qz::tools::JSONNode* json) override;
    void onAttach() override;
    void update(float dt) override;
    void onDetach() override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    // Follows a stone from the start point with velocity v, one dt per step, until it reaches
    // a target (Hit) or is stopped (Blocked, GaveUp). steps counts the steps taken.
    TraceResult trace(cocos2d::Vec2 p, cocos2d::Vec2 v, float dt, int32_t* steps = nullptr) const;
    // One aim now with the current angle: true when a target is in reach (the attack starts).
    bool aim(float dt);
    // Where the trace of the current angle starts.
    cocos2d::Vec2 traceStart() const;
    // The launch velocity of the current angle as the trace uses it (mirrored when flipped).
    cocos2d::Vec2 traceVelocity() const;
    bool isFlipped() const;
    void setTargets(EntityPredicate* predicate);
    const EntityPredicate* getTargets() const { return targets.get(); }

    float timer = 2.0f;
    float fireRate = 2.0f;
    float aimRate = 0.5f;
    std::vector<float> angles;
    int32_t currentAngleIndex = -1;
    float speed = 3.0f;
    float proyectileGravity = -0.25f;

private:
    // A valid index into angles (an index outside the list picks a random one); -1 without angles.
    int32_t validAngleIndex();
    void fire();

    std::unique_ptr<EntityPredicate> targets;
};
