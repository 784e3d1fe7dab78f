/*
 * Keeps an entity's health, lives, invulnerability and stun, and carries out its death. A hit
 * enters through hurt() or applyDamage(), which filters it, takes the health and calls die() when
 * none is left. die() marks the entity dead and starts the death sequence; update() then waits for
 * that sequence before it removes the entity or, under the lives system, leaves it in place for a
 * restore. Health is shown on the display found at BoardReady, or else on the head-up controls
 * when the owner has an enabled Controllable component. The effect spawners at the end share none
 * of this state.
 */
#include "entities/Component_Defense.h"

#include <algorithm>
#include <cmath>

#include "entities/Component_Animation.h"
#include "entities/Component_Effects.h"
#include "entities/Component_Render.h"
#include "entities/DeathSequence.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/EntityHost.h"
#include "entities/LifeInterfaces.h"
#include "fields/FieldTable.h"
#include "foundation/GameEvents.h"
#include "foundation/JSONNode.h"
#include "foundation/Random.h"
#include "world/BoardHost.h"
#include "world/GameBoard.h"

using qz::tools::JSONNode;

namespace {

const StringHash MOTION("Motion");
const StringHash ANIMATION("Animation");
const StringHash RENDER("Render");
const StringHash PHYSICS("Physics");
const StringHash ATTACK("Attack");
const StringHash GUARD("Guard");
const StringHash EFFECTS("Effects");
const StringHash CONTROLLABLE("Controllable");
const StringHash DEFENSE_DISPLAY("DefenseDisplay");
const StringHash DEFAULT_SEQUENCE("Default");
const StringHash DEAD_CONTROLLING("deadControlling");

bool hasDeathSequence(const Component_Defense& defense)
{
    return defense.getDeathSequence() != nullptr;
}

// The sequence when it is the default one (the only one with a dying puff).
DefaultDeathSequence* defaultSequenceOf(const Component_Defense& defense)
{
    return dynamic_cast<DefaultDeathSequence*>(defense.getDeathSequence());
}
const StringHash KILLED_BY_PLAYER("killedByPlayer");

// The smallest damage that counts as a hit.
constexpr float LEAST_DAMAGE = 0.05f;
// Thirty days.
constexpr float FOREVER = 2592000.0f;
// Lives and hearts the head-up display has room for.
constexpr int32_t MOST_LIVES = 8;
// showLifeIcons() sets eight heart containers, 0 to 7, so this limit and that loop have to change
// together.
constexpr float MOST_HEARTS = 8.0f;
// The kind of the editor's play test (GameMode::CREATE).
constexpr int32_t CREATE_MODE = 2;
constexpr float PI = 3.14159265358979f;

// Null covers a null entity, a missing component and one of another class, so callers need a
// single test.
template <class T>
T* componentOf(const Entity* entity, const StringHash& type)
{
    return entity != nullptr ? dynamic_cast<T*>(entity->getComponent(type)) : nullptr;
}

bool isCreateMode(const Entity* entity)
{
    const GameBoard* board = entity != nullptr ? entity->getBoard() : nullptr;
    return board != nullptr && board->getHost().getModeKind() == CREATE_MODE;
}

void setHudControl(const std::string& path, bool visible)
{
    EntityHost::get().setArcadeControlVisible(path, visible);
}

bool arcadeScreenOnTop()
{
    return EntityHost::get().isArcadeScreenOnTop();
}

} // namespace

StringHash Component_DefenseDisplay::typeName() const
{
    return DEFENSE_DISPLAY;
}

// ---------------------------------------------------------------- life cycle

Component_Defense::Component_Defense() = default;

Component_Defense::~Component_Defense()
{
    // The list holds plain pointers that this component owns; the death sequence is freed by its
    // own smart pointer.
    clearResistances();
}

// healthCount and useLivesSystem stand after the fields their defaults come from: "maxHealth" 3
// without "healthCount" gives 3 health, and "lives" 3 without "useLivesSystem" turns the lives
// system on.
const FieldTable* Component_Defense::fieldTable() const
{
    using D = Component_Defense;
    // The death sequence's keys follow "deathSeq", which makes the sequence; its other keys
    // are written only while there is one. The resistances are read by deserialize.
    static const FieldTable table = FieldTable::of<D>(
        field::saved("maxHealth", &D::maxHealth, 1.0f),
        field::saved("healthCount", &D::healthCount).defaultFrom([](const D& d) { return d.maxHealth; }),
        field::saved("defense", &D::defense, 0.0f), field::saved("invulnTime", &D::invulnTime, 0.6f),
        field::saved("invulnCount", &D::invulnCount, 0.0f), field::saved("stunTime", &D::stunTime, 0.4f),
        field::saved("stunCount", &D::stunCount, 0.0f), field::saved("dead", &D::dead, false),
        field::saved("tankWhileAttaking", &D::tankWhileAttaking, false),
        field::saved("stopOnHurt", &D::stopOnHurt, true),
        field::saved("canReceiveExtraLives", &D::canReceiveExtraLives, true), field::saved("lives", &D::lives),
        field::saved("useLivesSystem", &D::useLivesSystem).defaultFrom([](const D& d) { return d.lives > 1; }),
        field::saved("pauseTime", &D::pauseTime), field::copied(&D::guarding), field::copied(&D::extraLivesReceived),
        field::savedVia<D, std::string>(
            "deathSeq", [](const D& d) { return d.deathSequence != nullptr ? d.deathSequence->typeName().text() : ""; },
            [](D& d, const std::string& kind) {
                // The reset frees the earlier sequence together with its duration and flags, so
                // the keys below must come later to fill the new one.
                d.deathSequence.reset(DeathSequence::create(kind));
                d.deathSequence->entity = d.owner;
            },
            std::string())
            .writtenWhen(hasDeathSequence)
            .notCopied(),
        field::savedVia<D, bool>(
            "showDyingPuff",
            [](const D& d) { return defaultSequenceOf(d) != nullptr && defaultSequenceOf(d)->showDyingPuff; },
            [](D& d, const bool& puff) {
                // Another kind of sequence has no puff, and the value is then dropped.
                if (auto* standard = defaultSequenceOf(d)) standard->showDyingPuff = puff;
            },
            true)
            .writtenWhen([](const D& d) { return defaultSequenceOf(d) != nullptr; })
            .notCopied(),
        field::savedVia<D, float>(
            "persistence", [](const D& d) { return d.deathSequence != nullptr ? d.deathSequence->duration : 0.0f; },
            [](D& d, const float& seconds) {
                // Without a sequence there is nowhere to keep the value and it is dropped; the two
                // drop flags below follow the same rule.
                if (d.deathSequence != nullptr) d.deathSequence->duration = seconds;
            },
            1.6f)
            .writtenWhen(hasDeathSequence)
            .notCopied(),
        field::savedVia<D, bool>(
            "shouldDrop", [](const D& d) { return d.deathSequence != nullptr && d.deathSequence->shouldDrop; },
            [](D& d, const bool& drop) {
                if (d.deathSequence != nullptr) d.deathSequence->shouldDrop = drop;
            },
            false)
            .writtenWhen([](const D& d) { return d.deathSequence != nullptr && d.deathSequence->shouldDrop; })
            .notCopied(),
        field::savedVia<D, bool>(
            "alwaysDrop", [](const D& d) { return d.deathSequence != nullptr && d.deathSequence->alwaysDrop; },
            [](D& d, const bool& drop) {
                if (d.deathSequence != nullptr) d.deathSequence->alwaysDrop = drop;
            },
            false)
            .writtenWhen([](const D& d) { return d.deathSequence != nullptr && d.deathSequence->alwaysDrop; })
            .notCopied(),
        field::writtenNode<D>("resistances",
                              [](const D& d) -> JSONNode* {
                                  if (d.resistances.empty()) return nullptr;
                                  JSONNode* list = JSONNode::newArray();
                                  for (const auto& [rule, amount] : d.resistances) {
                                      // An entry is the rule's own object with "amount" added,
                                      // which deserialize() hands back to readResistance() as one
                                      // node.
                                      JSONNode* entry = rule->serialize();
                                      entry->addNodeToObject("amount", JSONNode::newNumber(amount));
                                      list->addNodeToArray(entry);
                                  }
                                  return list;
                              }),
        // A copy has no display of its own yet; its sequence and rules are made anew.
        field::copiedBy<D>([](const D& from, D& to) {
            to.display = nullptr;
            if (from.deathSequence != nullptr) {
                // Each component owns its sequence, so sharing the pointer would free it twice.
                // The entity is set after copyTo(), which makes the new sequence act on the
                // target's owner whatever was copied.
                to.deathSequence.reset(DeathSequence::create(from.deathSequence->typeName()));
                from.deathSequence->copyTo(to.deathSequence.get());
                to.deathSequence->entity = to.owner;
            } else {
                to.deathSequence.reset();
            }
            // setResistance() takes over the clone and replaces an equal rule; rules that only the
            // target had stay in its list.
            for (const auto& [rule, amount] : from.resistances) to.setResistance(rule->clone(), amount);
            if (!from.hurtSoundPath.empty()) to.hurtSoundPath = from.hurtSoundPath;
        }));
    return &table;
}

void Component_Defense::onAttach()
{
    Component::onAttach();
    maxHealth = 5.0f;
    healthCount = 5.0f;
    defense = 0.0f;
    guarding = false;
    invulnTime = 1.6f;
    // Both counts start full, so a component that is attached but never read begins with 1.6 s of
    // invulnerability and 0.8 s of stun, whereas the field table's default for both is 0.
    invulnCount = 1.6f;
    stunTime = 0.8f;
    stunCount = 0.8f;
    dead = false;
    tankWhileAttaking = false;
    useLivesSystem = false;
    pauseTime = 2.0f;
    lives = 1;
    extraLivesReceived = 0;
    canReceiveExtraLives = true;
    display = nullptr;
    deathSequence.reset();
    clearResistances();
    // One of the template's "on_get_hurt" sounds; a plain text or an empty list gives none.
    hurtSoundPath = owner != nullptr ? owner->getSfx("on_get_hurt") : std::string();
    if (owner != nullptr) {
        owner->addListener(this, entity_events::BoardReady);
        owner->addListener(this, entity_events::EventRestoreState);
    }
}

void Component_Defense::onDetach()
{
    // The display belongs to its own entity and is only forgotten here, while the sequence is
    // owned and freed. The resistances stay until the next onAttach() or the destructor.
    display = nullptr;
    deathSequence.reset();
    Component::onDetach();
}

bool Component_Defense::deserialize(const JSONNode* json)
{
    if (!Component::deserialize(json)) return false;
    const PropertySource source = findProperty("resistances", json, templateNode, false);
    if (source.node != nullptr && source.node->isArray()) {
        for (const JSONNode* entry : source.node->as_array()) {
            float amount = 0.0f;
            // The list takes ownership of the rule. Rules add to those already present, an equal
            // one being replaced, and an entry that yields no rule is skipped.
            if (Damage::Match* rule = Damage::readResistance(entry, amount)) setResistance(rule, amount);
        }
    }
    refreshDisplay();
    return true;
}

void Component_Defense::onEntityEvent(const EntityEvent& event)
{
    if (event.is(entity_events::BoardReady)) {
        // Until this event display is null, and refreshDisplay() takes its other branch.
        display = findDefenseDisplay(owner);
        if (display != nullptr) display->attachDefense(this);
        if (deathSequence != nullptr) deathSequence->entity = owner;
    } else if (event.is(entity_events::EventRestoreState)) {
        if (owner == nullptr || !owner->hasAnyCategory(categories::RESTORABLE)) return;
        EntityHost& host = EntityHost::get();
        if (!isCreateMode(owner) && host.hasStoryCampaign()) host.restartStoryLevel();
        revive();
    }
}

void Component_Defense::revive()
{
    // This puts update() back on its living branch, which also refreshes the display at the next
    // step. lives keeps its value, so a revival costs nothing beyond the life the fatal hit took.
    dead = false;
    healthCount = maxHealth;
    invulnCount = 0.0f;
    stunCount = 0.0f;
    syncDeathDuration();
}

// ---------------------------------------------------------------- damage

bool Component_Defense::applyDamage(const DamageInfo& info, bool shouldDrop, bool ignoreAttack)
{
    if (!enabled || owner == nullptr) return false;
    // Tested before invulnerability, so a guarded hit is deflected even while invulnCount runs.
    // Without a Guard part the hit is still refused.
    if (guarding) {
        if (auto* guard = findPart<HitDeflector>(owner, GUARD)) guard->deflect();
        return false;
    }
    if (invulnCount > 0.0f) return false;
    const float resistance = findResistance(info);
    // A resistance is the share taken away, and defense is subtracted after it: amount 4,
    // resistance 0.25 and defense 1 give 0.75 * 4 - 1 = 2. A resistance of 1 blocks the hit, a
    // negative one enlarges it, and the lower bound keeps a high defense from healing.
    const float damage = std::max(0.0f, (1.0f - resistance) * info.amount - defense);
    if (damage < LEAST_DAMAGE) return false;

    if (!ignoreAttack) {
        if (auto* attack = findPart<AttackState>(owner, ATTACK)) {
            const float t = attack->getRunningAttackTime();
            if (tankWhileAttaking && t > attack->getTankTimeStart() && t < attack->getTankTimeEnd()) {
                // Inside the tank window, both ends excluded, the hit counts as landed but costs
                // no health and leaves the attack running. Invulnerability starts all the same, so
                // the same contact does not land again at the next step.
                invulnCount = invulnTime;
                return true;
            }
            attack->stopAttack();
        }
    }

    auto* motion = findPart<MotionControl>(owner, MOTION);
    auto* animation = componentOf<Component_Animation>(owner, ANIMATION);
    auto* render = componentOf<Component_Render>(owner, RENDER);
    auto* physics = findPart<PhysicsControl>(owner, PHYSICS);

    healthCount -= damage;
    // Set before anything is dispatched, so a listener that damages the owner again is turned away
    // by the test at the top.
    invulnCount = invulnTime;
    stunCount = stunTime;

    // The reaction needs all four parts; an entity lacking one still loses health and is stunned,
    // but shows no hurt animation. Testing for frame 0 is enough to know that an animation exists.
    // In liquid "SwimHurt" is preferred, with "Hurt" as the fallback.
    if (motion != nullptr && animation != nullptr && render != nullptr && physics != nullptr) {
        if (stopOnHurt) physics->setVelocityX(0.0f);
        const char* hurtAnimation = nullptr;
        if (motion->isInLiquid() && render->hasFrame("SwimHurt0")) {
            hurtAnimation = "SwimHurt";
        } else if (render->hasFrame("Hurt0")) {
            hurtAnimation = "Hurt";
        }
        if (hurtAnimation != nullptr) {
            motion->stop();
            animation->play(hurtAnimation, animation->frameRate, false, false);
        }
    }

    // Written by each hit that takes health and before die(), so the sequence starts with the flag
    // of the killing hit.
    if (deathSequence != nullptr) deathSequence->shouldDrop = shouldDrop;
    refreshDisplay();

    // The negated comparison also takes a NaN health as death.
    if (!(healthCount > 0.0f)) {
        lives -= 1;
        // With 3 lives a fatal hit leaves 2 and full health, yet the entity still goes through its
        // death; the health is there for when it comes back. With 1 life the count reaches 0 and
        // the health stays used up.
        if (lives > 0) healthCount = maxHealth;
        die(info);
        return true;
    }

    playHurtSound(info);
    static EventHurt hurtEvent;
    // The record is shared by all instances, so both fields are set for each hit. damage is the
    // amount really taken, after resistance and defense.
    hurtEvent.damage = damage;
    hurtEvent.source = info.source;
    owner->dispatch(hurtEvent);
    return true;
}

void Component_Defense::playHurtSound(const DamageInfo& info)
{
    const GameBoard* board = owner->getBoard();
    if (board == nullptr) return;
    // A drowning VEHICLE, or an entity that is not CONTROLLED, falls through to its own hurt
    // sound.
    if (info.type == damage_types::Drown && owner->hasAnyCategory(categories::CONTROLLED) &&
        owner->hasNoCategory(categories::VEHICLE)) {
        board->getHost().playSoundEffect(OXYGEN_HURT_SOUND);
    } else if (!hurtSoundPath.empty()) {
        board->getHost().playSoundEffect(hurtSoundPath);
    }
}

bool Component_Defense::hurt(const DamageInfo& info, float impulseX, float impulseY, bool shouldDrop, bool ignoreAttack,
                             bool force)
{
    if (!enabled || owner == nullptr) return false;
    const bool landed = applyDamage(info, shouldDrop, ignoreAttack);
    // dead is read after applyDamage(), because this very hit may have killed the owner, and a
    // dying entity is not pushed. force pushes even when the hit was refused, for instance by
    // invulnerability, but the result still reports whether it landed.
    if ((landed || force) && !dead) {
        if (auto* motion = findPart<MotionControl>(owner, MOTION)) {
            motion->stun(stunTime, impulseX, impulseY);
        } else if (auto* physics = findPart<PhysicsControl>(owner, PHYSICS)) {
            physics->setPendingVelocity(impulseX, impulseY);
        }
        EventMovedExt moved;
        moved.source = info.source;
        owner->dispatch(moved);
    }
    return landed;
}

void Component_Defense::die(const DamageInfo& info)
{
    if (dead || owner == nullptr) return;
    // Set before the dispatch, so a listener that causes another die() returns at the first test
    // and the death starts once.
    dead = true;
    static EventBeginDie beginDie;
    beginDie.dying = owner;
    beginDie.damage = info;
    owner->dispatch(beginDie);
    // Under the lives system the body stays in the world after the sequence, so it must not keep
    // drifting.
    if (useLivesSystem) {
        if (auto* physics = findPart<PhysicsControl>(owner, PHYSICS)) physics->setVelocity(0.0f, 0.0f);
    }
    if (deathSequence != nullptr) {
        // The listeners have run by now and may have exchanged the sequence, so the owner is given
        // to whichever one is present.
        deathSequence->entity = owner;
        deathSequence->start();
    }
}

void Component_Defense::heal(float amount)
{
    if (auto* effects = componentOf<Component_Effects>(owner, EFFECTS)) effects->showHealing();
    // Health is capped: 4.5 plus 1 with a maximum of 5 gives 5. dead is not touched, so healing
    // does not undo a death; revive() does.
    healthCount = std::min(healthCount + amount, maxHealth);
    refreshDisplay();
}

float Component_Defense::findResistance(const DamageInfo& info) const
{
    // The first matching rule decides and amounts are not added up, so the order of the list
    // matters.
    for (const auto& [rule, amount] : resistances)
        if (rule->matches(info)) return amount;
    return 0.0f;
}

// ---------------------------------------------------------------- invulnerability

void Component_Defense::setInvulnerable(float time, bool withShield)
{
    // The time replaces what is left and does not add to it: 2 s given while 5 s remain leaves 2
    // s. A time of 0 stops the count without restoring the look of the entity;
    // clearInvulnerability() does both.
    invulnCount = time;
    if (withShield && time > 0.0f) {
        if (auto* effects = componentOf<Component_Effects>(owner, EFFECTS)) effects->setShield(true);
    }
}

void Component_Defense::makeInvulnerableForever()
{
    // A very long count instead of a flag, so the tests of invulnCount need no extra case and
    // clearInvulnerability() can end it. At this size a float moves in steps of 0.25, so time
    // steps below 0.125 s do not lower it.
    invulnCount = FOREVER;
}

void Component_Defense::clearInvulnerability()
{
    invulnCount = 0.0f;
    // Called directly, because update() only cleans up when a running count passes zero, and a
    // count already at zero never does.
    endInvulnerability();
}

void Component_Defense::showInvulnerability()
{
    if (display != nullptr) {
        display->showInvulnerability(invulnCount, invulnTime);
        return;
    }
    if (auto* render = componentOf<Component_Render>(owner, RENDER)) {
        // The alpha swings between 95 and 255 three times a second. It is 95 with 1/6 s left and
        // climbs to 255 as the count reaches 0, so the blinking ends without a jump.
        const float blink = 95.0f + 160.0f * (0.5f + 0.5f * std::cos(6.0f * PI * invulnCount));
        render->color.a = static_cast<uint8_t>(std::clamp(static_cast<int>(blink), 0, 255));
    }
}

void Component_Defense::endInvulnerability()
{
    if (display != nullptr) {
        display->endInvulnerability();
    } else if (auto* render = componentOf<Component_Render>(owner, RENDER)) {
        render->color.a = 255;
    }
    // Runs in both cases, so an invulnerability started without a shield also takes down a shield
    // that is still up.
    if (auto* effects = componentOf<Component_Effects>(owner, EFFECTS)) effects->removeShield();
}

// ---------------------------------------------------------------- resistances

void Component_Defense::setResistance(Damage::Match* rule, float amount)
{
    if (rule == nullptr) return;
    // The rule must not be one already in the list, since an equal entry is deleted here. A
    // replaced rule moves to the end, which can change the rule findResistance() meets first.
    removeResistance(*rule);
    resistances.emplace_back(rule, amount);
}

void Component_Defense::removeResistance(const Damage::Match& rule)
{
    for (auto it = resistances.begin(); it != resistances.end(); ++it) {
        if (it->first->equals(rule)) {
            delete it->first;
            resistances.erase(it);
            // setResistance() removes an equal rule before adding, so there is at most one to
            // find; the erase has also made the iterator unusable.
            return;
        }
    }
}

void Component_Defense::clearResistances()
{
    for (auto& entry : resistances) delete entry.first;
    resistances.clear();
}

// ---------------------------------------------------------------- death sequence

void Component_Defense::setDeathSequence(const StringHash& name)
{
    // The same kind is kept as it is, so a sequence already under way goes on.
    if (deathSequence != nullptr && deathSequence->typeName() == name) return;
    std::unique_ptr<DeathSequence> replacement(DeathSequence::create(name));
    if (deathSequence != nullptr) {
        replacement->entity = deathSequence->entity;
        // The qualified call copies with the base class version, because the two sequences are of
        // different kinds; the copy made in the field table, between equal kinds, uses the virtual
        // one.
        deathSequence->DeathSequence::copyTo(replacement.get());
    }
    deathSequence = std::move(replacement);
}

float Component_Defense::getDeathDuration() const
{
    return deathSequence != nullptr ? deathSequence->duration : 0.0f;
}

void Component_Defense::setDeathDuration(float seconds)
{
    if (deathSequence != nullptr) deathSequence->duration = seconds;
}

void Component_Defense::syncDeathDuration()
{
    auto* animation = componentOf<Component_Animation>(owner, ANIMATION);
    // The -1 selects the animation's current frame rate: 5 "Dead" frames at 0.1 s make the
    // sequence last 0.5 s. Without an Animation component the duration stays as it was.
    if (animation != nullptr && deathSequence != nullptr)
        deathSequence->duration = animation->getAnimationDuration("Dead", -1.0f);
}

void Component_Defense::setShouldDrop(bool flag)
{
    if (deathSequence != nullptr) deathSequence->shouldDrop = flag;
}

void Component_Defense::setShowDyingPuff(bool flag)
{
    if (auto* standard = dynamic_cast<DefaultDeathSequence*>(deathSequence.get())) standard->showDyingPuff = flag;
}

// ---------------------------------------------------------------- stepping

void Component_Defense::update(float dt)
{
    if (owner == nullptr) return;
    // While dead neither the stun nor the invulnerability count runs; they wait for revive(),
    // which sets both to 0.
    if (dead) {
        updateDying(dt);
        return;
    }
    updateStun(dt);
    if (invulnCount > 0.0f) {
        invulnCount -= dt;
        if (invulnCount <= 0.0f) {
            // An exact zero keeps the outer test false from the next step on, so the clean-up runs
            // once.
            invulnCount = 0.0f;
            endInvulnerability();
        } else {
            showInvulnerability();
        }
    }
    refreshDisplay();
}

void Component_Defense::updateStun(float dt)
{
    if (!(stunCount > 0.0f)) return;
    stunCount = std::max(0.0f, stunCount - dt);
    auto* render = componentOf<Component_Render>(owner, RENDER);
    // The max() above yields exactly 0 at the end, so the equality is reliable. This branch runs
    // in that one step and gives the entity back its movement.
    if (stunCount == 0.0f) {
        if (auto* motion = findPart<MotionControl>(owner, MOTION)) {
            motion->resume();
            motion->resetStun();
        }
        // Only the tint goes back to white. The alpha is kept because showInvulnerability() may be
        // blinking through it at the same time.
        if (render != nullptr) render->color = cocos2d::Color4B(255, 255, 255, render->color.a);
        return;
    }
    if (render == nullptr) return;
    // A stun loaded with no stun time shows white.
    const float phase = stunTime > 0.0f ? PI * stunCount / stunTime : 0.0f;
    // The tint fades from red to white: at the full stunTime the phase is PI and v is 0, halfway v
    // is 127, and near the end it approaches 255.
    const auto v = static_cast<uint8_t>(std::clamp(static_cast<int>(255.0f * (0.5f + 0.5f * std::cos(phase))), 0, 255));
    render->color = cocos2d::Color4B(255, v, v, render->color.a);
}

void Component_Defense::updateDying(float dt)
{
    // Nothing below happens until the sequence reports its end; without a sequence the death is
    // completed at the first step.
    if (deathSequence != nullptr && !deathSequence->update(dt)) return;
    syncDeathDuration();
    refreshDisplay();
    // Under this system the owner is not removed here and dead stays set; an EventRestoreState on
    // a RESTORABLE owner ends that state through revive().
    if (useLivesSystem) {
        if (lives <= 0) {
            postGameEvent(DEAD_CONTROLLING);
            return;
        }
        if (isCreateMode(owner)) {
            EntityHost::get().closeAllPopups();
        } else if (arcadeScreenOnTop()) {
            EntityHost::get().restoreFromArcadeScreen(pauseTime);
        }
        return;
    }
    if (deathSequence != nullptr) {
        deathSequence->finish();
        if (deathSequence->isDropping()) {
            postGameEvent(KILLED_BY_PLAYER);
            // A second event names the type, so a listener can count one kind: for the type "Bat"
            // it is "killedByPlayer_Bat".
            postGameEvent(StringHash(KILLED_BY_PLAYER.text() + "_" + owner->getType().text()));
        }
    }
    // Last, since everything above still uses the owner and its death sequence.
    owner->remove(removal_causes::died);
}

// ---------------------------------------------------------------- display

Component_DefenseDisplay* Component_Defense::findDefenseDisplay(const Entity* entity)
{
    return entity != nullptr ? dynamic_cast<Component_DefenseDisplay*>(entity->findComponent(DEFENSE_DISPLAY))
                             : nullptr;
}

void Component_Defense::refreshDisplay()
{
    if (display != nullptr) {
        display->showHealth(healthCount, maxHealth);
        return;
    }
    // Only an owner with an enabled Controllable component goes further, so other entities without
    // a display neither collect extra lives nor overwrite the shared controls.
    const Component* controllable = owner != nullptr ? owner->getComponent(CONTROLLABLE) : nullptr;
    if (controllable == nullptr || !controllable->isEnabled()) return;
    // Runs with every refresh, and so at every living step without a display; a grant made during
    // play arrives at the next one.
    giveExtraLives();
    if (arcadeScreenOnTop()) showLifeIcons();
}

void Component_Defense::giveExtraLives()
{
    EntityHost& host = EntityHost::get();
    if (!host.hasStoryCampaign()) return;
    const unsigned granted = host.extraLivesGranted();
    auto tell = [&host](bool more) { host.setCanReceiveExtraLives(more); };
    // Compares totals, so each grant is paid out once: 3 granted and 1 received give 2 more. The
    // test also keeps the unsigned subtraction from wrapping. What goes over the limit is lost,
    // since the received count still rises by the full difference: 7 lives plus 2 stay at 8.
    if (extraLivesReceived < granted) {
        const uint32_t d = granted - extraLivesReceived;
        if (useLivesSystem) {
            lives = std::min<int32_t>(lives + static_cast<int32_t>(d), MOST_LIVES);
        } else {
            maxHealth = std::min(maxHealth + static_cast<float>(d), MOST_HEARTS);
            // A new heart also refills the health completely.
            healthCount = maxHealth;
        }
        tell(canReceiveExtraLives ? maxHealth < MOST_HEARTS : false);
        extraLivesReceived += d;
    }
    if (extraLivesReceived >= granted && !canReceiveExtraLives) tell(false);
}

void Component_Defense::showLifeIcons()
{
    // The life being played has no icon: 3 lives light icons 1 and 2. Both sets of controls are
    // written each time, so the set that does not apply is hidden.
    for (int i = 1; i <= 5; ++i) setHudControl("/PacmanLife0" + std::to_string(i), useLivesSystem && i < lives);
    for (int i = 0; i < 8; ++i) {
        const std::string container = "/ContainerLife" + std::to_string(i);
        setHudControl(container, !useLivesSystem && maxHealth > static_cast<float>(i));
        // A started heart counts as full: a maximum of 5 and a health of 2.5 show containers 0 to
        // 4 and fill 0, 1 and 2.
        setHudControl(container + "/Full", !useLivesSystem && healthCount > static_cast<float>(i));
    }
}

// ---------------------------------------------------------------- hit effects

namespace {

Entity* spawnCentredEffect(EntityManager* manager, const std::string& type, float x, float y, bool facingRight)
{
    // Only y is kept from going below 0; x is used as given.
    Entity* effect = createAnnouncedEntityIn(manager, type, x, std::max(y, 0.0f));
    if (effect == nullptr) return nullptr;
    if (auto* render = dynamic_cast<Component_Render*>(effect->getComponent(RENDER))) {
        render->setFlipX(!facingRight);
        // Moves the effect by half its size so that the point becomes its centre: a 32 by 32
        // effect at (100, 50) goes to (84, 34). One without a Render component keeps its corner on
        // the point.
        effect->setPosition(effect->x - effect->width / 2.0f, effect->y - effect->height / 2.0f);
    }
    return effect;
}

} // namespace

Entity* spawnHitEffect(EntityManager* manager, float x, float y, bool facingRight)
{
    // Gives 1, 2 or 3, matching "Effect_Hit1" to "Effect_Hit3"; a new effect type needs a larger
    // modulus here.
    const int n = qz::tools::rand() % 3 + 1;
    return spawnCentredEffect(manager, "Effect_Hit" + std::to_string(n), x, y, facingRight);
}

Entity* spawnNoDamageHitEffect(EntityManager* manager, float x, float y, bool facingRight)
{
    // Two variants only, "Effect_NoDamageHit1" and "Effect_NoDamageHit2".
    const int n = qz::tools::rand() % 2 + 1;
    return spawnCentredEffect(manager, "Effect_NoDamageHit" + std::to_string(n), x, y, facingRight);
}
