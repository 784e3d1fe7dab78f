#pragma once

#include "elements/GrowEntityBehaviour.h"
#include "elements/ParticleBehaviour.h"

// Ground that grows decorations: mud grows flowers and grass in daylight, dark stone grows
// mushrooms in the dark hours. Each drives an embedded GrowEntityBehaviour with its kind's
// config; heat dries mud into soil and melts dark stone into lava.

// Ground that drives an embedded growth: what it does each step, its moves, its saved state
// ({"grow": the growth's state}) and its copies are the growth's.
class GrowingGroundBehaviour : public ParticleBehaviour {
public:
    explicit GrowingGroundBehaviour(const GrowEntityConfig& config) : growth(config) {}

    bool update() override;
    void onRemoved() override;
    void onMoved(const Vec2f& from, const Vec2f& to) override;
    bool hearsMoves() const override { return true; }
    // Copies go into ground of the same element only (each kind's own table).
    const FieldTable* fieldTable() const override;

    GrowEntityBehaviour& getGrowth() { return growth; }

protected:
    // Binds the growth to the particle with its wait between a check and the growing.
    void setUpGrowth(uint32_t delay);

    GrowEntityBehaviour growth;
};

class MudBehaviour : public GrowingGroundBehaviour {
public:
    MudBehaviour();

    // The kind's config: daylight flowers and grass.
    static GrowEntityConfig& growConfig();

    void configure(const StringHash& variant) override;
    void setup() override;
    void onTemperatureTransition(float temperature) override;
    const FieldTable* fieldTable() const override;
};

class DarkStoneBehaviour : public GrowingGroundBehaviour {
public:
    DarkStoneBehaviour();

    // The kind's config: mushrooms in the dark.
    static GrowEntityConfig& growConfig();

    void setup() override;
    void onTemperatureTransition(float temperature) override;
    const FieldTable* fieldTable() const override;

private:
    float meltTemperature = 0.0f;
};

void registerDecorationBehaviours();
