#pragma once

#include <cstdint>
#include <vector>

#include "elements/ParticleBehaviour.h"

// The common liquids: water and its chemistry, dirty water, lava, liquid nitrogen and slime.

class WaterBehaviour : public ParticleBehaviour {
public:
    bool stepsLocally() const override { return true; }
    void setup() override;
    // True when the water is at rest: whatever the draws, neither its own rule nor the
    // levelling or the density swap could change anything around it (no neighbour it reacts
    // with, nothing empty beside or below it, no lighter fluid beside it, nothing heavier
    // above or lighter below, no open sky above while the weather runs). Its spatial cell may
    // then sleep until something in or next to it changes. When the cell is already kept awake
    // for this step, the answer changes nothing: then it is false, and not worked out.
    bool update() override;
    void onTemperatureTransition(float temperature) override;
    bool isAtRest() const;

    // No state of its own (water fills half of many boards): its freezing and boiling points
    // are the particle's thresholds, and the temperature steam leaves in its cell is read
    // when the water boils.

private:
    // Boiling against lava: the lava beside and under the water sets into stone.
    void quenchLava(float steamCell);
    // isAtRest with the depot's numbered elements at hand.
    bool restsAmong(const std::vector<const ParticleDescriptor*>& numbered) const;
};

class DirtyWaterBehaviour : public ParticleBehaviour {
public:
    bool stepsLocally() const override { return true; }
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
    bool stepsLocally() const override { return true; }
    void setup() override;
    bool update() override;
    void onMoved(const Vec2f& from, const Vec2f& to) override;
    bool hearsMoves() const override { return true; }
    void onTemperatureTransition(float temperature) override;

    float heat = 0.0f;
    float stoneTemperature = 0.0f;

private:
    void heatCell();
};

class LiquidNitrogenBehaviour : public ParticleBehaviour {
public:
    bool stepsLocally() const override { return true; }
    bool update() override;
};

class EctoplasmSlimeBehaviour : public ParticleBehaviour {
public:
    bool stepsLocally() const override { return true; }
    bool update() override { return false; }
};

void registerFluidBehaviours();
