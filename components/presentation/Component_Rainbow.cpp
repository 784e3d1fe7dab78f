/*
 * Runs a rainbow as a small state machine driven by rain. Sensed particles are gathered between
 * checks, update turns their number into isRaining, and the step method of the current state moves
 * maskTimer and passes a progress value to the entity's Component_Mask. Dry fades the rainbow out,
 * Raining brings it in, and AfterRain holds it for a while; the last two also throw bursts of
 * sparkles. Nothing steps until BoardReady has set the state, the board and the mask.
 */
#include "components/presentation/Component_Rainbow.h"

#include <algorithm>

#include "components/presentation/Component_Mask.h"
#include "components/presentation/PointSpriteBurst.h"
#include "components/reactions/Component_ParticleSensor.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "fields/EnginePropertyCodecs.h"
#include "fields/FieldTable.h"
#include "foundation/Random.h"
#include "world/GameBoard.h"
#include "world/PointSprite.h"
#include "world/PointSpriteManager.h"

namespace {

// The quadratic Bezier curve through p0, p1 and p2 at t.
cocos2d::Vec2 rainbowArc(const cocos2d::Vec2& p0, const cocos2d::Vec2& p1, const cocos2d::Vec2& p2, float t)
{
    const float u = 1.0f - t;
    // The three weights add up to 1. The curve starts at p0, ends at p2 and is only pulled towards
    // p1 without reaching it.
    return p0 * (u * u) + p1 * (2.0f * u * t) + p2 * (t * t);
}

} // namespace

const FieldTable* Component_Rainbow::fieldTable() const
{
    using C = Component_Rainbow;
    static const FieldTable table = FieldTable::of<C>(
        field::saved("checkRainTime", &C::checkRainTime, 1.0f),
        field::saved("startRainRaindropCount", &C::startRainRaindropCount, 6),
        field::saved("isRaining", &C::isRaining, false), field::saved("minAlpha", &C::minAlpha, 0.0f),
        field::saved("maskTimer", &C::maskTimer, 0.0f), field::saved("appearTime", &C::appearTime, 20.0f),
        field::saved("fadeTime", &C::fadeTime, 10.0f), field::saved("waitToFadeTime", &C::waitToFadeTime, 5.0f),
        field::saved("shineTime", &C::shineTime, 0.25f),
        field::saved("minMaxShineCount", &C::minMaxShineCount, qz::tools::Vector2<int32_t>(3, 9))
            .adjusted(point_sprite_burst::capCount),
        field::saved("minMaxShineLifetime", &C::minMaxShineLifetime, cocos2d::Vec2(0.5f, 5.0f)),
        field::copied(&C::state), field::copied(&C::rainCheckTimer), field::copied(&C::waitTimer),
        field::copied(&C::shineTimer));
    return &table;
}

void Component_Rainbow::onAttach()
{
    Component::onAttach();
    if (owner != nullptr) {
        owner->addListener(this, entity_events::SensedParticles);
        owner->addListener(this, entity_events::BoardReady);
    }
}

void Component_Rainbow::onDetach()
{
    Component::onDetach();
    // Takes back the swipe registration made on BoardReady, so the manager does not keep this
    // entity as a target.
    if (EntityManager* manager = getManager(); manager != nullptr && owner != nullptr)
        manager->unregisterGestureTarget(owner);
}

void Component_Rainbow::onEntityEvent(const EntityEvent& event)
{
    if (event.is(entity_events::SensedParticles)) {
        // The record is shared by every sensor: what counts is copied now.
        for (const Particle* particle : static_cast<const EventSensedParticles&>(event).particles)
            sensed.insert(particle);
    } else if (event.is(entity_events::BoardReady)) {
        board = static_cast<const EventBoardReady&>(event).board;
        mask = Component_Mask::getFrom(owner);
        // A swipe that starts on the rainbow goes to it (and ends there).
        if (board != nullptr && board->getEntityManager() != nullptr && owner != nullptr)
            board->getEntityManager()->registerGestureTarget(entity_events::Swipe, owner);
        // Only Dry and Raining are entered from here, whatever state was copied; maskTimer is left
        // as loaded, so the ramp resumes where it was.
        state = isRaining ? State::Raining : State::Dry;
        if (isRaining) shineTimer = 0.0f;
    }
}

void Component_Rainbow::showProgress(float p)
{
    if (mask != nullptr) mask->setProgress(p);
}

void Component_Rainbow::update(float dt)
{
    lastBurst = 0;
    rainCheckTimer += dt;
    if (rainCheckTimer > checkRainTime) {
        rainCheckTimer -= checkRainTime;
        // The comparison is strict: with a threshold of 6 it takes 7 particles gathered since the
        // last check. The cast keeps it signed, so a negative threshold also compares correctly.
        isRaining = static_cast<int64_t>(sensed.size()) > startRainRaindropCount;
        // Each check starts from an empty collection, so rain has to keep falling to keep
        // isRaining set.
        sensed.clear();
    }
    switch (state) {
    case State::Dry:
        stepDry(dt);
        break;
    case State::Raining:
        stepRaining(dt);
        break;
    case State::AfterRain:
        stepAfterRain(dt);
        break;
    case State::None:
        break;
    }
}

void Component_Rainbow::stepDry(float dt)
{
    maskTimer += dt;
    if (isRaining) {
        state = State::Raining;
        shineTimer = 0.0f;
        // The ramp goes on from the same visibility.
        maskTimer = (1.0f - std::min(1.0f, maskTimer / fadeTime)) * appearTime;
        return;
    }
    maskTimer = std::min(maskTimer, fadeTime);
    showProgress(maskTimer / fadeTime * minAlpha);
}

void Component_Rainbow::stepRaining(float dt)
{
    maskTimer += dt;
    if (!isRaining) {
        state = State::AfterRain;
        waitTimer = 0.0f;
        shineTimer = 0.0f;
        return;
    }
    // Sparkles wait until the ramp is complete. The clamp puts the timer back on the limit, so the
    // next positive dt passes it again and shine keeps running.
    if (maskTimer > appearTime) {
        maskTimer = appearTime;
        shine(dt);
    }
    showProgress((1.0f - maskTimer / appearTime) * minAlpha);
}

void Component_Rainbow::stepAfterRain(float dt)
{
    if (isRaining) {
        // maskTimer is left alone because both states measure it against appearTime; the wait
        // starts afresh the next time the rain stops.
        state = State::Raining;
        shineTimer = 0.0f;
        return;
    }
    waitTimer += dt;
    if (waitTimer > waitToFadeTime) {
        state = State::Dry;
        // The reverse conversion to the fade scale: 12 of 20 becomes 4 of 10, and a completed ramp
        // becomes 0, the start of the fade.
        maskTimer = (1.0f - std::min(1.0f, maskTimer / appearTime)) * fadeTime;
        return;
    }
    shine(dt);
    // The ramp goes on after the rain stops, so a short shower can still lead to a complete
    // rainbow.
    maskTimer = std::min(maskTimer + dt, appearTime);
    showProgress((1.0f - maskTimer / appearTime) * minAlpha);
}

void Component_Rainbow::shine(float dt)
{
    shineTimer += dt;
    if (!(shineTimer > shineTime)) return;
    // One burst at most per update; the remainder carries over to the next.
    shineTimer -= shineTime;
    burst();
}

void Component_Rainbow::burst()
{
    const int32_t n = point_sprite_burst::pickCount(minMaxShineCount);
    if (n <= 0 || owner == nullptr) return;
    // The band's foot is the middle of the box's lower edge: the arc sprite stands on it.
    const cocos2d::Vec2 foot(owner->getCenterX() - 75.0f, owner->getY());
    PointSpriteDescription* records = point_sprite_burst::records();
    for (int32_t i = 0; i < n; ++i) {
        const float t = point_sprite_burst::unit();
        const float h = point_sprite_burst::unit();
        const cocos2d::Vec2 inner = rainbowArc({17.5f, 0.0f}, {75.0f, 81.0f}, {132.0f, 0.0f}, t);
        const cocos2d::Vec2 outer = rainbowArc({0.0f, 0.0f}, {75.0f, 100.0f}, {150.0f, 0.0f}, t);
        // Both arcs are taken at the same t and h blends between them, which spreads points over
        // the band. At t 0.5 the inner arc is 40.5 high and the outer 50, so an h of 0.5 gives
        // 45.25 above the foot.
        const cocos2d::Vec2 at = foot + inner * h + outer * (1.0f - h);
        PointSpriteDescription& d = records[i];
        // The buffer is reused, so each record is reset to its defaults before the fields below
        // are set.
        d = PointSpriteDescription();
        d.x = at.x;
        d.y = at.y;
        d.ay = 4.0f * point_sprite_burst::unit() - 2.0f;
        d.lifetime =
            minMaxShineLifetime.x + point_sprite_burst::unit() * (minMaxShineLifetime.y - minMaxShineLifetime.x);
    }
    lastBurst = n;
    if (board == nullptr || board->getPointSprites() == nullptr) return;
    // Each sprite starts part of the way into its life so that a burst does not die out in step: a
    // lifetime of 3 and a unit value of 0.5 give an age of 0.495.
    for (PointSprite* sprite : board->getPointSprites()->spawnSprites(records, static_cast<size_t>(n), "particle"))
        sprite->age = sprite->lifetime * 0.33f * point_sprite_burst::unit();
}
