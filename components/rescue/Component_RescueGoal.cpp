/*
 * Takes survivors home when the goal's sensor reports them, and switches that sensor on and off
 * with the player's control. The board being ready sets the first state, from whether something is
 * controlled and an entity of the detected types is present; the global control events change it
 * afterwards. A sensed entity goes to rescue, which counts the arrival on the level condition and
 * then removes the survivor. The admitWait countdown, run down in update, is the gate between two
 * admissions.
 */
#include "components/rescue/Component_RescueGoal.h"

#include "components/control/ControlHost.h"
#include "components/control/PlayerControl.h"
#include "components/rescue/Component_EntityCountLevelCondition.h"
#include "components/rescue/Component_Survivor.h"
#include "entities/Component_Sensor.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/EntityPredicates.h"
#include "fields/FieldTable.h"

namespace {
const StringHash kGoalRescueGoal("RescueGoal");
const StringHash kGoalRescueTruck("RescueTruck");
const StringHash kGoalDetectArea("targetDetectArea");
const StringHash kGoalSensor("Sensor");
const StringHash kGoalSurvivorManager("SurvivorManager");
const char* const kGoalStartedControl = "started_control";
const char* const kGoalStoppedControl = "stopped_control";
} // namespace

Component_RescueGoal* Component_RescueGoal::get(const Entity* entity)
{
    if (entity == nullptr) return nullptr;
    if (auto* goal = dynamic_cast<Component_RescueGoal*>(entity->getComponent(kGoalRescueGoal))) return goal;
    return dynamic_cast<Component_RescueGoal*>(entity->getComponent(kGoalRescueTruck));
}

std::vector<StringHash> Component_RescueGoal::getDetectTypes() const
{
    // Read from the sensor's own predicate at each call, so there is no second list of types to
    // keep in step with it.
    const Component_Sensor* sensor = Component_Sensor::findById(owner, kGoalDetectArea);
    const auto* anyType = sensor != nullptr ? dynamic_cast<const EntityHasAnyType*>(sensor->getPredicate()) : nullptr;
    return anyType != nullptr ? anyType->types : std::vector<StringHash>();
}

const FieldTable* Component_RescueGoal::fieldTable() const
{
    using C = Component_RescueGoal;
    static const FieldTable table = FieldTable::of<C>(field::saved("admitSeconds", &C::admitSeconds, 0.0f),
                                                      field::saved("admitWait", &C::admitWait, 0.0f));
    return &table;
}

void Component_RescueGoal::update(float dt)
{
    // The countdown may end slightly below zero, which rescue treats like zero. A wait of 0.5 with
    // steps of 0.25 is over after two updates.
    if (admitWait > 0.0f) admitWait -= dt;
}

void Component_RescueGoal::onAttach()
{
    Component::onAttach();
    survivorType = StringHash("Survivor");
    if (owner == nullptr) return;
    owner->addListener(this, entity_events::BoardReady);
    owner->addListener(this, entity_events::Sensed);
    owner->addListener(this, entity_events::SwapedOut);
}

void Component_RescueGoal::onDetach()
{
    // The notifier is global and was handed this object as a listener, so the registration must
    // not outlast the component.
    notifier().removeListenerFromAllEvents(this);
    Component::onDetach();
}

bool Component_RescueGoal::survivorsOnBoard() const
{
    const EntityManager* entities = getManager();
    return entities != nullptr && entities->hasEntityOfTypes(getDetectTypes());
}

void Component_RescueGoal::setSensing(bool on)
{
    if (owner != nullptr) owner->setComponentEnabled(kGoalSensor, on);
}

void Component_RescueGoal::onEntityEvent(const EntityEvent& event)
{
    if (event.is(entity_events::Sensed)) {
        if (const auto* sensed = dynamic_cast<const EventSensed*>(&event)) rescue(sensed->entity);
    } else if (event.is(entity_events::BoardReady)) {
        PlayerControl* control = ControlHost::get().getPlayerControl();
        if (control != nullptr && control->getControlledEntity() != nullptr && survivorsOnBoard()) {
            setSensing(true);
        } else {
            setSensing(false);
            notifier().addListener(this, kGoalStartedControl);
        }
        notifier().addListener(this, kGoalStoppedControl);
    } else if (event.is(entity_events::SwapedOut)) {
        notifier().removeListenerFromAllEvents(this);
    }
}

void Component_RescueGoal::onEvent(const std::string& name, const qz::tools::Any&)
{
    if (name == kGoalStartedControl) {
        // Survivors are looked for afresh at this moment, so a goal whose survivors are all gone
        // stays off when control starts.
        if (survivorsOnBoard()) setSensing(true);
    } else if (name == kGoalStoppedControl) {
        setSensing(false);
    }
}

void Component_RescueGoal::rescue(Entity* entity)
{
    // An entity turned away during the wait is left untouched, so a later sensing can still bring
    // it in.
    if (entity == nullptr || !entity->hasComponent(survivorType) || admitWait > 0.0f) return;
    EntityManager* entities = getManager();
    if (entities == nullptr) return;
    // Set only once an entity is accepted. With admitSeconds at 0 the gate never closes; at 2 the
    // next survivor is refused until update has run off two seconds.
    admitWait = admitSeconds;
    // The arrival is recorded before the removal below, because the condition also listens for
    // removals and must not take this one for a loss. Without a condition the survivor still
    // leaves, uncounted.
    if (Component_EntityCountLevelCondition* condition =
            Component_EntityCountLevelCondition::forType(*entities, kGoalSurvivorManager)) {
        condition->arrive(entity);
    }
    if (Component_Survivor* survivor = Component_Survivor::get(entity)) {
        survivor->markRescued();
    } else {
        entity->remove(removal_causes::rescued);
    }
}
