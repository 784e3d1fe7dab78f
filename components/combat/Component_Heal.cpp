/*
 * Answers the owner's Sensed events by healing the sensed entity, not the owner, through that
 * entity's own "Defense".
 */
#include "components/combat/Component_Heal.h"

#include "entities/Component_Defense.h"
#include "entities/Component_Sensor.h"
#include "entities/Entity.h"
#include "fields/FieldTable.h"

namespace {
const StringHash HEAL_DEFENSE("Defense");
} // namespace

const FieldTable* Component_Heal::fieldTable() const
{
    using C = Component_Heal;
    static const FieldTable table = FieldTable::of<C>(field::saved("sensorID", &C::sensorID, StringHash("")),
                                                      field::saved("amount", &C::amount, 0));
    return &table;
}

void Component_Heal::onAttach()
{
    Component::onAttach();
    // Attaching clears both settings, so values given before it are lost; they have to be filled
    // in afterwards.
    sensorID = StringHash("");
    amount = 0;
    if (owner != nullptr) owner->addListener(this, entity_events::Sensed);
}

void Component_Heal::onEntityEvent(const EntityEvent& event)
{
    const auto* sensed = dynamic_cast<const EventSensed*>(&event);
    // An owner may have several sensors reporting through the same event, so the id picks the one
    // that heals.
    if (sensed == nullptr || sensed->id != sensorID || sensed->entity == nullptr) return;
    if (auto* defense = dynamic_cast<Component_Defense*>(sensed->entity->getComponent(HEAL_DEFENSE)))
        defense->heal(static_cast<float>(amount));
}
