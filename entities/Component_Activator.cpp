/*
 * Passes a collision of the owner on as "Activated": onAttach() subscribes to Collision, and the
 * handler dispatches the record, naming the owner as activator, to the other entity if it is
 * ACTIVABLE.
 */
#include "entities/Component_Activator.h"

#include "entities/Entity.h"

void Component_Activator::onAttach()
{
    Component::onAttach();
    if (owner != nullptr) owner->addListener(this, entity_events::Collision);
}

void Component_Activator::onEntityEvent(const EntityEvent& event)
{
    if (!event.is(entity_events::Collision)) return;
    const auto* collision = dynamic_cast<const EventCollision*>(&event);
    if (collision == nullptr || collision->other == nullptr) return;
    if (!collision->other->hasAnyCategory(categories::ACTIVABLE)) return;
    record.activator = owner;
    collision->other->dispatch(record);
}
