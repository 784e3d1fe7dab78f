/*
 * Runs a swing as a clock: startAttack sets attackCount to 0 and raises attacking, update advances
 * the count, and onSensed turns sensor contacts into damage while the count lies in the hit
 * window. Dash, jump and stomp variants also drive the owner's motion and physics, and endAttack
 * gives gravity back after a dash or stomp. Attack actions move between an idle and an armed list,
 * and each sits in one of them at a time. Most listeners are added in onAttach; the collision
 * listener is added only for a dive.
 */
#include "components/combat/Component_Attack.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "components/body/Component_Motion.h"
#include "components/body/Component_Physics.h"
#include "components/combat/CombatSeams.h"
#include "components/control/ControlHost.h"
#include "components/control/PlayerControl.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Defense.h"
#include "entities/Component_Render.h"
#include "entities/Component_Sensor.h"
#include "entities/EntityManager.h"
#include "entities/EntityPredicates.h"
#include "fields/EnginePropertyCodecs.h"
#include "fields/FieldTable.h"
#include "foundation/ConfigManager.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "foundation/Random.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"

using qz::tools::JSONNode;

namespace combat_names {
const StringHash TransmuteArea("TransmuteArea");
const StringHash Earthquake("Earthquake");
} // namespace combat_names

namespace {

const StringHash LEFT_SENSOR("AttackSensorL");
const StringHash RIGHT_SENSOR("AttackSensorR");
const StringHash DEFENSE("Defense");
const StringHash RENDER("Render");
const StringHash ANIMATION("Animation");
const StringHash SENSOR("Sensor");

// Whether hit boxes are drawn for debugging ("rendering/hitbox-debug" not 0).
bool hitboxDebug = false;

// Null for a null entity, for one without the component and for a component of another class, so
// callers need a single check. The two lookups below follow the same rule.
Component_Defense* defenseOf(const Entity* entity)
{
    return entity != nullptr ? dynamic_cast<Component_Defense*>(entity->getComponent(DEFENSE)) : nullptr;
}

Component_Render* renderOf(const Entity* entity)
{
    return entity != nullptr ? dynamic_cast<Component_Render*>(entity->getComponent(RENDER)) : nullptr;
}

Component_Animation* animationOf(const Entity* entity)
{
    return entity != nullptr ? dynamic_cast<Component_Animation*>(entity->getComponent(ANIMATION)) : nullptr;
}

// Prefers the pointer the motion already holds and searches the entity by name only without it, so
// an owner that has Physics but no Motion still works.
Component_Physics* physicsOf(const Entity* entity, const Component_Motion* motion)
{
    if (motion != nullptr && motion->physics != nullptr) return motion->physics;
    return entity != nullptr ? dynamic_cast<Component_Physics*>(entity->getComponent(StringHash("Physics"))) : nullptr;
}

// Gives 0 for 0, so a target centred exactly on the attacker gets no sideways push.
float signOf(float value)
{
    return value > 0.0f ? 1.0f : (value < 0.0f ? -1.0f : 0.0f);
}

// Compares the hashes only, never the texts.
bool sameName(const StringHash& a, const StringHash& b)
{
    return a.hash() == b.hash();
}

// One log line per missing family, not one per swing.
void logOnce(bool& said, const char* what)
{
    if (said) return;
    said = true;
    qz::tools::log("[Attack] %s", what);
}
// Shared by every attack in the program, so the message appears once however many entities lack
// the part.
bool saidNoEarthquake = false;

} // namespace

Component_Attack::Component_Attack() : leftSensorId(LEFT_SENSOR), rightSensorId(RIGHT_SENSOR) {}

Component_Attack::~Component_Attack() = default;

namespace {

// The value the attack's actions save under the key (they write into the component's own
// object), or null when none writes it.
JSONNode* actionsValue(const Component_Attack& c, const char* key)
{
    std::unique_ptr<JSONNode> all(JSONNode::newObject());
    for (const auto* list : {&c.getIdleActions(), &c.getArmedActions()})
        for (const auto& action : *list) action->serialize(all.get());
    const JSONNode* value = all->get(key);
    return value != nullptr ? value->deepCopy() : nullptr;
}

} // namespace

const FieldTable* Component_Attack::fieldTable() const
{
    using C = Component_Attack;
    // A sensor id is written only when it is not the shared default, and an empty text read
    // back keeps the id as it stands. The actions' own keys ("attackSoundTime",
    // "removeCategories") and the names of the armed ones ("execActions") are written here
    // and read back by deserialize.
    static const FieldTable table = FieldTable::of<C>(
        field::saved("attacking", &C::attacking), field::saved("attackID", &C::attackID),
        field::saved("attackTimeStart", &C::attackTimeStart), field::saved("attackTimeEnd", &C::attackTimeEnd),
        field::saved("attackDamage", &C::attackDamage), field::saved("attackChance", &C::attackChance),
        field::saved("attackCount", &C::attackCount), field::saved("attackRange", &C::attackRange),
        field::saved("knockback", &C::knockback), field::saved("recoverTime", &C::recoverTime),
        field::saved("jump", &C::jump), field::saved("stand", &C::stand), field::saved("dash", &C::dash),
        field::saved("shouldDrop", &C::shouldDrop), field::saved("tankTimeStart", &C::tankTimeStart),
        field::saved("tankTimeEnd", &C::tankTimeEnd), field::saved("earthquakeToDrop", &C::earthquakeToDrop),
        field::saved("earthquakeTime", &C::earthquakeTime), field::saved("friendlyFire", &C::friendlyFire),
        field::saved("stomp", &C::stomp), field::saved("stompOnDoubleJump", &C::stompOnDoubleJump),
        field::savedVia<C, std::string>(
            "rightSensorId", [](const C& c) { return std::string(c.rightSensorId.text()); },
            [](C& c, const std::string& text) {
                // Loading an empty text would otherwise replace the id with one that matches no
                // sensor, and that side of the swing would stop hitting.
                if (!text.empty()) c.rightSensorId = StringHash(text);
            },
            std::string())
            .writtenWhen([](const C& c) { return !sameName(c.rightSensorId, RIGHT_SENSOR); }),
        field::savedVia<C, std::string>(
            "leftSensorId", [](const C& c) { return std::string(c.leftSensorId.text()); },
            [](C& c, const std::string& text) {
                if (!text.empty()) c.leftSensorId = StringHash(text);
            },
            std::string())
            .writtenWhen([](const C& c) { return !sameName(c.leftSensorId, LEFT_SENSOR); }),
        field::copied(&C::dashReady), field::copied(&C::earthquakePending), field::copied(&C::stomping),
        field::copied(&C::stompLanded),
        field::writtenNode<C>("attackSoundTime", [](const C& c) { return actionsValue(c, "attackSoundTime"); }),
        field::writtenNode<C>("removeCategories", [](const C& c) { return actionsValue(c, "removeCategories"); }),
        field::writtenNode<C>("execActions",
                              [](const C& c) -> JSONNode* {
                                  // Only the type names of the armed actions are saved; their
                                  // settings travel under the actions' own keys, and
                                  // rebuildActions joins the two again.
                                  if (c.armedActions.empty()) return nullptr;
                                  JSONNode* names = JSONNode::newArray();
                                  for (const auto& action : c.armedActions)
                                      names->addNodeToArray(JSONNode::newString(action->typeName().text()));
                                  return names;
                              }),
        field::copiedBy<C>([](const C& from, C& to) {
            // Each clone is made for the receiving component, so no action is shared between two
            // attacks. Idle and armed actions stay in their own lists, and a copy taken in
            // mid-swing carries on from the same point.
            for (const auto& action : from.idleActions) to.idleActions.push_back(action->clone(to));
            for (const auto& action : from.armedActions) to.armedActions.push_back(action->clone(to));
        }));
    return &table;
}

// ---------------------------------------------------------------- life

void Component_Attack::onAttach()
{
    Component::onAttach();
    // Attaching puts both ids back to the defaults, so an id set before this call is lost.
    leftSensorId = LEFT_SENSOR;
    rightSensorId = RIGHT_SENSOR;
    // Makes onCollision ignore contacts until diveDown lowers the flag.
    stompLanded = true;
    if (owner == nullptr) return;
    owner->addListener(this, entity_events::BoardReady);
    owner->addListener(this, entity_events::Sensed);
    owner->addListener(this, entity_events::AnimationEnded);
    const JSONNode* debug = ConfigManager::get("rendering/hitbox-debug");
    // One flag for all attacks, read again at each attach. A missing or non-numeric setting counts
    // as off.
    hitboxDebug = debug != nullptr && debug->isNumber() && debug->as_float() != 0.0f;
    hitSound.setFile(owner->getSfx("on_attack_hit"));
    transmuteSound.setFile(owner->getSfx("on_transmute_elements"));
    stompStartSound.setFile(owner->getSfx("on_stomp_start"));
    stompCollideSound.setFile(owner->getSfx("on_stomp_collide"));
}

void Component_Attack::onDetach()
{
    // The actions were created for this component, so they go before the base class detaches it.
    // The areas are borrowed pointers to the owner's other components and are only forgotten, not
    // deleted.
    idleActions.clear();
    armedActions.clear();
    transmuteAreas.clear();
    Component::onDetach();
}

// A quake is still due only when the saved swing was running and had not passed earthquakeTime.
// With earthquakeTime 0.5, a swing saved at 0.3 drops its quake after loading, while one saved at
// 0.6 does not drop a second one. If the base class fails to read, the actions are left as they
// were.
bool Component_Attack::deserialize(const JSONNode* json)
{
    if (!Component::deserialize(json)) return false;
    // The table has read the settings; what follows from them and the actions' own keys.
    earthquakePending = attacking && !earthquakeToDrop.empty() && attackCount <= earthquakeTime;
    rebuildActions(json);
    return true;
}

// Creates every action as idle, then moves those named in "execActions" to the armed list, which
// restores a swing saved halfway. Without that array all of them stay idle. A name listed twice
// arms a second action only if another of that type is still idle; otherwise it is logged and
// skipped.
void Component_Attack::rebuildActions(const JSONNode* json)
{
    armedActions.clear();
    idleActions = AttackAction::createAll(*this, json);
    const JSONNode* names = json != nullptr ? json->get("execActions") : nullptr;
    if (names == nullptr || !names->isArray()) return;
    for (const JSONNode* name : names->as_array()) {
        if (name == nullptr || !name->isString()) continue;
        const StringHash wanted(name->as_string());
        auto found = std::find_if(idleActions.begin(), idleActions.end(),
                                  [&](const auto& action) { return action->typeName() == wanted; });
        if (found == idleActions.end()) {
            qz::tools::log("[Attack] unknown attack action \"%s\" in execActions: ignored", name->as_string().c_str());
            continue;
        }
        armedActions.push_back(std::move(*found));
        // Moving the action out left an empty pointer in this slot. Without the erase, the next
        // name's search would dereference it.
        idleActions.erase(found);
    }
}

// ---------------------------------------------------------------- starting

void Component_Attack::turnTo(bool facingRight)
{
    if (Component_Motion* motion = Component_Motion::get(owner)) {
        if (motion->facingRight != facingRight) motion->facingRight = facingRight;
    }
    if (Component_Render* render = renderOf(owner)) render->setFlipX(!facingRight);
}

void Component_Attack::startAttack(int direction)
{
    int dir = direction;
    // Direction 0 means the way the owner faces, so the call below never receives 0 from here.
    // Without an owner it becomes -1, and that call then returns at once.
    if (dir == 0) dir = owner != nullptr && owner->isFacingRight() ? 1 : -1;
    GameBoard* board = getBoard();
    startAttack(static_cast<float>(dir), 0.0f, board != nullptr ? board->getStepTime() : 0.0f);
}

void Component_Attack::startAttack(float dirX, float, float dt)
{
    if (owner == nullptr) return;
    if (const Component_Defense* defense = defenseOf(owner)) {
        if (defense->isDead()) return;
    }
    // Comes before the early returns because it serves a swing that is already running: a standing
    // attacker may still turn until the count reaches attackTimeStart. After that the side is
    // kept, since onSensed picks the sensor by facing.
    if (attacking && stand && attackCount < attackTimeStart && dirX != 0.0f) turnTo(dirX > 0.0f);
    if (dash && !dashReady) return;
    if (attacking) return;
    // A dash skips this because update transmutes on every step while the dash runs.
    if (!dash) transmuteFacingAreas();

    Component_Motion* motion = Component_Motion::get(owner);
    if (motion == nullptr) {
        attacking = true;
    } else {
        const bool onGround = motion->isOnGround();
        // A jump attack has to start from the ground. In the air nothing begins, and only the list
        // of struck targets is emptied.
        if (jump && !onGround) {
            hitTargets.clear();
            return;
        }
        attacking = true;
        // Asks the motion for no movement, so a standing swing does not slide. In the air and out
        // of liquid the fall goes on unchanged.
        if (stand && (onGround || motion->isInLiquid())) motion->move(0.0f, 0.0f, dt);
        Component_Physics* physics = physicsOf(owner, motion);
        if (jump && physics != nullptr) {
            physics->setVelocityX(dirX > 0.0f ? JUMP_SPEED_X : -JUMP_SPEED_X);
            if (Component_Render* render = renderOf(owner)) render->setFlipX(dirX <= 0.0f);
            physics->velocity.y = motion->jumpSpeed;
            physics->setGravityEnabled(true);
        }
        bool dashed = false;
        if (dash) {
            // startDash returns nothing; it shows that it went by clearing dashReady. An attack
            // with both dash and stomp, started in the air with no direction pressed, does not
            // dash and so falls through to the dive below.
            const bool before = dashReady;
            startDash(dt);
            dashed = before && !dashReady;
        }
        if (stomp && !dashed && motion->inAir && !stompOnDoubleJump) diveDown();
    }
    if (attacking) {
        attackCount = 0.0f;
        // Has to follow diveDown, because the stomp animation is chosen by the stomping flag set
        // there.
        playAttackAnimation();
        earthquakePending = !earthquakeToDrop.empty();
        armActions();
    }
    // The list covers one swing. Without this, a target struck in the previous swing would show no
    // "no damage" effect in this one.
    hitTargets.clear();
}

// Decides whether a dash may begin and which way. A left press is tried before a right one, and a
// press that starts the dash is consumed. With stompOnDoubleJump the dash goes ahead without
// looking at the buttons. When it may not begin, the method returns with dashReady still set,
// which startAttack reads as "no dash".
void Component_Attack::startDash(float)
{
    Component_Motion* motion = Component_Motion::get(owner);
    Component_Physics* physics = physicsOf(owner, motion);
    if (motion == nullptr || physics == nullptr) return;
    PlayerControl* control = ControlHost::get().getPlayerControl();
    bool go = false;
    if (stompOnDoubleJump) {
        go = true;
    } else if (control != nullptr && control->consumeButton(LEFT_BUTTONS)) {
        turnTo(false);
        go = true;
    } else if (control != nullptr && control->consumeButton(RIGHT_BUTTONS)) {
        turnTo(true);
        go = true;
    } else if (!motion->isOnGround() && motion->wallJump &&
               physics->isBlocked(motion->facingRight ? 1.0f : -1.0f, 0.0f)) {
        // Airborne and pressed against a wall, an attack without stomp turns away from the wall
        // and dashes off it: facing right becomes facing left, with the sprite flipped. With
        // stomp, the wall gives no dash in the air, which leaves the press to the dive.
        if (!stomp) {
            const bool old = motion->facingRight;
            motion->facingRight = !old;
            if (Component_Render* render = renderOf(owner)) render->setFlipX(old);
            go = true;
        } else {
            go = !motion->inAir;
        }
    } else {
        // Without a direction, a plain dash always goes, while one combined with a stomp goes only
        // when not in the air.
        go = !stomp || !motion->inAir;
    }
    if (!go) return;
    motion->_isOnAirFromJump = true;
    // No vertical speed and no gravity keep the dash on a level line. update repeats both on each
    // step, and endAttack turns gravity on again.
    physics->velocity.y = 0.0f;
    physics->setGravityEnabled(false);
    physics->setVelocityX(motion->facingRight ? DASH_SPEED : -DASH_SPEED);
    // Spent until update finds the owner on the ground, in liquid or against a wall it can jump
    // from.
    dashReady = false;
}

// Starts the fall of a stomp: straight down at a fixed speed, with gravity off so that the speed
// does not grow. Collisions are listened to from here until endAttack, because the landing is
// recognised in onCollision.
void Component_Attack::diveDown()
{
    Component_Physics* physics = physicsOf(owner, Component_Motion::get(owner));
    if (physics != nullptr) {
        physics->velocity.y = STOMP_SPEED;
        physics->setGravityEnabled(false);
        physics->setVelocityX(0.0f);
    }
    stomping = true;
    listenToCollisions(true);
    stompLanded = false;
}

void Component_Attack::listenToCollisions(bool on)
{
    if (owner == nullptr) return;
    // Removing first keeps a single registration when this is called twice with true; a second one
    // would deliver each collision twice.
    owner->removeListenerForEvent(this, entity_events::Collision);
    if (on) owner->addListener(this, entity_events::Collision);
}

// Adds to the armed list instead of replacing it, so an action left armed by an earlier swing
// stays in line. The emptied pointers in the idle list are then cleared away.
void Component_Attack::armActions()
{
    for (auto& action : idleActions) armedActions.push_back(std::move(action));
    idleActions.clear();
}

// Moving the count to attackTimeEnd closes the hit window. A double-jump stomp stays attacking, so
// update still lets recoverTime pass and then finishes it through endAttack.
void Component_Attack::stopAttack()
{
    attackCount = attackTimeEnd;
    if (!(stomp && stompOnDoubleJump)) attacking = false;
}

bool Component_Attack::stompBlockedBelow() const
{
    const Component_Motion* motion = Component_Motion::get(owner);
    const Component_Physics* physics = physicsOf(owner, motion);
    const ParticleGrid* grid = getBoard() != nullptr ? getBoard()->getGrid() : nullptr;
    if (physics == nullptr || grid == nullptr) return false;
    const int row = static_cast<int>(owner->y);
    const int first = static_cast<int>(std::lround(owner->x));
    const int last = static_cast<int>(owner->x + owner->width);
    for (int r = row; r >= row - 2; --r) {
        for (int c = first; c < last; ++c) {
            const bool inside = r >= 0 && c >= 0 && static_cast<uint32_t>(r) < grid->getHeight() &&
                                static_cast<uint32_t>(c) < grid->getWidth();
            const Particle* cell =
                inside ? grid->getParticle(static_cast<uint32_t>(c), static_cast<uint32_t>(r)) : grid->getOutside();
            if (physics->isObstacle(cell, 0, -1, true)) return true;
        }
    }
    return false;
}

// Returns whether a stomp is running afterwards, so a refused call made during a dive still
// answers true. Refused means no double-jump stomp, not in the air, in liquid, or an obstacle too
// close below.
bool Component_Attack::tryStompOnDoubleJump()
{
    Component_Motion* motion = Component_Motion::get(owner);
    if (!stomp || !stompOnDoubleJump || motion == nullptr || !motion->inAir || motion->isInLiquid()) return stomping;
    if (stompBlockedBelow()) return stomping;
    diveDown();
    attacking = true;
    attackCount = 0.0f;
    playAttackAnimation();
    playSound(stompStartSound);
    return true;
}

// ---------------------------------------------------------------- stepping

void Component_Attack::update(float dt)
{
    // The count also runs between swings; startAttack sets it back to 0, so only its value while
    // attacking matters.
    attackCount += dt;
    // The swing outlasts its hit window by recoverTime. With attackTimeEnd 0.5 and recoverTime
    // 0.3, hits end at 0.5 and the swing at 0.8. Ending it first means the closing step sets no
    // more dash or stomp speed.
    if (attacking && attackCount >= recoverTime + attackTimeEnd) endAttack();

    Component_Motion* motion = Component_Motion::get(owner);
    Component_Physics* physics = physicsOf(owner, motion);
    if (dash && !dashReady && motion != nullptr && physics != nullptr) {
        // A dash along the ground regains this on the next step, but the attacking check in
        // startAttack still holds back a second dash until the swing is over.
        dashReady = motion->isOnGround() || motion->isInLiquid() ||
                    (motion->wallJump && physics->isBlocked(motion->facingRight ? 1.0f : -1.0f, 0.0f));
    }
    if (!attacking) return;
    if ((dash || stomp) && motion != nullptr) {
        transmuteFacingAreas();
        if (physics != nullptr) {
            // Set anew on every step, so that whatever else changed the speed or gravity in
            // between does not bend the dash or slow the stomp.
            physics->setGravityEnabled(false);
            if (stomping) {
                physics->velocity.y = STOMP_SPEED;
                physics->setVelocityX(0.0f);
            } else {
                physics->velocity.y = 0.0f;
                physics->setVelocityX(motion->facingRight ? DASH_SPEED : -DASH_SPEED);
            }
        }
    }
    // Clearing the flag after the drop limits a swing to one quake. The comparison is the opposite
    // of the one in deserialize, so a loaded swing neither loses nor repeats it.
    if (earthquakePending && attackCount > earthquakeTime) {
        dropEarthquake();
        earthquakePending = false;
    }
    runArmedActions();
    (void)hitboxDebug; // the hit box is drawn by the debug overlay when it exists
}

// An action that returns true is finished and goes back to idle, ready for the next swing; the
// others are asked again on the next step. The unfinished ones are gathered in a second list, so
// nothing is removed from the list being walked.
void Component_Attack::runArmedActions()
{
    std::vector<std::unique_ptr<AttackAction>> stillArmed;
    for (auto& action : armedActions) {
        if (action->run(attackCount))
            idleActions.push_back(std::move(action));
        else
            stillArmed.push_back(std::move(action));
    }
    armedActions = std::move(stillArmed);
}

// Undoes what a dash or stomp changed: gravity returns, sideways speed drops to 0 and the
// collision listener goes. The event is sent last, so listeners find the attack already over.
void Component_Attack::endAttack()
{
    attacking = false;
    stomping = false;
    if (dash || stomp) {
        if (Component_Physics* physics = physicsOf(owner, Component_Motion::get(owner))) {
            physics->setGravityEnabled(true);
            physics->setVelocityX(0.0f);
        }
        listenToCollisions(false);
    }
    if (owner != nullptr) owner->dispatch(EntityEvent(attack_names::attackEnd));
}

void Component_Attack::playSound(ElementSound& sound)
{
    GameBoard* board = getBoard();
    if (board != nullptr && sound.hasFile()) sound.play(board->getHost());
}

// ---------------------------------------------------------------- areas and quakes

void Component_Attack::transmuteFacingAreas()
{
    if (owner == nullptr) return;
    const bool facing = owner->isFacingRight();
    for (AreaTransmuter* area : transmuteAreas) {
        if (area->facesRight() != facing) continue;
        if (area->transmute()) {
            playSound(transmuteSound);
            return;
        }
    }
}

// Drops the entity under the middle of the attack sensor on the side the sprite faces; without a
// Render the left sensor is used.
void Component_Attack::dropEarthquake()
{
    Component_Sensor* left = nullptr;
    Component_Sensor* right = nullptr;
    getAttackSensors(left, right);
    const Component_Render* render = renderOf(owner);
    Component_Sensor* chosen = render != nullptr && render->getDirection() == 1 ? right : left;
    EntityManager* manager = getManager();
    GameBoard* board = getBoard();
    if (chosen == nullptr || manager == nullptr || board == nullptr) {
        qz::tools::log("[Attack] %s: no attack sensor to drop \"%s\" under", owner->getType().c_str(),
                       earthquakeToDrop.c_str());
        return;
    }
    float rect[4];
    chosen->getSensorRect(rect);
    const float width = static_cast<float>(board->getGrid()->getWidth());
    const float height = static_cast<float>(board->getGrid()->getHeight());
    // Keeps the point inside the grid. On a board 100 wide, a sensor at 98 with width 6 has its
    // middle at 101, which becomes 99.5, so the quake starts under the last column, 99.
    const float x = std::clamp(rect[0] + rect[2] * 0.5f, 0.0f, width - 0.5f);
    const float y = std::clamp(owner->y, 0.0f, height - 0.5f);
    Entity* quake = createAnnouncedEntity(earthquakeToDrop, x, y);
    if (quake == nullptr) return;
    if (auto* starter = findPart<EarthquakeStarter>(quake, combat_names::Earthquake))
        starter->start(static_cast<int>(std::floor(x)));
    else
        logOnce(saidNoEarthquake, "earthquakes cannot start yet: the dropped entity stays still");
}

// ---------------------------------------------------------------- sensors

void Component_Attack::getAttackSensors(Component_Sensor*& left, Component_Sensor*& right) const
{
    left = Component_Sensor::findById(owner, leftSensorId);
    right = Component_Sensor::findById(owner, rightSensorId);
}

// Either side counts, whichever way the owner faces, so a target behind it is in range too.
bool Component_Attack::isInRange(Entity* target) const
{
    Component_Sensor* left = nullptr;
    Component_Sensor* right = nullptr;
    getAttackSensors(left, right);
    EntityManager* manager = getManager();
    if (target == nullptr || manager == nullptr) return false;
    for (Component_Sensor* sensor : {left, right}) {
        if (sensor == nullptr) continue;
        float rect[4];
        sensor->getSensorRect(rect);
        const std::vector<Entity*>& inside = manager->getEntitiesInRect(rect[0], rect[1], rect[2], rect[3]);
        if (std::find(inside.begin(), inside.end(), target) != inside.end()) return true;
    }
    return false;
}

// False during a swing, so a caller can poll this to decide when to start the next one. Both the
// target and the owner have to be alive.
bool Component_Attack::canAttack(Entity* target) const
{
    if (attacking || target == nullptr || owner == nullptr) return false;
    const EntityIsAlive& alive = EntityIsAlive::lenient();
    return alive.test(target) && alive.test(owner) && isInRange(target);
}

Entity* Component_Attack::findNearestSensedTarget() const
{
    Component_Sensor* left = nullptr;
    Component_Sensor* right = nullptr;
    getAttackSensors(left, right);
    const GameBoard* board = getBoard();
    if (owner == nullptr) return nullptr;
    float limit = 0.0f;
    if (board != nullptr && board->getGrid() != nullptr)
        limit = static_cast<float>(std::max(board->getGrid()->getWidth(), board->getGrid()->getHeight()));
    // The search starts from the squared longer side of the grid: on 100 by 60 that is 10000, and
    // a target exactly 100 away is not taken. Without a board the limit is 0 and nothing is found.
    // At equal distance the earlier one stays, and the left sensor is asked first.
    float best = limit * limit;
    Entity* nearest = nullptr;
    for (Component_Sensor* sensor : {left, right}) {
        if (sensor == nullptr) continue;
        for (Entity* entity : sensor->queryNow()) {
            const float dx = entity->getCenterX() - owner->getCenterX();
            const float dy = entity->getCenterY() - owner->getCenterY();
            const float d = dx * dx + dy * dy;
            if (d < best) {
                best = d;
                nearest = entity;
            }
        }
    }
    return nearest;
}

bool Component_Attack::isAttackSensor(const StringHash& sensorId) const
{
    return sameName(sensorId, leftSensorId) || sameName(sensorId, rightSensorId);
}

// ---------------------------------------------------------------- events

void Component_Attack::onEntityEvent(const EntityEvent& event)
{
    if (event.is(entity_events::BoardReady)) {
        // Emptied before refilling, so a repeated event does not list an area twice.
        transmuteAreas.clear();
        if (owner != nullptr) {
            for (Component* component : owner->getComponents(combat_names::TransmuteArea))
                if (auto* area = dynamic_cast<AreaTransmuter*>(component)) transmuteAreas.push_back(area);
            reportMissingParts();
        }
    } else if (event.is(entity_events::Sensed)) {
        if (const auto* sensed = dynamic_cast<const EventSensed*>(&event)) {
            // A disabled attack ignores sensor contacts, but the other events are still handled.
            if (enabled) onSensed(sensed->id, sensed->entity);
        }
    } else if (event.is(entity_events::AnimationEnded)) {
        if (const auto* ended = dynamic_cast<const EventAnimationEnded*>(&event)) onAnimationEnded(ended->animID);
    } else if (event.is(entity_events::Collision)) {
        if (const auto* hit = dynamic_cast<const EventCollision*>(&event)) onCollision(*hit);
    }
}

void Component_Attack::onSensed(const StringHash& sensorId, Entity* target)
{
    if (!attacking || target == nullptr || target == owner) return;
    if (!friendlyFire && target->getType() == owner->getType()) return;
    if (!(attackTimeStart <= attackCount && attackCount < attackTimeEnd)) return;
    const bool facing = owner->isFacingRight();
    if (!sameName(sensorId, facing ? rightSensorId : leftSensorId)) return;

    Component_Defense* defense = defenseOf(target);
    const float draw = static_cast<float>(qz::tools::rand()) / 32767.0f;
    if (defense != nullptr && draw < attackChance) {
        // A point on the line between the two centres. A factor of 0.5 with centres at 10 and 14
        // would give 12.
        const float hitX = owner->getCenterX() + HIT_POINT_FACTOR * (target->getCenterX() - owner->getCenterX());
        const float hitY = owner->getCenterY() + HIT_POINT_FACTOR * (target->getCenterY() - owner->getCenterY());
        const DamageInfo damage{attackDamage, damage_types::Physical, owner};
        bool landed;
        // Compares the squared length of the knockback, so a push in either axis counts. Below the
        // threshold the target is hurt without being pushed.
        if (knockback.x * knockback.x + knockback.y * knockback.y > KNOCKBACK_THRESHOLD) {
            // The sign points away from the owner, so knockback.x is written for a target on the
            // right and mirrored for one on the left.
            const float push = signOf(target->getCenterX() - owner->getCenterX()) * knockback.x;
            landed = defense->hurt(damage, push, knockback.y, shouldDrop, false);
        } else {
            landed = defense->applyDamage(damage, shouldDrop, false);
        }
        if (landed) {
            const auto* targetAttack = findPart<AttackState>(target, attack_names::Attack);
            const float t = targetAttack != nullptr ? targetAttack->getRunningAttackTime() : 0.0f;
            // A target in the tank part of its own swing, both ends excluded, shows the false-hit
            // effect instead of the usual one. The damage has already landed by then.
            if (targetAttack != nullptr && targetAttack->getTankTimeStart() < t && t < targetAttack->getTankTimeEnd()) {
                if (Entity* effect =
                        createAnnouncedEntity(FALSE_HIT_EFFECT, owner->x - owner->width * 0.5f, owner->y)) {
                    if (Component_Render* render = renderOf(effect)) render->setFlipX(!facing);
                    // Facing left moves the effect another half width: for x 10 and width 4 it
                    // appears at 8 when facing right and at 6 when facing left.
                    if (!facing) effect->x -= owner->width * 0.5f;
                }
            } else {
                spawnHitEffect(getManager(), hitX, hitY, facing);
            }
            playSound(hitSound);
        } else if (hitTargets.count(target->getUID()) == 0) {
            spawnNoDamageHitEffect(getManager(), hitX, hitY, facing);
        }
        // Recorded whether or not the damage landed. The list only limits the "no damage" effect
        // to a target's first contact in a swing; it does not stop further damage.
        hitTargets.insert(target->getUID());
    }
    // Stands outside the damage branch, so a switch without a Defense, or one the chance roll
    // spared, is still activated.
    if (target->hasAnyCategory(categories::ACTIVABLE)) {
        EventActivated activated;
        activated.activator = owner;
        target->dispatch(activated);
    }
}

// Ends a dive on the first contact below. An element that one of the areas converts does not count
// as ground, so the stomp keeps falling and update can go on transmuting.
void Component_Attack::onCollision(const EventCollision& hit)
{
    if (!stomping || stompLanded) return;
    if (hit.side != EventCollision::Bottom || hit.particle == nullptr) return;
    const StringHash element = hit.particle->getType();
    for (const AreaTransmuter* area : transmuteAreas)
        if (area->converts(element)) return;
    playSound(stompCollideSound);
    stompLanded = true;
    const GameBoard* board = getBoard();
    // Puts the count one step before the end of the swing. With recoverTime 0.3, attackTimeEnd 0.5
    // and a step of 0.02 it becomes 0.78, past the hit window and about one update away from
    // endAttack.
    attackCount = recoverTime + attackTimeEnd - (board != nullptr ? board->getStepTime() : 0.0f);
}

// Runs once per component, even if the board becomes ready again, and only logs: the attack works
// on with whatever parts exist.
void Component_Attack::reportMissingParts()
{
    if (reportedMissingParts || owner == nullptr) return;
    reportedMissingParts = true;
    for (const StringHash* id : {&leftSensorId, &rightSensorId}) {
        if (Component_Sensor::findById(owner, *id) == nullptr)
            qz::tools::log("[Attack] %s: no sensor \"%s\": that side of the swing hits nothing",
                           owner->getType().c_str(), id->c_str());
    }
    const Component_Render* render = renderOf(owner);
    if (render != nullptr && animationOf(owner) != nullptr && !render->hasFrame("Stand0") &&
        !render->hasFrame(attackID + "0"))
        qz::tools::log("[Attack] %s: no frame \"%s0\": the swing plays no animation", owner->getType().c_str(),
                       attackID.c_str());
}

// ---------------------------------------------------------------- animations

void Component_Attack::playAttackAnimation()
{
    Component_Animation* animation = animationOf(owner);
    Component_Render* render = renderOf(owner);
    if (animation == nullptr || render == nullptr) return;
    Component_Motion* motion = Component_Motion::get(owner);
    std::vector<std::string> candidates{"Stand0"};
    if (motion != nullptr && motion->isInLiquid()) candidates.push_back("SwimAttack0");
    if (stomping) candidates.push_back("StompAttack0");
    if (motion != nullptr && motion->inAir && !stomping) candidates.push_back("AirAttack0");
    candidates.push_back(attackID + "0");
    for (const std::string& frame : candidates) {
        if (!render->hasFrame(frame)) continue;
        // The motion is stopped only once a frame is found, because onAnimationEnded is what
        // resumes it; with nothing to play, that end would not come.
        if (motion != nullptr) motion->stop();
        // Cuts the frame number off to get the animation's name: "Stand0" becomes "Stand".
        animation->play(frame.substr(0, frame.size() - 1), animation->frameRate, false, false);
        return;
    }
}

void Component_Attack::onAnimationEnded(const std::string& name)
{
    Component_Animation* animation = animationOf(owner);
    Component_Render* render = renderOf(owner);
    if (animation == nullptr || render == nullptr) return;
    if (name == attackID || name == "AirAttack" || name == "SwimAttack" || name == "StompAttack") {
        // Takes the first movement loop the sprite has frames for, in this order.
        for (const char* loop : {"Walk", "Fly", "Swim"}) {
            if (render->hasFrame(std::string(loop) + "0")) {
                animation->play(loop, animation->frameRate, true, false);
                break;
            }
        }
        animation->stop();
        // The counterpart of the stop in playAttackAnimation; without it the owner would stay
        // halted after its swing.
        if (Component_Motion* motion = Component_Motion::get(owner)) motion->resume();
    } else if (name == "Stand") {
        // The lead-in is over, so the real attack animation follows. The motion stays stopped
        // until that one ends as well.
        if (render->hasFrame(attackID + "0")) {
            animation->play(attackID, animation->frameRate, false, false);
            animation->resume();
        }
    }
}
