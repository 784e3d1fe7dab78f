/*
 * Keeps a reference that is empty, holds a stored id or holds an entity; the id is nonzero only
 * while no entity is held. Binding goes through set, which drops the old listener before it takes
 * the new target. The removal event empties the reference, and resolve turns a stored id into an
 * entity.
 */
#include "entities/EntityRef.h"

#include "entities/Entity.h"
#include "entities/EntityManager.h"

EntityRef::EntityRef(Entity* target)
{
    set(target);
}

EntityRef::EntityRef(const EntityRef& other) : onRemoved(other.onRemoved)
{
    // Going through set registers this object as a listener of its own, so the copy hears the
    // removal independently of the source.
    if (other.entity != nullptr) {
        set(other.entity);
    } else {
        id = other.id;
    }
}

EntityRef& EntityRef::operator=(const EntityRef& other)
{
    if (this == &other) {
        return *this;
    }
    if (other.entity != nullptr) {
        set(other.entity);
    } else {
        unregister();
        entity = nullptr;
        id = other.id;
    }
    onRemoved = other.onRemoved;
    return *this;
}

EntityRef::~EntityRef()
{
    unregister();
}

void EntityRef::unregister()
{
    if (entity != nullptr) {
        entity->removeListener(this);
    }
}

void EntityRef::set(Entity* target)
{
    unregister();
    id = 0;
    entity = target;
    // A target without a cell is held but not listened to.
    if (entity != nullptr && entity->getCell() != nullptr) {
        entity->addListener(this, entity_events::Removed);
    }
}

void EntityRef::reset()
{
    unregister();
    entity = nullptr;
    id = 0;
}

uint32_t EntityRef::getId() const
{
    return entity != nullptr ? entity->getUID() : id;
}

void EntityRef::setId(uint32_t uid)
{
    unregister();
    entity = nullptr;
    id = uid;
}

bool EntityRef::resolve(const EntityManager& manager, const CategoryMask& mask)
{
    const uint32_t wanted = getId();
    for (Entity* candidate : manager.getEntitiesById(wanted)) {
        if (candidate->hasAnyCategory(mask)) {
            set(candidate);
            return true;
        }
    }
    return false;
}

void EntityRef::onEntityEvent(const EntityEvent& event)
{
    if (event.name != entity_events::Removed) {
        return;
    }
    // The callback may reassign or destroy this reference: work from copies.
    RemovedCallback callback = onRemoved;
    // The reference is emptied before the callback runs, so a new target set by the callback is
    // not wiped afterwards.
    Entity* removed = entity;
    unregister();
    entity = nullptr;
    id = 0;
    if (callback) {
        callback(removed);
    }
}
