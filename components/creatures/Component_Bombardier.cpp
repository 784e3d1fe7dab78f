/*
 * Steers a creature over a target below it and has its Launcher fire from there. It works as a
 * small state machine: it looks for a target, approaches it horizontally, waits in None while the
 * launcher shoots, and on the launchEnd event either looks again or rests. stopAttack hands
 * movement back to the idle movement component between attacks, and its callers set the next
 * state. BoardReady starts the cycle, and death or removal ends it.
 */
#include "components/creatures/Component_Bombardier.h"

#include <cmath>

#include "components/body/Component_Motion.h"
#include "components/body/Component_MovementH.h"
#include "components/body/Component_Physics.h"
#include "components/combat/Component_Launcher.h"
#include "components/creatures/CreatureParts.h"
#include "entities/Component_Defense.h"
#include "entities/Component_Render.h"
#include "entities/EntityManager.h"
#include "entities/EntityPredicates.h"
#include "fields/FieldTable.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "world/GameBoard.h"

namespace {

const StringHash kBomberLauncher("Launcher");
const StringHash kBomberRender("Render");
const StringHash kBomberPhysics("Physics");
const StringHash kBomberDefense("Defense");
const StringHash kBomberMovementH("MovementH");

} // namespace

Component_Bombardier::Component_Bombardier() = default;
Component_Bombardier::~Component_Bombardier() = default;

// launches is carried over on a copy but not saved. The target predicate is cloned, as each
// component owns its own.
const FieldTable* Component_Bombardier::fieldTable() const
{
    using C = Component_Bombardier;
    static const FieldTable table = FieldTable::of<C>(
        field::saved("horizontalRange", &C::horizontalRange, 0.0f),
        field::saved("idleMovement", &C::idleMovement, StringHash("")), field::saved("timer", &C::timer, 0.0f),
        field::saved("idleTime", &C::idleTime, 5.0f), field::saved("launchCount", &C::launchCount, 1),
        field::copied(&C::launches), field::copiedBy<C>([](const C& from, C& to) {
            to.isTarget.reset(from.isTarget != nullptr ? from.isTarget->clone() : nullptr);
        }));
    return &table;
}

void Component_Bombardier::onAttach()
{
    Component::onAttach();
    isTarget.reset();
    target.reset();
    // If the target disappears, the attack is broken off and the search starts anew, so the
    // creature does not stay in None waiting for a volley at something gone.
    target.setOnRemoved([this](Entity*) {
        stopAttack();
        behaviour = Behaviour::LookForTarget;
    });
    launches = 0;
    if (owner == nullptr) return;
    for (const StringHash& name : {entity_events::BoardReady, entity_events::Removed, entity_events::BeginDie,
                                   entity_events::Collision, launcher_events::launchEnd})
        owner->addListener(this, name);
}

// Without a usable isTarget object the predicate stays null after attaching, and findTarget then
// returns null at once.
bool Component_Bombardier::deserialize(const qz::tools::JSONNode* json)
{
    if (!Component::deserialize(json)) return false;
    const PropertySource source = findProperty("isTarget", json, templateNode, false);
    if (source.node != nullptr && source.node->isObject()) {
        isTarget.reset(EntityPredicate::create(source.node));
        if (isTarget == nullptr)
            qz::tools::log("[Bombardier] \"isTarget\" of %s names no entity predicate; it finds no target",
                           owner != nullptr ? owner->getType().c_str() : "an entity");
    }
    return true;
}

void Component_Bombardier::onDetach()
{
    isTarget.reset();
    target.reset();
    Component::onDetach();
}

// Picks the living candidate nearest along x that has a Defense and an unobstructed column above
// it. Since bestDistance starts at the range and the test is strict, a horizontalRange of 0 finds
// nothing.
Entity* Component_Bombardier::findTarget() const
{
    if (owner == nullptr || isTarget == nullptr || owner->getManager() == nullptr) return nullptr;
    const float c = creatures::centreX(*owner), r = horizontalRange;
    // The search area reaches from height 0 up to the creature's own y. Its left edge is cut off
    // at 0 and the width shrinks to match: with centre 3 and range 10 it starts at 0 and is 13
    // wide, so the right edge stays at 13.
    const std::vector<Entity*> found =
        owner->getManager()->getEntitiesInRect(std::max(c - r, 0.0f), 0.0f, std::min(c, r) + r, owner->y);
    const ParticleGrid* grid = owner->getManager()->getGrid();
    Entity* best = nullptr;
    float bestDistance = r;
    for (Entity* candidate : found) {
        if (candidate == owner || !EntityIsAlive::strict().test(candidate) || !isTarget->test(candidate)) continue;
        const auto* defense = creatures::part<Component_Defense>(candidate, kBomberDefense);
        if (defense == nullptr || defense->isDead()) continue;
        const float d = std::fabs(creatures::centreX(*candidate) - c);
        // Written as a negation so that a distance that is not a number is rejected as well.
        if (!(d < bestDistance)) continue;
        const int32_t column = static_cast<int32_t>(creatures::centreX(*candidate));
        // y grows upwards, so this is the upper edge of the candidate. With the creature at y 20
        // and a candidate at y 4 of height 2, rows 20 down to 7 have to be clear, in the column of
        // the candidate's centre.
        const int32_t bottom = static_cast<int32_t>(candidate->y + candidate->height);
        bool clear = true;
        for (int32_t row = static_cast<int32_t>(owner->y); row > bottom && clear; --row) {
            const Particle* particle = creatures::cellAt(grid, column, row);
            clear = !creatures::hasElementProperty(particle, ElementProperty::Solid) &&
                    !creatures::hasElementProperty(particle, ElementProperty::PhysicsCollides);
        }
        if (!clear) continue;
        best = candidate;
        bestDistance = d;
    }
    return best;
}

// Turns the idle movement off first, so that it does not compete with approach over where the
// creature goes. A target exactly below counts as being to the right.
void Component_Bombardier::engage(Entity* t)
{
    target.set(t);
    if (idleMovement != StringHash("")) owner->setComponentEnabled(idleMovement, false);
    behaviour = Behaviour::Approach;
    if (auto* render = creatures::part<Component_Render>(owner, kBomberRender))
        render->faceDirection(creatures::centreX(*t) - creatures::centreX(*owner) >= 0.0f ? 1.0f : -1.0f);
}

void Component_Bombardier::approach(float dt)
{
    Entity* t = target.get();
    if (t == nullptr) {
        behaviour = Behaviour::LookForTarget;
        return;
    }
    const float dx = creatures::centreX(*t) - creatures::centreX(*owner);
    const float s = dx > 0.0f ? 1.0f : dx < 0.0f ? -1.0f : 0.0f;
    // s * dx is the horizontal distance without its sign: dx of -0.6 gives 0.6 and starts the
    // attack, -3 gives 3 and moves left. Exactly above the target it is 0, which attacks too.
    if (s * dx < 1.0f) {
        startAttack();
        return;
    }
    if (motion != nullptr) motion->move(s, 0.0f, dt);
}

// Fires the way the sprite faces, or to the right without a Render, and halts the body so that no
// leftover speed carries it off the target. In None update does nothing; the launchEnd event leads
// out of it.
void Component_Bombardier::startAttack()
{
    if (launcher != nullptr) {
        const auto* render = creatures::part<Component_Render>(owner, kBomberRender);
        launcher->facingRight = render == nullptr || render->getDirection() == 1;
        launcher->startShooting();
    }
    if (motion != nullptr) motion->stop();
    if (auto* physics = creatures::part<Component_Physics>(owner, kBomberPhysics)) physics->velocity.set(0.0f, 0.0f);
    behaviour = Behaviour::None;
}

// Undoes both engage and startAttack, so it also serves to give up an approach before any shot. It
// leaves behaviour as it was; the caller has to set it.
void Component_Bombardier::stopAttack()
{
    if (launcher != nullptr) launcher->stopShooting();
    target.reset();
    if (motion != nullptr) motion->resume();
    if (owner == nullptr || idleMovement == StringHash("")) return;
    owner->setComponentEnabled(idleMovement, true);
    // The approach may have turned the sprite, so it is faced again the way MovementH is heading.
    if (idleMovement == kBomberMovementH) {
        const auto* mover = creatures::part<Component_MovementH>(owner, kBomberMovementH);
        auto* render = creatures::part<Component_Render>(owner, kBomberRender);
        if (mover != nullptr && render != nullptr) render->faceDirection(static_cast<float>(mover->getDirX()));
    }
}

// Once the timer passes idleTime, the launch count starts from 0 again, which allows a full new
// series of attacks.
void Component_Bombardier::rest(float dt)
{
    timer += dt;
    if (timer > idleTime) {
        launches = 0;
        stopAttack();
        behaviour = Behaviour::LookForTarget;
    }
}

// Unlike stopAttack, this restores neither Motion nor the idle movement, because the creature is
// finished.
void Component_Bombardier::quit()
{
    if (launcher != nullptr) launcher->stopShooting();
    setEnabled(false);
    target.reset();
    behaviour = Behaviour::None;
}

void Component_Bombardier::update(float dt)
{
    if (owner == nullptr) return;
    switch (behaviour) {
    case Behaviour::LookForTarget:
        if (Entity* t = findTarget()) engage(t);
        break;
    case Behaviour::Approach:
        approach(dt);
        break;
    case Behaviour::Rest:
        rest(dt);
        break;
    case Behaviour::None:
        break;
    }
}

void Component_Bombardier::onEntityEvent(const EntityEvent& event)
{
    if (owner == nullptr) return;
    if (const auto* ready = dynamic_cast<const EventBoardReady*>(&event)) {
        launcher = creatures::part<Component_Launcher>(owner, kBomberLauncher);
        motion = Component_Motion::get(owner);
        board = ready->board;
        // Brings the creature into its idle movement, whatever state was loaded.
        stopAttack();
        behaviour = Behaviour::LookForTarget;
    } else if (event.is(launcher_events::launchEnd)) {
        ++launches;
        stopAttack();
        // With launchCount 3, the first two launches lead straight to a new search and the third
        // to a rest.
        if (launches < launchCount) {
            behaviour = Behaviour::LookForTarget;
        } else {
            behaviour = Behaviour::Rest;
            timer = 0.0f;
        }
    } else if (const auto* hit = dynamic_cast<const EventCollision*>(&event)) {
        Entity* t = target.get();
        // Just a collision with a grid cell during the approach matters; one without a particle is
        // ignored.
        if (behaviour != Behaviour::Approach || hit->particle == nullptr || t == nullptr) return;
        const bool right = creatures::centreX(*t) > creatures::centreX(*owner);
        // A wall on the side of the target means it cannot be reached, so the creature rests
        // before it searches again. Bumps on the other sides do not stop it.
        if ((right && hit->side == EventCollision::Right) || (!right && hit->side == EventCollision::Left)) {
            stopAttack();
            behaviour = Behaviour::Rest;
            timer = 0.0f;
        }
    } else if (event.is(entity_events::BeginDie)) {
        quit();
    } else if (const auto* removed = dynamic_cast<const EventRemoved*>(&event)) {
        if (removed->entity == owner) quit();
    }
}
