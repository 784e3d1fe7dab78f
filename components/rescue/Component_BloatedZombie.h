#pragma once

#include "components/pathfinding/Component_PfAttacker.h"
#include "math/Vec2.h"

class Component_Sensor;

// A zombie that bursts ("BloatedZombie"): it chases like the path-finding attackers, but next
// to its target it kills itself, and when its "Dead" animation ends it explodes once, hurting
// what is around it.
class Component_BloatedZombie : public Component_PfAttacker {
public:
    void onAttach() override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    void goIdle() override;
    void setTarget(Entity* entity) override;
    void onArrived() override;
    void onBoardReady(GameBoard* board) override;
    void onSensed(const StringHash& sensorId, Entity* entity) override;

    // Dies at once from a blow of 1.1 times its health.
    void attackTarget();
    // Once: the "Explode" animation and damage to everything its explode sensor accepts in the
    // explosion box.
    void explode();

    bool isExploding = false;
    cocos2d::Vec2 explodeSize{2.0f, 1.5f};
    float explodeDamage = 3.0f;

private:
    void onBeginDie();
    void setExplodeSensorOn(bool on);

    Component_Sensor* explodeSensor = nullptr;
};
