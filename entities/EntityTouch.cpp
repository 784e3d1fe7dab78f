// The entity manager's touch picking: which entity a tap, long touch, press or swipe at a
// board point goes to, the removals of the erasing tools, and handing control to the first
// controllable entity or laser emitter.
#include <algorithm>
#include <cmath>

#include "entities/Component.h"
#include "entities/EntityManager.h"
#include "entities/EntityPredicates.h"
#include "entities/InteractionAreaRectAccessor.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

namespace {

// The rectangle an entity is touched in.
struct TouchRect {
    float x, y, width, height;

    // The low edges belong to the rectangle and the high edges do not, so two rectangles side by
    // side never both claim a point: x = 2 with width 1 takes 2.0 but not 3.0.
    bool contains(float px, float py) const { return x <= px && px < x + width && y <= py && py < y + height; }
};

TouchRect touchRectOf(const Entity* entity)
{
    float r[4];
    InteractionAreaRectAccessor::shared().getRect(*entity, r);
    return {r[0], r[1], r[2], r[3]};
}

const StringHash LASER_EMITTER("LaserEmitter");

} // namespace

const InteractionAreaRectAccessor& InteractionAreaRectAccessor::shared()
{
    static const InteractionAreaRectAccessor accessor;
    return accessor;
}

void InteractionAreaRectAccessor::getRect(const Entity& entity, float out[4]) const
{
    static const StringHash INTERACTION_AREA("InteractionArea");
    // The cast gives null both when the entity has no such component and when the component is no
    // InteractionAreaSource; either way the entity's own position and size are used.
    if (const auto* area = dynamic_cast<const InteractionAreaSource*>(entity.getComponent(INTERACTION_AREA));
        area != nullptr) {
        area->getInteractionArea(out);
        return;
    }
    out[0] = entity.getX();
    out[1] = entity.getY();
    out[2] = entity.getWidth();
    out[3] = entity.getHeight();
}

Entity* EntityManager::pickEntity(float x, float y, const StringHash& eventName)
{
    const float zoom = board != nullptr ? board->getCameraZoom() : 0.0f;
    // Written as negated comparisons so that NaN fails too. Negative and infinite coordinates must
    // be stopped here because they are cast to unsigned cell numbers below. Without a board the
    // zoom is 0, which also ends the pick before the division by it.
    if (!(zoom > 0.0f) || grid == nullptr || !(x >= 0.0f) || !(y >= 0.0f) || !std::isfinite(x) || !std::isfinite(y)) {
        return nullptr;
    }
    // A copy: the grid's result list is reused by the next query. Entities filed in the cell
    // since the last flush are among them.
    std::vector<Entity*> candidates =
        grid->getEntitiesAtCell(static_cast<uint32_t>(x), static_cast<uint32_t>(y), [](const Entity* entity) {
            const TouchRect r = touchRectOf(entity);
            return EntityBox{r.x, r.y, r.width, r.height};
        });
    // The highest Z comes first, so the topmost entity wins; the stable sort leaves entities of
    // equal Z in the grid's order.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Entity* a, const Entity* b) { return a->getZ() > b->getZ(); });
    // The margin is in cells and grows as the zoom falls: zoom 100 gives 0.5, zoom 50 gives 1.
    const float tolerance = 100.0f / zoom * 0.5f;
    for (Entity* entity : candidates) {
        // An entity that does not listen for the event is passed over, so it does not block one
        // lying beneath it.
        if (!entity->isEnabled() || !entity->hasListener(eventName)) {
            continue;
        }
        const TouchRect r = touchRectOf(entity);
        if (r.x - tolerance <= x && x < r.x + r.width && r.y - tolerance <= y && y < r.y + r.height) {
            return entity;
        }
    }
    // Registered gesture targets are asked last, when no entity filed in the cell took the event.
    // They are tested against their exact touch rectangle, without the margin.
    return findGestureTarget(eventName, x, y);
}

bool EntityManager::tapAt(float x, float y)
{
    Entity* entity = pickEntity(x, y, entity_events::Tap);
    if (entity == nullptr) {
        return false;
    }
    entity->dispatch(EntityEvent(entity_events::Tap));
    return true;
}

bool EntityManager::longTouchAt(float x, float y)
{
    Entity* entity = pickEntity(x, y, entity_events::LongTouch);
    if (entity == nullptr) {
        return false;
    }
    entity->dispatch(EntityEvent(entity_events::LongTouch));
    return true;
}

void EntityManager::registerGestureTarget(const StringHash& eventName, Entity* entity)
{
    // The targets are grouped by the hash of the event name, so one entity can be registered under
    // several events.
    gestureTargets[eventName.hash()].insert(entity);
}

bool EntityManager::unregisterGestureTarget(Entity* entity)
{
    bool found = false;
    for (auto& [event, entities] : gestureTargets) {
        // The erase stands left of the ||, so it runs for every event; the other way round,
        // short-circuiting would stop the erasing after the first hit.
        found = entities.erase(entity) != 0 || found;
    }
    return found;
}

Entity* EntityManager::findGestureTarget(const StringHash& eventName, float x, float y) const
{
    auto targets = gestureTargets.find(eventName.hash());
    if (targets == gestureTargets.end()) {
        return nullptr;
    }
    for (Entity* entity : targets->second) {
        if (entity->isEnabled() && touchRectOf(entity).contains(x, y)) {
            return entity;
        }
    }
    return nullptr;
}

void EntityManager::eraseAt(int32_t x, int32_t y)
{
    // The signs are checked before the casts, since -1 would turn into 4294967295.
    if (grid == nullptr || x < 0 || y < 0 || !grid->isInside(static_cast<uint32_t>(x), static_cast<uint32_t>(y))) {
        return;
    }
    // Copies: an entity that removes itself may change the grid's result list and the sets.
    const std::vector<Entity*> found = grid->getEntitiesAt(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
    for (Entity* entity : found) {
        entity->requestRemoval(x, y);
    }
    // Targets are gathered over all events first, each once: an entity registered for both tap and
    // long touch is removed a single time.
    std::vector<Entity*> targets;
    for (const auto& [event, entities] : gestureTargets) {
        for (Entity* entity : entities) {
            if (std::find(targets.begin(), targets.end(), entity) == targets.end()) {
                targets.push_back(entity);
            }
        }
    }
    for (Entity* entity : targets) {
        // Skips entities already waiting to leave, such as those the first pass removed, so they
        // do not get a second removal.
        if (entity->hasEraseComponent() && !isPendingRemoval(entity) &&
            touchRectOf(entity).contains(static_cast<float>(x), static_cast<float>(y))) {
            entity->remove(removal_causes::arbitrary);
        }
    }
}

bool EntityManager::controlFirstControllable(bool asLongTouch)
{
    const CanBeControlled canBeControlled;
    for (Entity* entity : getLiveEntities()) {
        // The predicate's test also turns down disabled entities and those not on the board, not
        // just those that cannot be controlled.
        if (canBeControlled.test(entity)) {
            // Returning straight after the dispatch means the loop never continues over a list
            // that the event's handlers may have changed.
            entity->dispatch(EntityEvent(asLongTouch ? entity_events::LongTouch : entity_events::ControlWithNoSave));
            return true;
        }
    }
    return false;
}

bool EntityManager::activateLaserEmitter()
{
    // The first live entity carrying the component gets the long touch; like the control search
    // above, the loop ends with that dispatch.
    for (Entity* entity : getLiveEntities()) {
        if (entity->getComponent(LASER_EMITTER) != nullptr) {
            entity->dispatch(EntityEvent(entity_events::LongTouch));
            return true;
        }
    }
    return false;
}
