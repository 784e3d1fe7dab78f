/*
 * Switches an entity between walking and standing to shoot, on a timer that update() runs.
 * BoardReady looks up the movement and launcher parts and picks which condition can block the
 * unit. Each time the delay has passed, update() either searches for a target or checks the one it
 * holds: a find leads to startShooting(), a loss to resumeWalking(). The target reference also
 * resumes the walk by itself when its entity is removed. While the component is disabled, by death
 * or by another entity's control, that callback does nothing.
 */
#include "components/siege/Component_WalkingLauncher.h"

#include <algorithm>
#include <cmath>

#include "components/body/BodyComponents.h"
#include "components/body/Component_Motion.h"
#include "components/body/Component_Physics.h"
#include "components/combat/Component_Launcher.h"
#include "components/reactions/Component_ParticleCovered.h"
#include "elements/ParticlePredicates.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Defense.h"
#include "entities/Component_Removal.h"
#include "entities/Component_Render.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeView.h"
#include "entities/EntityPredicates.h"
#include "fields/FieldTable.h"
#include "fields/PropertyCodec.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "world/ParticleGrid.h"

namespace {

const StringHash kWalkLaunchName("WalkingLauncher");
const StringHash kWalkLaunchLauncher("Launcher");
const StringHash kWalkLaunchDefense("Defense");
const StringHash kWalkLaunchCovered("ParticleCovered");
const StringHash kWalkLaunchDrown("Drown");
constexpr float kLauncherStep = 1.0f / 60.0f;

Component_Physics* launcherPhysics(Entity* entity)
{
    return entity != nullptr ? dynamic_cast<Component_Physics*>(entity->getComponent(body_names::Physics)) : nullptr;
}

// An entity without a "Defense" cannot be dead and stays a valid target.
bool livingOrMortal(const Entity* entity)
{
    const auto* defense = dynamic_cast<const Component_Defense*>(entity->getComponent(kWalkLaunchDefense));
    return defense == nullptr || !defense->isDead();
}

} // namespace

Component_WalkingLauncher::Component_WalkingLauncher() = default;
Component_WalkingLauncher::~Component_WalkingLauncher() = default;

const FieldTable* Component_WalkingLauncher::fieldTable() const
{
    using C = Component_WalkingLauncher;
    // The timer is copied but not saved, and onAttach() sets it back to 0. The predicate is only
    // written and cloned here; deserialize() reads it.
    static const FieldTable table = FieldTable::of<C>(
        field::saved("range", &C::range, 50), field::saved("searchTargetDelay", &C::searchTargetDelay, 1.0f),
        field::copied(&C::timer),
        field::writtenNode<C>("targetTest",
                              [](const C& c) -> qz::tools::JSONNode* {
                                  return c.targetTest != nullptr ? c.targetTest->serialize() : nullptr;
                              }),
        field::copiedBy<C>([](const C& from, C& to) {
            to.targetTest.reset(from.targetTest != nullptr ? from.targetTest->clone() : nullptr);
        }));
    return &table;
}

bool Component_WalkingLauncher::deserialize(const qz::tools::JSONNode* json)
{
    if (!Component::deserialize(json)) return false;
    const PropertySource source = findProperty("targetTest", json, templateNode, false);
    if (source.node != nullptr && source.node->isObject()) targetTest.reset(EntityPredicate::create(source.node));
    // Loading still succeeds without a predicate; searchTarget() then returns null each time.
    if (targetTest == nullptr)
        qz::tools::log("[WalkingLauncher] %s has no usable \"targetTest\": it shoots at nothing",
                       owner != nullptr ? owner->getType().c_str() : "an entity");
    return true;
}

void Component_WalkingLauncher::onAttach()
{
    Component::onAttach();
    timer = 0.0f;
    target.reset();
    target.setOnRemoved([this](Entity*) {
        // A dying or controlled walker is disabled and must not be sent walking by the loss of its
        // target.
        if (enabled) resumeWalking();
    });
    movementH = nullptr;
    launcher = nullptr;
    blockedBy = Blocked::Never;
    if (owner == nullptr) return;
    owner->addListener(this, entity_events::BeginDie);
    owner->addListener(this, entity_events::BoardReady);
}

void Component_WalkingLauncher::onDetach()
{
    target.reset();
    targetTest.reset();
    Component::onDetach();
}

// Looks the component up on each call, so a walker whose blocking component has gone counts as
// free.
bool Component_WalkingLauncher::isBlocked() const
{
    if (owner == nullptr) return false;
    if (blockedBy == Blocked::Covered) {
        const auto* covered = dynamic_cast<const Component_ParticleCovered*>(owner->getComponent(kWalkLaunchCovered));
        return covered != nullptr && covered->isCovered();
    }
    if (blockedBy == Blocked::Drowning) {
        const auto* drown = dynamic_cast<const Component_Drown*>(owner->getComponent(kWalkLaunchDrown));
        return drown != nullptr && drown->drowning;
    }
    return false;
}

void Component_WalkingLauncher::resumeWalking()
{
    if (owner == nullptr) return;
    if (movementH != nullptr) {
        movementH->setEnabled(true);
        // face() may have turned the picture towards a target behind the walker, so it is turned
        // back to the walking direction.
        if (auto* render = dynamic_cast<Component_Render*>(owner->getComponent(body_names::Render)))
            render->faceDirection(static_cast<float>(movementH->getDirX()));
    }
    if (launcher != nullptr) launcher->stopShooting();
    Component_Animation::playLoopOn(owner, "Walk");
}

void Component_WalkingLauncher::dropTarget()
{
    target.reset();
    resumeWalking();
}

void Component_WalkingLauncher::face(Entity* entity)
{
    // Compares left edges; equal positions face left.
    const float d = entity->x - owner->x;
    if (launcher != nullptr) launcher->facingRight = d > 0.0f;
    if (auto* render = dynamic_cast<Component_Render*>(owner->getComponent(body_names::Render)))
        render->faceDirection(d > 0.0f ? 1.0f : -1.0f);
}

void Component_WalkingLauncher::startShooting(float dt)
{
    // The walk goes off before the velocity is cleared, so the walker stands while it shoots;
    // resumeWalking() is the way back.
    if (movementH != nullptr) movementH->setEnabled(false);
    if (Component_Physics* physics = launcherPhysics(owner)) physics->setVelocityX(0.0f);
    if (Component_Motion* motion = Component_Motion::get(owner)) motion->move(0.0f, 0.0f, dt);
    if (launcher != nullptr) launcher->startShooting();
    if (target.get() != nullptr) face(target.get());
    Component_Animation::playLoopOn(owner, "Idle");
}

bool Component_WalkingLauncher::lineOfFireFree(const Entity* entity, float dx)
{
    EntityManager* manager = owner->getManager();
    const ParticleGrid* grid = manager != nullptr ? manager->getGrid() : nullptr;
    // Without a grid no shot counts as free, so no target is found.
    if (grid == nullptr) return false;
    // What blocks the shot depends on the launcher's bullet type, not on the walker.
    std::unique_ptr<ParticlePredicate> obstacle =
        EntityNodeView(launcher != nullptr ? launcher->getBulletType() : StringHash("")).getParticleObstacleTest();
    // Scans between the facing edges. An owner at x 10, width 4, and an entity at 20 to its right
    // give columns 14 to 19; the end column is left out.
    const float from = dx < 0.0f ? owner->x : owner->x + owner->width;
    const float to = dx > 0.0f ? entity->x : entity->x + entity->width;
    const float launchY = launcher != nullptr ? launcher->getLaunchPosition().y : owner->y;
    const int64_t row = static_cast<int64_t>(std::trunc(launchY));
    // Both ends are clamped to the board's columns. When the edges touch, first equals end, no
    // cell is read and the line is free.
    const int64_t first = static_cast<int64_t>(std::max(std::min(from, to), 0.0f));
    const int64_t end = std::min(static_cast<int64_t>(std::max(from, to)), static_cast<int64_t>(grid->getWidth()));
    for (int64_t column = first; column < end; ++column) {
        // Rows off the board read the grid's outside particle.
        const Particle* cell =
            row < 0 ? grid->getOutside() : grid->getParticle(static_cast<uint32_t>(column), static_cast<uint32_t>(row));
        // Without an obstacle test no cell blocks the shot.
        if (obstacle != nullptr && obstacle->test(cell)) return false;
    }
    return true;
}

Entity* Component_WalkingLauncher::searchTarget()
{
    EntityManager* manager = owner != nullptr ? owner->getManager() : nullptr;
    if (manager == nullptr || targetTest == nullptr) return nullptr;
    const float r = static_cast<float>(range);
    // Without a "MovementH" the walker looks to the right.
    const bool right = movementH == nullptr || movementH->getDirX() >= 0;
    // The left rectangle is cut at the board's edge: with the owner at x 30 and a range of 50 it
    // starts at 0 and is 30 wide, ending at the owner's left edge.
    const std::vector<Entity*> found =
        right
            ? manager->getEntitiesInRect(owner->x + owner->width, owner->y, r, owner->height)
            : manager->getEntitiesInRect(std::max(owner->x - r, 0.0f), owner->y, std::min(r, owner->x), owner->height);
    Entity* best = nullptr;
    // Starting at the range also limits the distance between centres, which is stricter than the
    // rectangle. An owner at x 10, width 4, and range 50 searches up to 64, yet an entity centred
    // at 62.5 is 50.5 away and is refused.
    float bestDistance = r;
    for (Entity* e : found) {
        if (e == owner || !targetTest->test(e) || e->getCell() == nullptr || !e->isEnabled() || !livingOrMortal(e))
            continue;
        const float dx = e->getCenterX() - owner->getCenterX();
        // Of two targets equally far away the first one found stays. The height limit is 1.5 owner
        // heights between centres, 15 for an owner 10 high.
        if (!(std::fabs(dx) < bestDistance) ||
            !(std::fabs(e->getCenterY() - owner->getCenterY()) < owner->height * 1.5f))
            continue;
        // Comes last because it walks the grid cell by cell; only candidates nearer than the best
        // so far get here.
        if (!lineOfFireFree(e, dx)) continue;
        best = e;
        bestDistance = std::fabs(dx);
    }
    return best;
}

void Component_WalkingLauncher::takeTarget(Entity* entity)
{
    target.set(entity);
}

void Component_WalkingLauncher::update(float dt)
{
    if (owner == nullptr) return;
    timer += dt;
    if (timer <= searchTargetDelay) return;
    // Subtracting keeps the remainder: at a delay of 1.0 a timer of 1.02 goes on from 0.02. One
    // update does at most one search, so after a long dt the next updates catch up.
    timer -= searchTargetDelay;
    Entity* current = target.get();
    if (current == nullptr) {
        // No target is held here, so the walker is already walking and needs no change.
        if (isBlocked()) return;
        if (Entity* found = searchTarget()) {
            takeTarget(found);
            startShooting(dt);
        }
        return;
    }
    // A target that has lost its cell is given up like one held while blocked.
    if (isBlocked() || current->getCell() == nullptr) {
        dropTarget();
        return;
    }
    // Measured between left edges, unlike the search, and a distance of exactly the range still
    // holds. The line of fire is not tested again for a held target.
    if (std::fabs(current->x - owner->x) > static_cast<float>(range) ||
        std::fabs(current->y - owner->y) > owner->height * 1.5f) {
        // A replacement is taken over without startShooting(), since the launcher is still
        // shooting and the walk is still off.
        target.reset();
        Entity* found = searchTarget();
        if (found == nullptr) {
            resumeWalking();
            return;
        }
        takeTarget(found);
    }
    // Repeated at each check, because the target may have moved to the other side.
    face(target.get());
}

void Component_WalkingLauncher::onEntityEvent(const EntityEvent& event)
{
    if (owner == nullptr || !enabled) return;
    if (event.is(entity_events::BeginDie)) {
        // Also ends any later reaction here: the handler returns early when disabled, and the
        // removal callback tests the same flag.
        setEnabled(false);
        if (launcher != nullptr) launcher->stopShooting();
    } else if (event.is(entity_events::BoardReady)) {
        movementH = Component_MovementH::get(owner);
        launcher = dynamic_cast<Component_Launcher*>(owner->getComponent(kWalkLaunchLauncher));
        // No target is held across a load, so the launcher starts silent until update() finds one.
        if (launcher != nullptr) launcher->stopShooting();
        // A unit with both components is blocked only by being covered; drowning is then not
        // looked at.
        if (owner->getComponent(kWalkLaunchCovered) != nullptr) {
            blockedBy = Blocked::Covered;
        } else if (owner->getComponent(kWalkLaunchDrown) != nullptr) {
            blockedBy = Blocked::Drowning;
        } else {
            blockedBy = Blocked::Never;
        }
    }
}

// ---------------------------------------------------------------- control by another entity

void Component_WalkingLauncher::ControlByOther::startControlBy(Entity* by)
{
    if (owner == nullptr) return;
    if (auto* walker = dynamic_cast<Component_WalkingLauncher*>(owner->getComponent(kWalkLaunchName))) {
        // dropTarget() stops the launcher but turns "MovementH" on again, so it has to run before
        // the base class takes control.
        if (walker->getTarget() != nullptr) walker->dropTarget();
    }
    owner->setComponentEnabled(kWalkLaunchName, false);
    Component_MovementHControlByOther::startControlBy(by);
    if (Component_Physics* physics = launcherPhysics(owner)) physics->setGravityEnabled(false);
}

void Component_WalkingLauncher::ControlByOther::stopControlBy(Entity* by)
{
    Component_MovementHControlByOther::stopControlBy(by);
    if (owner == nullptr) return;
    // The search starts afresh with no target; gravity returns along with it.
    owner->setComponentEnabled(kWalkLaunchName, true);
    if (Component_Physics* physics = launcherPhysics(owner)) physics->setGravityEnabled(true);
}
