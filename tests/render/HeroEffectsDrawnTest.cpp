// The heroes' effects as a player sees them, with the game's own templates: a gunner running on
// a stone floor kicks up dust behind its feet, and one made invulnerable with a shield stands in
// a blue bubble that goes round it. Drawn off-screen; pictures go to
// build/screenshots/hero-effects/.

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "components/control/ControlSeams.h"
#include "entities/Component_Defense.h"
#include "entities/Component_Render.h"
#include "entities/EntityManager.h"
#include "support/RenderLayerFixture.h"
#include "world/ParticleGrid.h"

using testsupport::Pixel;

namespace {

class HeroEffectsDrawn : public testsupport::EntitiesDrawnTest {
protected:
    // The gunner steered by the test's own steps: its player control (which steers an
    // uncontrolled body toward standing still) set aside.
    Entity* placeGunner(float x, float y)
    {
        Entity* gunner = placeEntity("Gunner", x, y);
        if (gunner == nullptr) return nullptr;
        if (Component* control = gunner->getComponent(StringHash("Controllable"))) control->setEnabled(false);
        return gunner;
    }
    Entity* firstOf(const char* type) const
    {
        const std::vector<Entity*> found = manager()->getEntitiesByType(StringHash(type));
        return found.empty() ? nullptr : found.front();
    }
    // The window pixels of a board rectangle (cells, y up), row by row from the bottom.
    std::vector<Pixel> pixelsIn(float x0, float y0, float x1, float y1) const
    {
        const cocos2d::Vec2 low = mode->getCamera()->worldToScreen(cocos2d::Vec2(x0, y0));
        const cocos2d::Vec2 high = mode->getCamera()->worldToScreen(cocos2d::Vec2(x1, y1));
        const int w = int(high.x - low.x), h = int(high.y - low.y);
        return w > 0 && h > 0 ? read(int(low.x), int(low.y), w, h) : std::vector<Pixel>();
    }
    std::vector<Pixel> pixelsOf(const Entity* entity) const
    {
        return pixelsIn(entity->x, entity->y, entity->x + entity->width, entity->y + entity->height);
    }
    // How many pixels of a board rectangle pass the test.
    template <typename Test>
    int countIn(float x0, float y0, float x1, float y1, Test test) const
    {
        int passed = 0;
        for (const Pixel& p : pixelsIn(x0, y0, x1, y1)) passed += test(p) ? 1 : 0;
        return passed;
    }
};

// The dust's sandy beige over the black of the empty sky.
bool dusty(const Pixel& p)
{
    return p.r > 90 && p.g > 80 && p.b > 60 && p.r >= p.b + 20 && p.r < 240;
}

// The bubble's blue rim and fill.
bool bubbleBlue(const Pixel& p)
{
    return p.b > 90 && p.b > p.r + 40 && p.b >= p.g;
}

} // namespace

TEST_F(HeroEffectsDrawn, ARunningGunnerKicksUpDustBehindItsFeet)
{
    if (!openStoneFloor()) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    tickEntities();
    Entity* gunner = placeGunner(10.0f, 3.0f);
    ASSERT_NE(gunner, nullptr);
    for (int i = 0; i < 30; ++i) tickEntities();
    drawFrame();
    saveScreenshot("standing", "hero-effects");
    EXPECT_EQ(firstOf("Effect_Run"), nullptr) << "no dust while it stands";

    // Right along the floor: the dust comes with it, behind its feet.
    MotionDrive* motion = MotionDrive::of(gunner);
    ASSERT_NE(motion, nullptr);
    for (int i = 0; i < 40; ++i) {
        motion->move(1.0f, 0.0f, 1.0f / 60.0f);
        tickEntities();
    }
    Entity* dust = firstOf("Effect_Run");
    ASSERT_NE(dust, nullptr) << "no run dust";
    EXPECT_GT(gunner->x, 12.0f) << "it ran";
    EXPECT_NEAR(dust->getCenterX(), gunner->getCenterX(), 0.6f) << "the dust is under the gunner";
    EXPECT_NEAR(dust->y, gunner->y - 0.4f, 0.6f) << "at its feet";
    drawFrame();
    saveScreenshot("running", "hero-effects");
    const std::vector<Pixel> shown = pixelsOf(dust);
    // The same frame without the dust: what it adds is its own.
    auto* render = dynamic_cast<Component_Render*>(dust->getComponent(StringHash("Render")));
    ASSERT_NE(render, nullptr);
    render->setVisible(false);
    drawFrame();
    const std::vector<Pixel> bare = pixelsOf(dust);
    render->setVisible(true);
    ASSERT_EQ(shown.size(), bare.size());
    int puffs = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
        const Pixel& a = shown[i];
        const Pixel& b = bare[i];
        const int change = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
        if (change > 60 && dusty(a)) ++puffs;
    }
    EXPECT_GT(puffs, 20) << "the dust's puffs show at the running gunner's feet";

    // Standing again, the dust is gone.
    for (int i = 0; i < 20; ++i) {
        motion->move(0.0f, 0.0f, 1.0f / 60.0f);
        tickEntities();
    }
    EXPECT_EQ(firstOf("Effect_Run"), nullptr) << "the dust ends when the gunner stops";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(HeroEffectsDrawn, AShieldedGunnerStandsInABubbleThatGoesWithIt)
{
    if (!openStoneFloor()) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    tickEntities();
    Entity* gunner = placeGunner(20.0f, 3.0f);
    ASSERT_NE(gunner, nullptr);
    for (int i = 0; i < 10; ++i) tickEntities();
    auto* defense = dynamic_cast<Component_Defense*>(gunner->getComponent(StringHash("Defense")));
    ASSERT_NE(defense, nullptr);
    drawFrame();
    const float cx = gunner->getCenterX(), cy = gunner->getCenterY();
    const int around = countIn(cx - 6.0f, cy - 6.0f, cx + 6.0f, cy + 6.0f, bubbleBlue);

    defense->setInvulnerable(3.0f, true);
    for (int i = 0; i < 10; ++i) tickEntities();
    ASSERT_NE(firstOf("Effect_Shield"), nullptr) << "no shield";
    drawFrame();
    saveScreenshot("shielded", "hero-effects");
    // Blue on every side of the gunner, as much on its left as on its right, and above its head.
    const int left = countIn(cx - 6.5f, cy - 2.0f, cx - 4.5f, cy + 2.0f, bubbleBlue);
    const int right = countIn(cx + 4.5f, cy - 2.0f, cx + 6.5f, cy + 2.0f, bubbleBlue);
    EXPECT_GT(left, 20) << "left of it";
    EXPECT_GT(right, 20) << "right of it";
    EXPECT_LT(std::abs(left - right), std::max(left, right) / 2) << "the bubble is centred on the gunner";
    EXPECT_GT(countIn(cx - 1.0f, gunner->y + gunner->height, cx + 1.0f, gunner->y + gunner->height + 5.0f, bubbleBlue),
              4)
        << "above it";
    EXPECT_GT(countIn(cx - 6.0f, cy - 6.0f, cx + 6.0f, cy + 6.0f, bubbleBlue), around + 100) << "the bubble shows";

    // The bubble goes with the gunner, and its trail follows.
    MotionDrive* motion = MotionDrive::of(gunner);
    ASSERT_NE(motion, nullptr);
    for (int i = 0; i < 30; ++i) {
        motion->move(1.0f, 0.0f, 1.0f / 60.0f);
        tickEntities();
    }
    EXPECT_NE(firstOf("Effect_ShieldTrail"), nullptr) << "no trail behind the bubble";
    drawFrame();
    saveScreenshot("shielded-running", "hero-effects");
    const float nx = gunner->getCenterX();
    EXPECT_GT(nx, cx + 2.0f) << "it ran";
    EXPECT_GT(countIn(nx - 6.5f, cy - 2.0f, nx - 4.5f, cy + 2.0f, bubbleBlue), 20) << "the bubble is still round it";
    EXPECT_GT(countIn(nx + 4.5f, cy - 2.0f, nx + 6.5f, cy + 2.0f, bubbleBlue), 20) << "the bubble is still round it";

    // When the invulnerability ends, so does the bubble.
    for (int i = 0; i < 60 * 4; ++i) tickEntities();
    EXPECT_EQ(firstOf("Effect_Shield"), nullptr) << "the shield outlasted the invulnerability";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
