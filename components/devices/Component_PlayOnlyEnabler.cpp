/*
 * Announces a victory condition when the component attaches and detaches, and reports its entity's
 * death as a game event when defeatOnDeath is set. The triggered flag links the two death signals
 * it listens for, so that one death is reported once.
 */
#include "components/devices/Component_PlayOnlyEnabler.h"

#include "elements/SparkBehaviours.h"
#include "entities/Entity.h"
#include "fields/FieldTable.h"
#include "foundation/GameEvents.h"
#include "world/BoardHost.h"
#include "world/GameBoard.h"

const FieldTable* Component_PlayOnlyEnabler::fieldTable() const
{
    using E = Component_PlayOnlyEnabler;
    static const FieldTable table =
        FieldTable::of<E>(field::saved("neededTypes", &E::neededTypes, std::vector<StringHash>()),
                          field::saved("defeatOnDeath", &E::defeatOnDeath, false));
    return &table;
}

// Told through the board's host, so that a backup copy of the world announces nothing.
void Component_PlayOnlyEnabler::announce(const char* name) const
{
    if (GameBoard* board = getBoard()) board->getHost().postEvent(name);
}

void Component_PlayOnlyEnabler::onAttach()
{
    Component::onAttach();
    triggered = false;
    announce(EVictoryBehaviour::CONDITION_ADDED);
    if (owner == nullptr) return;
    owner->addListener(this, entity_events::BeginDie);
    owner->addListener(this, entity_events::Removed);
}

void Component_PlayOnlyEnabler::onDetach()
{
    Component::onDetach();
    announce(EVictoryBehaviour::CONDITION_REMOVED);
}

void Component_PlayOnlyEnabler::onEntityEvent(const EntityEvent& event)
{
    // A death can show up both as BeginDie and later as a removal; the flag lets only the first
    // one through.
    if (!defeatOnDeath || triggered) return;
    if (event.is(entity_events::BeginDie)) {
        triggerVictoryDeath();
    } else if (const auto* removed = dynamic_cast<const EventRemoved*>(&event)) {
        // Removal for another cause, such as a cause other than death, does not count as a defeat.
        if (removed->cause == removal_causes::died) triggerVictoryDeath();
    }
}

// Does not test the flag itself: a direct call posts the event again each time.
void Component_PlayOnlyEnabler::triggerVictoryDeath()
{
    triggered = true;
    postGameEvent(StringHash(VICTORY_DEATH));
}
