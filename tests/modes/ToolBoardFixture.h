#pragma once
// A mode fixture with the game's elements on a 32 x 24 board of an editor mode made current,
// and helpers to fill and read cells, for the board tools' tests.

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ModeFixture.h"
#include "modes/GameModeCreate.h"
#include "support/ParticleTestElements.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"

namespace modetest {

using Cell = std::pair<uint32_t, uint32_t>;

class ToolBoardFixture : public ModeFixture {
protected:
    void SetUp() override
    {
        ModeFixture::SetUp();
        ASSERT_TRUE(ParticleDescriptorDepot::getInstance()->loadFromDisk("element_descriptors.json"));
        testsupport::registerGameElementsAfresh();
        standIns = testsupport::registerStandInBehaviours();
        ASSERT_TRUE(mode.createGameBoard(32, 24));
        GameMode::setCurrent(&mode);
        grid = mode.getBoard()->getGrid();
    }
    void TearDown() override
    {
        // The behaviours are registered outside the fixture, so the names kept from SetUp are used
        // to take them out again before the next test.
        testsupport::unregisterBehaviours(standIns);
        ModeFixture::TearDown();
    }

    std::set<Cell> occupied() const
    {
        std::set<Cell> cells;
        for (uint32_t y = 0; y < grid->getHeight(); ++y)
            for (uint32_t x = 0; x < grid->getWidth(); ++x)
                if (grid->getParticle(x, y) != nullptr) cells.insert({x, y});
        return cells;
    }
    // The cells holding that element.
    std::set<Cell> cellsOf(const std::string& type) const
    {
        std::set<Cell> cells;
        for (const Cell& cell : occupied())
            if (typeAt(cell.first, cell.second) == type) cells.insert(cell);
        return cells;
    }
    std::string typeAt(uint32_t x, uint32_t y) const
    {
        const Particle* p = grid->getParticle(x, y);
        return p != nullptr ? p->getType().text() : "";
    }
    // Both corners are included: from 2,3 to 4,3 fills three cells. A failed add ends the helper,
    // but the calling test goes on with the failure recorded.
    void fill(const char* type, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1)
    {
        for (uint32_t y = y0; y <= y1; ++y)
            for (uint32_t x = x0; x <= x1; ++x) ASSERT_NE(grid->addParticle(x, y, StringHash(type)), nullptr);
    }
    void put(const char* type, uint32_t x, uint32_t y)
    {
        ASSERT_NE(grid->addParticle(x, y, StringHash(type)), nullptr);
    }

    GameModeCreate mode;
    ParticleGrid* grid = nullptr;
    std::vector<std::string> standIns;
};

} // namespace modetest
