#pragma once

#include <vector>

#include "entities/Component.h"
#include "entities/Entity.h"
#include "foundation/StringHash.h"

// What the life components (defense, death sequences, sensors, drowning) and the entity
// predicates ask of the components of later families. They find those components by type
// name on the entity and talk to them through these; a component that is missing, or that
// does not implement its interface, only skips the steps that use it.

// "Motion": stuns, stops and resumes its entity and knows whether the body is in liquid.
class MotionControl {
public:
    virtual ~MotionControl() = default;
    // Stunned for `time` seconds, the physics velocity set to (vx, vy), a stop ended.
    virtual void stun(float time, float vx, float vy) = 0;
    // Animation and motion stopped; the frame "Idle" shown when the sheet has it.
    virtual void stop() = 0;
    virtual void resume() = 0;
    // Stun duration -1, elapsed 0, speed 0.
    virtual void resetStun() = 0;
    virtual bool isInLiquid() const = 0;
};

// "Physics": the velocity, the pending velocity that replaces it at the end of the next
// physics step, and gravity.
class PhysicsControl {
public:
    virtual ~PhysicsControl() = default;
    virtual void setVelocity(float vx, float vy) = 0;
    virtual void setVelocityX(float vx) = 0;
    // Both axes flagged.
    virtual void setPendingVelocity(float vx, float vy) = 0;
    virtual void setGravityEnabled(bool enabled) = 0;
};

// "Controllable": whether the player's control of the entity is running right now.
class ControlState {
public:
    virtual ~ControlState() = default;
    virtual bool isControlling() const = 0;
};

// "Attack": the running attack and its tank window.
class AttackState {
public:
    virtual ~AttackState() = default;
    virtual float getRunningAttackTime() const = 0;
    virtual float getTankTimeStart() const = 0;
    virtual float getTankTimeEnd() const = 0;
    virtual void stopAttack() = 0;
};

// "Guard": deflects a hit while the entity guards.
class HitDeflector {
public:
    virtual ~HitDeflector() = default;
    virtual void deflect() = 0;
};

// "Drop": drops the entity's items.
class ItemDropper {
public:
    virtual ~ItemDropper() = default;
    virtual void dropItems() = 0;
};

// "PowerUp": the effect types the power-up gives.
class PowerUpEffects {
public:
    virtual ~PowerUpEffects() = default;
    virtual bool hasAnyEffectType(const std::vector<StringHash>& types) const = 0;
};

// "Zombie": the type the entity had before it turned.
class ZombieMemory {
public:
    virtual ~ZombieMemory() = default;
    virtual const StringHash& getFormerType() const = 0;
    virtual void setFormerType(const StringHash& type) = 0;
};

// "ZombieAttacker": starts the zombie's attack facing +1 (right) or -1 (left).
class ZombieStarter {
public:
    virtual ~ZombieStarter() = default;
    virtual void setFacing(int direction) = 0;
    virtual void start() = 0;
};

// "Human": told that its entity was cured from being a zombie.
class CurableHuman {
public:
    virtual ~CurableHuman() = default;
    virtual void cure() = 0;
};

// The component of the entity under the type name, as the interface; null when the entity
// has none or it does not implement the interface.
template <class Interface>
Interface* findPart(const Entity* entity, const StringHash& componentType)
{
    return entity != nullptr ? dynamic_cast<Interface*>(entity->getComponent(componentType)) : nullptr;
}
