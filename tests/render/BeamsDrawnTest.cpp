// The ghost hunter's ray as a player sees it: fired at a wall, it is drawn from the gun to the
// wall and not beyond. Drawn off-screen; pictures go to build/screenshots/beams/.

#include <string>

#include "app/CompositionRoot.h"
#include "app/GameBeamHost.h"
#include "components/combat/Component_RayLauncher.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "support/RenderLayerFixture.h"
#include "world/ParticleGrid.h"

using testsupport::Pixel;

namespace {

class BeamsDrawn : public testsupport::RenderLayerTest {
protected:
    void SetUp() override
    {
        // A small board so that a cell is eight pixels of the frame.
        boardWidth = 48;
        boardHeight = 27;
        RenderLayerTest::SetUp();
        registerGameFactories();
        EntityNodeDepot::getInstance().clear();
        EntityNodeDepot::getInstance().loadFromDisk();
        BeamHost::set(&GameBeamHost::getInstance());
    }
    void TearDown() override
    {
        BeamHost::set(nullptr);
        RenderLayerTest::TearDown();
        EntityNodeDepot::getInstance().clear();
    }

    EntityManager* manager() const { return mode->getBoard()->getEntityManager(); }
    Entity* place(const char* type, float x, float y)
    {
        Entity* entity = manager()->createEntity(x, y, type);
        EXPECT_NE(entity, nullptr) << type;
        if (entity == nullptr) return nullptr;
        manager()->flushPending();
        entity->dispatch(EventBoardReady(mode->getBoard(), &board_ready_reasons::Created));
        return entity;
    }
    void tick()
    {
        manager()->update(1.0f / 60.0f, false);
        manager()->flushPending();
        manager()->rebucketAll();
        mode->getBoard()->getGrid()->setCameraRect(mode->getCamera()->getVisibleCellRect());
        mode->getBoard()->getGrid()->updateVisibleCells();
    }
};

int beamsBrightness(const Pixel& p)
{
    return p.r + p.g + p.b;
}

} // namespace

TEST_F(BeamsDrawn, TheRayRunsFromTheGunToTheWallAndNotBeyond)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    makeMode();
    GameRender* layer = addRenderLayer();
    ASSERT_NE(layer, nullptr);
    layer->backgroundEnabled = 0;
    ParticleGrid* grid = mode->getBoard()->getGrid();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 48; ++x) grid->addParticle(x, y, StringHash("Stone"));
    for (int y = 3; y < 20; ++y) grid->addParticle(20, y, StringHash("Stone"));

    Entity* hunter = place("GhostHunter", 4.0f, 3.0f);
    ASSERT_NE(hunter, nullptr);
    // Nobody controls the hunter here: its control would stop the beam every step.
    hunter->setComponentEnabled(StringHash("Controllable"), false);
    auto* ray = dynamic_cast<Component_RayLauncher*>(hunter->getComponent(StringHash("RayLauncher")));
    ASSERT_NE(ray, nullptr);
    ray->facingRight = true;
    for (int i = 0; i < 10; ++i) tick();
    ray->startFiring();
    for (int i = 0; i < 120; ++i) tick();
    ASSERT_TRUE(ray->isActive());
    const cocos2d::Vec2 muzzle = ray->getMuzzle();
    EXPECT_GE(ray->endPoint.x, 20.5f) << "the end sits in the wall's first cell";
    EXPECT_LT(ray->endPoint.x, 21.0f) << "the end sits in the wall's first cell";
    drawFrame();
    saveScreenshot("ray-to-the-wall", "beams");
    const uint32_t row = uint32_t(muzzle.y);
    const Pixel onBeam = cellPixel(uint32_t((muzzle.x + 20.0f) * 0.5f), row);
    const Pixel beyond = cellPixel(30, row);

    ray->stopFiring();
    tick();
    drawFrame();
    saveScreenshot("ray-stopped", "beams");
    const Pixel offBeam = cellPixel(uint32_t((muzzle.x + 20.0f) * 0.5f), row);
    const Pixel beyondOff = cellPixel(30, row);
    EXPECT_GT(beamsBrightness(onBeam), beamsBrightness(offBeam) + 60)
        << "on the beam: " << onBeam << ", without it: " << offBeam;
    EXPECT_NEAR(beamsBrightness(beyond), beamsBrightness(beyondOff), 12)
        << "beyond the wall: " << beyond << ", without the beam: " << beyondOff;
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
