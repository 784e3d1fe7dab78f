// A small maze as a player sees it: the maze-chase player, pellets and a frightened ghost, then the
// same ghost dimmed by the time freeze's flashing tint. Drawn off-screen; pictures go to
// build/screenshots/maze/.

#include <algorithm>
#include <cmath>

#include "app/CompositionRoot.h"
#include "components/maze/Component_BaseGhost.h"
#include "components/maze/Component_PacmanGame.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "support/RenderLayerFixture.h"
#include "world/ParticleGrid.h"

using testsupport::Pixel;

namespace {

// Fixture that drives the entities by hand: place creates one and tells it that the board is
// ready, tick advances the entity manager alone, and at and near read colours from the last frame
// drawn. The particles are not stepped, so the maze walls stay as they were placed.
class MazeDrawn : public testsupport::EntitiesDrawnTest {
protected:
    Entity* place(const char* type, float x, float y)
    {
        Entity* entity = manager()->createEntity(x, y, type);
        // The flush comes before the event, so the entity is already in the manager when its
        // components learn of the board. A type that cannot be created gives null, which the test
        // has to check.
        manager()->flushPending();
        if (entity != nullptr) entity->dispatch(EventBoardReady(mode->getBoard(), &board_ready_reasons::Created));
        return entity;
    }
    void tick()
    {
        manager()->update(1.0f / 60.0f, false);
        manager()->flushPending();
        // Entities may have moved in the update, so the buckets are rebuilt before the grid works
        // out which of its cells the camera sees. Without these last calls the picture would be
        // drawn from an outdated visible set.
        manager()->rebucketAll();
        mode->getBoard()->getGrid()->setCameraRect(mode->getCamera()->getVisibleCellRect());
        mode->getBoard()->getGrid()->updateVisibleCells();
    }
    // The pixel at a board point (cells).
    Pixel at(float x, float y)
    {
        const cocos2d::Vec2 p = mode->getCamera()->worldToScreen(cocos2d::Vec2(x, y));
        return read(int(p.x), int(p.y), 1, 1).front();
    }
    // Whether a pixel within half a cell of a board point passes the test.
    template <class Test>
    bool near(float x, float y, Test test)
    {
        const cocos2d::Vec2 a = mode->getCamera()->worldToScreen(cocos2d::Vec2(x - 0.5f, y - 0.5f));
        const cocos2d::Vec2 b = mode->getCamera()->worldToScreen(cocos2d::Vec2(x + 0.5f, y + 0.5f));
        // Takes the smaller coordinate and the absolute difference, so the rectangle is right
        // whichever way the screen axes run. The minimum of one pixel keeps a far zoom, where a
        // cell is narrower than a pixel, from reading nothing.
        const int left = int(std::min(a.x, b.x));
        const int bottom = int(std::min(a.y, b.y));
        const int w = std::max(1, int(std::fabs(b.x - a.x)));
        const int h = std::max(1, int(std::fabs(b.y - a.y)));
        for (const Pixel& p : read(left, bottom, w, h))
            if (test(p)) return true;
        return false;
    }
};

} // namespace

TEST_F(MazeDrawn, PlayerPelletsAndAFrightenedGhostInTheirColours)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    makeMode();
    GameRender* layer = addRenderLayer();
    ASSERT_NE(layer, nullptr);
    layer->backgroundEnabled = 0;
    ParticleGrid* grid = mode->getBoard()->getGrid();
    // A corridor two cells high along rows 10-11, walled above and below.
    for (int x = 4; x < 44; ++x) {
        // Rows 8, 9, 12 and 13 are walls, which leaves rows 10 and 11 open for the entities, all
        // placed at y = 10.
        for (int y : {8, 9, 12, 13}) grid->addParticle(x, y, StringHash("PacmanGrid"));
    }
    Entity* hero = place("Pacman", 8.0f, 10.0f);
    Entity* pellets[3] = {place("Pellet", 14.0f, 10.0f), place("Pellet", 17.0f, 10.0f), place("Pellet", 20.0f, 10.0f)};
    Entity* ghostEntity = place("BlinkyGhost", 30.0f, 10.0f);
    ASSERT_TRUE(hero != nullptr && ghostEntity != nullptr && pellets[0] != nullptr);
    auto* ghost = dynamic_cast<Component_BaseGhost*>(ghostEntity->getComponent(StringHash("BlinkyGhost")));
    auto* game = dynamic_cast<Component_PacmanGame*>(hero->getComponent(StringHash("PacmanGame")));
    ASSERT_TRUE(ghost != nullptr && game != nullptr);
    // At speed 0 the ghost stays put, so its centre can be compared between the two pictures.
    ghost->speed = 0.0f;
    EventGlobal started;
    started.eventName = "started_control";
    // The start event goes first and the change to fright second; the state is checked after three
    // ticks, before anything is drawn.
    ghostEntity->dispatch(started);
    ghostEntity->dispatch(EventChangeGhostState(Component_PacmanGame::FRIGHT, false));
    for (int i = 0; i < 3; ++i) tick();
    ASSERT_EQ(ghost->getState(), Component_BaseGhost::FRIGHTENED);
    drawFrame();
    saveScreenshot("maze-frightened", "maze");

    // Any amber pixel within the cell around the centre is enough, so a dark detail right at the
    // centre does not fail the test.
    EXPECT_TRUE(near(hero->getCenterX(), hero->getCenterY(), [](const Pixel& p) {
        return p.r > 200 && p.g > 150 && p.b < 110;
    })) << "the player's amber body";
    for (Entity* pellet : pellets) {
        const Pixel dot = at(pellet->getCenterX(), pellet->getCenterY());
        EXPECT_TRUE(dot.r > 200 && dot.g > 200 && dot.b > 150) << int(dot.r) << "," << int(dot.g) << "," << int(dot.b);
    }
    const Pixel scared = at(ghostEntity->getCenterX(), ghostEntity->getCenterY());
    // Blue must lead both other channels by more than 80, which a white or grey ghost would fail
    // however bright it was.
    EXPECT_TRUE(scared.b > 140 && scared.b > scared.r + 80 && scared.b > scared.g + 80)
        << int(scared.r) << "," << int(scared.g) << "," << int(scared.b);
    // x = 25 lies between the last pellet, placed at 20, and the ghost at 30, so only the empty
    // corridor is read.
    const Pixel corridor = at(25.0f, 11.0f);
    EXPECT_TRUE(corridor.r < 70 && corridor.g < 70 && corridor.b < 100) << "the corridor stays dark";

    // The time freeze's flashing tint at 3.2 s left: the ghost at half brightness.
    game->timeFreeze = true;
    game->timeFreezeCountdown = 3.2f;
    // One tick carries the tint to the ghost before the second picture.
    tick();
    drawFrame();
    saveScreenshot("maze-frozen", "maze");
    const Pixel dimmed = at(ghostEntity->getCenterX(), ghostEntity->getCenterY());
    // The two limits bracket one half: with a blue of 200 before, the dimmed ghost must lie
    // between 60 and 140, around the expected 100. The lower one catches a ghost that has
    // vanished.
    EXPECT_LT(dimmed.b, scared.b * 0.7f) << int(dimmed.b);
    EXPECT_GT(dimmed.b, scared.b * 0.3f) << int(dimmed.b);
    // OpenGL keeps an error flag until it is read, so one check at the end also catches errors
    // raised by earlier draws.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
