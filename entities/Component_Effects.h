#pragma once

#include <string>

#include "entities/Component.h"

// Decorates its entity (the owner) with short-lived effect entities made from the "Effect_"
// templates: sparkles and speed streaks under a speed boost, a shield bubble with its trail,
// run and jump dust, a healing and a weapon-pickup flash. It keeps the run and shield effects
// to flip and remove them; the others end by their own templates. No settings of its own.
class Component_Effects : public Component {
public:
    void onAttach() override;
    void update(float dt) override;
    void onDetach() override;
    void onEntityEvent(const EntityEvent& event) override;

    void showHealing();
    void showJump();
    void showWeaponPickup();
    // Creates the run dust (or shield) when there is none, then mirrors it to the facing.
    void setRunEffect(bool facingRight);
    void setShield(bool facingRight);
    void removeRunEffect();
    void removeShield();

    Entity* getRunEffect() const { return runEffect; }
    Entity* getShield() const { return shieldEffect; }

    // Written by the locomotion component while the owner runs under a speed boost.
    bool speedBoost = false;
    float boostTimer = 0.0f;
    float boostInterval = 0.025f;
    float shieldTrailTimer = 0.0f;
    float shieldTrailInterval = 0.025f;
    float sparkleTimer = 0.0f;
    float sparkleInterval = 0.5f;

private:
    // Created at (x, y), announced, and made to follow the owner at the offset when it has a
    // "FollowEntity" component.
    Entity* createAttached(const std::string& type, float x, float y, float followX, float followY) const;
    // Where an effect that goes with the owner sits on it: centred across the owner, its bottom
    // `rise` cells above the owner's feet, or (centredUp) centred on the owner's middle.
    struct Seat {
        float rise = 0.0f;
        bool centredUp = false;
    };
    // Created on the owner, announced, and made to follow it there.
    Entity* createSeated(const std::string& type, Seat seat) const;
    // The run dust or the shield: created once, listened to, mirrored to the facing.
    void setKeptEffect(Entity*& effect, const std::string& type, bool facingRight);
    void removeKeptEffect(Entity*& effect);
    // An effect at (x, y + a random whole number of cells below half the owner's height).
    void spawnStreak(const std::string& type);
    void stopListeningToEffects();

    Entity* runEffect = nullptr;
    Entity* shieldEffect = nullptr;
};
