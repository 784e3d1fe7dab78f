// Entities' sprites in the full frame, as a player sees them: a Render component shows its
// frame's colours at its box and mirrored when flipped, a mask hides what it covers, and an
// emissive sprite goes to the glow image instead of the scene; a hero standing on his hit box is
// drawn within the rectangle his render says it draws him in. Drawn off-screen; pictures go
// to build/screenshots/EntitySprites/.

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/CompositionRoot.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Render.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "entities/PFGDepot.h"
#include "pictures/PFG.h"
#include "support/RenderLayerFixture.h"

using testsupport::Pixel;

namespace {

int difference(const Pixel& a, const Pixel& b)
{
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

class EntitySpritesDrawn : public testsupport::EntitiesDrawnTest {
protected:
    // A wide board: a cell is some two pixels of the frame.
    EntitySpritesDrawn()
    {
        boardWidth = 160;
        boardHeight = 90;
    }

    // The editor's board in view with an empty sky (the clear colour), and the render layer.
    GameRender* open()
    {
        if (!openView("egl")) return nullptr;
        makeMode();
        GameRender* layer = addRenderLayer();
        if (layer != nullptr) layer->backgroundEnabled = 0;
        return layer;
    }

    // An effect entity standing still on its first frame, drawn `scale` sprite pixels a cell.
    Entity* placeStill(const char* type, float x, float y, float scale, const char* frame)
    {
        EntityManager* manager = mode->getBoard()->getEntityManager();
        Entity* entity = manager->createEntity(x, y, type);
        EXPECT_NE(entity, nullptr) << type;
        if (entity == nullptr) return nullptr;
        manager->flushPending();
        if (auto* animation = dynamic_cast<Component_Animation*>(entity->getComponent("Animation"))) animation->stop();
        Component_Render* render = renderOf(entity);
        render->setFlipX(false);
        render->setScale(scale);
        render->setFrame(frame);
        entity->setPosition(x, y);
        manager->rebucketAll();
        // The board's step tells the grid which spatial cells the camera sees.
        mode->getBoard()->getGrid()->setCameraRect(mode->getCamera()->getVisibleCellRect());
        mode->getBoard()->getGrid()->updateVisibleCells();
        return entity;
    }
    static Component_Render* renderOf(Entity* entity)
    {
        return dynamic_cast<Component_Render*>(entity->getComponent("Render"));
    }
    // The window pixel at a point given in cells from the entity's lower-left corner.
    Pixel at(const Entity* entity, float dx, float dy) const
    {
        return cellPixel(uint32_t(entity->x + dx), uint32_t(entity->y + dy));
    }
    // A pixel of one of the layer's half-screen targets under a board cell.
    Pixel targetPixel(unsigned framebuffer, float x, float y) const
    {
        const cocos2d::Vec2 window = mode->getCamera()->worldToScreen(cocos2d::Vec2(x, y));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        unsigned char bytes[4] = {0, 0, 0, 0};
        glReadPixels(int(window.x * 0.5f), int(window.y * 0.5f), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, bytes);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        return Pixel{bytes[0], bytes[1], bytes[2], bytes[3]};
    }
    void save(const std::string& name) const
    {
        const std::string folder = repository + "/build/screenshots/EntitySprites";
        std::filesystem::create_directories(folder);
        cocos2d::Image* image = cocos2d::captureFrameImage();
        ASSERT_NE(image, nullptr);
        EXPECT_TRUE(image->saveToFile(folder + "/" + name + ".png", false));
        delete image;
    }
};

} // namespace

TEST_F(EntitySpritesDrawn, AFrameShowsItsColoursAtTheBoxAndMirroredWhenFlipped)
{
    GameRender* layer = open();
    if (layer == nullptr) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    // The speed streak's first frame: 10 x 3 pixels, a pale head on the left fading to orange.
    Entity* streak = placeStill("Effect_Fast", 40, 40, 4.0f, "Fast0");
    ASSERT_NE(streak, nullptr);
    EXPECT_EQ(streak->width, 40.0f);
    EXPECT_EQ(streak->height, 12.0f);
    step(1);
    drawFrame();
    save("streak");
    const Pixel sky = cellPixel(100, 70);
    const Pixel head = at(streak, 2.0f, 6.0f);
    const Pixel tail = at(streak, 37.0f, 6.0f);
    EXPECT_GT(difference(head, sky), 100) << head << " against " << sky;
    EXPECT_GT(difference(tail, sky), 100) << tail << " against " << sky;
    EXPECT_GT(head.b, tail.b + 60) << head << " / " << tail;
    EXPECT_GT(head.r, 200) << head;
    // Outside the box: the sky.
    EXPECT_LT(difference(at(streak, -3.0f, 6.0f), sky), 20);
    EXPECT_LT(difference(at(streak, 20.0f, 15.0f), sky), 20);

    // Flipped about its anchor (the bottom centre): the same box, the head on the right.
    renderOf(streak)->setFlipX(true);
    EXPECT_EQ(streak->x, 40.0f);
    drawFrame();
    save("streak-flipped");
    const Pixel left = at(streak, 2.0f, 6.0f);
    const Pixel right = at(streak, 37.0f, 6.0f);
    EXPECT_GT(right.b, left.b + 60) << left << " / " << right;
    EXPECT_LT(difference(right, head), 30) << right << " / " << head;
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(EntitySpritesDrawn, AMaskHidesWhatItCovers)
{
    GameRender* layer = open();
    if (layer == nullptr) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    // The rainbow band: 4 x 7 pixels, one colour a row. Two of them, the second masked by the
    // last melting frame, which has eaten all but the lowest rows of the mask's lower-left corner.
    Entity* plain = placeStill("Effect_Rainbow", 30, 30, 5.0f, "Rainbow0");
    Entity* melted = placeStill("Effect_Rainbow", 80, 30, 5.0f, "Rainbow0");
    ASSERT_TRUE(plain && melted);
    Component_Render::prepareMeltMask(*melted);
    Component_Render* render = renderOf(melted);
    // Which rows of the band the mask lets through, read from the mask sheet itself.
    PFG* mask = PFGDepot::getInstance().getSheet(Component_Render::MELT_MASK_SHEET);
    ASSERT_NE(mask, nullptr);
    const std::string last = "Melt" + std::to_string(mask->lastFrameIndex("Melt"));
    render->setMaskFrame(last);
    render->masked = true;
    const PFGFrame* melt = mask->getFrame(last);
    ASSERT_NE(melt, nullptr);
    auto shows = [&](int row) { return (mask->getTexture()->pixel(melt->x + 1, melt->y + row) & 0xFF) > 128; };
    ASSERT_TRUE(shows(0)) << "the mask keeps the band's lowest row";
    ASSERT_FALSE(shows(6)) << "the mask hides the band's top row";

    step(1);
    drawFrame();
    save("masked-rainbow");
    const Pixel sky = cellPixel(130, 70);
    for (int row : {0, 6}) {
        const float y = 2.5f + 5.0f * float(row);
        const Pixel whole = at(plain, 7.0f, y);
        const Pixel masked = at(melted, 7.0f, y);
        EXPECT_GT(difference(whole, sky), 80) << "row " << row << ": " << whole;
        if (shows(row)) {
            EXPECT_LT(difference(masked, whole), 30) << "row " << row << ": " << masked << " / " << whole;
        } else {
            EXPECT_LT(difference(masked, sky), 30) << "row " << row << ": " << masked << " / " << sky;
        }
    }
}

TEST_F(EntitySpritesDrawn, AnEmissiveSpriteReachesTheGlowImageOnly)
{
    GameRender* layer = open();
    if (layer == nullptr) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    ASSERT_EQ(layer->glowEnabled, 1);
    // The sparkle is emissive; the rainbow band is not.
    Entity* sparkle = placeStill("Effect_Generic", 40, 40, 6.0f, "Spark1");
    Entity* band = placeStill("Effect_Rainbow", 100, 40, 6.0f, "Rainbow0");
    ASSERT_TRUE(sparkle && band);
    ASSERT_TRUE(renderOf(sparkle)->emissive);
    step(1);
    drawFrame();
    save("emissive-sparkle");
    // The sparkle's centre pixel (3, 3) and the band's middle.
    const float sx = sparkle->x + 3.5f * 6.0f, sy = sparkle->y + 3.5f * 6.0f;
    const float bx = band->x + 12.0f, by = band->y + 21.0f;
    const Pixel sparkleGlow = targetPixel(layer->glowFramebuffer, sx, sy);
    const Pixel sparkleScene = targetPixel(layer->sceneFramebuffer, sx, sy);
    const Pixel bandGlow = targetPixel(layer->glowFramebuffer, bx, by);
    const Pixel bandScene = targetPixel(layer->sceneFramebuffer, bx, by);
    EXPECT_GT(sparkleGlow.r + sparkleGlow.g, 300) << sparkleGlow;
    const Pixel sceneSky = targetPixel(layer->sceneFramebuffer, 150.0f, 80.0f);
    EXPECT_LT(difference(sparkleScene, sceneSky), 10) << sparkleScene << " / " << sceneSky;
    EXPECT_GT(difference(bandScene, sceneSky), 80) << bandScene << " / " << sceneSky;
    EXPECT_LT(bandGlow.r + bandGlow.g + bandGlow.b, 30) << bandGlow;
    // After a draw the sprite is saved snapped to the grid; a sprite of the other pass is not drawn.
    EXPECT_TRUE(renderOf(sparkle)->snapToGrid);
    EXPECT_TRUE(renderOf(band)->snapToGrid);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(EntitySpritesDrawn, AHeroIsDrawnInsideTheRectangleHisPictureIsSaidToTakeUp)
{
    GameRender* layer = open();
    if (layer == nullptr) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    // The hero stands on the middle of his hit box, so his picture reaches past the box; drawn
    // large, facing right and then left.
    Entity* hero = placeStill("Hero", 60, 40, 2.0f, "Idle");
    ASSERT_NE(hero, nullptr);
    hero->dispatch(EventBoardReady(mode->getBoard(), &board_ready_reasons::Created)); // finds the hit box
    Component_Render* render = renderOf(hero);
    auto holds = [](const float r[4], float x, float y) {
        return x > r[0] - 0.5f && x < r[0] + r[2] + 0.5f && y > r[1] - 0.5f && y < r[1] + r[3] + 0.5f;
    };
    for (const bool flip : {false, true}) {
        render->setFlipX(flip);
        step(1);
        float drawn[4], box[4];
        ASSERT_TRUE(render->getDrawnRect(drawn));
        render->getSpriteRect(box);
        drawFrame();
        save(flip ? "hero-facing-left" : "hero-facing-right");
        const Pixel sky = cellPixel(100, 70);
        // Every cell near the hero that shows something besides the sky.
        int inside = 0, outside = 0, pastTheBox = 0;
        const int x0 = std::max(0, int(drawn[0]) - 8), x1 = int(drawn[0] + drawn[2]) + 8;
        const int y0 = std::max(0, int(drawn[1]) - 8), y1 = int(drawn[1] + drawn[3]) + 8;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                if (difference(cellPixel(uint32_t(x), uint32_t(y)), sky) <= 40) continue;
                const float cx = float(x) + 0.5f, cy = float(y) + 0.5f;
                ++(holds(drawn, cx, cy) ? inside : outside);
                if (!holds(box, cx, cy)) ++pastTheBox;
            }
        const char* facing = flip ? "facing left" : "facing right";
        EXPECT_GT(inside, 40) << facing << ": the hero is drawn";
        EXPECT_EQ(outside, 0) << facing << ": drawn outside (" << drawn[0] << ", " << drawn[1] << ", " << drawn[2]
                              << ", " << drawn[3] << ")";
        EXPECT_GT(pastTheBox, 0) << facing << ": the picture lies within the entity's own rectangle too";
    }
}
