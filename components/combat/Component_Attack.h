#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "components/combat/AttackActions.h"
#include "components/pathfinding/AttackSeam.h"
#include "elements/ElementSound.h"
#include "entities/Component.h"
#include "entities/LifeInterfaces.h"
#include "math/Vec2.h"

class AreaTransmuter;
class Component_Sensor;

// The melee attack of an entity: a timed swing in which the entity's two attack sensors hurt
// what they sense on the side it faces. A swing runs through a wind-up (timer below
// "attackTimeStart"), the hit window (up to "attackTimeEnd") and a recovery of
// "recoverTime" seconds, then sends "attackEnd" to its entity. Settings turn the swing into a
// standing attack, a hop, a dash, a stomp (also from the air on a second press), an
// earthquake dropped under the hit side and the transmutation of the cells in front.
class Component_Attack : public Component, public MeleeAttack, public AttackState {
public:
    static constexpr float HIT_POINT_FACTOR = 0.67f;
    static constexpr float KNOCKBACK_THRESHOLD = 0.1f;
    static constexpr float DASH_SPEED = 2.2f;
    static constexpr float STOMP_SPEED = -4.0f;
    static constexpr float JUMP_SPEED_X = 1.0f;
    static constexpr const char* FALSE_HIT_EFFECT = "Effect_FalseHit";
    // The held-button masks that steer a dash left and right.
    static constexpr uint32_t LEFT_BUTTONS = 0x200A2;
    static constexpr uint32_t RIGHT_BUTTONS = 0x40144;

    Component_Attack();
    ~Component_Attack() override;

    bool deserialize(const qz::tools::JSONNode* json) override;
    void onAttach() override;
    void update(float dt) override;
    void onDetach() override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    // Starts a swing toward the sign of dirX unless one runs (a standing swing may still turn
    // during its wind-up). dt is the step time a standing swing brakes with.
    void startAttack(float dirX, float dirY, float dt);
    // Stomp button in the air: dives when the entity may stomp from where it is.
    bool tryStompOnDoubleJump();
    // The sensors with the two attack ids (left, right); null for a missing one.
    void getAttackSensors(Component_Sensor*& left, Component_Sensor*& right) const;
    bool isInRange(Entity* target) const;
    Entity* findNearestSensedTarget() const;

    // MeleeAttack
    void startAttack(int direction) override;
    void stopAttack() override;
    bool isAttacking() const override { return attacking; }
    bool isDashing() const override { return dash && attacking; }
    bool canAttack(Entity* target) const override;
    bool isAttackSensor(const StringHash& sensorId) const override;
    Entity* findNearestTarget() const override { return findNearestSensedTarget(); }

    // AttackState
    float getRunningAttackTime() const override { return attackCount; }
    float getTankTimeStart() const override { return tankTimeStart; }
    float getTankTimeEnd() const override { return tankTimeEnd; }

    const std::vector<std::unique_ptr<AttackAction>>& getIdleActions() const { return idleActions; }
    const std::vector<std::unique_ptr<AttackAction>>& getArmedActions() const { return armedActions; }
    bool isStomping() const { return stomping; }
    bool isEarthquakePending() const { return earthquakePending; }
    bool isDashReady() const { return dashReady; }
    const std::set<uint32_t>& getHitTargets() const { return hitTargets; }
    const ElementSound& getHitSound() const { return hitSound; }

    // ---- settings (read by the brains and combos that drive the swing)
    std::string attackID = "Attack";
    StringHash leftSensorId;
    StringHash rightSensorId;
    float attackTimeStart = 0.1f;
    float attackTimeEnd = 1.0f;
    float attackDamage = 1.0f;
    float attackChance = 1.0f;
    float attackCount = 0.0f;
    float attackRange = 2.0f;
    cocos2d::Vec2 knockback;
    float recoverTime = 0.8f;
    bool attacking = false;
    float tankTimeStart = 0.0f;
    float tankTimeEnd = 0.0f;
    bool jump = false;
    bool stand = false;
    bool shouldDrop = false;
    bool dash = false;
    bool friendlyFire = false;
    bool stomp = false;
    bool stompOnDoubleJump = false;
    std::string earthquakeToDrop;
    float earthquakeTime = 86400.0f;

private:
    void endAttack();
    void onSensed(const StringHash& sensorId, Entity* target);
    void onCollision(const EventCollision& hit);
    void onAnimationEnded(const std::string& name);
    void playAttackAnimation();
    void transmuteFacingAreas();
    void dropEarthquake();
    void startDash(float dt);
    void diveDown();
    void listenToCollisions(bool on);
    void playSound(ElementSound& sound);
    void turnTo(bool facingRight);
    void armActions();
    void runArmedActions();
    void rebuildActions(const qz::tools::JSONNode* json);
    bool stompBlockedBelow() const;
    // One log line for each attack sensor the entity lacks and for a sheet without any
    // attack frame, the first time the entity is placed on a board.
    void reportMissingParts();

    std::vector<AreaTransmuter*> transmuteAreas;
    bool reportedMissingParts = false;
    bool stomping = false;
    bool dashReady = false;
    bool stompLanded = true;
    bool earthquakePending = false;
    std::set<uint32_t> hitTargets;
    ElementSound hitSound;
    ElementSound transmuteSound;
    ElementSound stompStartSound;
    ElementSound stompCollideSound;
    std::vector<std::unique_ptr<AttackAction>> idleActions;
    std::vector<std::unique_ptr<AttackAction>> armedActions;
};
