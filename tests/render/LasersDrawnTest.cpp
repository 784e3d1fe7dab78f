// A laser puzzle as the player sees it: an emitter's beam turned down by a mirror onto a laser
// sensor wired to a lamp. Drawn off-screen (EGL); skips where this machine cannot draw. The
// picture goes to build/screenshots/lasers/.
#include <gtest/gtest.h>

#include "app/GameBeamHost.h"
#include "components/laser/Component_LaserEmitter.h"
#include "entities/EntityNodeDepot.h"
#include "entities/OmniLight.h"
#include "support/HostScope.h"
#include "support/RenderLayerFixture.h"
#include "world/ParticleGrid.h"

using testsupport::Pixel;

namespace {

class LasersDrawn : public testsupport::RenderLayerTest {
protected:
    void addPieceTemplate(const std::string& text)
    {
        bool error = false;
        qz::tools::JSONNode* root = qz::tools::JSONNode::parse(text, &error);
        ASSERT_FALSE(error);
        ASSERT_TRUE(EntityNodeDepot::getInstance().addTemplate(root, "test"));
    }
    // Red and not much else, as a charged beam draws.
    static bool isRed(const Pixel& p) { return p.r > 120 && p.r > p.g + 60 && p.r > p.b + 60; }
    // A red pixel within three pixels of a cell's centre (the beam's glow is narrower than its quad).
    bool redNear(uint32_t x, uint32_t y) const
    {
        const cocos2d::Vec2 at = mode->getCamera()->worldToScreen(cocos2d::Vec2(float(x) + 0.5f, float(y) + 0.5f));
        for (const Pixel& p : read(int(at.x) - 3, int(at.y) - 3, 7, 7))
            if (isRed(p)) return true;
        return false;
    }
};

TEST_F(LasersDrawn, AnEmitterMirrorAndSensorLightTheLamp)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    testsupport::HostScope<BeamHost> beams(GameBeamHost::getInstance());
    makeMode();
    GameRender* layer = addRenderLayer();
    ASSERT_NE(layer, nullptr);
    layer->backgroundEnabled = 0;
    addPieceTemplate(R"({"type": "LaserEmitter", "components": [{"type": "HitBox", "rect": [0, 0, 4, 4]},
        {"type": "LaserEmitter", "_dir": 2}]})");
    addPieceTemplate(R"({"type": "DrawnMirror", "components": [{"type": "HitBox", "rect": [0, 0, 5, 5]},
        {"type": "Mirror", "_dir": 1}]})");

    GameBoard* board = mode->getBoard();
    ParticleGrid* grid = board->getGrid();
    ASSERT_NE(grid->addParticle(83, 20, "LaserSensor"), nullptr);
    for (uint32_t x = 84; x <= 95; ++x) ASSERT_NE(grid->addParticle(x, 20, "Metal"), nullptr);
    ASSERT_NE(grid->addParticle(96, 20, "Bulb"), nullptr);
    placeEntity("LaserEmitter", 10.0f, 60.0f);
    placeEntity("DrawnMirror", 80.0f, 60.0f);
    Component_LaserEmitter::setLasersCharged(*board->getEntityManager(), true);

    bool lit = false;
    // The entity step traces the beams (the sensor is marked), the board step pulses the line.
    for (int i = 0; i < 120 && !lit; ++i) {
        tickEntities();
        board->update(1.0f / 22.0f);
        for (const auto& light : board->getLights()) lit = lit || light->active;
    }
    EXPECT_TRUE(lit) << "the sensor's bursts reach the lamp";
    tickEntities();
    step(2);
    drawFrame();
    saveScreenshot("emitter-mirror-sensor", "lasers");

    for (uint32_t x : {30u, 55u, 75u}) EXPECT_TRUE(redNear(x, 62)) << "first leg at x = " << x;
    for (uint32_t y : {30u, 45u}) EXPECT_TRUE(redNear(83, y)) << "second leg at y = " << y;
    EXPECT_FALSE(redNear(40, 80)) << "above the first leg";
    EXPECT_FALSE(redNear(120, 40)) << "right of the second leg";
    EntityNodeDepot::getInstance().clear();
}

} // namespace
