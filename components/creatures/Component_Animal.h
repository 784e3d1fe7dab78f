#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "components/body/Component_ControlByOtherEntity.h"
#include "entities/Component.h"
#include "entities/EntityRef.h"

class Component_Attack;
class Component_Combo;
class Component_Motion;
class EntityPredicate;

// The brain of the world's animals (and of people who run from zombies): every step it looks
// around, ranks what it sees into danger, threat, prey, food and enemies by the food-chain
// order, and turns that into one movement order for the entity's Motion: flee, chase, attack
// through the Combo or the Attack, follow, or wander with pauses, jumps and a dance while a
// music override plays. It moves nothing itself.
class Component_Animal : public Component {
public:
    static const StringHash TYPE_NAME;

    Component_Animal();
    ~Component_Animal() override;

    bool deserialize(const qz::tools::JSONNode* json) override;
    void onAttach() override;
    void update(float dt) override;
    void onDetach() override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    // The perception pass: danger cell, threat and target from what the animal sees now.
    void updateTargets();
    // The line of sight from the body's centre to a point: fluids and gases let it through.
    bool canSee(float tx, float ty) const;
    bool isBlockedAhead(bool right) const;
    bool canJumpOver(bool right) const;
    bool isLimitAhead(bool right) const;
    bool isVerticalBlocked(bool up, bool emptyBlocks, bool anythingBlocks) const;
    // The sight range of the hour of the board's day clock.
    int32_t currentRange() const;

    Entity* getThreat() const { return threat.get(); }
    Entity* getTarget() const { return target.get(); }
    bool hasDangerCell() const { return hasDanger; }
    int32_t getDangerX() const { return dangerX; }
    int32_t getDangerY() const { return dangerY; }
    const EntityPredicate* getIsEnemy() const { return isEnemy.get(); }

    Component_Motion* motion = nullptr;
    Component_Attack* attack = nullptr;
    Component_Combo* combo = nullptr;

    bool active = true;
    int32_t foodChainOrder = 5;
    bool hostile = false;
    bool cannibal = false;
    bool eatsMeat = false;
    bool eatsVegetals = false;
    float maxHunger = 5.0f;
    float hungerCount = 0.0f;
    float nutritionalValue = 5.0f;
    float panicCount = 0.0f;
    int32_t wakeTime = 0;
    int32_t sleepTime = 24;
    int32_t rangeWake = 40;
    int32_t rangeSleep = 8;
    float pause = 1.0f;
    float pauseCount = 0.0f;
    bool fixedPause = false;
    float idleChance = 0.0f;
    float jumpChance = 0.0f;
    float jumpHoldTime = 0.0f;
    float attackChance = 0.0f;
    bool isPlayingCustomIdle = false;
    bool checkForStunEntities = false;
    float danceCheckTimer = 0.0f;
    std::vector<StringHash> specialTargetTypes;

private:
    // Is the other, seen from here, a threat, prey (meat), or food of another kind.
    bool isThreatFrom(const Entity& other) const;
    bool isPreyFrom(const Entity& other) const;
    bool isSpecialTarget(const Entity& other) const;
    void requestJump();
    void attackToward(float dirX, float dirY, float dt);
    bool isBusyAttacking() const;
    void wanderFree(float dt, float& dirX, float& dirY);
    void wanderOnGround(float dt, float& dirX);

    EntityRef threat;
    EntityRef target;
    bool hasDanger = false;
    int32_t dangerX = 0;
    int32_t dangerY = 0;
    std::unique_ptr<EntityPredicate> isEnemy;
};

// Lets another entity take an animal over: while held, the animal's brain and weapons are off.
class Component_AnimalControlByOther : public Component_ControlByOtherEntity {
public:
    void startControlBy(Entity* by) override;
    void stopControlBy(Entity* by) override;
};
