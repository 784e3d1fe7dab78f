// The world events as a player sees them: a tsunami sweeping across the board and over a low
// dam, a tornado held under the finger lifting sand up its funnel. Drawn off-screen; pictures
// go to build/screenshots/disasters/.

#include <cstdlib>

#include "app/CompositionRoot.h"
#include "components/disasters/Component_Tsunami.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "support/RenderLayerFixture.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"

using testsupport::Pixel;

namespace {

int disasterColourDistance(const Pixel& a, const Pixel& b)
{
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

class DisastersDrawn : public testsupport::EntitiesDrawnTest {
protected:
    // A wide board: a cell is some two pixels of the frame.
    DisastersDrawn()
    {
        boardWidth = 160;
        boardHeight = 90;
    }
};

} // namespace

TEST_F(DisastersDrawn, TheTsunamiFrontFloodsOverALowDam)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    makeMode();
    GameRender* layer = addRenderLayer();
    ASSERT_NE(layer, nullptr);
    layer->backgroundEnabled = 0;
    step(1);
    ParticleGrid* grid = mode->getBoard()->getGrid();
    for (uint32_t y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < boardWidth; ++x) grid->addParticle(x, y, StringHash("Stone"));
    // A dam of wall, six cells high, that the wave (15 rows) goes over.
    for (uint32_t y = 3; y < 9; ++y) grid->addParticle(60, y, StringHash("Wall"));
    tickEntities();
    drawFrame();
    const Pixel dry = cellPixel(30, 4);
    const Pixel wall = cellPixel(60, 5);

    Entity* wave = placeEntity("Tsunami", 2.0f, 3.0f);
    ASSERT_NE(wave, nullptr);
    auto* tsunami = dynamic_cast<Component_Tsunami*>(wave->getComponent(StringHash("Tsunami")));
    ASSERT_NE(tsunami, nullptr);
    // Until the front has passed the dam by twenty columns, the board running as in play: the
    // entities step 60 times a second, the cells (the water settling, the foam fading) 22 times.
    GameBoard* board = mode->getBoard();
    float boardDue = 0.0f;
    for (int i = 0; i < 600 && (tsunami->lifetime / tsunami->lifetimeTotal) * float(boardWidth) < 80.0f; ++i) {
        tickEntities();
        for (boardDue += 1.0f / 60.0f; boardDue >= 1.0f / 22.0f; boardDue -= 1.0f / 22.0f) board->update(1.0f / 22.0f);
    }
    ASSERT_EQ(tsunami->waveHeight, 15);
    drawFrame();
    saveScreenshot("tsunami-front-over-a-dam", "disasters");

    // Behind the front the water has settled over the ground, three rows deep out here.
    const Pixel flooded = cellPixel(30, 4);
    EXPECT_GT(disasterColourDistance(flooded, dry), 60) << flooded << " over " << dry;
    EXPECT_GT(flooded.b, flooded.r + 30) << flooded << ": water behind the front";
    // Water stands on the dam and on its far side: the wave went over it.
    const Pixel overDam = cellPixel(60, 9);
    EXPECT_GT(overDam.b, overDam.r + 30) << overDam << ": the wave runs over the dam";
    const Pixel beyondDam = cellPixel(64, 7);
    EXPECT_GT(beyondDam.b, beyondDam.r + 30) << beyondDam << ": water beyond the dam";
    // The dam stands: it still looks like the wall it was, not like the water around it.
    const Pixel dam = cellPixel(60, 5);
    EXPECT_LT(disasterColourDistance(dam, wall), disasterColourDistance(dam, beyondDam))
        << dam << ": the dam stands (wall " << wall << ", water " << beyondDam << ")";
    // Near the front the wave is still tall; ahead of it the board is dry.
    const Pixel crest = cellPixel(76, 12);
    EXPECT_GT(crest.b, crest.r + 30) << crest << ": the crest near the front";
    EXPECT_LT(disasterColourDistance(cellPixel(150, 4), dry), 40) << "ahead of the front the board is dry";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(DisastersDrawn, ATornadoHeldUnderTheFingerLiftsSandUpItsFunnel)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    makeMode();
    GameRender* layer = addRenderLayer();
    ASSERT_NE(layer, nullptr);
    layer->backgroundEnabled = 0;
    step(1);
    ParticleGrid* grid = mode->getBoard()->getGrid();
    for (uint32_t y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < boardWidth; ++x) grid->addParticle(x, y, StringHash("Stone"));
    for (uint32_t y = 3; y < 9; ++y)
        for (uint32_t x = 40; x < 80; ++x) grid->addParticle(x, y, StringHash("Sand"));
    tickEntities();
    drawFrame();
    const Pixel sand = cellPixel(45, 5);

    Entity* tornado = placeEntity("Tornado", 58.0f, 9.0f);
    ASSERT_NE(tornado, nullptr);
    // The finger rests on it for four seconds: "Start", then "Pressing" with every step.
    EventPress press;
    press.phase = &press_phases::Start;
    press.x = tornado->getCenterX();
    press.y = tornado->y;
    tornado->dispatch(press);
    press.phase = &press_phases::Pressing;
    for (int i = 0; i < 240; ++i) {
        tornado->dispatch(press);
        tickEntities();
    }
    drawFrame();
    saveScreenshot("tornado-lifts-sand", "disasters");

    // The carried sand shows as sand, high above the heap, where the sky was empty.
    int high = 0;
    int shownAsSand = 0;
    for (uint32_t y = 16; y < boardHeight; ++y)
        for (uint32_t x = 0; x < boardWidth; ++x) {
            const Particle* p = grid->getParticle(x, y);
            if (p == nullptr || p->getType() != StringHash("TornadoCopy")) continue;
            ++high;
            shownAsSand += disasterColourDistance(cellPixel(x, y), sand) < 120 ? 1 : 0;
        }
    EXPECT_GT(high, 10) << "sand climbed the funnel";
    EXPECT_GT(shownAsSand * 2, high) << shownAsSand << " of " << high << " carried cells look like the sand";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
