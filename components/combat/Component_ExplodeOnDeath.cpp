/*
 * Sets off a batch of blasts, flashes and one sound inside the owner's box when the owner is
 * removed or starts burning. onAttach subscribes to both events and looks up the sound, isTrigger
 * sorts out the removals that do not count, and explode does the work. The exploded flag is shared
 * by all routes into explode, so burning followed by removal gives one batch.
 */
#include "components/combat/Component_ExplodeOnDeath.h"

#include "entities/Entity.h"
#include "fields/FieldTable.h"
#include "foundation/Random.h"
#include "world/BoardHost.h"
#include "world/Explosion.h"
#include "world/GameBoard.h"
#include "world/PointSprite.h"
#include "world/PointSpriteManager.h"

const FieldTable* Component_ExplodeOnDeath::fieldTable() const
{
    using C = Component_ExplodeOnDeath;
    static const FieldTable table =
        FieldTable::of<C>(field::saved("force", &C::force, 0), field::saved("amount", &C::amount, 0),
                          field::saved("explosionTime", &C::explosionTime, 0.0f), field::copied(&C::exploded),
                          field::copied(&C::explodeSound));
    return &table;
}

bool Component_ExplodeOnDeath::isTrigger(const EntityEvent& event)
{
    if (event.is(entity_events::Burning)) return true;
    if (!event.is(entity_events::Removed)) return false;
    const auto* removed = dynamic_cast<const EventRemoved*>(&event);
    // A Removed event that is not an EventRemoved carries no cause to read and does not trigger.
    return removed != nullptr && removed->cause != removal_causes::erased &&
           removed->cause != removal_causes::arbitrary;
}

void Component_ExplodeOnDeath::onAttach()
{
    Component::onAttach();
    force = amount = 0;
    explosionTime = 0.0f;
    exploded = false;
    if (owner == nullptr) return;
    owner->addListener(this, entity_events::Removed);
    owner->addListener(this, entity_events::Burning);
    explodeSound = owner->getSfx("on_explode");
}

void Component_ExplodeOnDeath::onEntityEvent(const EntityEvent& event)
{
    if (isTrigger(event)) explode();
}

void Component_ExplodeOnDeath::explode()
{
    if (exploded || owner == nullptr) return;
    // Raised before the first blast, so an event that leads back here during the loop finds it set
    // and returns.
    exploded = true;
    GameBoard* board = getBoard();
    const int32_t w = static_cast<int32_t>(owner->getWidth());
    const int32_t h = static_cast<int32_t>(owner->getHeight());
    // With an amount of 0 or less there are no blasts, but the sound below still plays.
    for (int32_t n = 0; n < amount; ++n) {
        // The check keeps the remainder from dividing by zero when the width truncates to 0. A
        // width of 8 gives offsets 0 to 7, which stay inside the box.
        const int32_t dx = w > 0 ? qz::tools::rand() % w : 0;
        const int32_t dy = h > 0 ? qz::tools::rand() % h : 0;
        const float px = owner->getX() + static_cast<float>(dx);
        const float py = owner->getY() + static_cast<float>(dy);
        // Stands after the draws, so the random sequence moves on equally far with or without a
        // board.
        if (board == nullptr) continue;
        explodeAt(*board, static_cast<int32_t>(px), static_cast<int32_t>(py), force);
        if (PointSpriteManager* sprites = board->getPointSprites()) {
            PointSpriteDescription flash;
            flash.x = px;
            flash.y = py;
            flash.lifetime = explosionTime;
            sprites->spawnSprite(flash, "explosions");
        }
    }
    if (!explodeSound.empty() && board != nullptr) board->getHost().playSoundEffect(explodeSound);
}
