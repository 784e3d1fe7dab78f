#pragma once

#include <cstdint>
#include <unordered_set>

#include "entities/Component.h"
#include "foundation/Vector2.h"
#include "math/Vec2.h"

class Component_Mask;
class GameBoard;
class Particle;

// A rainbow that shows while it rains and for a while after: it counts the distinct raindrops a
// particle sensor of its entity reports ("SensedParticles"); more than "startRainRaindropCount"
// within one "checkRainTime" means rain. Its visibility is the entity's mask driven by a
// progress that runs from "minAlpha" (hidden) to 0 (shown) over "appearTime" while it rains and
// back over "fadeTime", "waitToFadeTime" after the rain. Fully shown, it throws bursts of
// sparkles along its arc every "shineTime".
class Component_Rainbow : public Component {
public:
    enum class State : int32_t { None, Dry, Raining, AfterRain };

    const FieldTable* fieldTable() const override;
    void onAttach() override;
    void update(float dt) override;
    void onDetach() override;
    void onEntityEvent(const EntityEvent& event) override;

    State getState() const { return state; }
    std::size_t getSensedCount() const { return sensed.size(); }
    // Sparkles thrown by the last update (0 when no burst).
    int32_t getLastBurst() const { return lastBurst; }

    float checkRainTime = 1.0f;
    int32_t startRainRaindropCount = 6;
    bool isRaining = false;
    float minAlpha = 0.0f;
    float maskTimer = 0.0f;
    float appearTime = 20.0f;
    float fadeTime = 10.0f;
    float waitToFadeTime = 5.0f;
    float shineTime = 0.25f;
    qz::tools::Vector2<int32_t> minMaxShineCount{3, 9};
    cocos2d::Vec2 minMaxShineLifetime{0.5f, 5.0f};

private:
    void stepDry(float dt);
    void stepRaining(float dt);
    void stepAfterRain(float dt);
    void shine(float dt);
    void burst();
    void showProgress(float p);

    State state = State::None;
    float rainCheckTimer = 0.0f;
    float waitTimer = 0.0f;
    float shineTimer = 0.0f;
    std::unordered_set<const Particle*> sensed;
    GameBoard* board = nullptr;
    Component_Mask* mask = nullptr;
    int32_t lastBurst = 0;
};
