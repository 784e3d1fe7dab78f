#pragma once

#include "elements/ParticleBehaviour.h"

// A particle that goes after a number of seconds: elements with a limited life embed it and
// forward their update to it. Time counts only while the particle's spatial cell is stepped,
// and the behaviour never reports quiet, so its cell stays awake while it lives.
class LifetimeBehaviour : public ParticleBehaviour {
public:
    // Starts afresh: no time lived, one second to live.
    void setup() override;
    // Adds the board step's time; once it passes the lifetime the particle is removed.
    // Always false.
    bool update() override;
    // Saved as {"timer": seconds, "lifetime": seconds}; what is missing or not a number
    // reads as 0 and 1.
    const FieldTable* fieldTable() const override;

    // A lifetime drawn evenly between min and max seconds.
    void setRandomLifetime(float min, float max);

    float getTimer() const { return timer; }
    float getLifetime() const { return lifetime; }
    void setLifetime(float seconds) { lifetime = seconds; }

private:
    float timer = 0.0f;
    float lifetime = 1.0f;
};
