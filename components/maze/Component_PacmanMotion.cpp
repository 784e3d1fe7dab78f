/*
 * Turns the player's held direction into steady movement through the maze. Control events only
 * store the wanted direction; update tests it against the physics body, adopts it when the way is
 * free and writes the velocity, so the body keeps going while a turn is blocked. The paused flag
 * gates update and is switched by control, death and the game component's restore.
 */
#include "components/maze/Component_PacmanMotion.h"

#include <cmath>

#include "components/body/Component_Physics.h"
#include "components/control/Component_Controllable.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Defense.h"
#include "entities/Component_Render.h"
#include "entities/Damage.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "fields/FieldTable.h"
#include "world/Particle.h"

namespace {

const StringHash kPacMotionType("PacmanMotion");
const StringHash kPacMotionPhysics("Physics");
const StringHash kPacMotionRender("Render");
const StringHash kPacMotionAnimation("Animation");
const StringHash kPacMotionDefense("Defense");
const StringHash kPacMotionVoid("Void");
const char* const kPacMotionVoidKill = "GameResources/SFX/Elements/void_kill.ogg";

// The owner must not be null; callers check it first. The result is null if the owner has no
// Component_Physics.
Component_Physics* pacPhysics(const Entity* owner)
{
    return dynamic_cast<Component_Physics*>(owner->getComponent(kPacMotionPhysics));
}

} // namespace

const FieldTable* Component_PacmanMotion::fieldTable() const
{
    using C = Component_PacmanMotion;
    static const FieldTable table =
        FieldTable::of<C>(field::saved("dirX", &C::dirX, 1), field::saved("dirY", &C::dirY, 0),
                          field::saved("nextDirX", &C::nextDirX, 1), field::saved("nextDirY", &C::nextDirY, 0),
                          field::saved("speed", &C::speed, 1.0f), field::saved("paused", &C::paused, true));
    return &table;
}

Component_PacmanMotion* Component_PacmanMotion::of(const Entity* entity)
{
    return entity != nullptr ? dynamic_cast<Component_PacmanMotion*>(entity->getComponent(kPacMotionType)) : nullptr;
}

void Component_PacmanMotion::playLoopOnce(Entity* entity, const std::string& name)
{
    if (entity == nullptr) return;
    auto* render = dynamic_cast<Component_Render*>(entity->getComponent(kPacMotionRender));
    auto* animation = dynamic_cast<Component_Animation*>(entity->getComponent(kPacMotionAnimation));
    // A missing first frame, such as "Right0" for "Right", leaves the present animation running.
    if (render == nullptr || animation == nullptr || !render->hasFrame(name + "0")) return;
    // The animation is requested on every unpaused step, and without this test it would be stuck
    // at its start.
    if (animation->animID == name && animation->playing) return;
    animation->play(name, animation->frameRate, true, false);
}

void Component_PacmanMotion::onAttach()
{
    Component::onAttach();
    dirX = nextDirX = 1;
    dirY = nextDirY = 0;
    speed = 1.0f;
    paused = true;
    if (owner == nullptr) return;
    // Steering comes in through ControlUpdate; the other events pause, resume, reset or kill.
    for (const StringHash& name : {entity_events::Global, entity_events::Collision, entity_events::ControlUpdate,
                                   entity_events::EventRestoreState, entity_events::BeginDie})
        owner->addListener(this, name);
}

void Component_PacmanMotion::update(float)
{
    if (paused || owner == nullptr) return;
    if (Component_Physics* physics = pacPhysics(owner)) {
        // Releasing the controls queues (0, 0), which is no turn, so the body runs on as before.
        const bool queued = nextDirX != 0 || nextDirY != 0;
        // A blocked turn stays queued and is tested again on each step. Running right with up
        // held, the body goes on to the right until the cells above are free.
        if (queued && !physics->isBlocked(static_cast<float>(nextDirX) * speed, static_cast<float>(nextDirY) * speed)) {
            dirX = nextDirX;
            dirY = nextDirY;
            // A vertical turn rounds x to a whole cell, 12.4 to 12 and 12.5 to 13, so the body
            // fits the corridor. The next line does the same with y for a horizontal one. Both
            // also apply while the held direction is the current one, which keeps the body in
            // line.
            if (nextDirY != 0) owner->x = std::floor(owner->x + 0.5f);
            if (dirX != 0) owner->y = std::floor(owner->y + 0.5f);
        }
        // Written even if the turn was refused, with the old direction.
        physics->velocity.set(static_cast<float>(dirX) * speed, static_cast<float>(dirY) * speed);
    }
    updateAnimation();
}

void Component_PacmanMotion::updateAnimation()
{
    if (owner == nullptr) return;
    // Only the four straight directions have an animation; a diagonal or a standstill keeps the
    // last one.
    if (dirX == 0 && dirY < 0)
        playLoopOnce(owner, "Down");
    else if (dirX == 0 && dirY > 0)
        playLoopOnce(owner, "Up");
    else if (dirX > 0 && dirY == 0)
        playLoopOnce(owner, "Right");
    else if (dirX < 0 && dirY == 0)
        playLoopOnce(owner, "Left");
}

void Component_PacmanMotion::onEntityEvent(const EntityEvent& event)
{
    if (owner == nullptr) return;
    if (event.is(entity_events::EventRestoreState)) {
        dirX = nextDirX = 1;
        dirY = nextDirY = 0;
        // The velocity is set to match the reset direction at once, without waiting for an update.
        if (Component_Physics* physics = pacPhysics(owner)) physics->velocity.set(speed, 0.0f);
    } else if (const auto* global = dynamic_cast<const EventGlobal*>(&event)) {
        if (global->eventName == "started_control") {
            paused = false;
        } else if (global->eventName == "stopped_control") {
            paused = true;
            // update returns early while paused, so the last velocity would keep moving the body
            // if it were not zeroed here.
            if (Component_Physics* physics = pacPhysics(owner)) physics->velocity.set(0.0f, 0.0f);
        }
    } else if (const auto* collision = dynamic_cast<const EventCollision*>(&event)) {
        // Collisions that carry no particle, or one of another type, have no effect here.
        if (collision->particle == nullptr || collision->particle->getType() != kPacMotionVoid) return;
        if (auto* defense = dynamic_cast<Component_Defense*>(owner->getComponent(kPacMotionDefense))) {
            defense->applyDamage(DamageInfo{99.0f, damage_types::Physical, nullptr}, false, true);
        } else if (EntityManager* manager = owner->getManager()) {
            manager->removeEntity(owner);
        }
        owner->playSoundIfInView(kPacMotionVoidKill);
    } else if (event.is(entity_events::BeginDie)) {
        paused = true;
    } else if (const auto* control = dynamic_cast<const EventControlUpdate*>(&event)) {
        // Truncation makes only a full deflection count: 0.7 becomes 0, while 1.0 stays 1 and -1.0
        // stays -1.
        nextDirX = static_cast<int32_t>(std::trunc(control->x));
        nextDirY = static_cast<int32_t>(std::trunc(control->y));
    }
}
