/*
 * Plays out an entity's death in steps: start resets the clock and sets off sound and visuals,
 * update advances the clock and reports when the duration has passed, and finish applies the
 * lasting result. The default kind pulses the entity's opacity, and the zombie kind tints it and
 * spawns a zombie that stores the old type. The cure kind reads that stored type back to spawn the
 * former entity. Entity parts are looked up at each use, and a missing one skips just the work
 * that depends on it, which in the cure's finish is all of it.
 */
#include "entities/DeathSequence.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "entities/Component_Animation.h"
#include "entities/Component_Render.h"
#include "entities/DeathSequenceRegistry.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/LifeInterfaces.h"

namespace {

const StringHash ANIMATION("Animation");
const StringHash RENDER("Render");
const StringHash DROP("Drop");
const StringHash MOTION("Motion");
const StringHash PHYSICS("Physics");
const StringHash FOLLOW_ENTITY("FollowEntity");
const StringHash ZOMBIE("Zombie");
const StringHash ZOMBIE_ATTACKER("ZombieAttacker");
const StringHash HUMAN("Human");

constexpr float CURE_EFFECT_DURATION = 0.24f;
constexpr float PI = 3.14159265358979f;

Component_Render* renderOf(const Entity* entity)
{
    return entity != nullptr ? dynamic_cast<Component_Render*>(entity->getComponent(RENDER)) : nullptr;
}

} // namespace

DeathSequence* DeathSequence::create(const StringHash& typeName)
{
    // No name asks for the default sequence; an unknown one is logged by the registry.
    DeathSequence* made = typeName.text().empty() ? nullptr : DeathSequenceRegistry::getInstance().create(typeName);
    // The caller owns the result, which is never null.
    return made != nullptr ? made : new DefaultDeathSequence();
}

void DeathSequence::start()
{
    // Must be zeroed here, since a sequence started again would otherwise count from its old time.
    elapsed = 0.0f;
    playDeadAnimation();
    playDeathSound();
}

bool DeathSequence::update(float dt)
{
    // Tested with this step included and strictly greater: at duration 0.24 and steps of 0.1 the
    // third step (0.3) finishes. A zero duration finishes at the first step with a positive dt.
    const bool finished = elapsed + dt > duration;
    elapsed += dt;
    return finished;
}

bool DeathSequence::copyTo(DeathSequence* other) const
{
    if (other == nullptr) return false;
    // The entity and the elapsed time stay out of the copy, so the target keeps its own.
    other->duration = duration;
    other->shouldDrop = shouldDrop;
    other->alwaysDrop = alwaysDrop;
    return true;
}

void DeathSequence::playDeadAnimation()
{
    if (entity == nullptr) return;
    Component_Render* render = renderOf(entity);
    auto* animation = dynamic_cast<Component_Animation*>(entity->getComponent(ANIMATION));
    if (animation != nullptr && render != nullptr) {
        if (render->hasFrame("Dead0")) {
            animation->play("Dead", animation->frameRate, false, false);
            animation->resume();
        } else if (render->hasFrame("Dead")) {
            render->setFrame("Dead");
        } else {
            // With neither frame there is nothing to show, so the sequence ends at the next step
            // that takes time. This is reached only when both components exist; otherwise the
            // duration stands.
            duration = 0.0f;
        }
    }
    if (render != nullptr) render->color = cocos2d::Color4B(255, 255, 255, 255);
}

void DeathSequence::playDeathSound()
{
    if (entity == nullptr) return;
    std::string path = entity->getSfx("on_die");
    // An entity without its own "on_die" sound gets the shared one.
    if (path.empty()) path = GENERIC_DEATH_SOUND;
    entity->playSoundIfInView(path.c_str());
}

void DeathSequence::drop()
{
    if (!isDropping()) return;
    if (auto* dropper = findPart<ItemDropper>(entity, DROP)) dropper->dropItems();
}

Entity* DeathSequence::spawn(const char* type, float x, float y) const
{
    return entity != nullptr ? createAnnouncedEntityIn(entity->getManager(), type, x, y) : nullptr;
}

// ---------------------------------------------------------------- default

StringHash DefaultDeathSequence::typeName() const
{
    return "Default";
}

bool DefaultDeathSequence::update(float dt)
{
    if (Component_Render* render = renderOf(entity)) {
        // The cosine repeats every 0.5 s. At elapsed 0 the pulse is 256, at 0.125 it is 192 and at
        // 0.25 it is 128.
        const float pulse = 128.0f + 128.0f * (0.5f + 0.5f * std::cos(4.0f * PI * elapsed));
        // The cap matters at the peak, where 256 would wrap to 0 in a byte and make the entity
        // vanish for a step.
        render->color.a = static_cast<uint8_t>(std::min(255, static_cast<int>(pulse)));
    }
    // The base adds dt after the drawing, so the first step shows the pulse at time 0.
    return DeathSequence::update(dt);
}

void DefaultDeathSequence::finish()
{
    drop();
    if (!showDyingPuff || entity == nullptr) return;
    Entity* puff = spawn("Effect_DyingPuff", entity->x, std::max(entity->y, 0.0f));
    if (puff == nullptr) return;
    if (Component_Render* render = renderOf(puff))
        render->setScale(std::max(entity->width, entity->height) * 0.015625f);
}

bool DefaultDeathSequence::copyTo(DeathSequence* other) const
{
    if (!DeathSequence::copyTo(other)) return false;
    // A target of another kind has no such flag; the shared values are still copied and the result
    // is still true.
    if (auto* same = dynamic_cast<DefaultDeathSequence*>(other)) same->showDyingPuff = showDyingPuff;
    return true;
}

// ---------------------------------------------------------------- zombie

StringHash ZombieDeathSequence::typeName() const
{
    return "Zombie";
}

bool ZombieDeathSequence::update(float dt)
{
    if (Component_Render* render = renderOf(entity)) {
        // With no duration the sequence ends in this step: show the final tint.
        const float f = duration > 0.0f ? std::clamp(elapsed / duration, 0.0f, 1.0f) : 1.0f;
        auto channel = [f](unsigned char c) {
            // Blends from white at f 0 to the tint at f 1: the red value 177 gives 216 halfway,
            // from 88.5 + 127.5.
            return static_cast<uint8_t>(static_cast<float>(c) * f + 255.0f * (1.0f - f));
        };
        render->color = cocos2d::Color4B(channel(TINT[0]), channel(TINT[1]), channel(TINT[2]), 255);
    }
    return DeathSequence::update(dt);
}

void ZombieDeathSequence::finish()
{
    drop();
    if (entity == nullptr) return;
    Entity* zombie = spawn("Zombie", std::max(entity->x, 0.0f), std::max(entity->y, 0.0f));
    if (zombie != nullptr) {
        if (auto* attacker = findPart<ZombieStarter>(zombie, ZOMBIE_ATTACKER)) {
            const Component_Render* render = renderOf(entity);
            // The facing is handed over before the start; without a render component it is 1.
            attacker->setFacing(render != nullptr ? render->getDirection() : 1);
            attacker->start();
        }
        // CureZombieDeathSequence::finish reads this type to know what to spawn.
        if (auto* memory = findPart<ZombieMemory>(zombie, ZOMBIE)) memory->setFormerType(entity->getType());
    }
    entity->playSoundIfInView(CONVERT_SOUND);
}

// ---------------------------------------------------------------- cure

StringHash CureZombieDeathSequence::typeName() const
{
    return "CureZombie";
}

void CureZombieDeathSequence::start()
{
    // The base start isn't called, so the "Dead" animation and the reset to white don't happen
    // here.
    elapsed = 0.0f;
    if (entity == nullptr) return;
    playDeathSound();
    if (auto* motion = findPart<MotionControl>(entity, MOTION)) motion->stop();
    if (auto* physics = findPart<PhysicsControl>(entity, PHYSICS)) {
        physics->setVelocity(0.0f, 0.0f);
        // Zero velocity alone would not hold an entity in the air, as gravity would set it moving
        // again.
        physics->setGravityEnabled(false);
    }
    Entity* effect = spawn("Effect_CureZombie", entity->x, std::max(entity->y, 0.0f));
    if (effect == nullptr) return;
    // Centres the effect on the entity, which needs the effect's real width and so comes after the
    // spawn: widths 60 and 40 shift it left by 10.
    effect->x = entity->x - (effect->width - entity->width) / 2.0f;
    // Set only once the effect exists; without one the sequence keeps the duration it had.
    duration = CURE_EFFECT_DURATION;
    if (auto* follower = findPart<EntityFollower>(effect, FOLLOW_ENTITY)) follower->setTarget(entity, 0.0f, 0.0f);
    entity->playSoundIfInView(PLACE_SOUND);
}

// Drops no items, unlike the other kinds. Without a zombie memory there is no type to return to,
// so nothing is spawned.
void CureZombieDeathSequence::finish()
{
    if (entity == nullptr) return;
    const auto* memory = findPart<ZombieMemory>(entity, ZOMBIE);
    if (memory == nullptr) return;
    Entity* cured = spawn(memory->getFormerType().c_str(), std::max(entity->x, 0.0f), std::max(entity->y, 0.0f));
    if (cured == nullptr) return;
    if (auto* human = findPart<CurableHuman>(cured, HUMAN)) human->cure();
}
