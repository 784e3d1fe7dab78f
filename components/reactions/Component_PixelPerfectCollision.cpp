#include "components/reactions/Component_PixelPerfectCollision.h"

#include <algorithm>
#include <cmath>

#include "entities/Component_Render.h"
#include "entities/Entity.h"
#include "foundation/Log.h"
#include "pictures/DataTexture.h"
#include "pictures/PFG.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"

namespace {

const StringHash kPixelRender("Render");
const StringHash kPixelAcid("Acid");

// Truncated toward zero; cells left of or below the board come out as huge unsigned values,
// which the grid answers with its "Outside" particle.
uint32_t pixelCellOf(float v)
{
    if (!(v == v)) return UINT32_MAX;
    return static_cast<uint32_t>(static_cast<int64_t>(std::trunc(std::clamp(v, -1.0e9f, 1.0e9f))));
}

bool isAcidAt(const ParticleGrid& grid, uint32_t cx, uint32_t cy)
{
    const Particle* particle = grid.getParticle(cx, cy);
    const ParticleDescriptor* descriptor = particle != nullptr ? particle->getDescriptor() : nullptr;
    return descriptor != nullptr && descriptor->type == kPixelAcid;
}

// Whether any cell a frame of w x h cells drawn from (ex, ey) reaches holds acid.
bool acidUnder(const ParticleGrid& grid, float ex, float ey, float w, float h)
{
    const int64_t x0 = int64_t(std::trunc(ex));
    const int64_t y0 = int64_t(std::trunc(ey));
    const int64_t x1 = int64_t(std::trunc(ex + w)) + 1;
    const int64_t y1 = int64_t(std::trunc(ey + h)) + 1;
    for (int64_t y = y0; y < y1; ++y)
        for (int64_t x = x0; x < x1; ++x)
            if (isAcidAt(grid, pixelCellOf(float(x)), pixelCellOf(float(y)))) return true;
    return false;
}

} // namespace

void Component_PixelPerfectCollision::update(float)
{
    lastRequests = 0;
    GameBoard* board = getBoard();
    ParticleGrid* grid = board != nullptr ? board->getGrid() : nullptr;
    if (owner == nullptr || grid == nullptr) return;
    const std::vector<Component*> renders = owner->getComponents(kPixelRender);
    if (renders.empty()) {
        // Said once per plant: a template without a picture does not fill the log every step.
        if (!reportedNoRender) qz::tools::log("No render component available for pixel perfect collision check!");
        reportedNoRender = true;
        return;
    }
    const float ex = std::trunc(owner->x);
    const float ey = std::trunc(owner->y);
    EventRemoveRequest request;
    for (Component* component : renders) {
        const auto* render = dynamic_cast<const Component_Render*>(component);
        const PFGFrame* frame = render != nullptr ? render->getFrame() : nullptr;
        if (frame == nullptr || frame->texture == nullptr) continue;
        const DataTexture& texture = *frame->texture;
        const float s = render->scale;
        // Most plants stand in no acid: the cells under the whole frame are looked at first.
        if (!acidUnder(*grid, ex, ey, float(frame->width) * s, float(frame->height) * s)) continue;
        for (int32_t j = 0; j < frame->height; ++j) {
            const uint32_t cy = pixelCellOf(float(j) * s + ey);
            for (int32_t i = 0; i < frame->width; ++i) {
                if ((texture.pixel(int64_t(frame->x) + i, int64_t(frame->y) + j) >> 24) == 0) continue;
                const uint32_t cx = pixelCellOf(float(i) * s + ex);
                if (!isAcidAt(*grid, cx, cy)) continue;
                request.column = int32_t(cx);
                request.row = int32_t(cy);
                ++lastRequests;
                owner->dispatch(request);
            }
        }
    }
}
