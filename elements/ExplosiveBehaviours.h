#pragma once

#include "elements/ParticleBehaviour.h"

// Explosives. C4 goes off electrically and takes its whole connected block with it; nitro
// goes off when heated or jolted; TNT only when heated. None of them saves its state: a
// primed or triggered explosive loads idle.

class C4Behaviour : public ParticleBehaviour {
public:
    bool update() override;
    const FieldTable* fieldTable() const override;

    // Primes this particle and every C4 joined to it through left, right, below and above
    // neighbours; each primed particle's cell is kept awake so the block goes off together.
    void primeBlock();

    bool primed = false;
};

// Shared by the heat-triggered explosives: the threshold comes from a tweak and crossing it
// arms the charge for its next update.
class HeatTriggeredExplosive : public ParticleBehaviour {
public:
    void onTemperatureTransition(float temperature) override;

    bool triggered = false;
    float explodeTemperature = 0.0f;

protected:
    void readExplodeTemperature(Tweak temperature);
};

class NitroBehaviour : public HeatTriggeredExplosive {
public:
    void setup() override;
    bool update() override;
    const FieldTable* fieldTable() const override;

    Vec2f lastVelocity;
};

class TntBehaviour : public HeatTriggeredExplosive {
public:
    void setup() override;
    bool update() override;
    const FieldTable* fieldTable() const override;
};

void registerExplosiveBehaviours();
