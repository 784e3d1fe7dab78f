#pragma once

#include <cstdint>

#include "elements/ParticleBehaviour.h"

// The common liquids: water and its chemistry, dirty water, lava, liquid nitrogen and slime.

class WaterBehaviour : public ParticleBehaviour {
public:
    void setup() override;
    bool update() override;
    void onTemperatureTransition(float temperature) override;

    float iceTemperature = 0.0f;
    float steamTemperature = 0.0f;
    float steamCellTemperature = 0.0f;
};

class DirtyWaterBehaviour : public ParticleBehaviour {
public:
    DirtyWaterBehaviour();
    bool update() override;
    const FieldTable* fieldTable() const override;

    int32_t lifetime = 0;
    int32_t totalLifetime = 0;
    int32_t dirtyColor[4] = {200, 25, 25, 180};
    bool spreading = true;
};

class LavaBehaviour : public ParticleBehaviour {
public:
    void setup() override;
    bool update() override;
    void onMoved(const Vec2f& from, const Vec2f& to) override;
    void onTemperatureTransition(float temperature) override;

    float heat = 0.0f;
    float stoneTemperature = 0.0f;

private:
    void heatCell();
};

class LiquidNitrogenBehaviour : public ParticleBehaviour {
public:
    bool update() override;
};

class EctoplasmSlimeBehaviour : public ParticleBehaviour {
public:
    bool update() override { return false; }
};

void registerFluidBehaviours();
