// The entity manager's touch picking: which entity a tap, long touch, press or swipe at a
// board point goes to, and the removal requests of the erasing tools.
#include <algorithm>
#include <cmath>

#include "entities/EntityManager.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

namespace {

// The rectangle an entity is touched in.
struct TouchRect {
    float x, y, width, height;
};

TouchRect touchRectOf(const Entity* entity)
{
    return {entity->getX(), entity->getY(), entity->getWidth(), entity->getHeight()};
}

} // namespace

Entity* EntityManager::pickEntity(float x, float y, const StringHash& eventName)
{
    const float zoom = board != nullptr ? board->getCameraZoom() : 0.0f;
    if (!(zoom > 0.0f)) {
        return nullptr;
    }
    std::vector<Entity*> candidates = getEntitiesAt(x, y);
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Entity* a, const Entity* b) { return a->getZ() > b->getZ(); });
    const float tolerance = 100.0f / zoom * 0.5f;
    for (Entity* entity : candidates) {
        if (!entity->isEnabled() || !entity->hasListener(eventName)) {
            continue;
        }
        const TouchRect r = touchRectOf(entity);
        if (r.x - tolerance <= x && x < r.x + r.width && r.y - tolerance <= y && y < r.y + r.height) {
            return entity;
        }
    }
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
    gestureTargets[eventName.hash()].insert(entity);
}

bool EntityManager::unregisterGestureTarget(Entity* entity)
{
    bool found = false;
    for (auto& [event, entities] : gestureTargets) {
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
        const TouchRect r = touchRectOf(entity);
        if (entity->isEnabled() && r.x <= x && x < r.x + r.width && r.y <= y && y < r.y + r.height) {
            return entity;
        }
    }
    return nullptr;
}

void EntityManager::requestRemovalAt(int32_t x, int32_t y)
{
    if (grid == nullptr || x < 0 || y < 0 || !grid->isInside(static_cast<uint32_t>(x), static_cast<uint32_t>(y))) {
        return;
    }
    // A copy: an entity that removes itself may change the grid's result list.
    const std::vector<Entity*> found = grid->getEntitiesAt(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
    for (Entity* entity : found) {
        entity->requestRemoval(x, y);
    }
}
