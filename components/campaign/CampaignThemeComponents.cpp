/*
 * Holds the charge, input lock and spawning state that scripts switch on laser emitters and worker
 * starts. The static calls look the emitters up by entity type each time, so no list is kept here
 * that could go stale. Taps arrive as entity events, which onAttach subscribes to. Both components
 * are created by name, so the registration at the end has to run before the registry is asked for
 * them.
 */
#include "components/campaign/CampaignThemeComponents.h"

#include <algorithm>
#include <array>

#include "components/presentation/Component_Tooltip.h"
#include "entities/ComponentRegistry.h"
#include "entities/Component_Sensor.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/EntityPredicates.h"
#include "fields/FieldTable.h"
#include "foundation/GameEvents.h"
#include "foundation/Strings.h"

namespace {

const StringHash LASER_EMITTER("LaserEmitter");
const StringHash LEMMING_START("LemmingStart");
const StringHash TOOLTIP("Tooltip");
const StringHash ENTITY_SPAWNER("EntitySpawner");

// Skips an entity whose component is absent or of another class, so the callback can rely on a
// valid reference.
template <class Each>
void forEachEmitter(EntityManager& entities, Each each)
{
    for (Entity* entity : entities.getEntitiesByType(LASER_EMITTER)) {
        if (auto* emitter = dynamic_cast<Component_LaserEmitter*>(entity->getComponent(LASER_EMITTER))) each(*emitter);
    }
}

} // namespace

// ---------------------------------------------------------------- laser emitter

void Component_LaserEmitter::onAttach()
{
    Component::onAttach();
    if (owner != nullptr) {
        owner->addListener(this, entity_events::Tap);
        owner->addListener(this, entity_events::LongTouch);
    }
}

void Component_LaserEmitter::onEntityEvent(const EntityEvent& event)
{
    // Events that arrive while locked are dropped, not queued, so unlocking does not replay them.
    if ((event.name == entity_events::Tap || event.name == entity_events::LongTouch) && !inputLocked) {
        ++controlRequests;
    }
}

void Component_LaserEmitter::setCharged(bool on)
{
    charged = on;
    beamColour = on ? CHARGED_COLOUR : UNCHARGED_COLOUR;
    // The link goes on every call, even when the charge stays the same.
    linkedInteractor = nullptr;
}

void Component_LaserEmitter::setLasersCharged(EntityManager& entities, bool on)
{
    forEachEmitter(entities, [on](Component_LaserEmitter& emitter) { emitter.setCharged(on); });
}

void Component_LaserEmitter::setInputLocked(EntityManager& entities, bool locked)
{
    forEachEmitter(entities, [locked](Component_LaserEmitter& emitter) { emitter.setInputLocked(locked); });
}

bool Component_LaserEmitter::areLasersCharged(EntityManager& entities)
{
    for (Entity* entity : entities.getEntitiesByType(LASER_EMITTER)) {
        auto* emitter = dynamic_cast<Component_LaserEmitter*>(entity->getComponent(LASER_EMITTER));
        // Returns on the first pass, so a first entity without a usable component answers false
        // even if a later emitter is charged.
        return emitter != nullptr && emitter->isCharged();
    }
    return false;
}

// ---------------------------------------------------------------- worker start

void Component_LemmingStart::startSpawning()
{
    // Set before the owner check, so isSpawning() turns true even for a component without an
    // entity.
    spawning = true;
    if (owner == nullptr) return;
    // A tooltip of the known class is hidden through its own call; any other component under that
    // name is disabled instead.
    if (Component_Tooltip* tooltip = Component_Tooltip::getFrom(owner)) {
        tooltip->hide();
    } else if (Component* other = owner->getComponent(TOOLTIP)) {
        other->setEnabled(false);
    }
    if (Component* spawner = owner->getComponent(ENTITY_SPAWNER)) spawner->setEnabled(true);
}

void registerCampaignThemeComponents()
{
    ComponentRegistry& registry = ComponentRegistry::getInstance();
    registry.registerFactory(LASER_EMITTER, [] { return new Component_LaserEmitter(); });
    registry.registerFactory(LEMMING_START, [] { return new Component_LemmingStart(); });
}
