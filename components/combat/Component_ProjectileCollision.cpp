/*
 * Turns a collision event into one reaction and then disables itself. onEntityEvent passes
 * collisions on only while the component is enabled, and onCollision decides whether the contact
 * counts: an entity of the categories with a real damage value, or else a touched cell. A contact
 * that counts runs through damage, transmutation, explosion, animation or removal, and sound, in
 * that order. A contact with neither leaves the component enabled for the next one.
 */
#include "components/combat/Component_ProjectileCollision.h"

#include <cmath>
#include <string>

#include "components/combat/CombatSeams.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Defense.h"
#include "entities/Damage.h"
#include "entities/Component_Removal.h"
#include "entities/Entity.h"
#include "entities/EntityPropertyCodecs.h"
#include "entities/LifeInterfaces.h"
#include "fields/FieldTable.h"
#include "world/BoardHost.h"
#include "world/Explosion.h"
#include "world/GameBoard.h"
#include "world/Particle.h"

namespace {
const StringHash COLLISION_DEFENSE("Defense");
const StringHash COLLISION_ANIMATION("Animation");
const StringHash COLLISION_PHYSICS("Physics");
const StringHash COLLISION_DESTROY("DestroyAfterAnimation");
const StringHash COLLISION_VOID("Void");
} // namespace

const FieldTable* Component_ProjectileCollision::fieldTable() const
{
    using C = Component_ProjectileCollision;
    // "categories" comes from the template; the explosion is written only when there is one.
    static const FieldTable table =
        FieldTable::of<C>(field::saved("damage", &C::damage, NO_DAMAGE),
                          field::saved("categories", &C::categories, CategoryMask()).notWritten(),
                          field::saved("collideAnimationCount", &C::collideAnimationCount, 0),
                          field::saved("explosionForce", &C::explosionForce, -1.0f).writtenWhen([](const C& c) {
                              return c.explosionForce > 0.0f;
                          }));
    return &table;
}

// categories is not reset here, unlike the other settings.
void Component_ProjectileCollision::onAttach()
{
    Component::onAttach();
    damage = NO_DAMAGE;
    collideAnimationCount = 0;
    explosionForce = -1.0f;
    if (owner != nullptr) owner->addListener(this, entity_events::Collision);
}

void Component_ProjectileCollision::onEntityEvent(const EntityEvent& event)
{
    if (!enabled || owner == nullptr) return;
    if (const auto* hit = dynamic_cast<const EventCollision*>(&event)) onCollision(*hit);
}

void Component_ProjectileCollision::onCollision(const EventCollision& hit)
{
    std::string sound;
    Entity* target = hit.other;
    // Damage is compared with NO_DAMAGE within 0.01, so 0 is still a damage value and only about
    // -100 means none. An entity that fails this test can still lead to a reaction if the event
    // also carries a cell.
    if (target != nullptr && target->hasAnyCategory(categories) && std::fabs(damage - NO_DAMAGE) >= 0.01f) {
        // A target without a defense takes no damage, but the contact still counts and uses the
        // projectile up.
        if (auto* defense = dynamic_cast<Component_Defense*>(target->getComponent(COLLISION_DEFENSE)))
            defense->applyDamage(DamageInfo{damage, damage_types::Physical, owner}, false, false);
        sound = owner->getSfx("on_collideDamage");
    } else {
        if (hit.particle == nullptr) return;
        if (hit.particle->getType() == COLLISION_VOID) {
            owner->kill();
            return;
        }
    }
    // Switched off before the area and the explosion run, so that a collision event arriving
    // during or after them is ignored by onEntityEvent.
    setEnabled(false);
    if (auto* area = findPart<AreaTransmuter>(owner, combat_names::TransmuteArea)) area->transmute();
    GameBoard* board = getBoard();
    if (explosionForce > 0.0f && board != nullptr)
        explodeAt(*board, static_cast<int32_t>(owner->getX()), static_cast<int32_t>(owner->getY()),
                  static_cast<int32_t>(explosionForce));
    if (collideAnimationCount != 0) {
        playCollideAnimation();
        owner->setComponentEnabled(COLLISION_PHYSICS, false);
    } else {
        owner->remove(removal_causes::arbitrary);
    }
    // The damage sound wins; the plain one is used for a cell, or when the entity has no damage
    // sound.
    if (sound.empty()) sound = owner->getSfx("on_collide");
    if (!sound.empty() && board != nullptr) board->getHost().playSoundEffect(sound);
}

void Component_ProjectileCollision::playCollideAnimation()
{
    auto* destroy = dynamic_cast<Component_DestroyAfterAnimation*>(owner->getComponent(COLLISION_DESTROY));
    auto* animation = dynamic_cast<Component_Animation*>(owner->getComponent(COLLISION_ANIMATION));
    if (destroy == nullptr) return;
    // A count of 1 plays "Collide" itself. A higher count picks a variant at random, so its id can
    // be read back from the animation only after playRandomOn, and the destroying part is then
    // told to wait for that id.
    if (collideAnimationCount == 1) {
        Component_Animation::playOnceOn(owner, "Collide");
        destroy->setAnimID("Collide");
    } else {
        Component_Animation::playRandomOn(owner, "Collide", collideAnimationCount);
        destroy->setAnimID(animation != nullptr ? animation->animID : std::string());
    }
}
