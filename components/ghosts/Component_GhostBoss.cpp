/*
 * Runs a boss that hovers beside its target and attacks with two hands in turn. CheckCloseState
 * finds a victim, engage switches to Pursue, and arrival raises SteerDone, which starts the
 * telegraph; launchAttack and afterAttack follow, and a wait leads back to engage. Hands are held
 * by reference in controlled or trapped and move between the two as traps catch and release them.
 * Losing hands starts a respawn timer, and losing them all drops the ethereal resistance. After a
 * load, ids are turned back into references before the saved state resumes.
 */
#include "components/ghosts/Component_GhostBoss.h"

#include <algorithm>

#include "components/body/Component_Physics.h"
#include "components/combat/BossHudHost.h"
#include "components/ghosts/Component_GhostBossHand.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Defense.h"
#include "entities/Component_Render.h"
#include "entities/Damage.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "fields/FieldTable.h"
#include "foundation/GameEvents.h"

namespace {
const StringHash BOSS_DEFENSE("Defense");
const StringHash BOSS_PHYSICS("Physics");
const StringHash BOSS_RENDER("Render");
const StringHash BOSS_HAND_COMPONENT("GhostBossHand");
const StringHash BOSS_STEER_DONE("SteerDone");
const StringHash BOSS_ETHEREAL("Ethereal");
const StringHash BOSS_DEFEATED("bossDefeated");
const char* const BOSS_HAND_TYPE = "GhostBossHand";
const char* const BOSS_STARTED_CONTROL = "started_control";
// The hover point beside the target: 10 cells back on the boss's side, 16 up.
constexpr float BOSS_HOVER_BACK = 10.0f;
constexpr float BOSS_HOVER_UP = 16.0f;
// The longest time before launchAttack; the animation events in onEntityEvent can get there first.
constexpr float BOSS_TELEGRAPH_WAIT = 20.0f;
constexpr float BOSS_ATTACK_WAIT = 12.0f;

Component_GhostBoss& bossOf(Component_StateMachine& machine)
{
    // Valid because Pursue is added only by Component_GhostBoss::onAttach, so its machine is a
    // ghost boss.
    return static_cast<Component_GhostBoss&>(machine);
}
} // namespace

// ---------------------------------------------------------------- hovering

int32_t Component_GhostBoss::Pursue::stateId()
{
    static const int32_t id = StringHash("Pursue").hash();
    return id;
}

void Component_GhostBoss::Pursue::update(float dt)
{
    steering.steer(dt);
    Component_GhostBoss& boss = bossOf(machine);
    const int32_t before = boss.facing;
    boss.face();
    // The hover offset and the hands' places depend on the side, so they are redone only when the
    // boss turns round. setHoverTarget makes a new target object on each call.
    if (boss.facing == before) return;
    boss.setHoverTarget();
    boss.refaceHands();
}

// ---------------------------------------------------------------- component

Component_GhostBoss::~Component_GhostBoss() = default;

std::vector<int32_t> Component_GhostBoss::idsOf(const HandList& list)
{
    std::vector<int32_t> ids;
    for (const auto& ref : list) ids.push_back(static_cast<int32_t>(ref->getId()));
    return ids;
}

const FieldTable* Component_GhostBoss::fieldTable() const
{
    using C = Component_GhostBoss;
    // Entities are saved by id and found again by the "Load" state (copies too).
    static const FieldTable table = FieldTable::extending<C>(
        Component_StateMachine::fieldTable(), field::saved("afterAttackWait", &C::afterAttackWait, 1.0f),
        field::saved("respawnHandTime", &C::respawnHandTime, 3.0f),
        field::saved("attackAfterAnimationEnd", &C::attackPending, false),
        field::saved("MaxHealthRemovedWithoutHands", &C::maxHealthRemovedWithoutHands, 2.0),
        field::savedVia<C, int32_t>(
            "target", [](const C& c) { return static_cast<int32_t>(c.target.getId()); },
            [](C& c, const int32_t& id) {
                // The id is only noted here and looked up in afterLoad. A negative number becomes
                // 0, which means no target.
                c.target.reset();
                c.targetId = static_cast<uint32_t>(std::max(id, 0));
            },
            0)
            .notCopied(),
        field::savedVia<C, std::vector<int32_t>>(
            "controlled", [](const C& c) { return idsOf(c.controlled); },
            [](C& c, const std::vector<int32_t>& ids) { c.controlledIds.assign(ids.begin(), ids.end()); },
            std::vector<int32_t>{})
            .writtenWhen([](const C& c) { return !c.controlled.empty(); })
            .notCopied(),
        field::savedVia<C, std::vector<int32_t>>(
            "trapped", [](const C& c) { return idsOf(c.trapped); },
            [](C& c, const std::vector<int32_t>& ids) { c.trappedIds.assign(ids.begin(), ids.end()); },
            std::vector<int32_t>{})
            .writtenWhen([](const C& c) { return !c.trapped.empty(); })
            .notCopied(),
        field::copied(&C::facing), field::copied(&C::damageWithoutHands), field::copiedBy<C>([](const C& from, C& to) {
            // A copy takes ids instead of references, because a reference's callback is bound to
            // the boss that made it. The copy's own afterLoad resolves them.
            to.target.reset();
            to.targetId = from.target.getId();
            to.controlled.clear();
            to.trapped.clear();
            to.controlledIds.clear();
            to.trappedIds.clear();
            for (const auto& ref : from.controlled) to.controlledIds.push_back(ref->getId());
            for (const auto& ref : from.trapped) to.trappedIds.push_back(ref->getId());
        }));
    return &table;
}

void Component_GhostBoss::onAttach()
{
    Component::onAttach();
    // The states are rebuilt from nothing, so current must not keep pointing at one of the old
    // ones.
    states.clear();
    current = nullptr;
    addState<InvalidState>();
    addState<DoNothingState>();
    addState<WaitState>();
    addState<CheckCloseState>([this](Entity* victim) { engageTarget(victim); });
    Pursue* pursue = addState<Pursue>();
    pursue->steering.setEntity(owner);
    pursue->steering.setMaxSpeed(1.0f);
    pursue->steering.setMaxForce(0.25f);
    pursue->steering.setSlowingDistance(5.0f);
    pursue->steering.setArrivalDistance(2.0f);
    addState<LoadState>([this](LoadState* load) { afterLoad(load); });
    current = getState(InvalidState::stateId());
    // Attaching overwrites the tuning values, so loaded or copied ones last only if they are
    // applied afterwards.
    afterAttackWait = 1.0f;
    respawnHandTime = 3.0f;
    maxHealthRemovedWithoutHands = 2.0;
    facing = 1;
    attackPending = false;
    respawnTimer = 0.0f;
    damageWithoutHands = 0.0f;
    target.setOnRemoved([this](Entity*) { targetLost(); });
    if (owner == nullptr) return;
    for (const StringHash& name : {entity_events::BeginDie, entity_events::Sensed, entity_events::AnimationEnded,
                                   entity_events::Removed, BOSS_STEER_DONE, entity_events::Hurt})
        owner->addListener(this, name);
    qz::tools::GlobalNotifier::getInstance().addListener(this, BOSS_STARTED_CONTROL);
}

void Component_GhostBoss::onDetach()
{
    target.reset();
    controlled.clear();
    trapped.clear();
    controlledIds.clear();
    trappedIds.clear();
    // The global notifier outlives this component and would otherwise go on calling it.
    qz::tools::GlobalNotifier::getInstance().removeListenerFromAllEvents(this);
    Component::onDetach();
}

Component_GhostBoss::Pursue* Component_GhostBoss::getPursue() const
{
    return static_cast<Pursue*>(getState(Pursue::stateId()));
}

bool Component_GhostBoss::inPursue() const
{
    return current != nullptr && current->id() == Pursue::stateId();
}

const CategoryMask& Component_GhostBoss::getCloseCategories() const
{
    // Static because a reference to it is returned when the state is missing.
    static const CategoryMask none;
    const auto* close = static_cast<const CheckCloseState*>(getState(CheckCloseState::stateId()));
    return close != nullptr ? close->categories : none;
}

Component_GhostBossHand* Component_GhostBoss::handOf(const Entity* hand)
{
    return hand != nullptr ? dynamic_cast<Component_GhostBossHand*>(hand->getComponent(BOSS_HAND_COMPONENT)) : nullptr;
}

std::vector<Entity*> Component_GhostBoss::getControlledHands() const
{
    // A separate list of pointers, so a caller can loop over it while references move between
    // controlled and trapped. References without an entity are left out.
    std::vector<Entity*> hands;
    for (const auto& ref : controlled)
        if (ref->get() != nullptr) hands.push_back(ref->get());
    return hands;
}

std::vector<Entity*> Component_GhostBoss::getTrappedHands() const
{
    std::vector<Entity*> hands;
    for (const auto& ref : trapped)
        if (ref->get() != nullptr) hands.push_back(ref->get());
    return hands;
}

void Component_GhostBoss::face()
{
    if (owner == nullptr) return;
    auto* render = dynamic_cast<Component_Render*>(owner->getComponent(BOSS_RENDER));
    if (Entity* victim = target.get()) {
        // Equal centres count as the target being on the left. Without a target the sprite's
        // present flip decides, so the boss does not turn.
        facing = victim->getCenterX() > owner->getCenterX() ? 1 : -1;
    } else {
        facing = render != nullptr && render->getFlipX() ? 1 : -1;
    }
    if (render != nullptr) render->setFlipX(facing == 1);
}

void Component_GhostBoss::setHoverTarget()
{
    Pursue* pursue = getPursue();
    if (pursue == nullptr) return;
    if (target.get() == nullptr) {
        pursue->steering.setTarget(nullptr);
        return;
    }
    // Facing 1 gives an x offset of -10, left of the target, and facing -1 gives +10. face must
    // therefore run before this.
    pursue->steering.setTarget(new SteeringBehaviour::EntityTarget(
        target.get(), cocos2d::Vec2(-BOSS_HOVER_BACK * static_cast<float>(facing), BOSS_HOVER_UP)));
}

void Component_GhostBoss::refaceHands()
{
    for (Entity* hand : getControlledHands()) {
        if (Component_GhostBossHand* part = handOf(hand)) {
            part->face(facing);
            part->place(facing);
        }
    }
}

void Component_GhostBoss::startFight()
{
    BossHudHost& hud = BossHudHost::get();
    // The health bar belongs to the arcade display alone; the music changes either way.
    if (hud.isArcadeShowing() && owner != nullptr) hud.showBossHealthBar(owner->getType().text());
    hud.playSong(BOSS_MUSIC);
}

void Component_GhostBoss::endFight()
{
    BossHudHost& hud = BossHudHost::get();
    if (hud.isArcadeShowing()) hud.hideBossHealthBar();
    hud.playPreviousMusic();
}

void Component_GhostBoss::onStateCallback(int32_t number)
{
    switch (number) {
    case Engage:
        engage();
        break;
    case Launch:
        launchAttack();
        break;
    case AfterAttack:
        afterAttack();
        break;
    default:
        // GoIdle lands here, as does any number without a case of its own.
        goIdle();
        break;
    }
}

void Component_GhostBoss::goIdle()
{
    Component_Animation::playLoopOn(owner, "HeadIdle");
    setState(getState(CheckCloseState::stateId()));
    face();
    for (Entity* hand : getControlledHands())
        if (Component_GhostBossHand* part = handOf(hand)) part->idleFollow();
}

void Component_GhostBoss::engage()
{
    // Without a target there is nobody to hover beside: the boss watches again.
    if (target.get() == nullptr) {
        goIdle();
        return;
    }
    Component_Animation::playLoopOn(owner, "HeadIdle");
    setState(getPursue());
    face();
    setHoverTarget();
    for (Entity* hand : getControlledHands())
        if (Component_GhostBossHand* part = handOf(hand)) part->closeFollow();
}

void Component_GhostBoss::engageTarget(Entity* victim)
{
    // The target must be set before engage, which goes idle when there is none.
    target.set(victim);
    // A victim without a cell is not filed on the board, so the reference listens to it directly
    // and still learns of its removal.
    if (victim != nullptr && victim->getCell() == nullptr) victim->addListener(&target, entity_events::Removed);
    startFight();
    engage();
}

void Component_GhostBoss::telegraph()
{
    Component_Animation::playOnceOn(owner, "HeadTelegraph");
    // This wait is the second route to launchAttack, so the attack comes even if no animation end
    // is reported. handCaptured recognises a running telegraph by the Launch number.
    wait(BOSS_TELEGRAPH_WAIT, Launch);
}

void Component_GhostBoss::launchAttack()
{
    if (!controlled.empty()) {
        // The front hand attacks and goes to the back, so the hands alternate: from swipe, slam
        // the swipe hand attacks and the order becomes slam, swipe. The other hands only follow.
        // With no controlled hand the boss still plays the attack and waits.
        std::unique_ptr<EntityRef> first = std::move(controlled.front());
        controlled.erase(controlled.begin());
        Entity* attacker = first->get();
        controlled.push_back(std::move(first));
        for (Entity* hand : getControlledHands()) {
            Component_GhostBossHand* part = handOf(hand);
            if (part == nullptr) continue;
            if (hand == attacker) {
                part->startAttack();
            } else {
                part->idleFollow();
            }
        }
    }
    Component_Animation::playLoopOn(owner, "HeadAttack");
    wait(BOSS_ATTACK_WAIT, AfterAttack);
}

void Component_GhostBoss::afterAttack()
{
    Component_Animation::playLoopOn(owner, "HeadIdle");
    for (Entity* hand : getControlledHands())
        if (Component_GhostBossHand* part = handOf(hand)) part->idleFollow();
    face();
    // Outside Pursue this is skipped, as engage sets the hover point anew after the wait.
    if (inPursue()) setHoverTarget();
    wait(afterAttackWait, Engage);
}

void Component_GhostBoss::targetLost()
{
    endFight();
    goIdle();
}

// The list owns the new reference; the returned pointer is valid only while it stays in controlled
// or trapped.
EntityRef* Component_GhostBoss::watch(Entity* hand)
{
    auto ref = std::make_unique<EntityRef>();
    ref->set(hand);
    // A hand made this step is not filed on the board yet: listen to it all the same.
    if (hand != nullptr && hand->getCell() == nullptr) hand->addListener(ref.get(), entity_events::Removed);
    ref->setOnRemoved([this](Entity*) { handRemoved(); });
    EntityRef* raw = ref.get();
    controlled.push_back(std::move(ref));
    return raw;
}

std::unique_ptr<EntityRef> Component_GhostBoss::takeRef(HandList& list, Entity* hand)
{
    for (auto it = list.begin(); it != list.end(); ++it) {
        if ((*it)->get() == hand) {
            // The reference is moved out before its empty slot is erased. It keeps its removal
            // callback, so a hand stays watched when it changes lists.
            std::unique_ptr<EntityRef> ref = std::move(*it);
            list.erase(it);
            return ref;
        }
    }
    return nullptr;
}

void Component_GhostBoss::recreateHands()
{
    EntityManager* manager = getManager();
    if (manager == nullptr || owner == nullptr) return;
    for (const StringHash& name : {Component_GhostBossHand::SWIPE, Component_GhostBossHand::SLAM}) {
        bool present = false;
        // A trapped hand counts as present and gets no double: with swipe trapped and slam gone,
        // only slam is made.
        for (const HandList* list : {&controlled, &trapped}) {
            for (const auto& ref : *list) {
                const Component_GhostBossHand* part = handOf(ref->get());
                present = present || (part != nullptr && part->getMode() == name);
            }
        }
        if (present) continue;
        Entity* hand = createAnnouncedEntity(BOSS_HAND_TYPE, owner->getX(), owner->getY());
        Component_GhostBossHand* part = handOf(hand);
        if (part == nullptr) {
            // An entity of the hand type that lacks the hand component is of no use to the boss
            // and is removed again.
            if (hand != nullptr) hand->remove(removal_causes::arbitrary);
            continue;
        }
        part->setMode(name);
        part->attachToBoss(owner, facing, getCloseCategories());
        if (inPursue()) {
            part->closeFollow();
        } else {
            part->idleFollow();
        }
        watch(hand);
    }
    respawnTimer = 0.0f;
    damageWithoutHands = 0.0f;
}

void Component_GhostBoss::setEtherealResistance(float amount)
{
    if (owner == nullptr) return;
    if (auto* defense = dynamic_cast<Component_Defense*>(owner->getComponent(BOSS_DEFENSE)))
        defense->setResistance(new Damage::MatchType(BOSS_ETHEREAL), amount);
}

void Component_GhostBoss::handCaptured(Entity* hand)
{
    std::unique_ptr<EntityRef> ref = takeRef(controlled, hand);
    if (ref == nullptr) return;
    trapped.push_back(std::move(ref));
    auto* waiting = static_cast<WaitState*>(getState(WaitState::stateId()));
    // Losing a hand during the telegraph breaks the attack off and returns to hovering. Waits for
    // other callbacks run on.
    if (waiting != nullptr && waiting->isCurrent() && waiting->callbackNumber == Launch) engage();
}

void Component_GhostBoss::handReleased(Entity* hand)
{
    std::unique_ptr<EntityRef> ref = takeRef(trapped, hand);
    if (ref == nullptr) return;
    controlled.push_back(std::move(ref));
    Component_GhostBossHand* part = handOf(hand);
    if (part == nullptr) return;
    // The freed hand takes up the way of following that suits the present state.
    if (inPursue()) {
        part->closeFollow();
    } else {
        part->idleFollow();
    }
}

void Component_GhostBoss::handRemoved()
{
    // The reference that lost its entity is empty now (and no longer waits for an id).
    for (HandList* list : {&controlled, &trapped}) {
        for (auto it = list->begin(); it != list->end(); ++it) {
            // An unresolved reference also has no entity but still carries an id to look up, so it
            // must stay.
            if ((*it)->get() == nullptr && !(*it)->isUnresolved()) {
                list->erase(it);
                break;
            }
        }
    }
    // Each loss restarts the full respawn time. Only when the last hand is gone does the boss lose
    // its resistance and does the damage count begin at 0.
    respawnTimer = 0.0f;
    if (controlled.empty() && trapped.empty()) {
        setEtherealResistance(0.0f);
        damageWithoutHands = 0.0f;
    }
}

void Component_GhostBoss::removeHands()
{
    HandList hands;
    // The references leave the member lists first, so nothing that removal sets off can change the
    // list being looped over.
    for (HandList* list : {&controlled, &trapped})
        for (auto& ref : *list) hands.push_back(std::move(ref));
    controlled.clear();
    trapped.clear();
    for (auto& ref : hands) {
        Entity* hand = ref->get();
        // Letting go before the removal keeps handRemoved from running for these hands, which
        // would set respawnTimer back to 0. The pointer is fetched first because the reference is
        // empty afterwards.
        ref->reset();
        if (hand != nullptr) hand->remove(removal_causes::finished);
    }
}

bool Component_GhostBoss::isDying() const
{
    const auto* defense =
        owner != nullptr ? dynamic_cast<const Component_Defense*>(owner->getComponent(BOSS_DEFENSE)) : nullptr;
    return defense != nullptr && defense->isDead();
}

void Component_GhostBoss::update(float dt)
{
    Component_StateMachine::update(dt);
    // A dying boss grows no hands, whatever its timer says.
    if (countHands() >= 2 || isDying()) return;
    respawnTimer += dt;
    // recreateHands sets the timer back to 0. If it returns early for want of a manager, the timer
    // stays above the limit and the next update tries again.
    if (respawnTimer > respawnHandTime) {
        recreateHands();
        setEtherealResistance(HANDS_RESISTANCE);
    }
}

// Turns the saved ids into references, then picks the target, then restores the state, because the
// later steps use the results of the earlier ones.
void Component_GhostBoss::afterLoad(LoadState* load)
{
    EntityManager* manager = getManager();
    const CategoryMask mine = owner != nullptr ? owner->getCategories() : CategoryMask();
    auto resolveInto = [&](std::vector<uint32_t>& ids, HandList& into) {
        for (uint32_t id : ids) {
            auto ref = std::make_unique<EntityRef>();
            ref->setId(id);
            // Ids that match no entity, or one that is not a hand, are dropped; the respawn timer
            // makes up for them.
            if (manager == nullptr || !ref->resolve(*manager, mine)) continue;
            Component_GhostBossHand* part = handOf(ref->get());
            if (part == nullptr) continue;
            ref->setOnRemoved([this](Entity*) { handRemoved(); });
            part->attachToBoss(owner, facing, getCloseCategories());
            into.push_back(std::move(ref));
        }
        ids.clear();
    };
    controlled.clear();
    trapped.clear();
    resolveInto(controlledIds, controlled);
    HandList held;
    resolveInto(trappedIds, held);
    for (auto& ref : held) {
        const Component_GhostBossHand* part = handOf(ref->get());
        // A hand saved as trapped stays so only if a trap still holds it; otherwise it returns to
        // the boss, as no release would ever come.
        if (part != nullptr && part->isHeldByTrap()) {
            trapped.push_back(std::move(ref));
        } else {
            controlled.push_back(std::move(ref));
        }
    }
    if (countHands() < 2) respawnTimer = 0.0f;
    State* saved = load->next;
    Entity* victim = nullptr;
    if (manager != nullptr && targetId != 0) {
        // One id can give several entities, so the first one in the watched categories is taken.
        for (Entity* candidate : manager->getEntitiesById(targetId)) {
            if (candidate->hasAnyCategory(getCloseCategories())) {
                victim = candidate;
                break;
            }
        }
    }
    targetId = 0;
    if (victim == nullptr || saved == nullptr || saved->id() == InvalidState::stateId()) {
        target.reset();
        goIdle();
        return;
    }
    target.set(victim);
    // The saved state is put in place directly, without going through setState.
    current = saved;
    face();
    if (inPursue()) {
        // The steering target is not saved, so a boss loaded while hovering needs it built again,
        // after face has settled the side.
        setHoverTarget();
        for (Entity* hand : getControlledHands())
            if (Component_GhostBossHand* part = handOf(hand)) part->closeFollow();
        startFight();
    }
}

void Component_GhostBoss::onEntityEvent(const EntityEvent& event)
{
    if (owner == nullptr) return;
    if (event.is(entity_events::AnimationEnded)) {
        const auto* ended = dynamic_cast<const EventAnimationEnded*>(&event);
        if (ended == nullptr) return;
        if (ended->animID == "HeadTelegraph") {
            // launchAttack also plays "HeadAttack", as a loop. The flag marks the single run that
            // follows a telegraph, so an end reported for the loop does not launch another attack.
            attackPending = true;
            Component_Animation::playOnceOn(owner, "HeadAttack");
        } else if (ended->animID == "HeadAttack" && attackPending) {
            attackPending = false;
            launchAttack();
        }
    } else if (event.is(BOSS_STEER_DONE)) {
        // With every hand trapped or gone the boss keeps hovering and does not telegraph.
        if (inPursue() && !getControlledHands().empty()) telegraph();
    } else if (event.is(entity_events::Hurt)) {
        const auto* hurt = dynamic_cast<const EventHurt*>(&event);
        // Damage counts only while the boss has no hands. With the limit at 2, hits of 1 and 1 are
        // not enough, but a further 0.5 brings the hands back ahead of the timer.
        if (hurt == nullptr || countHands() > 0 || isDying()) return;
        damageWithoutHands += hurt->damage;
        if (damageWithoutHands > maxHealthRemovedWithoutHands) {
            recreateHands();
            setEtherealResistance(HANDS_RESISTANCE);
        }
    } else if (event.is(entity_events::BeginDie)) {
        if (auto* defense = dynamic_cast<Component_Defense*>(owner->getComponent(BOSS_DEFENSE))) {
            defense->syncDeathDuration();
            defense->setShowDyingPuff(false);
        }
        if (auto* physics = dynamic_cast<Component_Physics*>(owner->getComponent(BOSS_PHYSICS)))
            physics->setVelocity(0.0f, 0.0f);
        // A wait this long parks the machine, so no attack or hover step runs while the death
        // plays.
        wait(1000.0f, GoIdle);
        // A running countdown is pushed far back: from -100 it needs more than 103 to pass the
        // default limit of 3. update also stops for a dying boss.
        if (respawnTimer > 0.0f) respawnTimer = -100.0f;
        removeHands();
    } else if (const auto* removed = dynamic_cast<const EventRemoved*>(&event)) {
        // Removals of other entities are ignored; only the boss's own ends the fight.
        if (removed->entity != owner) return;
        removeHands();
        target.reset();
        endFight();
        // The defeat is announced only for a death, not when the boss is taken off the board for
        // another reason.
        if (removed->cause == removal_causes::died) postGameEvent(BOSS_DEFEATED);
    }
}

void Component_GhostBoss::onEvent(const std::string& name, const qz::tools::Any&)
{
    if (name != BOSS_STARTED_CONTROL || current == nullptr) return;
    const int32_t id = current->id();
    // In these states there is no fight to show. In the others the health bar and music are
    // started again.
    if (id == InvalidState::stateId() || id == CheckCloseState::stateId() || id == LoadState::stateId()) return;
    startFight();
}
