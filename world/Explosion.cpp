/*
 * Casts 72 rays from the centre and walks each in steps of 0.9 cells until its remaining power no
 * longer exceeds the distance covered. Cells on the way turn to fire and cost power, so dense
 * material shortens a ray. All rays start in the centre cell, and each sees what the earlier ones
 * changed.
 */
#include "world/Explosion.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "foundation/Random.h"
#include "foundation/StringHash.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"

namespace {

constexpr int kRayCount = 72;
constexpr float kStepDegrees = 5.0f;
constexpr float kRayStep = 0.9f;
constexpr float kEmptyLoss = 0.95f;

struct RayTable {
    std::array<float, kRayCount> sine{};
    std::array<float, kRayCount> cosine{};
    RayTable()
    {
        for (int i = 0; i < kRayCount; ++i) {
            const double radians = static_cast<double>(i) * kStepDegrees * M_PI / 180.0;
            sine[i] = static_cast<float>(std::sin(radians));
            cosine[i] = static_cast<float>(std::cos(radians));
        }
    }
};

const RayTable& rays()
{
    static const RayTable table;
    return table;
}

} // namespace

void explodeAt(GameBoard& board, int32_t x, int32_t y, int32_t radius)
{
    if (ParticleGrid* grid = board.getGrid()) {
        explodeAt(*grid, x, y, radius);
    }
}

void explodeAt(ParticleGrid& grid, int32_t x, int32_t y, int32_t radius)
{
    static const StringHash fire("Fire");
    static const StringHash outside("Outside");
    const RayTable& table = rays();
    const int64_t width = grid.getWidth();
    const int64_t height = grid.getHeight();
    for (int i = 0; i < kRayCount; ++i) {
        // A non-negative draw varies the reach by two either way: radius 10 gives 8 to 12.
        float power = static_cast<float>(std::max(0, qz::tools::rand() % 5 + radius - 2));
        if (power == 0.0f) {
            continue;
        }
        float d = 0.0f;
        do {
            const float px = static_cast<float>(x) + table.cosine[i] * d;
            const float py = static_cast<float>(y) + table.sine[i] * d;
            const int64_t cx = static_cast<int64_t>(px);
            const int64_t cy = static_cast<int64_t>(py);
            if (cx < 0 || cy < 0 || cx >= width || cy >= height) {
                break;
            }
            Particle* p = grid.getParticle(static_cast<uint32_t>(cx), static_cast<uint32_t>(cy));
            if (p != nullptr && p->descriptor != nullptr && p->descriptor->type != outside) {
                const float hardness = p->descriptor->hardness;
                // A negative hardness means the particle neither burns nor weakens the ray.
                if (hardness >= 0.0f) {
                    power *= hardness;
                    // The power is reduced first: 8 against hardness 0.5 at distance 1.8 leaves 4,
                    // and 4 - 1.8 exceeds 1, so the cell burns.
                    if (power - d > 1.0f) {
                        grid.convertParticle(p, fire);
                    }
                }
            } else {
                if (p == nullptr) {
                    grid.addParticle(static_cast<uint32_t>(cx), static_cast<uint32_t>(cy), fire);
                }
                // Applies per step: through empty cells a power of 10 last touches a cell at
                // distance 6.3, since the next step has 6.63 left against 7.2.
                power *= kEmptyLoss;
            }
            d += kRayStep;
        } while (power > d);
    }
}
