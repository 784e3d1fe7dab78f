#pragma once

#include "elements/ParticleBehaviour.h"

// Ice, which trades heat with its cell and melts, slides and freezes under stone; and metal,
// which keeps a conductor cell of the electricity field under itself.

class IceBehaviour : public ParticleBehaviour {
public:
    bool stepsLocally() const override { return true; }
    void setup() override;
    bool update() override;
    void onMoved(const Vec2f& from, const Vec2f& to) override;
    bool hearsMoves() const override { return true; }
    void onTemperatureTransition(float temperature) override;

    float iceTemperature = 0.0f;
    float steamTemperature = 0.0f;
    float meltTemperature = 0.0f;
    float friction = 0.0f;

private:
    void exchangeHeat();
};

class MetalBehaviour : public ParticleBehaviour {
public:
    void setup() override;
    bool update() override { return true; }
    void onRemoved() override;
    void onMoved(const Vec2f& from, const Vec2f& to) override;
    bool hearsMoves() const override { return true; }
    const FieldTable* fieldTable() const override;

    bool registered = false;
    float glow = 0.0f;
};

void registerSolidBehaviours();
