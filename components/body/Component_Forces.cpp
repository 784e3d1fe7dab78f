/*
 * Pushes the owner by adding each listed force to the velocity of its Physics at every update. The
 * Physics pointer is cached: it is looked up on attach, after a copy and again when the board is
 * ready, and cleared on detach.
 */
#include "components/body/Component_Forces.h"

#include "components/body/BodyComponents.h"
#include "components/body/Component_Physics.h"
#include "entities/Entity.h"
#include "fields/EnginePropertyCodecs.h"
#include "fields/FieldTable.h"

const FieldTable* Component_Forces::fieldTable() const
{
    using F = Component_Forces;
    // A per-entity list the save lacks keeps the template's; a copy looks up its Physics.
    static const FieldTable table =
        FieldTable::of<F>(field::saved("forces", &F::forces).keepsOnZero(), field::refreshAfterCopy(&F::lookUpPhysics));
    return &table;
}

void Component_Forces::lookUpPhysics()
{
    physics = owner != nullptr ? dynamic_cast<Component_Physics*>(owner->getComponent(body_names::Physics)) : nullptr;
}

void Component_Forces::onAttach()
{
    Component::onAttach();
    lookUpPhysics();
    // A Physics that was not there yet at attach is picked up by this second lookup.
    if (owner != nullptr) owner->addListener(this, entity_events::BoardReady);
}

void Component_Forces::onDetach()
{
    Component::onDetach();
    physics = nullptr;
}

void Component_Forces::update(float)
{
    // Without Physics there is nothing to push.
    if (physics == nullptr) return;
    // Forces add up: (0.5, 0) and (0, 1) together change the velocity by (0.5, 1) per step.
    for (const cocos2d::Vec2& f : forces) physics->velocity += f;
}

void Component_Forces::onEntityEvent(const EntityEvent& event)
{
    if (event.is(entity_events::BoardReady)) lookUpPhysics();
}
