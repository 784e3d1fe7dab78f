// The siege as a player sees it: the battering ram at a castle gate of wood and a catapult's
// stone in flight over the road. Drawn off-screen; the picture goes to
// build/screenshots/siege/.

#include <algorithm>
#include <cmath>

#include "app/CompositionRoot.h"
#include "components/body/Component_Physics.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "support/RenderLayerFixture.h"
#include "world/ParticleGrid.h"

using testsupport::Pixel;

namespace {

class SiegeDrawn : public testsupport::EntitiesDrawnTest {
protected:
    SiegeDrawn()
    {
        boardWidth = 96;
        boardHeight = 54;
    }
    Entity* put(const char* type, float x, float y)
    {
        Entity* entity = manager()->createEntity(x, y, type);
        if (entity == nullptr) return nullptr;
        manager()->flushPending();
        entity->dispatch(EventBoardReady(mode->getBoard(), &board_ready_reasons::Created));
        return entity;
    }
    void settle()
    {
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

// The stone's grey.
bool isStone(const Pixel& p)
{
    return p.r > 90 && p.r < 190 && std::abs(int(p.r) - int(p.g)) < 16 && std::abs(int(p.g) - int(p.b)) < 16;
}

// The ram's red roof.
bool isRoof(const Pixel& p)
{
    return p.r > 70 && p.r > p.g + 40 && p.r > p.b + 40 && p.g < 70;
}

} // namespace

TEST_F(SiegeDrawn, TheRamStandsAtTheGateAndAStoneFliesOverTheRoad)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    makeMode();
    GameRender* layer = addRenderLayer();
    ASSERT_NE(layer, nullptr);
    layer->backgroundEnabled = 0;
    ParticleGrid* grid = mode->getBoard()->getGrid();
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 96; ++x) grid->addParticle(x, y, StringHash("DarkStone"));
    // The castle: its wall with a wooden gate up to row 16.
    for (int y = 5; y < 40; ++y)
        for (int x = 70; x < 76; ++x) grid->addParticle(x, y, StringHash(y <= 16 ? "Wood" : "DulocWall"));

    Entity* ram = put("BatteringRam", 55.0f, 5.0f);
    Entity* catapult = put("Catapult", 4.0f, 5.0f);
    Entity* stone = put("CatapultStone", 35.0f, 30.0f);
    ASSERT_NE(ram, nullptr);
    ASSERT_NE(catapult, nullptr);
    ASSERT_NE(stone, nullptr);
    // The stone held at the top of its flight for the picture.
    if (auto* physics = dynamic_cast<Component_Physics*>(stone->getComponent(StringHash("Physics"))))
        physics->setGravityEnabled(false);
    settle();
    drawFrame();
    saveScreenshot("ram-at-the-gate-and-a-stone-in-flight", "siege");

    EXPECT_GT(shareIn(stone->x, stone->y, stone->x + stone->width, stone->y + stone->height, isStone), 0.2f)
        << "the stone shows where it flies";
    EXPECT_EQ(shareIn(40.0f, 40.0f, 50.0f, 50.0f, isStone), 0.0f) << "the sky beside it is empty";
    EXPECT_GT(shareIn(ram->x, ram->y, ram->x + ram->width, ram->y + ram->height, isRoof), 0.04f)
        << "the ram's roof shows before the gate";
    EXPECT_EQ(shareIn(20.0f, 6.0f, 30.0f, 12.0f, isRoof), 0.0f) << "nothing red on the empty road";
    // The gate's wood is drawn (not the empty sky).
    const cocos2d::Vec2 gate = mode->getCamera()->worldToScreen(cocos2d::Vec2(72.5f, 10.5f));
    const cocos2d::Vec2 sky = mode->getCamera()->worldToScreen(cocos2d::Vec2(88.5f, 30.5f));
    const Pixel g = read(int(gate.x), int(gate.y), 1, 1)[0];
    const Pixel s = read(int(sky.x), int(sky.y), 1, 1)[0];
    EXPECT_TRUE(g.r != s.r || g.g != s.g || g.b != s.b) << "the gate is drawn";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
