/*
 * Handles the end of a missile's flight, driven wholly by the owner's Collision events. A hit on
 * an entity either is ignored, because of its categories, or ends the missile; a hit on anything
 * else may place a particle and then ends it. The owner is removed last on both paths, since the
 * steps before it still use it.
 */
#include "components/combat/Component_HurtEntities.h"

#include <cstdint>

#include "entities/Component_Defense.h"
#include "entities/Damage.h"
#include "entities/Entity.h"
#include "entities/EntityPropertyCodecs.h"
#include "fields/FieldTable.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

namespace {
const StringHash HURT_DEFENSE("Defense");
} // namespace

const FieldTable* Component_HurtEntities::fieldTable() const
{
    using C = Component_HurtEntities;
    // "categories" comes from the template each time the entity is built.
    static const FieldTable table = FieldTable::of<C>(
        field::saved("damage", &C::damage), field::saved("categories", &C::categories, CategoryMask()).notWritten(),
        field::saved("dropParticle", &C::dropParticle, StringHash("")));
    return &table;
}

void Component_HurtEntities::onAttach()
{
    Component::onAttach();
    categories = CategoryMask();
    if (owner != nullptr) owner->addListener(this, entity_events::Collision);
}

void Component_HurtEntities::onEntityEvent(const EntityEvent& event)
{
    if (!event.is(entity_events::Collision)) return;
    if (const auto* hit = dynamic_cast<const EventCollision*>(&event)) onCollision(*hit);
}

void Component_HurtEntities::onCollision(const EventCollision& hit)
{
    if (owner == nullptr) return;
    // A collision that carries no other entity falls through to the particle branch below.
    if (Entity* target = hit.other) {
        // Entities outside the categories are flown past.
        if (!target->hasAnyCategory(categories)) return;
        // A dead target, or one without a "Defense", takes no damage but still uses up the
        // missile.
        if (auto* defense = dynamic_cast<Component_Defense*>(target->getComponent(HURT_DEFENSE));
            defense != nullptr && !defense->isDead())
            defense->applyDamage(DamageInfo{damage, damage_types::Physical, owner}, false, false);
        owner->remove(removal_causes::finished);
        return;
    }
    GameBoard* board = getBoard();
    ParticleGrid* grid = board != nullptr ? board->getGrid() : nullptr;
    if (grid != nullptr && !dropParticle.text().empty()) {
        const int64_t x = static_cast<int64_t>(owner->getX());
        const int64_t y = static_cast<int64_t>(owner->getY());
        // The sign is tested on the floats because the casts cut toward zero: an x of -0.4 becomes
        // column 0 and would pass as being on the board. The cell must also be empty, so an
        // existing particle is never replaced.
        if (owner->getX() >= 0.0f && owner->getY() >= 0.0f && x < grid->getWidth() && y < grid->getHeight() &&
            grid->getParticle(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) == nullptr)
            grid->addParticle(static_cast<uint32_t>(x), static_cast<uint32_t>(y), dropParticle);
    }
    // Reached also when there is no grid, no dropParticle or no free cell; the missile ends in
    // each case.
    owner->remove(removal_causes::finished);
}
