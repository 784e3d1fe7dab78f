#pragma once

#include <cstdint>

#include "elements/ParticleBehaviour.h"

// Plants and wood: solid cells that stay put and catch fire once their cell is hotter than
// their burning temperature.

// A plant that burns above 300 degrees, with a little smoke.
class FolliageBehaviour : public ParticleBehaviour {
public:
    void setup() override;
    bool update() override { return true; }
    void onTemperatureTransition(float temperature) override;

    float burnTemperature = 300.0f;
    uint8_t smokeCount = 2;
};

// Wood burns above "Wood Burn" with more smoke than a plant.
class WoodBehaviour : public ParticleBehaviour {
public:
    void setup() override;
    bool update() override { return true; }
    void onTemperatureTransition(float temperature) override;

    float burnTemperature = 0.0f;
    int32_t smokeCount = 5;
};

class WoodBrokenBehaviour : public WoodBehaviour {};

void registerPlantBehaviours();
