#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "entities/Component.h"
#include "entities/Damage.h"

class Component_Defense;
class DeathSequence;

// A component that shows its entity's health (a boss health bar). Concrete displays answer
// "DefenseDisplay" from typeName(); the defense component of their entity finds them at
// "BoardReady" and tells them about health and invulnerability.
class Component_DefenseDisplay : public Component {
public:
    StringHash typeName() const override;
    virtual void showInvulnerability(float timeLeft, float total) = 0;
    virtual void endInvulnerability() = 0;
    virtual void showHealth(float health, float maxHealth) = 0;
    virtual void attachDefense(Component_Defense* defense) = 0;
};

// What makes an entity mortal: health, a flat defence, resistances to kinds of damage, a
// short invulnerability and stun after each hit, optional lives (the player's character)
// and the death sequence that plays when health runs out. Everything that harms an entity
// goes through hurt, applyDamage or die.
class Component_Defense : public Component {
public:
    Component_Defense();
    ~Component_Defense() override;

    bool deserialize(const qz::tools::JSONNode* json) override;
    void onAttach() override;
    void update(float dt) override;
    void onDetach() override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    // ---- damage
    // applyDamage, then the knock-back by impulse (in the velocity units of "Physics") when
    // the hit landed (or force is set) and the entity still lives. True when the hit landed.
    bool hurt(const DamageInfo& info, float impulseX, float impulseY, bool shouldDrop, bool ignoreAttack,
              bool force = false);
    // True when the hit counted: damage dealt, or absorbed by a running attack.
    bool applyDamage(const DamageInfo& info, bool shouldDrop, bool ignoreAttack);
    // Kills at once, whatever the health; nothing when already dead.
    void die(const DamageInfo& info);
    void heal(float amount);
    float findResistance(const DamageInfo& info) const;

    // ---- invulnerability and guarding
    void setInvulnerable(float time, bool withShield);
    void makeInvulnerableForever();
    void clearInvulnerability();
    void setGuarding(bool flag) { guarding = flag; }
    bool isGuarding() const { return guarding; }
    bool isInvulnerable() const { return invulnCount > 0.0f; }

    // ---- resistances: the component owns the rules
    // Replaces the entry of an equal rule.
    void setResistance(Damage::Match* rule, float amount);
    // Deletes the entry whose rule equals the given one (which stays the caller's).
    void removeResistance(const Damage::Match& rule);
    std::size_t countResistances() const { return resistances.size(); }

    // ---- death sequence
    // A sequence of another type name takes over the settings of the current one.
    void setDeathSequence(const StringHash& typeName);
    DeathSequence* getDeathSequence() const { return deathSequence.get(); }
    float getDeathDuration() const;
    void setDeathDuration(float seconds);
    // The duration of the "Dead" animation, when the entity has an "Animation" component.
    void syncDeathDuration();
    void setShouldDrop(bool flag);
    void setShowDyingPuff(bool flag);

    // ---- display
    void refreshDisplay();
    static Component_DefenseDisplay* findDefenseDisplay(const Entity* entity);
    Component_DefenseDisplay* getDisplay() const { return display; }

    bool isDead() const { return dead; }
    float getHealth() const { return healthCount; }
    float getMaxHealth() const { return maxHealth; }
    int32_t getLives() const { return lives; }
    bool usesLivesSystem() const { return useLivesSystem; }
    const std::string& getHurtSoundPath() const { return hurtSoundPath; }

    // Settings (read and written directly by other components).
    float maxHealth = 5.0f;
    float healthCount = 5.0f;
    float defense = 0.0f;
    bool guarding = false;
    float invulnTime = 1.6f;
    float invulnCount = 1.6f;
    float stunTime = 0.8f;
    float stunCount = 0.8f;
    bool dead = false;
    bool tankWhileAttaking = false;
    bool stopOnHurt = false;
    bool useLivesSystem = false;
    float pauseTime = 2.0f;
    int32_t lives = 1;
    uint32_t extraLivesReceived = 0;
    bool canReceiveExtraLives = true;

    // Played instead of the hurt sound for a "Drown" hit on a controlled entity (no vehicle).
    static constexpr const char* OXYGEN_HURT_SOUND = "GameResources/SFX/Entities/generic_hurtOxygen.ogg";

private:
    void showInvulnerability();
    void endInvulnerability();
    void playHurtSound(const DamageInfo& info);
    void updateDying(float dt);
    void updateStun(float dt);
    void giveExtraLives();
    void showLifeIcons();
    void revive();
    void clearResistances();

    std::unique_ptr<DeathSequence> deathSequence;
    std::string hurtSoundPath;
    Component_DefenseDisplay* display = nullptr;
    // Rules in the order they were added: the order among several matching rules is fixed.
    std::vector<std::pair<Damage::Match*, float>> resistances;
};

// Hit sparks centred on a point (in cells), mirrored to the facing: "Effect_Hit1".."3" for a
// hit that hurt, "Effect_NoDamageHit1".."2" for one that did not. The effect is created by
// the manager of the given entity's board.
Entity* spawnHitEffect(EntityManager* manager, float x, float y, bool facingRight);
Entity* spawnNoDamageHitEffect(EntityManager* manager, float x, float y, bool facingRight);
