/*
 * Makes two grazing dinosaurs fight back when hurt. Both components listen to events of their own
 * entity: a hit switches its grazing component off and hands the attacker to the component that
 * charges or walks to it, and that component's end event switches grazing on again. Neither keeps
 * state of its own, so the pause lives in the enabled flag of the grazing component.
 */
#include "components/dinosaurs/DinoFighters.h"

#include "components/combat/Component_Proyectile.h"
#include "components/creatures/Component_WalkAndAttackTarget.h"
#include "components/dinosaurs/Component_DinoCharge.h"
#include "components/dinosaurs/Component_DinoPasture.h"
#include "entities/Entity.h"

const StringHash Component_Triceratops::TYPE_NAME("Triceratops");
const StringHash Component_Brachyosaurus::TYPE_NAME("Brachyosaurus");

Entity* attackerOf(Entity* source)
{
    if (source == nullptr) return nullptr;
    if (auto* projectile = dynamic_cast<Component_Proyectile*>(source->getComponent(StringHash("Proyectile"))))
        return projectile->getShooter();
    return source;
}

namespace {
void suspendGrazingFighter(Entity* owner)
{
    // An entity that has no grazing component is left as it is.
    if (Component_DinoPasture* pasture = Component_DinoPasture::get(owner)) pasture->setEnabled(false);
}
void resumeGrazingFighter(Entity* owner)
{
    if (Component_DinoPasture* pasture = Component_DinoPasture::get(owner)) pasture->setEnabled(true);
}
} // namespace

void Component_Triceratops::onAttach()
{
    Component::onAttach();
    if (owner == nullptr) return;
    owner->addListener(this, entity_events::Hurt);
    owner->addListener(this, Component_DinoCharge::CHARGE_END);
    owner->addListener(this, entity_events::BoardReady);
}

void Component_Triceratops::onEntityEvent(const EntityEvent& event)
{
    if (owner == nullptr) return;
    if (const auto* hurt = dynamic_cast<const EventHurt*>(&event)) {
        Entity* attacker = attackerOf(hurt->source);
        // Hits without an attacker, or dealt by the entity itself, return before grazing is
        // suspended.
        if (attacker == nullptr || attacker == owner) return;
        suspendGrazingFighter(owner);
        Component_DinoCharge* charge = Component_DinoCharge::get(owner);
        // An enabled charge keeps its present target, so a second hit while it runs does not
        // redirect it.
        if (charge != nullptr && !charge->isEnabled()) charge->setTarget(attacker);
        return;
    }
    if (event.is(Component_DinoCharge::CHARGE_END)) resumeGrazingFighter(owner);
}

void Component_Brachyosaurus::onAttach()
{
    Component::onAttach();
    if (owner == nullptr) return;
    owner->addListener(this, entity_events::Hurt);
    owner->addListener(this, Component_WalkAndAttackTarget::END_EVENT);
}

void Component_Brachyosaurus::onEntityEvent(const EntityEvent& event)
{
    if (owner == nullptr) return;
    if (const auto* hurt = dynamic_cast<const EventHurt*>(&event)) {
        Entity* attacker = attackerOf(hurt->source);
        if (attacker == nullptr || attacker == owner) return;
        suspendGrazingFighter(owner);
        // Unlike the triceratops, this one takes a new target at each hit, even while it is
        // already walking to an earlier attacker.
        if (Component_WalkAndAttackTarget* walker = Component_WalkAndAttackTarget::get(owner))
            walker->setTarget(attacker);
        return;
    }
    if (event.is(Component_WalkAndAttackTarget::END_EVENT)) resumeGrazingFighter(owner);
}
