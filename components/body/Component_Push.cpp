/*
 * Listens for the owner's sensor events and hands each accepted one to the physics of the entity
 * that was sensed. Loading supplies the default force rule, attaching subscribes to the event, and
 * the handler filters by sensor, type and category before it moves anything.
 */
#include "components/body/Component_Push.h"

#include "components/body/BodyComponents.h"
#include "components/body/Component_Physics.h"
#include "entities/Component_Sensor.h"
#include "entities/Entity.h"
#include "entities/EntityPropertyCodecs.h"
#include "fields/EnginePropertyCodecs.h"
#include "fields/FieldTable.h"

const FieldTable* Component_Push::fieldTable() const
{
    // "categories" is read, never written: the template holds it.
    static const FieldTable table = FieldTable::of<Component_Push>(
        field::saved("pushForce", &Component_Push::pushForce, cocos2d::Vec2(0.0f, 0.0f)),
        field::saved("sensorID", &Component_Push::sensorID, StringHash("Push")),
        field::saved("categories", &Component_Push::categories, CategoryMask()).notWritten(),
        field::copied(&Component_Push::force));
    return &table;
}

bool Component_Push::deserialize(const qz::tools::JSONNode* json)
{
    if (!Component::deserialize(json)) return false;
    // The default ignores the position and returns pushForce unchanged. It is assigned only after
    // the base has loaded, and the handler does nothing while force is empty.
    force = [](const cocos2d::Vec2&, const cocos2d::Vec2& push) { return push; };
    return true;
}

void Component_Push::onAttach()
{
    Component::onAttach();
    if (owner != nullptr) owner->addListener(this, entity_events::Sensed);
}

void Component_Push::onEntityEvent(const EntityEvent& event)
{
    if (!enabled || owner == nullptr || !force) return;
    const auto* sensed = dynamic_cast<const EventSensed*>(&event);
    if (sensed == nullptr || sensed->entity == nullptr || sensed->id != sensorID) return;
    Entity* other = sensed->entity;
    // Comparing types also keeps the owner from pushing itself or others of its own kind.
    if (other->getType() == owner->getType() || !other->hasAnyCategory(categories)) return;
    auto* physics = dynamic_cast<Component_Physics*>(other->getComponent(body_names::Physics));
    if (physics == nullptr) return;
    const cocos2d::Vec2 move = force(cocos2d::Vec2(other->x, other->y), pushForce);
    physics->moveBy(move.x, move.y);
}
