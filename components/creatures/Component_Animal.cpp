/*
 * Decides at each update where an animal heads, whether it jumps and whether it attacks, and
 * passes the outcome to Motion as one direction. The update runs its timers down, lets
 * updateTargets fill in the danger cell, the threat and the target, picks one reaction by a fixed
 * order of urgency, and then checks for a wall in the way. The probes for sight, walls and jumps
 * read the particle grid, where y grows upwards. Motion, Combo and Attack are looked up when
 * BoardReady arrives, so no order is given before that. The second class switches this brain and
 * the weapons off while another entity holds the body.
 */
#include "components/creatures/Component_Animal.h"

#include <algorithm>
#include <cmath>

#include "components/body/Component_Motion.h"
#include "components/body/Component_Physics.h"
#include "components/combat/Component_Attack.h"
#include "components/combat/Component_Combo.h"
#include "components/creatures/CreatureParts.h"
#include "components/presentation/MusicDance.h"
#include "entities/Component_Render.h"
#include "entities/EntityManager.h"
#include "entities/EntityPredicates.h"
#include "fields/FieldTable.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"
#include "world/SpatialHashCell.h"

const StringHash Component_Animal::TYPE_NAME("Animal");

namespace {

const StringHash kAnimalMotion("Motion");
const StringHash kAnimalAttack("Attack");
const StringHash kAnimalCombo("Combo");
const StringHash kAnimalLauncher("Launcher");
const StringHash kAnimalPhysics("Physics");
const StringHash kAnimalRender("Render");
const StringHash kAnimalDangers[] = {StringHash("Lava"), StringHash("Fire"), StringHash("Acid"), StringHash("Void")};
constexpr float kAnimalPanicTime = 1.2f;
constexpr float kAnimalJumpHold = 1.25f;
// Compared with a squared distance, so a special target is followed while its centre is more than
// 5 units away.
constexpr float kAnimalFollowDistance2 = 25.0f;

// Scales a vector to length 1, so (3, 4) becomes (0.6, 0.8). Coinciding centres give a zero vector
// instead of a division by zero.
void unitVector(float x, float y, float& outX, float& outY)
{
    const float length = std::sqrt(x * x + y * y);
    if (length <= 0.0f) {
        outX = outY = 0.0f;
        return;
    }
    outX = x / length;
    outY = y / length;
}

// Skips the square root, so whatever it is compared with has to be squared too: centres 3 and 4
// apart on the two axes give 25.
float squaredCentreDistance(const Entity& a, const Entity& b)
{
    const float dx = creatures::centreX(a) - creatures::centreX(b);
    const float dy = creatures::centreY(a) - creatures::centreY(b);
    return dx * dx + dy * dy;
}

ParticleGrid* animalGrid(const Entity* owner)
{
    EntityManager* manager = owner != nullptr ? owner->getManager() : nullptr;
    return manager != nullptr ? manager->getGrid() : nullptr;
}

} // namespace

Component_Animal::Component_Animal() = default;
Component_Animal::~Component_Animal() = default;

// The table is built on the first call and shared by all instances. jumpHoldTime travels with a
// copy but is not saved. isEnemy needs its own copy step because it is held by a unique_ptr: the
// copy gets a clone, or null if the source has none.
const FieldTable* Component_Animal::fieldTable() const
{
    using C = Component_Animal;
    static const FieldTable table = FieldTable::of<C>(
        field::saved("active", &C::active, true), field::saved("foodChainOrder", &C::foodChainOrder, 5),
        field::saved("hostile", &C::hostile, false), field::saved("cannibal", &C::cannibal, false),
        field::saved("eatsMeat", &C::eatsMeat, false), field::saved("eatsVegetals", &C::eatsVegetals, false),
        field::saved("maxHunger", &C::maxHunger, 5.0f), field::saved("hungerCount", &C::hungerCount, 0.0f),
        field::saved("nutritionalValue", &C::nutritionalValue, 5.0f), field::saved("panicCount", &C::panicCount, 0.0f),
        // The hours, the waking range, the pause left and the followed types come from the
        // template on a copy.
        field::saved("wakeTime", &C::wakeTime, 0).notCopied(), field::saved("sleepTime", &C::sleepTime, 24).notCopied(),
        field::saved("rangeWake", &C::rangeWake, 40).notCopied(), field::saved("rangeSleep", &C::rangeSleep, 8),
        field::saved("pause", &C::pause, 1.0f), field::saved("pauseCount", &C::pauseCount, 0.0f).notCopied(),
        field::saved("fixedPause", &C::fixedPause, false), field::saved("idleChance", &C::idleChance, 0.0f),
        field::saved("jumpChance", &C::jumpChance, 0.0f), field::copied(&C::jumpHoldTime),
        field::saved("attackChance", &C::attackChance, 0.0f),
        field::saved("isPlayingCustomIdle", &C::isPlayingCustomIdle),
        field::saved("checkForStunEntities", &C::checkForStunEntities),
        field::saved("specialTargetTypes", &C::specialTargetTypes).notCopied(),
        field::copiedBy<C>(
            [](const C& from, C& to) { to.isEnemy.reset(from.isEnemy != nullptr ? from.isEnemy->clone() : nullptr); }));
    return &table;
}

// Puts the run-time state back to its start. The component pointers stay null until BoardReady,
// and update gives no orders while motion is null. isEnemy is replaced too, so a predicate set
// before attaching would be lost.
void Component_Animal::onAttach()
{
    Component::onAttach();
    motion = nullptr;
    attack = nullptr;
    combo = nullptr;
    threat.reset();
    target.reset();
    hasDanger = false;
    jumpHoldTime = 0.0f;
    danceCheckTimer = 0.0f;
    isPlayingCustomIdle = false;
    checkForStunEntities = false;
    isEnemy = std::make_unique<BoolEntityPredicate>(false);
    if (owner == nullptr) return;
    owner->addListener(this, entity_events::BoardReady);
    owner->addListener(this, entity_events::BeginDie);
}

// A missing isEnemy, or one that is not an object, leaves the present predicate in place. An
// object that cannot be turned into a predicate leaves null, which is why updateTargets and update
// test the pointer before they use it.
bool Component_Animal::deserialize(const qz::tools::JSONNode* json)
{
    if (!Component::deserialize(json)) return false;
    const PropertySource source = findProperty("isEnemy", json, templateNode, false);
    if (source.node != nullptr && source.node->isObject()) {
        isEnemy.reset(EntityPredicate::create(source.node));
        if (isEnemy == nullptr)
            qz::tools::log("[Animal] \"isEnemy\" of %s names no entity predicate; nothing counts as an enemy",
                           owner != nullptr ? owner->getType().c_str() : "an entity");
    }
    return true;
}

void Component_Animal::onDetach()
{
    isEnemy.reset();
    threat.reset();
    target.reset();
    Component::onDetach();
}

void Component_Animal::onEntityEvent(const EntityEvent& event)
{
    if (owner == nullptr) return;
    if (event.is(entity_events::BoardReady)) {
        motion = Component_Motion::get(owner);
        combo = creatures::part<Component_Combo>(owner, kAnimalCombo);
        attack = creatures::part<Component_Attack>(owner, kAnimalAttack);
    } else if (event.is(entity_events::BeginDie)) {
        // From here on update still counts panic and hunger down, but returns before it looks
        // around or moves.
        active = false;
    }
}

// Both ends of the waking span belong to it: with wakeTime 6 and sleepTime 20, hour 20 still gives
// rangeWake and hour 21 gives rangeSleep. Without a board the hour counts as 0.
int32_t Component_Animal::currentRange() const
{
    const GameBoard* board = owner != nullptr ? owner->getBoard() : nullptr;
    const int32_t hour = board != nullptr ? static_cast<int32_t>(board->getClock().getHour()) : 0;
    const bool awake = wakeTime <= hour && hour <= sleepTime;
    return awake ? rangeWake : rangeSleep;
}

// Raises the jump flag and starts the hold timer. update runs the timer down while Motion is
// jumping and drops the flag once it falls below zero; another request in the meantime starts the
// full hold again.
void Component_Animal::requestJump()
{
    if (motion == nullptr) return;
    motion->shouldJump = true;
    jumpHoldTime = kAnimalJumpHold;
}

// Wider than the test at the start of update, which lets an animal go on steering during an attack
// that does not have stand set. Here any running attack counts.
bool Component_Animal::isBusyAttacking() const
{
    return (combo != nullptr && combo->isRunning()) || (attack != nullptr && attack->attacking);
}

// A Combo takes precedence and is given no direction; the Attack is used when there is no Combo.
// With neither, the call does nothing.
void Component_Animal::attackToward(float dirX, float dirY, float dt)
{
    if (combo != nullptr)
        combo->triggerAiCombo();
    else if (attack != nullptr)
        attack->startAttack(dirX, dirY, dt);
}

bool Component_Animal::isSpecialTarget(const Entity& other) const
{
    return std::find(specialTargetTypes.begin(), specialTargetTypes.end(), other.getType()) != specialTargetTypes.end();
}

// Another animal is a threat if it eats meat and stands higher in the food chain, or at the same
// height if it is hostile and this one is not. With foodChainOrder 5 here, a meat eater of 6 is a
// threat, and one of 5 depends on the hostile flags.
bool Component_Animal::isThreatFrom(const Entity& other) const
{
    if (const auto* animal = creatures::part<Component_Animal>(&other, TYPE_NAME)) {
        if (animal->eatsMeat && (animal->foodChainOrder > foodChainOrder ||
                                 (animal->foodChainOrder == foodChainOrder && !hostile && animal->hostile)))
            return true;
    }
    // This rule does not need an Animal component on the other entity, so it also holds for
    // zombies without one.
    return other.hasAnyCategory(categories::ZOMBIE) && owner->hasAnyCategory(categories::HUMAN);
}

// Mirrors the food-chain test from the eater's side. Lower animals are prey; at equal order prey
// is an animal that eats no meat, or one of another type if this one is hostile. What remains is
// the animal's own type, which counts for cannibals.
bool Component_Animal::isPreyFrom(const Entity& other) const
{
    const auto* animal = creatures::part<Component_Animal>(&other, TYPE_NAME);
    if (!eatsMeat || animal == nullptr) return false;
    if (animal->foodChainOrder < foodChainOrder) return true;
    if (animal->foodChainOrder == foodChainOrder &&
        (!animal->eatsMeat || (hostile && other.getType() != owner->getType())))
        return true;
    return other.getType() == owner->getType() && cannibal;
}

// Looks for a dangerous cell close by first, then goes through the entities of the whole spatial
// hash. Each kind of find has its own best squared distance, starting at the squared sight range,
// so anything at or beyond that range is ignored. The cheap distance test comes before the line of
// sight, which walks the grid.
void Component_Animal::updateTargets()
{
    const int32_t range = currentRange();
    const float range2 = static_cast<float>(range) * static_cast<float>(range);
    float threatBest = range2, foodBest = range2, targetBest = range2;
    ParticleGrid* grid = animalGrid(owner);
    const float cx = creatures::centreX(*owner), cy = creatures::centreY(*owner);

    hasDanger = false;
    // A cell has to be strictly nearer than this to be accepted, so the offset (2, 0) with 4
    // qualifies and (2, 1) with 5 does not. Among equally near cells the first one found stays.
    int32_t best = 5;
    for (int32_t dx = -2; dx <= 2; ++dx) {
        for (int32_t dy = -2; dy <= 2; ++dy) {
            const int32_t d2 = dx * dx + dy * dy;
            if (d2 > best) continue;
            const int32_t x = static_cast<int32_t>(cx + static_cast<float>(dx));
            const int32_t y = static_cast<int32_t>(cy + static_cast<float>(dy));
            const Particle* particle = creatures::cellAt(grid, x, y);
            if (particle == nullptr) continue;
            const StringHash type = particle->getType();
            if (std::find(std::begin(kAnimalDangers), std::end(kAnimalDangers), type) == std::end(kAnimalDangers))
                continue;
            if (d2 < best && canSee(static_cast<float>(x), static_cast<float>(y))) {
                hasDanger = true;
                dangerX = x;
                dangerY = y;
                best = d2;
            }
        }
    }
    // Fleeing a dangerous cell outranks everything else, so the entity pass is skipped. threat and
    // target keep what the previous pass found.
    if (hasDanger) return;

    threat.reset();
    target.reset();
    if (grid == nullptr) return;
    // The pass keeps plain pointers and hands the winners to the references at its end.
    Entity* threatFound = nullptr;
    Entity* targetFound = nullptr;
    bool preyFound = false;
    const uint32_t cells = grid->getHashColumns() * grid->getHashRows();
    for (uint32_t index = 0; index < cells; ++index) {
        for (Entity* other : grid->getSpatialCell(index).entities) {
            if (other == owner || other == nullptr) continue;
            const float d2 = squaredCentreDistance(*owner, *other);
            const float ox = creatures::centreX(*other), oy = creatures::centreY(*other);
            if (d2 < threatBest && isThreatFrom(*other) && canSee(ox, oy)) {
                threatFound = other;
                threatBest = d2;
                continue;
            }
            // Once a threat is known, the remaining entities are examined just for a nearer
            // threat, since update reacts to a threat before any target. A target found earlier in
            // the pass is still stored.
            if (threatFound != nullptr) continue;
            if (d2 < foodBest) {
                if (isPreyFrom(*other) && canSee(ox, oy)) {
                    targetFound = other;
                    foodBest = d2;
                    preyFound = true;
                } else if (eatsVegetals && other->hasAnyCategory(categories::VEGETAL) && canSee(ox, oy)) {
                    targetFound = other;
                    foodBest = d2;
                }
            }
            // An enemy cannot displace a target once prey has been found. A plant does not set
            // preyFound, so an enemy in range can still replace it, even from farther away,
            // because targetBest is separate from foodBest.
            if (!preyFound && d2 < targetBest) {
                const bool enemy = isSpecialTarget(*other) || (isEnemy != nullptr && isEnemy->test(other));
                if (enemy && canSee(ox, oy)) {
                    targetFound = other;
                    targetBest = d2;
                }
            }
        }
    }
    threat.set(threatFound);
    target.set(targetFound);
}

// Walks from the body's centre towards the point and fails at the first firm cell. The target cell
// is compared before it is tested for firmness, so a firm cell can itself be seen.
bool Component_Animal::canSee(float tx, float ty) const
{
    if (owner == nullptr) return false;
    // A walker ignores whatever lies above the peak of its jump, as it could not get there.
    if (motion != nullptr && motion->canWalk && ty > motion->getJumpPeakY()) return false;
    const ParticleGrid* grid = animalGrid(owner);
    float gx = creatures::centreX(*owner), gy = creatures::centreY(*owner);
    const int32_t targetX = static_cast<int32_t>(tx), targetY = static_cast<int32_t>(ty);
    // The number of steps is the truncated distance along x plus that along y. From (10.5, 4.5) to
    // (13, 4.5) n is 2 and stepX 1.25, so the walk visits columns 10, 11 and 13.
    const int32_t n = static_cast<int32_t>(std::fabs(static_cast<float>(targetX) - gx)) +
                      static_cast<int32_t>(std::fabs(static_cast<float>(targetY) - gy));
    // Also keeps n = 0 away from the divisions below.
    if (n <= 0) return static_cast<int32_t>(gx) == targetX && static_cast<int32_t>(gy) == targetY;
    const float stepX = (tx - gx) / static_cast<float>(n), stepY = (ty - gy) / static_cast<float>(n);
    // The walk reaches the point after n steps; past it, it only moves away.
    for (int32_t i = 0; i <= n + 1; ++i) {
        const int32_t x = static_cast<int32_t>(gx), y = static_cast<int32_t>(gy);
        if (x == targetX && y == targetY) return true;
        if (creatures::isFirmCell(creatures::cellAt(grid, x, y))) return false;
        gx += stepX;
        gy += stepY;
    }
    return false;
}

// Checks the column next to the body on the given side, leaving out the lowest rows that the body
// can climb. With x 10, width 2, y 5, height 3 and a climb of 1, the right side is column 12, rows
// 6 to 7. Fluids and the types listed in jumpThrough do not block.
bool Component_Animal::isBlockedAhead(bool right) const
{
    const ParticleGrid* grid = animalGrid(owner);
    const auto* physics = creatures::part<Component_Physics>(owner, kAnimalPhysics);
    const int32_t climb = physics != nullptr ? std::max(physics->slopeClimbHeight, 1) : 1;
    const int32_t column = right ? static_cast<int32_t>(std::ceil(owner->x + owner->width))
                                 : static_cast<int32_t>(std::floor(owner->x - 1.0f));
    const int32_t top = static_cast<int32_t>(std::ceil(owner->y + owner->height)) - 1;
    for (int32_t row = static_cast<int32_t>(std::floor(owner->y + static_cast<float>(climb))); row <= top; ++row) {
        const Particle* particle = creatures::cellAt(grid, column, row);
        if (particle == nullptr || creatures::hasElementProperty(particle, ElementProperty::Fluid)) continue;
        if (physics != nullptr && !physics->jumpThrough.empty() &&
            std::find(physics->jumpThrough.begin(), physics->jumpThrough.end(), particle->getType()) !=
                physics->jumpThrough.end())
            continue;
        return true;
    }
    return false;
}

// Looks for a gap as tall as the body in the neighbouring column, no higher than the jump's peak.
// An occupied cell sets the count back to 0, so the free cells have to be consecutive: for a body
// of height 2, a filled row 6 with rows 7 and 8 free is enough if the peak reaches 8.
bool Component_Animal::canJumpOver(bool right) const
{
    if (motion == nullptr) return false;
    const ParticleGrid* grid = animalGrid(owner);
    const int32_t column = right ? static_cast<int32_t>(owner->x) + static_cast<int32_t>(owner->width)
                                 : static_cast<int32_t>(owner->x) - 1;
    const int32_t apex = static_cast<int32_t>(motion->getJumpPeakY());
    int32_t count = 0;
    for (int32_t row = static_cast<int32_t>(owner->y + 1.0f); row <= apex; ++row) {
        if (static_cast<float>(count) >= owner->height) break;
        count = creatures::cellAt(grid, column, row) == nullptr ? count + 1 : 0;
    }
    return static_cast<float>(count) >= owner->height;
}

// Looks for a LIMIT entity within the distance given by the top speed of the present way of
// moving. With x 10, width 2 and a speed of 3, its centre has to lie between 12 and 15 on the
// right, or between 7 and 10 on the left. If no way of moving applies, the distance is 0 and the
// result is false.
bool Component_Animal::isLimitAhead(bool right) const
{
    if (motion == nullptr || owner->getManager() == nullptr) return false;
    float s = 0.0f;
    if (motion->isInLiquid() && motion->canSwim)
        s = motion->liquidMaxSpeed;
    else if (!motion->inAir && motion->canWalk)
        s = motion->groundMaxSpeed;
    else if (motion->canFly)
        s = motion->airMaxSpeed;
    if (!right) s = -s;
    const float reach = std::fabs(s);
    const float left = right ? owner->x : owner->x - reach;
    const std::vector<Entity*> near =
        owner->getManager()->getEntitiesInRect(left, owner->y, owner->width + reach, owner->height);
    for (const Entity* other : near) {
        if (other == owner || !other->hasAnyCategory(categories::LIMIT)) continue;
        const float centre = creatures::centreX(*other);
        if (s > 0.0f && centre >= owner->x + owner->width && centre <= owner->x + owner->width + s) return true;
        if (s < 0.0f && centre >= owner->x + s && centre <= owner->x) return true;
    }
    return false;
}

// Tests the row directly over or under the body; with y 5 and height 3 these are rows 8 and 4.
// emptyBlocks makes an empty cell an obstacle, which keeps a swimmer in its liquid, and
// anythingBlocks makes fluid one as well, which keeps a flyer out of it.
bool Component_Animal::isVerticalBlocked(bool up, bool emptyBlocks, bool anythingBlocks) const
{
    const ParticleGrid* grid = animalGrid(owner);
    const int32_t row = up ? static_cast<int32_t>(owner->y - 1.0f) + static_cast<int32_t>(owner->height) + 1
                           : static_cast<int32_t>(owner->y - 1.0f);
    const int32_t first = static_cast<int32_t>(owner->x + 1.0f);
    const int32_t end = static_cast<int32_t>(static_cast<float>(first) + owner->width);
    for (int32_t column = first; column < end; ++column) {
        const Particle* particle = creatures::cellAt(grid, column, row);
        if (particle == nullptr) {
            if (emptyBlocks) return true;
            continue;
        }
        if (anythingBlocks || !creatures::hasElementProperty(particle, ElementProperty::Fluid)) return true;
    }
    return false;
}

// Chooses a heading in the air or in liquid: it keeps the current one, sometimes bends it a
// little, and turns it away from obstacles. A pause in progress or a newly drawn one gives a zero
// direction instead.
void Component_Animal::wanderFree(float dt, float& dirX, float& dirY)
{
    if (pause > 0.0f && pauseCount > 0.0f) {
        pauseCount -= dt;
        dirX = dirY = 0.0f;
        return;
    }
    if (creatures::uniform() < idleChance) {
        pauseCount = fixedPause ? pause : creatures::uniform() * pause;
        dirX = dirY = 0.0f;
        return;
    }
    float x = motion->inputX, y = motion->inputY;
    // With hardly any sideways input a new heading is drawn, x from -1 to 1 and y from -1 to -0.6,
    // so it starts out pointing mostly downwards.
    if (std::fabs(x) < 0.05f) {
        x = 2.0f * creatures::uniform() - 1.0f;
        y = 0.4f * creatures::uniform() - 1.0f;
    }
    // The arguments are x first, so the angle is measured from the vertical axis; that is why the
    // sine gives the horizontal part and the cosine the vertical one. The result has length 1
    // whatever the input was.
    float theta = std::atan2(x, y);
    if (qz::tools::rand() % 2 == 0) theta += 0.6f * creatures::uniform() - 0.3f;
    float a = std::sin(theta);
    const float b = std::cos(theta);
    if (isBlockedAhead(a > 0.0f) || isLimitAhead(a > 0.0f)) a = -a;
    const bool inLiquid = motion->isInLiquid();
    if (isVerticalBlocked(b > 0.0f, inLiquid && !motion->canFly, motion->inAir && !motion->canSwim)) {
        // A mostly level heading swaps its two parts, keeps its horizontal sign and reverses the
        // vertical one: (0.8, -0.6) above a floor becomes (0.6, 0.8). A steeper heading just has
        // its vertical part mirrored.
        if (std::fabs(a) > std::fabs(b)) {
            if ((a > 0.0f) != (b > 0.0f)) {
                dirX = -b;
                dirY = a;
            } else {
                dirX = b;
                dirY = -a;
            }
        } else {
            dirX = a;
            dirY = -b;
        }
        return;
    }
    dirX = a;
    dirY = b;
}

// Sets dirX for a walker, trying the dance, a pause, a new pause, and then walking with turns and
// jumps, in that order. dirY is left alone.
void Component_Animal::wanderOnGround(float dt, float& dirX)
{
    bool facing = motion->facingRight;
    const bool blocked = isBlockedAhead(facing);
    const bool limit = isLimitAhead(facing);

    // The dance while a jukebox plays (its state is this animal's saved fields).
    MusicDance dance;
    dance.dancing = isPlayingCustomIdle;
    dance.checkTimer = danceCheckTimer;
    dance.step(dt, checkForStunEntities, owner);
    isPlayingCustomIdle = dance.dancing;
    danceCheckTimer = dance.checkTimer;
    if (isPlayingCustomIdle) {
        dirX = 0.0f;
        return;
    }
    // A pause is not waited out next to a limit, so the animal can turn away from it at once.
    // Elsewhere the pause holds the animal still, and its last step draws a new facing.
    if (!limit) {
        if (pause > 0.0f && pauseCount > 0.0f) {
            pauseCount -= dt;
            dirX = 0.0f;
            if (pauseCount <= 0.0f) facing = qz::tools::rand() < 16383;
        }
        if (pauseCount > 0.0f) return;
    }
    if (creatures::uniform() < idleChance) {
        pauseCount = fixedPause ? pause : pause * creatures::uniform();
        dirX = 0.0f;
        return;
    }
    bool forcedJump = false;
    if (blocked && limit) {
        facing = !facing;
    } else if (blocked) {
        // A jumpChance above zero serves as permission here: an animal allowed to jump does so at
        // a wall it can clear without a further draw. Others turn round.
        if (canJumpOver(facing) && jumpChance > 0.0f)
            forcedJump = true;
        else
            facing = !facing;
    } else if (limit) {
        facing = !facing;
    }
    dirX = facing ? 1.0f : -1.0f;
    // Reached with a pause still pending just when a limit is ahead; the animal then walks away
    // without jumping.
    if (pauseCount > 0.0f) return;
    if (forcedJump || creatures::uniform() < jumpChance) {
        requestJump();
        return;
    }
    if (!limit && qz::tools::rand() < 255) dirX = 1.0f;
}

// The heading starts as Motion's last input, so a branch that sets no direction carries on the
// same way. The reactions are ranked danger, panic, threat, special target, other target, random
// attack, wandering.
void Component_Animal::update(float dt)
{
    panicCount = std::max(panicCount - dt, 0.0f);
    hungerCount = std::max(hungerCount - dt, 0.0f);
    if (motion == nullptr || !active || owner == nullptr) return;

    float dirX = motion->inputX, dirY = motion->inputY;
    // A running combo, or an attack made standing, holds the animal in place horizontally and
    // skips the whole look around.
    if ((combo != nullptr && combo->isRunning()) || (attack != nullptr && attack->attacking && attack->stand)) {
        motion->move(0.0f, dirY, dt);
        return;
    }
    if (motion->jumping) {
        jumpHoldTime -= dt;
        if (jumpHoldTime < 0.0f) motion->shouldJump = false;
    }
    updateTargets();

    const float cx = creatures::centreX(*owner), cy = creatures::centreY(*owner);
    Entity* threatEntity = threat.get();
    Entity* targetEntity = target.get();
    const auto wander = [&] {
        const bool inLiquid = motion->isInLiquid();
        if ((motion->canFly && !inLiquid) || (motion->canSwim && inLiquid))
            wanderFree(dt, dirX, dirY);
        else
            wanderOnGround(dt, dirX);
    };
    if (hasDanger) {
        unitVector(cx - static_cast<float>(dangerX), cy - static_cast<float>(dangerY), dirX, dirY);
    } else if (panicCount > 0.0f) {
        // keeps the heading it panicked with
    } else if (threatEntity != nullptr) {
        unitVector(cx - creatures::centreX(*threatEntity), cy - creatures::centreY(*threatEntity), dirX, dirY);
    } else if (targetEntity != nullptr && isSpecialTarget(*targetEntity)) {
        if (squaredCentreDistance(*owner, *targetEntity) > kAnimalFollowDistance2) {
            unitVector(creatures::centreX(*targetEntity) - cx, creatures::centreY(*targetEntity) - cy, dirX, dirY);
            if (motion->canWalk && std::fabs(dirX) < 0.1f) requestJump();
        } else {
            wander();
        }
    } else if (targetEntity != nullptr) {
        // A sated animal leaves food alone until hungerCount has run down, but still goes for an
        // enemy.
        const bool refused = hungerCount > 0.0f && (isEnemy == nullptr || !isEnemy->test(targetEntity));
        if (!refused && (combo != nullptr || attack != nullptr)) {
            unitVector(creatures::centreX(*targetEntity) - cx, creatures::centreY(*targetEntity) - cy, dirX, dirY);
            // The range comes from the Attack even when a Combo is what gets triggered. With an
            // attackRange of 3, the squared distance has to be below 9.
            const float reach = attack != nullptr ? attack->attackRange : 0.0f;
            if (attack != nullptr && squaredCentreDistance(*owner, *targetEntity) < reach * reach)
                attackToward(dirX, dirY, dt);
            else if (motion->canWalk && std::fabs(dirX) < 0.1f)
                requestJump();
            // An attack that has started takes the place of this step's movement order.
            if (isBusyAttacking()) return;
        }
    } else if (creatures::uniform() < attackChance && (combo != nullptr || attack != nullptr)) {
        attackToward(dirX, dirY, dt);
        if (isBusyAttacking()) return;
    } else {
        wander();
    }

    // With no horizontal direction the present facing decides which side is checked for a wall.
    const bool facingRight = dirX > 0.0f ? true : dirX < 0.0f ? false : motion->facingRight;
    if ((hasDanger || threat.get() != nullptr || target.get() != nullptr) && motion->canWalk &&
        isBlockedAhead(facingRight)) {
        if (canJumpOver(facingRight) && jumpChance > 0.0f) {
            requestJump();
        } else if (threat.get() != nullptr) {
            // A fleeing animal that can neither pass nor jump turns back and keeps that heading
            // for the panic time. Without the timer the next update would point it away from the
            // threat again, straight into the same wall.
            dirX = -dirX;
            panicCount = kAnimalPanicTime;
        }
    }
    motion->move(dirX, dirY, dt);
}

// ---------------------------------------------------------------------------------------
// AnimalControlByOther

void Component_AnimalControlByOther::startControlBy(Entity*)
{
    if (owner == nullptr) return;
    for (const StringHash& name : {Component_Animal::TYPE_NAME, kAnimalAttack, kAnimalLauncher, kAnimalCombo})
        if (owner->hasComponent(name)) owner->setComponentEnabled(name, false);
    if (auto* physics = creatures::part<Component_Physics>(owner, kAnimalPhysics)) physics->velocity.set(0.0f, 0.0f);
}

void Component_AnimalControlByOther::stopControlBy(Entity*)
{
    if (owner == nullptr) return;
    // Has to name the same components as startControlBy, or one of them would stay off after the
    // release.
    for (const StringHash& name : {Component_Animal::TYPE_NAME, kAnimalAttack, kAnimalLauncher, kAnimalCombo})
        if (owner->hasComponent(name)) owner->setComponentEnabled(name, true);
    if (auto* render = creatures::part<Component_Render>(owner, kAnimalRender)) render->angle = 0.0f;
}
