/*
 * Runs a walk, wind-up, knock and wait cycle driven by events, with only the wait counted in
 * update. A sideways collision, a sensed entity or sensed cells lead to prepareKnock; the end of
 * "PreKnock" runs knock, the end of "PosKnock" starts the wait, and afterDelay chooses between
 * another knock and walking. The phase field decides which events count, so a late one cannot
 * restart a step. BoardReady must come first, since it finds the movement and transmute components
 * the other methods rely on. ControlByOther breaks into the cycle and later restarts it from
 * walking.
 */
#include "components/siege/Component_BatteringRam.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "components/body/BodyComponents.h"
#include "components/body/Component_Motion.h"
#include "components/body/Component_Physics.h"
#include "components/reactions/Component_ParticleSensor.h"
#include "components/reactions/Component_TransmuteArea.h"
#include "components/reactions/ReactionComponents.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Sensor.h"
#include "entities/EntityManager.h"
#include "entities/EntityPredicates.h"
#include "fields/FieldTable.h"
#include "foundation/audio/Sound.h"
#include "foundation/audio/SoundEngine.h"
#include "world/BoardHost.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"

namespace {

const StringHash kRamName("BatteringRam");
const StringHash kLeft("left");
const StringHash kRight("right");
const StringHash kSensorType("Sensor");

// Compared with the entity's type, and only for entities in the HAZARD category; doors are
// recognised by a predicate instead.
const StringHash kWallTypes[] = {StringHash("SpikeWallSmall"), StringHash("SpikeWallMedium"),
                                 StringHash("SpikeWallLarge"), StringHash("Barricade"), StringHash("Spikeballs")};

// Keeps the cells below the ram's base row: a knock breaks the wall down to the ground the
// ram stands on, never the ground itself.
class AtOrAboveRow : public TransmuteFilter {
public:
    explicit AtOrAboveRow(int32_t r) : row(r) {}
    bool allows(const Particle& particle, const StringHash&) const override
    {
        return static_cast<int64_t>(particle.cell.y) >= row;
    }

private:
    int32_t row;
};

Component_Physics* physicsOf(Entity* entity)
{
    return entity != nullptr ? dynamic_cast<Component_Physics*>(entity->getComponent(body_names::Physics)) : nullptr;
}

} // namespace

// Only knockDelay is saved. The phase, the running wait and the knock count are not in the table,
// and onAttach resets them.
const FieldTable* Component_BatteringRam::fieldTable() const
{
    using C = Component_BatteringRam;
    static const FieldTable table = FieldTable::of<C>(field::saved("knockDelay", &C::knockDelay, 2.0f));
    return &table;
}

void Component_BatteringRam::onAttach()
{
    Component::onAttach();
    movementH = nullptr;
    transmuteArea = nullptr;
    phase = Phase::Walking;
    waiting = false;
    elapsed = delay = 0.0f;
    knockCount = 0;
    if (owner == nullptr) return;
    owner->addListener(this, entity_events::BoardReady);
    owner->addListener(this, entity_events::AnimationEnded);
    // The sensors follow the facing side, so each flip has to swap them.
    owner->addListener(this, entity_events::FlippedX);
    // Without a board yet this does nothing; the BoardReady handler tries again.
    makeSound();
}

void Component_BatteringRam::onDetach()
{
    releaseSound();
    Component::onDetach();
}

// Called from both onAttach and BoardReady. The check on knockSound keeps the second call from
// creating another sound and losing the first.
void Component_BatteringRam::makeSound()
{
    GameBoard* board = owner != nullptr ? owner->getBoard() : nullptr;
    if (board == nullptr || knockSound != nullptr) return;
    const std::string path = owner->getSfx("on_knock");
    if (path.empty()) return;
    knockSound = board->getHost().createSound();
    if (knockSound != nullptr) knockSound->load(path);
}

// A sound is given back through its own engine rather than deleted here. Clearing the pointer
// makes a repeated call harmless and lets makeSound create a new one after the next attach.
void Component_BatteringRam::releaseSound()
{
    if (knockSound != nullptr && knockSound->getEngine() != nullptr) knockSound->getEngine()->destroySound(knockSound);
    knockSound = nullptr;
}

bool Component_BatteringRam::isKnockable(Entity* entity)
{
    if (entity == nullptr || entity->getCell() == nullptr || !entity->isEnabled()) return false;
    // A hazard is judged by its type alone and never reaches the door test, so a closed door that
    // is also a HAZARD counts only if its type is in the list.
    if (entity->hasAnyCategory(categories::HAZARD)) {
        return std::find(std::begin(kWallTypes), std::end(kWallTypes), entity->getType()) != std::end(kWallTypes);
    }
    static const DoorPredicate closedDoor(false);
    return closedDoor.test(entity);
}

bool Component_BatteringRam::isWallElement(const Particle* particle) const
{
    if (particle == nullptr || transmuteArea == nullptr || particle->getDescriptor() == nullptr) return false;
    return transmuteArea->canTransmute(particle->getDescriptor()->type);
}

// Without a movement component, or with a direction of 0, the ram counts as facing left.
bool Component_BatteringRam::facesRight() const
{
    return movementH != nullptr ? movementH->getDirX() > 0 : false;
}

void Component_BatteringRam::setupSensors()
{
    if (owner == nullptr) return;
    const bool right = facesRight();
    for (const StringHash& side : {kLeft, kRight}) {
        // Exactly one side is on. Facing left, right is false: for "left" the test is false ==
        // false, so on; for "right" it is true == false, so off.
        const bool on = (side == kRight) == right;
        if (Component_ParticleSensor* cells = Component_ParticleSensor::findById(owner, side)) cells->setEnabled(on);
        if (Component_Sensor* things = Component_Sensor::findById(owner, side)) things->setEnabled(on);
    }
    if (transmuteArea != nullptr) transmuteArea->setFacingRight(right);
}

// These three events can start a knock, so they are listened to only while walking. BoardReady,
// AnimationEnded and FlippedX stay subscribed from onAttach.
void Component_BatteringRam::subscribeWalking(bool on)
{
    if (owner == nullptr) return;
    for (const StringHash& name : {entity_events::Collision, entity_events::SensedParticles, entity_events::Sensed}) {
        if (on) {
            owner->addListener(this, name);
        } else {
            owner->removeListenerForEvent(this, name);
        }
    }
}

void Component_BatteringRam::startWalking()
{
    if (owner == nullptr) return;
    waiting = false;
    phase = Phase::Walking;
    // Unsubscribes first so that repeated calls, such as BoardReady followed by a release from
    // control, do not pile up registrations.
    subscribeWalking(false);
    subscribeWalking(true);
    if (Component_Motion* motion = Component_Motion::get(owner)) motion->resume();
    if (auto* animation = dynamic_cast<Component_Animation*>(owner->getComponent(StringHash("Animation"))))
        animation->play("Walk", WALK_FRAME_RATE, true, false);
    if (movementH != nullptr) movementH->setEnabled(true);
}

// Entered from walking when a wall is met, or from afterDelay when cells are still there. The
// knock itself waits for the end of "PreKnock".
void Component_BatteringRam::prepareKnock()
{
    if (owner == nullptr) return;
    waiting = false;
    phase = Phase::WindingUp;
    // Several contacts can report the same wall; dropping the subscriptions keeps them from
    // restarting the wind-up.
    subscribeWalking(false);
    if (Component_Motion* motion = Component_Motion::get(owner)) motion->stop();
    if (Component_Physics* physics = physicsOf(owner)) physics->setVelocity(0.0f, 0.0f);
    if (auto* animation = dynamic_cast<Component_Animation*>(owner->getComponent(StringHash("Animation"))))
        animation->play("PreKnock", KNOCK_FRAME_RATE, false, false);
    if (movementH != nullptr) movementH->setEnabled(false);
}

void Component_BatteringRam::suspend()
{
    waiting = false;
    // With this phase neither animation end matches in onEntityEvent, so a wind-up cut short never
    // turns into a knock, and BoardReady does not start the walk.
    phase = Phase::Controlled;
    subscribeWalking(false);
    Component_Animation::showFrameOn(owner, "Walk", 0);
}

// Tells a wall ahead from one touching the ram's back. Needs a non-null owner, which onEntityEvent
// checks before it leads here.
bool Component_BatteringRam::inFacingSensor(Entity* entity) const
{
    Component_Sensor* sensor = Component_Sensor::findById(owner, facesRight() ? kRight : kLeft);
    EntityManager* manager = owner->getManager();
    if (sensor == nullptr || manager == nullptr) return false;
    float rect[4];
    sensor->getSensorRect(rect);
    // A reference is enough here because the list is searched before any other query can refill
    // it.
    const auto& inside = manager->getEntitiesInRect(rect[0], rect[1], rect[2], rect[3]);
    return std::find(inside.begin(), inside.end(), entity) != inside.end();
}

void Component_BatteringRam::knock()
{
    phase = Phase::Knocking;
    ++knockCount;
    // Rounds to the nearest row: a ram at y 11.6 gets base row 12, so cells of row 12 and up may
    // change while row 11, the ground, stays.
    const int32_t baseRow = static_cast<int32_t>(std::lround(owner->y));
    if (transmuteArea != nullptr) transmuteArea->transmute(AtOrAboveRow(baseRow));
    Component_Sensor* sensor = Component_Sensor::findById(owner, facesRight() ? kRight : kLeft);
    EntityManager* manager = owner->getManager();
    if (sensor != nullptr && manager != nullptr) {
        float rect[4];
        sensor->getSensorRect(rect);
        // The query's list is reused by the next query: take a copy before removing.
        const std::vector<Entity*> inside = manager->getEntitiesInRect(rect[0], rect[1], rect[2], rect[3]);
        // The ram may lie inside its own sensor's rectangle, so it is skipped explicitly.
        for (Entity* wall : inside)
            if (wall != owner && isKnockable(wall)) wall->remove(removal_causes::died);
    }
    if (auto* animation = dynamic_cast<Component_Animation*>(owner->getComponent(StringHash("Animation"))))
        animation->play("PosKnock", KNOCK_FRAME_RATE, false, false);
    if (knockSound != nullptr) {
        // Stopping first makes the sound start over when the previous knock is still being heard.
        knockSound->stopNow();
        knockSound->play();
    }
}

// Polls the front cell sensor directly, as the sensing events are unsubscribed during the wait.
// Only cells lead straight to another knock; a wall entity still in front is met again through the
// events that startWalking subscribes to.
void Component_BatteringRam::afterDelay()
{
    Component_ParticleSensor* cells = Component_ParticleSensor::findById(owner, facesRight() ? kRight : kLeft);
    if (cells == nullptr || cells->sense().empty()) {
        startWalking();
    } else {
        prepareKnock();
    }
}

void Component_BatteringRam::update(float dt)
{
    if (!waiting) return;
    elapsed += dt;
    // Strictly greater: with a delay of 2 and steps of 0.5, the fourth step reaches 2.0 and still
    // waits, and the fifth ends it.
    if (elapsed > delay) {
        waiting = false;
        afterDelay();
    }
}

void Component_BatteringRam::onCollision(const EventCollision& hit)
{
    // Only sideways contacts matter.
    if ((hit.side & (EventCollision::Left | EventCollision::Right)) == 0) return;
    if (hit.particle != nullptr) {
        // A cell that the transmute area cannot convert falls through to the turn at the bottom.
        if (isWallElement(hit.particle)) {
            prepareKnock();
            return;
        }
    } else if (hit.other != nullptr && isKnockable(hit.other)) {
        // A knockable entity outside the front sensor causes neither a knock nor a turn, because
        // the return below applies either way.
        if (inFacingSensor(hit.other)) prepareKnock();
        return;
    }
    // Anything else turns the ram back as it would any walker.
    if (movementH != nullptr) movementH->onEntityEvent(hit);
}

void Component_BatteringRam::onEntityEvent(const EntityEvent& event)
{
    if (owner == nullptr) return;
    if (event.is(entity_events::BoardReady)) {
        movementH = Component_MovementH::get(owner);
        // The movement component must not react to collisions by itself, or it would turn the ram
        // at the very walls it should break. onCollision passes on the contacts that should turn
        // it.
        if (movementH != nullptr) movementH->stopCollisionEvents();
        transmuteArea = dynamic_cast<Component_TransmuteArea*>(owner->getComponent(reaction_names::TransmuteArea));
        for (const StringHash& side : {kLeft, kRight}) {
            // Each sensor gets a predicate of its own, matching the cells the transmute area
            // converts. Without an area the predicate is null.
            Component_ParticleSensor* cells = Component_ParticleSensor::findById(owner, side);
            if (cells != nullptr)
                cells->setPredicate(transmuteArea != nullptr ? transmuteArea->createSourcePredicate() : nullptr);
        }
        makeSound();
        // Has to follow the lookups above, since it reads the direction from movementH and also
        // turns the transmute area.
        setupSensors();
        if (phase != Phase::Controlled) startWalking();
    } else if (event.is(entity_events::FlippedX)) {
        setupSensors();
    } else if (const auto* ended = dynamic_cast<const EventAnimationEnded*>(&event)) {
        // The phase is checked along with the name, so an animation that ends after the ram was
        // taken over has no effect.
        if (ended->animID == "PreKnock" && phase == Phase::WindingUp) {
            knock();
        } else if (ended->animID == "PosKnock" && phase == Phase::Knocking) {
            phase = Phase::Waiting;
            waiting = true;
            elapsed = 0.0f;
            // Copied at the start of the wait, so a change to knockDelay meanwhile applies from
            // the next knock on.
            delay = knockDelay;
            Component_Animation::showFrameOn(owner, "Walk", 0);
        }
    } else if (phase != Phase::Walking) {
        // From here on events matter only while walking; this also stops one still being delivered
        // after prepareKnock has unsubscribed.
        return;
    } else if (const auto* sensed = dynamic_cast<const EventSensed*>(&event)) {
        if (isKnockable(sensed->entity)) prepareKnock();
    } else if (event.is(entity_events::SensedParticles)) {
        const auto* cells = dynamic_cast<const EventSensedParticles*>(&event);
        const StringHash facing = facesRight() ? kRight : kLeft;
        // The sensor's id must match the facing side, so cells reported from behind never start a
        // knock.
        if (cells != nullptr && cells->id == facing && !cells->particles.empty()) prepareKnock();
    } else if (const auto* hit = dynamic_cast<const EventCollision*>(&event)) {
        onCollision(*hit);
    }
}

// ---------------------------------------------------------------- control by another entity

void Component_BatteringRam::ControlByOther::startControlBy(Entity* by)
{
    Component_MovementHControlByOther::startControlBy(by);
    if (owner == nullptr) return;
    if (auto* ram = dynamic_cast<Component_BatteringRam*>(owner->getComponent(kRamName))) {
        // Disabling the component and suspending its cycle are separate steps: the phase set by
        // suspend is what makes later animation ends ignored.
        ram->setEnabled(false);
        ram->suspend();
    }
    if (Component_Physics* physics = physicsOf(owner)) physics->setGravityEnabled(false);
}

void Component_BatteringRam::ControlByOther::stopControlBy(Entity* by)
{
    Component_MovementHControlByOther::stopControlBy(by);
    if (owner == nullptr) return;
    if (auto* ram = dynamic_cast<Component_BatteringRam*>(owner->getComponent(kRamName))) {
        ram->setEnabled(true);
        // The cycle always resumes from walking, whatever phase it was in when control began.
        ram->startWalking();
    }
    if (Component_Physics* physics = physicsOf(owner)) physics->setGravityEnabled(true);
}
