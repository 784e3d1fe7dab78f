/*
 * Turns an input direction into a body's velocity, step by step. A step first senses ground, ice,
 * liquid and walls, takes the platform's velocity off the body's own, steers the rest by the
 * flying, walking and swimming rules in that order, and writes the sum back to Physics. Collision
 * events feed the steps: they hand over a platform's velocity, end a rise or start a bounce.
 * update runs the timers of stun, charging and speed boost, while animation, facing and sounds are
 * worked out at the end of a step from the state it left.
 */
#include "components/body/Component_Motion.h"

#include <algorithm>
#include <cmath>

#include "components/body/BodyComponents.h"
#include "components/body/Component_Physics.h"
#include "components/body/MotionSeams.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Defense.h"
#include "entities/Component_Effects.h"
#include "entities/Component_Render.h"
#include "entities/EntityManager.h"
#include "fields/EnginePropertyCodecs.h"
#include "fields/FieldTable.h"
#include "foundation/Log.h"
#include "foundation/Random.h"
#include "world/BoardHost.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"

namespace {

const StringHash kAnimation("Animation");
const StringHash kDefense("Defense");
const StringHash kEffects("Effects");
const StringHash kLauncher("Launcher");
const StringHash kRayLauncher("RayLauncher");
const StringHash kChipper("Chipper");
const StringHash kFragile("Fragile");
const StringHash kGun("Gun");
const StringHash kOutside("Outside");
const StringHash kVoid("Void");
const StringHash kIce("Ice");
const StringHash kPermafrost("Permafrost");

const char* const kDoubleJump = "on_doubleJump";
const char* const kWallJump = "on_wallJump";
const char* const kWallGrab = "on_wallGrab";
const char* const kBounce = "on_bounce";
const char* const kSwim = "on_swim";
const char* const kNamedSounds[] = {kDoubleJump, kWallJump, kWallGrab, kBounce, kSwim};

// Liquids that keep the swim loop going, and those that splash.
const StringHash kSwimLoopLiquids[] = {StringHash("Oil"), StringHash("Water"), StringHash("EctoplasmSlime")};
const StringHash kSplashLiquids[] = {StringHash("Oil"), StringHash("Water"), StringHash("Acid"), StringHash("Lava")};
const char* const kSplashFolder = "GameResources/SFX/Entities/";

// A cell coordinate from a float bound, kept within a range no board reaches.
int32_t cellOf(double value)
{
    // The negated test also catches NaN, which fails any comparison. The cast at the end therefore
    // gets values that fit an int32_t; casting others would be undefined.
    if (!(value > -1.0e9)) return -1000000000;
    if (value > 1.0e9) return 1000000000;
    // The cast cuts towards zero, so 3.7 becomes 3 and -0.5 becomes 0. Callers that need a set
    // direction of rounding apply floor or ceil first.
    return static_cast<int32_t>(value);
}

bool hasAll(const CategoryMask& mask, const CategoryMask& bits)
{
    // Each of the asked bits must be set. A plain test for a non-zero result would take a SOLID
    // body without COLLIDE_UP for a platform.
    return (mask & bits) == bits;
}

// v moves d towards zero, stopping at zero.
void approachZero(float& v, float d)
{
    // d must not be negative. With d 0.2, a v of -0.5 becomes -0.3, while 0.1 becomes 0 instead of
    // swinging over to -0.1.
    if (std::fabs(v) - d > 0.0f) {
        v += v > 0.0f ? -d : d;
    } else {
        v = 0.0f;
    }
}

// v gains input x a while it stays under the cap; past it, a pushing input holds it at the cap.
void steer(float& v, float input, float a, float cap)
{
    // With v 0.9, input 1, a 0.25 and cap 1, n is 1.15 and v becomes 1. The input scales the gain
    // but not the cap, so a half-pressed input gets to the same speed, just later.
    const float n = v + input * a;
    if (std::fabs(n) < cap) {
        v = n;
    } else if (std::fabs(input) > 0.0f) {
        v = input > 0.0f ? cap : -cap;
    }
}

const WeaponState* weaponOf(const Entity* entity, const StringHash& type)
{
    // A dynamic_cast of null gives null, so a missing component and one that is no WeaponState
    // look the same to readWeapons. The entity itself must not be null.
    return dynamic_cast<const WeaponState*>(entity->getComponent(type));
}

bool templateNumber(const qz::tools::JSONNode* node, double& out)
{
    if (node == nullptr || !node->isNumber()) return false;
    // out is written before the test for a finite number, so callers may use it only when the
    // answer is true.
    out = node->as_double();
    return std::isfinite(out);
}

} // namespace

// What the step and the chooser read of the entity's weapons.
struct Component_Motion::Weapons {
    bool chipper = false;
    bool chipperActive = false;
    // A launcher, a ray launcher or a chipper holding captures is busy.
    bool busy = false;
    bool loaded = false;
};

Component_Motion::Component_Motion() = default;
Component_Motion::~Component_Motion() = default;

Component_Motion* Component_Motion::get(const Entity* entity)
{
    return entity != nullptr ? dynamic_cast<Component_Motion*>(entity->getComponent(body_names::Motion)) : nullptr;
}

// The order of the fields matters, because the defaultFrom functions read the object as filled so
// far: jumpSpeed has to come before bounceSpeed, and wallJump before grabCount and grabHeight. A
// wallJump of true with no grab settings gives grabCount 1 and grabHeight 6. The other way round,
// a grabCount above 0 switches wallJump on and a grabCount of 0 switches it off.
const FieldTable* Component_Motion::fieldTable() const
{
    using M = Component_Motion;
    // The facing, the bounce and the grab settings come last: their defaults follow what was
    // read before them. The gravities while rising and falling are not copied.
    static const FieldTable table = FieldTable::of<M>(
        field::saved("stopped", &M::stopped, false), field::saved("jumpSpeed", &M::jumpSpeed, 2.0f),
        field::saved("canSwim", &M::canSwim, false), field::saved("canWalk", &M::canWalk, false),
        field::saved("canFly", &M::canFly, false), field::saved("airMaxSpeed", &M::airMaxSpeed, 1.0f),
        field::saved("hoverGravity", &M::hoverGravity, -0.25f),
        field::saved("liquidMaxSpeed", &M::liquidMaxSpeed, 1.0f),
        field::saved("groundMaxSpeed", &M::groundMaxSpeed, 0.5f),
        field::saved("groundSlowedMaxSpeed", &M::groundSlowedMaxSpeed, 1.0f),
        field::saved("chargingMaxSpeed", &M::chargingMaxSpeed, 1.0f),
        field::saved("chargingTime", &M::chargingTime, 0.0f),
        field::saved("airAcceleration", &M::airAcceleration, 1.0f),
        field::saved("liquidAcceleration", &M::liquidAcceleration, 1.0f),
        field::saved("groundAcceleration", &M::groundAcceleration, 1.0f),
        field::saved("iceAcceleration", &M::iceAcceleration, 1.0f),
        field::saved("airDeceleration", &M::airDeceleration, 1.0f),
        field::saved("liquidDeceleration", &M::liquidDeceleration, 1.0f),
        field::saved("groundDeceleration", &M::groundDeceleration, 1.0f),
        field::saved("iceDeceleration", &M::iceDeceleration, 1.0f), field::saved("isJumping", &M::jumping, false),
        field::saved("shouldJump", &M::shouldJump, false), field::saved("controlledJump", &M::controlledJump, false),
        field::saved("wallJumpSpeed", &M::wallJumpSpeed, 1.0f), field::saved("wallGravity", &M::wallGravity, -0.4f),
        field::saved("wallJump", &M::wallJump, false), field::saved("linearSpeed", &M::linearSpeed, 1.75f),
        field::saved("goingUp", &M::goingUp, false), field::saved("elapsedJump", &M::elapsedJump, 0.0f),
        field::saved("elapsedFall", &M::elapsedFall, 0.0f),
        field::saved("minJumpThreshold", &M::minJumpThreshold, 0.16667f),
        field::saved("midJumpThreshold", &M::midJumpThreshold, 0.16667f),
        field::saved("maxJumpThreshold", &M::maxJumpThreshold, 0.33333f),
        field::saved("idleTimeInAir", &M::idleTimeInAir, 0.0125f),
        field::saved("upGravity", &M::upGravity, -0.25f).notCopied(),
        field::saved("downGravity", &M::downGravity, -0.25f).notCopied(), field::saved("hover", &M::hover, false),
        field::saved("isHovering", &M::isHovering, false), field::saved("wasHovering", &M::wasHovering, false),
        field::saved("doubleJumpMax", &M::doubleJumpMax, 1), field::saved("jumpingCount", &M::jumpingCount, 0),
        field::saved("bounceDamage", &M::bounceDamage, 1.0f), field::saved("shouldAnimate", &M::shouldAnimate, true),
        field::saved("wasGrabbedToWall", &M::wasGrabbedToWall, false),
        field::saved("wasSwimming", &M::wasSwimming, false), field::saved("stunTime", &M::stunTime, 0.0f),
        field::saved("targetStunTime", &M::targetStunTime, -1.0f), field::saved("stunMaxSpeed", &M::stunMaxSpeed, 0.0f),
        field::saved("fixShootingDir", &M::fixShootingDir, false),
        field::saved("customIdleAnimationId", &M::customIdleAnimationId, std::string()), field::copied(&M::inAir),
        field::copied(&M::_isOnAirFromJump), field::copied(&M::_elapsedOnAir), field::copied(&M::inputX),
        field::copied(&M::inputY), field::copied(&M::platformVelocity), field::copied(&M::speedFactor),
        field::copied(&M::speedFactorTime),
        // A new entity faces a random way.
        field::saved("facingRight", &M::facingRight).defaultFrom([](const M&) { return qz::tools::rand() % 2 == 0; }),
        field::saved("bounceSpeed", &M::bounceSpeed).defaultFrom([](const M& m) { return m.jumpSpeed; }),
        field::saved("bounceTypes", &M::bounceTypes),
        field::saved("grabCount", &M::grabCount)
            .defaultFrom([](const M& m) { return m.wallJump ? 1 : 0; })
            .afterRead([](M& m) { m.wallJump = m.grabCount > 0; }),
        field::saved("grabBottomOffset", &M::grabBottomOffset, 0),
        field::saved("grabHeight", &M::grabHeight).defaultFrom([](const M& m) { return m.wallJump ? 6 : 0; }),
        // The sounds' files come along; what plays stays with the source.
        field::copiedBy<M>([](const M& from, M& to) {
            if (from.jumpSound.hasFile()) to.jumpSound.setFile(from.jumpSound.getFile());
            if (from.landSound.hasFile()) to.landSound.setFile(from.landSound.getFile());
            // getSound returns null for a name the target has no entry for, so such a sound is
            // skipped and not created. A source sound without a file leaves the target's file as
            // it was.
            for (const auto& [name, sound] : from.sounds) {
                ElementSound* theirs = to.getSound(name);
                if (theirs != nullptr && sound.hasFile()) theirs->setFile(sound.getFile());
            }
        }));
    return &table;
}

void Component_Motion::onAttach()
{
    Component::onAttach();
    // Both pointers belong to components of the owner and stay null until BoardReady looks them up
    // again. Until then move, isWallAt and chooseAnimation return early, as they need physics.
    physics = nullptr;
    defense = nullptr;
    stopped = false;
    stunTime = 0.0f;
    targetStunTime = -1.0f;
    stunMaxSpeed = 0.0f;
    jumpSpeed = 2.0f;
    canFly = canWalk = canSwim = false;
    hoverGravity = -0.25f;
    airMaxSpeed = liquidMaxSpeed = groundMaxSpeed = 1.0f;
    groundSlowedMaxSpeed = 0.5f;
    chargingMaxSpeed = 1.5f;
    chargingTime = 0.0f;
    facingRight = jumping = shouldJump = controlledJump = wallJump = false;
    wallJumpSpeed = 1.0f;
    wallGravity = -0.04f;
    linearSpeed = 1.75f;
    goingUp = false;
    elapsedJump = elapsedFall = 0.0f;
    minJumpThreshold = midJumpThreshold = 0.16667f;
    maxJumpThreshold = 0.33333f;
    idleTimeInAir = 0.0125f;
    upGravity = downGravity = -0.25f;
    hover = false;
    doubleJumpMax = 1;
    jumpingCount = 0;
    bounceSpeed = 4.0f;
    bounceDamage = 1.0f;
    inputX = inputY = 0.0f;
    platformVelocity.setZero();
    shouldAnimate = true;
    wasGrabbedToWall = wasSwimming = fixShootingDir = false;
    speedFactorTime = 0.0f;
    speedFactor = 1.0f;
    customIdleAnimationId.clear();
    // The values above are reset even without an owner; listening and reading the sound files need
    // one.
    if (owner == nullptr) return;
    owner->addListener(this, entity_events::BoardReady);
    owner->addListener(this, entity_events::Collision);
    owner->addListener(this, entity_events::BeginDie);
    loadSounds();
}

void Component_Motion::loadSounds()
{
    jumpSound.setFile(owner->getSfx("on_jump"));
    landSound.setFile(owner->getSfx("on_land"));
    for (const char* name : kNamedSounds) {
        const std::string file = owner->getSfx(name);
        // A name without a file gets no entry. getSound then answers null, which playNamed and
        // stopNamed pass over in silence.
        if (!file.empty()) sounds.try_emplace(name).first->second.setFile(file);
    }
}

ElementSound* Component_Motion::getSound(const std::string& name)
{
    const auto found = sounds.find(name);
    return found != sounds.end() ? &found->second : nullptr;
}

void Component_Motion::playSound(ElementSound& sound)
{
    GameBoard* board = owner != nullptr ? owner->getBoard() : nullptr;
    // Sounds are played through the host of the board, so an entity that is not on a board stays
    // silent.
    if (board != nullptr && sound.hasFile()) sound.play(board->getHost());
}

void Component_Motion::playNamed(const char* name)
{
    if (ElementSound* sound = getSound(name)) playSound(*sound);
}

void Component_Motion::stopNamed(const char* name)
{
    if (ElementSound* sound = getSound(name)) sound->stop();
}

void Component_Motion::onDetach()
{
    // playSplash sets the swim sound looping, so it needs an explicit stop when the component goes
    // while still in liquid. The CONTROLLED test mirrors the one in finishStep that lets the sound
    // start.
    if (wasSwimming && owner != nullptr && owner->hasAnyCategory(categories::CONTROLLED)) stopNamed(kSwim);
    Component::onDetach();
}

void Component_Motion::update(float dt)
{
    // A positive targetStunTime marks a running stun and -1 marks none. The stun ends on the first
    // step in which stunTime has gone past the target.
    if (targetStunTime > 0.0f) {
        stunTime += dt;
        if (targetStunTime < stunTime) resetStun();
    }
    if (chargingTime > 0.0f) {
        chargingTime -= dt;
        if (chargingTime <= 0.0f) chargingTime = 0.0f;
    }
    if (speedFactorTime > 0.0f) {
        speedFactorTime -= dt;
        if (speedFactorTime <= 0.0f) {
            // The flag in Effects is cleared together with the factor, so that what the player
            // sees and the real speed end in the same step.
            if (auto* effects = dynamic_cast<Component_Effects*>(owner->getComponent(kEffects)))
                effects->speedBoost = false;
            speedFactorTime = 0.0f;
            speedFactor = 1.0f;
        }
    }
}

// ---------------------------------------------------------------- events

void Component_Motion::onEntityEvent(const EntityEvent& event)
{
    if (owner == nullptr) return;
    if (event.is(entity_events::BoardReady)) {
        physics = dynamic_cast<Component_Physics*>(owner->getComponent(body_names::Physics));
        defense = dynamic_cast<Component_Defense*>(owner->getComponent(kDefense));
    } else if (event.is(entity_events::BeginDie)) {
        // stopped keeps finishStep from choosing animations, but stun and resume clear it. For an
        // entity with a Defense component shouldAnimate is switched off as well, and that holds
        // through both of them.
        stopped = true;
        shouldAnimate = owner->getComponent(kDefense) == nullptr;
    } else if (const auto* hit = dynamic_cast<const EventCollision*>(&event)) {
        onCollision(*hit);
    }
}

float Component_Motion::platformFactorOf(const Entity& platform) const
{
    const auto found = platformFactors.find(platform.getType());
    return found != platformFactors.end() ? found->second : 1.0f;
}

void Component_Motion::onCollision(const EventCollision& hit)
{
    // Touching a Void particle kills the entity at once, and the return keeps the rest of the
    // landing and bounce handling from running for it.
    if (hit.particle != nullptr && hit.particle->getDescriptor() != nullptr &&
        hit.particle->getDescriptor()->type == kVoid) {
        owner->kill();
        return;
    }
    Entity* other = hit.other;
    if (other != nullptr && other->hasAnyCategory(categories::BOUNCER)) {
        if (Component* bouncer = other->getComponent(body_names::Bouncer)) {
            // The springboard learns of the touch as if it had moved into this entity.
            EventCollision mirrored;
            // The event is turned round from the springboard's point of view: the side is the
            // opposite one, and this entity becomes the other party with its own categories. The
            // Bouncer is called directly, so it hears of the touch even when it did not move
            // itself.
            mirrored.side = EventCollision::oppositeSide(hit.side);
            mirrored.other = owner;
            mirrored.edge = 0.0f;
            mirrored.otherCategories = owner->getCategories();
            bouncer->onEntityEvent(mirrored);
        }
    }
    if (hit.side == EventCollision::Bottom) {
        // inAir and _elapsedOnAir still hold what the last sense found, which is the flight before
        // this landing. The minimum air time keeps small steps and bumps from making the landing
        // sound.
        if (inAir && _elapsedOnAir > LAND_SOUND_MIN_AIR_TIME) playSound(landSound);
        // A particle needs no more than the sound. An entity counts as ground only when the feet
        // are at or above its top: with y 2 and height 3 the top is 5, and feet at 4.5 are
        // refused.
        if (other == nullptr || owner->y < other->y + other->height) return;
        if (hasAll(hit.otherCategories, categories::SOLID | categories::COLLIDE_UP)) {
            if (auto* ride = dynamic_cast<Component_Physics*>(other->getComponent(body_names::Physics)))
                platformVelocity = ride->velocity * platformFactorOf(*other);
            if (auto* fragile = dynamic_cast<SteppedOnListener*>(other->getComponent(kFragile)))
                fragile->steppedOnBy(owner);
        } else if (std::find(bounceTypes.begin(), bounceTypes.end(), other->getType()) != bounceTypes.end()) {
            if (physics != nullptr) {
                // d is the way from the feet down to the edge, as a negative number. With the edge
                // at 10, the feet at 10.5 and a velocity of -2, d is -0.5 and replaces the
                // velocity, so the fall stops at the edge instead of going through it.
                const float d = hit.edge - owner->y;
                if (d <= 0.0f && d > physics->velocity.y) physics->velocity.y = d;
            }
            bounce(other, jumpSpeed, bounceSpeed);
        }
    } else if (hit.side == EventCollision::Top) {
        // A head bump ends the rise of a controlled jump.
        if (hit.particle != nullptr || (other != nullptr && hasAll(hit.otherCategories, categories::SOLID) &&
                                        hasAll(hit.otherCategories, categories::COLLIDE_DOWN))) {
            // The bump moves a controlled jump into its falling part. elapsedFall restarts at 0
            // because followJumpArc measures the hang at the top with it. An entity overhead
            // counts only when it is SOLID and also has COLLIDE_DOWN.
            goingUp = false;
            elapsedFall = 0.0f;
        }
    }
}

void Component_Motion::bounce(Entity* other, float speed, float heldSpeed)
{
    // Only a falling body bounces, so one that already rises past the target is left alone. The
    // early return also skips the sound.
    if (physics == nullptr || !(physics->velocity.y < 0.0f) || other == nullptr) return;
    auto* otherDefense = dynamic_cast<Component_Defense*>(other->getComponent(kDefense));
    if (otherDefense == nullptr || !otherDefense->isDead()) {
        physics->refreshVelY = true;
        // The new speed goes into nextVel and not into velocity, because onCollision may just have
        // shortened velocity to end on the edge. A held jump selects the higher-priority
        // heldSpeed.
        physics->nextVel.y = shouldJump ? heldSpeed : speed;
        physics->setGravityEnabled(true);
        // The jumps are refilled as on the ground. Clearing _isOnAirFromJump matters for a
        // controlled jump: followJumpArc would otherwise take the upward speed for a released jump
        // and set it to 0.
        jumpingCount = doubleJumpMax;
        _isOnAirFromJump = false;
    }
    playNamed(kBounce);
}

// ---------------------------------------------------------------- small operations

void Component_Motion::stun(float duration, float vx, float vy)
{
    stopped = false;
    if (shouldAnimate) chooseAnimation();
    targetStunTime = duration;
    stunTime = 0.0f;
    // The larger of the two speeds becomes the walking cap while the stun lasts. A push of (-3, 2)
    // gives 3, so input during the stun is not held to the usual, perhaps lower, ground cap.
    stunMaxSpeed = std::fabs(vx) >= std::fabs(vy) ? std::fabs(vx) : std::fabs(vy);
    if (physics != nullptr) physics->velocity.set(vx, vy);
}

void Component_Motion::resetStun()
{
    // With -1 here update leaves the timer alone, and walk sees no stun because -1 is not above a
    // stunTime of 0.
    targetStunTime = -1.0f;
    stunTime = 0.0f;
    stunMaxSpeed = 0.0f;
}

void Component_Motion::stop()
{
    if (owner != nullptr) {
        auto* render = dynamic_cast<Component_Render*>(owner->getComponent(body_names::Render));
        auto* animation = dynamic_cast<Component_Animation*>(owner->getComponent(kAnimation));
        if (render != nullptr && animation != nullptr) {
            animation->stop();
            if (render->hasFrame("Idle")) render->setFrame("Idle");
        }
    }
    // This halts the choice of animations and not the body: move does not look at stopped and goes
    // on writing velocities. It is set even when there is nothing to animate.
    stopped = true;
}

void Component_Motion::resume()
{
    stopped = false;
    if (shouldAnimate) chooseAnimation();
}

void Component_Motion::refreshShouldAnimate()
{
    // A missing entry, or one that is not a finite number, means true; a number means true when it
    // is above 0. This also lifts the ban that a BeginDie event may have set.
    double value = 0.0;
    const qz::tools::JSONNode* node = getTemplateProperty(body_names::Motion, "shouldAnimate");
    shouldAnimate = node == nullptr || !templateNumber(node, value) || value > 0.0;
    if (node != nullptr && templateNumber(node, value)) shouldAnimate = value > 0.0;
}

void Component_Motion::resetGroundMaxSpeed()
{
    double value = 0.0;
    // Where the template has no usable number the present speed stays.
    if (templateNumber(getTemplateProperty(body_names::Motion, "groundMaxSpeed"), value))
        groundMaxSpeed = static_cast<float>(value);
}

void Component_Motion::setSpeedBoost(float factor, float duration)
{
    speedFactor = factor;
    // update counts down only from a positive time, so a duration of 0 or less leaves the factor
    // in force until something else sets it.
    speedFactorTime = duration;
    if (owner == nullptr) return;
    if (auto* effects = dynamic_cast<Component_Effects*>(owner->getComponent(kEffects)))
        effects->speedBoost = factor > 1.0f;
}

float Component_Motion::getJumpPeakY() const
{
    if (physics == nullptr || owner == nullptr) return 0.0f;
    // Gravity is negative when it pulls down, so subtracting the quotient raises the result: y 10,
    // height 6, jumpSpeed 2 and gravity -0.25 give 10 + 4 + 6 - 1 = 19. Gravity must not be 0.
    // walk switches it between rising, falling and wall values, so the answer depends on the last
    // step.
    return owner->y - jumpSpeed * jumpSpeed / (4.0f * physics->gravity) + owner->height - 1.0f;
}

// ---------------------------------------------------------------- sensing

Particle* Component_Motion::cellAt(int32_t column, int32_t row) const
{
    EntityManager* manager = owner != nullptr ? owner->getManager() : nullptr;
    ParticleGrid* grid = manager != nullptr ? manager->getGrid() : nullptr;
    if (grid == nullptr) return nullptr;
    // Negative coordinates turn into huge unsigned ones: the "Outside" particle.
    return grid->getParticle(static_cast<uint32_t>(column), static_cast<uint32_t>(row));
}

bool Component_Motion::isOnGround()
{
    // Besides answering, this refreshes platformVelocity: it takes the velocity of the platform
    // found, or zero when there is none. Whoever reads platformVelocity in the same step has to do
    // so after this call.
    if (owner == nullptr) return false;
    EntityManager* manager = owner->getManager();
    if (manager != nullptr) {
        for (Entity* other : manager->getEntitiesInRect(
                 owner->x + platformVelocity.x, owner->y - 1.0f + platformVelocity.y, owner->width, owner->height)) {
            // The search area overlaps the body too, so entities whose top is above the feet are
            // passed over. That also drops the owner itself, as its feet are below its own top.
            if (owner->y < other->y + other->height) continue;
            auto* ride = dynamic_cast<Component_Physics*>(other->getComponent(body_names::Physics));
            if (ride == nullptr || !hasAll(other->getCategories(), categories::SOLID | categories::COLLIDE_UP))
                continue;
            platformVelocity = ride->velocity * platformFactorOf(*other);
            return true;
        }
    }
    // No platform carries the body, so the old velocity must not linger. What remains is the
    // terrain one cell below.
    platformVelocity.setZero();
    return physics != nullptr && physics->isBlocked(0.0f, -1.0f);
}

bool Component_Motion::standsOnGround()
{
    // The ground test has to run first, and in any case, because it sets the platformVelocity that
    // the next line subtracts. On a lift rising at 1, a body with velocity 1 is at rest and counts
    // as standing.
    const bool ground = isOnGround();
    // The ground test reaches most of a cell below the body: a body that took off this step
    // or the last is still within it, but it has not landed while it rises from its jump.
    return ground && !(_isOnAirFromJump && physics != nullptr && physics->velocity.y - platformVelocity.y > 0.0f);
}

bool Component_Motion::isStandingOn(const StringHash& element) const
{
    if (owner == nullptr) return false;
    // The half cell makes up for feet that are slightly off a cell border: y 10 and y 10.4 both
    // look at row 9, while y 10.6 looks at row 10.
    const int32_t row = cellOf(std::floor(double(owner->y) - 0.5));
    const int32_t first = cellOf(owner->x);
    // The last column is counted from the cut first one: x 5.5 and width 4 cover columns 5 to 8.
    const int32_t last = cellOf(double(first) + owner->width - 1.0);
    for (int32_t c = first; c <= last; ++c) {
        const Particle* particle = cellAt(c, row);
        if (particle != nullptr && particle->getDescriptor() != nullptr && particle->getDescriptor()->type == element)
            return true;
    }
    return false;
}

int Component_Motion::countLiquidCells() const
{
    if (owner == nullptr) return 0;
    // Both ends are cut to whole cells and the upper one is left out. At x 5.5 a width of 4 runs
    // from 5 up to but not including 9, so the body still covers 4 columns.
    const int32_t x0 = cellOf(owner->x), x1 = cellOf(double(owner->x) + owner->width);
    const int32_t y0 = cellOf(owner->y), y1 = cellOf(double(owner->y) + owner->height);
    int count = 0;
    for (int32_t r = y0; r < y1; ++r) {
        for (int32_t c = x0; c < x1; ++c) {
            const Particle* particle = cellAt(c, r);
            const ParticleDescriptor* element = particle != nullptr ? particle->getDescriptor() : nullptr;
            if (element != nullptr && element->hasProperty(ElementProperty::Fluid)) ++count;
        }
    }
    return count;
}

float Component_Motion::getLiquidRatio() const
{
    if (owner == nullptr) return 0.0f;
    const float area = owner->width * owner->height;
    // A body of 4 x 6 with 12 fluid cells gives 0.5. An empty box gives 0 and so counts as dry.
    return area > 0.0f ? static_cast<float>(countLiquidCells()) / area : 0.0f;
}

bool Component_Motion::isInLiquid() const
{
    return getLiquidRatio() >= LIQUID_RATIO;
}

bool Component_Motion::isSubmergedAtLeast(float fraction) const
{
    return fraction <= getLiquidRatio();
}

bool Component_Motion::isWallAt(float dir) const
{
    if (owner == nullptr || physics == nullptr) return false;
    const float x = owner->x, w = owner->width;
    const double bottom = double(owner->y) + grabBottomOffset;
    const double top = bottom + grabHeight;
    // The margins of 0.2 drop rows that the body barely overlaps. With offset 0 and height 6, y 10
    // and y 9.9 both give rows 10 to 15, so a slight offset does not change which cells can be
    // grabbed.
    const int32_t firstRow = cellOf(std::floor(bottom + 0.2));
    const int32_t lastRow = cellOf(std::ceil(top - 0.2)) - 1;
    int32_t first = 0, last = 0, step = 1;
    if (dir < 0.0f) {
        first = cellOf(std::ceil(double(x) - 0.2));
        last = cellOf(std::floor(double(x) + dir + 0.2));
        step = -1;
    } else {
        // With x 10, width 4 and dir 1 both bounds come to column 14, the one just right of the
        // body. A larger dir widens the range away from the body.
        first = cellOf(std::floor(double(x) + w + 0.2));
        last = cellOf(std::ceil(double(x) + w + dir - 0.2)) - 1;
    }
    const int32_t direction = dir < 0.0f ? -1 : 1;
    int32_t found = 0;
    for (int32_t c = first; step > 0 ? c <= last : c >= last; c += step) {
        for (int32_t r = firstRow; r <= lastRow; ++r) {
            const Particle* particle = cellAt(c, r);
            if (particle == nullptr || particle->getDescriptor() == nullptr) continue;
            // The border of the board cannot be grabbed, so Outside cells do not count towards
            // grabCount.
            if (particle->getDescriptor()->type == kOutside) continue;
            if (!physics->isObstacle(particle, direction, 0, true)) continue;
            // Obstacle cells are added up over the whole range and need not be next to each other.
            // With grabCount 2, a single sticking-out cell is not enough.
            if (++found >= grabCount) return true;
        }
    }
    EntityManager* manager = owner->getManager();
    if (manager == nullptr) return false;
    // A body moving right meets the left side of the other, so the side asked for is the opposite
    // of dir. One such solid entity is enough, whatever grabCount says.
    const CategoryMask side = dir > 0.0f ? categories::COLLIDE_LEFT : categories::COLLIDE_RIGHT;
    for (Entity* other : manager->getEntitiesInRect(x + dir, owner->y, w, owner->height)) {
        if (other != owner && other->hasAnyCategory(categories::SOLID) && other->hasAnyCategory(side)) return true;
    }
    return false;
}

Component_Motion::Weapons Component_Motion::readWeapons() const
{
    Weapons weapons;
    if (owner == nullptr) return weapons;
    const WeaponState* launcher = weaponOf(owner, kLauncher);
    const WeaponState* ray = weaponOf(owner, kRayLauncher);
    const WeaponState* chipper = weaponOf(owner, kChipper);
    weapons.chipper = chipper != nullptr;
    weapons.chipperActive = chipper != nullptr && chipper->isActive();
    // For the chipper, busy means holding captures and not merely being active. An active but
    // empty chipper slows the walk through chipperActive, yet does not fix the facing.
    weapons.busy = (launcher != nullptr && launcher->isActive()) || (ray != nullptr && ray->isActive()) ||
                   (chipper != nullptr && chipper->holdsCapturedItems());
    weapons.loaded = launcher != nullptr && launcher->hasAmmunition();
    return weapons;
}

// ---------------------------------------------------------------- the step

// What the body touches at the start of a step.
struct Component_Motion::Situation {
    // This is also true in the short grace time after running off an edge, when sense sets it with
    // no ground below.
    bool onGround = false;
    bool onIce = false;
    bool inLiquid = false;
    bool notSubmerged = false;
    bool wallFront = false;
    bool wallBack = false;
    bool touchingWall = false;
    bool charging = false;
    Weapons weapons;
};

void Component_Motion::move(float dirX, float dirY, float dt)
{
    if (physics == nullptr || owner == nullptr) return;
    Component_Physics::noteStepTime(dt);
    // A dead body gets no input and no jump, but the step goes on, so its remaining speed still
    // runs down and it keeps falling.
    if (defense != nullptr && defense->isDead()) {
        dirX = dirY = 0.0f;
        shouldJump = false;
    }

    // sense has to come before the velocities are read, because its ground test renews
    // platformVelocity.
    Situation at = sense(dt);
    inputX = dirX;
    inputY = dirY;
    refillJumps(at);

    // From here to finishStep the speeds are relative to the platform. A body at 0.8 on a platform
    // moving at 0.5 has 0.3 of its own, and only that part is slowed and capped.
    float vx = physics->velocity.x - platformVelocity.x;
    float vy = physics->velocity.y - platformVelocity.y;
    float deceleration = airDeceleration, acceleration = airAcceleration;
    // Ice comes first because a body on ice is also on the ground and would otherwise get the
    // ground values. Without ice, ground wins over liquid, so wading uses ground values.
    if (at.onIce) {
        deceleration = iceDeceleration;
        acceleration = iceAcceleration;
    } else if (at.onGround) {
        deceleration = groundDeceleration;
        acceleration = groundAcceleration;
    } else if (at.inLiquid) {
        deceleration = liquidDeceleration;
        acceleration = liquidAcceleration;
    }
    const float frame = Component_Physics::frameFactorFor(dt);
    const float decelF = deceleration * frame;
    const float accelF = acceleration * frame;
    // This is the starting state for the step. It must come before walk, since jumping, hovering
    // and the jump arc switch gravity again on top of it.
    physics->setGravityEnabled(!(canSwim && at.inLiquid));

    if (canFly && !at.inLiquid) {
        if (dirX == 0.0f) {
            approachZero(vx, decelF);
        } else {
            steer(vx, dirX, accelF, airMaxSpeed);
        }
        if (dirY == 0.0f) {
            approachZero(vy, decelF);
        } else {
            steer(vy, dirY, accelF, airMaxSpeed);
        }
    }
    // The three ways of moving work on the same vx and vy, one after the other. Swimming comes
    // last and therefore has the final say on the speed of a walker in liquid.
    if (canWalk) walk(at, dirX, dt, accelF, decelF, vx, vy);
    if (canSwim && at.inLiquid) {
        if (dirX == 0.0f) {
            approachZero(vx, decelF);
        } else {
            steer(vx, dirX, accelF, liquidMaxSpeed);
        }
        if (dirY == 0.0f) {
            approachZero(vy, decelF);
        } else if (!(canWalk && at.notSubmerged && shouldJump)) {
            // A walker at the surface that is asked to jump is not steered here, as the liquid cap
            // would cut the jumpSpeed that startJump may just have put into vy.
            steer(vy, dirY, accelF, liquidMaxSpeed);
        }
    }
    finishStep(at, dirX, vx, vy);
}

Component_Motion::Situation Component_Motion::sense(float dt)
{
    Situation at;
    at.onGround = standsOnGround();
    // Ice is looked for before the grace time below can set onGround, so a body past an edge is
    // not on ice.
    at.onIce = at.onGround && (isStandingOn(kIce) || isStandingOn(kPermafrost));
    const float ratio = getLiquidRatio();
    at.inLiquid = ratio >= LIQUID_RATIO;
    at.notSubmerged = ratio < SUBMERGED_RATIO;
    // The walls are searched only for bodies that can wall jump, which spares the others two scans
    // of the grid and the entities.
    at.wallFront = wallJump && isWallAt(facingRight ? 1.0f : -1.0f);
    at.wallBack = wallJump && isWallAt(facingRight ? -1.0f : 1.0f);
    at.touchingWall = at.wallFront || at.wallBack;
    at.weapons = readWeapons();
    at.charging = chargingTime > 0.0f;

    // A controlled rise counts as air even while the ground test still reaches the floor.
    // Otherwise the first step of a jump would be taken for standing and refill the jumps.
    inAir = (controlledJump && goingUp) || !(at.onGround || at.inLiquid);
    // A body that cannot swim gathers air time in liquid too, although inAir may be false there.
    // Its grace time therefore runs out and does not give it ground under water.
    if (inAir || (at.inLiquid && !canSwim)) {
        _elapsedOnAir += dt;
    } else {
        _elapsedOnAir = 0.0f;
        _isOnAirFromJump = false;
    }
    // A walker that ran off an edge may still jump for a moment; one that jumped may not.
    if (!_isOnAirFromJump && _elapsedOnAir <= COYOTE_TIME) {
        // Both values are changed together, so the rest of the step treats the body as standing:
        // jumps are refilled, and startJump charges none for the late jump.
        inAir = false;
        at.onGround = true;
    }
    return at;
}

void Component_Motion::refillJumps(const Situation& at)
{
    if (!inAir) {
        if (at.inLiquid) {
            // Two, because startJump takes one away at the surface and still needs a count above 0
            // to jump. If the body also stands on the ground, the block below replaces this with
            // doubleJumpMax.
            if (canSwim) jumpingCount = 2;
            if (isHovering) {
                isHovering = false;
                physics->setGravityEnabled(true);
            }
        }
        if (at.onGround) {
            elapsedJump = 0.0f;
            elapsedFall = 0.0f;
            jumpingCount = doubleJumpMax;
        }
    } else if (wallJump && at.touchingWall) {
        // Touching a wall in the air refills the jumps, as landing does.
        jumpingCount = doubleJumpMax;
    }
    // With a wall only behind it, the body is turned to face that wall. startJump relies on this:
    // it pushes away from the side the body faces.
    if (!at.onGround && at.wallBack && !at.wallFront) facingRight = !facingRight;
}

void Component_Motion::walk(Situation& at, float dirX, float dt, float accelF, float decelF, float& vx, float& vy)
{
    // Walking: the input ramps up as a stun wears off; the acceleration follows the
    // walking speed, the cap the situation.
    const bool chipperActive = at.weapons.chipperActive;
    const bool stunned = targetStunTime > stunTime;
    const float t = stunned ? stunTime / targetStunTime : 1.0f;
    // Input beyond 0.1 either way counts as full, scaled by how far the stun has worn off. With
    // stunTime 0.1 of 0.4, a dirX of 1 gives 0.25. Smaller input is used as it is.
    const float k = dirX > 0.1f ? t : dirX < -0.1f ? -t : dirX;
    const float target = groundMaxSpeed * k;
    if (dirX == 0.0f) {
        approachZero(vx, decelF);
    } else {
        // The first matching case wins, so a stun outranks an active chipper and that outranks
        // charging. The speed factor then scales whichever cap was chosen.
        const float situationCap = stunned         ? stunMaxSpeed
                                   : chipperActive ? groundSlowedMaxSpeed
                                   : at.charging   ? chargingMaxSpeed
                                                   : groundMaxSpeed;
        const float cap = speedFactor * situationCap;
        const float n = vx + target * accelF;
        if (std::fabs(n) < cap) {
            vx = n;
        } else if (std::fabs(target) > 0.0f) {
            vx = target > 0.0f ? cap : -cap;
        }
    }
    // The clock advances before startJump resets it, so the step in which a jump starts is handled
    // at time 0.
    elapsedJump = _isOnAirFromJump ? elapsedJump + dt : 0.0f;

    // jumping stays set until releaseJump clears it, so holding the button gives one jump and not
    // one per step. An active chipper acts like a released button.
    if (shouldJump && !chipperActive && !jumping) startJump(at, vx, vy);
    if (!shouldJump || chipperActive) releaseJump();
    if (isHovering) {
        // The fall speed is fixed while hovering. Gravity has to be off, or it would add to this
        // value.
        vy = hoverGravity;
        physics->setGravityEnabled(false);
    } else if (controlledJump && !(canSwim && at.inLiquid)) {
        followJumpArc(at, dt, vy);
    }

    // This is read after startJump, which may have cleared onGround in this very step.
    isGrabbingWall = wallJump && !at.onGround && at.touchingWall;
    if (vy > 0.0f) {
        // Rising is tested first, so wallGravity slows a body sliding down or resting at a wall
        // and does not change its way up.
        physics->gravity = upGravity;
    } else if (isGrabbingWall) {
        physics->gravity = wallGravity;
    } else {
        physics->gravity = vy < 0.0f ? downGravity : upGravity;
    }
}

void Component_Motion::startJump(Situation& at, float& vx, float& vy)
{
    const bool inLiquid = at.inLiquid;
    const bool wallSituation = !at.onGround && wallJump && at.touchingWall;
    // Only a jump without ground or wall costs a count. With doubleJumpMax 2 the ground jump is
    // free, the first one in the air leaves 1 and is allowed, and the next leaves 0 and is
    // refused.
    if (!wallSituation &&
        (inAir || (!canSwim && inLiquid && !at.onGround) || (canSwim && inLiquid && at.notSubmerged && !at.onGround)))
        --jumpingCount;
    bool jumps = jumpingCount > 0;
    // Hovering is what a press does once the jumps are used up. It sets jumping too, so the hover
    // lasts until releaseJump ends it.
    if (hover && !inLiquid && !jumps) {
        jumping = true;
        _isOnAirFromJump = true;
        isHovering = true;
    }
    if (!jumps) return;
    vy = jumpSpeed;
    physics->setGravityEnabled(true);
    physics->gravity = upGravity;
    jumping = true;
    goingUp = true;
    _isOnAirFromJump = true;
    elapsedJump = 0.0f;
    ElementSound* sound = &jumpSound;
    if (wallSituation) {
        // The body faces the wall here, so the push goes against its facing, and then it turns to
        // look where it flies.
        vx = facingRight ? -wallJumpSpeed : wallJumpSpeed;
        facingRight = !facingRight;
        if (ElementSound* wall = getSound(kWallJump); wall != nullptr && wall->hasFile()) sound = wall;
    }
    // The caller's Situation is changed on purpose: finishStep then takes the body as airborne and
    // removes the run effect.
    at.onGround = false;
    // A wall jump has its count full and keeps the sound chosen above. An extra jump in the air
    // has been charged, which is how it is told apart.
    if (doubleJumpMax > 1 && inAir && jumpingCount < doubleJumpMax) {
        if (ElementSound* extra = getSound(kDoubleJump); extra != nullptr && extra->hasFile()) sound = extra;
    }
    // A swimmer below the surface jumps without effect or sound.
    if (!(canSwim && inLiquid && !at.notSubmerged)) {
        if (auto* effects = dynamic_cast<Component_Effects*>(owner->getComponent(kEffects))) effects->showJump();
        playSound(*sound);
    }
}

void Component_Motion::releaseJump()
{
    jumping = false;
    if (isHovering) {
        // walk turned gravity off for the hover, so ending it has to turn gravity on again.
        isHovering = false;
        physics->setGravityEnabled(true);
    }
    // Letting go ends the rise, but never before the shortest rise.
    if (!(controlledJump && elapsedJump < minJumpThreshold) && goingUp) {
        // walk calls this in each step without the button, so an early release is not lost. Let go
        // at 0.1 with a minJumpThreshold of 0.16667, the rise goes on and ends in the first step
        // that reaches the threshold.
        goingUp = false;
        elapsedFall = 0.0f;
    }
}

void Component_Motion::followJumpArc(const Situation& at, float dt, float& vy)
{
    if (goingUp && elapsedJump >= maxJumpThreshold) {
        goingUp = false;
        elapsedFall = 0.0f;
    }
    if (goingUp) {
        // Full speed up to midJumpThreshold, then a straight line down to 0 at maxJumpThreshold:
        // with 0.16667, 0.33333 and linearSpeed 1.75, a time of 0.25 gives 0.875. The rise has
        // ended at the maximum above, so the division is reached only when the middle lies below
        // the maximum.
        vy = elapsedJump <= midJumpThreshold
                 ? linearSpeed
                 : (maxJumpThreshold - elapsedJump) / (maxJumpThreshold - midJumpThreshold) * linearSpeed;
        return;
    }
    // The hang is cut to the rise time that was left, unless idleTimeInAir is longer than the
    // whole slowing part. With the default times, a release at 0.2 hangs for 0.0125, while a rise
    // that ran its full length has nothing left and falls at once.
    float hang = idleTimeInAir;
    if (!(idleTimeInAir > maxJumpThreshold - midJumpThreshold))
        hang = std::min(idleTimeInAir, std::max(maxJumpThreshold - elapsedJump, 0.0f));
    if (_isOnAirFromJump && (vy > 0.0f || hang > elapsedFall) && !at.inLiquid) {
        // Any upward speed left from the jump is dropped and gravity stays off during the hang.
        // Falls and bounces do not get here, since _isOnAirFromJump is false for them.
        vy = 0.0f;
        physics->setGravityEnabled(false);
    } else {
        physics->setGravityEnabled(true);
    }
    elapsedFall += dt;
}

void Component_Motion::finishStep(const Situation& at, float dirX, float vx, float vy)
{
    const bool inLiquid = at.inLiquid;
    if (auto* effects = dynamic_cast<Component_Effects*>(owner->getComponent(kEffects))) {
        if (at.onGround && dirX != 0.0f) {
            effects->setRunEffect(dirX > 0.0f);
        } else {
            effects->removeRunEffect();
        }
    }

    // The platform's velocity goes back on so that the body is carried along. This must come
    // before chooseAnimation, which subtracts it again, and before it is cleared below.
    physics->velocity.set(platformVelocity.x + vx, platformVelocity.y + vy);
    // A busy weapon with fixShootingDir holds the facing, so the body can walk backwards while it
    // shoots.
    if (!(fixShootingDir && at.weapons.busy)) {
        if (dirX > 0.0f) facingRight = true;
        if (dirX < 0.0f) facingRight = false;
    }
    if (!stopped && shouldAnimate) chooseAnimation();

    if (isGrabbingWall && !wasGrabbedToWall) {
        // The fall is stopped once, in the step the grab begins. After that the body slides under
        // the wallGravity chosen in walk.
        physics->velocity.y = 0.0f;
        playNamed(kWallGrab);
    }
    if (wasGrabbedToWall && !isGrabbingWall) stopNamed(kWallGrab);
    const bool controlled = owner->hasAnyCategory(categories::CONTROLLED);
    // Only a change of state starts or stops the swim sounds, and only for CONTROLLED entities.
    if (!wasSwimming && inLiquid && controlled) playSplash();
    if (wasSwimming && !inLiquid && controlled) stopNamed(kSwim);
    if (isHovering) {
        playHoverSound();
    } else if (wasHovering) {
        hoverSound.stop();
    }

    // The value is used up. A collision or the next ground test sets it again, so a body that left
    // its platform is not carried further.
    platformVelocity.setZero();
    // The flags for the next step are stored last, after the comparisons above have used the old
    // ones.
    wasGrabbedToWall = isGrabbingWall;
    wasSwimming = inLiquid;
    wasHovering = isHovering;
}

// ---------------------------------------------------------------- animation and sounds

bool Component_Motion::play(const std::string& animation)
{
    auto* player = dynamic_cast<Component_Animation*>(owner->getComponent(kAnimation));
    if (player == nullptr) return false;
    // An animation that is already playing is left alone, as restarting it in each step would hold
    // it on its first frames.
    if (player->animID != animation) player->play(animation, player->frameRate, true, false);
    return true;
}

void Component_Motion::chooseAnimation()
{
    if (owner == nullptr || physics == nullptr) return;
    auto* render = dynamic_cast<Component_Render*>(owner->getComponent(body_names::Render));
    auto* animation = dynamic_cast<Component_Animation*>(owner->getComponent(kAnimation));
    if (render == nullptr || animation == nullptr) return;

    const float vx = physics->velocity.x - platformVelocity.x;
    const float vy = physics->velocity.y - platformVelocity.y;
    // The state is sensed afresh because stun and resume call this outside a step. The second half
    // repeats the grace time of sense, so the body does not flash a falling pose at an edge.
    const bool grounded = standsOnGround() || (!_isOnAirFromJump && _elapsedOnAir <= COYOTE_TIME);
    const bool inLiquid = isInLiquid();
    const bool airborne = !(grounded || inLiquid);
    const bool touchingWall =
        wallJump && (isWallAt(facingRight ? 1.0f : -1.0f) || isWallAt(facingRight ? -1.0f : 1.0f));
    const bool charging = chargingTime > 0.0f;
    const Weapons weapons = readWeapons();
    // An entity with a chipper shows its gun only while the chipper is active; without one the gun
    // shows unless swimming hides it below.
    bool gunVisible = weapons.chipper ? weapons.chipperActive : true;
    const bool wantRight = inputX > 0.05f ? true : inputX < -0.05f ? false : facingRight;
    const bool walkBack = fixShootingDir && weapons.busy && wantRight != facingRight;
    // An animation counts as present when its first frame exists, such as Walk0. A frame without a
    // number, such as Idle, is a still picture and is shown by showFrame.
    const auto has = [render](const char* id) { return render->hasFrame(std::string(id) + "0"); };
    const auto playAndResume = [&](const char* id) {
        play(id);
        animation->resume();
    };
    const auto showFrame = [&](const char* id) {
        animation->stop();
        render->setFrame(id);
    };

    // An active chipper uses the standing and walking set even in the air. In each chain below the
    // first animation the entity has wins, so the order is the priority.
    if (!airborne || weapons.chipperActive) {
        if (inLiquid && has("Swim")) {
            playAndResume("Swim");
            gunVisible = false;
        } else if (inputX == 0.0f) {
            if (canSwim && !inLiquid && has("Flapping")) {
                play("Flapping");
            } else if (weapons.loaded && has("IdleLoaded")) {
                play("IdleLoaded");
            } else if (gunVisible && has("IdleGun")) {
                play("IdleGun");
            } else if (!customIdleAnimationId.empty() && render->hasFrame(customIdleAnimationId + "0")) {
                play(customIdleAnimationId);
            } else if (inLiquid && wallJump && touchingWall && !canSwim) {
                if (animation->animID != "Wallgrab" && has("Wallgrab")) play("Wallgrab");
            } else if (has("Idle")) {
                playAndResume("Idle");
            } else if (has("IdleAir")) {
                playAndResume("IdleAir");
            } else if (render->hasFrame("Idle")) {
                showFrame("Idle");
            }
        } else {
            // Inertia is for a body still sliding one way while the input points the other way.
            if (has("Inertia") && ((vx > 0.0f && inputX < 0.0f) || (vx < 0.0f && inputX > 0.0f))) {
                play("Inertia");
            } else if (weapons.loaded && has("WalkLoaded")) {
                play("WalkLoaded");
            } else if (weapons.chipperActive && has("WalkSlow")) {
                play("WalkSlow");
            } else if (walkBack && has("WalkBack")) {
                play("WalkBack");
            } else if (charging && has("Charging")) {
                play("Charging");
            } else if (has("Walk")) {
                play("Walk");
            } else if (has("Fly")) {
                play("Fly");
            } else if (has("Swim")) {
                play("Swim");
            }
            animation->resume();
        }
    } else {
        // The top of a jump is where vy lies within half the jump speed: for jumpSpeed 2, between
        // -1 and 1, with vx at most 0.5 either way.
        const float half = jumpSpeed * 0.5f;
        const auto rising = [&](const char* move, const char* loaded, const char* plain) {
            if (std::fabs(vx) >= airMaxSpeed * 0.5f && has(move)) {
                play(move);
            } else if (weapons.loaded && has(loaded)) {
                play(loaded);
            } else if (has(plain)) {
                play(plain);
            } else if (render->hasFrame(plain)) {
                showFrame(plain);
            }
        };
        if (charging && has("AirCharging")) {
            play("AirCharging");
        } else if (isHovering && has("Hover")) {
            play("Hover");
        } else if (wallJump && touchingWall && has("Wallgrab")) {
            play("Wallgrab");
        } else if (std::fabs(vx) <= 0.5f && -half < vy && vy < half &&
                   (has("TopJump") || render->hasFrame("TopJump"))) {
            if (has("TopJump")) {
                play("TopJump");
            } else {
                showFrame("TopJump");
            }
        } else if (std::fabs(vy) < 0.01f && std::fabs(vx) < 0.01f) {
            if (has("IdleAir")) play("IdleAir");
        } else if (vy >= 0.0f) {
            rising("JumpMove", "JumpLoaded", "Jump");
        } else {
            rising("FallMove", "FallLoaded", "Fall");
        }
    }

    // The same hold on the facing as in finishStep; without it a body walking backwards would turn
    // round here.
    if (!(fixShootingDir && weapons.busy)) facingRight = wantRight;
    render->setFlipX(!facingRight);
    Component_Render* gun = nullptr;
    for (Component* part : owner->getComponents(body_names::Render)) {
        auto* candidate = dynamic_cast<Component_Render*>(part);
        // If several Render components carry this id, the last one is used.
        if (candidate != nullptr && candidate->renderID == kGun) gun = candidate;
    }
    if (gun != nullptr) {
        // Full white leaves the sprite's own colours, and an alpha of 0 hides the gun without
        // removing the component.
        gun->color = gunVisible ? cocos2d::Color4B(255, 255, 255, 255) : cocos2d::Color4B(0, 0, 0, 0);
    }
}

void Component_Motion::playSplash()
{
    if (owner == nullptr) return;
    const int32_t x0 = cellOf(owner->x), x1 = cellOf(double(owner->x) + owner->width);
    const int32_t y0 = cellOf(owner->y), y1 = cellOf(double(owner->y) + owner->height);
    std::map<StringHash, int> counts;
    for (int32_t r = y0; r < y1; ++r) {
        for (int32_t c = x0; c < x1; ++c) {
            const Particle* particle = cellAt(c, r);
            const ParticleDescriptor* element = particle != nullptr ? particle->getDescriptor() : nullptr;
            // Each element under the body is counted, not just liquids. If something else covers
            // the most cells, neither list below matches and there is no sound.
            if (element != nullptr && element->type != kOutside) ++counts[element->type];
        }
    }
    if (counts.empty()) return;
    // On a tie max_element keeps the first entry in the order of the map.
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    const StringHash& liquid = most->first;
    // The two lists are checked separately: Oil and Water loop and splash, EctoplasmSlime only
    // loops, Acid and Lava only splash.
    if (std::find(std::begin(kSwimLoopLiquids), std::end(kSwimLoopLiquids), liquid) != std::end(kSwimLoopLiquids)) {
        if (ElementSound* swim = getSound(kSwim); swim != nullptr && swim->hasFile()) {
            swim->setGainFactor(0.5f);
            swim->setLooping(true);
            playSound(*swim);
        }
    }
    if (std::find(std::begin(kSplashLiquids), std::end(kSplashLiquids), liquid) != std::end(kSplashLiquids)) {
        if (GameBoard* board = owner->getBoard())
            board->getHost().playSoundEffect(std::string(kSplashFolder) + liquid.text() + "_splash.ogg");
    }
}

void Component_Motion::playHoverSound()
{
    if (owner == nullptr) return;
    if (!hoverSoundMade) {
        // The flag is set before the file is looked up, so an entity without a hover sound does
        // not ask again in each step.
        hoverSoundMade = true;
        const std::string file = owner->getSfx("on_hover");
        if (!file.empty()) hoverSound.setFile(file);
        hoverSound.setGainFactor(0.5f);
        hoverSound.setLooping(true);
    }
    // A loop already running goes on.
    if (hoverSound.hasFile() && !hoverSound.isPlaying()) playSound(hoverSound);
}
