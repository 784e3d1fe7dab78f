#pragma once

#include "components/pathfinding/Component_BasePlatfinderControl.h"

class MeleeAttack;

// A walker that goes for what its detector senses: it walks to its target over the platform
// graph, attacks it with the entity's "Attack" component, keeps attacking while the target
// stays in reach, turns on whoever shoots it, and otherwise lets its idle movement move it.
class Component_PfAttacker : public Component_BasePlatfinderControl {
public:
    static constexpr float IDLE_SENSING_DELAY = 0.01f;
    static constexpr float CHASE_SENSING_DELAY = 0.33f;
    static constexpr const char* NOTICE_EFFECT = "Effect_NoticeTarget";

    void onAttach() override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    void goIdle() override;
    void setTarget(Entity* entity) override;
    void noticeTarget() override;
    void onArrived() override;
    void onTargetLost() override;
    void onBoardReady(GameBoard* board) override;
    void onSensed(const StringHash& sensorId, Entity* entity) override;
    void onRemoved(Entity* entity) override;

    MeleeAttack* getAttack() const { return attack; }

private:
    // Stops walking and swings at the entity, which becomes the target.
    void attackTarget(Entity* entity);
    void onAttackEnd();
    void onHurt(Entity* source);
    int directionTo(const Entity* entity) const;
    void setDetectorDelay(float seconds);

    MeleeAttack* attack = nullptr;
};
