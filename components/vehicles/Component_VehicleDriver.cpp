/*
 * Looks for a vehicle to board and times the wait after being thrown out. It keeps a list of the
 * board's vehicles, each entry paired with a Removed listener so that the pointer is dropped when
 * its entity goes, and rebuilds the list on BoardReady and when control starts. An update either
 * searches that list or advances the wait; boarding goes through Component_Vehicle::enter, and
 * ejection comes back through onEjected.
 */
#include "components/vehicles/Component_VehicleDriver.h"

#include <algorithm>

#include "components/body/BodyComponents.h"
#include "components/body/Component_Physics.h"
#include "components/control/Component_Controllable.h"
#include "components/vehicles/Component_Vehicle.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/EntityPredicates.h"
#include "fields/FieldTable.h"

namespace {
const StringHash kVehicleDriverName("VehicleDriver");

// The two boxes overlap strictly on both axes.
bool vehicleBoxesOverlap(const Entity& a, const Entity& b)
{
    // An entity resting exactly on the top edge does not overlap, so equality must stay out.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
} // namespace

Component_VehicleDriver* Component_VehicleDriver::get(const Entity* entity)
{
    return entity != nullptr ? dynamic_cast<Component_VehicleDriver*>(entity->getComponent(kVehicleDriverName))
                             : nullptr;
}

const FieldTable* Component_VehicleDriver::fieldTable() const
{
    using C = Component_VehicleDriver;
    static const FieldTable table = FieldTable::of<C>(field::saved("timer", &C::timer, NOT_WAITING),
                                                      field::saved("ejectTime", &C::ejectTime, 4.0f));
    return &table;
}

void Component_VehicleDriver::onAttach()
{
    Component::onAttach();
    state = State::None;
    if (owner == nullptr) return;
    owner->addListener(this, entity_events::BoardReady);
    owner->addListener(this, entity_events::Removed);
    owner->addListener(this, control_events::startedControl);
    owner->addListener(this, control_events::stopedControl);
}

void Component_VehicleDriver::onDetach()
{
    dropVehicles();
    controllable = nullptr;
    Component::onDetach();
}

void Component_VehicleDriver::dropVehicles()
{
    for (Entity* vehicle : vehicles) {
        // The owner's Removed listener is the one from onAttach and has to stay.
        if (vehicle != owner) vehicle->removeListenerForEvent(this, entity_events::Removed);
    }
    vehicles.clear();
}

bool Component_VehicleDriver::isControlled() const
{
    return controllable != nullptr && controllable->isControlling();
}

void Component_VehicleDriver::refreshEnabled()
{
    // Waiting alone is enough: the timer has to run in update even with no vehicles or no control.
    setEnabled((!vehicles.empty() && isControlled()) || state == State::Waiting);
}

void Component_VehicleDriver::addVehicle(Entity* vehicle)
{
    if (vehicle == nullptr || vehicle == owner) return;
    if (std::find(vehicles.begin(), vehicles.end(), vehicle) == vehicles.end()) {
        vehicles.push_back(vehicle);
        vehicle->addListener(this, entity_events::Removed);
    }
    refreshEnabled();
}

void Component_VehicleDriver::onBoardReady()
{
    controllable = Component_Controllable::get(owner);
    collectVehicles();
    // A saved timer above 0 resumes its wait; NOT_WAITING is -1 and starts a search.
    state = timer > 0.0f ? State::Waiting : State::Searching;
}

void Component_VehicleDriver::collectVehicles()
{
    dropVehicles();
    if (EntityManager* manager = getManager()) {
        for (Entity* vehicle : manager->getEntitiesByCategory(categories::VEHICLE)) {
            if (vehicle == owner) continue;
            vehicles.push_back(vehicle);
            vehicle->addListener(this, entity_events::Removed);
        }
    }
}

void Component_VehicleDriver::onEntityEvent(const EntityEvent& event)
{
    if (event.is(entity_events::BoardReady)) {
        onBoardReady();
    } else if (event.is(control_events::startedControl)) {
        // A vehicle placed in the same step as the driver (a story level adds both before the
        // board takes them in) was not on the board when the driver got ready.
        collectVehicles();
    } else if (event.is(entity_events::Removed)) {
        const auto& removed = static_cast<const EventRemoved&>(event);
        if (removed.entity == owner) {
            dropVehicles();
        } else {
            auto found = std::find(vehicles.begin(), vehicles.end(), removed.entity);
            if (found != vehicles.end()) {
                (*found)->removeListenerForEvent(this, entity_events::Removed);
                vehicles.erase(found);
            }
        }
    }
    // Runs after every event heard, since these can change the list, the state or the control that
    // enabling depends on; stopedControl has no branch above and arrives only for this.
    refreshEnabled();
}

void Component_VehicleDriver::update(float dt)
{
    if (state == State::Searching) {
        search();
    } else if (state == State::Waiting) {
        wait(dt);
    }
}

void Component_VehicleDriver::search()
{
    if (owner == nullptr) return;
    for (Entity* vehicle : vehicles) {
        if (!vehicleBoxesOverlap(*vehicle, *owner) || !EntityIsAlive::strict().test(vehicle)) continue;
        // An entity in the vehicle category without a Vehicle component is passed over and the
        // search goes on.
        if (Component_Vehicle* seat = Component_Vehicle::get(vehicle)) {
            // Boarding removes this entity: nothing more this step.
            seat->enter(owner);
            // enter removes the owner, whose Removed event clears the list this loop runs over.
            return;
        }
    }
}

void Component_VehicleDriver::wait(float dt)
{
    // Starting from 0.01 with ejectTime 4 and steps of 0.5, the wait ends on the eighth step, at
    // 4.01.
    timer += dt;
    if (timer > ejectTime) {
        state = State::Searching;
        timer = NOT_WAITING;
        refreshEnabled();
    }
}

// x and y are a velocity. The timer starts just above 0 because onBoardReady reads a positive
// timer as a wait, so a save made right after ejection resumes it.
void Component_VehicleDriver::onEjected(float x, float y)
{
    state = State::Waiting;
    timer = 0.01f;
    setEnabled(true);
    if (auto* physics = dynamic_cast<Component_Physics*>(owner->getComponent(body_names::Physics)))
        physics->setVelocity(x, y);
    owner->dispatch(EntityEvent(entity_events::exitVehicle));
}
