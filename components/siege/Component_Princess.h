#pragma once

#include <cstdint>

#include "entities/Component.h"
#include "foundation/Vector2.h"
#include "math/Vec2.h"

// The princess of the siege levels ("Princess"). She walks about with her "MovementH"; after
// "cryTime" seconds of walking she stops and cries ("Cry") a random number of times within
// "minMaxCryCount", then walks on with a new cryTime within "minMaxCryTime". When she begins
// to die, or leaves the world for any reason but being erased, the game event "victoryDeath"
// is posted once, for the level's script to lose on. A princess read back while crying cries
// on.
class Component_Princess : public Component {
public:
    static const StringHash VICTORY_DEATH;

    const FieldTable* fieldTable() const override;
    void onAttach() override;
    void update(float dt) override;
    void onEntityEvent(const EntityEvent& event) override;

    void startCrying(float dt);
    void stopCrying();
    bool isCrying() const { return !enabled; }
    bool hasReported() const { return reported; }

    float timer = 0.0f;
    float cryTime = 4.0f;
    cocos2d::Vec2 minMaxCryTime{4.0f, 32.0f};
    int32_t cryCount = 0;
    qz::tools::Vector2<int32_t> minMaxCryCount{2, 8};

private:
    void report();

    bool reported = false;
};
