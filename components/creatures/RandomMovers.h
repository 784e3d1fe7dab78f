#pragma once

#include <string>

#include "entities/Component.h"

// The aimless movers of creatures: a ground wanderer, a drifting flier, a wind push and an
// animation played at random moments. None of them draws; each runs in its entity's step.

// Wanders left and right on its "Physics" body, pausing, turning and hopping at random.
class Component_RandomWalk : public Component {
public:
    void onAttach() override;
    void update(float dt) override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    // The walking push: 0.25 toward the side, clamped to maxSpeed.
    void accelerate(bool right);
    // Up at 3 x maxSpeed with gravity on.
    void jump();

    bool isStanding = false;
    bool movingRight = false;
    float maxSpeed = 1.0f;
    float idleChance = 0.01f;
    float jumpChance = 0.05f;
    float idleTimer = 0.0f;
    bool stopped = false;

private:
    void setAnimationsRunning(bool running, bool rewind);
    bool loggedNoPhysics = false;
};

// Steers a flying body along a slowly drifting heading and bounces it off the cells it hits;
// "Void" kills it.
class Component_RandomFly : public Component {
public:
    void onAttach() override;
    void update(float dt) override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    float angle = 0.0f;
    float speed = 0.0f;
    bool stopped = false;

private:
    bool loggedNoPhysics = false;
};

// Pushes a body sideways with a steady wind and random gusts.
class Component_RandomWind : public Component {
public:
    void update(float dt) override;
    const FieldTable* fieldTable() const override;

    float wind = 0.0f;
    bool hasWind = false;
    float randomWind = 0.0f;
    float randomWindChance = 0.0f;
    bool hasRandomWind = false;

private:
    void deriveFlags();
};

// Plays one animation at random intervals and goes back to "Idle" when it ends.
class Component_RandomAnimation : public Component {
public:
    void onAttach() override;
    void update(float dt) override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    std::string animID;
    float minTime = 0.5f;
    float maxTime = 3.0f;
    float nextTime = 0.0f;

private:
    bool loggedNoAnimation = false;
};
