// The ghost hunter's ray as a player sees it: fired at a wall, it is drawn from the gun to the
// wall and not beyond. The nuke's blast whitens the frame, then leaves the wasteland's colours. Drawn off-screen;
// pictures go to build/screenshots/beams/.

#include <string>

#include "app/CompositionRoot.h"
#include "app/GameBeamHost.h"
#include "components/combat/Component_NukeExplosion.h"
#include "components/combat/Component_RayLauncher.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "render/passes/CombinerPass.h"
#include "support/RenderLayerFixture.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

using testsupport::Pixel;

namespace {

// Draws real entities and reads back the pixels of single cells. The beam host is global, so it is
// set after the base fixture is up and cleared before that fixture is torn down.
class BeamsDrawn : public testsupport::EntitiesDrawnTest {
protected:
    void SetUp() override
    {
        EntitiesDrawnTest::SetUp();
        BeamHost::set(&GameBeamHost::getInstance());
    }
    void TearDown() override
    {
        BeamHost::set(nullptr);
        EntitiesDrawnTest::TearDown();
    }

    // Creates an entity at a position in board cells and brings it to the state it has in a
    // running mode: the pending queue is flushed first, then the entity is told that the board is
    // ready. A gtest ASSERT cannot be used in a function that returns a value, so failure is
    // reported as null and the caller must check it.
    Entity* place(const char* type, float x, float y)
    {
        Entity* entity = manager()->createEntity(x, y, type);
        EXPECT_NE(entity, nullptr) << type;
        if (entity == nullptr) return nullptr;
        manager()->flushPending();
        entity->dispatch(EventBoardReady(mode->getBoard(), &board_ready_reasons::Created));
        return entity;
    }
    // One step of 1/60 s in place of the game loop. The entities move first; then the grid gets
    // the camera's current rectangle, which must be set before the visible cells are worked out
    // from it.
    void tick()
    {
        manager()->update(1.0f / 60.0f, false);
        manager()->flushPending();
        manager()->rebucketAll();
        mode->getBoard()->getGrid()->setCameraRect(mode->getCamera()->getVisibleCellRect());
        mode->getBoard()->getGrid()->updateVisibleCells();
    }
};

// With 8-bit channels the sum runs from 0 for black to 765 for white.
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
    // Without a background, the cells compared below hold little besides the beam's own light.
    layer->backgroundEnabled = 0;
    ParticleGrid* grid = mode->getBoard()->getGrid();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 48; ++x) grid->addParticle(x, y, StringHash("Stone"));
    // The wall stands on the three-cell floor in column 20, rows 3 to 19, between the hunter at x
    // = 4 and the cell sampled at x = 30.
    for (int y = 3; y < 20; ++y) grid->addParticle(20, y, StringHash("Stone"));

    Entity* hunter = place("GhostHunter", 4.0f, 3.0f);
    ASSERT_NE(hunter, nullptr);
    // Nobody controls the hunter here: its control would stop the beam every step.
    hunter->setComponentEnabled(StringHash("Controllable"), false);
    auto* ray = dynamic_cast<Component_RayLauncher*>(hunter->getComponent(StringHash("RayLauncher")));
    ASSERT_NE(ray, nullptr);
    // The wall is to the right, so the direction is set here rather than left to the entity's
    // starting state.
    ray->facingRight = true;
    for (int i = 0; i < 10; ++i) tick();
    ray->startFiring();
    // Two seconds of firing, enough for the ray to reach its full length before the end point is
    // measured.
    for (int i = 0; i < 120; ++i) tick();
    ASSERT_TRUE(ray->isActive());
    const cocos2d::Vec2 muzzle = ray->getMuzzle();
    EXPECT_GE(ray->endPoint.x, 20.5f) << "the end sits in the wall's first cell";
    EXPECT_LT(ray->endPoint.x, 21.0f) << "the end sits in the wall's first cell";
    drawFrame();
    saveScreenshot("ray-to-the-wall", "beams");
    const uint32_t row = uint32_t(muzzle.y);
    // Half way between the gun and the wall: a muzzle at x = 6 would give cell 13. Both samples
    // lie in the muzzle's row, as the ray is level.
    const Pixel onBeam = cellPixel(uint32_t((muzzle.x + 20.0f) * 0.5f), row);
    const Pixel beyond = cellPixel(30, row);

    // The second frame shows the same scene without the ray. Comparing the same cells in both
    // frames cancels out whatever else is drawn there.
    ray->stopFiring();
    tick();
    drawFrame();
    saveScreenshot("ray-stopped", "beams");
    const Pixel offBeam = cellPixel(uint32_t((muzzle.x + 20.0f) * 0.5f), row);
    const Pixel beyondOff = cellPixel(30, row);
    EXPECT_GT(beamsBrightness(onBeam), beamsBrightness(offBeam) + 60)
        << "on the beam: " << onBeam << ", without it: " << offBeam;
    // Only the difference counts, so this cell may have any colour as long as the ray does not
    // change it by more than 12.
    EXPECT_NEAR(beamsBrightness(beyond), beamsBrightness(beyondOff), 12)
        << "beyond the wall: " << beyond << ", without the beam: " << beyondOff;
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(BeamsDrawn, TheNukeFlashesWhiteAndLeavesTheWasteland)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    makeMode();
    GameRender* layer = addRenderLayer();
    ASSERT_NE(layer, nullptr);
    GameBoard* board = mode->getBoard();
    board->setBackground("Meadow");
    layer->backgroundEnabled = 1;
    ParticleGrid* grid = board->getGrid();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 48; ++x) grid->addParticle(x, y, StringHash("Stone"));
    tick();
    drawFrame();
    saveScreenshot("nuke-before", "beams");
    // Frames overwrite each other, so each pixel has to be read before the next drawFrame. This
    // cell is high above the floor, where the background shows.
    const Pixel skyBefore = cellPixel(24, 24);

    Entity* blast = place("NukeExplosion", 24.0f, 0.0f);
    ASSERT_NE(blast, nullptr);
    auto* nuke = dynamic_cast<Component_NukeExplosion*>(blast->getComponent(StringHash("NukeExplosion")));
    ASSERT_NE(nuke, nullptr);
    // The centre is moved to the top of the floor, which fills rows 0 to 2.
    nuke->setCenter(cocos2d::Vec2(24.0f, 3.0f));
    // A single step, so that the frame is drawn while the flash is at its start.
    tick();
    drawFrame();
    saveScreenshot("nuke-flash", "beams");
    // The flash drives the combiner at full level: its contrast burns the blast's fire white.
    ASSERT_NE(layer->combinerPass, nullptr);
    EXPECT_TRUE(layer->combinerPass->isBrightnessOverrideOn());
    EXPECT_FLOAT_EQ(layer->combinerPass->brightnessOverride, 1.0f);
    const Pixel fire = cellPixel(24, 8);
    // One more second. At 60 steps a second the flash of 0.425 s ends after about 26 steps, so
    // this frame shows what remains.
    for (int i = 0; i < 60; ++i) tick();
    drawFrame();
    saveScreenshot("nuke-wasteland", "beams");
    const Pixel skyAfter = cellPixel(24, 24);
    const Pixel fireAfter = cellPixel(24, 8);

    EXPECT_GE(beamsBrightness(fire), 740) << "white in the flash: " << fire;
    EXPECT_LT(beamsBrightness(fireAfter), beamsBrightness(fire)) << "after it: " << fireAfter;
    EXPECT_FALSE(layer->combinerPass->isBrightnessOverrideOn()) << "the flash ends after 0.425 s";
    // The blast changes the board itself, both its background and its colour table, so the new
    // look outlasts the flash.
    EXPECT_EQ(board->getBackground().key, "wasteland");
    EXPECT_EQ(board->getLutTableID(), "LUTTableNuke");
    EXPECT_NE(beamsBrightness(skyAfter), beamsBrightness(skyBefore))
        << "the sky takes the wasteland's colours: " << skyBefore << " before, " << skyAfter << " after";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
