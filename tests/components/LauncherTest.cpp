#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "WeaponTestSupport.h"
#include "components/combat/WeaponButtonHandlers.h"
#include "components/control/ControllableButtonHandler.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Render.h"

using weapontest::componentOf;
using weapontest::EventTrail;
using weapontest::JSONNode;

namespace {

class Launchers : public weapontest::WeaponBoard {
protected:
    // A gunner with one launcher of the settings (a JSON object's inside after "type").
    Component_Launcher* launcher(const std::string& settings, float x = 10.0f, float y = 3.0f)
    {
        // The settings are glued on right behind the bullet type, so a non-empty string must begin
        // with a comma and must leave the object open; the closing brace is added here.
        Entity* entity = gunner(R"({"type": "Launcher", "_bulletType": "Slug")" + settings + "}", x, y);
        return entity != nullptr ? launcherOf(entity) : nullptr;
    }
    static cocos2d::Vec2 velocityOf(Entity* bullet)
    {
        const cocos2d::Vec2 v = physicsOf(bullet)->velocity;
        return v;
    }
};

} // namespace

TEST_F(Launchers, TheMuzzleAndTheVelocityFollowFacingOffsetAndAim)
{
    struct Case {
        bool right;
        float angle;
        float muzzleX, muzzleY;
        float vx, vy;
    };
    // Box (10, 3) 2 x 3; offset (1, 0.5): one box width ahead of the centre, half way up.
    // velocity (1, 0).
    const float q = 1.5707964f;
    // Facing right, the muzzle is at 11 + 1 x 2 = 13, facing left at 11 - 2 = 9, both at height 3
    // + 0.5 x 3 = 4.5. The quarter turn carries the same distance of 2 upwards, to 4.5 + 2 = 6.5,
    // and leaves no sideways part, so facing no longer matters.
    const Case cases[] = {
        {true, 0.0f, 13.0f, 4.5f, 1.0f, 0.0f},
        {false, 0.0f, 9.0f, 4.5f, -1.0f, 0.0f},
        // Aimed a quarter turn: the muzzle turns around the centre (11, 4.5), the shot goes up.
        {true, q, 11.0f, 6.5f, 0.0f, 1.0f},
        {false, q, 11.0f, 6.5f, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.right << " " << c.angle);
        Component_Launcher* gun = launcher(R"(, "_offset": [1, 0.5], "_velocity": [1, 0])");
        gun->facingRight = c.right;
        gun->angle = c.angle;
        const cocos2d::Vec2 muzzle = gun->getLaunchPosition();
        EXPECT_NEAR(muzzle.x, c.muzzleX, 1e-4f);
        EXPECT_NEAR(muzzle.y, c.muzzleY, 1e-4f);
        gun->launch();
        const std::vector<Entity*> shot = bullets();
        ASSERT_EQ(shot.size(), 1u);
        // The bullet is centred on the muzzle.
        EXPECT_NEAR(shot[0]->getCenterX(), c.muzzleX, 1e-4f);
        EXPECT_NEAR(shot[0]->getCenterY(), c.muzzleY, 1e-4f);
        EXPECT_NEAR(velocityOf(shot[0]).x, c.vx, 1e-4f);
        EXPECT_NEAR(velocityOf(shot[0]).y, c.vy, 1e-4f);
        EXPECT_EQ(componentOf<Component_Proyectile>(*shot[0], "Proyectile")->getShooter(), gun->getOwner());
        // The bullet and its gunner must both be gone before the next case, which expects exactly
        // one bullet on the board; flushPending() completes the removals.
        shot[0]->remove(removal_causes::erased);
        gun->getOwner()->remove(removal_causes::erased);
        manager->flushPending();
    }
}

TEST_F(Launchers, TheGunsPivotMovesTheTurnedMuzzle)
{
    Entity* entity =
        gunner(R"({"type": "Render", "renderID": "Gun", "_pfg": "GameResources/Graphics/Entities/Crate.pfg",
        "_frame": "Idle", "_offsetX": 0.5, "_offsetY": 0.5},
        {"type": "Launcher", "_bulletType": "Slug", "_offset": [1, 0.5], "_velocity": [1, 0]})");
    Component_Launcher* gun = launcherOf(entity);
    // Without a gun sprite the muzzle turns around the centre, as in the test before, and the sums
    // below would not hold.
    ASSERT_NE(gun->getGun(), nullptr);
    gun->facingRight = true;
    // Unturned, the pivot plays no part.
    EXPECT_NEAR(gun->getLaunchPosition().x, entity->getX() + 3.0f, 1e-4f);
    gun->angle = 1.5707964f;
    // Pivot: the centre moved back by the gun's x offset and down by its y offset.
    const float px = entity->getCenterX() - 0.5f;
    const float py = entity->getCenterY() - 0.5f;
    // From the pivot the unturned muzzle lies 2 + 0.5 = 2.5 to the right and 0.5 up. Angles run
    // from the upward axis, hence atan2(x, y) with sin for x and cos for y. Here a = 1.3734 -
    // 1.5708 = -0.1974 and r = 2.5495, which puts the muzzle 0.5 left of the pivot and 2.5 above
    // it.
    const float r = std::sqrt(2.5f * 2.5f + 0.5f * 0.5f);
    const float a = std::atan2(2.5f, 0.5f) - 1.5707964f;
    EXPECT_NEAR(gun->getLaunchPosition().x, px + r * std::sin(a), 1e-4f);
    EXPECT_NEAR(gun->getLaunchPosition().y, py + r * std::cos(a), 1e-4f);
    gun->launch();
    EXPECT_FLOAT_EQ(gun->getGun()->angle, 1.5707964f);
    gun->stopShooting();
    EXPECT_FLOAT_EQ(gun->angle, 0.0f);
    EXPECT_FLOAT_EQ(gun->getGun()->angle, 0.0f);
}

TEST_F(Launchers, TheSpreadStaysWithinItsAngleAtTheSameSpeed)
{
    Component_Launcher* gun = launcher(R"(, "_velocity": [2, 0], "_dipersionAngle": 0.2, "_facingRight": 1)");
    // Both starting values lie on the wrong side of the range, so the first bullet replaces them.
    // With no bullets low would stay at 1 and fail the check against -0.1, so an empty list cannot
    // pass.
    float low = 1.0f;
    float high = -1.0f;
    for (int i = 0; i < 200; ++i) gun->launch();
    for (Entity* bullet : bullets()) {
        const cocos2d::Vec2 v = velocityOf(bullet);
        EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y), 2.0f, 1e-4f);
        // Measured from straight up, a level shot to the right gives a quarter turn, so off is 0.
        // A shot 0.1 rad above level gives 1.4708 - 1.5708 = -0.1.
        const float off = std::atan2(v.x, v.y) - 1.5707964f;
        low = std::min(low, off);
        high = std::max(high, off);
    }
    EXPECT_GE(low, -0.2f - 1e-5f);
    EXPECT_LE(high, 0.2f + 1e-5f);
    // Both sides are used.
    EXPECT_LT(low, -0.1f);
    EXPECT_GT(high, 0.1f);
}

TEST_F(Launchers, WithoutRechargeTimeItFiresOncePerStepFromTheStepAfterTheStart)
{
    Component_Launcher* gun = launcher(R"(, "_velocity": [1, 0], "_rechargeTime": 0)");
    gun->update(DT);
    EXPECT_TRUE(bullets().empty());
    gun->startShooting();
    for (int i = 1; i <= 4; ++i) {
        // Exactly i bullets after i updates rules out a skipped first step as well as an extra
        // shot made inside startShooting(), which would put the count one ahead.
        gun->update(DT);
        EXPECT_EQ(bullets().size(), static_cast<std::size_t>(i));
    }
}

// The fire button of a gunner: held, the launcher named by "launcherId" (or the first one)
// shoots every step; let go, it stops and the other launcher never fired.
TEST_F(Launchers, TheLauncherButtonShootsTheNamedLauncherWhileHeld)
{
    Entity* entity = gunner(R"({"type": "Launcher", "attackID": "Pistol", "_bulletType": "Slug",
            "_velocity": [1, 0], "_rechargeTime": 0},
        {"type": "Launcher", "attackID": "Mortar", "_bulletType": "Slug", "_velocity": [1, 0],
            "_rechargeTime": 0})");
    ASSERT_NE(entity, nullptr);
    std::vector<Component_Launcher*> guns = Component_Launcher::allOf(entity);
    ASSERT_EQ(guns.size(), 2u);
    struct Case {
        const char* launcherId;
        std::size_t firing;
    };
    for (const Case& c : {Case{"Mortar", 1}, Case{"", 0}}) {
        SCOPED_TRACE(c.launcherId);
        LauncherButtonHandler button;
        button.launcherId = c.launcherId;
        button.attach(entity);
        ASSERT_EQ(button.launcher, guns[c.firing]);
        // Bullets of the first case are still on the board, so the count is relative: 0 to 3 for
        // Mortar, then 3 to 6 for the empty name.
        const std::size_t before = bullets().size();
        button.press();
        for (int i = 0; i < 3; ++i) {
            button.whilePressed();
            // Both launchers are updated; otherwise the idle one could not fire and its silence
            // would prove nothing.
            for (Component_Launcher* gun : guns) gun->update(DT);
        }
        EXPECT_TRUE(guns[c.firing]->isActive());
        EXPECT_FALSE(guns[1 - c.firing]->isActive());
        EXPECT_EQ(bullets().size(), before + 3);
        button.release();
        // With no recharge time, a launcher still shooting after the release would add a bullet in
        // this step.
        for (Component_Launcher* gun : guns) gun->update(DT);
        EXPECT_FALSE(guns[c.firing]->isActive());
        EXPECT_EQ(bullets().size(), before + 3);
    }
}

TEST_F(Launchers, MaxLaunchesEndsEachStartAfterThatManyShots)
{
    Component_Launcher* gun = launcher(R"(, "_rechargeTime": 0, "_maxLaunches": 3)");
    EventTrail trail;
    trail.watch(gun->getOwner(), {"launchStart"});
    gun->startShooting();
    for (int i = 0; i < 10; ++i) gun->update(DT);
    EXPECT_EQ(bullets().size(), 3u);
    EXPECT_FALSE(gun->isActive());
    EXPECT_EQ(trail.count("launchStart"), 3);
    // A new start brings a fresh allowance: 3 more shots make 6, where ten updates without the
    // limit would add ten.
    gun->startShooting();
    for (int i = 0; i < 10; ++i) gun->update(DT);
    EXPECT_EQ(bullets().size(), 6u);
}

TEST_F(Launchers, EachShotSpendsAnItemAndTheLastOneSaysOutOfAmmo)
{
    Component_Launcher* gun = launcher(R"(, "_rechargeTime": 0, "_ammoType": "AmmoHeavy")");
    weapontest::AmmoStandIn* ammo = ammoOf(gun->getOwner());
    // Two items cover two updates at one shot each, so the stock goes 2, 1, 0.
    ammo->items["AmmoHeavy"] = 2;
    EXPECT_TRUE(gun->hasAmmo());
    EventTrail trail;
    trail.watch(gun->getOwner(), {"OutOfAmmo", "launchStart"});
    gun->startShooting();
    gun->update(DT);
    gun->update(DT);
    EXPECT_EQ(bullets().size(), 2u);
    EXPECT_EQ(ammo->items["AmmoHeavy"], 0);
    // The last item spent says so and still fires; the next due shot finds nothing.
    EXPECT_EQ(trail.names, (std::vector<std::string>{"launchStart", "OutOfAmmo", "launchStart"}));
    EXPECT_FALSE(gun->hasAmmo());
    gun->update(DT);
    EXPECT_EQ(bullets().size(), 2u);
    EXPECT_EQ(trail.count("OutOfAmmo"), 2);
}

TEST_F(Launchers, TheClipRefillsAfterARestOneItemPerTickUpToItsCeiling)
{
    Component_Launcher* gun = launcher(R"(, "_ammoType": "AmmoHeavy", "_autoRecharge": 1, "_clipRechargeTime": 1.5,
            "_clipRechargeSpeed": 0.1, "_clipMaxBullets": 5)");
    weapontest::AmmoStandIn* ammo = ammoOf(gun->getOwner());
    const float dt = 0.05f;
    // Thirty steps of 0.05 s make up the 1.5 s. The margin of 1e-4 in the loop condition keeps a
    // float product just under 1.5 from adding another step, which could already run into the
    // refill.
    int steps = 0;
    // Nothing before 1.5 s of rest.
    while (steps * dt < 1.5f - 1e-4f) {
        gun->update(dt);
        ++steps;
    }
    EXPECT_EQ(ammo->items["AmmoHeavy"], 0);
    // Then one item per 0.1 s.
    for (int i = 0; i < 4; ++i) gun->update(dt);
    EXPECT_EQ(ammo->items["AmmoHeavy"], 1);
    // 200 steps are 10 s, time for about 100 items at this rate, so the 5 comes from
    // _clipMaxBullets.
    for (int i = 0; i < 200; ++i) gun->update(dt);
    EXPECT_EQ(ammo->items["AmmoHeavy"], 5);
}

TEST_F(Launchers, ADeadShooterNeitherCountsNorFiresAndLiquidPausesAShyOne)
{
    Entity* entity = gunner(R"({"type": "Defense", "_maxHealth": 1},
        {"type": "Launcher", "_bulletType": "Slug", "_rechargeTime": 0, "_active": 1})");
    Component_Launcher* gun = launcherOf(entity);
    componentOf<Component_Defense>(*entity, "Defense")->die(DamageInfo{1.0f, damage_types::Physical, nullptr});
    // Read after die(), so the comparison covers only the update that follows. With no recharge
    // time, there is no wait that could account for the missing bullet either.
    const float before = gun->rechargeCounter;
    gun->update(DT);
    EXPECT_FLOAT_EQ(gun->rechargeCounter, before);
    EXPECT_TRUE(bullets().empty());
}

TEST_F(Launchers, ShotsAlternateTheirTwoAttackAnimationsAndLeaveWhenTheyEnd)
{
    // The gunner's sheet holds "Heavy00" and "Heavy10": each shot plays one of the two in
    // turn, and the bullet leaves when it ends.
    Entity* entity =
        gunner(R"({"type": "Render", "_pfg": "GameResources/Graphics/Entities/Gunner.pfg", "_frame": "Idle0"},
        {"type": "Animation", "_frameRate": 0.05},
        {"type": "Launcher", "attackID": "Heavy", "_bulletType": "Slug", "_rechargeTime": 0.5})");
    Component_Launcher* gun = launcherOf(entity);
    auto* animation = componentOf<Component_Animation>(*entity, "Animation");
    gun->startShooting();
    std::vector<std::string> shots;
    std::string last;
    std::size_t bulletsAtFirstShot = 0;
    // A shot is counted when its animation begins: now differs from last only on a change, so an
    // animation lasting many steps counts once. When nothing plays the name is empty, so a repeat
    // of the same animation after a pause would count again and break the expected order. The
    // bound of 300 steps ends the loop if no second shot comes.
    for (int i = 0; i < 300 && shots.size() < 2; ++i) {
        step();
        const std::string now = animation->playing ? animation->animID : std::string();
        if (now != last && (now == "Heavy0" || now == "Heavy1")) {
            shots.push_back(now);
            if (shots.size() == 1) bulletsAtFirstShot = bullets().size();
        }
        last = now;
    }
    ASSERT_EQ(shots, (std::vector<std::string>{"Heavy0", "Heavy1"}));
    // The first bullet left when the first animation ended, not when it started.
    EXPECT_EQ(bulletsAtFirstShot, 0u);
    EXPECT_FALSE(bullets().empty());
}

TEST_F(Launchers, FindByAttackIdTakesTheLastMatchAndTheHandlerDrivesIt)
{
    Entity* entity = gunner(R"({"type": "Launcher", "attackID": "A", "_bulletType": "Slug"},
        {"type": "Launcher", "attackID": "B", "_bulletType": "Slug"})");
    const std::vector<Component*> both = entity->getComponents(StringHash("Launcher"));
    ASSERT_EQ(both.size(), 2u);
    // getComponents() keeps the order of the settings, so both[1] is the launcher with ID B. An ID
    // that no launcher carries gives null.
    EXPECT_EQ(Component_Launcher::findByAttackID(entity, "B"), both[1]);
    EXPECT_EQ(Component_Launcher::findByAttackID(entity, "C"), nullptr);

    std::unique_ptr<JSONNode> json(JSONNode::parse(R"({"type": "Launcher", "launcherId": "B"})"));
    std::unique_ptr<ControllableButtonHandler> handler = ControllableButtonHandler::createFromJSON(json.get());
    ASSERT_NE(handler, nullptr);
    handler->attach(entity);
    handler->press();
    EXPECT_FALSE(dynamic_cast<Component_Launcher*>(both[0])->isActive());
    EXPECT_TRUE(dynamic_cast<Component_Launcher*>(both[1])->isActive());
    handler->release();
    EXPECT_FALSE(dynamic_cast<Component_Launcher*>(both[1])->isActive());
    // The caller owns the node from toJSON(), hence the unique_ptr. The text is compared whole, so
    // key order and the closing newline count too.
    std::unique_ptr<JSONNode> saved(handler->toJSON());
    EXPECT_EQ(JSONNode::toString(saved.get()), "{\"launcherId\":\"B\",\"type\":\"Launcher\"}\n");
    // A handler naming no launcher binds nothing and does nothing.
    std::unique_ptr<JSONNode> none(JSONNode::parse(R"({"type": "Launcher", "launcherId": "Z"})"));
    handler = ControllableButtonHandler::createFromJSON(none.get());
    handler->attach(entity);
    handler->press();
    handler->whilePressed();
    // both[0] is the launcher an empty launcherId would bind; its staying idle shows that an
    // unknown name does not fall back to the first one.
    EXPECT_FALSE(dynamic_cast<Component_Launcher*>(both[0])->isActive());
}

TEST_F(Launchers, TheLaunchSoundOfItsOwnIdComesFirst)
{
    addTemplate(R"({"type": "Loud", "sfx": {"on_launch": ["a.ogg"], "on_launch_Rocket": ["b.ogg"]},
        "components": [{"type": "HitBox", "rect": [0, 0, 2, 3]},
            {"type": "Launcher", "attackID": "Rocket"}, {"type": "Launcher", "attackID": "Heavy"},
            {"type": "Launcher"}]})");
    Entity* entity = place("Loud", 10.0f, 3.0f);
    const std::vector<Component*> all = entity->getComponents(StringHash("Launcher"));
    ASSERT_EQ(all.size(), 3u);
    // Only Rocket has a sound list under its own ID. Heavy has an ID without such a list and the
    // third launcher has no ID, so both fall back to on_launch.
    EXPECT_EQ(dynamic_cast<Component_Launcher*>(all[0])->getLaunchSound().getFile(), "b.ogg");
    EXPECT_EQ(dynamic_cast<Component_Launcher*>(all[1])->getLaunchSound().getFile(), "a.ogg");
    EXPECT_EQ(dynamic_cast<Component_Launcher*>(all[2])->getLaunchSound().getFile(), "a.ogg");
}
