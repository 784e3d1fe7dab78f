#include "entities/OmniLight.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "world/GameBoard.h"

namespace {

// A float turned into a cell count or index: truncated, negative and NaN values give 0, huge
// ones stop at the largest unsigned value (a plain conversion would be undefined there).
uint32_t toCells(float value)
{
    if (!(value > 0.0f)) return 0;
    const double truncated = std::trunc(static_cast<double>(value));
    return truncated >= 4294967295.0 ? UINT32_MAX : static_cast<uint32_t>(truncated);
}

} // namespace

OmniLight* OmniLight::create(GameBoard& board, bool active, float size, const Vec2f& centre,
                             const ParticleColor& colour)
{
    auto light = std::make_unique<OmniLight>();
    light->active = active;
    light->size = size;
    light->colour = colour;
    light->placeAt(centre, size);
    return board.addLight(std::move(light));
}

void OmniLight::placeAt(const Vec2f& newCentre, float side)
{
    centre = newCentre;
    minX = toCells(newCentre.x - side * 0.5f);
    minY = toCells(newCentre.y - side * 0.5f);
    width = height = toCells(side);
}
