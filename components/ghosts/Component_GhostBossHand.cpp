/*
 * Moves one boss hand by pointing a single Arrive steering at successive targets and chaining the
 * phases of an attack through onSteerDone, the step run when the SteerDone event arrives. setMode
 * must pick an attack before startAttack has anything to launch; startAttack then calls through
 * that attack's member pointers. activeDamage and hitDone are the state shared between movement
 * and collisions: a positive activeDamage arms the hand, and hitDone closes it after one victim.
 * recover disarms it and reports to the boss, while held and letGo pass on capture and release.
 */
#include "components/ghosts/Component_GhostBossHand.h"

#include <cmath>

#include "components/body/Component_Physics.h"
#include "components/combat/Component_RayLauncher.h"
#include "components/ghosts/Component_GhostBoss.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Defense.h"
#include "entities/Component_Render.h"
#include "entities/Entity.h"
#include "entities/EntityPropertyCodecs.h"
#include "fields/EnginePropertyCodecs.h"
#include "fields/FieldTable.h"
#include "world/GameBoard.h"

const StringHash Component_GhostBossHand::SWIPE("Swipe");
const StringHash Component_GhostBossHand::SLAM("Slam");

namespace {
const StringHash HAND_PHYSICS("Physics");
const StringHash HAND_DEFENSE("Defense");
const StringHash HAND_RENDER("Render");
const StringHash HAND_ANIMATION("Animation");
const StringHash HAND_HARMONIC("HarmonicMotionV");
const StringHash HAND_COLLISION_RESPONSE("CollisionResponse");
const StringHash HAND_STEER_DONE("SteerDone");
const StringHash HAND_PHYSICAL("Physical");

// A missing entity or component is simply skipped, so callers can switch optional parts without
// checking that the hand has them.
void enablePart(Entity* entity, const StringHash& type, bool on)
{
    if (entity == nullptr) return;
    if (Component* part = entity->getComponent(type)) part->setEnabled(on);
}

Component_Physics* physicsOf(const Entity* entity)
{
    return entity != nullptr ? dynamic_cast<Component_Physics*>(entity->getComponent(HAND_PHYSICS)) : nullptr;
}
} // namespace

Component_GhostBossHand::~Component_GhostBossHand()
{
    attackSound.release();
}

const FieldTable* Component_GhostBossHand::fieldTable() const
{
    using C = Component_GhostBossHand;
    // The attack keys are read first, the mode last (it enables the slam's collision response).
    static const FieldTable table = FieldTable::of<C>(
        field::savedAt<C, cocos2d::Vec2>(
            "swipePursueOffset", [](C& c) -> cocos2d::Vec2& { return c.swipeAttack.pursueOffset; },
            cocos2d::Vec2(0.0f, 0.0f)),
        field::saved("swipeSpeed", &C::swipeSpeed, 5.0f),
        field::saved("swipeAcceleration", &C::swipeAcceleration, 1.0f),
        field::saved("swipeDamage", &C::swipeDamage, 1.0f),
        field::savedAt<C, cocos2d::Vec2>(
            "slamPursueOffset", [](C& c) -> cocos2d::Vec2& { return c.slamAttack.pursueOffset; },
            cocos2d::Vec2(0.0f, 0.0f)),
        field::saved("slamSpeed", &C::slamSpeed, 5.0f), field::saved("slamAcceleration", &C::slamAcceleration, 1.0f),
        field::saved("slamDamage", &C::slamDamage, 1.0f),
        field::savedVia<C, std::string>(
            "mode",
            [](const C& c) { return c.currentAttack != nullptr ? c.currentAttack->name.text() : std::string(); },
            [](C& c, const std::string& name) { c.setMode(StringHash(name)); }, std::string())
            .writtenWhen([](const C& c) { return c.currentAttack != nullptr; })
            .notCopied(),
        field::copiedBy<C>([](const C& from, C& to) {
            to.targetCategories = from.targetCategories;
            // The mode travels by name because currentAttack points into the hand's own
            // swipeAttack or slamAttack; copying the pointer would leave the new hand using the
            // source's record.
            to.setMode(from.getMode());
        }));
    return &table;
}

// Puts the tuning values, both attack records and the mode back to their defaults, so anything set
// on them before this call is lost. Without an owner it stops before registering listeners or
// loading the sound.
void Component_GhostBossHand::onAttach()
{
    Component::onAttach();
    steering = nullptr;
    onSteerDone = nullptr;
    arrive.setEntity(owner);
    activeDamage = -1.0f;
    hitDone = false;
    swipeAttack = Attack{SWIPE,
                         Swipe,
                         cocos2d::Vec2(0.0f, 0.0f),
                         &Component_GhostBossHand::startSwipe,
                         &Component_GhostBossHand::hitSwipe,
                         true};
    slamAttack = Attack{
        SLAM, Slam, cocos2d::Vec2(0.0f, 0.0f), &Component_GhostBossHand::startSlam, &Component_GhostBossHand::hitSlam,
        false};
    currentAttack = nullptr;
    slamSpeed = 5.0f;
    slamAcceleration = 1.0f;
    slamDamage = 1.0f;
    swipeSpeed = 5.0f;
    swipeAcceleration = 1.0f;
    swipeDamage = 1.0f;
    targetCategories = categories::CONTROLLED | categories::HUMAN;
    // The same letGo runs when holders reports a loss as when a release event arrives, so both
    // routes decide in one place whether the boss hears of it.
    holders.setOnLost([this] { letGo(); });
    if (owner == nullptr) return;
    for (const StringHash& name :
         {entity_events::Sensed, entity_events::AnimationEnded, HAND_STEER_DONE, entity_events::Collision,
          entity_events::ContolledByOtherEntity, ray_events::OverKillZone})
        owner->addListener(this, name);
    attackSound.release();
    attackSound.setFile(owner->getSfx("on_attack"));
}

void Component_GhostBossHand::onDetach()
{
    // Holders go first, then the pending step and the steering, so no stored step can act on this
    // hand once it is detached.
    holders.clear();
    onSteerDone = nullptr;
    steering = nullptr;
    attackSound.release();
    Component::onDetach();
}

void Component_GhostBossHand::update(float dt)
{
    // A null steering is the resting state: the hand is then moved by nothing here, only by its
    // other components.
    if (steering != nullptr) steering->steer(dt);
}

Component_GhostBoss* Component_GhostBossHand::getBossComponent() const
{
    Entity* head = boss.get();
    return head != nullptr ? dynamic_cast<Component_GhostBoss*>(head->getComponent(StringHash("GhostBoss"))) : nullptr;
}

// Falls back to 1 without a boss, so the callers that multiply by the facing always get a usable
// direction.
int32_t Component_GhostBossHand::bossFacing() const
{
    const Component_GhostBoss* head = getBossComponent();
    return head != nullptr ? head->getFacing() : 1;
}

Entity* Component_GhostBossHand::bossTarget() const
{
    const Component_GhostBoss* head = getBossComponent();
    return head != nullptr ? head->getTarget() : nullptr;
}

void Component_GhostBossHand::setMode(const StringHash& name)
{
    currentAttack = name == SWIPE ? &swipeAttack : &slamAttack;
    // Only the slam needs the collision response; the swipe has it switched off. Changing the mode
    // must therefore go through this method and not just the pointer.
    enablePart(owner, HAND_COLLISION_RESPONSE, currentAttack->kind == Slam);
}

void Component_GhostBossHand::attachToBoss(Entity* bossEntity, int32_t direction, const CategoryMask& targets)
{
    boss.set(bossEntity);
    targetCategories = targets;
    face(direction);
    place(direction);
}

// The flip depends on the animation that is playing, so callers start the new animation before
// calling this. For a swipe hand showing "HandIdle", direction -1 flips the sprite; in every other
// case direction 1 does.
void Component_GhostBossHand::face(int32_t direction)
{
    auto* render = owner != nullptr ? dynamic_cast<Component_Render*>(owner->getComponent(HAND_RENDER)) : nullptr;
    if (render == nullptr) return;
    const auto* animation =
        owner != nullptr ? dynamic_cast<const Component_Animation*>(owner->getComponent(HAND_ANIMATION)) : nullptr;
    const bool idle = animation != nullptr && animation->animID == "HandIdle";
    if (currentAttack != nullptr && currentAttack->mirrored && idle) {
        render->setFlipX(direction == -1);
    } else {
        render->setFlipX(direction == 1);
    }
}

void Component_GhostBossHand::place(int32_t direction)
{
    Entity* head = boss.get();
    if (head == nullptr || owner == nullptr) return;
    const cocos2d::Vec2 offset = currentAttack != nullptr ? currentAttack->pursueOffset : cocos2d::Vec2(0.0f, 0.0f);
    // Only the horizontal offset follows the facing: an offset of (3, 2) becomes (-3, 2) for
    // direction -1, so the hand changes sides but keeps its height.
    const cocos2d::Vec2 shift(static_cast<float>(direction) * offset.x, offset.y);
    // A steered hand gets a new moving target and travels there; an unsteered one jumps at once.
    // The jump subtracts half the hand's size because the offset is measured between centres while
    // setPosition takes a corner.
    if (steering != nullptr) {
        arrive.setTarget(new SteeringBehaviour::EntityTarget(head, shift));
    } else {
        owner->setPosition(head->getCenterX() + shift.x - owner->getWidth() * 0.5f,
                           head->getCenterY() + shift.y - owner->getHeight() * 0.5f);
    }
}

// Also makes arrive the active steering, so calling this restarts a resting hand. The target is
// separate and stays whatever was last set on arrive.
void Component_GhostBossHand::setArrive(float speed, float force, float slowing, float tolerance)
{
    arrive.setMaxSpeed(speed);
    arrive.setMaxForce(force);
    arrive.setSlowingDistance(slowing);
    arrive.setArrivalDistance(tolerance);
    steering = &arrive;
}

// Shared start of both follow modes: disarms the hand, makes it catchable again and heads for the
// boss. It leaves onSteerDone and the arrive tuning alone, which idleFollow and closeFollow set
// afterwards.
void Component_GhostBossHand::goBack()
{
    activeDamage = -1.0f;
    Component_Animation::playLoopOn(owner, "HandIdle");
    // Must precede place, which would otherwise teleport a resting hand to the boss instead of
    // letting it fly back.
    steering = &arrive;
    const int32_t direction = bossFacing();
    face(direction);
    place(direction);
    if (owner != nullptr) owner->removeCategories(categories::RAY_IGNORE);
    enablePart(owner, HAND_HARMONIC, false);
}

void Component_GhostBossHand::idleFollow()
{
    goBack();
    setArrive(2.0f, 0.25f, 3.0f, 2.0f);
    // On arrival the harmonic motion takes over and steering ends, so the two never drive the hand
    // together.
    onSteerDone = [this] {
        enablePart(owner, HAND_HARMONIC, true);
        steering = nullptr;
        onSteerDone = nullptr;
    };
}

// Faster than idleFollow and without a final step, so the steering stays on and keeps tracking the
// boss's head.
void Component_GhostBossHand::closeFollow()
{
    goBack();
    setArrive(5.0f, 0.5f, 5.0f, 2.0f);
    onSteerDone = nullptr;
}

void Component_GhostBossHand::startAttack()
{
    // The hovering motion has to stop first, or it would go on moving the hand while the attack
    // steers it.
    enablePart(owner, HAND_HARMONIC, false);
    if (owner != nullptr) owner->addCategories(categories::RAY_IGNORE);
    if (currentAttack != nullptr && currentAttack->start != nullptr) (this->*(currentAttack->start))();
}

void Component_GhostBossHand::playAttackSound()
{
    GameBoard* board = getBoard();
    if (board != nullptr && attackSound.hasFile()) attackSound.play(board->getHost());
}

void Component_GhostBossHand::startSwipe()
{
    Entity* victim = bossTarget();
    if (victim == nullptr || owner == nullptr) return;
    const int32_t direction = bossFacing();
    // Aims past the victim on the facing side, where the two would just touch edge to edge. With a
    // victim centred at 100, widths 4 and 2 and direction 1, x is 100 + (2 + 1) = 103, so a hand
    // coming from the other side sweeps through.
    const float x = victim->getCenterX() + (owner->getWidth() * 0.5f + victim->getWidth() * 0.5f) * direction;
    arrive.setTarget(new SteeringBehaviour::PositionTarget(cocos2d::Vec2(x, victim->getCenterY())));
    // Slowing distance and tolerance scale with speed: a swipeSpeed of 5 gives 5 and 2.5, so a
    // faster hand counts as arrived from further off.
    setArrive(swipeSpeed, swipeAcceleration, swipeSpeed, swipeSpeed * 0.5f);
    onSteerDone = [this] { recover(); };
    hitDone = false;
    activeDamage = swipeDamage;
    Component_Animation::playOnceOn(owner, "SwipeAttack");
    // Comes after the animation change because face checks for "HandIdle".
    face(direction);
    playAttackSound();
}

// First half of the slam: a slow rise of 5 units, for example from centre height 10 to 15. Arrival
// runs drop, and it is drop that arms the hand.
void Component_GhostBossHand::startSlam()
{
    if (owner == nullptr) return;
    arrive.setTarget(
        new SteeringBehaviour::PositionTarget(cocos2d::Vec2(owner->getCenterX(), owner->getCenterY() + 5.0f)));
    setArrive(1.0f, 0.2f, 5.0f, 2.0f);
    onSteerDone = [this] { drop(); };
    Component_Animation::playOnceOn(owner, "SlamAttack");
}

void Component_GhostBossHand::drop()
{
    Entity* victim = bossTarget();
    if (victim == nullptr || owner == nullptr) {
        // Nothing to drop onto: the hand stays where it is.
        steering = nullptr;
        onSteerDone = nullptr;
        if (Component_Physics* physics = physicsOf(owner)) physics->setVelocity(0.0f, 0.0f);
        return;
    }
    // The drop is vertical: it keeps the hand's own x and takes only the height from the victim,
    // read now and not when the rise began, so a victim that moved aside can be missed.
    arrive.setTarget(new SteeringBehaviour::PositionTarget(cocos2d::Vec2(owner->getCenterX(), victim->getY())));
    setArrive(slamSpeed, slamAcceleration, slamSpeed, slamSpeed * 0.5f);
    onSteerDone = [this] { recover(); };
    hitDone = false;
    activeDamage = slamDamage;
    if (auto* animation = dynamic_cast<Component_Animation*>(owner->getComponent(HAND_ANIMATION))) {
        // Holds the last frame during the fall: 6 frames give index 5, and a count of 0 gives
        // index 0 instead of -1.
        const int32_t frames = animation->countFrames("SlamAttack");
        animation->showFrame("SlamAttack", frames > 0 ? frames - 1 : 0);
    }
    playAttackSound();
}

// Reached by arrival or, for a slam, by landing on a particle. Clearing activeDamage shuts out the
// later collision and clearing onSteerDone the later arrival, so one attack reports to the boss
// once.
void Component_GhostBossHand::recover()
{
    activeDamage = -1.0f;
    hitDone = true;
    setArrive(1.0f, 0.1f, 2.0f, 2.0f);
    // The hand comes to rest; the boss's next order gives it its next step.
    onSteerDone = nullptr;
    if (Component_Physics* physics = physicsOf(owner)) {
        const float vx = physics->getVelocityX();
        const float vy = physics->getVelocityY();
        const float speed = std::sqrt(vx * vx + vy * vy);
        // Keeps the direction but cuts the speed to 0.5: a velocity of (3, -4) has speed 5 and
        // becomes (0.3, -0.4). The check avoids dividing by zero for a hand already at rest.
        if (speed > 0.0f) physics->setVelocity(vx / speed * 0.5f, vy / speed * 0.5f);
    }
    if (Component_GhostBoss* head = getBossComponent()) head->afterAttack();
    if (owner != nullptr) owner->removeCategories(categories::RAY_IGNORE);
}

void Component_GhostBossHand::hitSwipe(Entity* victim)
{
    auto* defense = dynamic_cast<Component_Defense*>(victim->getComponent(HAND_DEFENSE));
    // A target without a Defense component has no health to reduce, so a hit removes it outright
    // as dead.
    if (defense == nullptr) {
        victim->remove(removal_causes::died);
        return;
    }
    Component_Physics* physics = physicsOf(owner);
    // Without physics there is no velocity to take a knockback direction from, so the plain hit is
    // used; activeDamage holds swipeDamage during a swipe, so the damage is the same.
    if (physics == nullptr) {
        hitSlam(victim);
        return;
    }
    // The victim is pushed the way the hand is travelling; a hand with no horizontal speed pushes
    // to the negative side.
    const float push = physics->getVelocityX() > 0.0f ? 3.0f : -3.0f;
    defense->hurt(DamageInfo{swipeDamage, HAND_PHYSICAL, owner}, push, 1.0f, true, false);
}

void Component_GhostBossHand::hitSlam(Entity* victim)
{
    auto* defense = dynamic_cast<Component_Defense*>(victim->getComponent(HAND_DEFENSE));
    if (defense == nullptr) {
        victim->remove(removal_causes::died);
        return;
    }
    defense->applyDamage(DamageInfo{activeDamage, HAND_PHYSICAL, owner}, true, false);
}

// Collisions count only while activeDamage is above zero, so an attack tuned to 0 damage hurts
// nobody. Hitting an entity does not stop the hand; only a slam whose bottom side meets a particle
// ends here, through recover.
void Component_GhostBossHand::onCollision(const EventCollision& hit)
{
    if (!(activeDamage > 0.0f)) return;
    if (hit.other != nullptr) {
        if (hitDone || !hit.other->hasAnyCategory(targetCategories) || currentAttack == nullptr) return;
        (this->*(currentAttack->hit))(hit.other);
        hitDone = true;
        return;
    }
    if (hit.particle != nullptr && currentAttack == &slamAttack && hit.side == EventCollision::Bottom) recover();
}

void Component_GhostBossHand::held(Entity* controller)
{
    // Stopping the steering and dropping the pending step keeps an interrupted attack from going
    // on to drop or recover while the hand is held.
    steering = nullptr;
    onSteerDone = nullptr;
    if (Component_Physics* physics = physicsOf(owner)) physics->setVelocity(0.0f, 0.0f);
    holders.take(controller);
    // With both holders present the boss is not notified and the animation is not started over.
    if (holders.both()) return;
    if (Component_GhostBoss* head = getBossComponent()) {
        head->handCaptured(owner);
        Component_Animation::playLoopOn(owner, "Captured");
    }
}

void Component_GhostBossHand::letGo()
{
    // One holder letting go is not a release while another remains: the hand stays "Captured", and
    // the boss is told only when none is left.
    if (holders.any()) {
        Component_Animation::playLoopOn(owner, "Captured");
    } else if (Component_GhostBoss* head = getBossComponent()) {
        head->handReleased(owner);
    }
}

void Component_GhostBossHand::onEntityEvent(const EntityEvent& event)
{
    if (owner == nullptr) return;
    if (event.is(HAND_STEER_DONE)) {
        if (!onSteerDone) return;
        // Runs a copy because the steps reassign onSteerDone: drop stores recover in it, and the
        // idle step clears it. Calling the member directly would destroy the function object while
        // it is executing.
        const std::function<void()> step = onSteerDone;
        step();
    } else if (event.is(entity_events::Collision)) {
        if (const auto* hit = dynamic_cast<const EventCollision*>(&event)) onCollision(*hit);
    } else if (event.is(entity_events::ContolledByOtherEntity)) {
        bool taken = false;
        Entity* controller = controllerOf(event, taken);
        if (taken) {
            held(controller);
        } else {
            // The holder must be taken off the record before letGo asks whether any remain, or the
            // hand would still look held.
            holders.letGoByType(controller);
            letGo();
        }
    } else if (event.is(ray_events::OverKillZone)) {
        const auto* over = dynamic_cast<const EventOverKillZone*>(&event);
        if (over != nullptr && over->over != 0) Component_Animation::playLoopOn(owner, "HandDeath");
    }
}
