/*
 * Checks at intervals that an entity still stands on an accepted element and removes it when it
 * does not. update runs the clock and asks isRooted, which reads one row of the grid and changes
 * nothing. The accepted types are kept as a set for the lookup and pass through a list when saved
 * or loaded.
 */
#include "components/reactions/Component_Rooted.h"

#include <algorithm>
#include <cmath>

#include "entities/Entity.h"
#include "fields/FieldTable.h"
#include "foundation/JSONNode.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"

namespace {

// A box coordinate as an unsigned cell: negative values wrap to huge ones (then clamped to
// the grid's last column or row by the caller).
uint32_t rootedCellOf(float v)
{
    // NaN would pass through the clamp into an undefined conversion, so it counts as cell 0.
    if (!(v == v)) return 0;
    return static_cast<uint32_t>(static_cast<int64_t>(std::trunc(std::clamp(v, -1.0e9f, 1.0e9f))));
}

} // namespace

std::vector<StringHash> Component_Rooted::growTypeList(const Component_Rooted& rooted)
{
    return {rooted.growTypes.begin(), rooted.growTypes.end()};
}

void Component_Rooted::setGrowTypeList(Component_Rooted& rooted, const std::vector<StringHash>& list)
{
    // Duplicates in the list collapse into one entry.
    rooted.growTypes = std::set<StringHash>(list.begin(), list.end());
}

const FieldTable* Component_Rooted::fieldTable() const
{
    using R = Component_Rooted;
    // The saved name "delay" holds the running clock; the interval it is compared with is
    // "targetDelay".
    static const FieldTable table =
        FieldTable::of<R>(field::saved("delay", &R::elapsed, 0.0f), field::saved("targetDelay", &R::targetDelay, 1.0f),
                          field::savedVia("growTypes", &R::growTypeList, &R::setGrowTypeList));
    return &table;
}

bool Component_Rooted::deserialize(const qz::tools::JSONNode* json)
{
    if (!Component::deserialize(json)) return false;
    const qz::tools::JSONNode* list = findProperty("growTypes", json, templateNode, false).node;
    return list != nullptr && list->isArray();
}

void Component_Rooted::onAttach()
{
    Component::onAttach();
    elapsed = 0.0f;
    targetDelay = 1.0f;
}

void Component_Rooted::update(float dt)
{
    elapsed += dt;
    if (!(elapsed > targetDelay)) return;
    // isRooted is also false without a board or grid, so an entity whose interval runs out in that
    // state is removed too.
    if (isRooted()) {
        elapsed = 0.0f;
    } else if (owner != nullptr) {
        owner->remove(removal_causes::died);
    }
}

bool Component_Rooted::isRooted() const
{
    GameBoard* board = getBoard();
    const ParticleGrid* grid = board != nullptr ? board->getGrid() : nullptr;
    if (owner == nullptr || grid == nullptr || board->getWidth() == 0 || board->getHeight() == 0) return false;
    const uint32_t lastColumn = board->getWidth() - 1;
    const uint32_t lastRow = board->getHeight() - 1;
    const uint32_t x0 = std::min(rootedCellOf(owner->x), lastColumn);
    // The end is excluded and counted from the truncated x0: x = 4.7 with width 3 gives x0 = 4 and
    // x1 = 7, so columns 4 to 6 are read. A box left of the board has both ends clamped to the
    // last column, which leaves no column to read and means not rooted.
    const uint32_t x1 = std::min(rootedCellOf(float(x0) + owner->width), lastColumn);
    // The row under the box. A box resting on row 0 has no soil under it (the edge of the
    // world holds nothing).
    const int64_t foot = int64_t(rootedCellOf(owner->y) == 0 ? 0 : int32_t(rootedCellOf(owner->y))) - 1;
    // The cast to int32_t above brings back the sign of a wrapped cell, so a box below the board
    // also ends here. For y = 12.8 the foot is row 11.
    if (foot < 0) return false;
    const uint32_t row = std::min(uint32_t(foot), lastRow);
    for (uint32_t column = x0; column < x1; ++column) {
        const Particle* particle = grid->getParticle(column, row);
        const ParticleDescriptor* descriptor = particle != nullptr ? particle->getDescriptor() : nullptr;
        if (descriptor != nullptr && growTypes.count(descriptor->type) != 0) return true;
    }
    return false;
}
