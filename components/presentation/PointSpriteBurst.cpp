/*
 * Supplies the record table and the random arithmetic for sprite bursts; callers share the same
 * records, so filling a new burst overwrites the previous one.
 */
#include "components/presentation/PointSpriteBurst.h"

#include <algorithm>

#include "foundation/Random.h"
#include "world/PointSprite.h"

namespace point_sprite_burst {

PointSpriteDescription* records()
{
    static PointSpriteDescription table[MAX_SPRITES];
    return table;
}

void capCount(qz::tools::Vector2<int32_t>& range)
{
    range.x = std::min(range.x, MAX_SPRITES);
    range.y = std::min(range.y, MAX_SPRITES);
}

int32_t pickCount(const qz::tools::Vector2<int32_t>& range)
{
    const int32_t low = range.x;
    const int32_t high = std::max(range.x, range.y);
    // {3, 9} gives 3 + rand() % 7, so 3 to 9; for {9, 3} high becomes 9 and the modulo by 1 leaves
    // 9.
    return low + qz::tools::rand() % (high - low + 1);
}

float unit()
{
    return static_cast<float>(qz::tools::rand()) / 32767.0f;
}

} // namespace point_sprite_burst
