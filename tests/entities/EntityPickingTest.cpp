/*
 * Entities with probe components are placed on a board, and the manager is asked which one a point
 * hits for a given event. The probes record the events they receive, so the tests can tell a pick,
 * which delivers nothing, from a tap, long touch or erase, which acts on the entity found. Picking
 * depends on the board's camera, whose zoom sets the tolerance. The last test covers finding an
 * entity by its components, without a position.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StandInComponents.h"
#include "entities/EntityManager.h"
#include "render/KRVCamera.h"
#include "world/GameBoard.h"

using namespace entitytest;

namespace {

class PickingFixture : public BoardWithEntities {
protected:
    void SetUp() override
    {
        BoardWithEntities::SetUp();
        // A probe registered under this name lets the Laser template carry a component of that
        // type without the real emitter.
        registerTestComponent("LaserEmitter", [] { return new ProbeComponent(); });
        addTemplate(R"({"type": "Button", "components": [{"type": "TestProbe", "boxW": 2, "boxH": 2,
            "listen": ["Tap", "LongTouch", "RemoveRequest"]}]})");
        addTemplate(R"({"type": "Deaf", "components": [{"type": "TestProbe", "boxW": 2, "boxH": 2}]})");
        addTemplate(
            R"({"type": "Tornado", "components": [{"type": "TestProbe", "boxW": 2, "boxH": 2}, {"type": "Erase"}]})");
        addTemplate(R"({"type": "Player", "properties": {"categories": ["CONTROLLED"]},
            "components": [{"type": "TestProbe", "boxW": 1, "boxH": 2, "listen": ["LongTouch", "ControlWithNoSave"]},
                           {"type": "Controllable"}]})");
        addTemplate(
            R"({"type": "Laser", "components": [{"type": "TestProbe", "boxW": 1, "boxH": 1, "listen": ["LongTouch"]},
            {"type": "LaserEmitter"}]})");
        camera.setZoom(100.0f); // 0.5 cells of tolerance
        board->setCamera(&camera);
    }
    void TearDown() override
    {
        // The board holds a pointer to a member of this fixture, so it is cleared before the base
        // class tears down.
        board->setCamera(nullptr);
        BoardWithEntities::TearDown();
    }
    static ProbeComponent* probeOf(Entity* entity) { return componentOf<ProbeComponent>(*entity, "TestProbe"); }
    // Counts exact deliveries, so a test can notice an event sent twice. The entity must have a
    // TestProbe component.
    static int heardCount(Entity* entity, const StringHash& name)
    {
        int count = 0;
        for (const StringHash& heard : probeOf(entity)->heard) count += heard == name ? 1 : 0;
        return count;
    }

    KRVCamera camera;
};

TEST_F(PickingFixture, TheHighestListeningEntityIsPicked)
{
    Entity* low = place("Button", 10, 10);
    // This box spans 10.5 to 12.5 and the other two 10 to 12, so all three contain the point (11,
    // 11) and only z and listening decide.
    Entity* high = place("Button", 10.5f, 10.5f);
    Entity* deaf = place("Deaf", 10, 10);
    low->setZ(0.2f);
    high->setZ(0.6f);
    deaf->setZ(0.9f); // on top but not listening
    EXPECT_EQ(manager->pickEntity(11.0f, 11.0f, entity_events::Tap), high);
    // Now below the other button's 0.2, so the order flips without moving anything.
    high->setZ(0.1f);
    EXPECT_EQ(manager->pickEntity(11.0f, 11.0f, entity_events::Tap), low);
    high->setEnabled(false);
    low->setEnabled(false);
    EXPECT_EQ(manager->pickEntity(11.0f, 11.0f, entity_events::Tap), nullptr);

    // With a single enabled listener left, each gesture must reach it once and report true.
    low->setEnabled(true);
    EXPECT_TRUE(manager->tapAt(11.0f, 11.0f));
    EXPECT_EQ(heardCount(low, entity_events::Tap), 1);
    EXPECT_TRUE(manager->longTouchAt(11.0f, 11.0f));
    EXPECT_EQ(heardCount(low, entity_events::LongTouch), 1);
    EXPECT_FALSE(manager->tapAt(30.0f, 30.0f));
}

TEST_F(PickingFixture, TheToleranceWidensOnlyTowardSmallerXAndY)
{
    place("Button", 20.6f, 20.6f); // box 20.6..22.6
    struct Case {
        float zoom, x, y;
        bool picked;
    };
    // The tolerance shrinks as the zoom grows: 0.5 cells at 100 and 0.125 at 400. The box starts
    // at 20.6, so at zoom 400 the reach begins at 20.475, which takes in 20.5 and leaves out
    // 20.45. On the far sides nothing is added: 22.59 hits and 22.6 does not.
    const Case cases[] = {
        {100.0f, 20.2f, 21.0f, true},  // 0.4 left of the box, within 0.5
        {100.0f, 21.0f, 20.2f, true},  // below
        {100.0f, 22.59f, 21.0f, true}, // just inside the right side
        {100.0f, 22.6f, 21.0f, false}, // the right side is exact
        {100.0f, 21.0f, 22.6f, false}, // so is the top
        {400.0f, 20.2f, 21.0f, false}, // 0.125 cells at this zoom
        {400.0f, 20.5f, 21.0f, true},  {400.0f, 21.0f, 20.45f, false},
    };
    for (const Case& c : cases) {
        camera.setZoom(c.zoom);
        // The expected results hold only if the camera took the zoom unchanged, so this is checked
        // before picking.
        ASSERT_FLOAT_EQ(camera.getZoom(), c.zoom);
        EXPECT_EQ(manager->pickEntity(c.x, c.y, entity_events::Tap) != nullptr, c.picked)
            << "zoom " << c.zoom << " at " << c.x << ", " << c.y;
    }
}

// A gesture target needs no listening component; registering it for one event makes it pickable
// for that event. Its box here is 40 to 42, with the lower edge counted as inside and the upper
// edge not.
TEST_F(PickingFixture, GestureTargetsArePickedStrictlyInsideWhenNoListenerIsNear)
{
    Entity* tornado = place("Tornado", 40, 40);
    manager->registerGestureTarget(entity_events::Swipe, tornado);
    EXPECT_EQ(manager->pickEntity(40.0f, 40.5f, entity_events::Swipe), tornado);
    EXPECT_EQ(manager->pickEntity(39.9f, 40.5f, entity_events::Swipe), nullptr) << "no tolerance";
    EXPECT_EQ(manager->pickEntity(42.0f, 40.5f, entity_events::Swipe), nullptr);
    EXPECT_EQ(manager->pickEntity(41.0f, 41.0f, entity_events::Tap), nullptr) << "only for its own gesture";

    addTemplate(
        R"({"type": "Swiper", "components": [{"type": "TestProbe", "boxW": 1, "boxH": 1, "listen": ["Swipe"]}]})");
    // The point (41.2, 41.2) lies in both boxes, so the result shows the precedence of listeners
    // over registered targets.
    Entity* swiper = place("Swiper", 41, 41);
    EXPECT_EQ(manager->pickEntity(41.2f, 41.2f, entity_events::Swipe), swiper) << "a listener nearby comes first";

    EXPECT_TRUE(manager->unregisterGestureTarget(tornado));
    // The first call already dropped the registration, so a second one reports false.
    EXPECT_FALSE(manager->unregisterGestureTarget(tornado));
    EXPECT_EQ(manager->pickEntity(40.5f, 40.5f, entity_events::Swipe), nullptr);
}

TEST_F(PickingFixture, AnEntityOfThisStepIsPickedAndNoCameraPicksNothing)
{
    // Created directly and not yet live, unlike the entities the other tests place, but it must
    // already be found by a pick.
    Entity* fresh = manager->createEntity(60, 30, "Button");
    ASSERT_NE(fresh, nullptr);
    ASSERT_FALSE(manager->isLive(fresh));
    EXPECT_EQ(manager->pickEntity(60.5f, 30.5f, entity_events::Tap), fresh);

    // Without a camera even a point inside the box finds nothing, and the tap delivers no event.
    board->setCamera(nullptr);
    EXPECT_EQ(manager->pickEntity(60.5f, 30.5f, entity_events::Tap), nullptr);
    EXPECT_FALSE(manager->tapAt(60.5f, 30.5f));
    EXPECT_TRUE(probeOf(fresh)->heard.empty());
}

// The outcome depends on how the entity is reached. A listener for RemoveRequest only receives the
// event, an entity with an Erase component is removed as erased, and a gesture target with Erase
// is removed with the arbitrary cause. A target without Erase stays.
TEST_F(PickingFixture, ErasingRequestsRemovalAndRemovesErasableGestureTargets)
{
    Entity* button = place("Button", 10, 10);
    Entity* filed = place("Tornado", 20, 10);
    Entity* target = place("Tornado", 30, 10);
    Entity* keeper = place("Deaf", 30, 20);
    manager->registerGestureTarget(entity_events::Swipe, target);
    manager->registerGestureTarget(entity_events::Press, keeper);
    manager->detachEntity(target); // reachable only as a gesture target
    RemovalRecorder removals;
    for (Entity* entity : {button, filed, target, keeper}) removals.watch(entity);

    manager->eraseAt(11, 11);
    EXPECT_EQ(heardCount(button, entity_events::RemoveRequest), 1);
    manager->eraseAt(21, 11);
    manager->eraseAt(31, 11);
    manager->eraseAt(31, 21);
    // These last two positions must add no removal, so the recorder still holds exactly two
    // entries.
    manager->eraseAt(-1, 5);
    manager->eraseAt(100, 5);
    ASSERT_EQ(removals.seen.size(), 2u);
    EXPECT_EQ(removals.seen[0].entity, filed);
    EXPECT_EQ(removals.seen[0].cause, removal_causes::erased);
    EXPECT_EQ(removals.seen[1].entity, target);
    EXPECT_EQ(removals.seen[1].cause, removal_causes::arbitrary);
}

// The flag chooses the event sent: true sends LongTouch, false sends ControlWithNoSave. With two
// players the one placed first gets it and the other hears nothing.
TEST_F(PickingFixture, ControlGoesToTheFirstControllableOrLaserEmitter)
{
    EXPECT_FALSE(manager->controlFirstControllable(true));
    EXPECT_FALSE(manager->activateLaserEmitter());

    Entity* first = place("Player", 10, 10);
    Entity* second = place("Player", 20, 10);
    Entity* laser = place("Laser", 30, 10);
    EXPECT_TRUE(manager->controlFirstControllable(false));
    EXPECT_EQ(heardCount(first, entity_events::ControlWithNoSave), 1);
    EXPECT_EQ(heardCount(first, entity_events::LongTouch), 0);
    EXPECT_TRUE(manager->controlFirstControllable(true));
    EXPECT_EQ(heardCount(first, entity_events::LongTouch), 1);
    EXPECT_TRUE(probeOf(second)->heard.empty());

    // Only the component is disabled, not the entity, and that is enough for the search to move on
    // to the second player.
    first->getComponent("Controllable")->setEnabled(false);
    EXPECT_TRUE(manager->controlFirstControllable(true));
    EXPECT_EQ(heardCount(second, entity_events::LongTouch), 1) << "a disabled controllable is passed over";

    EXPECT_TRUE(manager->activateLaserEmitter());
    EXPECT_EQ(heardCount(laser, entity_events::LongTouch), 1);
}

} // namespace
