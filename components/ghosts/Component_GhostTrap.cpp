/*
 * Steps a trap through its states from update(), while onEntityEvent() changes its course between
 * steps. A sensed ghost goes to capture(), which stores it in `held`, tells it who controls it and
 * starts a pull toward mouth(). stepHolding() then counts `timer` up to `trappedTime` and kills
 * the ghost or lets it go, after which switchOff() and stepOff() use the same `timer` for the off
 * period. The beam's kill zone events replace the pull, lengthen the hold or end it. `held` is a
 * plain pointer, so a listener for the ghost's removal goes on with it and comes off in forget().
 */
#include "components/ghosts/Component_GhostTrap.h"

#include <algorithm>

#include "components/combat/BeamGeometry.h"
#include "components/combat/Component_RayLauncher.h"
#include "components/ghosts/GhostHolders.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Defense.h"
#include "entities/Component_Sensor.h"
#include "entities/Entity.h"
#include "fields/FieldTable.h"
#include "world/GameBoard.h"

namespace {
const StringHash TRAP_SENSOR("Trap");
const StringHash TRAP_KILL_ZONE("RayKillZone");
const StringHash TRAP_DEFENSE("Defense");
const StringHash TRAP_WRAITH("Wraith");
const StringHash TRAP_SLIMER("Slimer");
const StringHash TRAP_MINI_MAYHEM("MiniMayhem");
const StringHash TRAP_HAND("GhostBossHand");

// Searching and ReturnToIdle have no number of their own: they are written as -1, which the reader
// below turns into ReturnToIdle, so such a trap becomes ready on its next update.
int32_t savedState(Component_GhostTrap::State state)
{
    switch (state) {
    case Component_GhostTrap::State::Idle:
        return 0;
    case Component_GhostTrap::State::Holding:
        return 1;
    case Component_GhostTrap::State::Off:
        return 2;
    default:
        return -1;
    }
}

// `rect` is x, y, width, height. Edges that only touch do not overlap: with rect {0, 0, 2, 2} an
// entity at x = 2 fails the test 2 < 0 + 2.
bool overlaps(const Entity& e, const float rect[4])
{
    return e.getX() < rect[0] + rect[2] && rect[0] < e.getX() + e.getWidth() && e.getY() < rect[1] + rect[3] &&
           rect[1] < e.getY() + e.getHeight();
}

bool heldByTrap(const Entity& entity, const StringHash& type)
{
    const auto* ghost = dynamic_cast<const TrappableGhost*>(entity.getComponent(type));
    return ghost != nullptr && ghost->isHeldByTrap();
}
} // namespace

Component_GhostTrap::~Component_GhostTrap()
{
    reenableSound.release();
    trappedSound.release();
}

const FieldTable* Component_GhostTrap::fieldTable() const
{
    using C = Component_GhostTrap;
    // A trap saved while holding comes back searching for its ghost, which is not saved.
    static const FieldTable table =
        FieldTable::of<C>(field::saved("timer", &C::timer, 0.0f), field::saved("trappedTime", &C::trappedTime, 1.0f),
                          field::saved("reenableTime", &C::reenableTime, 0.0f),
                          field::saved("trapVerticalOffset", &C::trapVerticalOffset, 0.5f),
                          field::savedVia<C, int32_t>(
                              "state", [](const C& trap) { return savedState(trap.state); },
                              [](C& trap, const int32_t& value) {
                                  if (value == 0) {
                                      trap.state = State::Idle;
                                  } else if (value == 2) {
                                      // `timer` is not reset here as it is for a holding trap, so
                                      // a trap saved while off keeps the off time it has already
                                      // served.
                                      trap.state = State::Off;
                                  } else if (value == 1) {
                                      trap.state = State::Searching;
                                      trap.timer = 0.0f;
                                  } else {
                                      trap.state = State::ReturnToIdle;
                                  }
                              },
                              0)
                              .notCopied(),
                          // A copy of a holding trap searches for its ghost (the ghost is not copied).
                          field::copiedBy<C>([](const C& from, C& to) {
                              // The trap copied into may hold a ghost of its own, whose Removed
                              // listener has to come off before `held` is cleared.
                              if (to.held != nullptr) to.forget();
                              to.pull.reset();
                              to.state = from.state;
                              if (from.state == State::Holding) {
                                  to.state = State::Searching;
                                  to.timer = 0.0f;
                              }
                          }));
    return &table;
}

bool Component_GhostTrap::isTrappable(const Entity& entity)
{
    if (const auto* defense = dynamic_cast<const Component_Defense*>(entity.getComponent(TRAP_DEFENSE));
        defense != nullptr && defense->isDead())
        return false;
    for (const StringHash& type : {TRAP_WRAITH, TRAP_SLIMER, TRAP_MINI_MAYHEM}) {
        if (entity.getComponent(type) != nullptr && !heldByTrap(entity, type)) return true;
    }
    return entity.getComponent(TRAP_HAND) != nullptr && !heldByTrap(entity, TRAP_HAND) &&
           entity.hasNoCategory(categories::RAY_IGNORE);
}

void Component_GhostTrap::onAttach()
{
    Component::onAttach();
    timer = 0.0f;
    trappedTime = 1.0f;
    reenableTime = 1.0f;
    trapVerticalOffset = 0.5f;
    state = State::Idle;
    if (owner == nullptr) return;
    for (const StringHash& name : {entity_events::Sensed, entity_events::AnimationEnded, ray_events::BecameKillZone,
                                   ray_events::StopBeingKillZone, ray_events::KilledOverKillZone})
        owner->addListener(this, name);
    reenableSound.release();
    reenableSound.setFile(owner->getSfx("on_reenable"));
    trappedSound.release();
}

void Component_GhostTrap::onDetach()
{
    // Done before the base class detaches, because release() names `owner` as the controller that
    // lets go. Without it the ghost would not be told that its hold has ended.
    if (held != nullptr) release();
    Component::onDetach();
}

void Component_GhostTrap::setKillZone(bool on)
{
    if (owner == nullptr) return;
    if (Component* zone = owner->getComponent(TRAP_KILL_ZONE)) zone->setEnabled(on);
}

void Component_GhostTrap::becomeReady()
{
    state = State::Idle;
    setKillZone(true);
}

void Component_GhostTrap::update(float dt)
{
    switch (state) {
    case State::Holding:
        stepHolding(dt);
        break;
    case State::Off:
        stepOff(dt);
        break;
    case State::Searching:
        stepSearching(dt);
        break;
    case State::ReturnToIdle:
        becomeReady();
        break;
    case State::Idle:
        break;
    }
}

bool Component_GhostTrap::heldInsideSensor() const
{
    const Component_Sensor* sensor = owner != nullptr ? Component_Sensor::findById(owner, TRAP_SENSOR) : nullptr;
    if (sensor == nullptr || held == nullptr) return false;
    float rect[4];
    sensor->getSensorRect(rect);
    return overlaps(*held, rect);
}

void Component_GhostTrap::stepHolding(float dt)
{
    if (held == nullptr) {
        becomeReady();
        return;
    }
    // A ghost outside the sensor's area is let go with no off period, even if its time is up,
    // since this comes before the timer test. A trap without a "Trap" sensor ends up here too.
    if (!heldInsideSensor()) {
        release();
        becomeReady();
        return;
    }
    if (pull != nullptr) pull->steer(dt);
    timer += dt;
    if (!(timer > trappedTime)) return;
    // A ghost pulled all the way into the mouth stays caught: the trap finishes it itself. One
    // still on its way down breaks free.
    if (sunkIn()) {
        finish();
    } else {
        release();
    }
    switchOff();
}

// The offset is a fraction of the trap's height. A trap at (10, 4), 4 wide and 2 high, with offset
// 0.5 has its mouth at (12, 5).
cocos2d::Vec2 Component_GhostTrap::mouth() const
{
    if (owner == nullptr) return cocos2d::Vec2(0.0f, 0.0f);
    return cocos2d::Vec2(owner->getX() + owner->getWidth() * 0.5f,
                         owner->getY() + trapVerticalOffset * owner->getHeight());
}

// With the mouth at (12, 5), a ghost centred on (13, 6) is about 1.41 away and has sunk in; one
// centred on (14, 5) is 2 away and has not.
bool Component_GhostTrap::sunkIn() const
{
    if (held == nullptr) return false;
    const cocos2d::Vec2 toMouth = cocos2d::Vec2(held->getCenterX(), held->getCenterY()) - mouth();
    return toMouth.length() <= SUNK_IN_DISTANCE;
}

// The local pointer is needed because forget() clears `held`. Forgetting comes first so that the
// Removed listener is off before the kill, and a removal caused by it does not re-enter
// onEntityEvent() for this ghost.
void Component_GhostTrap::finish()
{
    Entity* ghost = held;
    if (ghost == nullptr) return;
    forget();
    ghost->giveScore();
    beam::killAtOnce(*ghost, owner, false);
}

void Component_GhostTrap::stepOff(float dt)
{
    timer += dt;
    if (!(timer > reenableTime)) return;
    Component_Animation::playOnceOn(owner, "DisabledToIdle");
    GameBoard* board = getBoard();
    if (board != nullptr && owner->isInView() && reenableSound.hasFile()) reenableSound.play(board->getHost());
    becomeReady();
}

void Component_GhostTrap::stepSearching(float dt)
{
    const Component_Sensor* sensor = owner != nullptr ? Component_Sensor::findById(owner, TRAP_SENSOR) : nullptr;
    Entity* nearest = nullptr;
    if (sensor != nullptr) {
        float best = 0.0f;
        const float cx = owner->getCenterX();
        const float cy = owner->getCenterY();
        for (Entity* candidate : sensor->queryNow()) {
            // Only a ghost that may still be taken (not one another trap holds meanwhile).
            if (candidate == owner || !isTrappable(*candidate)) continue;
            const float dx = candidate->getCenterX() - cx;
            const float dy = candidate->getCenterY() - cy;
            // Squared distances give the same order without a square root: offsets (3, 4) make 25
            // and (2, 1) make 5, so the second ghost wins.
            const float d2 = dx * dx + dy * dy;
            if (nearest == nullptr || d2 < best) {
                nearest = candidate;
                best = d2;
            }
        }
    }
    if (nearest != nullptr) {
        // The time spent searching counts toward the hold: found at 0.3 with a `trappedTime` of
        // 1.0, the ghost has about 0.7 left.
        capture(nearest, timer);
    } else if (timer > 1.0f) {
        becomeReady();
    } else {
        timer += dt;
    }
}

void Component_GhostTrap::capture(Entity* ghost, float time)
{
    if (owner == nullptr || ghost == nullptr) return;
    held = ghost;
    // Listening starts before the ghost is told, because telling it may get it removed. The
    // Removed event then runs forget(), which is how `held` can be null after the dispatch.
    held->addListener(this, entity_events::Removed);
    held->dispatch(EventControlledByOtherEntity(true, owner));
    if (held == nullptr) return; // the ghost went while it was told
    state = State::Holding;
    timer = time;
    Component_Animation::playLoopOn(owner, "Idle");
    pullIn();
    // release() adds this category back; forget() does not.
    held->removeCategories(categories::ETHEREAL);
    if (owner->isInView()) {
        const std::string path = held->getSfx("on_trapped");
        if (!path.empty()) {
            trappedSound.release();
            trappedSound.setFile(path);
        }
        if (GameBoard* board = getBoard(); board != nullptr && trappedSound.hasFile())
            trappedSound.play(board->getHost());
    }
}

// Builds a new steering on each call, so it also replaces the NullSteer used while the beam moves
// the ghost. The mouth is read once, here: the target is a fixed point and does not follow a trap
// that moves afterwards.
void Component_GhostTrap::pullIn()
{
    if (held == nullptr) return;
    auto arrive = std::make_unique<Arrive>(held);
    arrive->setTarget(new SteeringBehaviour::PositionTarget(mouth()));
    arrive->setMaxSpeed(3.0f);
    arrive->setMaxForce(0.5f);
    arrive->setSlowingDistance(owner->getWidth() * 0.5f);
    pull = std::move(arrive);
}

// Leaves `state` as it is, so stepHolding() follows it with becomeReady() or switchOff().
void Component_GhostTrap::release()
{
    Entity* ghost = held;
    if (ghost == nullptr) return;
    ghost->dispatch(EventControlledByOtherEntity(false, owner));
    ghost->addCategories(categories::ETHEREAL);
    forget();
}

void Component_GhostTrap::forget()
{
    if (held != nullptr) held->removeListenerForEvent(this, entity_events::Removed);
    held = nullptr;
    pull.reset();
}

// A `reenableTime` of 0.01 or less skips the off state, and the trap is ready at once. Otherwise
// `timer` must restart from 0, as it still contains the hold time.
void Component_GhostTrap::switchOff()
{
    if (reenableTime > 0.01f) {
        timer = 0.0f;
        state = State::Off;
        setKillZone(false);
        Component_Animation::playLoopOn(owner, "Disabled");
    } else {
        becomeReady();
    }
}

void Component_GhostTrap::onEntityEvent(const EntityEvent& event)
{
    if (!isEnabled() || owner == nullptr) return;
    if (event.is(entity_events::Sensed)) {
        const auto* sensed = dynamic_cast<const EventSensed*>(&event);
        // Only an idle trap takes a sensed ghost, because capture() overwrites `held` without
        // releasing what was there.
        if (state != State::Idle || sensed == nullptr || sensed->entity == nullptr || sensed->id != TRAP_SENSOR) return;
        if (sensed->entity->getType() != owner->getType() && isTrappable(*sensed->entity))
            capture(sensed->entity, 0.0f);
        return;
    }
    if (event.is(entity_events::AnimationEnded)) {
        const auto* ended = dynamic_cast<const EventAnimationEnded*>(&event);
        if (ended != nullptr && ended->animID == "DisabledToIdle") Component_Animation::playLoopOn(owner, "Idle");
        return;
    }
    if (held == nullptr) return;
    // The new `timer` is zero or negative. With a `trappedTime` of 0.4 it is (0.4 - 1.0) * 1.2 =
    // -0.72, so 1.12 must pass before the hold ends; with 3.0 it is 0 and the full 3.0 must pass.
    if (event.is(ray_events::BecameKillZone)) {
        const auto* became = dynamic_cast<const EventBecameKillZone*>(&event);
        Entity* carried = became != nullptr ? became->held : nullptr;
        // The beam may carry another ghost than the held one. The old one is let go first, then
        // the carried one is captured in its place.
        if (carried != held) release();
        if (held == nullptr && carried != nullptr) capture(carried, 0.0f);
        // At least a second more for the beam to finish the ghost over the trap.
        timer = std::min(trappedTime - std::max(trappedTime, 1.0f), 0.0f) * 1.2f;
        pull = std::make_unique<NullSteer>();
        Component_Animation::playLoopOn(owner, "Killing");
    } else if (event.is(ray_events::StopBeingKillZone)) {
        // Takes back the extra time given over the kill zone: -0.72 becomes 0, while 0.3 stays
        // 0.3.
        timer = std::max(timer, 0.0f);
        // The beam no longer finishes the ghost: the trap pulls it in again.
        pullIn();
        Component_Animation::playLoopOn(owner, "Idle");
    } else if (event.is(ray_events::KilledOverKillZone)) {
        // The beam has killed the ghost, so it is forgotten rather than released: it gets no
        // let-go event, which could set it moving again.
        forget();
        switchOff();
    } else if (event.is(entity_events::Removed)) {
        const auto* removed = dynamic_cast<const EventRemoved*>(&event);
        if (removed == nullptr || removed->entity != held) return;
        forget();
        becomeReady();
    }
}
