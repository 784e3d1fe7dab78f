#pragma once

#include <unordered_set>

#include "elements/ParticleBehaviour.h"

// Liquids whose rules are chemical or electrical: acid eats what it touches or discharges
// into a wire, oil catches fire and burns out into smog, and psycho residue rises until a
// pulse or a spark makes it vanish.

class AcidBehaviour : public ParticleBehaviour {
public:
    bool update() override;
};

class OilBehaviour : public ParticleBehaviour {
public:
    void setup() override;
    bool update() override { return true; }
    void onTemperatureTransition(float temperature) override;

    float burnTemperature = 0.0f;
};

class OilBurningBehaviour : public ParticleBehaviour {
public:
    void setup() override;
    bool update() override;

    float burnHeat = 0.0f;
};

class PsychoResidueBehaviour : public ParticleBehaviour {
public:
    bool update() override;
};

// The elements acid never dissolves: those acid vapour spares and the flying copies.
const std::unordered_set<StringHash>& acidImmuneTypes();

void registerChemicalBehaviours();
