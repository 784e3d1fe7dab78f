// The world events as a player sees them: a tsunami sweeping across the board and over a low
// dam. Drawn off-screen; pictures go to build/screenshots/disasters/.

#include <cstdlib>

#include "app/CompositionRoot.h"
#include "components/disasters/Component_Tsunami.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "support/RenderLayerFixture.h"
#include "world/ParticleGrid.h"

using testsupport::Pixel;

namespace {

int disasterColourDistance(const Pixel& a, const Pixel& b)
{
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

class DisastersDrawn : public testsupport::RenderLayerTest {
protected:
    void SetUp() override
    {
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
    const Pixel dry = cellPixel(30, 6);
    const Pixel wall = cellPixel(60, 5);

    Entity* wave = placeEntity("Tsunami", 2.0f, 3.0f);
    ASSERT_NE(wave, nullptr);
    auto* tsunami = dynamic_cast<Component_Tsunami*>(wave->getComponent(StringHash("Tsunami")));
    ASSERT_NE(tsunami, nullptr);
    // Until the front has passed the dam by twenty columns.
    for (int i = 0; i < 600 && (tsunami->lifetime / tsunami->lifetimeTotal) * float(boardWidth) < 80.0f; ++i)
        tickEntities();
    ASSERT_EQ(tsunami->waveHeight, 15);
    drawFrame();
    saveScreenshot("tsunami-front-over-a-dam", "disasters");

    const Pixel flooded = cellPixel(30, 6);
    EXPECT_GT(disasterColourDistance(flooded, dry), 60) << flooded << " over " << dry;
    EXPECT_GT(flooded.b, flooded.r + 30) << flooded << ": water behind the front";
    const Pixel overDam = cellPixel(60, 12);
    EXPECT_GT(overDam.b, overDam.r + 30) << overDam << ": the wave runs over the dam";
    EXPECT_LT(disasterColourDistance(cellPixel(60, 5), wall), 40) << "the dam stands";
    EXPECT_LT(disasterColourDistance(cellPixel(150, 6), dry), 40) << "ahead of the front the board is dry";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
