/*
 * While the global "started_control" event is in force, this places entities of random listed
 * types on its owner; "stopped_control" ends that. update first looks for an entity of those types
 * at the owner's centre and lets the counter run only when there is none, so the interval measures
 * time without fruit. spawnFruit then fits the new entity to the owner's scale and centre.
 */
#include "components/devices/Component_FruitSpawner.h"

#include <algorithm>

#include "components/devices/DeviceComponents.h"
#include "entities/Component_Render.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "fields/FieldTable.h"
#include "foundation/Random.h"

namespace {

const char* const kFruitStartedControl = "started_control";
const char* const kFruitStoppedControl = "stopped_control";

} // namespace

const FieldTable* Component_FruitSpawner::fieldTable() const
{
    using F = Component_FruitSpawner;
    // spawnTypes is written through the table but not read by it, because deserialize fills the
    // list itself.
    static const FieldTable table = FieldTable::of<F>(
        field::saved("playing", &F::playing), field::saved("spawnCounter", &F::spawnCounter),
        field::saved("spawnTime", &F::spawnTime), field::saved("spawnTypes", &F::spawnTypes).notRead());
    return &table;
}

bool Component_FruitSpawner::deserialize(const qz::tools::JSONNode* json)
{
    if (!Component::deserialize(json)) return false;
    // The list is read afresh every time; no list (or no array) grows nothing.
    spawnTypes = readProperty<std::vector<StringHash>>("spawnTypes", {}, json, templateNode);
    return true;
}

void Component_FruitSpawner::onAttach()
{
    Component::onAttach();
    playing = false;
    spawnCounter = 0.0f;
    spawnTime = 4.0f;
    if (owner != nullptr) owner->addListener(this, entity_events::Global);
}

void Component_FruitSpawner::onEntityEvent(const EntityEvent& event)
{
    const auto* global = dynamic_cast<const EventGlobal*>(&event);
    if (global == nullptr) return;
    if (global->eventName == kFruitStartedControl) {
        playing = true;
    } else if (global->eventName == kFruitStoppedControl) {
        playing = false;
    }
    // Runs for every global event, so an unrelated one merely applies the current state again. The
    // owner's picture is hidden while playing.
    if (auto* render = deviceComponentOf<Component_Render>(owner, device_names::Render)) render->setVisible(!playing);
}

// Matches by type instead of remembering what was spawned, so an entity of a listed type from
// elsewhere also holds back growth.
bool Component_FruitSpawner::fruitStillThere(float cx, float cy) const
{
    EntityManager* manager = getManager();
    if (manager == nullptr) return false;
    for (Entity* entity : manager->getEntitiesAt(cx, cy)) {
        if (std::find(spawnTypes.begin(), spawnTypes.end(), entity->getType()) != spawnTypes.end()) return true;
    }
    return false;
}

void Component_FruitSpawner::update(float dt)
{
    if (!playing || owner == nullptr) return;
    // The counter is paused here, not reset.
    if (fruitStillThere(owner->getCenterX(), owner->getCenterY())) return;
    spawnCounter += dt;
    if (spawnTime <= spawnCounter) {
        // Keeps the overshoot: 4.5 with a spawnTime of 4 leaves 0.5 for the next round.
        spawnCounter -= spawnTime;
        spawnFruit();
    }
}

void Component_FruitSpawner::spawnFruit()
{
    // An empty list has to leave here, since the remainder by a size of zero below would be
    // undefined. With three types a draw of 7 picks index 1.
    if (spawnTypes.empty()) return;
    const StringHash& type = spawnTypes[std::size_t(qz::tools::rand()) % spawnTypes.size()];
    Entity* fruit = createAnnouncedEntity(type.text(), owner->x, owner->y);
    if (fruit == nullptr) return;
    auto* render = deviceComponentOf<Component_Render>(owner, device_names::Render);
    auto* fruitRender = deviceComponentOf<Component_Render>(fruit, device_names::Render);
    // Without a Render on both sides the fruit stays at the owner's corner with its own scale.
    if (render == nullptr || fruitRender == nullptr) return;
    fruitRender->setScale(render->scale);
    fruitRender->setFrame("Idle0");
    // Moves the fruit from corner to centre: an owner centred at x = 5 puts a fruit of width 2 at
    // x = 4.
    fruit->setPosition(owner->getCenterX() - fruit->width * 0.5f, owner->getCenterY() - fruit->height * 0.5f);
}
