/*
 * Moves or animates creatures by drawing random numbers in each step and writing the results
 * straight into the entity's Physics or Animation component. The walker reads the cells under and
 * beside its body and chooses between pausing, hopping and walking on; the flier drifts in heading
 * and speed; the wind alters only the sideways velocity. Collision events turn the walker and the
 * flier round between updates. The chances are tested per step and not scaled by dt, so their
 * effect depends on the step rate.
 */
#include "components/creatures/RandomMovers.h"

#include <cmath>

#include "components/body/Component_Physics.h"
#include "components/creatures/CreatureParts.h"
#include "entities/Component_Animation.h"
#include "entities/EntityManager.h"
#include "fields/FieldTable.h"
#include "foundation/Log.h"
#include "world/ParticleGrid.h"

namespace {

const StringHash kRandomPhysics("Physics");
const StringHash kRandomAnimation("Animation");
const StringHash kRandomVoid("Void");
constexpr float kRandomTwoPi = 6.2831853f;

ParticleGrid* gridOfOwner(const Entity* owner)
{
    EntityManager* manager = owner != nullptr ? owner->getManager() : nullptr;
    return manager != nullptr ? manager->getGrid() : nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------
// RandomWalk

const FieldTable* Component_RandomWalk::fieldTable() const
{
    using C = Component_RandomWalk;
    // The walking direction is saved but not copied, so copies of one walker need not all set off
    // the same way.
    static const FieldTable table = FieldTable::of<C>(
        field::saved("isStanding", &C::isStanding, false), field::saved("movingRight", &C::movingRight).notCopied(),
        field::saved("maxSpeed", &C::maxSpeed, 1.0f), field::saved("idleChance", &C::idleChance, 0.01f),
        field::saved("jumpChance", &C::jumpChance, 0.05f), field::saved("stopped", &C::stopped, false));
    return &table;
}

void Component_RandomWalk::onAttach()
{
    Component::onAttach();
    isStanding = false;
    maxSpeed = 1.0f;
    idleChance = 0.1f;
    idleTimer = 0.0f;
    stopped = false;
    // A walker read without "movingRight" starts in a random direction.
    movingRight = creatures::coinToss();
    if (owner != nullptr) owner->addListener(this, entity_events::Collision);
}

// Applies to every "Animation" component of the entity. With rewind, a stopped animation shows its
// starting frame, which is the last one when it plays in reverse: 8 frames give frame 7. With no
// frames it falls back to 0.
void Component_RandomWalk::setAnimationsRunning(bool running, bool rewind)
{
    for (Component* component : owner->getComponents(kRandomAnimation)) {
        auto* animation = dynamic_cast<Component_Animation*>(component);
        if (animation == nullptr) continue;
        if (running) {
            animation->resume();
            continue;
        }
        animation->stop();
        if (rewind && !animation->animID.empty()) {
            const int32_t frames = animation->countFrames(animation->animID);
            animation->showFrame(animation->animID, animation->reverse && frames > 0 ? frames - 1 : 0);
        }
    }
}

// The order matters: the ground test comes first, then the pause timer, and the random choices are
// made only by a walker that is neither moving vertically nor pausing.
void Component_RandomWalk::update(float dt)
{
    if (stopped || owner == nullptr) return;
    // Uses isStanding from the previous step: animations run on the ground and freeze in the air
    // without rewinding. A running pause is left alone, since it has already stopped them.
    if (idleTimer <= 0.0f) setAnimationsRunning(isStanding, false);
    auto* physics = creatures::part<Component_Physics>(owner, kRandomPhysics);
    if (physics == nullptr) {
        if (!loggedNoPhysics) qz::tools::log("No physics component available for control jetpack!");
        loggedNoPhysics = true;
        return;
    }
    const ParticleGrid* grid = gridOfOwner(owner);
    const int32_t x0 = static_cast<int32_t>(owner->x);
    const int32_t y0 = static_cast<int32_t>(owner->y);
    // Last column covered by the body: x 10.7 and width 4 give columns 10 to 13.
    const int32_t x1 = static_cast<int32_t>(static_cast<float>(x0) + owner->width - 1.0f);
    isStanding = false;
    // One occupied cell in the row below the feet is enough to stand on. Any particle counts here,
    // fluids and the Outside particle included.
    for (int32_t x = x0; x <= x1 && !isStanding; ++x) isStanding = creatures::cellAt(grid, x, y0 - 1) != nullptr;
    physics->gravityEnabled = !isStanding;

    if (idleTimer > 0.0f) {
        idleTimer -= dt;
        if (idleTimer <= 0.0f) {
            // The pause ending picks a fresh direction, so the walker may turn back after a rest.
            movingRight = creatures::coinToss();
            setAnimationsRunning(true, false);
        }
    }
    physics->friction = isStanding ? 0.3f : 0.0f;
    // In the air or during a pause no choice is made, and the sideways velocity is left to
    // Physics.
    if (physics->velocity.y != 0.0f || idleTimer > 0.0f) return;

    // An idleChance of 0.1 starts a pause on about one step in ten. The pause lasts from 2 to 5 in
    // the unit of dt; a draw of 0.5 gives 3.5.
    if (creatures::chance(idleChance)) {
        idleTimer = 2.0f + 3.0f * creatures::uniform();
        physics->velocity.x = 0.0f;
        setAnimationsRunning(false, true);
        return;
    }
    bool blocked = false;
    // Looks one row above the feet's row, just beyond the leading edge: a body on columns 10 to 13
    // tests column 14 going right or 9 going left. An obstacle only one cell high is not seen.
    // With jumpChance 0 the test is skipped, so such a walker does not hop at all.
    if (jumpChance > 0.0f) blocked = creatures::cellAt(grid, movingRight ? x1 + 1 : x0 - 1, y0 + 1) != nullptr;
    accelerate(movingRight);
    if (std::fabs(physics->velocity.x) > 0.1f && isStanding) {
        if (blocked || creatures::chance(jumpChance)) {
            jump();
            // Cleared at once so that the next step freezes the animations before it tests the
            // ground again.
            isStanding = false;
            return;
        }
    }
    // With draws from 0 to 32767 this happens on about 0.8 percent of steps, and half of those
    // tosses keep the old direction.
    if (qz::tools::rand() < 255) movingRight = creatures::coinToss();
}

// Reversing takes several steps: with maxSpeed 1, going from 1 to -1 needs eight pushes, friction
// aside.
void Component_RandomWalk::accelerate(bool right)
{
    auto* physics = creatures::part<Component_Physics>(owner, kRandomPhysics);
    if (physics == nullptr) {
        qz::tools::log("No physics component available for control jetpack!");
        return;
    }
    physics->velocity.x += right ? 0.25f : -0.25f;
    physics->velocity.x = std::min(std::max(physics->velocity.x, -maxSpeed), maxSpeed);
}

void Component_RandomWalk::jump()
{
    auto* physics = creatures::part<Component_Physics>(owner, kRandomPhysics);
    if (physics == nullptr) {
        qz::tools::log("No physics component available for control jetpack!");
        return;
    }
    physics->velocity.y = 3.0f * maxSpeed;
    // The ground test in update has just turned gravity off, so it is turned on again for the hop.
    physics->gravityEnabled = true;
}

// Side hits from cells and from entities both turn the walker; floor and ceiling hits change
// nothing.
void Component_RandomWalk::onEntityEvent(const EntityEvent& event)
{
    const auto* hit = dynamic_cast<const EventCollision*>(&event);
    if (hit == nullptr) return;
    if (hit->side == EventCollision::Left || hit->side == EventCollision::Right) movingRight = !movingRight;
}

// ---------------------------------------------------------------------------------------
// RandomFly

const FieldTable* Component_RandomFly::fieldTable() const
{
    using C = Component_RandomFly;
    static const FieldTable table =
        FieldTable::of<C>(field::saved("angle", &C::angle), field::saved("speed", &C::speed),
                          field::saved("stopped", &C::stopped, false));
    return &table;
}

void Component_RandomFly::onAttach()
{
    Component::onAttach();
    // Any heading in the full circle and a speed from 0 to 0.25; the first update raises a speed
    // below 0.05 to that minimum.
    angle = kRandomTwoPi * creatures::uniform();
    speed = 0.25f * creatures::uniform();
    stopped = false;
    if (owner != nullptr) owner->addListener(this, entity_events::Collision);
}

void Component_RandomFly::update(float)
{
    if (stopped || owner == nullptr) return;
    auto* physics = creatures::part<Component_Physics>(owner, kRandomPhysics);
    if (physics == nullptr) {
        if (!loggedNoPhysics) qz::tools::log("No physics component available for RandomFly!");
        loggedNoPhysics = true;
        return;
    }
    physics->canBeBuried = false;
    // Replaces the whole velocity, so whatever other code added to it since the last step is lost.
    physics->velocity.set(std::cos(angle) * speed, std::sin(angle) * speed);
    // The heading changes by at most 0.15 radians and the speed by at most 0.025 per step, which
    // gives a smooth wandering path.
    angle += 0.3f * creatures::uniform() - 0.15f;
    speed += 0.05f * creatures::uniform() - 0.025f;
    // One turn is enough to correct the angle, because a step changes it so little and a bounce
    // leaves it between -pi and pi.
    if (angle < 0.0f)
        angle += kRandomTwoPi;
    else if (angle >= kRandomTwoPi)
        angle -= kRandomTwoPi;
    if (speed > 0.25f)
        speed = 0.25f;
    else if (speed < 0.05f)
        speed = 0.05f;
}

void Component_RandomFly::onEntityEvent(const EntityEvent& event)
{
    const auto* hit = dynamic_cast<const EventCollision*>(&event);
    // Hits on other entities are ignored; only cells bounce or kill the flier.
    if (hit == nullptr || hit->other != nullptr || owner == nullptr) return;
    if (hit->particle != nullptr && hit->particle->getType() == kRandomVoid) {
        owner->kill();
        return;
    }
    // Mirrors the heading and keeps the speed: a side hit negates the cosine, so 0.5 becomes about
    // 2.64, and a floor or ceiling hit negates the sine, so 0.5 becomes -0.5, which the next
    // update wraps into the positive range.
    if (hit->side == EventCollision::Left || hit->side == EventCollision::Right)
        angle = std::atan2(std::sin(angle), -std::cos(angle));
    else
        angle = std::atan2(-std::sin(angle), std::cos(angle));
}

// ---------------------------------------------------------------------------------------
// RandomWind

const FieldTable* Component_RandomWind::fieldTable() const
{
    using C = Component_RandomWind;
    static const FieldTable table =
        FieldTable::of<C>(field::saved("wind", &C::wind), field::saved("randomWind", &C::randomWind),
                          field::saved("randomWindChance", &C::randomWindChance), field::copied(&C::hasWind),
                          field::copied(&C::hasRandomWind), field::refresh(&C::deriveFlags));
    return &table;
}

// The flags follow from the two strengths, and a negative wind, which blows left, counts as wind
// too. Code that changes a strength must derive them again, because update tests only the flags.
void Component_RandomWind::deriveFlags()
{
    hasWind = std::fabs(wind) > 0.0f;
    hasRandomWind = std::fabs(randomWind) > 0.0f;
}

void Component_RandomWind::update(float)
{
    auto* physics = creatures::part<Component_Physics>(owner, kRandomPhysics);
    if (physics == nullptr) return;
    // Steady wind overwrites the sideways velocity, so it must come before the gust, and it wipes
    // out the previous step's gust.
    if (hasWind) physics->velocity.x = wind;
    // Adds a change between -randomWind and +randomWind: with randomWind 2 and a draw of 0.75 the
    // velocity grows by 3 - 2 = 1.
    if (hasRandomWind && creatures::chance(randomWindChance))
        physics->velocity.x = randomWind * creatures::uniform() * 2.0f + physics->velocity.x - randomWind;
}

// ---------------------------------------------------------------------------------------
// RandomAnimation

const FieldTable* Component_RandomAnimation::fieldTable() const
{
    using C = Component_RandomAnimation;
    static const FieldTable table = FieldTable::of<C>(field::saved("animID", &C::animID, std::string()),
                                                      field::saved("minTime", &C::minTime, 1.0f).notCopied(),
                                                      field::saved("maxTime", &C::maxTime, 1.0f).notCopied());
    return &table;
}

void Component_RandomAnimation::onAttach()
{
    Component::onAttach();
    animID.clear();
    minTime = 0.5f;
    maxTime = 3.0f;
    // A random first wait keeps creatures created together from animating in unison.
    nextTime = 3.0f * creatures::uniform();
    if (owner != nullptr) owner->addListener(this, entity_events::AnimationEnded);
}

void Component_RandomAnimation::update(float dt)
{
    nextTime -= dt;
    if (nextTime > 0.0f || owner == nullptr) return;
    auto* animation = creatures::part<Component_Animation>(owner, kRandomAnimation);
    if (animation == nullptr) {
        if (!loggedNoAnimation)
            qz::tools::log("[RandomAnimation] %s has no Animation component; nothing is played",
                           owner->getType().c_str());
        loggedNoAnimation = true;
    } else if (animation->animID != animID) {
        animation->play(animID, animation->frameRate, false, false);
    }
    // With minTime 0.5, maxTime 3 and a draw of 0.4 the next wait is 0.5 + 0.4 * 2.5 = 1.5.
    nextTime = minTime + creatures::uniform() * std::fabs(maxTime - minTime);
}

void Component_RandomAnimation::onEntityEvent(const EntityEvent& event)
{
    const auto* ended = dynamic_cast<const EventAnimationEnded*>(&event);
    if (ended == nullptr || owner == nullptr) return;
    // With an animID set, only the end of that animation leads back to "Idle"; with none set, the
    // end of any animation does.
    if (!animID.empty() && animID != ended->animID) return;
    auto* animation = creatures::part<Component_Animation>(owner, kRandomAnimation);
    if (animation != nullptr && animation->animID != "Idle")
        animation->play("Idle", animation->frameRate, false, false);
}
