/*
 * Lets grains, cold solids and falling water act through the hooks of ParticleBehaviour: setup
 * reads tweakable values, update moves or chills, and a temperature transition changes the
 * element. Fields hold what an object needs between those calls, and the temperatures stay 0 until
 * setup has run.
 */
#pragma once

#include <cstdint>

#include "elements/ParticleBehaviour.h"

// Powders that pile and slide, the cold solids and the two kinds of precipitation.

class SandBehaviour : public ParticleBehaviour {
public:
    bool stepsLocally() const override { return true; }
    void setup() override;
    bool update() override;
    void onTemperatureTransition(float temperature) override;
};

class SandWetBehaviour : public ParticleBehaviour {
public:
    bool stepsLocally() const override { return true; }
    void setup() override;
    bool update() override;
    void onTemperatureTransition(float temperature) override;
};

class SoilBehaviour : public ParticleBehaviour {
public:
    bool update() override;
};

class StoneBehaviour : public ParticleBehaviour {
public:
    bool stepsLocally() const override { return true; }
    StoneBehaviour();
    void setup() override;
    bool update() override;
    void onTemperatureTransition(float temperature) override;
    const FieldTable* fieldTable() const override;

    // Updates left in which the stone still settles. The constructor replaces this 0, and the
    // value is saved, so a loaded stone continues with what it had left.
    int32_t rollAmount = 0;
    float friction = 0.0f;
    float lavaTemperature = 0.0f;
};

class SnowBehaviour : public ParticleBehaviour {
public:
    bool stepsLocally() const override { return true; }
    void setup() override;
    bool update() override;
    void onMoved(const Vec2f& from, const Vec2f& to) override;
    bool hearsMoves() const override { return true; }
    void onTemperatureTransition(float temperature) override;

    float coldness = 0.0f;
    float meltTemperature = 0.0f;
};

// Shares setup, onMoved and both temperatures with snow; only the landing and the melting result
// differ.
class SnowflakeBehaviour : public SnowBehaviour {
public:
    bool update() override;
    void onTemperatureTransition(float temperature) override;
};

class RaindropBehaviour : public ParticleBehaviour {
public:
    bool stepsLocally() const override { return true; }
    bool update() override;
};

class PermafrostBehaviour : public ParticleBehaviour {
public:
    bool stepsLocally() const override { return true; }
    void setup() override;
    bool update() override;
    void onTemperatureTransition(float temperature) override;

    float coldness = 0.0f;
    // Compared with the temperature when the transition comes; it is not itself set as a
    // threshold.
    float steamTemperature = 0.0f;
    float meltTemperature = 0.0f;
};

void registerPowderBehaviours();
