// What a player sees of the cell reactions: a metal robot eaten by acid shows the damage mask
// frame after frame and then is gone, and a lightning bolt placed on the ground is drawn from
// the sky down to it (the bolt picture and the fire at its foot). Drawn off-screen; pictures go
// to build/screenshots/reactions/.

#include <filesystem>
#include <string>
#include <vector>

#include "app/CompositionRoot.h"
#include "components/reactions/Component_Melt.h"
#include "entities/Component_Render.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "support/RenderLayerFixture.h"
#include "world/WeatherField.h"

using testsupport::Pixel;

namespace {

int reactionsDifference(const Pixel& a, const Pixel& b)
{
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

class ReactionsDrawn : public testsupport::EntitiesDrawnTest {
protected:
    // A wide board: a cell is some two pixels of the frame.
    ReactionsDrawn()
    {
        boardWidth = 160;
        boardHeight = 90;
    }
    GameRender* open()
    {
        if (!openView("egl")) return nullptr;
        makeMode();
        GameRender* layer = addRenderLayer();
        if (layer != nullptr) layer->backgroundEnabled = 0;
        return layer;
    }
    Entity* placeAt(const char* type, float x, float y)
    {
        EntityManager* manager = mode->getBoard()->getEntityManager();
        Entity* entity = manager->createEntity(x, y, type);
        EXPECT_NE(entity, nullptr) << type;
        if (entity == nullptr) return nullptr;
        manager->flushPending();
        entity->dispatch(EventBoardReady(mode->getBoard(), &board_ready_reasons::Created));
        mode->getBoard()->getGrid()->setCameraRect(mode->getCamera()->getVisibleCellRect());
        mode->getBoard()->getGrid()->updateVisibleCells();
        return entity;
    }
    // The cells of the square that differ from the sky.
    int visibleCells(uint32_t x0, uint32_t y0, uint32_t side, const Pixel& sky) const
    {
        int count = 0;
        for (uint32_t y = y0; y < y0 + side; ++y)
            for (uint32_t x = x0; x < x0 + side; ++x) count += reactionsDifference(cellPixel(x, y), sky) > 40 ? 1 : 0;
        return count;
    }
    void save(const std::string& name) const
    {
        const std::string folder = repository + "/build/screenshots/reactions";
        std::filesystem::create_directories(folder);
        cocos2d::Image* image = cocos2d::captureFrameImage();
        ASSERT_NE(image, nullptr);
        EXPECT_TRUE(image->saveToFile(folder + "/" + name + ".png", false));
        delete image;
    }
};

} // namespace

TEST_F(ReactionsDrawn, ARobotInAcidShowsItsMaskFramesAndDisappears)
{
    GameRender* layer = open();
    if (layer == nullptr) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    Entity* robot = placeAt("MetalRobot", 40.0f, 30.0f);
    ASSERT_NE(robot, nullptr);
    // Drawn large: 32 x 32 cells, the box's corner where the sprite's is.
    auto* render = dynamic_cast<Component_Render*>(robot->getComponent("Render"));
    render->setScale(2.0f);
    render->setFrame("Idle");
    auto* melt = dynamic_cast<Component_Melt*>(robot->getComponent("Melt"));
    ASSERT_NE(melt, nullptr);
    drawFrame();
    const Pixel sky = cellPixel(120, 70);
    float left[4];
    render->getDrawnRect(left);
    const auto x0 = uint32_t(left[0]);
    const auto y0 = uint32_t(left[1]);
    const int whole = visibleCells(x0, y0, 32, sky);
    save("robot-whole");
    EXPECT_GT(whole, 200) << "the robot is drawn";

    std::vector<int> shown{whole};
    for (int level = 0; !melt->molten && level < 40; ++level) {
        // Two absorbed acid particles: one melt level.
        melt->acidPool += melt->acidPerLevel;
        melt->update(1.0f / 60.0f);
        drawFrame();
        shown.push_back(visibleCells(x0, y0, 32, sky));
        if (level == 2 || level == 6) save("robot-melting-" + std::to_string(level));
    }
    ASSERT_TRUE(melt->molten);
    EXPECT_LT(shown.back(), whole * 3 / 4) << "the mask has eaten into the robot";
    EXPECT_GT(shown[1], shown.back());

    // It stays its persistence, then leaves the board.
    for (int i = 0; i < 60; ++i) melt->update(1.0f / 60.0f);
    mode->getBoard()->getEntityManager()->flushPending();
    drawFrame();
    save("robot-gone");
    EXPECT_EQ(visibleCells(x0, y0, 32, sky), 0);
}

TEST_F(ReactionsDrawn, ABoltIsDrawnFromTheSkyToWhereItStands)
{
    GameRender* layer = open();
    if (layer == nullptr) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    drawFrame();
    const uint32_t footRow = 11;
    std::vector<Pixel> before;
    for (uint32_t x = 54; x <= 66; ++x) before.push_back(cellPixel(x, footRow));

    Entity* bolt = placeAt("LightningBolt", 60.0f, 10.0f);
    ASSERT_NE(bolt, nullptr);
    // Its first step strikes (the editor's board is paused: the step is the component's own).
    bolt->getComponent("Lightning")->update(1.0f / 60.0f);
    const auto& bolts = mode->getBoard()->getWeather()->bolts;
    ASSERT_EQ(bolts.size(), 1u) << "the strike left a bolt to show";
    // The bolt's picture reaches from the sky (two rows under the top) down to the strike.
    ASSERT_NE(bolts[0].color, nullptr);
    const float bottom = bolts[0].originY;
    const float top = bottom + float(bolts[0].color->getHeight()) * 0.5f;
    EXPECT_LE(bottom, 11.0f);
    EXPECT_GE(top, float(mode->getBoard()->getHeight()) - 3.0f);
    drawFrame();
    save("bolt");
    // The fire it sets burns at its foot.
    int brightened = 0;
    for (uint32_t x = 54, i = 0; x <= 66; ++x, ++i) {
        const Pixel now = cellPixel(x, footRow);
        brightened += (now.r + now.g + now.b) > (before[i].r + before[i].g + before[i].b) + 60 ? 1 : 0;
    }
    EXPECT_GT(brightened, 0);
}
