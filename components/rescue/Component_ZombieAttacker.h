#pragma once

#include "components/pathfinding/Component_BasePlatfinderControl.h"
#include "entities/LifeInterfaces.h"

class MeleeAttack;

// The ordinary zombie's behaviour ("ZombieAttacker"): it walks back and forth, notices a living
// target in its detection sensor, chases it over the platform graph (switching to a nearer one
// it can reach), attacks it in range, and rises from the ground with its spawn animation when it
// has just been made. It is driven by events; nothing runs per step.
class Component_ZombieAttacker : public Component_BasePlatfinderControl, public ZombieStarter {
public:
    static constexpr float REACH = 2.0f;
    static constexpr float WANDER_SENSING_DELAY = 0.01f;
    static constexpr float CHASE_SENSING_DELAY = 0.1f;

    void onAttach() override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;
    void onBoardReady(GameBoard* board) override;
    void onSensed(const StringHash& sensorId, Entity* entity) override;
    void onRemoved(Entity* entity) override;

    // ZombieStarter
    void setFacing(int direction) override;
    void start() override { startSpawn(); }

    // Stands still, not sensing, and plays "Spawn"; wanders when it ends.
    void startSpawn();
    void wander();
    void chase(Entity* entity);
    // Without a path: walks straight at the entity, which becomes the target.
    void walkAt(Entity* entity);

private:
    void notice();
    void stopMoving();
    void attackTarget();
    void onPathArrived();
    void onPathWaiting();
    void onAttackEnd();
    void onHurt(Entity* source);
    bool isDead() const;
    int directionTo(const Entity* entity) const;
    void setSensingDelay(float seconds);

    MeleeAttack* attack = nullptr;
    bool hasIdle = false;
};
