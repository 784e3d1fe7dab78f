// Workers as a player sees them: two workers on a stone floor and the row of stairs one of
// them has just laid. Drawn off-screen; pictures go to build/screenshots/workers/.

#include <algorithm>

#include "app/CompositionRoot.h"
#include "components/workers/Component_Lemming.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "support/RenderLayerFixture.h"
#include "world/ParticleGrid.h"

using testsupport::Pixel;

namespace {

// Each test gets a 48 by 27 cell board and an entity depot freshly read from disk. worker() places
// a worker, settle() readies the board for drawing without a game tick, and shareIn() measures the
// picture in board cells.
class WorkersDrawn : public testsupport::RenderLayerTest {
protected:
    void SetUp() override
    {
        boardWidth = 48;
        boardHeight = 27;
        RenderLayerTest::SetUp();
        registerGameFactories();
        Component_Lemming::resetClassData();
        // The depot is one instance for the whole process, so it is emptied before the load and
        // again in TearDown; entries from another test cannot mix in.
        EntityNodeDepot::getInstance().clear();
        EntityNodeDepot::getInstance().loadFromDisk();
    }
    void TearDown() override
    {
        RenderLayerTest::TearDown();
        EntityNodeDepot::getInstance().clear();
        Component_Lemming::resetClassData();
    }
    EntityManager* manager() const { return mode->getBoard()->getEntityManager(); }
    Component_Lemming* worker(float x, float y)
    {
        Entity* entity = manager()->createEntity(x, y, "Lemming");
        if (entity == nullptr) return nullptr;
        manager()->flushPending();
        entity->dispatch(EventBoardReady(mode->getBoard(), &board_ready_reasons::Created));
        return Component_Lemming::getFrom(entity);
    }
    void settle()
    {
        // Order counts: pending entities are flushed in before everything is sorted into buckets,
        // and the grid gets the camera's rectangle before it updates the visible cells, or it
        // would work from the old one.
        manager()->flushPending();
        manager()->rebucketAll();
        mode->getBoard()->getGrid()->setCameraRect(mode->getCamera()->getVisibleCellRect());
        mode->getBoard()->getGrid()->updateVisibleCells();
    }
    // The share of pixels in the cell rectangle that pass the test.
    template <class Test>
    float shareIn(float x0, float y0, float x1, float y1, Test test)
    {
        const cocos2d::Vec2 a = mode->getCamera()->worldToScreen(cocos2d::Vec2(x0, y0));
        const cocos2d::Vec2 b = mode->getCamera()->worldToScreen(cocos2d::Vec2(x1, y1));
        // Taking the smaller corner and the absolute size works whichever way the screen axes run;
        // the minimum of one pixel keeps a tiny rectangle readable.
        const int left = int(std::min(a.x, b.x)), bottom = int(std::min(a.y, b.y));
        const int w = std::max(1, int(std::abs(b.x - a.x))), h = std::max(1, int(std::abs(b.y - a.y)));
        int hits = 0, all = 0;
        for (const Pixel& p : read(left, bottom, w, h)) {
            hits += test(p) ? 1 : 0;
            ++all;
        }
        return all > 0 ? float(hits) / float(all) : 0.0f;
    }
};

// The worker's shirt.
bool isShirt(const Pixel& p)
{
    // All three limits must hold: (100, 140, 200) counts as shirt, (130, 100, 200) does not,
    // because its red is not below 120.
    return p.b > 180 && p.r < 120 && p.g < 150;
}

} // namespace

TEST_F(WorkersDrawn, WorkersStandOnTheFloorBesideTheirStairs)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    makeMode();
    GameRender* layer = addRenderLayer();
    ASSERT_NE(layer, nullptr);
    layer->backgroundEnabled = 0;
    ParticleGrid* grid = mode->getBoard()->getGrid();
    // Rows 0 to 4 are filled, so the floor's top edge lies at y = 5, the height at which both
    // workers are placed.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 48; ++x) grid->addParticle(x, y, StringHash("Wall"));

    Component_Lemming* walker = worker(10.0f, 5.0f);
    Component_Lemming* builder = worker(24.0f, 5.0f);
    ASSERT_NE(walker, nullptr);
    ASSERT_NE(builder, nullptr);
    walker->startWalk();
    // Direction and step length are set before the row is laid by a direct call. Six cells with
    // dir 1 become columns 27 to 32 of row 5, to the right of the builder at x = 24.
    builder->getWalker().dir = 1;
    builder->buildStepParticleLength = 6;
    builder->startBuilder();
    builder->layStepRow();
    settle();
    drawFrame();
    saveScreenshot("workers-and-stairs", "workers");

    // Each worker's shirt shows within its box; the floor beside them shows none.
    EXPECT_GT(shareIn(10.0f, 6.5f, 12.0f, 7.5f, isShirt), 0.2f);
    EXPECT_GT(shareIn(24.0f, 6.5f, 26.0f, 7.5f, isShirt), 0.2f);
    // Columns 16 to 20 lie between the boxes of the two workers, 10 to 12 and 24 to 26, so not one
    // shirt pixel is allowed here.
    EXPECT_EQ(shareIn(16.0f, 6.0f, 20.0f, 9.0f, isShirt), 0.0f);
    // The stair cells are drawn (not the empty sky) ahead of the builder.
    for (int x = 27; x <= 32; ++x) {
        ASSERT_NE(grid->getParticle(x, 5), nullptr) << x;
        EXPECT_EQ(grid->getParticle(x, 5)->getType(), StringHash("LemmingStair"));
    }
    const Pixel sky = read(int(mode->getCamera()->worldToScreen(cocos2d::Vec2(40.5f, 20.5f)).x),
                           int(mode->getCamera()->worldToScreen(cocos2d::Vec2(40.5f, 20.5f)).y), 1, 1)[0];
    // The .5 aims at the middle of a cell; a difference in one colour channel is enough to tell
    // stair from sky.
    const Pixel stair = read(int(mode->getCamera()->worldToScreen(cocos2d::Vec2(29.5f, 5.5f)).x),
                             int(mode->getCamera()->worldToScreen(cocos2d::Vec2(29.5f, 5.5f)).y), 1, 1)[0];
    EXPECT_TRUE(stair.r != sky.r || stair.g != sky.g || stair.b != sky.b) << "the stair row is drawn";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
