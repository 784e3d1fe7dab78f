/*
 * Runs the boss's fight as a cycle on top of DinoBrain's steps and timers. Finding a living target
 * engages it and plays "Idle" and "Select"; a random draw then picks either a charge or "PreBomb",
 * a row of bombs and a short recovery. The vulnerable phase follows the recovery and leads back to
 * "Select". The target steers the presentation too: gaining one shows the health bar, zoom and
 * music, and losing the last one or dying takes them back. Loading re-enters the saved step first
 * and looks for the target afterwards.
 */
#include "components/dinosaurs/Component_DinoBoss.h"

#include <cmath>

#include "components/body/Component_Push.h"
#include "components/combat/BossHudHost.h"
#include "components/combat/Component_BossDefenseDisplay.h"
#include "components/control/Component_Controllable.h"
#include "components/control/ControlHost.h"
#include "components/dinosaurs/Component_DinoBomb.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Defense.h"
#include "entities/Component_Removal.h"
#include "entities/Component_Render.h"
#include "entities/Component_Sensor.h"
#include "entities/Entity.h"
#include "entities/EntityPredicates.h"
#include "fields/FieldTable.h"
#include "foundation/GameEvents.h"
#include "foundation/Random.h"

const StringHash Component_DinoBoss::TYPE_NAME("DinoBoss");

namespace {
const StringHash kBossDefense("Defense");
const StringHash kBossSimplePush("SimplePush");
const StringHash kBossBossDisplay("BossDefenseDisplay");
const StringHash kBossControllable("Controllable");
const StringHash kBossFrontBottom("FrontBottom");
const StringHash kBossFrontTop("FrontTop");
const StringHash kBossBack("Back");
const StringHash kBossHead("VulnerableHead");
const StringHash kBossBossDefeated("bossDefeated");
const char* const kBossStartedControl = "started_control";

bool isPlayerBoss(const DinoBrain& brain, Entity* e)
{
    // The boss never fights itself, whatever its own categories.
    return e != brain.getOwner() && e->hasAnyCategory(categories::CONTROLLED | categories::HUMAN) &&
           EntityIsAlive::strict().test(e);
}
} // namespace

Component_DinoBoss::Component_DinoBoss()
{
    // Indices into this list are passed to playStateAnimation: 0 engages, 1 follows the vulnerable
    // phase and 2 opens the bomb attack. Reordering the entries would start the wrong animation
    // and the wrong follow-up.
    stateAnimations = {
        {"Idle", Action::PlaySelect}, {"Select", Action::DecideAfterSelect}, {"PreBomb", Action::StartBombSpawning}};
}

Component_DinoBoss::~Component_DinoBoss()
{
    // The pool is shared by every bomb, so a bomb exploding after this finds no sound until a
    // startBombSpawning fills the pool again.
    Component_DinoBomb::clearExplosionSounds();
    // The notifier was given a plain pointer to this object, so the registration must end before
    // the object does.
    qz::tools::GlobalNotifier::getInstance().removeListenerFromAllEvents(this);
}

const FieldTable* Component_DinoBoss::fieldTable() const
{
    using C = Component_DinoBoss;
    // The bomb count is written only while bombs are being spawned, the one state in which
    // deserialize reads it back. The separate copied entry carries it over to a copy in any state.
    static const FieldTable table = FieldTable::extending<C>(
        commonTable(), field::saved("bombCount", &C::bombCount, 4),
        field::saved("bombDistance", &C::bombDistance, 2.0f),
        field::saved("firstBombDistance", &C::firstBombDistance, 2.0f),
        field::saved("bombSpawnDelays", &C::bombSpawnDelays, std::vector<float>{}),
        field::saved("bombExplosionExtraDelays", &C::bombExplosionExtraDelays, std::vector<float>{}),
        field::saved("bombExplosionBaseDelay", &C::bombExplosionBaseDelay, 1.0f),
        field::saved("bombSpawnToVulnerableDelay", &C::bombSpawnToVulnerableDelay, 0.33f),
        field::writtenNode<C>("currentBombCount",
                              [](const C& c) -> qz::tools::JSONNode* {
                                  return c.stateNumber() == DinoBrain::BOMB_SPAWN
                                             ? PropertyCodec<int32_t>::write(c.currentBombCount)
                                             : nullptr;
                              }),
        field::copied(&C::currentBombCount), field::copiedBy<C>([](const C& from, C& to) { copyRuntime(from, to); }));
    return &table;
}

int32_t Component_DinoBoss::stateNumber() const
{
    // Step::Timed serves several phases, told apart by the action that ends them. A timer ending
    // in EnterVulnerable, as startBombRecovery sets it, therefore reports BOMB_RECOVERY, while the
    // vulnerable phase and the wind-up are left to the base class.
    if (step == Step::Timed && timedEnd != Action::EndVulnerable && timedEnd != Action::StartCharge)
        return BOMB_RECOVERY;
    return DinoBrain::stateNumber();
}

void Component_DinoBoss::onAttach()
{
    Component::onAttach();
    subscribe({entity_events::AnimationEnded, entity_events::BoardReady, entity_events::Sensed, entity_events::Hurt,
               entity_events::BeginDie, entity_events::Removed});
    makeSound(chargeSound, "charge");
    makeSound(roarSound, "bomb_roar");
    qz::tools::GlobalNotifier::getInstance().addListener(this, kBossStartedControl);
}

void Component_DinoBoss::onDetach()
{
    // Read before DinoBrain::onDetach, so hiding the bar does not depend on what that call leaves
    // of the target.
    const bool hadTarget = target.get() != nullptr;
    DinoBrain::onDetach();
    if (hadTarget) {
        BossHudHost& hud = BossHudHost::get();
        if (hud.isArcadeShowing()) hud.hideBossHealthBar();
    }
    qz::tools::GlobalNotifier::getInstance().removeListenerFromAllEvents(this);
}

bool Component_DinoBoss::deserialize(const qz::tools::JSONNode* json)
{
    if (!Component::deserialize(json)) return false;
    const int32_t loaded = readProperty<int32_t>("state", 0, json, templateNode);
    if (loaded == BOMB_RECOVERY) {
        // The phase is started first and the saved time put in afterwards, because starting it
        // sets the timer up anew.
        startBombRecovery();
        elapsed = readProperty<float>("elapsed", 0.0f, json, templateNode);
    } else if (loaded == BOMB_SPAWN) {
        startBombSpawning();
        elapsed = readProperty<float>("elapsed", 0.0f, json, templateNode);
        // startBombSpawning has just zeroed the count and aimed at the first delay, so both are
        // set again. With delays of 0.5, 1.0 and 1.5 and a saved count of 1, the next bomb is due
        // at 1.0.
        currentBombCount = readProperty<int32_t>("currentBombCount", 0, json, templateNode);
        targetTime = delayAt(bombSpawnDelays, currentBombCount);
    } else {
        applyLoadedState(json, loaded);
    }
    // Any step other than idle needs a target, which is looked for again later, in onBoardReady or
    // faceTarget.
    needsTarget = step != Step::Idle;
    return true;
}

void Component_DinoBoss::onEvent(const std::string& name, const qz::tools::Any&)
{
    // An idle boss needs no prompting, since updateIdle searches by itself.
    if (name != kBossStartedControl || step == Step::Idle || step == Step::None) return;
    // acquireTarget starts the fight itself when it succeeds, so only a target already held needs
    // the direct call.
    if (target.get() != nullptr)
        startBossFight();
    else
        acquireTarget();
}

// ---------------------------------------------------------------- targets

Entity* Component_DinoBoss::findTarget()
{
    return walkBoard(isPlayerBoss);
}

bool Component_DinoBoss::acquireTarget()
{
    if (!acquireSavedTarget()) return false;
    startBossFight();
    return true;
}

void Component_DinoBoss::faceTarget()
{
    if (owner == nullptr) return;
    // The saved position is the fallback: with no target to be found, the boss still turns to
    // where the last one was recorded.
    float x = savedTargetXY.x;
    if (target.get() == nullptr && needsTarget) acquireTarget();
    if (const Entity* t = target.get()) x = t->getCenterX();
    facing = x - owner->getCenterX() > 0.0f ? 1.0f : -1.0f;
    flipToFacing();
}

void Component_DinoBoss::engage(Entity* found)
{
    // The target is taken on first because faceTarget and startBossFight both work from it. Each
    // new target also resets the charge chance, undoing the value left by a bomb attack.
    listenToTarget(found);
    chargeChance = chargeChanceBegin;
    faceTarget();
    playStateAnimation(0);
    startBossFight();
}

void Component_DinoBoss::updateIdle()
{
    if (Entity* found = findTarget()) engage(found);
}

bool Component_DinoBoss::ownDefenseAlive() const
{
    auto* defense = owner != nullptr ? dynamic_cast<Component_Defense*>(owner->getComponent(kBossDefense)) : nullptr;
    return defense != nullptr && !defense->isDead();
}

void Component_DinoBoss::onTargetRemoved(Entity*)
{
    if (!ownDefenseAlive()) return;
    // Another living target takes over without endBossFight, so the music runs on and fightShown
    // stays set.
    if (Entity* found = findTarget()) {
        engage(found);
        return;
    }
    endBossFight();
    enterIdle();
}

// ---------------------------------------------------------------- decisions

void Component_DinoBoss::runAction(Action action)
{
    if (action == Action::StartBombSpawning) {
        startBombSpawning();
        return;
    }
    DinoBrain::runAction(action);
}

void Component_DinoBoss::decideAfterSelect()
{
    if (target.get() == nullptr) {
        if (!acquireTarget()) enterIdle();
        // Covers both a failed search, after which the boss is already idle, and a search that
        // left no target behind.
        if (target.get() == nullptr) return;
    }
    // The chance is scaled to the range of rand(): 0.25 gives a quarter of RAND_MAX_VALUE, so
    // about one draw in four charges. A chance of 0 gives a threshold of 0, which no non-negative
    // draw is below.
    const auto threshold = static_cast<int32_t>(chargeChance * static_cast<float>(qz::tools::RAND_MAX_VALUE));
    if (threshold > qz::tools::rand()) {
        startWindUp();
        return;
    }
    setHitBox(bombHitBox);
    playSound(roarSound);
    // The push stays on through "PreBomb", the spawning and the recovery; enterVulnerable switches
    // it off.
    armPush();
    faceTarget();
    playStateAnimation(2);
}

void Component_DinoBoss::startWindUp()
{
    beginWindUp(true);
}

// ---------------------------------------------------------------- bombs

float Component_DinoBoss::delayAt(const std::vector<float>& delays, int32_t index)
{
    // An index beyond the list reuses the last entry: with delays of 0.5 and 1.0, index 5 gives
    // 1.0. The empty case must return first, since size() - 1 would wrap around.
    if (delays.empty()) return 0.0f;
    if (index < 0) return delays.front();
    return delays[std::min(static_cast<std::size_t>(index), delays.size() - 1)];
}

float Component_DinoBoss::fuseOf(int32_t k) const
{
    // Gives earlier bombs a longer fuse so that all go off together, apart from their extra
    // delays. With spawn delays 0.5, 1.0, 1.5 and 2.0, four bombs and a base of 1.0, bomb 0 burns
    // 2.5 seconds and bomb 3 burns 1.0; both end about 3.0 seconds after spawning began.
    return delayAt(bombSpawnDelays, bombCount - 1) - delayAt(bombSpawnDelays, k) + bombExplosionBaseDelay +
           delayAt(bombExplosionExtraDelays, k);
}

void Component_DinoBoss::armPush()
{
    if (owner == nullptr) return;
    Component_Sensor* push = sensor("Push");
    // Stays 0 without a "Push" sensor, and the force below then has no sideways part.
    float range = 0.0f;
    if (push != nullptr) {
        float rect[4];
        push->getRelativeRect(rect);
        // The two offsets mirror each other around 0.5: a relative width of 0.4 gives 0.2 facing
        // right and 0.8 facing left.
        push->setOffsetX(facing > 0.0f ? rect[2] * 0.5f : 1.0f - rect[2] * 0.5f);
        push->setEnabled(true);
        range = push->getRectWidth();
    }
    auto* pusher = dynamic_cast<Component_Push*>(owner->getComponent(kBossSimplePush));
    if (pusher == nullptr) return;
    pusher->setEnabled(true);
    float r[4];
    getFrameRect(r);
    // The reference point lies half a frame width ahead of the front edge: a frame at 10 with
    // width 4 gives 16 facing right and 8 facing left.
    const float frontX = facing > 0.0f ? r[0] + r[2] + r[2] * 0.5f : r[0] - r[2] * 0.5f;
    // Side, front and range are captured by value, so the force keeps the placing of this moment
    // until armPush runs again.
    const float side = facing;
    // Strongest at the boss's front, fading to nothing range cells from it.
    pusher->force = [side, frontX, range](const cocos2d::Vec2& position, const cocos2d::Vec2& push) {
        if (!(range > 0.0f)) return cocos2d::Vec2(0.0f, push.y);
        // With a range of 4, a body 3 away gets sqrt(0.25), half the push. The max keeps the
        // root's argument from going negative beyond the range.
        const float fade = std::sqrt(std::max(0.0f, (range - std::fabs(position.x - frontX)) / range));
        return cocos2d::Vec2(side * push.x * fade, push.y);
    };
}

void Component_DinoBoss::disarmPush()
{
    if (owner == nullptr) return;
    if (Component_Sensor* push = sensor("Push")) push->setEnabled(false);
    if (Component* pusher = owner->getComponent(kBossSimplePush); pusher != nullptr && pusher->isEnabled())
        pusher->setEnabled(false);
}

void Component_DinoBoss::startBombSpawning()
{
    if (target.get() != nullptr) faceTarget();
    if (need<Component_Animation>("Animation") != nullptr) Component_Animation::playLoopOn(owner, "SpawnBomb");
    // "SpawnBomb" is not in stateAnimations, so the current index and end action are cleared; the
    // step now advances by time and not by an animation's end.
    currentAnimation = -1;
    animationEnd = Action::None;
    step = Step::BombSpawn;
    elapsed = 0.0f;
    currentBombCount = 0;
    targetTime = delayAt(bombSpawnDelays, 0);
    if (owner != nullptr) {
        // Asked for at every bomb attack, but the pool is filled only when empty.
        const std::string path = owner->getSfx("bomb_explosion");
        if (!path.empty()) Component_DinoBomb::preloadExplosionSounds(path, 2);
    }
}

void Component_DinoBoss::stepBombSpawning(float dt)
{
    elapsed += dt;
    // elapsed is not reset between bombs, so the delays are times since spawning began, not gaps.
    // At most one bomb appears per update, even after a long one.
    if (!(elapsed > targetTime)) return;
    spawnBomb();
    ++currentBombCount;
    if (currentBombCount >= bombCount) {
        // Sets the odds for the decision after the coming vulnerable phase.
        chargeChance = chargeChanceAfterBomb;
        startBombRecovery();
        return;
    }
    targetTime = delayAt(bombSpawnDelays, currentBombCount);
}

void Component_DinoBoss::spawnBomb()
{
    if (owner == nullptr) return;
    float r[4];
    getFrameRect(r);
    const int32_t k = currentBombCount;
    const Entity* t = target.get();
    // The bombs appear a third of the target's height above the frame's bottom value, or level
    // with it when there is no target.
    const float y = (t != nullptr ? t->getHeight() * 0.33f : 0.0f) + r[1];
    // Measured from the front edge: with a frame at 10 of width 4 and both distances 2, bomb 1
    // lands at 18 facing right and at 6 facing left.
    const float x =
        r[0] + (facing > 0.0f ? r[2] : 0.0f) + (static_cast<float>(k) * bombDistance + firstBombDistance) * facing;
    Entity* bomb = createAnnouncedEntity(BOMB_TYPE, x, y);
    // A bomb that could not be created still counts, because the caller raises currentBombCount
    // regardless.
    if (bomb == nullptr) return;
    if (auto* render = dynamic_cast<Component_Render*>(bomb->getComponent(StringHash("Render"))))
        render->setFlipX(facing > 0.0f);
    if (auto* fuse = dynamic_cast<Component_DinoBomb*>(bomb->getComponent(Component_DinoBomb::TYPE_NAME)))
        fuse->setTargetDelay(fuseOf(k));
}

void Component_DinoBoss::startBombRecovery()
{
    // Played again here because loading can enter the recovery directly, without passing through
    // startBombSpawning.
    if (need<Component_Animation>("Animation") != nullptr) Component_Animation::playLoopOn(owner, "SpawnBomb");
    startTimer(bombSpawnToVulnerableDelay, Action::EnterVulnerable);
}

// ---------------------------------------------------------------- vulnerable phase

void Component_DinoBoss::enterVulnerable()
{
    enterVulnerableCommon();
    disarmPush();
}

void Component_DinoBoss::endVulnerable()
{
    if (owner != nullptr) {
        if (auto* display = dynamic_cast<Component_BossDefenseDisplay*>(Component_Defense::findDefenseDisplay(owner)))
            display->blinkWhileInvulnerable = false;
        if (auto* bossDisplay = dynamic_cast<Component_BossDefenseDisplay*>(owner->getComponent(kBossBossDisplay)))
            bossDisplay->endInvulnerability();
        else
            need<Component_BossDefenseDisplay>("BossDefenseDisplay");
    }
    endVulnerableCommon();
    faceTarget();
    playStateAnimation(1);
}

CategoryMask Component_DinoBoss::playerCategories() const
{
    return categories::CONTROLLED | categories::HUMAN;
}

void Component_DinoBoss::onHurtEvent()
{
    DinoBrain::onHurtEvent();
    // The base class handles the hit first, so the count compared is the one it leaves. Only the
    // hit that reaches the maximum exactly, within the vulnerable phase, turns the blinking on.
    if (timedEnd != Action::EndVulnerable || currentHitCount != maxVulnerableHitCount || owner == nullptr) return;
    if (auto* display = dynamic_cast<Component_BossDefenseDisplay*>(Component_Defense::findDefenseDisplay(owner)))
        display->blinkWhileInvulnerable = true;
}

// ---------------------------------------------------------------- hits

void Component_DinoBoss::onSensed(const StringHash& sensorId, Entity* sensed)
{
    Entity* t = target.get();
    // Contacts with anything but the current target are ignored, so bystanders take no damage
    // through this path.
    if (t == nullptr || sensed != t) return;
    if (step == Step::Charge) {
        if (sensorId == kBossFrontBottom || sensorId == kBossFrontTop)
            hitFront(t);
        else if (sensorId == kBossBack)
            hitBack(t);
        return;
    }
    if (sensorId == kBossHead) {
        // Outside a charge the head throws the target straight up, with no sideways knockback.
        // Switching the sensor off keeps a lasting contact from hurting again until something
        // enables it.
        hurtEntity(t, frontDamage, 0.0f, backKnockback.y);
        setHeadSensor(false);
    }
}

void Component_DinoBoss::onCollisionEvent(const EventCollision& hit)
{
    if (step == Step::Charge) extendChargeOnLanding(hit);
}

// ---------------------------------------------------------------- the fight

void Component_DinoBoss::startBossFight()
{
    BossHudHost& hud = BossHudHost::get();
    if (hud.isArcadeShowing() && owner != nullptr) hud.showBossHealthBar(owner->getType().text());
    // A target that is merely HUMAN gets the health bar and music but leaves the camera alone.
    if (const Entity* t = target.get(); t != nullptr && t->hasAnyCategory(categories::CONTROLLED))
        ControlHost::get().cameraZoomToWidth(static_cast<float>(visibleWidth), 1.0f);
    // The song starts once per fight: a second start would make it its own "previous" music.
    if (!fightShown) hud.playSong(BOSS_MUSIC);
    fightShown = true;
}

void Component_DinoBoss::endBossFight()
{
    // The view returns to the width the target's own Controllable asks for, or to the default
    // without one.
    if (const Entity* t = target.get()) {
        auto* controllable = dynamic_cast<const Component_Controllable*>(t->getComponent(kBossControllable));
        ControlHost::get().cameraZoomToWidth(
            controllable != nullptr ? controllable->getVisibleArea() : DEFAULT_VISIBLE_AREA, 1.0f);
    }
    BossHudHost& hud = BossHudHost::get();
    if (hud.isArcadeShowing()) hud.hideBossHealthBar();
    // Only a fight that started the song brings the earlier music back, so a repeated call does
    // not touch the music.
    if (fightShown) hud.playPreviousMusic();
    fightShown = false;
}

void Component_DinoBoss::onBoardReady()
{
    // A boss loaded in mid-fight has no target yet; this is the point where the board can be
    // searched for one.
    if (step != Step::Idle && target.get() == nullptr) acquireTarget();
    const bool vulnerable = step == Step::Timed && timedEnd == Action::EndVulnerable;
    if (timedEnd != Action::EndVulnerable) closeToPlayer();
    if (step != Step::Idle) {
        // May repeat what acquireTarget has just done; fightShown keeps the song from starting
        // twice.
        startBossFight();
        flipToFacing();
    }
    // Both sensors are set from the current step, so after loading they match the phase whatever
    // state they came with.
    if (Component_Sensor* head = sensor("VulnerableHead")) head->setEnabled(vulnerable);
    if (Component_Sensor* push = sensor("Push")) push->setEnabled(step == Step::BombSpawn);
}

void Component_DinoBoss::onBeginDie()
{
    currentAnimation = -1;
    animationEnd = Action::None;
    if (auto* animation = need<Component_Animation>("Animation")) animation->setFrameRate(0.2f);
    // A long timer without an end action parks the boss, so no attack is chosen while it dies.
    startTimer(1000.0f, Action::None);
    endBossFight();
    if (auto* defense = need<Component_Defense>("Defense")) defense->setShouldDrop(true);
}

void Component_DinoBoss::onOwnRemoved(const EventRemoved& removed)
{
    // Reports a defeat at most once, and only for a death, not for other removals.
    if (defeatReported || removed.cause != removal_causes::died) return;
    const Entity* t = target.get();
    auto* defense = t != nullptr ? dynamic_cast<const Component_Defense*>(t->getComponent(kBossDefense)) : nullptr;
    // The target must still be alive: a boss that dies after its opponent, or with none, posts
    // nothing.
    if (defense == nullptr || defense->isDead()) return;
    defeatReported = true;
    postGameEvent(kBossBossDefeated);
}
