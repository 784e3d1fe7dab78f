/*
 * Runs a pounce as two alternating states. While waiting, each update queries one sensor and
 * starts a leap when it finds an entity of another type; while leaping, each update queries the
 * damage sensor and checks for landing. The partner components are looked up once at BoardReady
 * and kept as raw pointers, which may be null. Motion and the trigger sensor are needed to leap at
 * all, the others are optional. Dying disables the component.
 */
#include "components/creatures/Component_LeapAttack.h"

#include <cmath>

#include "components/body/Component_Motion.h"
#include "components/body/Component_Physics.h"
#include "components/creatures/Component_Animal.h"
#include "components/creatures/CreatureParts.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Defense.h"
#include "entities/Component_Render.h"
#include "entities/Component_Sensor.h"
#include "entities/Damage.h"
#include "fields/FieldTable.h"
#include "world/GameBoard.h"

namespace {

const StringHash kLeapRender("Render");
const StringHash kLeapAnimation("Animation");
const StringHash kLeapPhysics("Physics");
const StringHash kLeapDefense("Defense");

} // namespace

const FieldTable* Component_LeapAttack::fieldTable() const
{
    using C = Component_LeapAttack;
    // The state is written as a number but has no automatic reading: deserialize turns the number
    // back into the enum, and the separate copied entry covers cloning.
    static const FieldTable table = FieldTable::of<C>(
        field::written<C, int32_t>("state", [](const C& leaper) { return static_cast<int32_t>(leaper.state); }),
        field::copied(&C::state), field::saved("attackID", &C::attackID, std::string("LeapAttack")),
        field::saved("sensorID", &C::sensorID, std::string("Leap")),
        field::saved("damageSensorID", &C::damageSensorID, std::string("LeapDamage")),
        field::saved("animID", &C::animID, std::string("Leap")), field::saved("forceX", &C::forceX, 2.0f),
        field::saved("forceY", &C::forceY, 4.0f), field::saved("damage", &C::damage, 1));
    return &table;
}

void Component_LeapAttack::onAttach()
{
    Component::onAttach();
    // Until BoardReady fills these pointers in, wait finds no motion or sensor and cannot start a
    // leap.
    render = nullptr;
    sensor = damageSensor = nullptr;
    motion = nullptr;
    animal = nullptr;
    airborne = false;
    if (owner == nullptr) return;
    leapSound.setFile(owner->getSfx("on_leap_attack"));
    owner->addListener(this, entity_events::AnimationEnded);
    owner->addListener(this, entity_events::BoardReady);
    owner->addListener(this, entity_events::BeginDie);
}

bool Component_LeapAttack::deserialize(const qz::tools::JSONNode* json)
{
    if (!Component::deserialize(json)) return false;
    const int32_t saved = readProperty<int32_t>("state", -1, json, templateNode);
    // Any number but 0 and 1, including the -1 used when the property is absent, gives None, which
    // BoardReady turns into Waiting.
    state = saved == 0 ? State::Waiting : saved == 1 ? State::Leaping : State::None;
    return true;
}

void Component_LeapAttack::onDetach()
{
    leapSound.release();
    Component::onDetach();
}

bool Component_LeapAttack::flipped() const
{
    return render != nullptr && render->flipX;
}

// Undoes what startLeap and the end of its animation did: locomotion, brain and animation run
// again.
void Component_LeapAttack::enterWaiting()
{
    state = State::Waiting;
    if (motion != nullptr) motion->resume();
    if (animal != nullptr) animal->active = true;
    if (auto* animation = creatures::part<Component_Animation>(owner, kLeapAnimation)) animation->playing = true;
}

void Component_LeapAttack::startLeap()
{
    state = State::Leaping;
    if (motion != nullptr) motion->stop();
    if (animal != nullptr) animal->active = false;
    if (auto* animation = creatures::part<Component_Animation>(owner, kLeapAnimation))
        animation->play(animID, animation->frameRate, false, false);
    const float dir = render != nullptr ? static_cast<float>(render->getDirection()) : 1.0f;
    // A body more than half way into a cell is lifted to the next whole row before the jump: y =
    // 12.7 becomes 13, while 12.4 stays.
    if (owner->y - std::floor(owner->y) > 0.5f) owner->y = std::ceil(owner->y);
    if (auto* physics = creatures::part<Component_Physics>(owner, kLeapPhysics)) {
        // Speed against the leap is dropped first so that it does not eat up the push. With forceX
        // = 2 facing right, a speed of -1 ends as 2, and a speed of 1 ends as 3.
        if ((dir > 0.0f && physics->velocity.x < 0.0f) || (dir < 0.0f && physics->velocity.x > 0.0f))
            physics->velocity.x = 0.0f;
        // The upward speed is raised to forceY, not increased by it, so a body already rising
        // faster keeps its speed.
        physics->velocity.y = std::max(physics->velocity.y, forceY);
        physics->velocity.x += forceX * dir;
    }
    if (GameBoard* board = getBoard(); board != nullptr && leapSound.hasFile()) leapSound.play(board->getHost());
    // Forgetting the last leap's victims lets this leap hurt them again.
    hitEntities.clear();
    airborne = true;
    if (damageSensor != nullptr) damageSensor->flip(flipped());
}

void Component_LeapAttack::wait()
{
    if (motion == nullptr || sensor == nullptr || !motion->isOnGround()) return;
    // The sensor must face the creature's current side before it is queried, or it would look for
    // prey behind its back.
    sensor->flip(flipped());
    for (Entity* sensed : sensor->queryNow()) {
        if (sensed->getType() != owner->getType()) {
            startLeap();
            return;
        }
    }
}

void Component_LeapAttack::leap()
{
    if (!airborne) return;
    if (damageSensor != nullptr) {
        damageSensor->flip(flipped());
        for (Entity* touched : damageSensor->queryNow()) {
            // The insert fails for an entity already touched in this leap, which limits the damage
            // to once per leap even though the sensor is queried on every update.
            if (touched->getType() == owner->getType() || !hitEntities.insert(touched).second) continue;
            auto* defense = creatures::part<Component_Defense>(touched, kLeapDefense);
            if (defense != nullptr && !defense->isDead())
                defense->applyDamage(DamageInfo{static_cast<float>(damage), damage_types::Physical, owner}, false,
                                     false);
        }
    }
    // Landing is checked after the hits, so entities touched on the landing step are still hurt.
    if (motion == nullptr || !motion->isOnGround())
        airborne = true;
    else
        enterWaiting();
}

void Component_LeapAttack::update(float)
{
    if (owner == nullptr) return;
    if (state == State::Waiting)
        wait();
    else if (state == State::Leaping)
        leap();
}

void Component_LeapAttack::onEntityEvent(const EntityEvent& event)
{
    if (owner == nullptr) return;
    if (event.is(entity_events::BoardReady)) {
        render = creatures::part<Component_Render>(owner, kLeapRender);
        sensor = Component_Sensor::findById(owner, StringHash(sensorID));
        damageSensor = Component_Sensor::findById(owner, StringHash(damageSensorID));
        motion = Component_Motion::get(owner);
        animal = creatures::part<Component_Animal>(owner, Component_Animal::TYPE_NAME);
        if (state == State::None) enterWaiting();
    } else if (const auto* ended = dynamic_cast<const EventAnimationEnded*>(&event)) {
        if (ended->animID != animID) return;
        // The leap animation can end in mid-air; its last frame is then held until enterWaiting
        // sets the animation playing again.
        if (auto* animation = creatures::part<Component_Animation>(owner, kLeapAnimation)) animation->stop();
        if (render != nullptr) render->setLastNumberedFrame(animID);
    } else if (event.is(entity_events::BeginDie) && enabled) {
        if (motion != nullptr) motion->stop();
        if (animal != nullptr) animal->active = false;
        // A leap may have left the animation stopped on its last frame, so it is set running again
        // for a dying creature.
        if (auto* animation = creatures::part<Component_Animation>(owner, kLeapAnimation)) animation->resume();
        setEnabled(false);
    }
}
