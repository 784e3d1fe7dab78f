/*
 * Runs a tornado that draws entities and particles towards its foot, carries them up a widening
 * funnel and throws them out near the top. An update first steps the manual or automatic mode,
 * which sets the charge; the charge then scales the reach and the pulling speed, and the entity
 * pass and the particle pass work from that shared geometry. Caught particles are held as watched
 * copies that go from pulled in, through climbing, to flying. Releases are queued and carried out
 * in batches, so the containers being walked are not changed under the loops. Until the board's
 * grid is known, an update moves nothing.
 */
#include "components/disasters/Component_Tornado.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "components/body/Component_ControlByOtherEntity.h"
#include "components/body/Component_Physics.h"
#include "components/disasters/DisasterComponents.h"
#include "components/reactions/Component_Eroded.h"
#include "elements/ParticlePredicates.h"
#include "entities/CategoryMask.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Render.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "fields/EnginePropertyCodecs.h"
#include "fields/FieldTable.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "foundation/Random.h"
#include "foundation/audio/Sound.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"

namespace {

// Lengths at or below this are not divided by, so a direction of almost no length stays as it is
// instead of blowing up.
constexpr float kTornadoTiny = 1.1920929e-07f;
// A press has to lift the charge across this value before the animation and sound start. A fresh
// tap adds 1.0 and stays below it; holding adds 2 per second, so the effects begin about 0.17 s
// later.
constexpr float kTornadoAttractCharge = 1.33f;
// The row offsets around the foot tried, in this order, when a particle drops into the funnel.
constexpr int32_t kTornadoDropRows[] = {0, 1, -1, 2, 3, -2, 4, -3, 5, 6, 7};

float tornadoSign(float v)
{
    return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
}

// +1 or -1, one random bit.
int32_t tornadoRandomSide()
{
    return (qz::tools::rand() & 1) != 0 ? 1 : -1;
}

// Gives null for a null particle and for one whose behaviour is of another kind, so callers can
// test a single pointer.
TornadoCopyBehaviour* tornadoCopyOf(const Particle* particle)
{
    return particle != nullptr ? dynamic_cast<TornadoCopyBehaviour*>(particle->getBehaviour()) : nullptr;
}

// True only when the grid's cell points back at this very particle; a particle whose stored cell
// is out of date or outside the grid fails.
bool tornadoIsPlaced(const Particle* particle)
{
    const ParticleGrid* grid = particle != nullptr ? particle->getGrid() : nullptr;
    return grid != nullptr && grid->isInside(particle->cell.x, particle->cell.y) &&
           grid->getParticle(particle->cell.x, particle->cell.y) == particle;
}

// The test used when the data names none: particles of these types are removed from the grid
// instead of being caught.
std::unique_ptr<ParticlePredicate> tornadoDefaultDestroyTest()
{
    auto test = std::make_unique<HasAnyType>();
    test->types = {StringHash("Glass"), StringHash("Bulb"), StringHash("Bright"), StringHash("LED")};
    return test;
}

// Loops the animation unless it loops already (a restart every step would freeze its first
// frame).
void tornadoLoop(Entity* entity, const char* name)
{
    auto* animation = entity != nullptr
                          ? dynamic_cast<Component_Animation*>(entity->getComponent(disaster_names::Animation))
                          : nullptr;
    if (animation == nullptr || (animation->playing && animation->looping && animation->animID == name)) return;
    animation->play(name, animation->frameRate, true, false);
}

// The number written to a save. Loading only tells 0 from the rest, so a resumed auto mode (-1)
// comes back as a fresh auto mode, just as 1 does.
int32_t tornadoModeNumber(Component_Tornado::Mode mode)
{
    switch (mode) {
    case Component_Tornado::Mode::Manual:
        return 0;
    case Component_Tornado::Mode::Auto:
        return 1;
    case Component_Tornado::Mode::ResumedAuto:
        return -1;
    }
    return 1;
}

} // namespace

// The copy rule: the settings and the run-time charge and mode (a running auto mode carries on
// as the resumed one), never what is caught.
struct TornadoFields {
    static void copy(const Component_Tornado& from, Component_Tornado& to)
    {
        // Manual stays manual; both automatic modes become the resumed one, which update() handles
        // by asking for the effects and a direction itself, without restarting autoTimer.
        to.mode = from.mode == Component_Tornado::Mode::Manual ? Component_Tornado::Mode::Manual
                                                               : Component_Tornado::Mode::ResumedAuto;
        to.direction = from.direction;
        to.charge = from.charge;
        // These values are derived from size, and rebuildProfile() runs only in the constructor
        // and in deserialize(), so they must travel with the copied size.
        to.funnelWidth = from.funnelWidth;
        to.funnelHeight = from.funnelHeight;
        to.q = from.q;
        to.u = from.u;
        to.profile = from.profile;
        // The test is owned through a unique pointer, so the copy gets its own clone; a test the
        // target already has is kept.
        if (to.destroyParticleTest == nullptr && from.destroyParticleTest != nullptr)
            to.destroyParticleTest.reset(from.destroyParticleTest->clone());
    }
};

Component_Tornado::Component_Tornado()
{
    // Derives the funnel from the initial size, so the geometry is usable even if deserialize()
    // never runs.
    rebuildProfile();
}

Component_Tornado::~Component_Tornado() = default;

const FieldTable* Component_Tornado::fieldTable() const
{
    using C = Component_Tornado;
    // Built once and shared by all tornadoes. "mode" is read into savedMode rather than into mode,
    // because entering a mode also sets timers, friction and effects; deserialize() does that once
    // the other fields are in.
    static const FieldTable table = FieldTable::of<C>(
        field::saved("noInputTimer", &C::noInputTimer, 0.0f), field::saved("ToAutoTime", &C::toAutoTime, 12.0f),
        field::saved("autoTimer", &C::autoTimer, 0.0f), field::saved("WasteOutTime", &C::wasteOutTime, 15.0f),
        field::saved("swipeExtraTime", &C::swipeExtraTime, 1.0f), field::saved("swipeSpeed", &C::swipeSpeed, 1.0f),
        field::saved("autoSpeed", &C::autoSpeed, 1.0f), field::saved("pressExtraTime", &C::pressExtraTime, 1.0f),
        field::saved("maxAttractTime", &C::maxAttractTime, 10.0f),
        field::saved("maxAttractRadius", &C::maxAttractRadius, 20.0f),
        field::saved("maxAttractSpeed", &C::maxAttractSpeed, 20.0f),
        field::saved("maxLaunchSpeed", &C::maxLaunchSpeed, 15.0f),
        field::saved("minLaunchSpeed", &C::minLaunchSpeed, 5.0f),
        field::saved("throwParticleMinVel", &C::throwParticleMinVel, cocos2d::Vec2(10.0f, 1.0f)),
        field::saved("throwParticleMaxVel", &C::throwParticleMaxVel, cocos2d::Vec2(20.0f, 5.0f)),
        field::saved("size", &C::size, cocos2d::Vec2(50.0f, 69.0f)).adjusted([](cocos2d::Vec2& funnel) {
            // Past the largest board a funnel only costs memory.
            funnel.x = std::clamp(funnel.x, 0.0f, 4096.0f);
            // The height also sets the profile's length, three quarters of it: at 4096 the profile
            // holds 3072 rows.
            funnel.y = std::clamp(funnel.y, 0.0f, 4096.0f);
        }),
        field::saved("FakeCopyType", &C::fakeCopyType, StringHash("TornadoCopy")),
        field::savedVia<C, int32_t>(
            "mode", [](const C& tornado) { return tornadoModeNumber(tornado.mode); },
            [](C& tornado, const int32_t& value) { tornado.savedMode = value; }, 1)
            .notCopied(),
        field::saved("prevPos", &C::prevPos, cocos2d::Vec2(-1.0f, -1.0f)).notWritten(),
        field::copiedBy<C>(TornadoFields::copy));
    return &table;
}

bool Component_Tornado::deserialize(const qz::tools::JSONNode* json)
{
    if (!Component::deserialize(json)) return false;
    // update() divides the charge by this value, so zero or a negative number cannot be let
    // through.
    if (maxAttractTime <= 0.0f) {
        qz::tools::log("[Tornado] \"maxAttractTime\" %g is not above 0; it reads as 10", double(maxAttractTime));
        maxAttractTime = 10.0f;
    }
    if (fakeCopyType.text().empty()) fakeCopyType = StringHash("TornadoCopy");
    // Dropped first, so a test left from an earlier load does not survive data that gives none.
    destroyParticleTest.reset();
    if (const PropertySource source = findProperty("destroyParticleTest", json, templateNode, false);
        source.node != nullptr)
        destroyParticleTest.reset(ParticlePredicate::create(source.node));
    if (destroyParticleTest == nullptr) destroyParticleTest = tornadoDefaultDestroyTest();
    // Must come after the fields are read, since the whole funnel shape follows from the loaded
    // size.
    rebuildProfile();
    // The physics body may not be known yet; both start methods allow for that, and the BoardReady
    // event applies the friction and the direction for the chosen mode later.
    if (savedMode == 0)
        startManualMode();
    else
        startAutoMode();
    return true;
}

// Derives the foot height, the funnel's bounds and its half width per row from size. For 50 by 69:
// q is 17.25, u is 51.75, the bounds are 75 by 103.5, and the profile has 51 rows, from
// floor(17.25 * 25 / 69) = 6 at the foot to floor(67.25 * 25 / 69) = 24 at the top.
void Component_Tornado::rebuildProfile()
{
    const float sx = std::max(0.0f, size.x);
    const float sy = std::max(0.0f, size.y);
    q = 0.25f * sy;
    u = sy - q;
    funnelWidth = 1.5f * sx;
    funnelHeight = q * 2.0f + sy;
    profile.clear();
    const int32_t rows = std::max(0, static_cast<int32_t>(u));
    profile.reserve(static_cast<size_t>(rows));
    for (int32_t i = 0; i < rows; ++i)
        profile.push_back(sy > 0.0f ? static_cast<int32_t>(std::floor((float(i) + q) * (0.5f * sx) / sy)) : 0);
}

// Half width of the funnel at a row counted from the foot. Indices outside the profile take its
// nearest end, so callers may pass rows below the foot or above the top; an empty profile gives 0.
int32_t Component_Tornado::profileAt(int32_t index) const
{
    if (profile.empty()) return 0;
    return profile[static_cast<size_t>(std::clamp(index, 0, static_cast<int32_t>(profile.size()) - 1))];
}

// For event handlers and look-ahead code that are not handed a dt. Without a board, or with a step
// of zero, it falls back to a sixtieth of a second.
float Component_Tornado::stepTime() const
{
    const GameBoard* board = getBoard();
    const float step = board != nullptr ? board->getStepTime() : 0.0f;
    return step > 0.0f ? step : 1.0f / 60.0f;
}

// ---------------------------------------------------------------- life

void Component_Tornado::onAttach()
{
    // Clears what belongs to an earlier attachment; the grid and the body are looked up again by
    // takeGrid() or the BoardReady event.
    Component::onAttach();
    attracting = false;
    fading = false;
    charge = 0.0f;
    moveX = 0;
    moveY = 0;
    grid = nullptr;
    physics = nullptr;
    destroyParticleTest = tornadoDefaultDestroyTest();
    if (owner == nullptr) return;
    // Removed is heard here for the owner; captureEntity() adds the same listener for each entity
    // it catches, and onEntityEvent() tells the two apart.
    for (const StringHash* name :
         {&entity_events::BoardReady, &entity_events::SwapedOut, &entity_events::AnimationEnded, &entity_events::Swipe,
          &entity_events::Removed, &entity_events::Press, &entity_events::Collision, &entity_events::ReleaseResources})
        owner->addListener(this, *name);
    if (!sound.hasFile()) sound.setFile(owner->getSfx("on_attract"));
}

void Component_Tornado::onDetach()
{
    // Nothing caught may keep a pointer back to a tornado that is gone: the copies turn back
    // while their grid is still the board's.
    GameBoard* board = getBoard();
    // Releasing writes to entities and particles, so it is done only while the cached grid is
    // still the board's own. Otherwise the records are dropped without touching what they point
    // to.
    if (grid != nullptr && board != nullptr && board->getGrid() == grid) {
        releaseAllEntities();
        releaseAllParticles();
    } else {
        capturedEntities.clear();
        captured.clear();
        capturedOrder.clear();
        particleReleases.clear();
        releaseIndex.clear();
    }
    // Undoes the swipe and press registrations made when the board became ready.
    if (EntityManager* manager = getManager(); manager != nullptr && owner != nullptr)
        manager->unregisterGestureTarget(owner);
    grid = nullptr;
    physics = nullptr;
    destroyParticleTest.reset();
    sound.stop();
    sound.release();
    Component::onDetach();
}

// Caches the grid and its size once; a grid already taken from the BoardReady event is kept. The
// sizes are stored signed so that columns and rows below zero can be compared with them.
void Component_Tornado::takeGrid()
{
    if (grid != nullptr) return;
    GameBoard* board = getBoard();
    if (board == nullptr) return;
    grid = board->getGrid();
    gridWidth = static_cast<int32_t>(grid->getWidth());
    gridHeight = static_cast<int32_t>(grid->getHeight());
}

void Component_Tornado::playAttractAnimation()
{
    tornadoLoop(owner, "Attract");
}

void Component_Tornado::playIdleAnimation()
{
    tornadoLoop(owner, "Idle");
}

// May be called on every step, as the resumed auto mode does: a loop that is already running is
// left alone, both in the animation and in the sound.
void Component_Tornado::startAttractEffects()
{
    playAttractAnimation();
    GameBoard* board = getBoard();
    if (sound.isPlaying() || owner == nullptr || !owner->isEnabled() || board == nullptr) return;
    // stepManual() turns the gain down as the charge dies away, so it has to be put back before
    // the sound plays again.
    sound.setGainFactor(1.0f);
    sound.setLooping(true);
    sound.play(board->getHost());
    // The loop dies away over three seconds.
    if (qz::tools::Sound* playing = sound.get()) {
        playing->setFadeOutDuration(3.0f);
        playing->stop();
    }
}

void Component_Tornado::stopAttractEffects()
{
    playIdleAnimation();
    if (sound.isPlaying()) sound.stop();
}

// Takes control away from the auto mode. The idle time is cut to at most half of toAutoTime: with
// 12 s, a timer at 11 drops to 6, so the player gets at least 6 s before the tornado goes its own
// way again.
void Component_Tornado::startManualMode()
{
    attracting = false;
    noInputTimer = std::min(noInputTimer, 0.5f * toAutoTime);
    mode = Mode::Manual;
    if (physics != nullptr) physics->friction = 0.02f;
    playIdleAnimation();
    if (sound.isPlaying()) sound.stop();
}

// A speed strictly within 0.01 of zero counts as standing still and gets autoSpeed to a random
// side. The direction is then read from the velocity, so a tornado already moving keeps its
// heading.
void Component_Tornado::pickDirectionWhenStopped()
{
    if (physics == nullptr) return;
    if (physics->velocity.x > -0.01f && physics->velocity.x < 0.01f)
        physics->velocity.x = autoSpeed * static_cast<float>(tornadoRandomSide());
    direction = physics->velocity.x > 0.0f ? 1 : -1;
}

void Component_Tornado::startAutoMode()
{
    attracting = true;
    mode = Mode::Auto;
    // Half the maximum is also what stepAuto() computes at time zero, so the charge does not jump
    // on the first step.
    charge = 0.5f * maxAttractTime;
    autoTimer = 0.0f;
    // Without friction the body keeps its speed; stepAuto() pushes it again only when it has all
    // but stopped.
    if (physics != nullptr) physics->friction = 0.0f;
    startAttractEffects();
    pickDirectionWhenStopped();
}

// Begins the end of the tornado. The owner is removed when the "Out" animation reports its end, or
// right here if there is no such animation.
void Component_Tornado::startFade()
{
    Component_Animation::playOnceOn(owner, "Out");
    // The attraction loop has to stop before the same sound object is given the fade file.
    if (sound.isPlaying()) sound.stop();
    GameBoard* board = getBoard();
    if (owner != nullptr && board != nullptr && owner->isInView()) {
        sound.setGainFactor(1.0f);
        sound.setFile(owner->getSfx("on_fade"));
        sound.setLooping(false);
        sound.play(board->getHost());
    }
    // stepAuto() keeps passing its time limit until the owner is gone; this flag stops it from
    // starting the fade again.
    fading = true;
    // Without an "Out" to end, the tornado leaves at once.
    auto* animation =
        owner != nullptr ? dynamic_cast<Component_Animation*>(owner->getComponent(disaster_names::Animation)) : nullptr;
    if (owner != nullptr && (animation == nullptr || !animation->hasAnimation("Out")))
        owner->remove(removal_causes::finished);
}

void Component_Tornado::releaseEverything()
{
    releaseAllEntities();
    releaseAllParticles();
}

// ---------------------------------------------------------------- events

void Component_Tornado::onEntityEvent(const EntityEvent& event)
{
    // Each static_cast below relies on the event kind tested just before it.
    if (owner == nullptr) return;
    if (event.is(entity_events::Collision)) {
        const auto& hit = static_cast<const EventCollision&>(event);
        // Stopping at the cell applies in manual mode too; turning round at walls is for the auto
        // mode only.
        stopAtCell(hit);
        if (mode == Mode::Auto) onCollision(hit);
    } else if (event.is(entity_events::Press)) {
        onPress(static_cast<const EventPress&>(event));
    } else if (event.is(entity_events::Swipe)) {
        onSwipe(static_cast<const EventSwipe&>(event));
    } else if (event.is(entity_events::AnimationEnded)) {
        const auto& ended = static_cast<const EventAnimationEnded&>(event);
        if (ended.animID == "Intro")
            playIdleAnimation();
        else if (ended.animID == "Out")
            owner->remove(removal_causes::finished);
    } else if (event.is(entity_events::BoardReady)) {
        const auto& ready = static_cast<const EventBoardReady&>(event);
        if (ready.board != nullptr) {
            // Gestures reach the tornado only after this registration; onDetach() takes it back.
            ready.board->getEntityManager()->registerGestureTarget(entity_events::Swipe, owner);
            ready.board->getEntityManager()->registerGestureTarget(entity_events::Press, owner);
            if (grid == nullptr) {
                grid = ready.board->getGrid();
                gridWidth = static_cast<int32_t>(grid->getWidth());
                gridHeight = static_cast<int32_t>(grid->getHeight());
            }
        }
        // Both coordinates negative mark a position not set yet. Without this, a tornado at x =
        // 200 would seem to have moved 201 cells in its first step, and the climbing particles
        // would be shifted by that much.
        if (prevPos.x < 0.0f && prevPos.y < 0.0f) prevPos = cocos2d::Vec2(owner->x, owner->y);
        physics = dynamic_cast<Component_Physics*>(owner->getComponent(disaster_names::Physics));
        // Catches up on what the mode's start method could not set while the body was unknown.
        if (physics != nullptr) physics->friction = mode == Mode::Manual ? 0.02f : 0.0f;
        if (mode != Mode::Manual) pickDirectionWhenStopped();
    } else if (event.is(entity_events::ReleaseResources)) {
        // The board is cleared: what is caught goes back while everything still exists.
        releaseEverything();
        attracting = false;
    } else if (event.is(entity_events::SwapedOut)) {
        if (sound.isPlaying()) sound.stop();
    } else if (event.is(entity_events::Removed)) {
        const auto& removed = static_cast<const EventRemoved&>(event);
        // The event comes from the owner or from a caught entity. The first lets everything go;
        // the second only drops that one record.
        if (removed.entity == owner) {
            releaseEverything();
            attracting = false;
        } else {
            forgetEntity(removed.entity);
        }
    }
}

// For an entity that is going away: its record and any queued release are dropped, but control,
// gravity and angle are not restored as releaseEntity() would do.
void Component_Tornado::forgetEntity(Entity* entity)
{
    if (entity == nullptr) return;
    entity->removeListener(this);
    capturedEntities.erase(entity->getUID());
    std::erase(entityReleases, entity);
}

// The start of a press adds 1 to the charge and holding adds 2 per second. Any other phase, or
// none, ends the press and records where the decay in stepManual() starts from.
void Component_Tornado::onPress(const EventPress& press)
{
    if (mode != Mode::Manual) startManualMode();
    attracting = true;
    const float before = charge;
    const float step = stepTime();
    if (press.phase != nullptr && *press.phase == press_phases::Start) {
        charge += 1.0f;
    } else if (press.phase != nullptr && *press.phase == press_phases::Pressing) {
        charge += 2.0f * step;
    } else {
        attracting = false;
        chargeAtRelease = before;
        // Restarts the one-second decay; a clock left at its end would drop the charge to zero at
        // once.
        decayClock = 0.0f;
    }
    charge = std::min(charge, maxAttractTime);
    // stepManual() adds dt to this timer. With pressExtraTime at 1 and a press event on each step
    // the two cancel out, so holding keeps the auto mode away.
    noInputTimer = std::max(0.0f, noInputTimer - pressExtraTime * step);
    // The speed is the distance from the owner's centre times the step: 60 to the right with a
    // step of 1/60 gives 1.0. It shrinks as the tornado nears the pressed point.
    if (physics != nullptr) physics->velocity.x = (press.x - (owner->x + owner->getWidth() / 2.0f)) * step;
    // Compares the charge before and after, so the effects start once on the way up and not on
    // each event of a long press.
    if (before < kTornadoAttractCharge && charge > kTornadoAttractCharge) startAttractEffects();
}

// Only the direction of a swipe counts, not its length: a swipe by (3, 4) gives swipeSpeed times
// (0.6, 0.8). One of no length leaves the vector near zero and so stops the body.
void Component_Tornado::onSwipe(const EventSwipe& swipe)
{
    if (mode != Mode::Manual) startManualMode();
    float dx = swipe.endX - swipe.startX;
    float dy = swipe.endY - swipe.startY;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length > kTornadoTiny) {
        dx /= length;
        dy /= length;
    }
    if (physics != nullptr) physics->setVelocity(swipeSpeed * dx, swipeSpeed * dy);
    noInputTimer = std::max(0.0f, noInputTimer - swipeExtraTime);
}

// Shortens this pass's displacement so that the body ends at the edge of the cell it met. It acts
// only on particles that the body's own obstacle test accepts.
void Component_Tornado::stopAtCell(const EventCollision& hit)
{
    // The body reports the cells it meets; the funnel stands on the ground and stops at walls
    // (the displacement of the pass running now ends at the cell's edge, where the body may
    // already overlap the cell by its margin).
    if (physics == nullptr || hit.particle == nullptr || hit.edge < 0.0f) return;
    const ParticlePredicate* obstacle = physics->getParticleObstacleTest();
    if (obstacle == nullptr || !obstacle->test(hit.particle)) return;
    // From below, the body may be raised by about one cell. On the other sides only a slight
    // overlap is corrected; a deeper one leaves the velocity alone.
    constexpr float lift = 1.0f + Component_Physics::MARGIN;
    constexpr float margin = Component_Physics::MARGIN + 0.05f;
    cocos2d::Vec2& v = physics->velocity;
    switch (hit.side) {
    case EventCollision::Bottom:
        // Here d is the move that puts the bottom exactly on the edge. At y = 10.4, falling by 1
        // towards an edge at 10, d is -0.4, which is above -1, so the fall is cut to -0.4.
        if (const float d = hit.edge - owner->y; d > v.y && d <= lift) v.y = d;
        break;
    case EventCollision::Top:
        if (const float d = hit.edge - (owner->y + owner->getHeight()); d < v.y && d >= -margin) v.y = d;
        break;
    case EventCollision::Left:
        if (const float d = hit.edge - owner->x; d > v.x && d <= margin) v.x = d;
        break;
    case EventCollision::Right:
        if (const float d = hit.edge - (owner->x + owner->getWidth()); d < v.x && d >= -margin) v.x = d;
        break;
    default:
        break;
    }
}

// The body must be known; onCollision() checks that before it calls.
void Component_Tornado::turnTo(float vx)
{
    // Said while the body moves: the new speed replaces the old at the end of the step.
    physics->refreshVelX = true;
    physics->nextVel.x = vx;
    direction = vx > 0.0f ? 1 : -1;
}

// Called in auto mode only. Touching the Void element kills the owner; a hit on the left or right
// turns the tornado the other way, if that way is open.
void Component_Tornado::onCollision(const EventCollision& hit)
{
    static const StringHash voidElement("Void");
    if (hit.particle != nullptr && hit.particle->getType() == voidElement) {
        owner->kill();
        return;
    }
    if (hit.side != EventCollision::Left && hit.side != EventCollision::Right) return;
    if (hit.particle == nullptr) {
        const Entity* other = hit.other;
        // Of the entities met, only those in the LIMIT category can turn the tornado.
        if (other == nullptr || !other->hasAnyCategory(categories::LIMIT) || physics == nullptr) return;
        const float v = physics->velocity.x;
        const float centre = other->getCenterX();
        const float left = owner->x;
        const float right = owner->x + owner->getWidth();
        // The limit's centre must lie in front of the body and within this step's travel. Moving
        // right at 1 with the right edge at 50, it must be between 50 and 51; a limit already
        // passed is ignored.
        const bool ahead =
            (v > 0.0f && centre >= right && centre <= right + v) || (v < 0.0f && centre >= left + v && centre <= left);
        if (!ahead) return;
    }
    if (physics == nullptr) return;
    // A side blocked as well leaves the course unchanged, so the tornado does not flip back and
    // forth in a narrow gap.
    if (hit.side == EventCollision::Left && !isWayBlocked(autoSpeed))
        turnTo(autoSpeed);
    else if (hit.side == EventCollision::Right && !isWayBlocked(-autoSpeed))
        turnTo(-autoSpeed);
}

// Tells whether a wall of particles or a LIMIT entity stands next to the body on the side given by
// the sign of v.
bool Component_Tornado::isWayBlocked(float v) const
{
    if (owner == nullptr || grid == nullptr) return false;
    const ParticlePredicate* obstacle = physics != nullptr ? physics->getParticleObstacleTest() : nullptr;
    const float x = owner->x;
    const float y = owner->y;
    const float w = owner->getWidth();
    const float h = owner->getHeight();
    if (obstacle != nullptr) {
        const int32_t left = static_cast<int32_t>(x - 1.0f);
        // The column just outside the body. For x = 10 and width 4 the body covers columns 10 to
        // 13, so this is 14 going right and 9 going left.
        const int32_t column = v > 0.0f ? static_cast<int32_t>(static_cast<float>(left) + w + 1.0f) : left;
        // The test starts above the lowest slopeClimbHeight rows, so a low step does not count as
        // a wall.
        const int32_t r0 = static_cast<int32_t>(std::floor(y) +
                                                static_cast<float>(physics != nullptr ? physics->slopeClimbHeight : 0));
        const int32_t r1 = static_cast<int32_t>(static_cast<float>(r0) + h);
        for (int32_t row = r0; row < r1; ++row) {
            const bool inside = column >= 0 && row >= 0 && column < gridWidth && row < gridHeight;
            // Cells beyond the board are judged by the grid's outside particle, so the board's
            // edge blocks only if the obstacle test accepts that particle.
            const Particle* cell = inside ? grid->getParticle(uint32_t(column), uint32_t(row)) : grid->getOutside();
            if (cell != nullptr && obstacle->test(cell)) return true;
        }
    }
    // Looks ahead by a share of v: 0.4 of it at 60 steps a second, and at most 2 times v once a
    // step lasts 1/12 s or longer. The sign of v carries over.
    const float f = std::min(2.0f, 24.0f * stepTime()) * v;
    // Going left, f is negative: the rectangle starts at x + f, and w - f makes it wider, so it
    // covers the body and the strip ahead.
    const std::vector<Entity*> near =
        v > 0.0f ? grid->getEntitiesInRect(x, y, w + f, h) : grid->getEntitiesInRect(x + f, y, w - f, h);
    for (const Entity* other : near) {
        if (other == owner || other == nullptr || !other->hasAnyCategory(categories::LIMIT)) continue;
        const float centre = other->getCenterX();
        if (v > 0.0f && centre >= x + w && centre <= x + w + f) return true;
        if (v <= 0.0f && centre >= x + f && centre <= x) return true;
    }
    return false;
}

// ---------------------------------------------------------------- the step

void Component_Tornado::update(float dt)
{
    if (owner == nullptr) return;
    EntityManager* manager = getManager();
    // An owner already waiting to be removed catches nothing more.
    if (manager != nullptr && manager->isPendingRemoval(owner)) return;
    takeGrid();
    if (grid == nullptr) return;
    // The mode goes first, because it sets the charge from which the reach and the speed are
    // worked out below.
    switch (mode) {
    case Mode::Manual:
        stepManual(dt);
        break;
    case Mode::Auto:
        stepAuto(dt);
        break;
    case Mode::ResumedAuto:
        startAttractEffects();
        pickDirectionWhenStopped();
        stepAuto(dt);
        break;
    }
    // The foot lies at mid-width and q above the owner's bottom; things are pulled towards this
    // point and climb from it.
    footX = owner->x + owner->getWidth() / 2.0f;
    footY = owner->y + q;
    // The box a caught particle must stay in. With size 50 by 69 and the owner at (100, 40) it
    // runs from 62.5 to 137.5 across and from 22.75 to 126.25 upwards.
    funnel[0] = owner->x - 0.75f * size.x;
    funnel[1] = owner->y - q;
    funnel[2] = funnelWidth;
    funnel[3] = funnelHeight;

    // Reach and speed grow in line with the charge: 5 out of 10 gives half of each, so a radius of
    // 10 and a speed of 10 with the default limits.
    const float ratio = charge / maxAttractTime;
    radius = maxAttractRadius * ratio;
    approachSpeed = maxAttractSpeed * ratio;
    square[0] = footX - radius;
    square[1] = footY - radius;
    square[2] = 2.0f * radius;
    square[3] = 2.0f * radius;
    for (int axis = 0; axis < 2; ++axis) {
        // Cuts off the part of the square below zero without moving its far edge: a foot at 4 with
        // radius 10 gives start -6 and side 20, which become 0 and 14. The far edges are cut
        // against the grid in captureParticles().
        if (square[axis] < 0.0f) {
            square[axis + 2] += square[axis];
            square[axis] = 0.0f;
        }
    }
    entityPass(dt);
    particlePass();
}

// Counts the idle time and, once the press has ended, lets the charge die away. When it is gone,
// whatever was still on its way in is let go.
void Component_Tornado::stepManual(float dt)
{
    noInputTimer += dt;
    if (noInputTimer > toAutoTime) {
        startAutoMode();
        return;
    }
    if (attracting || !(charge > 0.0f)) return;
    decayClock = std::min(1.0f, decayClock + dt);
    const float left = 1.0f - decayClock;
    // A fourth-power fall over one second, worked from the charge at release rather than from the
    // last step's value. From 8, half a second leaves 8 * 0.0625 = 0.5.
    charge = chargeAtRelease * left * left * left * left;
    sound.setGainFactor(std::min(1.0f, charge));
    if (charge >= 0.01f) return;
    charge = 0.0f;
    stopAttractEffects();
    // Only entities still being pulled in (state 0) are let go; those already climbing or thrown
    // finish their course without any charge.
    for (auto& [uid, record] : capturedEntities)
        if (record.state == 0) entityReleases.push_back(record.entity);
    // Settles the older releases first, so that the loop below walks only particles that are still
    // held.
    processParticleReleases();
    for (Particle* particle : capturedOrder) {
        // Without a behaviour the particle is no longer a copy, so there is nothing to turn back;
        // a copy still being pulled in is restored.
        if (particle->getBehaviour() == nullptr)
            listForRelease(particle, false);
        else if (const TornadoCopyBehaviour* copy = tornadoCopyOf(particle); copy != nullptr && copy->getState() == 0)
            listForRelease(particle, true);
    }
}

// Swings the charge in time until wasteOutTime is passed, then fades out and keeps letting go of
// anything held on each step until the owner is removed.
void Component_Tornado::stepAuto(float dt)
{
    autoTimer += dt;
    if (autoTimer > wasteOutTime) {
        if (!fading) startFade();
        releaseEverything();
        charge = 0.0f;
        attracting = false;
        return;
    }
    // A sine around half the maximum with a quarter of it as amplitude: for 10 the charge moves
    // between 2.5 and 7.5, with its first peak after about 1.57 s.
    charge = std::sin(autoTimer) * maxAttractTime * 0.25f + maxAttractTime * 0.5f;
    // A body that was brought to a stop is sent off again in the last known direction, not a
    // random one.
    if (physics != nullptr && physics->velocity.x > -0.01f && physics->velocity.x < 0.01f)
        physics->velocity.x = autoSpeed * static_cast<float>(direction);
}

// ---------------------------------------------------------------- entities

void Component_Tornado::entityPass(float dt)
{
    // Catches what is in reach, then moves each caught entity by its state: 0 is pulled to the
    // foot, 1 climbs, 2 flies after the throw.
    if (attracting) {
        // A copy: the grid's result list is reused by the queries the captures make.
        const std::vector<Entity*> inReach = grid->getEntitiesInRect(square[0], square[1], square[2], square[3]);
        for (Entity* entity : inReach) {
            if (entity == nullptr || entity == owner) continue;
            // A building that can erode is worn down a step instead of being caught; one that
            // cannot is treated like any other entity.
            if (entity->hasAnyCategory(categories::BUILDING)) {
                if (Component_Eroded* eroded = Component_Eroded::getFrom(entity)) {
                    eroded->erodeByStep();
                    continue;
                }
            }
            captureEntity(entity);
        }
    }
    // Nothing may be erased from the map in this loop, so releases are only listed and are carried
    // out after it.
    for (auto& [uid, record] : capturedEntities) {
        Entity* entity = record.entity;
        const float cx = entity->getCenterX();
        const float cy = entity->getCenterY();
        if (record.state == 0) {
            float dx = footX - cx;
            float dy = footY - cy;
            const float d2 = dx * dx + dy * dy;
            // Within one unit of the foot the climb begins. The period is the time in seconds for
            // the way from the foot to the top.
            if (d2 <= 1.0f) {
                record.state = 1;
                record.timer = 0.0f;
                record.period = 2.0f;
                continue;
            }
            const float d = std::sqrt(d2);
            if (d > kTornadoTiny) {
                dx /= d;
                dy /= d;
            }
            entity->setPosition(entity->x + dx * approachSpeed * dt, entity->y + dy * approachSpeed * dt);
        } else if (record.state == 1) {
            // The climb formula reaches this height exactly at t = 1, so under a tornado that
            // stands still the throw comes just after two seconds.
            if (cy > owner->y + size.y) {
                record.state = 2;
                record.timer = 0.0f;
                throwEntity(record);
                continue;
            }
            record.timer += dt;
            const float t = record.timer / record.period;
            // Two full swings per climb, growing wider with height. For a size.x of 50 the first
            // peak, at t = 0.125, is about 2.3 from the centre; the one at t = 0.625 is about
            // 11.7.
            const float x = owner->x + owner->getWidth() / 2.0f +
                            std::sin(4.0f * std::numbers::pi_v<float> * t) * 0.375f * size.x * t;
            const float y = owner->y + q + u * t;
            // The path describes the entity's centre, while the position is its corner, hence the
            // half sizes.
            entity->setPosition(x - entity->getWidth() / 2.0f, y - entity->getHeight() / 2.0f);
            if (auto* render = dynamic_cast<Component_Render*>(entity->getComponent(StringHash("Render"))))
                render->angle += record.spinRate * dt;
        } else {
            record.timer += dt;
            // After the throw the entity stays under control for two more seconds of flight before
            // it is given back.
            if (record.timer > 2.0f) entityReleases.push_back(entity);
        }
    }
    processEntityReleases();
}

// Takes an entity only if it has a control component that accepts this owner. One already held is
// skipped, since the query finds it again on later steps.
void Component_Tornado::captureEntity(Entity* entity)
{
    if (capturedEntities.count(entity->getUID()) != 0) return;
    auto* control =
        dynamic_cast<Component_ControlByOtherEntity*>(entity->findComponent(Component_ControlByOtherEntity::TYPE_NAME));
    if (control == nullptr || !control->canAccept(owner)) return;
    control->beginControl(owner, -1.0f);
    // If the entity is removed while held, this leads to forgetEntity(), so the raw pointer in the
    // record does not outlive it.
    entity->addListener(this, entity_events::Removed);
    CapturedEntity record;
    record.entity = entity;
    record.spinRate = std::numbers::pi_v<float>;
    capturedEntities[entity->getUID()] = record;
    // The tornado sets the position itself on each step; gravity would pull against that.
    // throwEntity() or releaseEntity() turns it on again.
    if (auto* body = dynamic_cast<Component_Physics*>(entity->getComponent(disaster_names::Physics)))
        body->setGravityEnabled(false);
}

// Turns a finished climb into free flight. An entity without a physics body cannot fly, so it is
// listed for release straight away.
void Component_Tornado::throwEntity(CapturedEntity& record)
{
    auto* body = dynamic_cast<Component_Physics*>(record.entity->getComponent(disaster_names::Physics));
    if (body == nullptr) {
        entityReleases.push_back(record.entity);
        return;
    }
    const float speed = minLaunchSpeed + disasterRandomUnit() * (maxLaunchSpeed - minLaunchSpeed);
    // One of 16 directions from 0 to 168.75 degrees, for example k = 4 for 45 degrees. The sine is
    // never negative there, so no throw is aimed downwards.
    const int32_t k = qz::tools::rand() & 15;
    const float angle = static_cast<float>(k) * std::numbers::pi_v<float> / 16.0f;
    body->setGravityEnabled(true);
    body->setVelocity(std::cos(angle) * speed, std::sin(angle) * speed);
}

// Undoes captureEntity() and resets the angle turned during the climb. It erases from
// capturedEntities, so it must not be called while that map is being walked.
void Component_Tornado::releaseEntity(Entity* entity)
{
    entity->removeListener(this);
    capturedEntities.erase(entity->getUID());
    if (auto* control = dynamic_cast<Component_ControlByOtherEntity*>(
            entity->findComponent(Component_ControlByOtherEntity::TYPE_NAME));
        control != nullptr && control->getController() == owner)
        control->release(owner);
    if (auto* render = dynamic_cast<Component_Render*>(entity->getComponent(StringHash("Render"))))
        render->angle = 0.0f;
    if (auto* body = dynamic_cast<Component_Physics*>(entity->getComponent(disaster_names::Physics)))
        body->setGravityEnabled(true);
}

void Component_Tornado::processEntityReleases()
{
    // A release may send events that list more: the list is taken first.
    std::vector<Entity*> list;
    list.swap(entityReleases);
    // An entity listed twice, or released in the meantime, is no longer in the map and is passed
    // over.
    for (Entity* entity : list)
        if (capturedEntities.count(entity->getUID()) != 0) releaseEntity(entity);
}

void Component_Tornado::releaseAllEntities()
{
    entityReleases.clear();
    std::vector<Entity*> all;
    // The pointers are gathered first, because each release erases its entry from the map.
    for (const auto& [uid, record] : capturedEntities) all.push_back(record.entity);
    for (Entity* entity : all) releaseEntity(entity);
    capturedEntities.clear();
}

// ---------------------------------------------------------------- particles

void Component_Tornado::particlePass()
{
    // Clears out the queued releases first, then measures how far the tornado moved, catches new
    // particles and moves those it holds.
    processParticleReleases();
    // Only whole cells are carried over; the fraction waits in prevPos. From 10.0 to 10.7 gives 0,
    // and at 11.3 it gives 1 with prevPos at 11.0, so slow movement is not lost.
    const float ix = std::trunc(owner->x - prevPos.x);
    const float iy = std::trunc(owner->y - prevPos.y);
    // Keeps the conversion to an integer within range, even after a jump to a far position.
    moveX = static_cast<int32_t>(std::clamp(ix, -1.0e6f, 1.0e6f));
    moveY = static_cast<int32_t>(std::clamp(iy, -1.0e6f, 1.0e6f));
    prevPos.x += static_cast<float>(moveX);
    prevPos.y += static_cast<float>(moveY);
    if (attracting) captureParticles();
    // A step may list a particle for release (or a copy's removal may), never add one.
    const std::vector<Particle*> now = capturedOrder;
    for (Particle* particle : now) {
        // A particle dropped or listed since the list was copied must not be moved any more.
        if (captured.count(particle) == 0 || releaseIndex.count(particle) != 0) continue;
        TornadoCopyBehaviour* copy = tornadoCopyOf(particle);
        // The particle became something else, or another observer has taken it. It is let go
        // without being turned back, since it is no longer this tornado's copy.
        if (particle->getType() != fakeCopyType || copy == nullptr || copy->getObserver() != this) {
            listForRelease(particle, false);
            continue;
        }
        if (copy->getState() == 0)
            pullIn(particle);
        else if (copy->getState() == 1)
            climb(particle);
    }
    processParticleReleases();
}

// Walks the cells of the square, cut to the grid. Particles that pass the destroy test are
// removed; those that can be caught become copies watched by this tornado.
void Component_Tornado::captureParticles()
{
    const float cx = std::ceil(square[0]);
    const float cy = std::ceil(square[1]);
    const int32_t x0 = static_cast<int32_t>(cx);
    const int32_t x1 = std::min(gridWidth, static_cast<int32_t>(std::floor(cx + square[2])));
    const int32_t y0 = static_cast<int32_t>(cy);
    const int32_t y1 = std::min(gridHeight, static_cast<int32_t>(std::floor(cy + square[3])) - 1);
    for (int32_t x = std::max(0, x0); x < x1; ++x) {
        for (int32_t y = std::max(0, y0); y < y1; ++y) {
            Particle* particle = grid->getParticle(uint32_t(x), uint32_t(y));
            if (particle == nullptr) continue;
            if (destroyParticleTest != nullptr && destroyParticleTest->test(particle)) {
                grid->removeParticle(particle);
                continue;
            }
            if (!canCaptureParticle(particle) || captured.count(particle) != 0) continue;
            FakeCopyBehaviour::makeCopy(particle, fakeCopyType, this);
            // An unwatched copy of this tornado's own kind stays as it is: it is adopted.
            TornadoCopyBehaviour* copy = tornadoCopyOf(particle);
            // What counts is the result: a particle that did not end up as a tornado copy is left
            // out of the books.
            if (particle->getType() != fakeCopyType || copy == nullptr) continue;
            copy->setObserver(this);
            copy->setState(0);
            // The set answers whether a particle is held, the vector keeps the order in which they
            // are moved. Both must name the same particles.
            captured.insert(particle);
            capturedOrder.push_back(particle);
        }
    }
}

// Ordinary particles qualify if they are fluid, or dynamic and not floating. A fake one qualifies
// only if nobody watches it, so a copy held by another observer is not stolen.
bool Component_Tornado::canCaptureParticle(const Particle* particle) const
{
    if (particle == nullptr || !tornadoIsPlaced(particle) || particle->descriptor == nullptr) return false;
    const ParticleDescriptor* element = particle->descriptor;
    if (element->hasProperty(ElementProperty::Fake)) {
        const auto* copy = dynamic_cast<const FakeCopyBehaviour*>(particle->getBehaviour());
        return copy != nullptr && !copy->hasObserver();
    }
    return element->hasProperty(ElementProperty::Fluid) || (element->dynamic && !element->floating);
}

// The lower edges belong to the funnel, the upper ones do not. The box is the one update() worked
// out for this step.
bool Component_Tornado::insideFunnel(const Particle* particle) const
{
    const float px = static_cast<float>(particle->cell.x);
    const float py = static_cast<float>(particle->cell.y);
    return px >= funnel[0] && px < funnel[0] + funnel[2] && py >= funnel[1] && py < funnel[1] + funnel[3];
}

// Moves a particle one cell nearer to the foot, along the axis with the greater distance. One
// outside the funnel is released and turned back.
void Component_Tornado::pullIn(Particle* particle)
{
    if (!insideFunnel(particle)) {
        listForRelease(particle, true);
        return;
    }
    const float dx = footX - static_cast<float>(particle->cell.x);
    const float dy = footY - static_cast<float>(particle->cell.y);
    const float ax = std::fabs(dx);
    const float ay = std::fabs(dy);
    // Steps along both axes are added up: (1, 1) or (2, 0) away is near enough to enter the
    // funnel.
    if (ax + ay <= 2.0f) {
        dropIntoFunnel(particle);
        return;
    }
    bool moved = false;
    if (ax > ay) {
        // The random sidestep on the other axis is tried only if the direct move fails; it lets
        // the particle work its way round an obstacle.
        moved = grid->moveParticleBy(particle, tornadoSign(dx), 0.0f) ||
                grid->moveParticleBy(particle, 0.0f, static_cast<float>(tornadoRandomSide()));
    } else if (ay > ax) {
        moved = grid->moveParticleBy(particle, 0.0f, tornadoSign(dy)) ||
                grid->moveParticleBy(particle, static_cast<float>(tornadoRandomSide()), 0.0f);
    } else {
        // On an exact diagonal neither axis leads, so a random step in one of the four directions
        // breaks the tie.
        const float side = static_cast<float>(tornadoRandomSide());
        moved = (qz::tools::rand() & 1) != 0 ? grid->moveParticleBy(particle, side, 0.0f)
                                             : grid->moveParticleBy(particle, 0.0f, side);
    }
    // Stuck, but within q rows of the foot and inside the profile's width: it enters the funnel
    // anyway instead of waiting there for good.
    if (!moved && ay < q && ax < static_cast<float>(profileAt(static_cast<int32_t>(dy)))) dropIntoFunnel(particle);
}

void Component_Tornado::dropIntoFunnel(Particle* particle)
{
    // Set before a place is looked for. If no cell accepts the particle, it stays where it is and
    // climbs from there on the next step.
    if (TornadoCopyBehaviour* copy = tornadoCopyOf(particle)) copy->setState(1);
    // Five columns around the foot: footX = 30.5 gives 28 to 32.
    const int32_t c0 = std::max(0, static_cast<int32_t>(footX - 2.0f));
    const int32_t c1 = std::min(gridWidth, static_cast<int32_t>(footX + 3.0f));
    for (int32_t offset : kTornadoDropRows) {
        const int32_t row = static_cast<int32_t>(footY + static_cast<float>(offset));
        if (row < 0 || row >= gridHeight) continue;
        for (int32_t column = c0; column < c1; ++column)
            if (grid->moveParticle(particle, CellCoord{uint32_t(column), uint32_t(row)})) return;
    }
}

// Moves a particle along with the tornado, inwards if it has strayed past the funnel's wall, and
// upwards. Near the top it may be thrown instead.
void Component_Tornado::climb(Particle* particle)
{
    if (!insideFunnel(particle)) {
        listForRelease(particle, true);
        return;
    }
    const float py = static_cast<float>(particle->cell.y);
    const int32_t n = static_cast<int32_t>(profile.size());
    const int32_t level = std::max(0, static_cast<int32_t>(py - footY));
    // Above two thirds of the height the chance rises with each row: for size.y = 69, ten rows
    // past that point give 10 / 69, about 0.14 per step. In the top rows, from level 48 of a
    // 51-row profile, the throw is certain.
    const float chance = level > n - 4 ? 1.0f : std::max(0.0f, py - (owner->y + 0.66f * size.y)) / size.y;
    if (disasterRandomUnit() < chance) {
        throwParticle(particle);
        return;
    }
    const int32_t hw = profileAt(level);
    const float px = static_cast<float>(particle->cell.x);
    // Starts from the tornado's own movement, so the particles keep up with it.
    int32_t dx = moveX;
    if (px < owner->x - static_cast<float>(hw)) {
        // Always at least one cell inwards, even when the tornado is moving away to the other
        // side: with moveX = -3 it is still 1.
        dx = std::max(1, moveX + 1);
    } else if (px > owner->x + 1.0f + static_cast<float>(hw)) {
        dx = std::min(-1, moveX - 1);
    } else if (qz::tools::rand() < 10922) {
        dx += tornadoRandomSide();
    }
    // One row of rise per step on top of the tornado's own. If it sinks, the budget is zero or
    // less and there is no lift.
    int32_t budget = moveY + 1;
    if (dx != 0) {
        const int32_t column = static_cast<int32_t>(particle->cell.x);
        const int32_t row = static_cast<int32_t>(particle->cell.y);
        const int32_t step = dx > 0 ? 1 : -1;
        // The end is exclusive: from column 20 with dx = 2 it is 23, so 21 and 22 are tried. The
        // clamp keeps it at most one past the grid.
        const int32_t target = std::clamp(column + dx + step, -1, gridWidth);
        const int32_t rowEnd = std::min(row + 3, gridHeight);
        int32_t bestColumn = -1;
        int32_t bestRow = -1;
        for (int32_t c = column + step; c != target; c += step) {
            if (c < 0 || c >= gridWidth) break;
            // Takes the lowest free cell among the particle's own row and the two above. A later
            // column overwrites an earlier one, so the farthest column with a gap wins and full
            // columns are skipped.
            for (int32_t r = std::max(0, row); r < rowEnd; ++r) {
                if (grid->getParticle(uint32_t(c), uint32_t(r)) == nullptr) {
                    bestColumn = c;
                    bestRow = r;
                    break;
                }
            }
        }
        if (bestColumn >= 0) {
            // Rows gained while moving sideways count against the rise, so a particle does not
            // climb twice in one step.
            budget -= bestRow - row;
            grid->moveParticle(particle, CellCoord{uint32_t(bestColumn), uint32_t(bestRow)});
        }
    }
    if (budget > 0) {
        // Read again, since the sideways move may have changed the cell.
        const int32_t column = static_cast<int32_t>(particle->cell.x);
        const int32_t row = static_cast<int32_t>(particle->cell.y);
        const int32_t end = std::min(row + 1 + budget, gridHeight);
        // Tries the highest cell first: from row 10 with a budget of 2 it looks at 12, then 11.
        // Filled cells in between do not block the rise.
        for (int32_t r = end - 1; r > row; --r) {
            if (grid->getParticle(uint32_t(column), uint32_t(r)) == nullptr) {
                grid->moveParticle(particle, CellCoord{uint32_t(column), uint32_t(r)});
                break;
            }
        }
    }
}

// Gives the particle a velocity away from the centre and moves it to a free cell towards the
// funnel's edge, so that it starts its flight clear of the column.
void Component_Tornado::throwParticle(Particle* particle)
{
    TornadoCopyBehaviour* copy = tornadoCopyOf(particle);
    if (copy != nullptr) copy->setState(TornadoCopyBehaviour::kFlying);
    const float px = static_cast<float>(particle->cell.x);
    const float py = static_cast<float>(particle->cell.y);
    const int32_t side = px < footX ? -1 : (px > footX ? 1 : tornadoRandomSide());
    const float r2 = disasterRandomUnit();
    const float r1 = disasterRandomUnit();
    // The side only gives the sign. With the default range of 10 to 20, a draw of 0.5 on the left
    // gives -15.
    const float vx =
        static_cast<float>(side) * (throwParticleMinVel.x + (throwParticleMaxVel.x - throwParticleMinVel.x) * r1);
    const float vy = throwParticleMinVel.y + (throwParticleMaxVel.y - throwParticleMinVel.y) * r2;
    particle->setVelocity(vx, vy);

    // The funnel's top row, or the particle's own row if it is already higher: with the top at 79
    // and the particle at 60 this is 79.
    const int32_t rowTop = static_cast<int32_t>(std::max(0.0f, std::trunc(owner->y + size.y - py)) + py);
    const int32_t rowEnd = std::min(rowTop + 3, gridHeight - 1);
    bool placed = false;
    for (int32_t row = static_cast<int32_t>(particle->cell.y); row < rowEnd && !placed; ++row) {
        if (row < 0) continue;
        const int32_t reach = profileAt(static_cast<int32_t>(static_cast<float>(row) - footY));
        // The outermost column for this row, kept on the board: a reach of 20 to the right of
        // footX = 100 ends at 121.
        const int32_t limit =
            std::clamp(reach * side + static_cast<int32_t>(footX + static_cast<float>(side)), 0, gridWidth - 1);
        for (int32_t c = static_cast<int32_t>(particle->cell.x) + side; side > 0 ? c <= limit : c >= limit; c += side) {
            if (c < 0 || c >= gridWidth) break;
            if (grid->getParticle(uint32_t(c), uint32_t(row)) != nullptr) continue;
            placed = grid->moveParticle(particle, CellCoord{uint32_t(c), uint32_t(row)});
            if (placed) break;
        }
    }
    if (copy != nullptr) copy->startTimer(1.0f + 2.0f * disasterRandomUnit());
    // A particle that found a cell flies on as a copy; one that found none is turned back where it
    // is.
    listForRelease(particle, !placed);
    // An earlier entry would have kept its own flag, so it is set here outright; the entry exists
    // because of the call just above.
    if (placed) particleReleases[releaseIndex[particle]].second = false;
}

// Queues a particle once. The index stores its position in the list, which stays valid because
// entries are only appended until the list is emptied as a whole.
void Component_Tornado::listForRelease(Particle* particle, bool restore)
{
    if (auto found = releaseIndex.find(particle); found != releaseIndex.end()) {
        // An existing entry keeps its flag.
        return;
    }
    releaseIndex[particle] = particleReleases.size();
    particleReleases.emplace_back(particle, restore);
}

void Component_Tornado::processParticleReleases()
{
    if (particleReleases.empty()) return;
    std::vector<std::pair<Particle*, bool>> list;
    // Turning a copy back can list further particles, so the work is done on a list of its own;
    // the index is cleared with it because its positions refer to the old list.
    list.swap(particleReleases);
    releaseIndex.clear();
    for (const auto& [particle, restore] : list) {
        if (captured.erase(particle) == 0) continue;
        // The record may have been given to another particle since: only a copy this tornado
        // still watches is touched.
        FakeCopyBehaviour* copy =
            particle->getBehaviour() != nullptr ? dynamic_cast<FakeCopyBehaviour*>(particle->getBehaviour()) : nullptr;
        if (copy == nullptr || copy->getObserver() != this) continue;
        // Stops watching first, so the tornado is no longer the copy's observer while it turns
        // back.
        copy->setObserver(nullptr);
        if (restore) FakeCopyBehaviour::turnToOriginal(particle);
    }
    // Brings the ordered list back in line with the set in one sweep.
    std::erase_if(capturedOrder, [this](Particle* particle) { return captured.count(particle) == 0; });
}

void Component_Tornado::releaseAllParticles()
{
    // Queued entries keep their own flags, so particles already thrown stay copies; everything
    // else is turned back below.
    processParticleReleases();
    const std::vector<Particle*> all = capturedOrder;
    // Emptied before the loop, so a call to onParticleRemoved() during it finds nothing and
    // returns at once.
    captured.clear();
    capturedOrder.clear();
    for (Particle* particle : all) {
        auto* copy = dynamic_cast<FakeCopyBehaviour*>(particle->getBehaviour());
        if (copy == nullptr || copy->getObserver() != this) continue;
        copy->setObserver(nullptr);
        FakeCopyBehaviour::turnToOriginal(particle);
    }
}

// A held particle is leaving the grid. It is only marked or listed here, because a loop over the
// held particles may be running, and it must not be turned back any more.
void Component_Tornado::onParticleRemoved(Particle* particle)
{
    if (captured.count(particle) == 0) return;
    if (auto found = releaseIndex.find(particle); found != releaseIndex.end()) {
        particleReleases[found->second].second = false;
        return;
    }
    listForRelease(particle, false);
}
