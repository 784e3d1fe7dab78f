/*
 * Chooses how a person dies and runs the timer of a cure. A death by zombie or virus switches the
 * entity's Defense to the "Zombie" death sequence. A cure adds a resistance to that Defense and
 * enables this component, whose update counts the time, takes the resistance away again and
 * disables itself.
 */
#include "components/creatures/Component_Human.h"

#include "entities/CategoryMask.h"
#include "entities/Component_Defense.h"
#include "entities/Damage.h"
#include "entities/Entity.h"

namespace {
const StringHash HUMAN_TYPE("Human");
const StringHash HUMAN_DEFENSE("Defense");
const StringHash HUMAN_ZOMBIE_DEATH("Zombie");

Component_Defense* humanDefenseOf(const Entity* entity)
{
    return entity != nullptr ? dynamic_cast<Component_Defense*>(entity->getComponent(HUMAN_DEFENSE)) : nullptr;
}
} // namespace

Component_Human* Component_Human::get(const Entity* entity)
{
    return entity != nullptr ? dynamic_cast<Component_Human*>(entity->getComponent(HUMAN_TYPE)) : nullptr;
}

void Component_Human::onAttach()
{
    Component::onAttach();
    virusKind = StringHash("Virus");
    immunityElapsed = 0.0f;
    immunityDuration = -1.0f;
    if (owner == nullptr) return;
    owner->addListener(this, entity_events::BoardReady);
    owner->addListener(this, entity_events::BeginDie);
}

void Component_Human::onEntityEvent(const EntityEvent& event)
{
    if (event.is(entity_events::BoardReady)) {
        // After onAttach the duration is -1, so the component rests until cure enables it.
        setEnabled(immunityDuration > 0.0f);
        return;
    }
    const auto* dying = dynamic_cast<const EventBeginDie*>(&event);
    if (dying == nullptr) return;
    const Entity* source = dying->damage.source;
    const bool byZombie = source != nullptr && source->hasAnyCategory(categories::ZOMBIE);
    // Either condition is enough: a zombie's hit counts with any damage type, and virus damage
    // counts even without a source.
    if (!byZombie && dying->damage.type != virusKind) return;
    if (Component_Defense* defense = humanDefenseOf(owner)) defense->setDeathSequence(HUMAN_ZOMBIE_DEATH);
}

void Component_Human::cure()
{
    Component_Defense* defense = humanDefenseOf(owner);
    if (defense == nullptr) return;
    defense->setResistance(new Damage::MatchType(virusKind), 1.0f);
    immunityDuration = IMMUNITY_SECONDS;
    // A second cure during immunity starts the full time over instead of adding to it.
    immunityElapsed = 0.0f;
    setEnabled(true);
}

void Component_Human::update(float dt)
{
    immunityElapsed += dt;
    if (!(immunityElapsed > immunityDuration)) return;
    Component_Defense* defense = humanDefenseOf(owner);
    // Without a Defense the component stays enabled and tries again on the next update.
    if (defense == nullptr) return;
    defense->removeResistance(Damage::MatchType(virusKind));
    immunityDuration = -1.0f;
    setEnabled(false);
}
