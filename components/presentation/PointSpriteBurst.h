#pragma once

#include <cstdint>

#include "foundation/Vector2.h"

struct PointSpriteDescription;

// What the components that throw bursts of point sprites share (the trail, the rainbow): one
// table of sprite records that a burst fills from the start and hands over at once, so nothing
// is allocated per burst, and the cap on a burst's size.
namespace point_sprite_burst {

// Sprites in one burst at most.
constexpr int32_t MAX_SPRITES = 16;

// The shared table of MAX_SPRITES records.
PointSpriteDescription* records();
// A [min, max] count setting with each value lowered to MAX_SPRITES.
void capCount(qz::tools::Vector2<int32_t>& range);
// A count from a [min, max] setting, both ends included (a reversed range gives its first
// value): min + rand() % (max - min + 1).
int32_t pickCount(const qz::tools::Vector2<int32_t>& range);
// rand() / 32767.
float unit();

} // namespace point_sprite_burst
