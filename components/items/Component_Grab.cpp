/*
 * Listens for what the entity's "Collect" sensor reports, puts each find to a stored predicate and
 * takes those that pass off the board. The predicate is owned here: it is built from JSON in
 * deserialize, written back by its own serialize and cloned for a copy. Since onAttach clears it,
 * attaching has to come before reading.
 */
#include "components/items/Component_Grab.h"

#include "entities/Component_Sensor.h"
#include "entities/Entity.h"
#include "entities/EntityPredicates.h"
#include "fields/FieldTable.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"

namespace {

const StringHash kGrabSensor("Collect");

} // namespace

// Defined here, where the predicate's full type is included: the class header only
// forward-declares EntityPredicate, and unique_ptr needs the complete type to delete it.
Component_Grab::Component_Grab() = default;
Component_Grab::~Component_Grab() = default;

const FieldTable* Component_Grab::fieldTable() const
{
    using C = Component_Grab;
    static const FieldTable table = FieldTable::of<C>(
        field::writtenNode<C>("shouldGrab",
                              [](const C& grab) -> qz::tools::JSONNode* {
                                  return grab.shouldGrab != nullptr ? grab.shouldGrab->serialize() : nullptr;
                              }),
        field::copiedBy<C>([](const C& from, C& to) {
            to.shouldGrab.reset(from.shouldGrab != nullptr ? from.shouldGrab->clone() : nullptr);
        }));
    return &table;
}

void Component_Grab::onAttach()
{
    Component::onAttach();
    shouldGrab.reset();
    if (owner == nullptr) return;
    owner->addListener(this, entity_events::Sensed);
    owner->addListener(this, entity_events::Collision);
}

bool Component_Grab::deserialize(const qz::tools::JSONNode* json)
{
    if (!Component::deserialize(json)) return false;
    const PropertySource source = findProperty("shouldGrab", json, templateNode, false);
    if (source.node != nullptr && source.node->isObject()) {
        shouldGrab.reset(EntityPredicate::create(source.node));
        // A predicate of an unknown type grabs nothing.
        if (shouldGrab == nullptr)
            qz::tools::log("[Grab] \"shouldGrab\" of %s names no entity predicate; nothing is grabbed",
                           owner != nullptr ? owner->getType().c_str() : "an entity");
    }
    // An absent or unknown predicate is no failure, unlike a failed base read: the entity is still
    // built.
    return true;
}

void Component_Grab::onEntityEvent(const EntityEvent& event)
{
    const auto* sensed = dynamic_cast<const EventSensed*>(&event);
    if (sensed == nullptr || sensed->id != kGrabSensor || sensed->entity == nullptr) return;
    // Without a predicate the grabber takes nothing.
    if (shouldGrab != nullptr && shouldGrab->test(sensed->entity)) grab(sensed->entity);
}

void Component_Grab::grab(Entity* entity)
{
    if (owner == nullptr || entity == nullptr || !entity->isEnabled() || entity->getCell() == nullptr) return;
    // Told first, while it still has a cell. Its listeners may take it off the board themselves,
    // hence the second look at the cell before the removal.
    entity->dispatch(EventGrabbedBy(owner));
    if (entity->getCell() != nullptr) entity->remove(removal_causes::grabbed);
}
