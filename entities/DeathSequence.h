#pragma once

#include "foundation/StringHash.h"

class Entity;

// What plays while an entity dies: owned by its defense component, started when it dies,
// updated every entity step until its duration has passed, then finished with the kind's own
// final effect (drop the items and leave a puff, turn into a zombie, turn a zombie back).
class DeathSequence {
public:
    virtual ~DeathSequence() = default;

    // The sequence registered under the name (DeathSequenceRegistry.h); the default
    // sequence for the empty name and, after the registry's log line, for an unknown one.
    static DeathSequence* create(const StringHash& typeName);

    virtual StringHash typeName() const = 0;
    virtual void start();
    // True once the accumulated time has passed the duration (and at every step after).
    virtual bool update(float dt);
    virtual void finish() = 0;
    // Copies duration, shouldDrop and alwaysDrop.
    virtual bool copyTo(DeathSequence* other) const;

    bool isDropping() const { return shouldDrop || alwaysDrop; }

    Entity* entity = nullptr;
    float duration = 0.0f;
    float elapsed = 0.0f;
    bool shouldDrop = false;
    bool alwaysDrop = false;

    static constexpr const char* GENERIC_DEATH_SOUND = "GameResources/SFX/Entities/generic_death.ogg";

protected:
    // "Dead" played once (or the frame "Dead" shown, or the duration made 0), colour white.
    void playDeadAnimation();
    void playDeathSound();
    // The "Drop" component drops its items when the hit or the entity asks for it.
    void drop();
    // An entity of the type at (x, y), told "BoardReady"; null when none was created.
    Entity* spawn(const char* type, float x, float y) const;
};

class DefaultDeathSequence : public DeathSequence {
public:
    StringHash typeName() const override;
    // The entity pulses between half and full opacity twice a second.
    bool update(float dt) override;
    // Drops, then leaves "Effect_DyingPuff" scaled to the entity.
    void finish() override;
    bool copyTo(DeathSequence* other) const override;

    bool showDyingPuff = false;
};

class ZombieDeathSequence : public DeathSequence {
public:
    StringHash typeName() const override;
    // The entity fades from white to the zombie tint.
    bool update(float dt) override;
    // Drops, then a "Zombie" takes the entity's place and remembers its type.
    void finish() override;

    static constexpr unsigned char TINT[3] = {177, 199, 139};
    static constexpr const char* CONVERT_SOUND = "GameResources/SFX/Elements/s_zom_zparticle_convert.ogg";
};

class CureZombieDeathSequence : public DeathSequence {
public:
    StringHash typeName() const override;
    // Stops the zombie where it is under the cure effect.
    void start() override;
    // The type the zombie remembers takes its place and is cured.
    void finish() override;

    static constexpr const char* PLACE_SOUND = "GameResources/SFX/Elements/s_zom_aparticle_place.ogg";
};
