#pragma once

#include "entities/Entity.h"
#include "foundation/StringHash.h"

// What the path-finding attacker asks of the melee attack of its own entity (the "Attack"
// component) and of the projectile that hurt it (the "Proyectile" component). The combat
// family implements these on its components; the attacker finds them by type name, and a
// missing one only skips the steps that need it.

// "Attack": one swing at a time through the entity's two attack sensors. When a swing ends
// by itself the component sends "attackEnd" to its own entity.
class MeleeAttack {
public:
    virtual ~MeleeAttack() = default;
    // Starts a swing toward -1 (left), +1 (right) or 0 (the way the entity faces) unless one
    // is running.
    virtual void startAttack(int direction) = 0;
    virtual void stopAttack() = 0;
    virtual bool isAttacking() const = 0;
    // A dash swing under way: the swing moves the entity, its controls do not.
    virtual bool isDashing() const { return false; }
    // Not swinging, both alive, and the target inside one of the attack sensors.
    virtual bool canAttack(Entity* target) const = 0;
    // Whether the sensor id is one of the two attack sensors.
    virtual bool isAttackSensor(const StringHash& sensorId) const = 0;
    // The entity sensed by the attack sensors that lies nearest, or null.
    virtual Entity* findNearestTarget() const = 0;
};

// "Proyectile": the entity that launched it, or null.
class ProjectileOrigin {
public:
    virtual ~ProjectileOrigin() = default;
    virtual Entity* getShooter() const = 0;
};

namespace attack_names {
// The component names and the event a finished swing sends.
extern const StringHash Attack;
extern const StringHash Proyectile;
extern const StringHash attackEnd;
} // namespace attack_names
