/*
 * Turns the crawling base into a wheel steered by control events: a stick value arriving in
 * onEntityEvent changes the rolling speed, the heading or the air velocity, and update() carries
 * on the motion. The fields state, fallingMode and onCollision have to agree, since control()
 * looks at the first, update() at the second, and contacts go to the third; stickTo, jump and
 * setState each set all of them. After a jump surfaceDir still holds the surface left behind,
 * which air steering and landing read.
 */
#include "components/movers/Component_ControlledMovementSticky.h"

#include <algorithm>
#include <cmath>

#include "components/body/BodyComponents.h"
#include "components/body/Component_Physics.h"
#include "components/control/Component_Controllable.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Render.h"
#include "entities/Entity.h"
#include "fields/EnginePropertyCodecs.h"
#include "fields/FieldTable.h"
#include "foundation/audio/Sound.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"

using qz::tools::JSONNode;

namespace {

const StringHash kAnimation("Animation");
const char* const kRotate = "Rotate";
const char* const kJumpEffect = "ReapTireJump";
const char* const kTurnEffect = "ReapTireTurn";
// Frame durations of the rolling animation: at rest, at full speed, and once dead.
constexpr float kSlowestFrame = 0.2f;
constexpr float kFastestFrame = 0.033f;
constexpr float kDeadFrame = 0.067f;
// The most cells a landing moves the body toward the surface it hit.
constexpr int kMostLandingCells = 8;

// Gives the unit vector from the body toward the contact, in the same terms as surfaceDir. A
// contact without a side gives (0, 0), which matches no jump off a real surface.
Component_MovementSticky::Dir sideDirection(int32_t side)
{
    switch (side) {
    case EventCollision::Left:
        return {-1, 0};
    case EventCollision::Right:
        return {1, 0};
    case EventCollision::Top:
        return {0, 1};
    case EventCollision::Bottom:
        return {0, -1};
    default:
        return {0, 0};
    }
}

} // namespace

void Component_ControlledMovementSticky::onAttach()
{
    moving = false;
    animation = nullptr;
    listeningToControl = false;
    Component_MovementSticky::onAttach();
    if (owner == nullptr) return;
    owner->addListener(this, entity_events::ControlUpdate);
    owner->addListener(this, entity_events::BeginDie);
    owner->addListener(this, entity_events::StopControl);
    owner->addListener(this, entity_events::SwapedOut);
    listeningToControl = true;
    movingSound.setFile(owner->getSfx("on_moving"));
}

void Component_ControlledMovementSticky::onDetach()
{
    Component_MovementSticky::onDetach();
    movingSound.release();
    animation = nullptr;
}

const FieldTable* Component_ControlledMovementSticky::fieldTable() const
{
    using C = Component_ControlledMovementSticky;
    const cocos2d::Vec2 none(0.0f, 0.0f);
    // The speeds fall back to the crawling speed, the unstuck rates to the stuck ones.
    static const FieldTable table = FieldTable::extending<C>(
        Component_MovementSticky::fieldTable(),
        field::saved("maxStuckSpeed", &C::maxStuckSpeed).defaultFrom([](const C& c) { return c.speed; }),
        field::saved("stuckAcceleration", &C::stuckAcceleration, 0.2f),
        field::saved("stuckDeceleration", &C::stuckDeceleration, 0.1f),
        field::saved("unstuckSpeed", &C::unstuckSpeed).defaultFrom([](const C& c) { return c.speed; }),
        field::saved("unstuckAcceleration", &C::unstuckAcceleration).defaultFrom([](const C& c) {
            return c.stuckAcceleration;
        }),
        field::saved("unstuckDeceleration", &C::unstuckDeceleration).defaultFrom([](const C& c) {
            return c.stuckDeceleration;
        }),
        field::saved("jumpSpeed", &C::jumpSpeed, 1.0f), field::saved("timer", &C::timer, 0.0f),
        field::saved("jumpEnableGravityTime", &C::jumpEnableGravityTime, 0.5f),
        field::saved("TurnOffsetL", &C::TurnOffsetL, none), field::saved("TurnOffsetR", &C::TurnOffsetR, none),
        field::saved("JumpOffsetL", &C::JumpOffsetL, none), field::saved("JumpOffsetR", &C::JumpOffsetR, none),
        field::copied(&C::moving));
    return &table;
}

void Component_ControlledMovementSticky::lookUpAnimation()
{
    animation = owner != nullptr ? dynamic_cast<Component_Animation*>(owner->getComponent(kAnimation)) : nullptr;
}

// ---------------------------------------------------------------- states

void Component_ControlledMovementSticky::stickTo(const Dir& v)
{
    // The base sets plain crawling and its own contact rule, so both are replaced after the call;
    // the other way round the wheel would neither brake against obstacles nor adjust its rolling
    // animation.
    Component_MovementSticky::stickTo(v);
    onCollision = [this](const EventCollision& hit) { onPlayerCrawlCollision(hit); };
    fallingMode = PlayerCrawl;
}

void Component_ControlledMovementSticky::setState(int32_t s)
{
    // The base treats every value but Clinging as a fall and leaves state at Falling, so the jump
    // values must be written afterwards.
    Component_MovementSticky::setState(s);
    if (s == Jumping) {
        // A jump read back from a save: airborne until it lands on something.
        state = Jumping;
        fallingMode = JumpMode;
        onCollision = [this](const EventCollision& hit) { onLandingCollision(hit); };
    }
}

void Component_ControlledMovementSticky::refreshRender()
{
    Component_MovementSticky::refreshRender();
    // A vehicle's ejection vector would follow the surface here; there are no vehicles yet.
}

// Leaves the surface along its outward normal: from a floor, surfaceDir (0, -1) with jumpSpeed 1
// gives velocity (0, 1). surfaceDir is kept, as airControl uses it to recognise a wall jump and
// spawnJumpEffect to place the dust. A second press in the air does nothing because state is no
// longer Clinging.
void Component_ControlledMovementSticky::jump()
{
    if (state != Clinging) return;
    state = Jumping;
    if (physics != nullptr) physics->setVelocity(-surfaceDir.x * jumpSpeed, -surfaceDir.y * jumpSpeed);
    timer = 0.0f;
    fallingMode = JumpMode;
    onCollision = [this](const EventCollision& hit) { onFallCollision(hit); };
    spawnJumpEffect();
}

void Component_ControlledMovementSticky::update(float dt)
{
    switch (fallingMode) {
    case PlainCrawl:
        step();
        return;
    case JumpMode:
        timer += dt;
        // Gravity stays off at first so that the wheel flies straight; with the default of 0.5 it
        // comes on at the first update whose timer is above 0.5.
        if (physics != nullptr) physics->setGravityEnabled(timer > jumpEnableGravityTime);
        // In the air there is no surface to keep to: only the turning at inverters.
        turnAtInverters();
        break;
    case PlayerCrawl:
        step();
        break;
    default:
        return;
    }
    if (animation != nullptr && maxStuckSpeed > 0.0f) {
        // Mixes the two frame times by the share of full speed: at half speed the result is 0.5 *
        // 0.2 + 0.5 * 0.033 = 0.1165. The test above keeps a zero maxStuckSpeed out of the
        // division.
        const float r = speed / maxStuckSpeed;
        animation->setFrameRate((1.0f - r) * kSlowestFrame + r * kFastestFrame);
    }
}

// ---------------------------------------------------------------- the player's stick

void Component_ControlledMovementSticky::control(float stickX)
{
    const bool wasMoving = moving;
    const float factor = Component_Physics::currentFrameFactor();
    if (state == Clinging) {
        crawlControl(stickX, factor);
    } else {
        airControl(stickX, factor);
    }
    updateSound(wasMoving);
}

void Component_ControlledMovementSticky::crawlControl(float stickX, float factor)
{
    // The cast drops the fraction, so 0.9 counts as 0 and brakes; the stick has to reach 1 or -1
    // to drive the wheel.
    const int input = static_cast<int>(stickX);
    if (input != 0) {
        // Left means clockwise whatever the surface. On a floor that gives the heading (-1, 0),
        // but on a ceiling (1, 0), so there a push to the left rolls the wheel right.
        const bool wantClockWise = input < 0;
        if (wantClockWise != clockWise) {
            // The sparks copy clockWise and the sprite offsets, so they are made before the turn
            // changes them. With maxStuckSpeed 0.4 they need a speed above 0.2. The turn itself
            // keeps the speed.
            if (speed > maxStuckSpeed * 0.5f) spawnTurnEffect();
            reverse();
            refreshRender();
        }
        if (animation != nullptr) {
            if (animation->animID == kRotate && animation->playing) {
                animation->looping = true;
            } else {
                animation->play(kRotate, animation->frameRate, true, false);
            }
        }
        speed = std::min(speed + stuckAcceleration * factor, maxStuckSpeed);
        moving = true;
        return;
    }
    moving = false;
    if (speed > 0.0f) {
        speed = std::max(speed - stuckDeceleration * factor, 0.0f);
    } else if (animation != nullptr) {
        // The wheel stops turning when its current turn ends.
        animation->looping = false;
    }
}

void Component_ControlledMovementSticky::airControl(float stickX, float factor)
{
    if (state == Jumping && surfaceDir.x != 0) {
        // Off a wall the jump keeps its course; the stick only starts or stops the sound.
        moving = std::fabs(stickX) > 0.1f;
        return;
    }
    if (physics == nullptr) {
        moving = std::fabs(stickX) >= 0.1f;
        return;
    }
    float& vx = physics->velocity.x;
    if (std::fabs(stickX) < 0.1f) {
        moving = false;
        const float slowing = unstuckDeceleration * factor;
        // Slowing must not push the wheel backward: with a step of 0.1, 0.25 becomes 0.15 and
        // -0.25 becomes -0.15, while 0.08 becomes 0 instead of -0.02.
        vx = std::fabs(vx) - slowing > 0.0f ? vx + (vx > 0.0f ? -slowing : slowing) : 0.0f;
        return;
    }
    moving = true;
    // The limit covers the whole sideways velocity, not just the gain: 0.3 + 0.2 * 1 * 1 = 0.5 is
    // cut to 0.4. std::clamp needs a low bound no higher than the high one, so unstuckSpeed must
    // not be negative.
    vx = std::clamp(vx + unstuckAcceleration * stickX * factor, -unstuckSpeed, unstuckSpeed);
}

void Component_ControlledMovementSticky::updateSound(bool wasMoving)
{
    qz::tools::Sound* sound = movingSound.get();
    if (wasMoving && !moving) {
        if (sound != nullptr && sound->isPlaying()) {
            sound->setFadeOutDuration(1.0f);
            sound->stop();
        }
    } else if (!wasMoving && moving) {
        GameBoard* board = getBoard();
        if (board == nullptr) return;
        movingSound.play(board->getHost());
        // Fetched again after play, since the pointer read at the top dates from before it. The
        // fade is put back to 0 because letting go of the stick sets it to 1.
        if (qz::tools::Sound* started = movingSound.get()) {
            started->setFadeOutDuration(0.0f);
            started->setLooping(true);
        }
    }
}

void Component_ControlledMovementSticky::stopSound()
{
    movingSound.stop();
}

// ---------------------------------------------------------------- collision rules

void Component_ControlledMovementSticky::onPlayerCrawlCollision(const EventCollision& hit)
{
    // Tested before onCrawlCollision, which may turn dirX and dirY along the obstacle. A head-on
    // contact costs four times the normal braking: at the defaults and a factor of 1 that is 0.4,
    // a whole full speed.
    if (liesIn(hit, dirX, dirY)) {
        speed = std::max(speed - stuckDeceleration * Component_Physics::currentFrameFactor() * 4.0f, 0.0f);
    }
    onCrawlCollision(hit);
}

// Serves a jump restored through setState; one started by jump() lands through onFallCollision
// instead.
void Component_ControlledMovementSticky::onLandingCollision(const EventCollision& hit)
{
    if (hit.particle == nullptr || owner == nullptr) return;
    const ParticleDescriptor* element = hit.particle->getDescriptor();
    if (element != nullptr && element->type == outsideType) {
        startFalling();
    } else {
        const Dir hitDir = sideDirection(hit.side);
        const Dir jumpDir(-surfaceDir.x, -surfaceDir.y);
        if (hitDir == jumpDir) {
            // Toward the surface it hit, a cell at a time, until it lies beside it.
            surfaceDir = jumpDir;
            // findSurfaceCell reads surfaceDir, which is why it is set before the loop. The cap
            // ends the search when no cell turns up.
            for (int i = 0; i < kMostLandingCells; ++i) {
                if (findSurfaceCell(static_cast<int32_t>(std::lround(owner->x)),
                                    static_cast<int32_t>(std::lround(owner->y))))
                    break;
                owner->x += static_cast<float>(jumpDir.x);
                owner->y += static_cast<float>(jumpDir.y);
            }
            stickTo(jumpDir);
        } else {
            // For a hit from another side, each direction is tried around the rounded position.
            // surfaceDir is overwritten for every try because findSurfaceCell looks only that way,
            // so it is restored when none has a cell and the jump becomes a fall.
            const Dir tries[] = {{-1, 0}, {0, -1}, {0, 1}, {1, 0}};
            const int32_t gx = static_cast<int32_t>(std::lround(owner->x));
            const int32_t gy = static_cast<int32_t>(std::lround(owner->y));
            const Dir before = surfaceDir;
            bool clung = false;
            for (const Dir& d : tries) {
                surfaceDir = d;
                if (findSurfaceCell(gx, gy)) {
                    stickTo(d);
                    clung = true;
                    break;
                }
            }
            if (!clung) {
                surfaceDir = before;
                if (state == Jumping) startFalling();
            }
        }
    }
    if (physics != nullptr) physics->setVelocity(0.0f, 0.0f);
}

// ---------------------------------------------------------------- effects

void Component_ControlledMovementSticky::spawnJumpEffect()
{
    if (owner == nullptr) return;
    Entity* effect = createAnnouncedEntity(kJumpEffect, owner->x, owner->y);
    if (effect == nullptr) return;
    if (auto* look = dynamic_cast<Component_Render*>(effect->getComponent(body_names::Render)))
        look->angle = surfaceAngle(surfaceDir);
    const float x = owner->x, y = owner->y, w = owner->width, h = owner->height;
    const float ew = effect->width, eh = effect->height;
    if (surfaceDir == Dir(0, -1)) {
        effect->setPosition(x + (w - ew) * 0.5f, y);
    } else if (surfaceDir == Dir(0, 1)) {
        effect->setPosition(x + (w - ew) * 0.5f, y + h - eh);
    } else if (surfaceDir == Dir(1, 0)) {
        // On a wall the effect is turned a quarter turn, so its height runs sideways and its width
        // upward: for a wheel at x 10, 8 wide, and an effect 3 high, x is 10 + 8 - 3 = 15 before
        // the offset.
        effect->setPosition(x + w - eh + JumpOffsetR.x, y + (h - ew) * 0.5f + JumpOffsetR.y);
    } else {
        effect->setPosition(x + JumpOffsetL.x, y + (h - ew) * 0.5f + JumpOffsetL.y);
    }
}

void Component_ControlledMovementSticky::spawnTurnEffect()
{
    if (owner == nullptr) return;
    Entity* effect = createAnnouncedEntity(kTurnEffect, owner->x, owner->y);
    if (effect == nullptr) return;
    auto* look = dynamic_cast<Component_Render*>(effect->getComponent(body_names::Render));
    if (look == nullptr) return;
    look->angle = surfaceAngle(surfaceDir);
    look->flipX = clockWise;
    if (render != nullptr) {
        look->offsetX = render->offsetX;
        look->offsetY = render->offsetY;
    }
}

// ---------------------------------------------------------------- events

void Component_ControlledMovementSticky::onEntityEvent(const EntityEvent& event)
{
    if (event.is(entity_events::ControlUpdate)) {
        if (const auto* update = dynamic_cast<const EventControlUpdate*>(&event)) control(update->x);
        return;
    }
    if (event.is(entity_events::BoardReady)) {
        lookUpAnimation();
    } else if (event.is(entity_events::BeginDie)) {
        stopSound();
        // From here no stick update reaches the dying wheel; the flag keeps a second BeginDie from
        // removing the listener again.
        if (owner != nullptr && listeningToControl) owner->removeListenerForEvent(this, entity_events::ControlUpdate);
        listeningToControl = false;
        speed = 0.0f;
        if (animation != nullptr) animation->setFrameRate(kDeadFrame);
        // Plain crawling makes update() return before it sets a frame time, which would replace
        // the dead one just given.
        if (state == Clinging) fallingMode = PlainCrawl;
        if (render != nullptr) {
            render->angle = 0.0f;
            const cocos2d::Vec2 offset = renderOffsetFor(Dir(1, 0), clockWise);
            render->offsetX = offset.x;
            render->offsetY = offset.y;
        }
        onCollision = [this](const EventCollision& hit) { snapToContact(hit); };
    } else if (event.is(entity_events::StopControl)) {
        speed = 0.0f;
        stopSound();
    } else if (event.is(entity_events::SwapedOut)) {
        stopSound();
    }
    Component_MovementSticky::onEntityEvent(event);
}

// ---------------------------------------------------------------- the jump button

StickyJumpButtonHandler::StickyJumpButtonHandler() : ControllableButtonHandler(StringHash("StickyJump")) {}

void StickyJumpButtonHandler::attach(Entity* target)
{
    // componentOfEntity is given only a name, so the entity has to be set before the lookup.
    setEntity(target);
    wheel =
        dynamic_cast<Component_ControlledMovementSticky*>(componentOfEntity(StringHash("ControlledMovementSticky")));
}

void StickyJumpButtonHandler::press()
{
    if (wheel != nullptr) wheel->jump();
}
