// A sword hit as a player sees it: the swordsman swings at a shellbug beside it and the hit's
// flash is drawn over the shellbug, in front of it. Drawn off-screen; pictures go to
// build/screenshots/combat/.

#include <string>

#include "app/CompositionRoot.h"
#include "components/combat/Component_Attack.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Defense.h"
#include "entities/Component_Render.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "support/RenderLayerFixture.h"
#include "world/ParticleGrid.h"

using testsupport::Pixel;

namespace {

// Sums the gaps in red, green and blue and ignores alpha. For example (255, 255, 255) against
// (200, 120, 40) gives 55 + 135 + 215 = 405.
int difference(const Pixel& a, const Pixel& b)
{
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

class CombatHitDrawn : public testsupport::EntitiesDrawnTest {
protected:
    // Returns the first live entity whose type name begins with the prefix, or null if there is
    // none. Searching backwards from position 0 can match at the start alone, so it works as a
    // prefix test.
    Entity* firstHitEffect() const
    {
        for (Entity* entity : manager()->getLiveEntities()) {
            const std::string type = entity->getType().text();
            if (type.rfind("Effect_Hit", 0) == 0) return entity;
        }
        return nullptr;
    }
};

} // namespace

TEST_F(CombatHitDrawn, TheHitFlashIsDrawnOverTheTarget)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    makeMode();
    GameRender* layer = addRenderLayer();
    ASSERT_NE(layer, nullptr);
    layer->backgroundEnabled = 0;
    ParticleGrid* grid = mode->getBoard()->getGrid();
    // The floor fills rows 0 to 2, so entities placed at y = 3 start right on top of it.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 48; ++x) grid->addParticle(x, y, StringHash("Stone"));

    Entity* hero = placeEntity("Swordsman", 10.0f, 3.0f);
    Entity* bug = placeEntity("Shellbug", 14.0f, 3.0f);
    ASSERT_TRUE(hero && bug);
    // The bug stands still and outlasts the swing.
    bug->setComponentEnabled(StringHash("MovementH"), false);
    auto* defense = dynamic_cast<Component_Defense*>(bug->getComponent("Defense"));
    ASSERT_NE(defense, nullptr);
    defense->healthCount = 5.0f;
    for (int i = 0; i < 20; ++i) tickEntities();
    drawFrame();
    saveScreenshot("before-the-swing", "combat");

    auto* attack = dynamic_cast<Component_Attack*>(hero->getComponent("Attack"));
    ASSERT_NE(attack, nullptr);
    attack->startAttack(1.0f, 0.0f, 1.0f / 60.0f);
    Entity* flash = nullptr;
    // Stops on the tick the flash appears, before it can play out, and gives up after 60 ticks so
    // that a missed swing fails instead of hanging.
    for (int i = 0; i < 60 && flash == nullptr; ++i) {
        tickEntities();
        flash = firstHitEffect();
    }
    ASSERT_NE(flash, nullptr) << "the swing left no hit effect";
    // From 5 to 4: one point lost by the time the flash exists.
    EXPECT_FLOAT_EQ(defense->getHealth(), 4.0f);
    // The flash held on its first frame: a white-hot core.
    if (auto* animation = dynamic_cast<Component_Animation*>(flash->getComponent("Animation"))) animation->stop();
    // Set after the animation is stopped, since a running one could choose another frame.
    dynamic_cast<Component_Render*>(flash->getComponent("Render"))->setFrame("Hit0");
    tickEntities();

    const float cx = flash->x + flash->width / 2.0f;
    const float cy = flash->y + flash->height / 2.0f;
    EXPECT_GT(cx, bug->x) << "the flash is over the target";
    EXPECT_LT(cx, bug->x + bug->width);
    EXPECT_GT(cy, bug->y);
    EXPECT_LT(cy, bug->y + bug->height);

    // What the bug shows where the flash will be, then the flash over it.
    const float fx = flash->x, fy = flash->y;
    // The flash is moved aside so the same cell can be read without it, then put back. Each move
    // is followed by rebucketAll, so the manager's buckets match the new place before drawing.
    flash->setPosition(36.0f, 16.0f);
    manager()->rebucketAll();
    drawFrame();
    // Truncating picks the cell that contains the flash's centre; both pictures are read at this
    // cell.
    const Pixel shell = cellPixel(uint32_t(cx), uint32_t(cy));
    flash->setPosition(fx, fy);
    manager()->rebucketAll();
    drawFrame();
    saveScreenshot("hit-over-the-shellbug", "combat");
    const Pixel lit = cellPixel(uint32_t(cx), uint32_t(cy));
    EXPECT_GT(difference(lit, shell), 80) << lit << " over " << shell;
    EXPECT_GT(lit.r, 230) << lit;
    EXPECT_GT(lit.g, 230) << lit;
    EXPECT_GT(lit.b, 200) << lit << ": the core is white, the shell orange";
    // Guards the comparison itself: had the cell shown something other than the orange shell, the
    // difference above would say nothing about the target.
    EXPECT_GT(shell.r, shell.b + 60) << shell << ": the shellbug's shell lies under the flash";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
