#pragma once

#include <cstdint>

#include "elements/ParticleBehaviour.h"

// The virus and its cure: short-lived particles that wander one cell at a time. The virus
// eats plants and infects the people it touches; the antivirus turns virus into more of
// itself and kills the zombies it passes through.

// A particle with a number of steps to live that wanders one cell in any direction, or
// stays, on each of them.
class WanderingBehaviour : public ParticleBehaviour {
public:
    int32_t getLifetime() const { return lifetime; }

protected:
    // Counts a step down; when none is left the particle goes (false), else it wanders (true).
    bool liveAndWander();

    int32_t lifetime = 0;
};

class VirusBehaviour : public WanderingBehaviour {
public:
    // 350 to 399 steps to live.
    void setup() override;
    bool update() override;

private:
    // Hurts the first person under the virus; true when the damage landed.
    bool infect();
};

class AntivirusBehaviour : public WanderingBehaviour {
public:
    // 250 to 349 steps to live.
    void setup() override;
    bool update() override;

private:
    // Kills the first living zombie whose box holds the particle's cell; true when it did.
    bool cure();
};

void registerInfectionBehaviours();
