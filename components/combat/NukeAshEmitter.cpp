/*
 * Adds up time on each update and, at most once per call, refills its one array of sprite
 * descriptions with random positions and headings, then hands it to the manager with the emitter
 * itself as the source.
 */
#include "components/combat/NukeAshEmitter.h"

#include <cmath>

#include "foundation/Random.h"
#include "world/PointSpriteManager.h"

namespace {
float ashDraw()
{
    return static_cast<float>(qz::tools::rand()) / 32767.0f;
}
} // namespace

NukeAshEmitter::NukeAshEmitter()
{
    for (PointSpriteDescription& d : descriptions) {
        d = PointSpriteDescription();
        d.lifetime = 0.0f;
    }
}

void NukeAshEmitter::update(float dt)
{
    if (elapsed > duration) return;
    elapsed += dt;
    emitTimer += dt;
    if (!(emitTimer > interval)) return;
    // Subtracting keeps the surplus for later: with interval 0.1 and a dt of 0.25, one burst goes
    // out, 0.15 stays, and the next update emits again however short it is.
    emitTimer -= interval;
    const uint32_t n = count < MAX_SPRITES ? count : MAX_SPRITES;
    for (uint32_t i = 0; i < n; ++i) {
        PointSpriteDescription& d = descriptions[i];
        d.x = xMin + ashDraw() * (xMax - xMin);
        d.y = yMin + ashDraw() * (yMax - yMin);
        // One of 32 evenly spaced directions, a little faster or slower.
        const float angle = static_cast<float>(qz::tools::rand() % 32) * (6.2831853f / 32.0f);
        const float speed = 1.0f + ashDraw();
        d.vx = std::cos(angle) * speed;
        d.vy = std::sin(angle) * speed;
        d.ax = 0.0f;
        d.ay = -1.0f;
        d.lifetime = SPRITE_LIFETIME;
        d.startRed = d.startGreen = d.startBlue = 0.0f;
        d.endRed = d.endGreen = d.endBlue = 0.0f;
    }
    if (manager != nullptr && n > 0) manager->spawnEmitterSprites(descriptions, n, this);
}
