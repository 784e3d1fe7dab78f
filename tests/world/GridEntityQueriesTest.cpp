// Entity filing and the entity queries of the grid's spatial hash.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "entities/Entity.h"
#include "support/ParticleTestElements.h"
#include "world/ParticleGrid.h"

namespace {

class EntityQueries : public ::testing::Test {
protected:
    void SetUp() override { testsupport::useTestElements(); }

    Entity* make(float x, float y, float w, float h)
    {
        entities.push_back(std::make_unique<Entity>());
        Entity* e = entities.back().get();
        e->x = x;
        e->y = y;
        e->width = w;
        e->height = h;
        return e;
    }
    static bool has(const std::vector<Entity*>& list, const Entity* e)
    {
        return std::find(list.begin(), list.end(), e) != list.end();
    }
    static void commitEntities(ParticleGrid& grid)
    {
        for (uint32_t i = 0; i < grid.getHashCellCount(); ++i) grid.getSpatialCell(i).commitEntities();
    }

    std::vector<std::unique_ptr<Entity>> entities;
};

} // namespace

TEST_F(EntityQueries, EntitiesAreFiledByTheCentreOfTheirBox)
{
    ParticleGrid grid(100, 100, GridSettings{});
    Entity* e = make(15, 5, 10, 2); // centre (20, 6): spatial column 1
    grid.placeEntity(e);
    EXPECT_EQ(e->cell, &grid.getSpatialCell(1));
    EXPECT_EQ(grid.getSpatialCell(1).pendingEntityAdditions.count(e), 1u);
    commitEntities(grid);
    EXPECT_EQ(grid.getSpatialCell(1).entities.count(e), 1u);

    Entity* beyond = make(-50, 500, 2, 2); // centre beyond the grid: clamped to an edge cell
    grid.placeEntity(beyond);
    EXPECT_NE(beyond->cell, nullptr);
}

TEST_F(EntityQueries, PointQueriesUseTheFloorBoxWithInclusiveEnds)
{
    ParticleGrid grid(100, 100, GridSettings{});
    Entity* e = make(10.5f, 10.5f, 3.0f, 2.0f); // floor box 10..13 x 10..12
    grid.placeEntity(e);
    commitEntities(grid);
    EXPECT_TRUE(has(grid.getEntitiesAt(10, 10), e));
    EXPECT_TRUE(has(grid.getEntitiesAt(13, 12), e)); // right and top edges included
    EXPECT_FALSE(has(grid.getEntitiesAt(14, 12), e));
    EXPECT_FALSE(has(grid.getEntitiesAt(9, 11), e));
    EXPECT_EQ(grid.getEntityAt(13, 11), e);
    EXPECT_EQ(grid.getEntityAt(30, 30), nullptr);

    Entity* corner = make(98.2f, 98.2f, 1.0f, 1.0f);
    grid.placeEntity(corner);
    EXPECT_TRUE(has(grid.getEntitiesAt(5000, 5000), corner)); // behaves as (99, 99)

    // A callback box (a component's hit box, for instance) replaces the entity's own.
    const auto& hit = grid.getEntitiesAtCell(25, 25, [](const Entity*) { return EntityBox{24, 24, 2, 2}; });
    EXPECT_TRUE(has(hit, e));
    // Only the spatial cells around the point are visited, whatever box the callback gives.
    EXPECT_FALSE(has(grid.getEntitiesAtCell(60, 60, [](const Entity*) { return EntityBox{59, 59, 2, 2}; }), e));
    EXPECT_FALSE(has(grid.getEntitiesAtCell(10, 10, [](const Entity*) { return EntityBox{50, 50, 1, 1}; }), e));
}

TEST_F(EntityQueries, RectangleQueriesNeedAStrictOverlap)
{
    ParticleGrid grid(100, 100, GridSettings{});
    Entity* e = make(30, 30, 5, 5);
    grid.placeEntity(e);
    commitEntities(grid);
    EXPECT_TRUE(has(grid.getEntitiesInRect(34, 34, 3, 3), e));
    EXPECT_FALSE(has(grid.getEntitiesInRect(35, 30, 3, 3), e));      // touches the right edge only
    EXPECT_FALSE(has(grid.getEntitiesInRect(25, 30, 5, 3), e));      // touches the left edge only
    EXPECT_TRUE(has(grid.getEntitiesInRect(-10, -10, 500, 500), e)); // clamped to the grid
    // A box reaching across the border of its spatial cell is found from the next cell too.
    Entity* wide = make(18, 50, 6, 2); // filed in column 1, reaches back into column 0
    grid.placeEntity(wide);
    EXPECT_TRUE(has(grid.getEntitiesInRect(18.5f, 50.5f, 0.5f, 0.5f), wide));
}

TEST_F(EntityQueries, PendingAdditionsAreFoundAndPendingRemovalsAreNot)
{
    ParticleGrid grid(100, 100, GridSettings{});
    Entity* staying = make(50, 50, 2, 2);
    Entity* leaving = make(50, 50, 2, 2);
    grid.placeEntity(staying);
    grid.placeEntity(leaving);
    commitEntities(grid);
    SpatialHashCell* cell = leaving->cell;
    cell->removeEntity(leaving);
    EXPECT_EQ(leaving->cell, nullptr);
    Entity* arriving = make(51, 51, 1, 1);
    grid.placeEntity(arriving);

    const std::vector<Entity*> found = grid.getEntitiesAt(51, 51);
    EXPECT_TRUE(has(found, staying));
    EXPECT_TRUE(has(found, arriving));
    EXPECT_FALSE(has(found, leaving));
    EXPECT_EQ(found.back(), arriving); // committed entities first, then pending ones
    EXPECT_FALSE(has(grid.getEntitiesInRect(49, 49, 4, 4), leaving));
    commitEntities(grid);
    EXPECT_EQ(cell->entities.count(leaving), 0u);
    cell->clearEntitySets();
    EXPECT_TRUE(cell->entities.empty());
}
