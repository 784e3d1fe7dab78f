/*
 * Decides when creatures spit and what a flying spit does on contact. The Spiter works as a small
 * state machine: while looking it searches for a target or spits by chance, then waits until a
 * launch starts or its target is removed before it looks again, turning round first if necessary.
 * The SpiterPlant keeps no such state and decides afresh in each update. Both only switch their
 * Launcher on and off and aim it, while the Spit component handles the collision, dealing damage
 * or dropping a particle.
 */
#include "components/creatures/Spitters.h"

#include <cmath>

#include "components/body/Component_Motion.h"
#include "components/combat/Component_Launcher.h"
#include "components/creatures/CreatureParts.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Defense.h"
#include "entities/Component_Render.h"
#include "entities/EntityManager.h"
#include "entities/EntityPredicates.h"
#include "fields/FieldTable.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"
#include "world/SpatialHashCell.h"

namespace {

const StringHash kSpitLauncher("Launcher");
const StringHash kSpitRender("Render");
const StringHash kSpitAnimation("Animation");
const StringHash kSpitDefense("Defense");

// An entity without a "Defense" component cannot be dead and counts as alive.
bool notDead(const Entity& entity)
{
    const auto* defense = creatures::part<Component_Defense>(&entity, kSpitDefense);
    return defense == nullptr || !defense->isDead();
}

// True when the vertical extents overlap: heights 4 and 2 need centres less than 3 apart. Boxes
// that only touch do not count.
bool overlapsInHeight(const Entity& a, const Entity& b)
{
    return std::fabs(creatures::centreY(a) - creatures::centreY(b)) < (a.height + b.height) / 2.0f;
}

// Every entity of the grid's spatial cells, in cell and list order.
template <class Visit>
void visitBoardEntities(const ParticleGrid* grid, Visit&& visit)
{
    // The cells' own entity lists are walked directly, so a visitor must not add or remove
    // entities. A null grid visits nothing.
    if (grid == nullptr) return;
    const uint32_t cells = grid->getHashColumns() * grid->getHashRows();
    for (uint32_t index = 0; index < cells; ++index)
        for (Entity* entity : grid->getSpatialCell(index).entities) visit(entity);
}

ParticleGrid* gridOf(const Entity* entity)
{
    EntityManager* manager = entity != nullptr ? entity->getManager() : nullptr;
    return manager != nullptr ? manager->getGrid() : nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Spiter

Component_Spiter::Component_Spiter() = default;
Component_Spiter::~Component_Spiter() = default;

const FieldTable* Component_Spiter::fieldTable() const
{
    using C = Component_Spiter;
    static const FieldTable table = FieldTable::of<C>(
        field::saved("aggroRange", &C::aggroRange, 0.0f), field::saved("spitChance", &C::spitChance, 0.0f),
        field::saved("stand", &C::stand, true), field::copiedBy<C>([](const C& from, C& to) {
            // The predicate is owned, so a copy gets its own clone; a null one is copied as null.
            to.isTarget.reset(from.isTarget != nullptr ? from.isTarget->clone() : nullptr);
        }));
    return &table;
}

void Component_Spiter::onAttach()
{
    Component::onAttach();
    isTarget.reset();
    target.reset();
    // When the target disappears the Spiter stops shooting and looks for another one.
    target.setOnRemoved([this](Entity*) { reset(); });
    looking = false;
    if (owner == nullptr) return;
    for (const StringHash& name :
         {entity_events::BoardReady, entity_events::BeginDie, entity_events::Removed, launcher_events::launchStart,
          launcher_events::launchEnd, entity_events::AnimationEnded})
        owner->addListener(this, name);
}

// Only an object is accepted for "isTarget". Without a predicate findTarget returns null at once,
// which leaves spitting by chance.
bool Component_Spiter::deserialize(const qz::tools::JSONNode* json)
{
    if (!Component::deserialize(json)) return false;
    const PropertySource source = findProperty("isTarget", json, templateNode, false);
    if (source.node != nullptr && source.node->isObject()) {
        isTarget.reset(EntityPredicate::create(source.node));
        if (isTarget == nullptr)
            qz::tools::log("[Spiter] \"isTarget\" of %s names no entity predicate; it only spits at random",
                           owner != nullptr ? owner->getType().c_str() : "an entity");
    }
    return true;
}

void Component_Spiter::onDetach()
{
    isTarget.reset();
    target.reset();
    Component::onDetach();
}

// Picks the nearest match by horizontal distance among living, enabled entities at an overlapping
// height. The limit starts at aggroRange and shrinks with each find: with range 10, candidates at
// 6 and then 4 end with the one at 4. The comparison is strict, so range 0 finds nobody and the
// first of two equal distances wins.
Entity* Component_Spiter::findTarget() const
{
    if (isTarget == nullptr || owner == nullptr) return nullptr;
    Entity* best = nullptr;
    float bestDistance = aggroRange;
    const float cx = creatures::centreX(*owner);
    visitBoardEntities(grid, [&](Entity* e) {
        if (e == owner || !e->isEnabled() || !isTarget->test(e) || !notDead(*e)) return;
        const float d = std::fabs(creatures::centreX(*e) - cx);
        if (d < bestDistance && overlapsInHeight(*e, *owner)) {
            best = e;
            bestDistance = d;
        }
    });
    return best;
}

void Component_Spiter::startShooting()
{
    if (launcher != nullptr) launcher->startShooting();
}

void Component_Spiter::lookForTarget()
{
    if (launcher == nullptr) {
        if (!loggedNoLauncher)
            qz::tools::log("[Spiter] %s has no Launcher; it does not spit", owner->getType().c_str());
        loggedNoLauncher = true;
        return;
    }
    if (Entity* t = findTarget()) {
        aimAt(t);
        return;
    }
    // Tested on each step spent looking without a target. Success ends the looking, so there is no
    // second draw until reset allows it.
    if (creatures::chance(spitChance)) {
        if (render != nullptr) launcher->facingRight = render->flipX;
        startShooting();
        looking = false;
    }
}

// Shoots at once when already facing the target. Otherwise it either plays "Turn" and leaves the
// shot to the animation's end, or turns on the spot when there is no such frame or no Animation.
// Without a Render the Spiter counts as facing right.
void Component_Spiter::aimAt(Entity* t)
{
    target.set(t);
    const int d = render != nullptr ? render->getDirection() : 1;
    const bool right = creatures::centreX(*t) > creatures::centreX(*owner);
    // Searching pauses here, so a running turn or shot is not started again on the next step.
    looking = false;
    if ((right && d == 1) || (!right && d == -1)) {
        startShooting();
        return;
    }
    auto* animation = creatures::part<Component_Animation>(owner, kSpitAnimation);
    if (render != nullptr && render->hasFrame("Turn0") && animation != nullptr) {
        animation->play("Turn", animation->frameRate, false, false);
        return;
    }
    launcher->facingRight = right;
    if (render != nullptr) render->flipX = !right;
    startShooting();
}

void Component_Spiter::releaseTarget()
{
    target.reset();
}

// Returns to the looking state. It runs when the board is ready, when a launch starts and when the
// target is removed.
void Component_Spiter::reset()
{
    if (launcher != nullptr) launcher->stopShooting();
    releaseTarget();
    looking = true;
}

// Unlike reset it leaves looking off and disables the component, so a dying or removed Spiter
// starts no further shot.
void Component_Spiter::quit()
{
    if (launcher != nullptr) launcher->stopShooting();
    setEnabled(false);
    releaseTarget();
    looking = false;
}

void Component_Spiter::update(float dt)
{
    if (owner == nullptr) return;
    if (looking) lookForTarget();
    // A zero move in each step holds a standing Spiter in place.
    if (stand && motion != nullptr) motion->move(0.0f, 0.0f, dt);
}

void Component_Spiter::onEntityEvent(const EntityEvent& event)
{
    if (owner == nullptr) return;
    if (const auto* ready = dynamic_cast<const EventBoardReady*>(&event)) {
        // The sibling components are looked up once here and kept; update and the other handlers
        // test them for null, as an entity may lack them.
        launcher = creatures::part<Component_Launcher>(owner, kSpitLauncher);
        motion = Component_Motion::get(owner);
        render = creatures::part<Component_Render>(owner, kSpitRender);
        if (launcher != nullptr && render != nullptr) launcher->facingRight = render->getDirection() == 1;
        // The board in the event is preferred; without one the grid comes from the owner's
        // manager.
        grid = ready->board != nullptr ? ready->board->getGrid() : gridOf(owner);
        reset();
    } else if (event.is(launcher_events::launchStart)) {
        // Shooting is switched off as soon as a launch starts, so each further shot needs a new
        // decision by lookForTarget.
        reset();
    } else if (const auto* ended = dynamic_cast<const EventAnimationEnded*>(&event)) {
        if (ended->animID != "Turn" || render == nullptr) return;
        // The picture is flipped before its direction is read, so that the launcher aims the new
        // way. The target is released after the shot is ordered, and looking stays off until the
        // launch starts.
        render->flipX = !render->flipX;
        if (launcher != nullptr) launcher->facingRight = render->getDirection() == 1;
        startShooting();
        releaseTarget();
    } else if (event.is(entity_events::BeginDie)) {
        quit();
    } else if (const auto* removed = dynamic_cast<const EventRemoved*>(&event)) {
        if (removed->entity == owner) quit();
    }
}

// ---------------------------------------------------------------------------------------
// SpiterPlant

const FieldTable* Component_SpiterPlant::fieldTable() const
{
    using C = Component_SpiterPlant;
    static const FieldTable table = FieldTable::of<C>(field::saved("aggroRange", &C::aggroRange, 0.0f));
    return &table;
}

// Considers living entities that are HUMAN or CONTROLLED, within aggroRange and at an overlapping
// height. A CONTROLLED one already held is not displaced by one that is only HUMAN: held at
// distance 8, it stays when a HUMAN turns up at 3. A CONTROLLED candidate must still be nearer
// than the current best to replace it.
Entity* Component_SpiterPlant::findTarget() const
{
    if (owner == nullptr) return nullptr;
    Entity* best = nullptr;
    float bestDistance = aggroRange;
    const float cx = creatures::centreX(*owner);
    visitBoardEntities(gridOf(owner), [&](Entity* e) {
        if (e == owner || !e->hasAnyCategory(categories::HUMAN | categories::CONTROLLED) || !notDead(*e)) return;
        const float d = std::fabs(creatures::centreX(*e) - cx);
        if (!(d < bestDistance) || !overlapsInHeight(*e, *owner)) return;
        const bool controlled = e->hasAnyCategory(categories::CONTROLLED);
        if (controlled || best == nullptr || !best->hasAnyCategory(categories::CONTROLLED)) {
            best = e;
            bestDistance = d;
        }
    });
    return best;
}

void Component_SpiterPlant::update(float dt)
{
    if (owner == nullptr) return;
    if (auto* launcher = creatures::part<Component_Launcher>(owner, kSpitLauncher)) {
        const auto* defense = creatures::part<Component_Defense>(owner, kSpitDefense);
        // A dead plant stops shooting and returns before the move below, so it is no longer held
        // in place.
        if (defense != nullptr && defense->isDead()) {
            launcher->stopShooting();
            return;
        }
        if (Entity* t = findTarget()) {
            const bool right = creatures::centreX(*t) > creatures::centreX(*owner);
            // Called on every step with a target in reach, and the aim is refreshed each time, so
            // the plant follows a target that passes to its other side.
            launcher->startShooting();
            launcher->facingRight = right;
            if (auto* render = creatures::part<Component_Render>(owner, kSpitRender)) render->flipX = right;
        } else {
            launcher->stopShooting();
        }
    }
    // Runs with or without a Launcher, keeping a living plant where it stands.
    if (Component_Motion* motion = Component_Motion::get(owner)) motion->move(0.0f, 0.0f, dt);
}

// ---------------------------------------------------------------------------------------
// Spit

const FieldTable* Component_Spit::fieldTable() const
{
    using C = Component_Spit;
    // The categories are only copied here, because deserialize reads them through Entity's own
    // converter.
    static const FieldTable table =
        FieldTable::of<C>(field::saved("damage", &C::damage), field::saved("dropParticle", &C::dropParticle),
                          field::copied(&C::categories));
    return &table;
}

void Component_Spit::onAttach()
{
    Component::onAttach();
    damage = 1.0f;
    categories = CategoryMask();
    dropParticle = StringHash("");
    if (owner != nullptr) owner->addListener(this, entity_events::Collision);
}

bool Component_Spit::deserialize(const qz::tools::JSONNode* json)
{
    if (!Component::deserialize(json)) return false;
    const PropertySource source = findProperty("categories", json, templateNode, false);
    // Without a "categories" property the mask set in onAttach stays as it is.
    if (source.node != nullptr) categories = Entity::categoriesFromJSON(source.node);
    return true;
}

void Component_Spit::onEntityEvent(const EntityEvent& event)
{
    const auto* hit = dynamic_cast<const EventCollision*>(&event);
    if (hit == nullptr || owner == nullptr) return;
    EntityManager* manager = owner->getManager();
    if (Entity* other = hit->other) {
        // An entity outside the wanted categories, or an ETHEREAL one, does not stop the spit,
        // which stays alive and flies on.
        if (!other->hasAnyCategory(categories) || other->hasAnyCategory(categories::ETHEREAL)) return;
        if (auto* defense = creatures::part<Component_Defense>(other, kSpitDefense)) {
            // The result tells whether the damage took effect and chooses between the two hit
            // effects.
            const bool landed = defense->applyDamage(DamageInfo{damage, dropParticle, owner}, false, false);
            // The effect appears midway between the two centres: 10 and 14 give 12.
            const float mx = (creatures::centreX(*other) + creatures::centreX(*owner)) * 0.5f;
            const float my = (creatures::centreY(*other) + creatures::centreY(*owner)) * 0.5f;
            const auto* render = creatures::part<Component_Render>(owner, kSpitRender);
            const bool facingRight = render == nullptr || render->getDirection() == 1;
            if (landed)
                spawnHitEffect(manager, mx, my, facingRight);
            else
                spawnNoDamageHitEffect(manager, mx, my, facingRight);
        }
        // Reached also when the struck entity has no Defense: the spit is used up without damage
        // or effect.
        if (manager != nullptr) manager->removeEntity(owner);
        return;
    }
    // Only hits without another entity get here. The particle goes into the cell at the spit's own
    // corner, not the cell it struck, and only if that cell is empty and inside the grid.
    if (dropParticle != StringHash("") && manager != nullptr && manager->getGrid() != nullptr) {
        ParticleGrid* grid = manager->getGrid();
        const int32_t x = static_cast<int32_t>(owner->x), y = static_cast<int32_t>(owner->y);
        // The signs are tested before the casts, since -1 as uint32_t would become 4294967295.
        if (x >= 0 && y >= 0 && grid->isInside(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) &&
            grid->getParticle(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) == nullptr)
            grid->addParticle(static_cast<uint32_t>(x), static_cast<uint32_t>(y), dropParticle);
    }
    // The spit is removed whether or not a particle was placed.
    if (manager != nullptr) manager->removeEntity(owner);
}
