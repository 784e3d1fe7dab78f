// A cave spider as a player sees it: hanging under a stone ceiling on its white thread, which is
// drawn from the ceiling down to the spider's back. Drawn off-screen; pictures go to
// build/screenshots/creatures/.

#include <algorithm>

#include "app/CompositionRoot.h"
#include "components/creatures/Component_Spider.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "support/RenderLayerFixture.h"
#include "world/ParticleGrid.h"

using testsupport::Pixel;

namespace {

class CreaturesDrawn : public testsupport::EntitiesDrawnTest {
protected:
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
    return p.r > 150 && p.g > 150 && p.b > 150;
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

    // Silk across the spider's centre column on every row between its back and the ceiling;
    // none a few cells beside it.
    const float centre = spider->getCenterX();
    const auto silkAcross = [this](float fromX, float toX, int row) {
        const cocos2d::Vec2 left = mode->getCamera()->worldToScreen(cocos2d::Vec2(fromX, float(row) + 0.5f));
        const cocos2d::Vec2 right = mode->getCamera()->worldToScreen(cocos2d::Vec2(toX, float(row) + 0.5f));
        for (const Pixel& p : read(int(left.x), int(left.y), std::max(1, int(right.x - left.x)), 1))
            if (isSilk(p)) return true;
        return false;
    };
    const int top = static_cast<int>(spider->y + spider->height) + 1;
    int silkRows = 0;
    for (int row = top; row < 23; ++row) silkRows += silkAcross(centre - 1.5f, centre + 1.5f, row) ? 1 : 0;
    EXPECT_EQ(silkRows, 23 - top) << "rows " << top << " to 22 around x " << centre;
    EXPECT_FALSE(silkAcross(centre + 4.0f, centre + 8.0f, 18));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
