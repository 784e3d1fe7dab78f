/*
 * Declares three locally stepped gases; steam keeps the temperature at which it condenses, and
 * smoke counts lifetime down against a fixed totalLifetime that serves as the divisor for its
 * fade.
 */
#pragma once

#include <cstdint>

#include "elements/ParticleBehaviour.h"

// The common gases: steam that condenses and bubbles up through water, smog, fading smoke.

class SteamBehaviour : public ParticleBehaviour {
public:
    bool stepsLocally() const override { return true; }
    void setup() override;
    bool update() override;
    void onTemperatureTransition(float temperature) override;

    // Filled by setup(), which also makes it the particle's low threshold.
    float waterTemperature = 0.0f;
};

class SmogBehaviour : public ParticleBehaviour {
public:
    bool stepsLocally() const override { return true; }
    bool update() override;
};

class SmokeBehaviour : public ParticleBehaviour {
public:
    bool stepsLocally() const override { return true; }
    SmokeBehaviour();
    bool update() override;

    int8_t lifetime = 0;
    uint8_t totalLifetime = 0;
};

void registerSmokeBehaviours();
