/*
 * Runs the shared behaviour of a dinosaur as a small state machine: a wind-up leads to a charge,
 * the charge to a vulnerable phase, with named state animations and bomb spawning between them.
 * Each update advances the current step; a timer running out or an AnimationEnded event hands an
 * Action to runAction, which starts the next step. Events from the owner and its target can
 * lengthen a charge, count hits or start the dying state. Saving writes a state number with its
 * timing values, and loading re-enters that state and looks for the target again on the board.
 */
#include "components/dinosaurs/DinoBrain.h"

#include <algorithm>
#include <cmath>

#include "components/body/Component_HitBox.h"
#include "components/body/Component_Motion.h"
#include "components/body/Component_Physics.h"
#include "components/reactions/Component_TransmuteArea.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Defense.h"
#include "entities/Component_Render.h"
#include "entities/Component_Sensor.h"
#include "entities/Damage.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "fields/EnginePropertyCodecs.h"
#include "fields/FieldTable.h"
#include "foundation/Log.h"
#include "foundation/Random.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"

namespace {

const StringHash kBrainVoid("Void");
const StringHash kBrainWall("Wall");
const StringHash kBrainOutside("Outside");
const StringHash kBrainSmoke("Smoke");
const StringHash kBrainFire("Fire");
const StringHash kBrainSteam("Steam");
const StringHash kBrainSensorType("Sensor");
const StringHash kBrainTransmuteType("TransmuteArea");
const StringHash kBrainHeadSensor("VulnerableHead");
const StringHash kBrainPushSensor("Push");
const StringHash kBrainFrontBottom("FrontBottom");
const StringHash kBrainFrontTop("FrontTop");
const StringHash kBrainBack("Back");
const StringHash kBrainPhysical("Physical");
const StringHash kBrainDefenseType("Defense");

// The parts a brain may miss, each logged once.
const char* const kBrainPartNames[] = {"Defense", "HitBox",  "Render",         "Animation",
                                       "Motion",  "Physics", "VulnerableHead", "BossDefenseDisplay"};

// Gives each known part name its own bit by its index, so "Defense" is 1 and "Motion", at index 4,
// is 16. Unlisted names all share bit 31, so only the first of them gets logged; the list must
// stay short enough not to reach that bit.
uint32_t partBitBrain(const char* name)
{
    for (uint32_t i = 0; i < sizeof(kBrainPartNames) / sizeof(kBrainPartNames[0]); ++i)
        if (std::string(kBrainPartNames[i]) == name) return 1u << i;
    return 1u << 31;
}

int32_t truncIntBrain(float v)
{
    return static_cast<int32_t>(std::trunc(v));
}

qz::tools::JSONNode* intNodeBrain(int32_t v)
{
    return PropertyCodec<int32_t>::write(v);
}

qz::tools::JSONNode* floatNodeBrain(float v)
{
    return PropertyCodec<float>::write(v);
}

// Lets the save lambdas below write a value only in the states that need it; elsewhere they return
// null instead of a node.
bool hasStateBrain(const DinoBrain& brain, std::initializer_list<int32_t> states)
{
    const int32_t s = brain.stateNumber();
    for (int32_t one : states)
        if (one == s) return true;
    return false;
}

} // namespace

// ---------------------------------------------------------------- fields

struct DinoBrainFields {
    static const FieldTable& table()
    {
        using C = DinoBrain;
        // The table is built once, on first use, and shared by all brains. awakeDistance is saved
        // as a whole distance but kept squared: 10 loads as 100, while a square of 99 saves as 9
        // and loads as 81. The distance may not exceed 46340, or its square overflows int32.
        static const FieldTable fields = FieldTable::of<C>(
            field::savedVia<C, int32_t>(
                "awakeDistance",
                [](const C& c) { return static_cast<int32_t>(std::sqrt(static_cast<double>(c.awakeDistanceSq))); },
                [](C& c, const int32_t& d) { c.awakeDistanceSq = d * d; }, 10),
            field::copied(&C::awakeDistanceSq), field::saved("minVulnerableTime", &C::minVulnerableTime, 5.0f),
            field::saved("maxVulnerableTime", &C::maxVulnerableTime, 10.0f),
            // Where the target stood and what it was, so that a loaded world finds it again.
            field::savedVia<C, cocos2d::Vec2>(
                "e_xy",
                [](const C& c) {
                    // A live target's present centre wins. Without one the last loaded place is
                    // written again, so saving before the target has been found does not lose it.
                    const Entity* t = c.target.get();
                    return t != nullptr ? cocos2d::Vec2(t->getCenterX(), t->getCenterY()) : c.savedTargetXY;
                },
                [](C& c, const cocos2d::Vec2& v) { c.savedTargetXY = v; }, cocos2d::Vec2(-1.0f, -1.0f)),
            field::savedVia<C, int32_t>(
                "e_t",
                [](const C& c) {
                    // The type goes out as a signed hash, and acquireSavedTarget makes the same
                    // cast before comparing. The two must stay alike.
                    const Entity* t = c.target.get();
                    return t != nullptr ? static_cast<int32_t>(t->getType().hash()) : c.savedTargetType;
                },
                [](C& c, const int32_t& v) { c.savedTargetType = v; }, 0),
            field::saved("currentDirection", &C::facing, -1.0f),
            field::saved("chargeMaxDistance", &C::chargeMaxDistance, 10.0f),
            field::saved("frontBottomSensorXOffsets", &C::frontBottomSensorXOffsets, cocos2d::Vec2(0.0f, 1.0f)),
            field::saved("frontTopSensorXOffsets", &C::frontTopSensorXOffsets, cocos2d::Vec2(0.0f, 1.0f)),
            field::saved("backSensorXOffsets", &C::backSensorXOffsets, cocos2d::Vec2(1.0f, 0.0f)),
            field::saved("headSensorXOffsets", &C::headSensorXOffsets, cocos2d::Vec2(1.0f, 0.0f)),
            field::saved("standHitBox", &C::standHitBox, cocos2d::Rect(0.0f, 0.0f, 2.0f, 2.0f)),
            field::saved("bombHitBox", &C::bombHitBox, cocos2d::Rect(0.0f, 0.0f, 2.0f, 2.0f)),
            field::saved("chargeHitBox", &C::chargeHitBox, cocos2d::Rect(0.0f, 0.0f, 2.0f, 2.0f)),
            field::saved("vulnerableHitBox", &C::vulnerableHitBox, cocos2d::Rect(0.0f, 0.0f, 2.0f, 2.0f)),
            field::saved("chargeChanceBegin", &C::chargeChanceBegin, 0.5f),
            field::saved("chargeChanceAfterCharge", &C::chargeChanceAfterCharge, 0.5f),
            field::saved("chargeChanceAfterBomb", &C::chargeChanceAfterBomb, 0.5f),
            field::saved("chargeChance", &C::chargeChance).defaultFrom([](const C& c) { return c.chargeChanceBegin; }),
            field::saved("stopChargeParticleCount", &C::stopChargeParticleCount, 10),
            field::saved("frontKnockback", &C::frontKnockback, cocos2d::Vec2(1.0f, 1.0f)),
            field::saved("frontDamage", &C::frontDamage, 1.0f),
            field::saved("backKnockback", &C::backKnockback, cocos2d::Vec2(0.0f, 1.0f)),
            field::saved("backDamage", &C::backDamage, 1.0f), field::saved("visibleWidth", &C::visibleWidth, 120),
            field::saved("maxVulnerableHitCount", &C::maxVulnerableHitCount, 1),
            field::saved("hitboxChangePush", &C::hitboxChangePush, cocos2d::Vec2(2.0f, 1.0f)),
            // The state and what the state needs to resume (read back by the brain's deserialize).
            field::written<C, int32_t>("state", [](const C& c) { return c.stateNumber(); }),
            field::writtenNode<C>("animationId",
                                  [](const C& c) -> qz::tools::JSONNode* {
                                      // The animation is saved as the hash of its name, not its
                                      // index, so reordering stateAnimations does not break a
                                      // save. Zero stands for no running animation.
                                      const DinoBrain::StateAnimation* a = c.getCurrentAnimation();
                                      if (c.stateNumber() != DinoBrain::STATE_ANIMATION) return nullptr;
                                      return intNodeBrain(
                                          a != nullptr ? static_cast<int32_t>(StringHash(a->name).hash()) : 0);
                                  }),
            field::writtenNode<C>("chargeStartX",
                                  [](const C& c) -> qz::tools::JSONNode* {
                                      return hasStateBrain(c, {DinoBrain::WIND_UP, DinoBrain::CHARGE})
                                                 ? floatNodeBrain(c.chargeStartX)
                                                 : nullptr;
                                  }),
            field::writtenNode<C>("currentHitCount",
                                  [](const C& c) -> qz::tools::JSONNode* {
                                      return hasStateBrain(c, {DinoBrain::VULNERABLE})
                                                 ? PropertyCodec<uint32_t>::write(
                                                       static_cast<uint32_t>(c.currentHitCount))
                                                 : nullptr;
                                  }),
            field::writtenNode<C>("elapsed",
                                  [](const C& c) -> qz::tools::JSONNode* {
                                      return hasStateBrain(c, {DinoBrain::WIND_UP, DinoBrain::BOMB_RECOVERY,
                                                               DinoBrain::VULNERABLE, DinoBrain::BOMB_SPAWN})
                                                 ? floatNodeBrain(c.elapsed)
                                                 : nullptr;
                                  }),
            field::writtenNode<C>("targetTime", [](const C& c) -> qz::tools::JSONNode* {
                return hasStateBrain(c, {DinoBrain::WIND_UP, DinoBrain::BOMB_RECOVERY, DinoBrain::VULNERABLE})
                           ? floatNodeBrain(c.targetTime)
                           : nullptr;
            }));
        return fields;
    }
};

const FieldTable* DinoBrain::commonTable()
{
    return &DinoBrainFields::table();
}

// Hands the running state to a copy of the brain. Things that belong to one board or one list are
// translated instead of copied: the animation goes by name, the target by place and type.
void DinoBrain::copyRuntime(const DinoBrain& from, DinoBrain& to)
{
    to.step = from.step;
    to.timedEnd = from.timedEnd;
    to.animationEnd = from.animationEnd;
    to.elapsed = from.elapsed;
    to.targetTime = from.targetTime;
    to.facing = from.facing;
    to.currentHitCount = from.currentHitCount;
    to.chargeStartX = from.chargeStartX;
    to.extended = from.extended;
    to.awakeDistanceSq = from.awakeDistanceSq;
    // The running state animation is looked up by name among the copy's own.
    to.currentAnimation = -1;
    // If the copy has no animation of that name, currentAnimation stays -1 and getCurrentAnimation
    // returns null.
    if (const StateAnimation* running = from.getCurrentAnimation())
        for (std::size_t i = 0; i < to.stateAnimations.size(); ++i)
            if (to.stateAnimations[i].name == running->name) to.currentAnimation = static_cast<int32_t>(i);
    // The copy finds its own target again (on its own board).
    to.target.reset();
    const Entity* t = from.target.get();
    // Only a brain that had a target makes its copy search; otherwise the copy's next update would
    // fail to find one and drop to idle.
    to.needsTarget = t != nullptr;
    if (t != nullptr) {
        to.savedTargetXY = cocos2d::Vec2(t->getCenterX(), t->getCenterY());
        to.savedTargetType = static_cast<int32_t>(t->getType().hash());
    }
    // Comes last and acts on the copy's own sensors, so they are on exactly when the copied step
    // is a charge.
    to.setSensorsEnabled(from.step == Step::Charge);
}

// ---------------------------------------------------------------- life

DinoBrain::DinoBrain()
{
    // The callback captures this brain, and the entity it gets may be null. The collision listener
    // comes off before onTargetRemoved runs, so that handler may already pick a new target.
    target.setOnRemoved([this](Entity* gone) {
        if (gone != nullptr) gone->removeListenerForEvent(this, entity_events::Collision);
        onTargetRemoved(gone);
    });
}

DinoBrain::~DinoBrain()
{
    // The target can outlive the brain, and a listener left on it would then point at a destroyed
    // object.
    if (Entity* t = target.get()) t->removeListenerForEvent(this, entity_events::Collision);
    chargeSound.release();
}

void DinoBrain::subscribe(const std::vector<StringHash>& events)
{
    if (owner == nullptr) return;
    for (const StringHash& name : events) owner->addListener(this, name);
}

// Keeps a file that is already set, so calling it again does not replace the sound. An empty path
// from the owner leaves the sound without a file.
void DinoBrain::makeSound(ElementSound& sound, const char* hook)
{
    if (sound.hasFile() || owner == nullptr) return;
    const std::string path = owner->getSfx(hook);
    if (!path.empty()) sound.setFile(path);
}

void DinoBrain::playSound(ElementSound& sound)
{
    GameBoard* board = getBoard();
    if (board != nullptr && owner != nullptr && owner->isInView()) sound.play(board->getHost());
}

// Detaching lets go of the target but keeps the step. A brain that was not idle is marked to
// search again, so after it is attached anew its next update either finds a target or falls back
// to idle.
void DinoBrain::onDetach()
{
    Component::onDetach();
    if (target.get() != nullptr) {
        qz::tools::log("ignore target remove in RECYCLE");
        dropTarget();
        needsTarget = step != Step::Idle;
    }
}

// Logs a missing part once per brain by remembering its bit in missingLogged. Without that, a part
// missing during a charge could fill the log on each tick.
void DinoBrain::noteMissing(const char* name) const
{
    if (owner == nullptr) return;
    const uint32_t bit = partBitBrain(name);
    if ((missingLogged & bit) != 0) return;
    missingLogged |= bit;
    qz::tools::log("[%s] %s has no %s; the steps that need it are skipped", getType().c_str(), owner->getType().c_str(),
                   name);
}

// Returns null when there is no owner or no such sensor, so callers must check. Only a missing
// "VulnerableHead" is logged, and once; the other ids may be absent silently.
Component_Sensor* DinoBrain::sensor(const char* id) const
{
    Component_Sensor* found = owner != nullptr ? Component_Sensor::findById(owner, StringHash(id)) : nullptr;
    if (found == nullptr && owner != nullptr && std::string(id) == "VulnerableHead") {
        const uint32_t bit = partBitBrain(id);
        if ((missingLogged & bit) == 0) {
            missingLogged |= bit;
            qz::tools::log("[%s] %s has no sensor \"%s\"; its head never opens", getType().c_str(),
                           owner->getType().c_str(), id);
        }
    }
    return found;
}

std::vector<Component_Sensor*> DinoBrain::sensors() const
{
    std::vector<Component_Sensor*> found;
    if (owner == nullptr) return found;
    for (Component* c : owner->getComponents(kBrainSensorType))
        if (auto* s = dynamic_cast<Component_Sensor*>(c)) found.push_back(s);
    return found;
}

const DinoBrain::StateAnimation* DinoBrain::getCurrentAnimation() const
{
    if (currentAnimation < 0 || currentAnimation >= static_cast<int32_t>(stateAnimations.size())) return nullptr;
    return &stateAnimations[static_cast<std::size_t>(currentAnimation)];
}

// Maps the internal step to the number that is saved. Timed serves several states, and timedEnd
// tells them apart: a timer ending in EndVulnerable is VULNERABLE, any other one is WIND_UP.
int32_t DinoBrain::stateNumber() const
{
    switch (step) {
    case Step::Idle:
        return IDLE;
    case Step::Nothing:
        return STATE_ANIMATION;
    case Step::Charge:
        return CHARGE;
    case Step::BombSpawn:
        return BOMB_SPAWN;
    case Step::Timed:
        if (timedEnd == Action::EndVulnerable) return VULNERABLE;
        return WIND_UP;
    case Step::None:
        break;
    }
    return IDLE;
}

// ---------------------------------------------------------------- update

void DinoBrain::update(float dt)
{
    // One failed search is enough: enterIdle clears needsTarget, so the search is not repeated
    // each tick. The switch below then already runs the idle step in this same update.
    if (needsTarget && !acquireTarget()) enterIdle();
    switch (step) {
    case Step::Idle:
        updateIdle();
        break;
    case Step::Timed:
        elapsed += dt;
        // The comparison is strict, so a timer of 0 still needs a positive dt to end. With
        // Action::None the timer never leads anywhere, which is how a dying dinosaur is kept from
        // acting.
        if (elapsed > targetTime && timedEnd != Action::None) runAction(timedEnd);
        break;
    case Step::Charge:
        updateCharge(dt);
        break;
    case Step::BombSpawn:
        stepBombSpawning(dt);
        break;
    case Step::Nothing:
    case Step::None:
        break;
    }
}

// The one place where ended timers and ended animations turn into the next step. StartBombSpawning
// and None change nothing here.
void DinoBrain::runAction(Action action)
{
    switch (action) {
    case Action::PlaySelect:
        // Index 1 is also what applyLoadedState falls back to for an unknown animation, so the
        // order of stateAnimations matters.
        playStateAnimation(1);
        break;
    case Action::DecideAfterSelect:
        decideAfterSelect();
        break;
    case Action::StartCharge:
        startCharge();
        break;
    case Action::EndVulnerable:
        endVulnerable();
        break;
    case Action::EnterVulnerable:
        enterVulnerable();
        break;
    case Action::StartBombSpawning:
    case Action::None:
        break;
    }
}

// ---------------------------------------------------------------- targets

float DinoBrain::centreDistanceSq(const Entity& other) const
{
    const float dx = other.getCenterX() - owner->getCenterX();
    const float dy = other.getCenterY() - owner->getCenterY();
    return dx * dx + dy * dy;
}

// Returns the first entity that is accepted and close enough, in the manager's order, which need
// not be the nearest one. The filter gets the brain itself, so a plain function can serve as the
// test.
Entity* DinoBrain::walkBoard(bool (*accepts)(const DinoBrain&, Entity*)) const
{
    EntityManager* manager = getManager();
    if (manager == nullptr || owner == nullptr) return nullptr;
    // Only entities whose box meets the square around the awake circle can be close enough.
    const float d = std::sqrt(static_cast<float>(std::max(awakeDistanceSq, 0)));
    const float limit = static_cast<float>(awakeDistanceSq);
    // The square is only a first sieve. With awakeDistanceSq 100 it is 20 by 20 around the centre,
    // and an entity 9 off on both axes lies inside it but has 162, so the circle test refuses it.
    // An entity without a cell is skipped.
    for (Entity* e : manager->getEntitiesInRect(owner->getCenterX() - d, owner->getCenterY() - d, 2.0f * d, 2.0f * d))
        if (e != nullptr && e->getCell() != nullptr && accepts(*this, e) && centreDistanceSq(*e) < limit) return e;
    return nullptr;
}

// Looks first in the cell where the target stood when saved, then falls back to findTarget, for
// instance when the target has moved. If both fail, needsTarget is left as it was and the caller
// decides.
bool DinoBrain::acquireSavedTarget()
{
    Entity* found = nullptr;
    EntityManager* manager = getManager();
    ParticleGrid* grid = manager != nullptr ? manager->getGrid() : nullptr;
    // The default place of (-1, -1) means that none was saved. The test must come before the
    // casts, as converting a negative float to an unsigned integer is undefined.
    if (grid != nullptr && savedTargetXY.x >= 0.0f && savedTargetXY.y >= 0.0f) {
        const auto cx = static_cast<uint32_t>(savedTargetXY.x);
        const auto cy = static_cast<uint32_t>(savedTargetXY.y);
        if (grid->isInside(cx, cy))
            for (Entity* e : grid->getEntitiesAt(cx, cy))
                if (e != nullptr && static_cast<int32_t>(e->getType().hash()) == savedTargetType) {
                    found = e;
                    break;
                }
    }
    if (found == nullptr) found = findTarget();
    if (found == nullptr) return false;
    listenToTarget(found);
    needsTarget = false;
    return true;
}

void DinoBrain::listenToTarget(Entity* entity)
{
    // The owner is refused as a target because removeListener below would also strip the
    // subscriptions the brain holds on its own owner.
    if (entity == nullptr || entity == owner) return;
    if (Entity* old = target.get(); old != nullptr && old != entity)
        old->removeListenerForEvent(this, entity_events::Collision);
    // Earlier subscriptions come off first, so listening again to the same target does not leave
    // two of them.
    entity->removeListener(this);
    target.set(entity);
    entity->addListener(this, entity_events::Collision);
    if (auto* motion = Component_Motion::get(entity); motion != nullptr && owner != nullptr)
        motion->setPlatformFactor(owner->getType(), PLATFORM_FACTOR);
}

void DinoBrain::dropTarget()
{
    if (Entity* t = target.get()) t->removeListenerForEvent(this, entity_events::Collision);
    target.reset();
}

// ---------------------------------------------------------------- states

void DinoBrain::flipToFacing()
{
    if (auto* render = need<Component_Render>("Render")) render->setFlipX(facing > 0.0f);
}

// Starts a one-shot animation whose end event runs the action stored with it. An index past the
// end is ignored and leaves the current step running.
void DinoBrain::playStateAnimation(std::size_t index)
{
    if (index >= stateAnimations.size()) return;
    faceTarget();
    currentAnimation = static_cast<int32_t>(index);
    // Set before playing: an animation without frames ends at once, and its end must lead on.
    animationEnd = stateAnimations[index].end;
    step = Step::Nothing;
    if (need<Component_Animation>("Animation") != nullptr)
        Component_Animation::playOnceOn(owner, stateAnimations[index].name);
}

// Also gives up any pending search for a target, which is what ends the attempt made in update.
void DinoBrain::enterIdle()
{
    step = Step::Idle;
    needsTarget = false;
    if (need<Component_Animation>("Animation") != nullptr) Component_Animation::playLoopOn(owner, "Idle");
    setHitBox(standHitBox);
}

// Replaces whatever timer was running. Since timedEnd also tells a vulnerable phase from a
// wind-up, an action given here decides what stateNumber reports.
void DinoBrain::startTimer(float duration, Action end)
{
    elapsed = 0.0f;
    targetTime = duration;
    timedEnd = end;
    step = Step::Timed;
}

// Prepares a charge: the dinosaur becomes solid again, takes its charging box and waits
// WIND_UP_TIME before startCharge runs.
void DinoBrain::beginWindUp(bool pushTargetInSight)
{
    currentAnimation = -1;
    // Cleared so that an end event still to come from the previous state animation cannot start
    // another step during the wind-up.
    animationEnd = Action::None;
    makeSolid();
    setHitBox(chargeHitBox);
    if (pushTargetInSight) {
        Entity* t = target.get();
        // Sight and push both use the old facing, as faceTarget only runs afterwards. With
        // hitboxChangePush (2, 1) and facing -1 the target is pushed by (-2, 1), away from the box
        // that has just changed.
        if (t != nullptr && isTargetInSight())
            if (auto* motion = Component_Motion::get(t))
                motion->stun(1.0f, hitboxChangePush.x * facing, hitboxChangePush.y);
        if (target.get() != nullptr) faceTarget();
    }
    // The charge distance is measured from here, where the wind-up began, not from where
    // startCharge runs.
    if (owner != nullptr) chargeStartX = owner->getCenterX();
    if (need<Component_Animation>("Animation") != nullptr) Component_Animation::playLoopOn(owner, "Charge");
    playSound(chargeSound);
    startTimer(WIND_UP_TIME, Action::StartCharge);
}

// The target must overlap the owner in height, edges included, and its centre must lie within the
// drawn frame or half a frame ahead of it.
bool DinoBrain::isTargetInSight() const
{
    const Entity* t = target.get();
    if (t == nullptr || owner == nullptr) return false;
    if (t->getY() > owner->getY() + owner->getHeight() || owner->getY() > t->getY() + t->getHeight()) return false;
    float r[4];
    getFrameRect(r);
    // For a frame at x 10 of width 4, facing right covers 10 to 16 and facing left covers 8 to 14.
    const float lo = facing > 0.0f ? r[0] : r[0] - 0.5f * r[2];
    const float hi = facing > 0.0f ? r[0] + 1.5f * r[2] : r[0] + r[2];
    const float cx = t->getCenterX();
    return cx > lo && cx < hi;
}

// Fills out with x, y, width and height of the drawn frame. With no render part or no frame it
// uses the owner's box, and with no owner zeros, so out is filled in each case.
void DinoBrain::getFrameRect(float out[4]) const
{
    auto* render =
        owner != nullptr ? dynamic_cast<Component_Render*>(owner->getComponent(StringHash("Render"))) : nullptr;
    if (render != nullptr && render->getFrame() != nullptr) {
        render->getSpriteRect(out);
        return;
    }
    out[0] = owner != nullptr ? owner->getX() : 0.0f;
    out[1] = owner != nullptr ? owner->getY() : 0.0f;
    out[2] = owner != nullptr ? owner->getWidth() : 0.0f;
    out[3] = owner != nullptr ? owner->getHeight() : 0.0f;
}

// Clears extended so that each charge may be lengthened once, and turns the sensors on before
// moving them to the side being faced.
void DinoBrain::startCharge()
{
    step = Step::Charge;
    extended = false;
    setSensorsEnabled(true);
    placeSensors();
}

void DinoBrain::resumeCharge()
{
    step = Step::Charge;
    extended = false;
}

void DinoBrain::updateCharge(float dt)
{
    if (owner == nullptr) return;
    if (auto* motion = need<Component_Motion>("Motion")) motion->move(facing, 0.0f, dt);
    const float travelled = std::fabs(chargeStartX - owner->getCenterX());
    ParticleGrid* grid = getManager() != nullptr ? getManager()->getGrid() : nullptr;
    // A charge ends by distance or by too much matter ahead. The count includes the columns looked
    // at, so open ground gives 1, and a wall gives the limit plus one, which stops it at once.
    // Without a grid the count is 0 and only distance can end the charge.
    if (travelled > chargeMaxDistance ||
        countParticlesAhead(grid, owner->getX(), owner->getY(), owner->getWidth(), owner->getHeight(), facing,
                            stopChargeParticleCount) > stopChargeParticleCount) {
        stopCharge();
        return;
    }
    // Reached only when the charge goes on, so a charge that has just been stopped breaks nothing
    // more.
    clearParticlesAhead(grid, owner->getX(), owner->getY(), owner->getWidth(), owner->getHeight(), facing,
                        stopChargeParticleCount);
}

// Ends the movement before the next state begins. Sensors go off first so that they cannot hurt
// anyone while the dinosaur stands still, and the chance for a further charge is set to its
// after-charge value.
void DinoBrain::stopCharge()
{
    setSensorsEnabled(false);
    if (auto* physics = need<Component_Physics>("Physics")) physics->setVelocity(0.0f, 0.0f);
    chargeChance = chargeChanceAfterCharge;
    enterVulnerable();
}

void DinoBrain::enterVulnerableCommon()
{
    const float span = maxVulnerableTime - minVulnerableTime;
    // Picks a time evenly between the two bounds: with 5 and 10, a random value at half its range
    // gives 7.5 seconds.
    targetTime = minVulnerableTime +
                 span * static_cast<float>(qz::tools::rand()) / static_cast<float>(qz::tools::RAND_MAX_VALUE);
    if (need<Component_Animation>("Animation") != nullptr) Component_Animation::playLoopOn(owner, "Idle");
    elapsed = 0.0f;
    timedEnd = Action::EndVulnerable;
    step = Step::Timed;
    // Facing must be settled before setHeadSensor, which places the head by it.
    if (target.get() != nullptr || facesWithoutTarget()) faceTarget();
    setHitBox(vulnerableHitBox);
    setHeadSensor(true);
    openToPlayer();
    // A front hit during the charge takes the solid categories away; here they come back.
    makeSolid();
    currentHitCount = 0;
}

// Undoes the phase: resistance returns, the head closes and the standing box is restored. It does
// not choose the next step.
void DinoBrain::endVulnerableCommon()
{
    closeToPlayer();
    // The long invulnerability of the phase's last allowed hit only keeps further blows of that
    // phase out; the player's resistance does it from now on. Left running, it would make the
    // next phases' hits do nothing for 100 s, and a dinosaur needing more than one phase of hits
    // (the boss) could hardly be beaten.
    if (auto* defense = need<Component_Defense>("Defense"); defense != nullptr && defense->invulnCount > 0.0f)
        defense->clearInvulnerability();
    setHeadSensor(false);
    setHitBox(standHitBox);
}

// The offset is set only on opening, so a dinosaur that turns while its head is open keeps the old
// place until this is called again.
void DinoBrain::setHeadSensor(bool open)
{
    Component_Sensor* head = sensor("VulnerableHead");
    if (head == nullptr) return;
    head->setEnabled(open);
    if (open) head->setOffsetX(facing < 0.0f ? headSensorXOffsets.x : headSensorXOffsets.y);
}

// ---------------------------------------------------------------- sensors, boxes, defence

void DinoBrain::setSensorsEnabled(bool flag)
{
    for (Component_Sensor* s : sensors())
        if (s->getId() != kBrainHeadSensor && s->getId() != kBrainPushSensor) s->setEnabled(flag);
}

void DinoBrain::placeSensors()
{
    for (Component_Sensor* s : sensors()) {
        // Each offset pair is not a point: x is the offset when facing left, y when facing right.
        // Sensors that are neither front one get the back pair.
        const cocos2d::Vec2& offsets = s->getId() == kBrainFrontBottom ? frontBottomSensorXOffsets
                                       : s->getId() == kBrainFrontTop  ? frontTopSensorXOffsets
                                                                       : backSensorXOffsets;
        s->setOffsetX(facing < 0.0f ? offsets.x : offsets.y);
    }
}

void DinoBrain::setHitBox(const cocos2d::Rect& rect)
{
    if (auto* box = need<Component_HitBox>("HitBox")) box->setRect(rect);
}

// Does nothing if the owner is already solid, so it may be called at the start of each state.
// removeSolid takes off the same four categories, and the two lists must match.
void DinoBrain::makeSolid()
{
    if (owner == nullptr || owner->hasAnyCategory(categories::SOLID)) return;
    owner->addCategories(categories::SOLID | categories::COLLIDE_UP | categories::COLLIDE_LEFT |
                         categories::COLLIDE_RIGHT);
}

void DinoBrain::removeSolid()
{
    if (owner == nullptr) return;
    owner->removeCategories(categories::SOLID | categories::COLLIDE_UP | categories::COLLIDE_LEFT |
                            categories::COLLIDE_RIGHT);
}

CategoryMask DinoBrain::playerCategories() const
{
    return categories::CONTROLLED;
}

// Opening and closing differ by the resistance to the player's categories: 0 lets damage through,
// 1 keeps it out.
void DinoBrain::openToPlayer()
{
    auto* defense = need<Component_Defense>("Defense");
    if (defense == nullptr) return;
    defense->setResistance(new Damage::MatchCategory(playerCategories()), 0.0f);
    defense->invulnTime = 0.0f;
}

void DinoBrain::closeToPlayer()
{
    auto* defense = need<Component_Defense>("Defense");
    if (defense == nullptr) return;
    defense->setResistance(new Damage::MatchCategory(playerCategories()), 1.0f);
}

// A victim without a defence part is left alone. The owner is named as the source, so the victim's
// side can tell who struck.
void DinoBrain::hurtEntity(Entity* victim, float damage, float impulseX, float impulseY)
{
    auto* defense =
        victim != nullptr ? dynamic_cast<Component_Defense*>(victim->getComponent(kBrainDefenseType)) : nullptr;
    if (defense == nullptr) return;
    DamageInfo info;
    info.amount = damage;
    info.type = kBrainPhysical;
    info.source = owner;
    defense->hurt(info, impulseX, impulseY, false, false);
}

// The sideways impulse has the opposite sign to facing here and the same sign in hitBack.
void DinoBrain::hitFront(Entity* victim)
{
    hurtEntity(victim, frontDamage, -(frontKnockback.x * facing), frontKnockback.y);
    removeSolid();
    // With the sensors off, one charge strikes with its front only once. The step does not change,
    // so the dinosaur runs on, no longer solid, until updateCharge stops it.
    setSensorsEnabled(false);
}

void DinoBrain::hitBack(Entity* victim)
{
    hurtEntity(victim, backDamage, backKnockback.x * facing, backKnockback.y);
}

// Gives the charge more room, once, when something lands on the owner while less than one body
// width of its distance is left.
void DinoBrain::extendChargeOnLanding(const EventCollision& hit)
{
    if (owner == nullptr || hit.other != owner || hit.side != EventCollision::Bottom || extended) return;
    extended = true;
    const float cx = owner->getCenterX();
    const float travelled = facing == -1.0f ? chargeStartX - cx : cx - chargeStartX;
    const float w = owner->getWidth();
    // Moving the start forward lengthens the run. With start 0, centre 8, width 4 and a maximum of
    // 10, only 2 are left, so the start becomes 4 and 6 are left.
    if (w > chargeMaxDistance - travelled) chargeStartX += w * facing;
}

// ---------------------------------------------------------------- cells

bool DinoBrain::isVoidWallOrOutside(const Particle* particle)
{
    if (particle == nullptr || !particle->hasType()) return false;
    const StringHash type = particle->getType();
    return type == kBrainVoid || type == kBrainWall || type == kBrainOutside;
}

// Counts as solid what is neither fluid nor gas by its properties, with smoke, fire and steam
// ruled out by name as well. A null or untyped cell is not solid.
bool DinoBrain::isSolidMatter(const Particle* particle)
{
    if (particle == nullptr || !particle->hasType()) return false;
    const ParticleDescriptor* element = particle->getDescriptor();
    if (element == nullptr || element->hasProperty(ElementProperty::Fluid) ||
        element->hasProperty(ElementProperty::Gas))
        return false;
    const StringHash type = particle->getType();
    return type != kBrainSmoke && type != kBrainFire && type != kBrainSteam;
}

namespace {
Particle* dinoCellBrain(const ParticleGrid* grid, int32_t x, int32_t y)
{
    // Cells left of or below the grid wrap to huge numbers and read as its outside.
    return grid->getParticle(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
}
} // namespace

// Looks up to three columns ahead and returns the columns seen plus the solid cells in them,
// stopping after the first column without any. The result is meant to be compared with the same
// limit that was passed in.
int32_t DinoBrain::countParticlesAhead(const ParticleGrid* grid, float x, float y, float w, float h, float facing,
                                       int32_t limit)
{
    if (grid == nullptr) return 0;
    // The step between columns, so facing must be -1 or 1; a fraction would become 0 and the same
    // column would be read again.
    const int32_t d = truncIntBrain(facing);
    // Starts one row above the feet, so a low bump does not count. For y 5 and h 2 the rows are 6
    // and 7; with w 2 at x 10, facing right, the first column is 13.
    const int32_t r0 = truncIntBrain(y + 1.0f);
    const int32_t r1 = truncIntBrain(std::ceil(static_cast<float>(r0) + h) - 1.0f);
    int32_t column = d < 0 ? truncIntBrain(std::floor(x)) - 1 : truncIntBrain(std::floor(x + w)) + 1;
    int32_t columns = 0;
    int32_t counted = 0;
    for (int i = 0; i < 3; ++i, column += d) {
        ++columns;
        int32_t inColumn = 0;
        for (int32_t r = r0; r <= r1; ++r) {
            const Particle* p = dinoCellBrain(grid, column, r);
            // One more than the limit, so the caller's comparison stops the charge however little
            // was counted so far.
            if (isVoidWallOrOutside(p)) return limit + 1;
            if (isSolidMatter(p)) ++inColumn;
        }
        counted += inColumn;
        if (inColumn == 0) break;
    }
    // Three full columns of two rows give 3 + 6 = 9, which a limit of 10 still lets pass.
    return columns + counted;
}

// Breaks the cells in the two columns at the front edge, or none at all. Unlike the count it takes
// fluids and gases too, and it starts at the foot row.
void DinoBrain::clearParticlesAhead(ParticleGrid* grid, float x, float y, float w, float h, float facing, int32_t limit)
{
    if (grid == nullptr) return;
    const int32_t r0 = truncIntBrain(std::floor(y));
    const int32_t r1 = truncIntBrain(std::ceil(static_cast<float>(r0) + h));
    // The first column is the one the front edge lies in, the second the one beyond. For x 10, w
    // 2, y 5 and h 2, facing right, these are columns 12 and 13, rows 5 to 7.
    const int32_t first = facing < 0.0f ? truncIntBrain(std::floor(x)) : truncIntBrain(std::floor(x + w));
    const int32_t second = facing < 0.0f ? first - 1 : first + 1;
    std::vector<Particle*> found;
    for (int32_t column : {first, second})
        for (int32_t r = r0; r <= r1; ++r) {
            Particle* p = dinoCellBrain(grid, column, r);
            if (p != nullptr && p->hasType() && !isVoidWallOrOutside(p)) found.push_back(p);
        }
    // All or nothing: with a limit of 10, nine cells are broken and ten are left standing. Loose
    // tops are added later and do not count towards it.
    if (static_cast<int32_t>(found.size()) >= limit) return;
    // What is left of a column above the charge's reach breaks with it when it is a loose top: a
    // few cells with nothing solid over them or beside them. A top left standing would hang in
    // the air; a taller one, or one that holds on to more, is the rock the wall was part of.
    const int32_t outsideLeft = std::min(first, second) - 1;
    const int32_t outsideRight = std::max(first, second) + 1;
    const auto holds = [grid](int32_t x, int32_t y) { return isSolidMatter(dinoCellBrain(grid, x, y)); };
    for (int32_t column : {first, second}) {
        const Particle* reached = dinoCellBrain(grid, column, r1);
        // A top is judged only if the highest cell in reach is itself about to break; otherwise
        // what stands on it keeps its support.
        if (std::find(found.begin(), found.end(), reached) == found.end()) continue;
        std::vector<Particle*> top;
        bool loose = true;
        for (int32_t r = r1 + 1; loose; ++r) {
            Particle* p = dinoCellBrain(grid, column, r);
            if (!isSolidMatter(p)) break;
            // A top of exactly LOOSE_TOP_CELLS cells still falls; one more solid cell above makes
            // it part of the rock. The cell that fails the test is also added to top, but then the
            // whole top is dropped.
            loose = !isVoidWallOrOutside(p) && static_cast<int32_t>(top.size()) < LOOSE_TOP_CELLS &&
                    !holds(outsideLeft, r) && !holds(outsideRight, r);
            top.push_back(p);
        }
        if (loose) found.insert(found.end(), top.begin(), top.end());
    }
    for (Particle* p : found) grid->removeParticle(p);
}

// ---------------------------------------------------------------- events

void DinoBrain::onEntityEvent(const EntityEvent& event)
{
    // Returning here lets the handlers below use the owner without a check of their own.
    if (owner == nullptr) return;
    if (event.is(entity_events::AnimationEnded)) {
        if (animationEnd != Action::None) runAction(animationEnd);
        return;
    }
    if (event.is(entity_events::BoardReady)) {
        onBoardReady();
        return;
    }
    if (const auto* sensed = dynamic_cast<const EventSensed*>(&event)) {
        if (sensed->entity != nullptr) onSensed(sensed->id, sensed->entity);
        return;
    }
    if (const auto* hit = dynamic_cast<const EventCollision*>(&event)) {
        onCollisionEvent(*hit);
        return;
    }
    if (event.is(entity_events::Hurt)) {
        onHurtEvent();
        return;
    }
    if (event.is(entity_events::BeginDie)) {
        onBeginDie();
        return;
    }
    if (const auto* removed = dynamic_cast<const EventRemoved*>(&event)) {
        // Only the owner's removal is handled here; the target's arrives through the callback set
        // in the constructor.
        if (removed->entity == owner) onOwnRemoved(*removed);
    }
}

void DinoBrain::onCollisionEvent(const EventCollision& hit)
{
    if (step != Step::Charge) return;
    // The target's collisions reach this brain too, through listenToTarget. One that names the
    // owner as the other party and its own bottom as the side means that the target has landed on
    // the dinosaur.
    if (hit.other == owner && hit.side == EventCollision::Bottom && !extended) {
        extendChargeOnLanding(hit);
        return;
    }
    if (hit.particle == nullptr) return;
    auto* motion = Component_Motion::get(owner);
    // Only the transmute areas on the side the dinosaur faces act. Without a motion part the side
    // counts as left.
    const bool right = motion != nullptr && motion->isFacingRight();
    for (Component* c : owner->getComponents(kBrainTransmuteType))
        if (auto* area = dynamic_cast<Component_TransmuteArea*>(c); area != nullptr && area->isFacingRight() == right)
            area->transmute();
}

// Counts hits during a vulnerable phase and cuts the phase short at the last allowed one.
void DinoBrain::onHurtEvent()
{
    if (timedEnd != Action::EndVulnerable) return;
    ++currentHitCount;
    // Tested for equality, so the shortening happens once and further hits cannot restart the
    // timer.
    if (currentHitCount != maxVulnerableHitCount) return;
    if (auto* defense = need<Component_Defense>("Defense")) defense->setInvulnerable(HIT_INVULNERABILITY, false);
    elapsed = 0.0f;
    // Leaves at most half a second from now, or less if the whole phase was set shorter than that.
    targetTime = std::min(targetTime, 0.5f);
}

// Brings sensors, flip and resistance into line with the step, which may have been loaded before
// the board was there.
void DinoBrain::onBoardReady()
{
    if (step != Step::Idle && target.get() == nullptr) acquireTarget();
    const bool vulnerable = step == Step::Timed && timedEnd == Action::EndVulnerable;
    if (timedEnd != Action::EndVulnerable) closeToPlayer();
    if (step != Step::Idle) flipToFacing();
    if (Component_Sensor* head = sensor("VulnerableHead")) head->setEnabled(vulnerable);
}

void DinoBrain::onBeginDie()
{
    currentAnimation = -1;
    animationEnd = Action::None;
    if (auto* animation = need<Component_Animation>("Animation")) animation->setFrameRate(0.2f);
    // Action::None, not the length, keeps the dead dinosaur still: update has nothing to run when
    // this timer ends. Clearing animationEnd above does the same for the end of an animation.
    startTimer(1000.0f, Action::None);
    if (auto* defense = need<Component_Defense>("Defense")) defense->setShouldDrop(true);
}

void DinoBrain::readState(const qz::tools::JSONNode* json)
{
    applyLoadedState(json, readProperty<int32_t>("state", 0, json, templateNode));
    // Set after the state is applied, as entering idle clears it. Any other state needs its
    // target, which the next update or the board becoming ready will look for.
    needsTarget = step != Step::Idle;
}

// Enters the saved state through the same methods as in play, then puts the saved values over the
// fresh ones. A value absent from the save is read with the template node and a default as
// fallbacks.
void DinoBrain::applyLoadedState(const qz::tools::JSONNode* json, int32_t loaded)
{
    switch (loaded) {
    case STATE_ANIMATION: {
        const int32_t id = readProperty<int32_t>("animationId", 0, json, templateNode);
        // Used when no name matches the saved hash. If the list has no second entry,
        // playStateAnimation ignores the call.
        std::size_t chosen = 1;
        for (std::size_t i = 0; i < stateAnimations.size(); ++i)
            if (StringHash(stateAnimations[i].name).hash() == id) chosen = i;
        playStateAnimation(chosen);
        break;
    }
    case VULNERABLE:
        enterVulnerable();
        // Must follow enterVulnerable, or entering the phase would overwrite the saved time and
        // hit count, and reloading would grant a full new phase.
        elapsed = readProperty<float>("elapsed", 0.0f, json, templateNode);
        targetTime = readProperty<float>("targetTime", maxVulnerableTime, json, templateNode);
        currentHitCount = readProperty<int32_t>("currentHitCount", 0, json, templateNode);
        break;
    case CHARGE:
        resumeCharge();
        chargeStartX =
            readProperty<float>("chargeStartX", owner != nullptr ? owner->getCenterX() : 0.0f, json, templateNode);
        break;
    case WIND_UP:
        startTimer(readProperty<float>("elapsed", 0.0f, json, templateNode), Action::StartCharge);
        break;
    default:
        // An unknown state (and the plain idle one) starts idle.
        enterIdle();
        break;
    }
}
