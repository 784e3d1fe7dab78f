// A cave spider as a player sees it: hanging under a stone ceiling on its white thread, which is
// drawn from the ceiling down to the spider's back. Drawn off-screen; pictures go to
// build/screenshots/creatures/.

#include "app/CompositionRoot.h"
#include "components/creatures/Component_Spider.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "support/RenderLayerFixture.h"
#include "world/ParticleGrid.h"

using testsupport::Pixel;

namespace {

class CreaturesDrawn : public testsupport::RenderLayerTest {
protected:
    void SetUp() override
    {
        boardWidth = 48;
        boardHeight = 27;
        RenderLayerTest::SetUp();
        registerGameFactories();
        EntityNodeDepot::getInstance().clear();
        EntityNodeDepot::getInstance().loadFromDisk();
    }
    void TearDown() override
    {
        RenderLayerTest::TearDown();
        EntityNodeDepot::getInstance().clear();
    }
    EntityManager* manager() const { return mode->getBoard()->getEntityManager(); }
    void tick()
    {
        manager()->update(1.0f / 60.0f, false);
        manager()->flushPending();
        manager()->rebucketAll();
        mode->getBoard()->getGrid()->setCameraRect(mode->getCamera()->getVisibleCellRect());
        mode->getBoard()->getGrid()->updateVisibleCells();
    }
};

bool isSilk(const Pixel& p)
{
    return p.r > 200 && p.g > 200 && p.b > 200;
}

} // namespace

TEST_F(CreaturesDrawn, TheSpidersThreadRunsFromTheCeilingToTheSpider)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    makeMode();
    GameRender* layer = addRenderLayer();
    ASSERT_NE(layer, nullptr);
    layer->backgroundEnabled = 0;
    ParticleGrid* grid = mode->getBoard()->getGrid();
    for (int y = 23; y < 27; ++y)
        for (int x = 0; x < 48; ++x) grid->addParticle(x, y, StringHash("Stone"));

    Entity* spider = manager()->createEntity(21.0f, 6.0f, "Spider");
    ASSERT_NE(spider, nullptr);
    manager()->flushPending();
    spider->dispatch(EventBoardReady(mode->getBoard(), &board_ready_reasons::Created));
    auto* brain = dynamic_cast<Component_Spider*>(spider->getComponent(StringHash("Spider")));
    ASSERT_NE(brain, nullptr);
    // Anchored on the first step, the thread drawn on the next ones; the spider hangs still.
    brain->speed = 0.0f;
    for (int i = 0; i < 3; ++i) tick();
    ASSERT_TRUE(brain->hasNest);
    EXPECT_FLOAT_EQ(brain->endY, 23.0f);
    drawFrame();
    saveScreenshot("spider-thread", "creatures");

    // Silk in the spider's centre column (or its neighbour) on every row between its back and
    // the ceiling; none beside it.
    const int column = static_cast<int>(spider->getCenterX());
    const int top = static_cast<int>(spider->y + spider->height) + 1;
    int silkRows = 0;
    for (int row = top; row < 23; ++row) {
        bool silk = false;
        for (int dx = -1; dx <= 1; ++dx) silk = silk || isSilk(cellPixel(uint32_t(column + dx), uint32_t(row)));
        silkRows += silk ? 1 : 0;
    }
    EXPECT_GE(silkRows, 23 - top - 1) << "rows " << top << " to 22 of column " << column;
    EXPECT_FALSE(isSilk(cellPixel(uint32_t(column + 6), uint32_t(18))));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
