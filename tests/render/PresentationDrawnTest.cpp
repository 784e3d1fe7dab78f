// The presentation entities as a player sees them: the rainbow over a shower, shown and then
// hidden by its mask, and a tooltip standing above its entity where the camera shows it after
// the camera moved. Drawn off-screen; pictures go to build/screenshots/presentation/.

#include <algorithm>
#include <string>

#include "app/CompositionRoot.h"
#include "components/presentation/Component_Mask.h"
#include "components/presentation/Component_Rainbow.h"
#include "components/presentation/Component_Tooltip.h"
#include "components/presentation/PresentationHost.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "support/RenderLayerFixture.h"

using testsupport::Pixel;

namespace {

int presentationDifference(const Pixel& a, const Pixel& b)
{
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// The gameplay scene as the labels see it: a layer node in the drawn scene, and the mode's
// camera turning board points into layout points.
class DrawnSceneHost : public PresentationHost {
public:
    DrawnSceneHost() { PresentationHost::set(this); }
    ~DrawnSceneHost() override { PresentationHost::set(nullptr); }
    bool isGameplayRunning() const override { return true; }
    cocos2d::Node* getGameplayLayer() const override { return layer; }
    bool boardToLayout(const cocos2d::Vec2& board, cocos2d::Vec2& layout) const override
    {
        if (camera == nullptr) return false;
        layout = camera->worldToScreen(board);
        return true;
    }
    cocos2d::Node* layer = nullptr;
    KRVCamera* camera = nullptr;
};

class PresentationDrawn : public testsupport::EntitiesDrawnTest {
protected:
    PresentationDrawn()
    {
        boardWidth = 200;
        boardHeight = 112;
    }
    bool open()
    {
        if (!openView("egl")) return false;
        makeMode();
        GameRender* layer = addRenderLayer();
        if (layer != nullptr) layer->backgroundEnabled = 0;
        return layer != nullptr;
    }
    Entity* place(const char* type, float x, float y)
    {
        Entity* entity = manager()->createEntity(x, y, type);
        EXPECT_NE(entity, nullptr) << type;
        if (entity == nullptr) return nullptr;
        manager()->flushPending();
        entity->dispatch(EventBoardReady(mode->getBoard(), &board_ready_reasons::Created));
        return entity;
    }
    void tick(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            manager()->update(1.0f / 60.0f, false);
            manager()->flushPending();
        }
        manager()->rebucketAll();
        mode->getBoard()->getGrid()->setCameraRect(mode->getCamera()->getVisibleCellRect());
        mode->getBoard()->getGrid()->updateVisibleCells();
    }
};

} // namespace

TEST_F(PresentationDrawn, TheRainbowShowsOverTheRainAndItsMaskHidesIt)
{
    if (!open()) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    ParticleGrid* grid = mode->getBoard()->getGrid();
    for (int x = 0; x < int(boardWidth); ++x)
        for (int y = 0; y < 3; ++y) grid->addParticle(x, y, StringHash("Stone"));
    // A shower: raindrops in every fifth column, through the arc and above it.
    for (int x = 20; x < 180; x += 5)
        for (int y = 10; y < 100; y += 9) grid->addParticle(x, y, StringHash("Raindrop"));
    Entity* arc = place("Rainbow", 100, 3);
    ASSERT_NE(arc, nullptr);
    auto* rainbow = dynamic_cast<Component_Rainbow*>(arc->getComponent("Rainbow"));
    ASSERT_NE(rainbow, nullptr);
    // It has rained for a while: the sensor keeps the rain going, the arc is fully shown.
    rainbow->isRaining = true;
    rainbow->maskTimer = 20.0f;
    arc->dispatch(EventBoardReady(mode->getBoard(), &board_ready_reasons::Created));
    tick(90);
    EXPECT_TRUE(rainbow->isRaining) << "the drops in the arc count as rain";
    EXPECT_EQ(Component_Mask::getFrom(arc)->getCurrentFrame(), 0);
    drawFrame();
    saveScreenshot("rainbow-over-rain", "presentation");
    const float top = arc->getY() + 48.5f; // the outer (red) band's crest
    const Pixel crest = cellPixel(uint32_t(arc->getCenterX()), uint32_t(top));
    const Pixel sky = cellPixel(uint32_t(arc->getCenterX()), 105);
    EXPECT_GT(presentationDifference(crest, sky), 80) << crest << " against " << sky;
    EXPECT_GT(crest.r, crest.b + 60) << "red outside: " << crest;
    const Pixel inner = cellPixel(uint32_t(arc->getCenterX()), uint32_t(arc->getY() + 41.5f));
    EXPECT_GT(inner.b, inner.g) << "violet inside: " << inner;

    // The mask's last frame hides it again.
    Component_Mask::getFrom(arc)->setProgress(1.0f);
    drawFrame();
    saveScreenshot("rainbow-hidden", "presentation");
    EXPECT_LT(presentationDifference(cellPixel(uint32_t(arc->getCenterX()), uint32_t(top)), sky), 30);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(PresentationDrawn, ATooltipStandsAboveItsEntityWhereTheMovedCameraShowsIt)
{
    if (!open()) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    bool error = false;
    ASSERT_TRUE(
        EntityNodeDepot::getInstance().addTemplate(qz::tools::JSONNode::parse(R"({"type": "Sign", "components": [
            {"type": "Render", "pfg": "GameResources/Graphics/Entities/GhostBlock.pfg", "frame": "Idle0", "scale": 2},
            {"type": "Tooltip", "aabbRelativeOffset": [0.5, 1], "fontSize": 14, "color": [255, 230, 0, 255]}]})",
                                                                              &error),
                                                   "test"));
    DrawnSceneHost host;
    host.camera = mode->getCamera();
    host.layer = cocos2d::Node::create();
    scene->addChild(host.layer, 10);
    Entity* sign = place("Sign", 120, 40);
    ASSERT_NE(sign, nullptr);
    auto* tooltip = dynamic_cast<Component_Tooltip*>(sign->getComponent("Tooltip"));
    tooltip->show("OK");
    // The camera moves and zooms in on the sign; the tooltip follows at the next step.
    KRVCamera* camera = mode->getCamera();
    camera->setZoom(camera->getMinZoom() * 2.0f);
    camera->setPosition(cocos2d::Vec2(60, 20));
    camera->updateVisibleCells();
    tick(1);
    drawFrame();
    saveScreenshot("tooltip-after-camera-move", "presentation");
    const cocos2d::Vec2 point =
        camera->worldToScreen(cocos2d::Vec2(sign->getCenterX(), sign->getY() + sign->getHeight()));
    EXPECT_EQ(tooltip->getNode()->getPosition(), point);
    // The yellow text: its columns straddle the point, its rows stand above it.
    int minX = width, maxX = -1, minY = height, maxY = -1;
    const std::vector<Pixel> pixels = read(0, 0, width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Pixel& p = pixels[size_t(y) * size_t(width) + size_t(x)];
            if (p.r > 200 && p.g > 170 && p.b < 90) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    ASSERT_GE(maxX, 0) << "no tooltip text drawn";
    EXPECT_NEAR((minX + maxX) * 0.5f, point.x, 6.0f);
    EXPECT_GT(minY, point.y) << "the text stands above the box's top";
    EXPECT_LT(minY, point.y + Component_Tooltip::TEXT_RISE + 8.0f);
}
