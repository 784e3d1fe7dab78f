/*
 * Turns the ground around a buried entity into oil and dark stone over a run of updates, then
 * takes the entity away. Each update works out the clipped contact box and, before the start,
 * counts the fossil material in it. Starting hides the renders and sets a budget of attempts; the
 * entity leaves when that budget is spent. Whether it is still buried is not asked again after the
 * start.
 */
#include "components/reactions/Component_Fossilize.h"

#include <algorithm>
#include <cmath>

#include "components/reactions/Component_Burn.h"
#include "components/reactions/ReactionComponents.h"
#include "entities/Component_Render.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "fields/FieldTable.h"
#include "foundation/GameEvents.h"
#include "foundation/Random.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"

namespace {

// Share of the box that must be fossil material before fossilising starts.
constexpr float kFossilBuriedShare = 0.95f;
// Share of the box's cells the oil budget is worked out from.
constexpr float kFossilOilShare = 0.25f;

bool isFossilMaterial(const Particle* particle)
{
    if (particle == nullptr || !particle->hasType()) return false;
    const StringHash type = particle->getType();
    return type == reaction_names::Mud || type == reaction_names::Stone || type == reaction_names::DarkStone;
}

} // namespace

const FieldTable* Component_Fossilize::fieldTable() const
{
    using C = Component_Fossilize;
    static const FieldTable table =
        FieldTable::of<C>(field::saved("fossilizePercentage", &C::fossilizePercentage, 0.5f),
                          field::saved("fossilizeChance", &C::fossilizeChance, 0.3f),
                          field::saved("oilLeft", &C::oilLeft, 0), field::saved("fossilizing", &C::fossilizing, false));
    return &table;
}

void Component_Fossilize::onAttach()
{
    Component::onAttach();
    fossilizePercentage = 0.5f;
    fossilizeChance = 1.0f;
    oilLeft = 0;
    fossilizing = false;
}

bool Component_Fossilize::getBox(int64_t& x0, int64_t& y0, int64_t& x1, int64_t& y1) const
{
    GameBoard* board = getBoard();
    const ParticleGrid* grid = board != nullptr ? board->getGrid() : nullptr;
    if (owner == nullptr || grid == nullptr) return false;
    const BurnCells box = BurnCells::contact(*owner).clippedTo(grid->getWidth(), grid->getHeight());
    // An empty range counts as no box, so after true there is at least one column and one row, and
    // neither count is 0.
    if (box.x1 < box.x0 || box.y1 < box.y0) return false;
    x0 = box.x0;
    y0 = box.y0;
    x1 = box.x1;
    y1 = box.y1;
    return true;
}

void Component_Fossilize::update(float)
{
    int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!getBox(x0, y0, x1, y1)) return;
    // No null checks are needed here, because getBox returns true only when owner, board and grid
    // exist.
    ParticleGrid* grid = getBoard()->getGrid();
    const int64_t columns = x1 - x0 + 1;
    const int64_t rows = y1 - y0 + 1;
    const float area = float(columns * rows);

    if (!fossilizing) {
        int64_t buried = 0;
        for (int64_t row = y0; row <= y1; ++row)
            for (int64_t column = x0; column <= x1; ++column)
                buried += isFossilMaterial(grid->getParticle(uint32_t(column), uint32_t(row))) ? 1 : 0;
        // The area is that of the clipped contact box: a 3 by 3 entity inside the board has 4 * 4
        // = 16 cells and needs 15.2, so all 16 must be fossil material.
        if (float(buried) >= area * kFossilBuriedShare) {
            fossilizing = true;
            // Cut to a whole number: 16 cells at 0.5 give 16 * 0.25 * 0.5 = 2 attempts. Four cells
            // give 0.5, cut to 0, and the entity then leaves in this same update.
            oilLeft = int32_t(area * kFossilOilShare * fossilizePercentage);
            for (Component* component : owner->getComponents(reaction_names::Render))
                if (auto* render = dynamic_cast<Component_Render*>(component))
                    render->color = cocos2d::Color4B(255, 255, 255, 0);
        }
    }
    if (!fossilizing) return;
    if (float(qz::tools::rand()) / 32767.0f <= fossilizeChance) attempt(x0, y0, columns, rows);
    if (oilLeft <= 0) {
        postGameEvent(StringHash("fossilized_" + owner->getType().text()));
        // Straight to the manager: a fossil leaves without a "Removed" event.
        if (EntityManager* manager = getManager()) manager->removeEntity(owner);
    }
}

void Component_Fossilize::attempt(int64_t x0, int64_t y0, int64_t columns, int64_t rows)
{
    ParticleGrid* grid = getBoard()->getGrid();
    // Spent before the cell is looked at, so an attempt that finds nothing to convert still
    // counts, and the run ends even when no oil can form.
    --oilLeft;
    // A column in the middle half of the box and a row in its lower half; a box one column
    // wide or one row high has no range there and takes its first one.
    const int64_t halfColumns = columns / 2;
    const int64_t halfRows = rows / 2;
    // With 8 columns from x0 = 10 this gives 10 + 2 + (0 to 3), so columns 12 to 15.
    const int64_t cx = x0 + columns / 4 + (halfColumns > 0 ? qz::tools::rand() % halfColumns : 0);
    const int64_t cy = y0 + (halfRows > 0 ? qz::tools::rand() % halfRows : 0);
    Particle* picked = grid->getParticle(uint32_t(cx), uint32_t(cy));
    // Oil is not fossil material, so a cell already converted stops the attempt here.
    if (!isFossilMaterial(picked)) return;
    grid->convertParticle(picked, reaction_names::Oil);
    // The cell above and the two beside it; the one below is left alone.
    const int64_t neighbours[3][2] = {{cx, cy + 1}, {cx - 1, cy}, {cx + 1, cy}};
    for (const auto& cell : neighbours) {
        // Negative coordinates must be dropped before the unsigned cast, which would wrap them to
        // huge values.
        if (cell[0] < 0 || cell[1] < 0) continue;
        Particle* next = grid->getParticle(uint32_t(cell[0]), uint32_t(cell[1]));
        if (next == nullptr || next == grid->getOutside() || !next->hasType()) continue;
        const StringHash type = next->getType();
        if (type == reaction_names::Mud || type == reaction_names::Stone)
            grid->convertParticle(next, reaction_names::DarkStone);
    }
}
