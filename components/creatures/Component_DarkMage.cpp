/*
 * Runs a boss fight as a chain of callback ids. A step starts a wait or an animation and names its
 * successor by id, and onStateCallback turns that id back into a method call. The loop is idle,
 * telegraph, attack, attackOut and idle again, with nextAttack carrying the choice of attack
 * across it: startSpawn sets it to the fan, and the finished fan sets it back to the rings. Entity
 * events drive the rest: BoardReady arms or resumes the fight, and BeginDie parks the machine.
 * Progress lives in saved fields, so a fight can be stored between two bursts.
 */
#include "components/creatures/Component_DarkMage.h"

#include <cmath>

#include "components/body/Component_HarmonicMotionV.h"
#include "components/body/Component_Physics.h"
#include "components/combat/BossHudHost.h"
#include "components/combat/Component_BossDefenseDisplay.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Defense.h"
#include "entities/Component_Removal.h"
#include "entities/Entity.h"
#include "fields/FieldTable.h"
#include "foundation/GameEvents.h"
#include "foundation/Random.h"

namespace {
const StringHash MAGE_DEFENSE("Defense");
const StringHash MAGE_DISPLAY("DefenseDisplay");
const StringHash MAGE_HARMONIC("HarmonicMotionV");
const StringHash MAGE_PHYSICS("Physics");
const StringHash MAGE_ANIMATION("Animation");
const StringHash MAGE_DESTROY_AFTER("DestroyAfterAnimation");
const StringHash MAGE_DEFEATED("bossDefeated");
const char* const MAGE_STARTED_CONTROL = "started_control";
constexpr float MAGE_TWO_PI = 6.2831855f;
constexpr float MAGE_DEG_TO_RAD = 0.01745329f;
constexpr float MAGE_RAD_TO_DEG = 57.29578f;
// 30 days in seconds: the boss cannot be hurt while it transforms.
constexpr float MAGE_TRANSFORM_INVULNERABILITY = 30.0f * 24.0f * 3600.0f;

// The cast is unchecked. It holds because SequenceSpawn is registered by this component's own
// onAttach, so its machine is a Component_DarkMage.
Component_DarkMage& mageOf(Component_StateMachine& machine)
{
    return static_cast<Component_DarkMage&>(machine);
}

// Condition for the fan's progress fields. Outside the running state they mean nothing, since
// enter() resets them.
bool mageSeqIsCurrent(const Component_DarkMage::SequenceSpawn& state)
{
    return state.isCurrent();
}
} // namespace

// Ids are name hashes, so they can be saved in nextAttack and still match after loading. A name
// spelled differently in a wait and in onStateCallback would match no branch and stop the fight
// there.
int32_t Component_DarkMage::callbackId(const char* name)
{
    return static_cast<int32_t>(StringHash(name).hash());
}

// ---------------------------------------------------------------- spawn lists

Component_DarkMage::SpawnList Component_DarkMage::listFromNumbers(const std::vector<float>& numbers)
{
    SpawnList list;
    // Written as i + 6 <= size because size() is unsigned: size() - 6 would wrap on a short list.
    // With 14 numbers, records start at 0 and 6, and the last two numbers are dropped.
    for (std::size_t i = 0; i + 6 <= numbers.size(); i += 6) {
        SpawnRecord record;
        record.count = static_cast<int32_t>(numbers[i]);
        record.speed = numbers[i + 1];
        record.startAngleDegrees = numbers[i + 2];
        record.startAngle = numbers[i + 2] * MAGE_DEG_TO_RAD;
        record.delay = numbers[i + 3];
        record.bursts = static_cast<int32_t>(numbers[i + 4]);
        record.interval = numbers[i + 5];
        list.push_back(record);
    }
    return list;
}

// Must emit the same order of six that listFromNumbers reads. It writes the stored degrees rather
// than converting startAngle back.
std::vector<float> Component_DarkMage::numbersFromList(const SpawnList& list)
{
    std::vector<float> numbers;
    for (const SpawnRecord& r : list) {
        numbers.insert(numbers.end(), {static_cast<float>(r.count), r.speed, r.startAngleDegrees, r.delay,
                                       static_cast<float>(r.bursts), r.interval});
    }
    return numbers;
}

Component_DarkMage::SpawnList Component_DarkMage::defaultList()
{
    // Three records of count, speed, angle, delay, bursts and interval: 10 projectiles at speed 1,
    // then 6 at 1.5, then 3 at 2. With three bursts apiece, that makes 30 + 18 + 9 = 57
    // projectiles.
    return listFromNumbers({10, 1, 0, 1, 3, 0.2f, 6, 1.5f, 0, 1, 3, 0.2f, 3, 2, 0, 1, 3, 0.2f});
}

// Angles run from the start angle up to a full turn and do not wrap past it. Count 4 gives steps
// of 90 degrees: from 0 the ring has four angles, from 100 it has 100, 190 and 280, because 370 is
// beyond the turn.
std::vector<float> Component_DarkMage::ringAngles(const SpawnRecord& record)
{
    std::vector<float> angles;
    if (record.count <= 0) return angles;
    const float step = MAGE_TWO_PI / static_cast<float>(record.count);
    for (int32_t k = 0;; ++k) {
        const float a = record.startAngle + step * static_cast<float>(k);
        // The negated test also ends the loop when the angle is NaN, where a plain a >=
        // MAGE_TWO_PI would never be true.
        if (!(a < MAGE_TWO_PI)) break;
        angles.push_back(a);
    }
    return angles;
}

const Component_DarkMage::SpawnList& Component_DarkMage::listForHealth(float health) const
{
    // Limits sit just above whole numbers, so a health of exactly 4 already takes the middle list
    // and exactly 2 the hard one.
    if (health > 4.1f) return instantSpawnsEasy;
    if (health > 2.1f) return instantSpawnsMid;
    return instantSpawnsHard;
}

// ---------------------------------------------------------------- the fan

int32_t Component_DarkMage::SequenceSpawn::stateId()
{
    static const int32_t id = callbackId("Seq");
    return id;
}

// Two values have a different form in JSON than in memory. Their converted entries are marked
// notCopied and paired with a plain copied entry, so a copy takes the raw float and skips the
// conversion; arcLength would otherwise be rounded to whole degrees.
const FieldTable* Component_DarkMage::SequenceSpawn::fieldTable() const
{
    using S = SequenceSpawn;
    static const FieldTable table = FieldTable::of<S>(
        field::saved("seq_emitterCount", &S::emitterCount, 2u),
        field::savedVia<S, int32_t>(
            "seq_emitterArcLength",
            [](const S& s) { return static_cast<int32_t>(std::lround(s.arcLength * MAGE_RAD_TO_DEG)); },
            [](S& s, const int32_t& degrees) { s.arcLength = static_cast<float>(degrees) * MAGE_DEG_TO_RAD; }, 90)
            .notCopied(),
        field::copied(&S::arcLength), field::saved("seq_arcSpawnCount", &S::arcSpawnCount, 5u),
        field::saved("seq_currentArcSpawnCount", &S::currentArc, 0u).onlyWhile(mageSeqIsCurrent),
        field::saved("seq_elapsed", &S::elapsed, 0.0f).onlyWhile(mageSeqIsCurrent),
        // The whole attack's time in JSON, one fan's in memory.
        field::savedVia<S, float>(
            "seq_arcTime", [](const S& s) { return s.arcInterval * static_cast<float>(s.arcSpawnCount); },
            [](S& s, const float& total) {
                // Needs arcSpawnCount to be set already, so the count's entry stands earlier in
                // the table. A total of 1.0 over 5 volleys gives 0.2 between volleys; with a count
                // of 0 the total is kept undivided to avoid dividing by zero.
                s.arcInterval = s.arcSpawnCount > 0 ? total / static_cast<float>(s.arcSpawnCount) : total;
            },
            1.0f)
            .notCopied(),
        field::copied(&S::arcInterval), field::saved("seq_projectileSpeed", &S::speed, 1.0f),
        field::saved("seq_dir", &S::direction, 1.0f));
    return &table;
}

// Starts a fan from its first volley. The direction flips here and is saved, so successive fans
// turn opposite ways; from the default of 1 the first one turns with -1.
void Component_DarkMage::SequenceSpawn::enter()
{
    fired = 0;
    elapsed = 0.0f;
    currentArc = 0;
    randomState = 0;
    direction = -direction;
    Component_DarkMage& mage = mageOf(machine);
    mage.setBobbing(false);
}

void Component_DarkMage::SequenceSpawn::update(float dt)
{
    Component_DarkMage& mage = mageOf(machine);
    Entity* self = mage.getOwner();
    elapsed += dt;
    // Strictly greater, so the first volley comes after one full interval. At most one volley
    // leaves per update, however large dt is.
    if (!(elapsed > arcInterval) || self == nullptr) return;
    if (emitterCount == 0 || arcSpawnCount == 0) {
        // Nothing to fire: the attack ends at once.
        mage.nextAttack = callbackId("startspawn");
        mage.wait(1.0f, callbackId("posAttAni"));
        return;
    }
    // The arc is divided by the number of volleys, not by the gaps between them. With 90 degrees
    // and 5 volleys the offsets are 0, 18, 36, 54 and 72 times direction, so the full 90 is not
    // reached.
    const float a0 = arcLength / static_cast<float>(arcSpawnCount) * static_cast<float>(currentArc) * direction;
    // The fan draws from its own generator; the thread's is handed back untouched.
    const uint32_t threadState = qz::tools::randomState();
    // Random draws made while the projectiles are created come from this seed. As enter() sets it
    // to 0, they do not depend on what the rest of the game has drawn before.
    qz::tools::srand(randomState);
    for (uint32_t k = 0; k < emitterCount; ++k) {
        // Emitters are spread evenly over the full turn: two of them fire in opposite directions,
        // and a0 turns the whole pattern.
        const float a = a0 + static_cast<float>(k) * MAGE_TWO_PI / static_cast<float>(emitterCount);
        mage.spawnProjectile(self->getX() + self->getWidth() * 0.5f, self->getY() + self->getHeight() * 0.5f,
                             std::cos(a) * speed, std::sin(a) * speed);
    }
    // The order matters: the fan's state is read back before the thread's is restored. Swapped,
    // the fan would store the thread's state and its next volley would continue from there.
    randomState = qz::tools::randomState();
    qz::tools::srand(threadState);
    ++fired;
    mage.playSfx("on_fire");
    ++currentArc;
    // After the last volley the machine leaves this state through a one-second wait, and the rings
    // are booked as the next attack.
    if (currentArc == arcSpawnCount) {
        mage.nextAttack = callbackId("startspawn");
        mage.wait(1.0f, callbackId("posAttAni"));
    } else {
        // Subtracts the interval instead of zeroing the timer, so the overshoot counts towards the
        // next volley. At 0.23 with an interval of 0.2, 0.03 is carried over and the rhythm does
        // not drift with the frame rate.
        elapsed -= arcInterval;
    }
}

// ---------------------------------------------------------------- component

Component_DarkMage::Component_DarkMage() = default;
Component_DarkMage::~Component_DarkMage() = default;

// Adds the fight's progress to the state machine's own fields. The list in use is stored next to
// the three it was chosen from, so an attack saved halfway goes on with the same list even if the
// health would now select another; it is written just while it has records.
const FieldTable* Component_DarkMage::fieldTable() const
{
    using C = Component_DarkMage;
    static const FieldTable table = FieldTable::extending<C>(
        Component_StateMachine::fieldTable(), field::saved("nextAttack", &C::nextAttack, callbackId("startspawn")),
        field::saved("idleTime", &C::idleTime, 3.0f), field::saved("currentInstantSpawn", &C::currentInstantSpawn, 0u),
        field::saved("repeatCount", &C::repeatCount, 0u),
        field::savedVia<C, std::vector<float>>(
            "instantSpawnsEasy", [](const C& c) { return numbersFromList(c.instantSpawnsEasy); },
            [](C& c, const std::vector<float>& n) { c.instantSpawnsEasy = listFromNumbers(n); },
            numbersFromList(defaultList())),
        field::savedVia<C, std::vector<float>>(
            "instantSpawnsMid", [](const C& c) { return numbersFromList(c.instantSpawnsMid); },
            [](C& c, const std::vector<float>& n) { c.instantSpawnsMid = listFromNumbers(n); },
            numbersFromList(defaultList())),
        field::savedVia<C, std::vector<float>>(
            "instantSpawnsHard", [](const C& c) { return numbersFromList(c.instantSpawnsHard); },
            [](C& c, const std::vector<float>& n) { c.instantSpawnsHard = listFromNumbers(n); },
            numbersFromList(defaultList())),
        field::savedVia<C, std::vector<float>>(
            "currentDifficultyInstantSpawn",
            [](const C& c) { return numbersFromList(c.currentDifficultyInstantSpawn); },
            [](C& c, const std::vector<float>& n) { c.currentDifficultyInstantSpawn = listFromNumbers(n); },
            std::vector<float>{})
            .writtenWhen([](const C& c) { return !c.currentDifficultyInstantSpawn.empty(); }));
    return &table;
}

// Puts the component into its starting condition: states rebuilt, default lists, counters at zero.
// The machine rests in InvalidState until BoardReady, which takes that state as the sign of a
// fight not yet begun.
void Component_DarkMage::onAttach()
{
    Component::onAttach();
    states.clear();
    // Cleared together with the states it refers to, so that it is not left pointing at one that
    // is gone.
    current = nullptr;
    addState<InvalidState>();
    addState<DoNothingState>();
    addState<WaitState>();
    addState<SequenceSpawn>();
    // The close check is where the fight starts: its callback goes straight to onPlayerClose,
    // without an id.
    addState<CheckCloseState>([this](Entity*) { onPlayerClose(); });
    current = getState(InvalidState::stateId());
    nextAttack = callbackId("startspawn");
    idleTime = 3.0f;
    instantSpawnsEasy = defaultList();
    instantSpawnsMid = defaultList();
    instantSpawnsHard = defaultList();
    currentDifficultyInstantSpawn.clear();
    currentInstantSpawn = 0;
    repeatCount = 0;
    if (owner == nullptr) return;
    for (const StringHash& name : {entity_events::AnimationEnded, entity_events::BoardReady, entity_events::Hurt,
                                   entity_events::BeginDie, entity_events::Removed})
        owner->addListener(this, name);
    qz::tools::GlobalNotifier::getInstance().addListener(this, MAGE_STARTED_CONTROL);
}

void Component_DarkMage::onDetach()
{
    Component::onDetach();
    // The notifier is global and not tied to this component's life, so the registration made in
    // onAttach has to be undone here.
    qz::tools::GlobalNotifier::getInstance().removeListenerFromAllEvents(this);
}

void Component_DarkMage::playSfx(const char* hook) const
{
    if (owner == nullptr) return;
    const std::string path = owner->getSfx(hook);
    if (!path.empty()) owner->playSoundIfInView(path);
}

// Receives the id given to wait or waitForAnimation once that step is over. A new fight step needs
// a branch here as well as a caller that passes its id.
void Component_DarkMage::onStateCallback(int32_t number)
{
    // Id 0 (the dying boss's wait) and unknown ids do nothing.
    if (number == callbackId("endTransf")) {
        endTransform();
    } else if (number == callbackId("idle")) {
        idle();
    } else if (number == callbackId("telegraph")) {
        telegraph();
    } else if (number == callbackId("startspawn")) {
        startSpawn();
    } else if (number == callbackId("spawn")) {
        spawn();
    } else if (number == callbackId("sequence")) {
        sequence();
    } else if (number == callbackId("posAttAni")) {
        attackOut();
    }
}

// Turning the motion off also clears the vertical speed, or the body would keep drifting with the
// speed it had at that moment. The horizontal speed is kept.
void Component_DarkMage::setBobbing(bool on)
{
    if (owner == nullptr) return;
    if (Component* bobbing = owner->getComponent(MAGE_HARMONIC)) bobbing->setEnabled(on);
    if (on) return;
    if (auto* physics = dynamic_cast<Component_Physics*>(owner->getComponent(MAGE_PHYSICS)))
        physics->setVelocity(physics->getVelocityX(), 0.0f);
}

void Component_DarkMage::showBossBarAndMusic()
{
    BossHudHost& hud = BossHudHost::get();
    // The bar depends on the arcade screen and an owner; the music starts either way.
    if (hud.isArcadeShowing() && owner != nullptr) hud.showBossHealthBar(owner->getType().text());
    hud.playSong(BOSS_MUSIC);
}

// First step of the fight. Both settings made here are undone by endTransform, so the animation
// has to end with that callback for the boss to become vulnerable.
void Component_DarkMage::onPlayerClose()
{
    if (owner == nullptr) return;
    if (auto* defense = dynamic_cast<Component_Defense*>(owner->getComponent(MAGE_DEFENSE)))
        defense->invulnCount = MAGE_TRANSFORM_INVULNERABILITY;
    if (auto* display = dynamic_cast<Component_BossDefenseDisplay*>(owner->getComponent(MAGE_DISPLAY)))
        display->blinkWhileInvulnerable = false;
    setBobbing(false);
    waitForAnimation("Transform", callbackId("endTransf"));
}

// Ends the protection explicitly instead of letting the counter run down, then enters the attack
// loop through idle. Rings come first.
void Component_DarkMage::endTransform()
{
    nextAttack = callbackId("startspawn");
    if (owner != nullptr) {
        if (auto* defense = dynamic_cast<Component_Defense*>(owner->getComponent(MAGE_DEFENSE)))
            defense->clearInvulnerability();
        if (auto* display = dynamic_cast<Component_BossDefenseDisplay*>(owner->getComponent(MAGE_DISPLAY)))
            display->blinkWhileInvulnerable = true;
    }
    showBossBarAndMusic();
    idle();
}

void Component_DarkMage::idle()
{
    Component_Animation::playLoopOn(owner, "Idle");
    wait(idleTime, callbackId("telegraph"));
    setBobbing(true);
}

void Component_DarkMage::telegraph()
{
    // The id is handed over now, so nextAttack must already hold "startspawn" or "sequence". The
    // attack is free to overwrite it for the following round.
    waitForAnimation("Telegraph", nextAttack);
    playSfx("telegraph");
}

// Prepares a ring attack: books the fan as its successor, rewinds both counters and picks the list
// for the present health.
void Component_DarkMage::startSpawn()
{
    Component_Animation::playLoopOn(owner, "Sequence");
    nextAttack = callbackId("sequence");
    currentInstantSpawn = 0;
    repeatCount = 0;
    // Without a defense component the health stays 0, which selects the hard list.
    float health = 0.0f;
    if (owner != nullptr)
        if (auto* defense = dynamic_cast<Component_Defense*>(owner->getComponent(MAGE_DEFENSE)))
            health = defense->healthCount;
    // Takes a copy, so losing health during the attack does not change the pattern halfway.
    currentDifficultyInstantSpawn = listForHealth(health);
    if (currentDifficultyInstantSpawn.empty()) {
        // No list: the attack ends at once.
        wait(1.0f, callbackId("posAttAni"));
    } else {
        wait(currentDifficultyInstantSpawn.front().delay, callbackId("spawn"));
    }
    setBobbing(false);
}

void Component_DarkMage::spawn()
{
    // Covers a call that finds no record left, as with an empty list; the attack then ends in the
    // normal way.
    if (currentInstantSpawn >= currentDifficultyInstantSpawn.size()) {
        currentDifficultyInstantSpawn.clear();
        wait(1.0f, callbackId("posAttAni"));
        return;
    }
    const SpawnRecord record = currentDifficultyInstantSpawn[currentInstantSpawn];
    ringBurst(record);
    // Counted after firing, so a record with 0 or 1 bursts still fires one ring.
    ++repeatCount;
    if (static_cast<int32_t>(repeatCount) < record.bursts) {
        wait(record.interval, callbackId("spawn"));
        return;
    }
    ++currentInstantSpawn;
    if (currentInstantSpawn >= currentDifficultyInstantSpawn.size()) {
        wait(1.0f, callbackId("posAttAni"));
        currentDifficultyInstantSpawn.clear();
    } else {
        repeatCount = 0;
        wait(currentDifficultyInstantSpawn[currentInstantSpawn].delay, callbackId("spawn"));
    }
}

// Fires from the middle of the body, with cosine and sine turning an angle into a velocity of
// length speed. The sound plays once per ring, not per projectile.
void Component_DarkMage::ringBurst(const SpawnRecord& record)
{
    if (owner == nullptr) return;
    const float cx = owner->getX() + owner->getWidth() * 0.5f;
    const float cy = owner->getY() + owner->getHeight() * 0.5f;
    for (float a : ringAngles(record)) spawnProjectile(cx, cy, std::cos(a) * record.speed, std::sin(a) * record.speed);
    playSfx("on_fire");
}

void Component_DarkMage::spawnProjectile(float x, float y, float vx, float vy)
{
    Entity* projectile = createAnnouncedEntity(PROJECTILE, x, y);
    // Creation can yield nothing; that projectile is skipped and the rest of the ring goes on.
    if (projectile == nullptr) return;
    if (auto* physics = dynamic_cast<Component_Physics*>(projectile->getComponent(MAGE_PHYSICS)))
        physics->setVelocity(vx, vy);
}

void Component_DarkMage::attackOut()
{
    waitForAnimation("AttackOut", callbackId("idle"));
}

// Hands control to the fan state, which runs on its own update and returns to the callback chain
// through "posAttAni".
void Component_DarkMage::sequence()
{
    setBobbing(false);
    Component_Animation::playLoopOn(owner, "Sequence");
    setStateById(SequenceSpawn::stateId());
}

// ---------------------------------------------------------------- events

void Component_DarkMage::onEntityEvent(const EntityEvent& event)
{
    // Animation ends go first, because they carry the chain of fight steps; an event handled there
    // needs nothing more here.
    if (handleAnimationEnded(event) || owner == nullptr) return;
    if (event.is(entity_events::BoardReady)) {
        if (current == nullptr || current->id() == InvalidState::stateId()) {
            nextAttack = callbackId("startspawn");
            Component_Animation::playLoopOn(owner, "Ninja");
            // A fight not yet begun starts to look for a target. In any other state the fight was
            // already under way, and the bar and music are brought back below, except while the
            // boss still looks for a target or transforms: endTransform shows them later.
            current = getState(CheckCloseState::stateId());
        } else if (current->id() != CheckCloseState::stateId() && animationEnded != callbackId("endTransf")) {
            showBossBarAndMusic();
        }
    } else if (event.is(entity_events::Hurt)) {
        Entity* effect = createAnnouncedEntity(HURT_EFFECT, owner->getCenterX(), owner->getCenterY());
        if (effect == nullptr) return;
        // Picks "Effect0_", "Effect1_" or "Effect2_". The same name goes to the component that
        // removes the effect, so it refers to the animation being played.
        const std::string variant = "Effect" + std::to_string(qz::tools::rand() % 3) + "_";
        Component_Animation::playOnceOn(effect, variant);
        // The effect was created with its corner on the boss's centre; moving it back by half its
        // size centres it there.
        effect->setPosition(effect->getX() - effect->getWidth() * 0.5f, effect->getY() - effect->getHeight() * 0.5f);
        if (auto* destroy = dynamic_cast<Component_DestroyAfterAnimation*>(effect->getComponent(MAGE_DESTROY_AFTER)))
            destroy->setAnimID(variant);
    } else if (event.is(entity_events::BeginDie)) {
        if (auto* defense = dynamic_cast<Component_Defense*>(owner->getComponent(MAGE_DEFENSE))) {
            defense->syncDeathDuration();
            defense->setShowDyingPuff(false);
            defense->setShouldDrop(true);
        }
        setBobbing(false);
        // Drops a pending animation callback, so that an animation ending during death cannot
        // start another attack. The long wait with id 0 replaces the running state, including a
        // fan in progress.
        animationEnded = 0;
        wait(1000.0f, 0);
        BossHudHost& hud = BossHudHost::get();
        if (hud.isArcadeShowing()) hud.hideBossHealthBar();
        hud.playPreviousMusic();
    } else if (const auto* removed = dynamic_cast<const EventRemoved*>(&event)) {
        // Removal for any cause other than death does not count as a defeat.
        if (removed->cause == removal_causes::died) postGameEvent(MAGE_DEFEATED);
    }
}

void Component_DarkMage::onEvent(const std::string& name, const qz::tools::Any&)
{
    if (name != MAGE_STARTED_CONTROL || current == nullptr || owner == nullptr) return;
    // In these two states the fight has not begun, so there is no bar to show.
    if (current->id() == InvalidState::stateId() || current->id() == CheckCloseState::stateId()) return;
    BossHudHost& hud = BossHudHost::get();
    if (hud.isArcadeShowing()) hud.showBossHealthBar(owner->getType().text());
}
