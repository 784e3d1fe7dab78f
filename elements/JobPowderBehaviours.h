#pragma once

#include <string>
#include <vector>

#include "elements/LifetimeBehaviour.h"
#include "elements/ParticleBehaviour.h"

// The grains with which the player gives the workers their jobs: the job is the element's name.
// A grain falls one row a step, mostly diagonally, and vanishes as soon as it cannot fall or
// once its few seconds of life are over.
class JobPowderBehaviour : public ParticleBehaviour {
public:
    // The name carries no meaning after the element: set up as a plain grain.
    void configure(const StringHash& variant) override;
    // A lifetime drawn between "JobPowder Min Lifetime" and "JobPowder Max Lifetime" (read
    // once per program run, from the board of the first grain).
    void setup() override;
    bool update() override;
    // {"lifetime": {"timer": seconds, "lifetime": seconds}}.
    const FieldTable* fieldTable() const override;

    const LifetimeBehaviour& getLifetime() const { return lifetime; }

private:
    LifetimeBehaviour lifetime;
};

// The eight job names, in the order the job buttons show them.
const std::vector<std::string>& jobPowderNames();

void registerJobPowderBehaviours();
