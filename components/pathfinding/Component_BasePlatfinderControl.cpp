/*
 * Links what a walker senses to the trips its PlatfinderMovement makes. Attaching only registers
 * for events of the owner; the movement is looked up and its callbacks are set at BoardReady, so
 * until then a detection does nothing. From then on sensed entities can start or redirect a trip,
 * and the movement reports back through callbacks that end in virtual methods, where subclasses
 * decide what happens. The target pointer is not owned: it is kept valid by listening to the
 * target's Removed event. The follower replaces detection as the source of trips with a check on
 * every update.
 */
#include "components/pathfinding/Component_BasePlatfinderControl.h"

#include "components/body/BodyComponents.h"
#include "components/body/Component_Motion.h"
#include "components/body/Component_Physics.h"
#include "components/pathfinding/Component_PlatfinderMovement.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Sensor.h"
#include "entities/EntityPredicates.h"
#include "fields/FieldTable.h"
#include "foundation/Log.h"

namespace {
const StringHash kAnimation("Animation");
} // namespace

const StringHash Component_BasePlatfinderControl::DETECT_AREA("targetDetectArea");

const FieldTable* Component_BasePlatfinderControl::fieldTable() const
{
    static const FieldTable table = FieldTable::of<Component_BasePlatfinderControl>(
        field::saved("idleMovement", &Component_BasePlatfinderControl::idleMovement, std::string()));
    return &table;
}

void Component_BasePlatfinderControl::onAttach()
{
    Component::onAttach();
    movement = nullptr;
    target = nullptr;
    updateFunction = nullptr;
    if (owner == nullptr) return;
    owner->addListener(this, entity_events::BoardReady);
    owner->addListener(this, entity_events::BeginDie);
    owner->addListener(this, entity_events::Removed);
    owner->addListener(this, entity_events::Sensed);
}

void Component_BasePlatfinderControl::onDetach()
{
    // forgetTarget compares the target with the owner, so it runs before the base class detaches.
    forgetTarget();
    Component::onDetach();
    movement = nullptr;
    updateFunction = nullptr;
}

void Component_BasePlatfinderControl::update(float dt)
{
    // Empty until a subclass sets it, so by default an update costs nothing and does nothing.
    if (updateFunction) updateFunction(dt);
}

void Component_BasePlatfinderControl::onEntityEvent(const EntityEvent& event)
{
    if (event.is(entity_events::Sensed)) {
        if (const auto* sensed = dynamic_cast<const EventSensed*>(&event)) onSensed(sensed->id, sensed->entity);
    } else if (event.is(entity_events::BeginDie)) {
        // Only new detections end here; the target and a running trip are left to the subclass.
        setDetectorOn(false);
    } else if (event.is(entity_events::Removed)) {
        // Both the owner and the target can send this event, so the entity is passed on for the
        // subclass to tell which one went.
        if (const auto* removed = dynamic_cast<const EventRemoved*>(&event)) onRemoved(removed->entity);
    } else if (event.is(entity_events::BoardReady)) {
        const auto* ready = dynamic_cast<const EventBoardReady*>(&event);
        onBoardReady(ready != nullptr ? ready->board : getBoard());
    }
}

void Component_BasePlatfinderControl::enableIdleMovement()
{
    if (owner != nullptr && !idleMovement.empty()) owner->setComponentEnabled(StringHash(idleMovement), true);
}

void Component_BasePlatfinderControl::disableIdleMovement()
{
    if (owner != nullptr && !idleMovement.empty()) owner->setComponentEnabled(StringHash(idleMovement), false);
}

void Component_BasePlatfinderControl::onBoardReady(GameBoard*)
{
    movement = Component_PlatfinderMovement::getFrom(owner);
    if (movement != nullptr) {
        // The codes are dropped here: however a trip ends, it leads to the same virtual method. A
        // subclass that needs to tell the endings apart sets its own callbacks after this method
        // has run.
        movement->onStopped = [this](int) { goIdle(); };
        movement->onFinished = [this](int) { onArrived(); };
        movement->onWaiting = [this] { waitForPlatforms(); };
    } else if (owner != nullptr) {
        qz::tools::log("[%s] %s has no PlatfinderMovement: it stays where it is", typeName().c_str(),
                       owner->getType().c_str());
    }
    // Idle comes before the detector, so that the subclass's resting state is set up before the
    // sensor is switched on to find a first target.
    goIdle();
    setDetectorOn(true);
}

Component_Sensor* Component_BasePlatfinderControl::detector() const
{
    return Component_Sensor::findById(owner, DETECT_AREA);
}

void Component_BasePlatfinderControl::setDetectorOn(bool on)
{
    if (Component_Sensor* sensor = detector()) sensor->setEnabled(on);
}

void Component_BasePlatfinderControl::waitForPlatforms()
{
    if (owner == nullptr) return;
    if (auto* animation = dynamic_cast<Component_Animation*>(owner->getComponent(kAnimation))) {
        if (animation->hasAnimation("Idle")) {
            animation->play("Idle", animation->frameRate, true, false);
        } else {
            // Without an "Idle" animation the walker holds frame 0 of "Walk" instead of walking on
            // the spot.
            animation->showFrame("Walk", 0);
        }
    }
    // The movement keeps waiting: it plans again once both stand on platforms, or gives up
    // (onStopped) after its wait limit.
    disableIdleMovement();
    if (Component_Motion* motion = Component_Motion::get(owner)) motion->stop();
    if (auto* physics = dynamic_cast<Component_Physics*>(owner->getComponent(body_names::Physics)))
        physics->setVelocity(0.0f, 0.0f);
    setDetectorOn(false);
}

// Works in two ways. Without a target, goTo plans and sets off in one call, and only a found path
// makes the entity the target. With a target, the path is planned first and followed only after
// the switch, so a failed plan leaves the current chase untouched.
void Component_BasePlatfinderControl::onDetect(const StringHash& sensorId, Entity* entity)
{
    if (entity == nullptr || owner == nullptr || movement == nullptr) return;
    if (!(sensorId == DETECT_AREA) || !EntityIsAlive::lenient().test(entity)) return;
    if (target == nullptr) {
        if (movement->goTo(entity, REACH) == Component_PlatfinderMovement::FOUND) {
            // setTarget is empty in this class. Unless a subclass's override stores the entity,
            // target stays null and the next sensing counts as a first detection again.
            setTarget(entity);
            noticeTarget();
        }
        return;
    }
    if (entity == target) return;
    // Squared distances order the same way as distances. A target 5 cells away (25) gives way to
    // an entity 4 cells away (16), while at equal distance the present target stays, so two
    // equally near entities cannot make the walker swing between them.
    if (owner->distanceSquaredTo(*target) > owner->distanceSquaredTo(*entity)) {
        std::vector<const PlatformEdge*> found;
        if (movement->findPath(entity, found) != Component_PlatfinderMovement::FOUND) return;
        switchTargetTo(entity);
        movement->followPath(entity, found, REACH);
        onTargetSwitched();
    }
}

// A null entity only lets go of the old target. The old registration has to go before the pointer
// is overwritten, since the pointer is the only record of where this component is registered. The
// owner needs no registration here: onAttach already listens to its Removed event.
void Component_BasePlatfinderControl::switchTargetTo(Entity* entity)
{
    if (entity == target) return;
    forgetTarget();
    target = entity;
    if (target != nullptr && target != owner) target->addListener(this, entity_events::Removed);
}

void Component_BasePlatfinderControl::forgetTarget()
{
    // Never drop the own entity's registrations through a target that is the entity itself.
    if (target != nullptr && target != owner) target->removeListener(this);
    target = nullptr;
}

// ---------------------------------------------------------------------------------------
// Following an entity

const FieldTable* Component_PfFollowEntity::fieldTable() const
{
    // The qualified call picks the base's table, so idleMovement stays a field of followers too. A
    // virtual call would come back into this method while its table is still being built.
    static const FieldTable table = FieldTable::extending<Component_PfFollowEntity>(
        Component_BasePlatfinderControl::fieldTable(),
        field::saved("followXOffset", &Component_PfFollowEntity::followXOffset, 4.0f));
    return &table;
}

void Component_PfFollowEntity::onBoardReady(GameBoard* board)
{
    // Has to run first: it finds the movement and sets the callbacks, two of which are replaced
    // below. onWaiting keeps the base's handler.
    Component_BasePlatfinderControl::onBoardReady(board);
    updateFunction = [this](float dt) { followUpdate(dt); };
    if (movement == nullptr) return;
    movement->onFinished = [this](int code) {
        // Reaching the followed entity and reaching only the nearest possible place are different
        // endings; any other code is ignored.
        if (code == Component_PlatfinderMovement::TO_TARGET) {
            onArrived();
        } else if (code == Component_PlatfinderMovement::TO_NEAREST) {
            goIdle();
        }
    };
    movement->onStopped = [this](int) { goIdle(); };
}

void Component_PfFollowEntity::followUpdate(float)
{
    if (followed == nullptr || owner == nullptr || movement == nullptr) return;
    const float dx = followed->getCenterX() - owner->getCenterX();
    // Only the horizontal distance counts, so an entity straight above starts no trip. With the
    // default of 4, dx = -5 gives 16 < 25 and asks for a path, while dx = 4 gives 16 < 16 and the
    // walker stays. Outside that distance the request is repeated on every update.
    if (followXOffset * followXOffset < dx * dx) {
        if (movement->goToOrNearest(followed, followXOffset) == Component_PlatfinderMovement::FOUND)
            setTarget(followed);
    }
}

void Component_PfFollowEntity::setFollowed(Entity* entity)
{
    // An entity that is also the target keeps its registration, because removing this listener
    // would also end the Removed notice that guards the target pointer. The owner keeps its own
    // for the events registered in onAttach.
    if (followed != nullptr && followed != owner && followed != target) followed->removeListener(this);
    followed = entity;
    if (followed != nullptr && followed != owner) followed->addListener(this, entity_events::Removed);
}

void Component_PfFollowEntity::onRemoved(Entity* entity)
{
    if (entity == nullptr || entity != followed) return;
    // Cleared before the trip is stopped, so that followUpdate can no longer send the walker to an
    // entity that is gone. A trip to somebody else goes on.
    followed = nullptr;
    if (movement != nullptr && movement->getTarget() == entity) movement->stop();
}

void Component_PfFollowEntity::onDetach()
{
    // Comes before the base's onDetach: if the followed entity is also the target, setFollowed
    // leaves its registration in place and the base's forgetTarget then removes it.
    setFollowed(nullptr);
    Component_BasePlatfinderControl::onDetach();
}
