#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "components/pathfinding/AttackSeam.h"
#include "entities/CategoryMask.h"
#include "entities/Component.h"
#include "foundation/StringHash.h"

// The bullet of a launcher ("Proyectile"). It never moves its entity (the physics and the
// movement-sine components fly it); on the first contact that counts it hurts, stuns or
// knocks back a target entity, or acts on the cell it touched (electrifies a conductor,
// removes particles of chosen types, drops particles, heats the cell), triggers its
// transmutation areas and explosion, plays its collide sound and removes its entity. It
// remembers the entity that fired it until either of them leaves the board.
class Component_Proyectile : public Component, public ProjectileOrigin {
public:
    static constexpr float HIT_POINT_FACTOR = 0.67f;
    static constexpr float KNOCKBACK_THRESHOLD = 0.1f;

    ~Component_Proyectile() override;

    void onAttach() override;
    void onDetach() override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    // The shooter's categories become the ones the projectile wears while it deals damage;
    // the projectile forgets the shooter when the shooter leaves the board.
    void setShooter(Entity* entity);
    Entity* getShooter() const override { return shooter; }
    // Every "TransmuteArea" of the projectile's entity transmutes its area.
    void triggerTransmuteAreas();
    bool canKnockBack(const Entity* target) const;

    // ---- settings
    float damage = 1.0f;
    CategoryMask categories;
    CategoryMask exceptions;
    CategoryMask launcherCategories;
    StringHash dropParticle{""};
    uint32_t amount = 1;
    bool changeTemp = false;
    int32_t temperature = 630;
    bool makeDropper = false;
    bool canDamageEthereal = false;
    bool electrify = false;
    float maxKnockSize = 10000.0f;
    float knockbackForce = 0.0f;
    bool shouldStun = false;
    float stunTime = 1.5f;
    int32_t explosiveForce = 0;
    bool showHit = false;
    std::vector<StringHash> destroyTypes;
    // The "on_collide" sound of the template, found when attached.
    std::string collideSound;

private:
    void onCollision(const EventCollision& hit);
    bool hitEntity(Entity* target, int32_t side);
    void hitCell(Particle* particle);
    void dropParticles();
    void finish();
    void forgetShooter();

    Entity* shooter = nullptr;
};

// What "Stun" carries: how long the target stays stunned, in seconds.
struct EventStun : EntityEvent {
    float duration = 0.0f;
    explicit EventStun(float seconds) : EntityEvent(entity_events::Stun), duration(seconds) {}
};
