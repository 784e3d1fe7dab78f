#pragma once

#include "elements/GrowEntityBehaviour.h"
#include "elements/ParticleBehaviour.h"

// Ground that grows decorations: mud grows flowers and grass in daylight, dark stone grows
// mushrooms in the dark hours. Each drives an embedded GrowEntityBehaviour with its kind's
// config; heat dries mud into soil and melts dark stone into lava.

class MudBehaviour : public ParticleBehaviour {
public:
    MudBehaviour();

    // The kind's config: daylight flowers and grass.
    static GrowEntityConfig& growConfig();

    void configure(const StringHash& variant) override;
    void setup() override;
    bool update() override;
    void onRemoved() override;
    void onMoved(const Vec2f& from, const Vec2f& to) override;
    void onTemperatureTransition(float temperature) override;
    // {"grow": the growth's state}
    qz::tools::JSONNode* serialize() override;
    bool deserialize(const qz::tools::JSONNode* node) override;
    bool copyTo(Copyable* target) override;

    GrowEntityBehaviour& getGrowth() { return growth; }

private:
    GrowEntityBehaviour growth;
};

class DarkStoneBehaviour : public ParticleBehaviour {
public:
    DarkStoneBehaviour();

    // The kind's config: mushrooms in the dark.
    static GrowEntityConfig& growConfig();

    void setup() override;
    bool update() override;
    void onRemoved() override;
    void onMoved(const Vec2f& from, const Vec2f& to) override;
    void onTemperatureTransition(float temperature) override;
    qz::tools::JSONNode* serialize() override;
    bool deserialize(const qz::tools::JSONNode* node) override;
    bool copyTo(Copyable* target) override;

    GrowEntityBehaviour& getGrowth() { return growth; }

private:
    GrowEntityBehaviour growth;
    float meltTemperature = 0.0f;
};

void registerDecorationBehaviours();
