// Gunfire as a player sees it: the gunner fires its heavy gun to the right and the bullets are
// drawn one behind the other along their path, starting at the muzzle; and the gunner is drawn
// holding the gun the weapon button took. Drawn off-screen; pictures go to
// build/screenshots/weapons/.

#include <algorithm>
#include <string>
#include <vector>

#include "components/combat/Component_Launcher.h"
#include "components/combat/Component_MultiWeapon.h"
#include "entities/EntityManager.h"
#include "support/RenderLayerFixture.h"
#include "world/ParticleGrid.h"

using testsupport::Pixel;

namespace {

class WeaponsDrawn : public testsupport::EntitiesDrawnTest {
protected:
    std::vector<Entity*> bullets() const
    {
        std::vector<Entity*> found = manager()->getEntitiesByType(StringHash("Bullet"));
        std::sort(found.begin(), found.end(), [](const Entity* a, const Entity* b) { return a->x < b->x; });
        return found;
    }
};

// Brass or its hot tip, not the dark sky behind.
bool isBrass(const Pixel& p)
{
    return p.r > 150 && p.g > 110 && p.r > p.b + 40;
}

} // namespace

TEST_F(WeaponsDrawn, BulletsAreDrawnAlongTheirPathFromTheMuzzle)
{
    if (!openStoneFloor()) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;

    Entity* gunner = placeEntity("Gunner", 4.0f, 3.0f);
    ASSERT_NE(gunner, nullptr);
    auto* weapons = dynamic_cast<Component_MultiWeapon*>(gunner->getComponent("MultiWeapon"));
    ASSERT_NE(weapons, nullptr);
    weapons->selectWeapon("Heavy");
    Component_Launcher* gun = Component_Launcher::findByAttackID(gunner, "Heavy");
    ASSERT_NE(gun, nullptr);
    // Ammunition is the inventory's business; this gun does not count its shots.
    gun->ammoType = StringHash("");
    gun->facingRight = true;
    for (int i = 0; i < 20; ++i) tickEntities();
    const cocos2d::Vec2 muzzle = gun->getLaunchPosition();

    for (int shot = 0; shot < 4; ++shot) {
        gun->launch();
        for (int i = 0; i < 8; ++i) tickEntities();
    }
    const std::vector<Entity*> flying = bullets();
    ASSERT_EQ(flying.size(), 4u);
    drawFrame();
    saveScreenshot("bullets-from-the-muzzle", "weapons");

    float lastX = muzzle.x;
    for (Entity* bullet : flying) {
        const float cx = bullet->getCenterX();
        const float cy = bullet->getCenterY();
        EXPECT_GT(cx, lastX) << "each bullet ahead of the one fired after it, all ahead of the muzzle";
        EXPECT_NEAR(cy, muzzle.y, 0.5f) << "they fly level at the muzzle's height";
        lastX = cx;
        const Pixel seen = cellPixel(uint32_t(cx), uint32_t(cy));
        EXPECT_TRUE(isBrass(seen)) << seen << " at " << cx << ", " << cy;
    }
    // Behind the gunner nothing flies.
    const Pixel behind = cellPixel(uint32_t(gunner->x - 2.0f), uint32_t(muzzle.y));
    EXPECT_FALSE(isBrass(behind)) << behind;
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The gun in hand shows in the gunner's picture: each press of the weapon button (the next
// loaded gun) draws the gunner holding that gun, its barrel in the gun's own colour.
TEST_F(WeaponsDrawn, TheGunnerIsDrawnHoldingTheGunTheWeaponButtonTook)
{
    if (!openStoneFloor()) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    Entity* gunner = placeEntity("Gunner", 10.0f, 3.0f);
    ASSERT_NE(gunner, nullptr);
    auto* weapons = dynamic_cast<Component_MultiWeapon*>(gunner->getComponent("MultiWeapon"));
    ASSERT_NE(weapons, nullptr);

    // The barrel's colour of each gun, as the art draws it.
    struct Gun {
        const char* id;
        Pixel barrel;
    };
    const Gun guns[] = {
        {"Heavy", {80, 80, 90}}, {"Shotgun", {120, 80, 40}}, {"Rocket", {70, 110, 70}}, {"Antidote", {220, 220, 235}}};
    const auto distance = [](const Pixel& a, const Pixel& b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    };
    // The gunner starts with the antidote gun; the button goes round the others and back.
    for (const Gun& gun : guns) {
        SCOPED_TRACE(gun.id);
        weapons->selectNextWeapon();
        EXPECT_EQ(weapons->currentWeapon, gun.id);
        for (int i = 0; i < 20; ++i) tickEntities();
        drawFrame();
        saveScreenshot(std::string("holding-") + gun.id, "weapons");
        // In front of the gunner's middle, where it holds the gun (its body is behind): the
        // pixels of each gun's barrel colour.
        const cocos2d::Vec2 low =
            mode->getCamera()->worldToScreen(cocos2d::Vec2(gunner->getCenterX() + 0.1f, gunner->y));
        const cocos2d::Vec2 high =
            mode->getCamera()->worldToScreen(cocos2d::Vec2(gunner->getCenterX() + 2.0f, gunner->y + gunner->height));
        std::vector<int> seen(std::size(guns), 0);
        for (const Pixel& p : read(int(low.x), int(low.y), int(high.x - low.x), int(high.y - low.y)))
            for (size_t k = 0; k < std::size(guns); ++k)
                if (distance(p, guns[k].barrel) < 40) ++seen[k];
        const size_t held = size_t(&gun - guns);
        EXPECT_GT(seen[held], 2) << "no " << gun.id << " barrel in front of the gunner";
        for (size_t k = 0; k < std::size(guns); ++k) {
            if (k != held) {
                EXPECT_GT(seen[held], seen[k]) << "more of the " << guns[k].id << "'s colour";
            }
        }
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
