/*
 * Spawns visual effects around the owner and holds on to two of them, the run dust and the shield
 * bubble, until they are dropped. Those two are raw pointers, so a listener on each effect's
 * Removed event clears the pointer when the effect goes by other means. Every frame, countdown
 * timers add streaks and sparkles while the speed boost is on or the shield is up. When the owner
 * is removed or releases its resources, both kept effects are removed too.
 */
#include "entities/Component_Effects.h"

#include <cmath>

#include "entities/Entity.h"
#include "foundation/Random.h"

namespace {

const StringHash FOLLOW_ENTITY("FollowEntity");
const StringHash RENDER("Render");
// How far the run dust and the shield's bubble sink below the owner's feet.
constexpr float KEPT_EFFECT_DROP = -0.4f;

// rand() mod trunc(limit): a random whole number of cells below limit; 0 when the limit
// holds no whole cell (an owner narrower or lower than the formula expects).
int32_t randomCells(float limit)
{
    const double cells = std::trunc(static_cast<double>(limit));
    // The negated test also catches NaN, and it keeps the modulus from becoming 0, which would
    // divide by zero. A limit of 3.7 gives modulus 3, and 0.8 returns 0 here.
    if (!(cells >= 1.0)) return 0;
    const int32_t modulus = cells > 32767.0 ? 32768 : static_cast<int32_t>(cells);
    return qz::tools::rand() % modulus;
}

} // namespace

void Component_Effects::onAttach()
{
    Component::onAttach();
    runEffect = nullptr;
    shieldEffect = nullptr;
    speedBoost = false;
    // A timer at zero drops below it on the first update with a positive dt, so the first streak
    // comes at once rather than after a full interval.
    boostTimer = 0.0f;
    boostInterval = 0.025f;
    shieldTrailTimer = 0.0f;
    shieldTrailInterval = 0.025f;
    sparkleTimer = 0.0f;
    sparkleInterval = 0.5f;
    if (owner != nullptr) {
        owner->addListener(this, entity_events::ReleaseResources);
        owner->addListener(this, entity_events::Removed);
    }
}

Entity* Component_Effects::createAttached(const std::string& type, float x, float y, float followX, float followY) const
{
    Entity* effect = createAnnouncedEntity(type, x, y);
    if (effect == nullptr) return nullptr;
    // An effect without a follower component is still returned and stays where it was created.
    if (auto* follower = dynamic_cast<EntityFollower*>(effect->getComponent(FOLLOW_ENTITY)))
        follower->setTarget(owner, followX, followY);
    return effect;
}

Entity* Component_Effects::createSeated(const std::string& type, Seat seat) const
{
    // Created at the owner's corner first, because the effect's own size, needed for the offset,
    // can only be read once it exists.
    Entity* effect = createAnnouncedEntity(type, owner->x, owner->y);
    if (effect == nullptr) return nullptr;
    // The effect's box is its picture's: the offset from the owner's corner to the effect's
    // puts the picture's middle over the owner's.
    const float followX = (owner->width - effect->width) * 0.5f;
    // With an owner 2 high and an effect 1 high, centring gives 0.5 plus the rise; otherwise the
    // rise alone sets the effect's lower edge.
    const float followY = seat.centredUp ? (owner->height - effect->height) * 0.5f + seat.rise : seat.rise;
    effect->setPosition(owner->x + followX, owner->y + followY);
    if (auto* follower = dynamic_cast<EntityFollower*>(effect->getComponent(FOLLOW_ENTITY)))
        follower->setTarget(owner, followX, followY);
    return effect;
}

void Component_Effects::showHealing()
{
    if (owner == nullptr) return;
    // Over the owner's head.
    createSeated("Effect_Healing", Seat{owner->height, false});
}

void Component_Effects::showJump()
{
    if (owner == nullptr) return;
    createAnnouncedEntity("Effect_Jump", owner->x, owner->y);
}

void Component_Effects::showWeaponPickup()
{
    if (owner == nullptr) return;
    createSeated("Effect_WeaponPickup", Seat{0.0f, true});
}

void Component_Effects::setKeptEffect(Entity*& effect, const std::string& type, bool facingRight)
{
    if (owner == nullptr) return;
    // Calls made while the effect exists only turn it to the new facing, so this may be called
    // repeatedly without stacking effects.
    if (effect == nullptr) {
        // The dust at the feet, the bubble standing on the ground round the owner.
        effect = createSeated(type, Seat{KEPT_EFFECT_DROP, false});
        if (effect != nullptr) effect->addListener(this, entity_events::Removed);
    }
    if (effect == nullptr) return;
    if (auto* render = dynamic_cast<Flippable*>(effect->getComponent(RENDER))) render->setFlipX(!facingRight);
}

void Component_Effects::setRunEffect(bool facingRight)
{
    setKeptEffect(runEffect, "Effect_Run", facingRight);
}
void Component_Effects::setShield(bool facingRight)
{
    setKeptEffect(shieldEffect, "Effect_Shield", facingRight);
}

void Component_Effects::removeKeptEffect(Entity*& effect)
{
    if (effect == nullptr) return;
    // The parameter refers to the member itself, so the pointer is copied before clearing.
    // Clearing and unsubscribing come before remove, so the removal does not come back through
    // onEntityEvent.
    Entity* leaving = effect;
    effect = nullptr;
    leaving->removeListener(this);
    leaving->remove(removal_causes::finished);
}

void Component_Effects::removeRunEffect()
{
    removeKeptEffect(runEffect);
}
void Component_Effects::removeShield()
{
    removeKeptEffect(shieldEffect);
}

void Component_Effects::spawnStreak(const std::string& type)
{
    const float dy = static_cast<float>(randomCells(owner->height * 0.5f));
    createAnnouncedEntity(type, owner->x, owner->y + dy);
}

void Component_Effects::update(float dt)
{
    if (owner == nullptr) return;
    const bool boosted = speedBoost;
    if (boosted) {
        boostTimer -= dt;
        if (boostTimer < 0.0f) {
            // The timer is set afresh, not topped up, so an update spawns at most one streak here:
            // a dt of 0.1 with an interval of 0.025 gives one, not four.
            boostTimer = boostInterval;
            spawnStreak("Effect_Fast");
        }
    }
    if (shieldEffect != nullptr) {
        shieldTrailTimer -= dt;
        if (shieldTrailTimer < 0.0f) {
            shieldTrailTimer = shieldTrailInterval;
            spawnStreak("Effect_ShieldTrail");
        }
    }
    if (boosted) {
        sparkleTimer -= dt;
        if (sparkleTimer < 0.0f) {
            sparkleTimer = sparkleInterval;
            const float dx = static_cast<float>(randomCells(owner->width));
            // Keeps sparkles around the middle of the body: an owner 4 high gives 0 or 1 plus 1,
            // so 1 or 2.
            const float dy = static_cast<float>(randomCells(owner->height * 0.5f)) + owner->height * 0.25f;
            createAttached("Effect_Generic", owner->x + dx, owner->y + dy, dx, dy);
        }
    }
}

void Component_Effects::stopListeningToEffects()
{
    if (runEffect != nullptr) runEffect->removeListener(this);
    if (shieldEffect != nullptr) shieldEffect->removeListener(this);
}

void Component_Effects::onEntityEvent(const EntityEvent& event)
{
    if (event.is(entity_events::Removed)) {
        const auto* removed = dynamic_cast<const EventRemoved*>(&event);
        Entity* who = removed != nullptr ? removed->entity : nullptr;
        // A kept effect went by itself: forget it and leave the rest running. The owner's own
        // removal falls through to the cleanup below.
        if (who != nullptr && who != owner) {
            if (who == runEffect) runEffect = nullptr;
            if (who == shieldEffect) shieldEffect = nullptr;
            who->removeListener(this);
            return;
        }
    } else if (!event.is(entity_events::ReleaseResources)) {
        return;
    }
    // The owner leaves (or lets go of what it holds): its kept effects go with it.
    stopListeningToEffects();
    removeKeptEffect(runEffect);
    removeKeptEffect(shieldEffect);
    speedBoost = false;
}

void Component_Effects::onDetach()
{
    // Detaching only lets go of the effects without removing them; unsubscribing first keeps them
    // from notifying a component that has left.
    stopListeningToEffects();
    runEffect = nullptr;
    shieldEffect = nullptr;
    speedBoost = false;
    Component::onDetach();
}
