#include "components/ghosts/GhostHolders.h"

#include "entities/Entity.h"

namespace {
const StringHash HOLDERS_TRAP_TYPE("GhostTrap");
} // namespace

void GhostHolders::setOnLost(std::function<void()> lost)
{
    auto callback = [lost](Entity*) {
        if (lost) lost();
    };
    trap.setOnRemoved(callback);
    other.setOnRemoved(callback);
}

bool GhostHolders::isTrap(const Entity* controller)
{
    return controller != nullptr && controller->getType() == HOLDERS_TRAP_TYPE;
}

// A holder that is not filed on a board yet (a reference would not hear of its removal) is
// listened to all the same: the reference drops it on "Removed" either way.
static void holdOn(EntityRef& ref, Entity* controller)
{
    ref.set(controller);
    if (controller != nullptr && controller->getCell() == nullptr)
        controller->addListener(&ref, entity_events::Removed);
}

void GhostHolders::take(Entity* controller)
{
    holdOn(isTrap(controller) ? trap : other, controller);
}

void GhostHolders::letGoByType(Entity* controller)
{
    (isTrap(controller) ? trap : other).reset();
}

void GhostHolders::letGoByIdentity(Entity* controller)
{
    if (controller != nullptr && trap.get() == controller) {
        trap.reset();
    } else {
        other.reset();
    }
}

void GhostHolders::clear()
{
    trap.reset();
    other.reset();
}

Entity* controllerOf(const EntityEvent& event, bool& taken)
{
    const auto* controlled = dynamic_cast<const EventControlledByOtherEntity*>(&event);
    if (controlled == nullptr) {
        taken = false;
        return nullptr;
    }
    taken = controlled->state;
    return static_cast<Entity*>(controlled->controller);
}
