#pragma once

#include <cstdint>

#include "elements/ParticleBehaviour.h"

// The virus and its cure: short-lived particles that wander one cell at a time. The virus
// eats plants and infects the people it touches; the antivirus turns virus into more of
// itself and kills the zombies it passes through.

class VirusBehaviour : public ParticleBehaviour {
public:
    // 350 to 399 steps to live.
    void setup() override;
    bool update() override;

    int32_t getLifetime() const { return lifetime; }

private:
    // Hurts the first person under the virus; true when the damage landed.
    bool infect();

    int32_t lifetime = 0;
};

class AntivirusBehaviour : public ParticleBehaviour {
public:
    // 250 to 349 steps to live.
    void setup() override;
    bool update() override;

    int32_t getLifetime() const { return lifetime; }

private:
    // Kills the first living zombie whose box holds the particle's cell; true when it did.
    bool cure();

    int32_t lifetime = 0;
};

void registerInfectionBehaviours();
