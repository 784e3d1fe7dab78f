#pragma once

#include <cstdint>

#include "world/PointSprite.h"

class PointSpriteManager;

// Black ash drifting down as point sprites, spawned over a rectangle: `count` sprites every
// `interval` seconds until `duration` has passed. The nuke's blast owns two of them.
class NukeAshEmitter : public PointSpriteEmitter {
public:
    static constexpr uint32_t MAX_SPRITES = 16;
    static constexpr float SPRITE_LIFETIME = 20.0f;

    NukeAshEmitter();
    void update(float dt) override;

    PointSpriteManager* manager = nullptr;
    PointSpriteDescription descriptions[MAX_SPRITES];
    float xMin = 0.0f, yMin = 0.0f, xMax = 0.0f, yMax = 0.0f;
    float interval = 0.1f;
    uint32_t count = 0;
    float elapsed = 0.0f;
    float duration = 0.0f;
    float emitTimer = 0.0f;
};
