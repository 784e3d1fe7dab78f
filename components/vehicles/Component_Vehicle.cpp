/*
 * Moves a driver in and out of a vehicle and manages who owns the driver entity. VehicleDriver
 * calls enter, which stores a pooled copy and removes the boarding entity; ejectDriver makes a new
 * board entity from that copy, releases the copy and throws the new entity clear through
 * VehicleDriver::onEjected. Control, the CONTROLLED category and the on-screen keys change along
 * with the driver in both directions. Loading and copying obtain the driver from the EntityManager
 * too, and releaseDriver is where it is given back.
 */
#include "components/vehicles/Component_Vehicle.h"

#include <cmath>
#include <utility>
#include <vector>

#include "components/body/BodyComponents.h"
#include "components/body/Component_Motion.h"
#include "components/body/Component_Physics.h"
#include "components/control/Component_Controllable.h"
#include "components/vehicles/Component_VehicleDriver.h"
#include "components/vehicles/VehicleHost.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Render.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "fields/FieldTable.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

using qz::tools::JSONNode;

namespace {
const StringHash kVehicleName("Vehicle");
const char* const kVehicleEnterAnimation = "Enter";
const char* const kVehicleIdleAnimation = "IdleVehicle";

Component_Render* vehicleRenderOf(const Entity* entity)
{
    return entity != nullptr ? dynamic_cast<Component_Render*>(entity->getComponent(body_names::Render)) : nullptr;
}

Component_Physics* vehiclePhysicsOf(const Entity* entity)
{
    return entity != nullptr ? dynamic_cast<Component_Physics*>(entity->getComponent(body_names::Physics)) : nullptr;
}
} // namespace

Component_Vehicle::~Component_Vehicle()
{
    releaseDriver();
}

Component_Vehicle* Component_Vehicle::get(const Entity* entity)
{
    return entity != nullptr ? dynamic_cast<Component_Vehicle*>(entity->getComponent(kVehicleName)) : nullptr;
}

const FieldTable* Component_Vehicle::fieldTable() const
{
    using C = Component_Vehicle;
    // driverType is written whenever a driver is inside, while the driver node is left out when
    // the template fixes it. Loading then rebuilds the driver from its type alone.
    static const FieldTable table = FieldTable::of<C>(
        // The driver is written whole while one is inside; deserialize reads it back.
        field::writtenNode<C>("driverType",
                              [](const C& c) -> JSONNode* {
                                  return c.driver != nullptr ? JSONNode::newString(c.driver->getType().text())
                                                             : nullptr;
                              }),
        field::writtenNode<C>("driver",
                              [](const C& c) -> JSONNode* {
                                  if (c.driver == nullptr || isFixedByTemplate("driver", c.templateNode))
                                      return nullptr;
                                  return c.driver->serialize();
                              }),
        field::copied(&C::ejectVelocity), field::copiedBy<C>(&C::copyDriver));
    return &table;
}

// Walks the JSON with its own stack, so a deeply nested save can't exhaust the call stack. The
// driver node itself counts 1, and each object under a "driver" key adds 1, however many other
// objects or arrays lie between. With limit 4 the walk returns 5 at the fifth level without
// visiting the rest.
int Component_Vehicle::driverNesting(const JSONNode* driverNode, int limit)
{
    if (driverNode == nullptr || !driverNode->isObject()) return 0;
    // Every node once, with the number of "driver" objects on the way to it.
    std::vector<std::pair<const JSONNode*, int>> pending{{driverNode, 1}};
    int deepest = 1;
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        if (node->isObject()) {
            for (const auto& [key, child] : node->as_object()) {
                if (child == nullptr) continue;
                const bool nested = key == "driver" && child->isObject();
                const int childDepth = nested ? depth + 1 : depth;
                if (childDepth > deepest) deepest = childDepth;
                if (deepest > limit) return deepest;
                if (child->isObject() || child->isArray()) pending.emplace_back(child, childDepth);
            }
        } else if (node->isArray()) {
            for (const JSONNode* child : node->as_array()) {
                if (child != nullptr && (child->isObject() || child->isArray())) pending.emplace_back(child, depth);
            }
        }
    }
    return deepest;
}

bool Component_Vehicle::deserialize(const JSONNode* json)
{
    if (!Component::deserialize(json)) return false;
    // A driver held from before goes back first: the save may name none, and otherwise the pointer
    // is overwritten below.
    releaseDriver();
    const std::string driverType = readProperty<std::string>("driverType", std::string(), json, templateNode);
    if (driverType.empty()) return true;
    const JSONNode* saved = nullptr;
    if (json != nullptr && !isFixedByTemplate("driver", templateNode)) {
        saved = json->get("driver");
        if (saved != nullptr && !saved->isObject()) saved = nullptr;
    }
    // The check comes before the driver is obtained, because driver->deserialize can come back
    // into this method for a driver that is itself a vehicle. A refusal still returns true, so the
    // vehicle itself counts as read.
    if (driverNesting(saved, MAX_DRIVER_NESTING) > MAX_DRIVER_NESTING) {
        qz::tools::log("[Vehicle] the saved driver nests vehicles more than %d deep: the vehicle is left empty",
                       MAX_DRIVER_NESTING);
        return true;
    }
    EntityManager* manager = getManager();
    driver = manager != nullptr ? manager->obtainEntity(driverType) : nullptr;
    if (driver == nullptr) {
        qz::tools::log("[Vehicle] no driver of type %s: the vehicle is left empty", driverType.c_str());
        return true;
    }
    if (saved != nullptr && !driver->deserialize(saved)) {
        qz::tools::log("[Vehicle] the saved driver of type %s does not read: it keeps its template values",
                       driverType.c_str());
    }
    return true;
}

void Component_Vehicle::copyDriver(const Component_Vehicle& from, Component_Vehicle& to)
{
    // Each vehicle must own its own driver entity: two sharing one pointer would both release it.
    to.releaseDriver();
    EntityManager* manager = to.getManager();
    if (from.driver != nullptr && manager != nullptr) to.driver = manager->obtainCopy(from.driver);
}

void Component_Vehicle::onAttach()
{
    Component::onAttach();
    if (owner == nullptr) return;
    owner->addListener(this, entity_events::BoardReady);
    owner->addListener(this, entity_events::BeginDie);
    owner->addListener(this, entity_events::Removed);
}

void Component_Vehicle::onDetach()
{
    releaseDriver();
    watchingEnterAnimation = false;
    Component::onDetach();
}

void Component_Vehicle::releaseDriver()
{
    if (driver == nullptr) return;
    // The manager is asked of the driver, not of the vehicle, and the pointer is cleared so that a
    // second call does nothing.
    if (EntityManager* manager = driver->getManager()) manager->releaseEntity(driver);
    driver = nullptr;
}

void Component_Vehicle::onEntityEvent(const EntityEvent& event)
{
    if (event.is(entity_events::BoardReady)) {
        onBoardReady();
    } else if (event.is(entity_events::BeginDie)) {
        // A death may report both BeginDie and Removed. Whichever comes first ejects, and the null
        // driver then stops the other.
        if (driver != nullptr) ejectDriver();
    } else if (event.is(entity_events::Removed)) {
        const auto& removed = static_cast<const EventRemoved&>(event);
        if (removed.entity == owner && removed.cause == removal_causes::died && driver != nullptr) ejectDriver();
    } else if (event.is(entity_events::AnimationEnded)) {
        const auto* ended = dynamic_cast<const EventAnimationEnded*>(&event);
        if (ended != nullptr && ended->animID == kVehicleEnterAnimation) endEnterAnimation();
    }
}

void Component_Vehicle::onBoardReady()
{
    if (EntityManager* manager = getManager()) {
        // Vehicles and drivers find each other from both sides: this tells drivers already on the
        // board, and VehicleDriver::collectVehicles finds vehicles already there, so either may
        // arrive first.
        for (Entity* entity : manager->getEntitiesByCategory(categories::CONTROLLED)) {
            if (Component_VehicleDriver* candidate = Component_VehicleDriver::get(entity)) candidate->addVehicle(owner);
        }
    }
    // A vehicle read with its driver inside is drivable at once.
    setControllableEnabled(driver != nullptr);
}

void Component_Vehicle::setControllableEnabled(bool on)
{
    if (Component_Controllable* controllable = Component_Controllable::get(owner)) controllable->setEnabled(on);
}

void Component_Vehicle::playEnterSound() const
{
    const std::string sound = owner->getSfx("on_enter");
    if (!sound.empty()) owner->playSoundIfInView(sound);
}

void Component_Vehicle::enter(Entity* entity)
{
    EntityManager* manager = getManager();
    if (entity == nullptr || owner == nullptr || manager == nullptr) return;
    releaseDriver();
    // The copy is taken while the entity is still whole and in control; only then does control
    // pass and the entity leave. The caller must not go on using the entity after remove.
    driver = manager->obtainCopy(entity);
    Component_Controllable::changeControl(entity, owner);
    setControllableEnabled(true);
    owner->addCategories(categories::CONTROLLED);
    entity->remove(removal_causes::gotInside);
    VehicleHost::get().showVehicleKeys();
    const Component_Render* render = vehicleRenderOf(owner);
    if (render != nullptr && render->hasFrame(std::string(kVehicleEnterAnimation) + "0")) {
        owner->addListener(this, entity_events::AnimationEnded);
        watchingEnterAnimation = true;
        Component_Animation::playOnceOn(owner, kVehicleEnterAnimation);
        // Motion's animating is switched off for the length of the boarding animation;
        // endEnterAnimation lets Motion work it out again.
        if (Component_Motion* motion = Component_Motion::get(owner)) motion->setShouldAnimate(false);
    }
    playEnterSound();
}

void Component_Vehicle::endEnterAnimation()
{
    if (watchingEnterAnimation) owner->removeListenerForEvent(this, entity_events::AnimationEnded);
    watchingEnterAnimation = false;
    const Component_Render* render = vehicleRenderOf(owner);
    auto* animation = dynamic_cast<Component_Animation*>(owner->getComponent(StringHash("Animation")));
    if (render != nullptr && animation != nullptr) {
        // Each name that has a frame 0 is shown in turn, so the last one found has the final say:
        // "Rotate" over "Idle" over "Walk".
        for (const char* name : {"Walk", "Idle", "Rotate"}) {
            if (render->hasFrame(std::string(name) + "0")) animation->showFrame(name, 0);
        }
    }
    if (Component_Motion* motion = Component_Motion::get(owner)) motion->refreshShouldAnimate();
}

void Component_Vehicle::placeEjected(Entity* ejected) const
{
    // Centres the driver on the vehicle's top edge: a vehicle at x 10 and 4 wide puts a driver 1
    // wide at 10 + 2 - 0.5 = 11.5.
    ejected->setPosition(owner->x + owner->width / 2.0f - ejected->width / 2.0f, owner->y + owner->height);
    GameBoard* board = getBoard();
    ParticleGrid* grid = board != nullptr ? board->getGrid() : nullptr;
    if (grid == nullptr) return;
    const int32_t x0 = static_cast<int32_t>(std::floor(owner->x));
    const int32_t y0 = static_cast<int32_t>(std::floor(owner->y));
    const int32_t x1 = static_cast<int32_t>(std::ceil(static_cast<float>(x0) + owner->width));
    const int32_t y1 = static_cast<int32_t>(std::ceil(static_cast<float>(y0) + owner->height));
    // The loops below stop before x1 and y1, yet reaching the grid size already counts as blocked:
    // x0 = 96 with width 4 gives x1 = 100, which is blocked on a grid 100 wide.
    bool blocked = x0 < 0 || y0 < 0 || x1 >= static_cast<int32_t>(grid->getWidth()) ||
                   y1 >= static_cast<int32_t>(grid->getHeight());
    const Component_Physics* physics = vehiclePhysicsOf(ejected);
    for (int32_t y = y0; !blocked && physics != nullptr && y < y1; ++y) {
        for (int32_t x = x0; x < x1; ++x) {
            Particle* particle = grid->getParticle(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
            // The ejected entity's own Physics decides what is an obstacle; without it only the
            // grid edge can block.
            if (particle != nullptr && physics->isObstacle(particle, 0, 0, false)) {
                blocked = true;
                break;
            }
        }
    }
    if (blocked) ejected->setPosition(ejected->x, owner->y + owner->height / 2.0f - ejected->height / 2.0f);
}

void Component_Vehicle::ejectDriver()
{
    EntityManager* manager = getManager();
    if (driver == nullptr || manager == nullptr) return;
    // The board gets a new entity made from the pooled copy, so the copy can be released at once.
    // BoardReady goes out before onEjected: it makes the VehicleDriver gather vehicles and pick a
    // state, which onEjected then sets to Waiting.
    Entity* ejected = manager->createCopy(driver);
    releaseDriver();
    if (ejected != nullptr) {
        ejected->dispatch(EventBoardReady(getBoard(), &board_ready_reasons::Created));
        placeEjected(ejected);
        Component_Controllable::changeControl(owner, ejected);
    }
    setControllableEnabled(false);
    owner->removeCategories(categories::CONTROLLED);
    cocos2d::Vec2 throwVelocity = ejectVelocity;
    // Zero on both axes means no velocity was chosen: the driver then flies 1 to the side the
    // vehicle faces and 2 up, so (-1, 2) when the sprite is flipped.
    if (throwVelocity.x == 0.0f && throwVelocity.y == 0.0f) {
        const Component_Render* render = vehicleRenderOf(owner);
        throwVelocity.set(render != nullptr && render->getFlipX() ? -1.0f : 1.0f, 2.0f);
    }
    // A failed copy leaves ejected null, for which get returns null, so the throw is skipped while
    // the vehicle still gives up control.
    if (Component_VehicleDriver* seat = Component_VehicleDriver::get(ejected))
        seat->onEjected(throwVelocity.x, throwVelocity.y);
    if (Component_Physics* physics = vehiclePhysicsOf(owner)) physics->setVelocity(0.0f, 0.0f);
    playEnterSound();
    VehicleHost::get().showPlatformerKeys();
}

void Component_Vehicle::ejectDriverAndIdle()
{
    // Without this check a call on an empty vehicle would still start its idle animation.
    if (driver == nullptr) return;
    ejectDriver();
    Component_Animation::playLoopOn(owner, kVehicleIdleAnimation);
}
