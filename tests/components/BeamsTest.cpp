/*
 * Runs the beam weapons, a one-shot missile, the death effects, the fireworks rocket, the saucer
 * and the unicorn on a board of 40 x 30 cells, each built from a small template written in the
 * test. Time passes only when a test calls update on a component, mostly with steps such as 1/64
 * or 1/4 that a float holds exactly, so timers and distances can be compared to the step.
 * Collisions and burning are sent as events by hand. Creations and removals wait in the manager,
 * so tests flush it before they count entities or start the next case. What the components ask of
 * the outside is caught by recorders, which have to be unhooked before they are destroyed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "BeamsFlashRecorder.h"
#include "WeaponTestSupport.h"
#include "components/combat/BeamGeometry.h"
#include "components/combat/Component_Chipper.h"
#include "components/combat/Component_ExplodeOnDeath.h"
#include "components/combat/Component_Fireworks.h"
#include "components/combat/Component_HurtEntities.h"
#include "components/combat/Component_RayKillZone.h"
#include "components/combat/Component_RayLauncher.h"
#include "components/combat/Component_SpawnOnDeath.h"
#include "components/combat/Component_UFO.h"
#include "components/combat/Component_Unicorn.h"
#include "components/combat/BeamButtonHandlers.h"
#include "components/combat/BeamHost.h"
#include "elements/ElectroField.h"
#include "entities/LifeInterfaces.h"
#include "pictures/RayInstance.h"
#include "support/RecordingBoardHost.h"
#include "support/RecordingEntityHost.h"
#include "world/Particle.h"

using weapontest::componentOf;
using weapontest::EventTrail;

namespace {

// The weapon board with the beam weapons: a gunner (2 x 3 at (10, 3), facing right, muzzle at
// the middle of its right edge: (12, 4.5)) that carries the weapon given by each test.
class BeamsBoard : public weapontest::WeaponBoard {
protected:
    // The base comes first because the board used here is its own. The registrations must be in
    // place before a test adds a template that names these components. The saucer, the unicorn and
    // the fireworks are registered only where they are tested.
    void SetUp() override
    {
        WeaponBoard::SetUp();
        entitytest::replaceTestComponent("RayLauncher", [] { return new Component_RayLauncher(); });
        entitytest::replaceTestComponent("RayKillZone", [] { return new Component_RayKillZone(); });
        entitytest::replaceTestComponent("Chipper", [] { return new Component_Chipper(); });
        entitytest::replaceTestComponent("HurtEntities", [] { return new Component_HurtEntities(); });
        entitytest::replaceTestComponent("ExplodeOnDeath", [] { return new Component_ExplodeOnDeath(); });
        entitytest::replaceTestComponent("SpawnOnDeath", [] { return new Component_SpawnOnDeath(); });
        board->setHost(&host);
    }
    // The host is a member of this fixture, so the board lets go of the pointer while both still
    // exist, and nothing done in the base's teardown can reach the recorder.
    void TearDown() override
    {
        board->setHost(nullptr);
        WeaponBoard::TearDown();
    }

    // The settings are pasted into the component's JSON straight after catchCategories, so they
    // must begin with a comma, as in , "breakTime": 0.05. Null comes back when the gunner could
    // not be made.
    Component_RayLauncher* rayGunner(const std::string& settings = "")
    {
        Entity* entity = gunner(R"({"type": "RayLauncher", "facingRight": 1, "offset": [0.5, 0.5],
            "catchCategories": ["ENEMY"])" +
                                    settings + "}",
                                10.0f, 3.0f, "RayGunner");
        return entity != nullptr ? componentOf<Component_RayLauncher>(*entity, "RayLauncher") : nullptr;
    }
    // Built like rayGunner(), with the same rule for the settings. The type name differs, so one
    // test can use both gunners without one template replacing the other.
    Component_Chipper* chipperGunner(const std::string& settings = "")
    {
        Entity* entity = gunner(R"({"type": "Chipper", "facingRight": 1, "offset": [0.5, 0.5],
            "catchCategories": ["ENEMY"])" +
                                    settings + "}",
                                10.0f, 3.0f, "ChipperGunner");
        return entity != nullptr ? componentOf<Component_Chipper>(*entity, "Chipper") : nullptr;
    }
    // Flushes first, so an entity whose removal is still queued already counts as gone. The flush
    // also carries out everything else that is pending, so calling this is more than a query. The
    // search is by address among the entities of the same type.
    bool alive(Entity* entity)
    {
        manager->flushPending();
        for (Entity* each : manager->getEntitiesByType(entity->getType()))
            if (each == entity) return true;
        return false;
    }

    testsupport::RecordingBoardHost host;
};

} // namespace

// ---------------------------------------------------------------- the beam's path

TEST_F(BeamsBoard, WalkCellsStopsAtTheFirstBlockingCell)
{
    struct Case {
        const char* what;
        const char* element; // painted in column 20 (rows 0..29), or in row 10 for the upward walks
        std::string settings;
        cocos2d::Vec2 from, to;
        cocos2d::Vec2 expected;
    };
    // The value walkCells gives back when nothing stops the walk, compared like an ordinary point.
    const cocos2d::Vec2 none = beam::NO_HIT;
    // A hit is the centre of the blocking cell, not the point where the line enters it. From
    // (12.5, 5.5) to (30.5, 7.5) the line climbs 1 in 9 and reaches column 20 at y 6.33, so the
    // answer is (20.5, 6.5). Towards (45.5, 6.5) it leaves the grid at x 40 and y 5.95, which
    // gives (40.5, 5.5).
    const std::vector<Case> cases = {
        {"empty", nullptr, "", {12.5f, 5.5f}, {30.5f, 7.5f}, none},
        {"fluid passes", "Water", "", {12.5f, 5.5f}, {30.5f, 7.5f}, none},
        {"gas passes", "Steam", "", {12.5f, 5.5f}, {30.5f, 7.5f}, none},
        {"solid stops", "Sand", "", {12.5f, 5.5f}, {30.5f, 5.5f + 2.0f}, {20.5f, 6.5f}},
        {"passTypes pass", "Sand", R"(, "passTypes": ["Sand"])", {12.5f, 5.5f}, {30.5f, 7.5f}, none},
        {"dontPassTypes stop fluids",
         "Water",
         R"(, "dontPassTypes": ["Water"])",
         {12.5f, 5.5f},
         {30.5f, 7.5f},
         {20.5f, 6.5f}},
        {"the Outside beyond the grid", nullptr, "", {35.5f, 5.5f}, {45.5f, 6.5f}, {40.5f, 5.5f}},
        // Along an axis the walk still meets the wall.
        {"angle 0 into a wall", "Metal", "", {12.5f, 5.5f}, {30.5f, 5.5f}, {20.5f, 5.5f}},
        {"straight up into a wall", "Metal", "", {12.5f, 2.5f}, {12.5f, 25.5f}, {12.5f, 10.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes away the wall of the case before, which would otherwise stop the cases that expect
        // no hit.
        grid->clear();
        Component_RayLauncher* ray = rayGunner(c.settings);
        ASSERT_NE(ray, nullptr);
        if (c.element != nullptr) {
            // An upward walk stays in column 12 and would never meet a wall in column 20, so it
            // gets a wall across row 10 instead. The exact comparison works because both values
            // come from the same literal.
            if (c.from.x == c.to.x) {
                paint(0, 10, 39, 10, c.element);
            } else {
                paint(20, 0, 20, 29, c.element);
            }
        }
        const cocos2d::Vec2 hit = ray->walkCells(c.from, c.to);
        EXPECT_FLOAT_EQ(hit.x, c.expected.x);
        EXPECT_FLOAT_EQ(hit.y, c.expected.y);
        // The next case makes a gunner of the same type in the same place, so this one has to be
        // gone first.
        ray->getOwner()->remove(removal_causes::arbitrary);
        manager->flushPending();
    }
}

TEST_F(BeamsBoard, PickEntityTakesTheOneClosestToTheAxis)
{
    Component_RayLauncher* ray = rayGunner();
    // Both within a cosine of 0.9: the farther one lies on the axis.
    Entity* near = dummy(15.0f, 4.0f)->getOwner(); // centre (16, 5.5): off the axis
    Entity* far = dummy(22.0f, 3.0f)->getOwner();  // centre (23, 4.5): on it
    // It lies at (3, 6) from the muzzle, a cosine of 3 / sqrt(45) = 0.45. It is the nearest one
    // along x, which shows that nearness alone does not win.
    Entity* wide = dummy(14.0f, 9.0f)->getOwner(); // centre (15, 10.5): cosine below 0.9
    const cocos2d::Vec2 a(12.0f, 4.5f);
    const cocos2d::Vec2 b(30.0f, 4.5f);
    // The far one is 11 units away and the near one about 4, yet the far one wins with a cosine of
    // 1. With a cell hit at 19.5 the reach drops to 7.5, which leaves only the near one.
    EXPECT_EQ(ray->pickEntity(a, b, beam::NO_HIT), far);
    // A cell hit before the far one limits the reach.
    EXPECT_EQ(ray->pickEntity(a, b, {19.5f, 4.5f}), near);
    // RAY_IGNORE and dead entities are skipped.
    far->addCategories(categories::RAY_IGNORE);
    EXPECT_EQ(ray->pickEntity(a, b, beam::NO_HIT), near);
    componentOf<Component_Defense>(*near, "Defense")->die(DamageInfo{100.0f, damage_types::Physical, nullptr});
    // The far one is ignored, the near one dead and the wide one outside the cone, so nothing is
    // left to pick.
    EXPECT_EQ(ray->pickEntity(a, b, beam::NO_HIT), nullptr);
    (void)wide;
}

TEST_F(BeamsBoard, RayAimedIntoAWallEndsThereAndBreaksIt)
{
    // No destroyTypes yet: the break time alone must not remove the sand, however often it runs
    // out.
    Component_RayLauncher* ray = rayGunner(R"(, "breakTime": 0.05)");
    paint(18, 0, 18, 29, "Sand");
    ray->startFiring();
    // Two seconds, long enough for the end of the ray to reach the wall and for many break times
    // of 0.05 s to pass.
    for (int n = 0; n < 120; ++n) ray->update(1.0f / 60.0f);
    // The end sits on the centre of the wall's cell, never beyond, and the ray runs there.
    ASSERT_NE(ray->getRay(), nullptr);
    // (The fixed-step walk may end a step short of the wall's cell, inside it.)
    EXPECT_GE(ray->endPoint.x, 18.5f);
    // Together with the check before it, this keeps the end in the right half of cell 18, between
    // its centre and its far edge.
    EXPECT_LT(ray->endPoint.x, 19.0f);
    EXPECT_EQ(ray->getRay()->material, "ghostbusters");
    // The drawn ray has to span exactly from the muzzle to the end point that the walk found.
    EXPECT_FLOAT_EQ(ray->getRay()->p0[0], 12.0f);
    EXPECT_FLOAT_EQ(ray->getRay()->p3[0], ray->endPoint.x);
    // Still there after two seconds, since sand is not yet among the types to destroy.
    EXPECT_NE(grid->getParticle(18, 4), nullptr);
    // Set on the running weapon, so the change must take effect without a restart. The ten steps
    // that follow last 0.17 s, more than three break times.
    ray->destroyTypes = {StringHash("Sand")};
    for (int n = 0; n < 10; ++n) ray->update(1.0f / 60.0f);
    EXPECT_EQ(grid->getParticle(18, 4), nullptr);
    ray->stopFiring();
    // The drawn ray is looked at after one more update, not straight after stopFiring().
    ray->update(1.0f / 60.0f);
    EXPECT_EQ(ray->getRay(), nullptr);
}

TEST_F(BeamsBoard, BreakingTouchesACrossAndEveryFourthDestroyingBreakScores)
{
    Component_RayLauncher* ray = rayGunner(R"(, "destroyTypes": ["Sand"])");
    // A block of 5 x 5 cells. The cross in its middle leaves the corners whole, so the later
    // breaks at three of them still find sand.
    paint(18, 8, 22, 12, "Sand");
    ray->breakCells({20.5f, 10.5f}, 1.0f);
    for (auto [x, y] : std::vector<std::pair<int, int>>{{20, 10}, {19, 10}, {21, 10}, {20, 9}, {20, 11}})
        EXPECT_EQ(grid->getParticle(x, y), nullptr) << x << "," << y;
    // Diagonal neighbours and cells two steps away must survive, which tells a cross from a square
    // or a larger disc.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{19, 9}, {21, 11}, {18, 10}, {20, 12}})
        EXPECT_NE(grid->getParticle(x, y), nullptr) << x << "," << y;
    // Five cells went, but the counter rose by one: it counts breaks, not cells.
    EXPECT_EQ(ray->rewardCounter, 1u);
    // A break that destroys nothing does not count.
    ray->breakCells({5.5f, 20.5f}, 1.0f);
    EXPECT_EQ(ray->rewardCounter, 1u);
    ray->breakCells({18.5f, 8.5f}, 1.0f);
    ray->breakCells({22.5f, 12.5f}, 1.0f);
    EXPECT_EQ(ray->rewardCounter, 3u);
    ray->breakCells({18.5f, 12.5f}, 1.0f);
    // The fourth destroying break brings the counter from 3 back to 0. The test follows the
    // counter, not the score itself.
    EXPECT_EQ(ray->rewardCounter, 0u);
}

TEST_F(BeamsBoard, AHeldEntityDiesOverAKillZoneAfterMoreThanOneSecondAndGivesItsScore)
{
    testsupport::RecordingEntityHost scores;
    // Placed at (13, 0), the trap covers x 13 to 33 and y 0 to 10, so the ghost centred at (17,
    // 4.5) is over it from the moment it is caught.
    addTemplate(R"({"type": "GhostTrap", "components": [{"type": "HitBox", "rect": [0, 0, 20, 10]},
        {"type": "RayKillZone"}]})");
    addTemplate(R"({"type": "Prize", "properties": {"categories": ["ENEMY"], "score": 40},
        "components": [{"type": "HitBox", "rect": [0, 0, 2, 3]}, {"type": "Physics", "canBeBuried": 0},
            {"type": "Defense", "_maxHealth": 5, "_defense": 0, "_invulnTime": 0}]})");
    Component_RayLauncher* ray = rayGunner();
    Entity* ghost = dummy(16.0f, 3.0f, "Prize")->getOwner();
    Entity* trap = place("GhostTrap", 13.0f, 0.0f);
    // Both trails are attached before the beam starts, because the events of the catch are sent
    // during the updates of the loop below.
    EventTrail toTrap;
    toTrap.watch(trap, {"BecameKillZone", "StopBeingKillZone", "KilledOverKillZone"});
    EventTrail toGhost;
    toGhost.watch(ghost, {"ContolledByOtherEntity", "OverKillZone"});

    ray->startFiring();
    const float dt = 0.25f;
    // Stops at the step that catches the ghost, so the kill timer can be counted from there. The
    // limit of 40 steps keeps a beam that catches nothing from looping forever.
    for (int n = 0; n < 40 && ray->getHeldEntity() == nullptr; ++n) ray->update(dt);
    ASSERT_EQ(ray->getHeldEntity(), ghost);
    ASSERT_EQ(ray->getKillZone(), trap);
    EXPECT_EQ(toTrap.count("BecameKillZone"), 1);
    // The order counts too: the ghost learns that it is held before it learns that it is over a
    // kill zone.
    EXPECT_EQ(toGhost.names, (std::vector<std::string>{"ContolledByOtherEntity", "OverKillZone"}));
    // Exactly one second over the trap is not yet enough.
    for (int n = 0; n < 4; ++n) ray->update(dt);
    // Four steps of 0.25 give exactly 1.0. The catching step adds nothing, or the timer would
    // already stand at 1.25.
    EXPECT_FLOAT_EQ(ray->getKillTimer(), 1.0f);
    EXPECT_FALSE(componentOf<Component_Defense>(*ghost, "Defense")->isDead());
    // The timer goes to 1.25 and passes the limit, so the kill happens in this very step.
    ray->update(dt);
    EXPECT_TRUE(componentOf<Component_Defense>(*ghost, "Defense")->isDead());
    // The 40 comes from the score property of the Prize template, and it is given once.
    EXPECT_EQ(scores.addedScores, std::vector<int>{40});
    EXPECT_EQ(toTrap.count("KilledOverKillZone"), 1);
    // After the kill the launcher must hold neither pointer, since the dead ghost will be removed.
    EXPECT_EQ(ray->getHeldEntity(), nullptr);
    EXPECT_EQ(ray->getKillZone(), nullptr);
}

TEST_F(BeamsBoard, ADisabledOrMistypedKillZoneIsNone)
{
    // The two pads have the same box and the same component and differ only in their type name, so
    // in the second pass the name alone decides.
    addTemplate(R"({"type": "GhostTrap", "components": [{"type": "HitBox", "rect": [0, 0, 20, 10]},
        {"type": "RayKillZone"}]})");
    addTemplate(R"({"type": "OtherPad", "components": [{"type": "HitBox", "rect": [0, 0, 20, 10]},
        {"type": "RayKillZone"}]})");
    for (const bool disabled : {true, false}) {
        SCOPED_TRACE(disabled ? "disabled" : "another type");
        Component_RayLauncher* ray = rayGunner();
        Entity* ghost = dummy(16.0f, 3.0f)->getOwner();
        Entity* pad = place(disabled ? "GhostTrap" : "OtherPad", 13.0f, 0.0f);
        // The component stays attached and is only switched off, so finding it on the pad is not
        // enough to make a kill zone.
        if (disabled) pad->getComponent(StringHash("RayKillZone"))->setEnabled(false);
        ray->startFiring();
        // Ten seconds of beam, far beyond the one second that kills over a working trap.
        for (int n = 0; n < 40; ++n) ray->update(0.25f);
        EXPECT_EQ(ray->getHeldEntity(), ghost);
        EXPECT_EQ(ray->getKillZone(), nullptr);
        EXPECT_FALSE(componentOf<Component_Defense>(*ghost, "Defense")->isDead());
        // The second pass puts its gunner, ghost and pad in the same places, so none of these may
        // stay behind.
        for (Entity* e : {ray->getOwner(), ghost, pad}) e->remove(removal_causes::arbitrary);
        manager->flushPending();
    }
}

// ---------------------------------------------------------------- the catching beam

TEST_F(BeamsBoard, ChipperHoldsThenSucksFasterAndAbsorbs)
{
    Component_Chipper* chipper = chipperGunner(R"(, "dropParticle": "Sand", "amount": 2)");
    Entity* ghost = dummy(15.0f, 3.0f)->getOwner(); // centre (16, 4.5), 5 cells from the pivot
    EventTrail toGhost;
    toGhost.watch(ghost, {"ContolledByOtherEntity"});
    // Sums of 1/64 are exact in a float, so the step at which the limit of 0.4 is passed can be
    // foretold.
    const float dt = 1.0f / 64.0f;
    chipper->startBeam();
    for (int n = 0; n < 60 && chipper->getTrapped().empty(); ++n) chipper->update(dt);
    ASSERT_EQ(chipper->getTrapped().size(), 1u);
    EXPECT_EQ(toGhost.count("ContolledByOtherEntity"), 1);
    // Held while its timer is at most 0.4 s (the catching step counts).
    int held = 1;
    // Reads the first entry again on each pass, which is valid because the ghost stays trapped
    // until suction has begun. The ASSERT ends the test if suction never starts.
    while (!chipper->getTrapped()[0].sucking) {
        chipper->update(dt);
        ++held;
        ASSERT_LT(held, 40);
    }
    // 25 steps make 0.390625 s and still hold; 26 make 0.40625 s.
    EXPECT_EQ(held, 26); // 26 / 64 s is the first timer above 0.4
    // 0.5 cells in the first step of suction, then 0.5 + 32 x seconds of suction each step.
    EXPECT_FLOAT_EQ(chipper->getTrapped()[0].distance, 4.5f);
    // The second step of suction moves 0.5 + 32 / 64 = 1 unit, from 4.5 to 3.5, and the third 1.5,
    // down to 2.
    chipper->update(dt);
    EXPECT_FLOAT_EQ(chipper->getTrapped()[0].distance, 3.5f);
    // The ghost is placed at its distance from the pivot at x 11, so the body follows the stored
    // number and not the other way round.
    EXPECT_FLOAT_EQ(ghost->getCenterX(), 11.0f + 3.5f);
    chipper->update(dt);
    EXPECT_FLOAT_EQ(chipper->getTrapped()[0].distance, 2.0f);
    // The fourth step would move 0.5 + 32 x 3 / 64 = 2 units, just what is left, so the ghost
    // reaches the pivot and is absorbed.
    chipper->update(dt);
    EXPECT_TRUE(chipper->getTrapped().empty());
    EXPECT_TRUE(componentOf<Component_Defense>(*ghost, "Defense")->isDead());
    int sand = 0;
    // The grid was empty before, so counting occupied cells around the gunner is enough to count
    // the dropped sand: two, as set by amount.
    for (uint32_t y = 0; y < 10; ++y)
        for (uint32_t x = 6; x < 16; ++x) sand += grid->getParticle(x, y) != nullptr ? 1 : 0;
    EXPECT_EQ(sand, 2);
}

TEST_F(BeamsBoard, ChipperLetsGoWhenTheBeamLeavesOrStops)
{
    // What decides the ghost's fate is the state at the moment of release: a held one goes free
    // even with killOnRelease on, one being sucked dies only with it on.
    struct Case {
        const char* what;
        bool sucking;
        bool killOnRelease;
        bool dies;
    };
    const Case cases[] = {
        {"held, let go", false, true, false},
        {"being sucked, killed", true, true, true},
        {"being sucked, killOnRelease off", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The setting is written only to switch it off, so the other cases also prove that it is
        // on by default.
        Component_Chipper* chipper =
            chipperGunner(c.killOnRelease ? std::string() : std::string(R"(, "killOnRelease": 0)"));
        Entity* ghost = dummy(15.0f, 3.0f)->getOwner();
        EventTrail toGhost;
        toGhost.watch(ghost, {"ContolledByOtherEntity"});
        chipper->startBeam();
        for (int n = 0; n < 60 && chipper->getTrapped().empty(); ++n) chipper->update(1.0f / 64.0f);
        ASSERT_EQ(chipper->getTrapped().size(), 1u);
        if (c.sucking)
            while (!chipper->getTrapped()[0].sucking) chipper->update(1.0f / 64.0f);
        // Takes effect at once: the list is empty and the ghost's fate settled without another
        // update.
        chipper->stopBeam();
        EXPECT_TRUE(chipper->getTrapped().empty());
        EXPECT_EQ(componentOf<Component_Defense>(*ghost, "Defense")->isDead(), c.dies);
        // The first event is the catch. Letting go sends a second one to the ghost, while killing
        // it sends none.
        EXPECT_EQ(toGhost.count("ContolledByOtherEntity"), c.dies ? 1 : 2);
        for (Entity* e : {chipper->getOwner(), ghost}) e->remove(removal_causes::arbitrary);
        manager->flushPending();
    }
}

// The fire button of a beam carrier: held, the beam runs and does its work (the ray breaks the
// wall it ends in, the catching beam holds the ghost in front of it); let go, it stops and lets
// go. A handler on an entity without its weapon does nothing.
TEST_F(BeamsBoard, TheBeamButtonsRunTheBeamWhileHeld)
{
    {
        SCOPED_TRACE("RayLauncher");
        Component_RayLauncher* ray = rayGunner(R"(, "breakTime": 0.05, "destroyTypes": ["Sand"])");
        paint(18, 0, 18, 29, "Sand");
        RayLauncherButtonHandler button;
        // The handler finds its weapon through the entity, so it is attached before the first
        // press.
        button.attach(ray->getOwner());
        button.press();
        for (int n = 0; n < 60; ++n) {
            button.whilePressed();
            ray->update(1.0f / 60.0f);
        }
        EXPECT_TRUE(ray->isActive());
        EXPECT_EQ(grid->getParticle(18, 4), nullptr);
        button.release();
        // The ray is checked after one more update, whereas the catching beam further down has to
        // stop within release() itself.
        ray->update(1.0f / 60.0f);
        EXPECT_FALSE(ray->isActive());
        EXPECT_EQ(ray->getRay(), nullptr);
        // Both weapons stand at (10, 3), so the first gunner goes before the second one comes. The
        // rest of the sand wall stays, behind the ghost, which reaches only to x 17.
        ray->getOwner()->remove(removal_causes::arbitrary);
        manager->flushPending();
    }
    {
        SCOPED_TRACE("Chipper");
        // With killOnRelease off the ghost survives whether it was only held or already being
        // sucked, so the check at the end does not depend on the number of steps.
        Component_Chipper* chipper = chipperGunner(R"(, "killOnRelease": 0)");
        Entity* ghost = dummy(15.0f, 3.0f)->getOwner();
        ChipperButtonHandler button;
        button.attach(chipper->getOwner());
        button.press();
        for (int n = 0; n < 60 && chipper->getTrapped().empty(); ++n) {
            button.whilePressed();
            chipper->update(1.0f / 64.0f);
        }
        EXPECT_TRUE(chipper->isActive());
        ASSERT_EQ(chipper->getTrapped().size(), 1u);
        EXPECT_TRUE(chipper->isTrapped(ghost));
        button.release();
        EXPECT_FALSE(chipper->isActive());
        EXPECT_TRUE(chipper->getTrapped().empty());
        EXPECT_FALSE(componentOf<Component_Defense>(*ghost, "Defense")->isDead());
    }
    {
        SCOPED_TRACE("no weapon");
        Entity* plain = dummy(25.0f, 3.0f)->getOwner();
        RayLauncherButtonHandler ray;
        ChipperButtonHandler chipper;
        ray.attach(plain);
        chipper.attach(plain);
        // The calls themselves are part of the test: with a null weapon, press and release must
        // come back without using it.
        ray.press();
        chipper.press();
        ray.release();
        chipper.release();
        EXPECT_EQ(ray.launcher, nullptr);
        EXPECT_EQ(chipper.chipper, nullptr);
    }
}

TEST_F(BeamsBoard, ChipperTipPassesScoreEveryFourth)
{
    // The keys have to be spelt as the component reads them, "lenght" included. A length of 6 from
    // the pivot at x 11 puts the tip at column 17, where the loop keeps the sand.
    Component_Chipper* chipper = chipperGunner(R"(, "destroyTypes": ["Sand"], "lenght": 6)");
    chipper->startBeam();
    std::vector<uint32_t> rewards;
    for (int n = 0; n < 600 && rewards.size() < 4; ++n) {
        // Fills the gaps in the column before each step, so each pass of the tip finds something
        // to destroy and counts towards the reward.
        for (uint32_t y = 0; y < 30; ++y)
            if (grid->getParticle(17, y) == nullptr) grid->addParticle(17, y, StringHash("Sand"));
        const float before = chipper->breakCounter;
        chipper->update(1.0f / 60.0f);
        // The break counter grows until a break happens and then falls, so a drop between two
        // readings marks one break. The reward counter is noted just then: 1, 2, 3, then back to
        // 0.
        if (chipper->breakCounter < before) rewards.push_back(chipper->rewardCounter);
    }
    EXPECT_EQ(rewards, (std::vector<uint32_t>{1, 2, 3, 0}));
}

// ---------------------------------------------------------------- one-shot missiles

TEST_F(BeamsBoard, HurtEntitiesHitsOnceAndDropsOnTheGround)
{
    struct Case {
        const char* what;
        const char* settings;
        bool hitEntity;
        bool occupied;
        float health; // of the dummy afterwards
        bool gone;
        bool dropped;
    };
    const Case cases[] = {
        {"an entity of its categories", R"("categories": ["ENEMY"], "damage": 2)", true, false, 3.0f, true, false},
        {"no categories: flies on", R"("damage": 2)", true, false, 5.0f, false, false},
        {"the ground leaves a particle", R"("dropParticle": "Sand")", false, false, 5.0f, true, true},
        {"an occupied cell leaves none", R"("dropParticle": "Sand")", false, true, 5.0f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the cell of the rock, which would otherwise still hold the sand or metal of the
        // case before.
        grid->clear();
        // The same type name is defined anew for each case, so the rock must be placed after this
        // line to get the case's settings.
        addTemplate(std::string(R"({"type": "Rock", "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]},
            {"type": "HurtEntities", )") +
                    c.settings + "}]}");
        // The rock fills the single cell (20, 12), which is also where its particle is dropped.
        // The dummy stands beside it and is hit only through the event below.
        Entity* rock = place("Rock", 20.0f, 12.0f);
        Component_Defense* target = dummy(21.0f, 10.0f);
        // Metal in the rock's own cell takes the place of the drop. The rock must still go, and
        // the metal must not be replaced.
        if (c.occupied) paint(20, 12, 20, 12, "Metal");
        EventCollision hit;
        if (c.hitEntity) {
            hit.other = target->getOwner();
        } else {
            // Nothing was painted at (20, 11), so the particle is null here, and the event names
            // no entity that was hit.
            hit.particle = grid->getParticle(20, 11);
        }
        rock->dispatch(hit);
        // The dummy has 5 health and loses the 2 of damage only when the rock's categories include
        // its own.
        EXPECT_FLOAT_EQ(target->getHealth(), c.health);
        EXPECT_EQ(!alive(rock), c.gone);
        const Particle* cell = grid->getParticle(20, 12);
        EXPECT_EQ(cell != nullptr && cell->getType() == StringHash("Sand"), c.dropped);
        // In most cases the rock has already removed itself, so only what is still there is
        // removed.
        for (Entity* e : {rock, target->getOwner()})
            if (alive(e)) e->remove(removal_causes::arbitrary);
        manager->flushPending();
    }
}

// ---------------------------------------------------------------- death effects

TEST_F(BeamsBoard, DeathEffectsFireOnceOnTheRightCauses)
{
    struct Case {
        const char* what;
        // Played in order on the same barrel. The last case has two triggers and still expects a
        // single effect, which shows that the second one does not fire again.
        std::vector<const char*> triggers; // removal causes, or "Burning"
        bool fires;
    };
    const Case cases[] = {
        {"died", {"died"}, true},
        {"finished", {"finished"}, true},
        {"erased", {"erased"}, false},
        {"arbitrary", {"arbitrary"}, false},
        {"burning, then died", {"Burning", "died"}, true},
    };
    // One barrel carries both effects, so each case checks at once that the explosion and the
    // spawning agree on the causes.
    addTemplate(R"({"type": "Barrel", "sfx": {"on_explode": ["GameResources/SFX/Entities/on_explode.ogg"]},
        "components": [{"type": "HitBox", "rect": [0, 0, 2, 2]},
        {"type": "ExplodeOnDeath", "force": 3, "amount": 2},
        {"type": "SpawnOnDeath", "amount": 3, "radius": 0, "entityType": "Puff"}]})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.effects.clear();
        // Covers the whole board, so there is sand to set on fire on every side of the body.
        paint(0, 0, 39, 29, "Sand");
        Entity* barrel = place("Barrel", 20.0f, 10.0f);
        const std::size_t puffs = manager->getEntitiesByType(StringHash("Puff")).size();
        for (const char* trigger : c.triggers) {
            // Burning is an event sent to a living barrel, the other names are causes of removal,
            // so they go in by different ways.
            if (std::string(trigger) == "Burning") {
                barrel->dispatch(EntityEvent(entity_events::Burning));
            } else {
                barrel->remove(StringHash(trigger));
            }
        }
        manager->flushPending();
        EXPECT_EQ(host.effects.size(), c.fires ? 1u : 0u);
        // The blast set the cells around the body on fire.
        int fire = 0;
        // A window of 7 x 7 cells around the centre cell (21, 11) of the barrel. Some fire is
        // enough, since the exact pattern is not fixed here.
        for (uint32_t y = 8; y < 15; ++y)
            for (uint32_t x = 18; x < 25; ++x) {
                const Particle* cell = grid->getParticle(x, y);
                fire += cell != nullptr && cell->getType() == StringHash("Fire") ? 1 : 0;
            }
        EXPECT_EQ(fire > 0, c.fires);
        const std::vector<Entity*> made = manager->getEntitiesByType(StringHash("Puff"));
        // Counted against the number before the barrel went, so only new entities count. The
        // template asks for 3.
        EXPECT_EQ(made.size() - puffs, c.fires ? 3u : 0u);
        // Spawned entities are centred on the body's centre.
        if (c.fires) {
            EXPECT_FLOAT_EQ(made.back()->getCenterX(), 21.0f);
        }
        // Spawned entities are not tied to the barrel and would otherwise stay on the board for
        // the next case.
        for (Entity* e : made) e->remove(removal_causes::arbitrary);
        if (alive(barrel)) barrel->remove(removal_causes::arbitrary);
        manager->flushPending();
        grid->clear();
    }
}

TEST_F(BeamsBoard, SpawnOnDeathParticlesSpendTheirBudget)
{
    // Radius 0: only the first particle fits into the centre cell; each later try costs a third.
    addTemplate(R"({"type": "Pinata", "components": [{"type": "HitBox", "rect": [0, 0, 2, 2]},
        {"type": "SpawnOnDeath", "amount": 3, "radius": 0, "particleType": "Sand"}]})");
    // A body of 2 x 2 at (20, 10) has its centre at (21, 11), so that is the one cell a radius of
    // 0 can fill.
    Entity* pinata = place("Pinata", 20.0f, 10.0f);
    auto* spawn = componentOf<Component_SpawnOnDeath>(*pinata, "SpawnOnDeath");
    // Called directly instead of through a removal, so the entity is still there for the second
    // part of the test.
    spawn->spawn();
    EXPECT_TRUE(spawn->spawned);
    int sand = 0;
    for (uint32_t y = 0; y < 30; ++y)
        for (uint32_t x = 0; x < 40; ++x) sand += grid->getParticle(x, y) != nullptr ? 1 : 0;
    EXPECT_EQ(sand, 1);
    EXPECT_NE(grid->getParticle(21, 11), nullptr);
    // Spawned already: a later removal leaves nothing more.
    grid->clear();
    // This cause would normally set off the spawning. The grid was cleared just before, so any
    // sand in the centre cell would be new.
    pinata->remove(removal_causes::died);
    EXPECT_EQ(grid->getParticle(21, 11), nullptr);
}

// ---------------------------------------------------------------- fireworks

namespace {

// A rocket (2 x 5) at (20, 10): its side columns are x 20 and 21, rows 10..13 tested, the
// row below is y 9.
class BeamsFireworks : public BeamsBoard {
protected:
    // Gravity is off, so a rocket's speed comes from its launch or from the test and not from
    // falling.
    void SetUp() override
    {
        BeamsBoard::SetUp();
        entitytest::replaceTestComponent("Fireworks", [] { return new Component_Fireworks(); });
        addTemplate(R"({"type": "Rocket", "components": [{"type": "HitBox", "rect": [0, 0, 2, 5]},
            {"type": "Physics", "canBeBuried": 0, "_gravityEnabled": 0}, {"type": "Fireworks"}]})");
    }
    Component_Fireworks* rocket()
    {
        Entity* entity = place("Rocket", 20.0f, 10.0f);
        return entity != nullptr ? componentOf<Component_Fireworks>(*entity, "Fireworks") : nullptr;
    }
    // Gives the interface that sets the velocity, found by a dynamic cast: null if the Physics
    // component does not offer it.
    static PhysicsControl* body(Component_Fireworks* rocket)
    {
        return dynamic_cast<PhysicsControl*>(rocket->getOwner()->getComponent(StringHash("Physics")));
    }
};

} // namespace

TEST_F(BeamsFireworks, WhatLightsTheRocket)
{
    // Fire counts only in the tested rows of the body, electricity also in the row below, and a
    // powered wire also one cell further out on the side or below. The cases sit on both sides of
    // these borders.
    struct Case {
        const char* what;
        const char* element;
        int x, y;
        int power; // 0: none; else the field value set at (x, y)
        bool lit;
    };
    const Case cases[] = {
        {"nothing", nullptr, 0, 0, 0, false},
        {"fire in the left column", "Fire", 20, 10, 0, true},
        {"fire in the right column", "Fire", 21, 13, 0, true},
        {"fire in the top row is not tested", "Fire", 20, 14, 0, false},
        {"fire in the row below does not light it", "Fire", 20, 9, 0, false},
        {"electricity in the row below", "Electro", 21, 9, 0, true},
        {"electricity in a column", "Electro", 21, 11, 0, true},
        {"a powered wire beside a column", nullptr, 19, 11, 1, true},
        {"a powered wire under the row below", nullptr, 20, 8, 1, true},
        {"a wire holding only 2", nullptr, 19, 11, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grid->clear();
        ElectroField* field = board->getElectroField();
        Component_Fireworks* firework = rocket();
        ASSERT_NE(firework, nullptr);
        if (c.element != nullptr) grid->addParticle(c.x, c.y, StringHash(c.element));
        // The cell is written twice, first with 4 and then with the tested value, and the order
        // matters because the last one is what the rocket sees. A value of 1 lights it, 2 does
        // not.
        if (c.power != 0) {
            field->setCell(c.x, c.y, 4);
            field->setCell(c.x, c.y, c.power);
        }
        EXPECT_EQ(firework->isIgnited(), c.lit);
        // Zeroes the field around the tested cell as well as the cell itself, so no power is
        // carried into the next case.
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) field->setCell(c.x + dx, c.y + dy, 0);
        firework->getOwner()->remove(removal_causes::arbitrary);
        manager->flushPending();
    }
}

TEST_F(BeamsFireworks, FuseFlightAndBurst)
{
    Component_Fireworks* firework = rocket();
    grid->addParticle(20, 10, StringHash("Fire"));
    const float dt = 1.0f / 64.0f;
    firework->update(dt);
    EXPECT_EQ(firework->getState(), Component_Fireworks::FUSE);
    // Once lit, the fuse burns on without the fire that lit it.
    grid->clear();
    // One second of fuse from the step it was lit.
    for (int n = 0; n < 64; ++n) firework->update(dt);
    EXPECT_EQ(firework->getState(), Component_Fireworks::FUSE);
    firework->update(dt);
    ASSERT_EQ(firework->getState(), Component_Fireworks::FLYING);
    const auto* velocity =
        dynamic_cast<const VelocitySource*>(firework->getOwner()->getComponent(StringHash("Physics")));
    ASSERT_NE(velocity, nullptr);
    // No view: the launch speed range is used unscaled.
    EXPECT_GE(velocity->getVelocityY(), 5.0f);
    EXPECT_LE(velocity->getVelocityY(), 8.0f);
    EXPECT_LE(std::fabs(velocity->getVelocityX()), 1.25f);
    // A collision early in the flight is ignored, a later one bursts the rocket.
    EventCollision hit;
    // Sent right after the launch, when a rocket may still touch what it stood on.
    firework->getOwner()->dispatch(hit);
    EXPECT_EQ(firework->getState(), Component_Fireworks::FLYING);
    // 40 steps of 1/64 last 0.625 s, after which the same empty collision event bursts the rocket.
    for (int n = 0; n < 40; ++n) firework->update(dt);
    firework->getOwner()->dispatch(hit);
    ASSERT_EQ(firework->getState(), Component_Fireworks::BURST);
    ASSERT_EQ(firework->getSparks().size(), 16u);
    EXPECT_NE(firework->getColourA(), firework->getColourB());
    // Sparks are kept from the longest lived to the shortest, so the burning ones always form the
    // front of the list. Equal lifetimes are allowed.
    for (std::size_t k = 1; k < firework->getSparks().size(); ++k)
        EXPECT_GE(firework->getSparks()[k - 1].lifetime, firework->getSparks()[k].lifetime);
    // The burst stays where it happened, since the body no longer moves by physics.
    EXPECT_FALSE(firework->getOwner()->getComponent(StringHash("Physics"))->isEnabled());
}

TEST_F(BeamsFireworks, ABurstEndsByItsOwnTimeWhereSpritesStandStill)
{
    // As in a runner world: the board never steps its sprites; the rocket still finishes.
    Component_Fireworks* firework = rocket();
    Entity* entity = firework->getOwner();
    body(firework)->setVelocity(0.0f, 3.0f);
    // Starts the flight without fire or fuse.
    firework->launch();
    // A rocket that has begun to sink bursts at the next update, with no collision needed.
    body(firework)->setVelocity(0.0f, -1.0f);
    firework->update(1.0f / 60.0f);
    ASSERT_EQ(firework->getState(), Component_Fireworks::BURST);
    firework->update(1.0f / 60.0f);
    // All 16 sparks are still alive in this step, so 16 x 3 = 48 trails are made.
    EXPECT_EQ(firework->getTrailsLastStep(), 48) << "three trails for each live spark";
    // Starts at 1 for the update already made since the burst.
    int steps = 1;
    // Starts at a value no step can give, so a loop that never ran would not pass for one that
    // ended without trails.
    int lastTrails = -1;
    // alive() flushes the removal, and it runs here, after the body of the loop has read the
    // trails. The limit of 200 stops the loop if the rocket never finishes.
    while (alive(entity) && steps < 200) {
        firework->update(1.0f / 60.0f);
        // Read before the removed entity goes back to its pool.
        lastTrails = firework->getTrailsLastStep();
        ++steps;
    }
    EXPECT_FALSE(alive(entity));
    // 1.25 s at 60 steps a second is 75 steps, with one more allowed for the step that ends it.
    EXPECT_LE(steps, 76) << "the longest spark lives 1.25 s";
    EXPECT_EQ(lastTrails, 0) << "no trails in the step the last spark goes out";
}

// ---------------------------------------------------------------- the saucer and the unicorn

TEST_F(BeamsBoard, TheSaucerBeamsOneSecondInTwo)
{
    entitytest::replaceTestComponent("UFO", [] { return new Component_UFO(); });
    addTemplate(R"({"type": "Saucer", "components": [{"type": "HitBox", "rect": [0, 0, 4, 2]},
        {"type": "Chipper", "catchCategories": ["HUMAN"]}, {"type": "UFO"}]})");
    addTemplate(R"({"type": "BareSaucer", "components": [{"type": "HitBox", "rect": [0, 0, 4, 2]}, {"type": "UFO"}]})");
    Entity* saucer = place("Saucer", 20.0f, 20.0f);
    auto* ufo = componentOf<Component_UFO>(*saucer, "UFO");
    auto* chipper = componentOf<Component_Chipper>(*saucer, "Chipper");
    std::vector<bool> beaming;
    for (int n = 0; n < 16; ++n) {
        // Only the UFO is stepped. It switches the Chipper on and off itself, so the beam's state
        // can be read without updating the beam.
        ufo->update(0.25f);
        beaming.push_back(chipper->isActive());
    }
    // Off for the first second, then on for one, off for one...
    const std::vector<bool> expected = {false, false, false, true, true, true, true, false,
                                        false, false, false, true, true, true, true, false};
    EXPECT_EQ(beaming, expected);
    EXPECT_FLOAT_EQ(chipper->angle, -1.5707964f) << "straight down";
    // Without a catching beam nothing runs.
    auto* bare = componentOf<Component_UFO>(*place("BareSaucer", 5.0f, 20.0f), "UFO");
    for (int n = 0; n < 8; ++n) bare->update(0.25f);
    EXPECT_FALSE(bare->isBeaming());
}

TEST_F(BeamsBoard, TheUnicornsLookAndItsFlash)
{
    // The strength is 1 - (t / T)^4. A quarter of the way gives 1 - 1/256 = 0.99609375, half gives
    // 1 - 1/16 = 0.9375, and the end gives 0, so the flash stays bright for long and then drops
    // quickly.
    EXPECT_FLOAT_EQ(Component_Unicorn::flashStrength(0.10625f, 0.425f), 0.99609375f);
    EXPECT_FLOAT_EQ(Component_Unicorn::flashStrength(0.2125f, 0.425f), 0.9375f);
    EXPECT_FLOAT_EQ(Component_Unicorn::flashStrength(0.425f, 0.425f), 0.0f);

    BeamsFlashRecorder flash;
    // Has to be set before the first unicorn is placed, because the flash is switched on during
    // the placing.
    BeamHost::set(&flash);
    entitytest::replaceTestComponent("Unicorn", [] { return new Component_Unicorn(); });
    addTemplate(R"({"type": "Unicorn", "components": [{"type": "HitBox", "rect": [0, 0, 3, 3]},
        {"type": "Unicorn"}]})");
    // Gives the board a known table to start from. The unicorn's look is this name with Unicorn
    // added, and the plain name has to come back at the end.
    board->setLutTableID("LUTTable");
    Entity* first = place("Unicorn", 10.0f, 5.0f);
    EXPECT_EQ(board->getLutTableID(), "LUTTableUnicorn");
    EXPECT_EQ(flash.flashes, 1);
    auto* magic = componentOf<Component_Unicorn>(*first, "Unicorn");
    magic->update(0.2125f);
    EXPECT_FLOAT_EQ(flash.level, 0.9375f);
    // The total of 0.4625 s passes the flash time of 0.425 s, so the override must be switched
    // off, not just set to a level of 0.
    magic->update(0.25f);
    EXPECT_FALSE(magic->isFlashing());
    EXPECT_FALSE(flash.flashOn);
    // A second unicorn brings no new flash; removing one of two keeps the look.
    Entity* second = place("Unicorn", 20.0f, 5.0f);
    EXPECT_EQ(flash.flashes, 1);
    first->remove(removal_causes::died);
    manager->flushPending();
    EXPECT_EQ(board->getLutTableID(), "LUTTableUnicorn");
    // The last unicorn takes the look with it, so the board's own table returns only now.
    second->remove(removal_causes::died);
    manager->flushPending();
    EXPECT_EQ(board->getLutTableID(), "LUTTable");
    // The recorder is a local of this test, so the shared pointer is cleared before it goes out of
    // scope.
    BeamHost::set(nullptr);
}
