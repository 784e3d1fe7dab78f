#pragma once

#include <cstdint>
#include <unordered_set>

#include "elements/ParticleBehaviour.h"

// Short-lived moving elements: flames, drifting gas and acid vapour. None of them is ever quiet.

class FireBehaviour : public ParticleBehaviour {
public:
    bool stepsLocally() const override { return true; }
    FireBehaviour();
    bool update() override;
    const FieldTable* fieldTable() const override;

    int8_t lifetime = 0;
    uint8_t totalLifetime = 0;
};

class GasBehaviour : public ParticleBehaviour {
public:
    void setup() override;
    bool update() override;
    void onTemperatureTransition(float temperature) override;

    bool ignited = false;
    float burnTemperature = 0.0f;
};

class AcidSteamBehaviour : public ParticleBehaviour {
public:
    bool update() override;
};

// Places a short flame in a free cell of the grid: a "Fire" whose lifetime and total lifetime
// are both 1 + rand() % 5 (drawn after the flame is placed). Null without a grid, or when the
// cell is outside or taken.
Particle* spawnShortFlame(ParticleGrid* grid, const CellCoord& cell);

// The elements acid vapour never dissolves.
const std::unordered_set<StringHash>& acidSteamImmuneTypes();

void registerFlameBehaviours();
