/*
 * Holds a list of effects and applies them to whoever grabs the owner. Loading and saving know two
 * layouts, flat keys for a single effect and an "effects" list for several, and fieldTable and
 * deserialize must agree on both. While waiting, update starts a flash at random intervals and
 * onEntityEvent returns the entity to its idle animation. A grab goes through pickUp, which calls
 * applyEffect for each list entry.
 */
#include "components/items/Component_PowerUp.h"

#include "components/control/ControlSeams.h"
#include "components/items/Component_Inventory.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Defense.h"
#include "entities/Component_Effects.h"
#include "entities/Component_Removal.h"
#include "entities/Component_Render.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "fields/FieldTable.h"
#include "foundation/JSONNode.h"
#include "foundation/Random.h"

using qz::tools::JSONNode;

namespace {

const StringHash kPowerUpDefense("Defense");
const StringHash kPowerUpDrown("Drown");
const StringHash kPowerUpEffects("Effects");
const StringHash kPowerUpWeapons("MultiWeapon");
const StringHash kPowerUpRender("Render");
const StringHash kPowerUpAnimation("Animation");

const StringHash kFood("Food");
const StringHash kHarm("Harm");
const StringHash kInvulnerability("Invulnerability");
const StringHash kAirBubble("AirBubble");
const StringHash kBigPellet("BigPellet");
const StringHash kPacStealth("PacStealth");
const StringHash kPacTimeFreeze("PacTimeFreeze");
const StringHash kSpeedMod("SpeedMod");
const StringHash kAmmo("Ammo");
const StringHash kPhysicalDamage("Physical");

std::string textOf(const JSONNode* node)
{
    return node != nullptr && node->isString() ? node->as_string() : std::string();
}

// Anything that is not a finite number within the range of a float gives the fallback, so the
// narrowing cast below cannot overflow.
float numberOf(const JSONNode* node, float fallback)
{
    double value = 0.0;
    if (node == nullptr || !node->isNumber() || !property_detail::finiteNumber(node, value) ||
        !property_detail::fitsFloat(value))
        return fallback;
    return static_cast<float>(value);
}

// One effect as saved: "powerUpType", "powerUpSubType" (when set), "value", "time", each
// under the template rule.
void writeEffectKeys(JSONNode* out, const PowerUpEffect& effect, const JSONNode* templateNode)
{
    writeProperty(out, "powerUpType", effect.type, templateNode);
    if (!effect.subType.text().empty()) writeProperty(out, "powerUpSubType", effect.subType, templateNode);
    writeProperty(out, "value", effect.value, templateNode);
    writeProperty(out, "time", effect.time, templateNode);
}

} // namespace

namespace {

// The one effect saved as flat keys (a list of one is saved so too).
bool hasOneEffect(const Component_PowerUp& power)
{
    return power.effects.size() == 1;
}
bool hasOneSubTypedEffect(const Component_PowerUp& power)
{
    return hasOneEffect(power) && !power.effects[0].subType.text().empty();
}
// Adds a default effect to an empty list so that there is something to refer to. The reference is
// valid only until the list is resized or replaced.
PowerUpEffect& firstEffect(Component_PowerUp& power)
{
    if (power.effects.empty()) power.effects.emplace_back();
    return power.effects[0];
}

} // namespace

const FieldTable* Component_PowerUp::fieldTable() const
{
    using C = Component_PowerUp;
    // The effects are read by deserialize: one as the flat keys, several as the "effects" list.
    static const FieldTable table = FieldTable::of<C>(
        field::writtenNode<C>("effects",
                              [](const C& power) -> JSONNode* {
                                  // Together with the onlyWhile conditions below, this keeps the
                                  // two layouts apart: two or more effects write the list, exactly
                                  // one writes the flat keys, and an empty list writes neither.
                                  if (power.effects.size() < 2) return nullptr;
                                  JSONNode* list = JSONNode::newArray();
                                  for (const PowerUpEffect& effect : power.effects) {
                                      JSONNode* entry = JSONNode::newObject();
                                      // No template is passed, which matches deserialize: it reads
                                      // the keys of a list entry from that entry alone.
                                      writeEffectKeys(entry, effect, nullptr);
                                      list->addNodeToArray(entry);
                                  }
                                  return list;
                              }),
        field::savedAt<C, StringHash>("powerUpType", [](C& c) -> StringHash& { return firstEffect(c).type; })
            .onlyWhile(hasOneEffect)
            .notRead()
            .notCopied(),
        field::savedAt<C, StringHash>("powerUpSubType", [](C& c) -> StringHash& { return firstEffect(c).subType; })
            .onlyWhile(hasOneSubTypedEffect)
            .notRead()
            .notCopied(),
        field::savedAt<C, float>("value", [](C& c) -> float& { return firstEffect(c).value; })
            .onlyWhile(hasOneEffect)
            .notRead()
            .notCopied(),
        field::savedAt<C, float>("time", [](C& c) -> float& { return firstEffect(c).time; })
            .onlyWhile(hasOneEffect)
            .notRead()
            .notCopied(),
        field::copiedBy<C>([](const C& from, C& to) { to.effects = from.effects; }),
        field::saved("collectEffect", &C::collectEffect, std::string("Effect_Collect")));
    return &table;
}

// Runs after the base class has read the table's fields. The old effects are dropped first, so
// reading twice does not pile them up.
bool Component_PowerUp::deserialize(const JSONNode* json)
{
    if (!Component::deserialize(json)) return false;
    effects.clear();
    // The template is searched too, so the list may come from there when the entity's own data has
    // none.
    const PropertySource list = findProperty("effects", json, templateNode, false);
    if (list.node != nullptr && list.node->isArray()) {
        for (const JSONNode* entry : list.node->as_array()) {
            PowerUpEffect effect;
            // An entry that is not an object still adds an effect, with an empty type and zeros.
            // applyEffect matches no branch for it, so it does nothing.
            const bool object = entry != nullptr && entry->isObject();
            effect.type = StringHash(object ? textOf(entry->get("powerUpType")) : std::string());
            effect.subType = StringHash(object ? textOf(entry->get("powerUpSubType")) : std::string());
            effect.value = object ? numberOf(entry->get("value"), 0.0f) : 0.0f;
            effect.time = object ? numberOf(entry->get("time"), 0.0f) : 0.0f;
            effects.push_back(effect);
        }
    } else {
        PowerUpEffect effect;
        effect.type = readProperty<StringHash>("powerUpType", StringHash("PowerUp"), json, templateNode);
        effect.subType = readProperty<StringHash>("powerUpSubType", StringHash(""), json, templateNode);
        // The fallbacks differ by layout: a missing value or time is 1 in the flat form but 0
        // inside a list entry.
        effect.value = readProperty<float>("value", 1.0f, json, templateNode);
        effect.time = readProperty<float>("time", 1.0f, json, templateNode);
        effects.push_back(effect);
    }
    return true;
}

float Component_PowerUp::freshFlashTimer()
{
    // The product is made in floating point before dividing, so the fraction is not cut to 0 or 1
    // as integer division would do. A draw at half the maximum gives about 6 seconds, the extremes
    // 4 and 8.
    return 4.0f + 4.0f * static_cast<float>(qz::tools::rand()) / static_cast<float>(qz::tools::RAND_MAX_VALUE);
}

void Component_PowerUp::onAttach()
{
    Component::onAttach();
    collectEffect.clear();
    effects.clear();
    flashTimer = freshFlashTimer();
    if (owner == nullptr) return;
    owner->addListener(this, entity_events::GrabbedBy);
    owner->addListener(this, entity_events::AnimationEnded);
}

bool Component_PowerUp::hasAnyEffectType(const std::vector<StringHash>& types) const
{
    for (const PowerUpEffect& effect : effects) {
        for (const StringHash& type : types) {
            if (effect.type == type) return true;
        }
    }
    return false;
}

void Component_PowerUp::update(float dt)
{
    flashTimer -= dt;
    if (flashTimer >= 0.0f) return;
    // The timer is renewed before the components are checked, so an entity that cannot flash looks
    // them up again only after another full wait.
    flashTimer = freshFlashTimer();
    if (owner == nullptr) return;
    auto* render = dynamic_cast<Component_Render*>(owner->getComponent(kPowerUpRender));
    auto* animation = dynamic_cast<Component_Animation*>(owner->getComponent(kPowerUpAnimation));
    // A sheet without the first flash frame keeps its current animation.
    if (render == nullptr || animation == nullptr || !render->hasFrame("Flash0")) return;
    animation->play("Flash", animation->frameRate, false, false);
    animation->resume();
}

// Only an enabled grabber is passed on, a check pickUp does not repeat. The end of whichever
// animation was playing leads to "Idle", which brings the entity back after a flash.
void Component_PowerUp::onEntityEvent(const EntityEvent& event)
{
    if (owner == nullptr) return;
    if (const auto* grabbed = dynamic_cast<const EventGrabbedBy*>(&event)) {
        if (grabbed->grabber != nullptr && grabbed->grabber->isEnabled()) pickUp(grabbed->grabber);
        return;
    }
    if (!event.is(entity_events::AnimationEnded)) return;
    auto* animation = dynamic_cast<Component_Animation*>(owner->getComponent(kPowerUpAnimation));
    if (animation == nullptr || owner->getComponent(kPowerUpRender) == nullptr) return;
    animation->play("Idle", animation->frameRate, true, false);
    animation->resume();
}

// The score is given before the effects. The loop walks the member list directly, so nothing
// reached from applyEffect may add or remove effects on this power-up meanwhile.
void Component_PowerUp::pickUp(Entity* collector)
{
    if (owner == nullptr || collector == nullptr) return;
    owner->giveScore();
    for (const PowerUpEffect& effect : effects) applyEffect(collector, effect);
    // A power-up below the board's zero line shows its effect at height 0: at y = -2 the effect
    // appears at 0, at y = 3 it appears at 3.
    if (!collectEffect.empty()) createAnnouncedEntity(collectEffect, owner->getX(), std::max(owner->getY(), 0.0f));
    collector->playSoundIfInView(owner->getSfx("on_pickUp"));
}

// Exactly one branch runs for each effect, and an unknown type does nothing. A collector lacking
// the component a branch needs is skipped quietly. The value and time are read only where a branch
// uses them, so invulnerability depends on the time alone and healing on the value alone.
void Component_PowerUp::applyEffect(Entity* collector, const PowerUpEffect& effect)
{
    auto* defense = dynamic_cast<Component_Defense*>(collector->getComponent(kPowerUpDefense));
    EntityManager* manager = owner != nullptr ? owner->getManager() : nullptr;
    if (effect.type == kFood) {
        if (defense != nullptr) defense->heal(effect.value);
    } else if (effect.type == kHarm) {
        // The owner is passed along as the source of the damage.
        if (defense != nullptr) defense->applyDamage(DamageInfo{effect.value, kPhysicalDamage, owner}, false, false);
    } else if (effect.type == kInvulnerability) {
        if (defense != nullptr) defense->setInvulnerable(effect.time, true);
    } else if (effect.type == kAirBubble) {
        if (auto* drown = dynamic_cast<Component_Drown*>(collector->getComponent(kPowerUpDrown)))
            drown->recoverAir(effect.value);
    } else if (effect.type == kBigPellet) {
        // The maze signals are sent to the manager's entities instead of acting on the collector,
        // and carry neither value nor time.
        if (manager != nullptr) manager->broadcast(EntityEvent(entity_events::BigPelletGrabbed));
    } else if (effect.type == kPacStealth) {
        if (manager != nullptr) manager->broadcast(EntityEvent(entity_events::PacStealthGrabbed));
    } else if (effect.type == kPacTimeFreeze) {
        if (manager != nullptr) manager->broadcast(EntityEvent(entity_events::TimeFreezeGrabbed));
    } else if (effect.type == kSpeedMod) {
        if (MotionDrive* motion = MotionDrive::of(collector)) motion->setSpeedBoost(effect.value, effect.time);
    } else if (effect.type == kAmmo) {
        // The three ammunition steps are independent: a collector without a weapon selector still
        // gets the ammunition, and one without an inventory still switches weapon.
        if (auto* weapons = dynamic_cast<WeaponSelector*>(collector->getComponent(kPowerUpWeapons)))
            weapons->selectWeapon(effect.subType.text());
        if (Component_Inventory* inventory = Component_Inventory::of(collector))
            inventory->addItems(kAmmo + effect.subType, property_detail::toInt32(effect.value), owner);
        // This local variable hides the member list of the same name within its block.
        if (auto* effects = dynamic_cast<Component_Effects*>(collector->getComponent(kPowerUpEffects)))
            effects->showWeaponPickup();
    }
}
