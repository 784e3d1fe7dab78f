/*
 * Checks falling, pushing, sizing and picking of entities on a particle board. Templates are
 * registered as JSON, place() makes entities from them, and results are compared with values
 * worked out by hand. Falls need step() to move the board on, and a CollisionLog has to watch an
 * entity before the step that lands it; pushes, copies and picks are read straight after the call.
 */
#include "BodyTestSupport.h"
#include "components/body/Component_Gravity.h"
#include "components/body/Component_HitBox.h"
#include "components/body/Component_InteractionArea.h"
#include "components/body/Component_Push.h"
#include "entities/Component_Sensor.h"
#include "entities/InteractionAreaRectAccessor.h"

using namespace bodytest;

namespace {

class SimpleBodies : public BodyBoard {
protected:
    void SetUp() override
    {
        BodyBoard::SetUp();
        addTemplate(R"({"type": "Pebble", "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]},
            {"type": "Gravity", "_gravity": -0.1}]})");
        addTemplate(R"({"type": "Plank", "components": [{"type": "HitBox", "rect": [0, 0, 3, 1]},
            {"type": "Gravity", "_gravity": -1}]})");
    }
    Component_Gravity* gravityOf(Entity* entity) { return componentOf<Component_Gravity>(*entity, "Gravity"); }
};

} // namespace

TEST_F(SimpleBodies, GravityFallsByTheSumOfItsStepsAndLandsExactlyOnTheFloor)
{
    Entity* pebble = place("Pebble", 5.0f, 20.0f);
    ASSERT_NE(pebble, nullptr);
    // The velocity grows by 0.1 before each move, so the steps cover 0.1, 0.2 and 0.3 and the
    // totals are 0.1, 0.3 and 0.6.
    for (float fallen : {0.1f, 0.3f, 0.6f}) {
        step();
        EXPECT_NEAR(20.0f - pebble->y, fallen, 1e-5f);
    }

    Entity* lander = place("Pebble", 12.0f, 13.0f);
    // Rows 0 to 10 are filled, so the floor's upper edge is y = 11. From 13 the pebble is at 11.5
    // after five steps, and the sixth, 0.6 long, would end at 10.9, inside the wood.
    paint(10, 0, 14, 10, "Wood");
    CollisionLog log;
    log.watch(lander);
    for (int i = 0; i < 5; ++i) step();
    EXPECT_GT(lander->y, 11.0f) << "still above the floor";
    EXPECT_TRUE(log.seen.empty());
    step();
    EXPECT_EQ(lander->y, 11.0f);
    EXPECT_EQ(gravityOf(lander)->velocity.y, 0.0f);
    ASSERT_EQ(log.seen.size(), 2u) << "the ground, then the particle under the right edge";
    EXPECT_EQ(log.seen[0].side, EventCollision::Bottom);
    EXPECT_EQ(log.seen[0].particle, grid->getParticle(12, 10));
    EXPECT_EQ(log.seen[1].particle, grid->getParticle(13, 10));
}

TEST_F(SimpleBodies, GravityFallsThroughLiquidsAndGasesOntoSand)
{
    int row = 2;
    // The comma ties ++row to the loop body, stacking sand in row 2 and water, smoke, fire and
    // steam in rows 3 to 6.
    for (const char* element : {"Sand", "Water", "Smoke", "Fire", "Steam"}) paint(5, row, 5, row, element), ++row;
    Entity* plank = place("Pebble", 5.0f, 8.0f);
    ASSERT_NE(plank, nullptr);
    gravityOf(plank)->gravity = -1.0f;
    // With -1 the falls are 1, 2 and 3 cells: 8 to 7, to 5, and then towards 2, cut short at 3,
    // the top of the sand.
    for (int i = 0; i < 3; ++i) step();
    EXPECT_EQ(plank->y, 3.0f);
    EXPECT_EQ(gravityOf(plank)->velocity.y, 0.0f);
}

TEST_F(SimpleBodies, GravityHasNoSidewaysTestAndReportsEveryParticleOfTheLandingRow)
{
    Entity* drifter = place("Pebble", 5.0f, 15.0f);
    ASSERT_NE(drifter, nullptr);
    // Without gravity the body drifts one cell a step, from 5 to 8, across the wall in column 7.
    gravityOf(drifter)->gravity = 0.0f;
    gravityOf(drifter)->velocity.set(1.0f, 0.0f);
    paint(7, 10, 7, 20, "Wood");
    step();
    step();
    step();
    EXPECT_FLOAT_EQ(drifter->x, 8.0f) << "straight through the wall";

    Entity* plank = place("Plank", 5.0f, 3.0f);
    ASSERT_NE(plank, nullptr);
    // The plank already rests on the sand, so its first fall of one cell is stopped at once. Being
    // 3 wide at x = 5, it reports columns 5 to 8, the last lying just past its right edge.
    paint(4, 2, 8, 2, "Sand");
    CollisionLog log;
    log.watch(plank);
    step();
    EXPECT_EQ(plank->y, 3.0f);
    ASSERT_EQ(log.seen.size(), 4u) << "the ground, then columns x0 + 1 to x0 + 3";
    for (std::size_t i = 0; i < log.seen.size(); ++i) {
        EXPECT_EQ(log.seen[i].side, EventCollision::Bottom);
        EXPECT_EQ(log.seen[i].particle, grid->getParticle(static_cast<uint32_t>(5 + i), 2)) << i;
    }
}

TEST_F(SimpleBodies, APusherMovesSensedEntitiesOfItsCategoriesThroughTheirPhysics)
{
    addTemplate(R"({"type": "Pusher", "properties": {"categories": ["ENEMY"]}, "components": [
        {"type": "HitBox", "rect": [0, 0, 1, 1]}, {"type": "Physics"},
        {"type": "SimplePush", "pushForce": [2, 0], "categories": ["ENEMY"]}]})");
    addTemplate(R"({"type": "Lazy", "components": [{"type": "SimplePush", "pushForce": [2, 0]}]})");
    addTemplate(R"({"type": "Foe", "properties": {"categories": ["ENEMY"]}, "components": [
        {"type": "HitBox", "rect": [0, 0, 1, 1]}, {"type": "Physics"}]})");
    addTemplate(R"({"type": "Friend", "properties": {"categories": ["HUMAN"]}, "components": [
        {"type": "HitBox", "rect": [0, 0, 1, 1]}, {"type": "Physics"}]})");
    addTemplate(R"({"type": "Statue", "properties": {"categories": ["ENEMY"]}, "components": [
        {"type": "HitBox", "rect": [0, 0, 1, 1]}]})");
    Entity* pusher = place("Pusher", 2.0f, 2.0f);
    Entity* lazy = place("Lazy", 2.0f, 8.0f);
    // One row per condition: wrong sensor id, wrong category, no Physics, another entity of the
    // pusher's own type, and a pusher that names no categories. Each of these leaves the target
    // where it is.
    struct Target {
        const char* type;
        const char* sensor;
        Entity* by;
        float expectedShift;
    };
    const Target targets[] = {
        {"Foe", "Push", pusher, 2.0f},    {"Foe", "Other", pusher, 0.0f},   {"Friend", "Push", pusher, 0.0f},
        {"Statue", "Push", pusher, 0.0f}, {"Pusher", "Push", pusher, 0.0f}, {"Foe", "Push", lazy, 0.0f},
    };
    float y = 4.0f;
    for (const Target& t : targets) {
        SCOPED_TRACE(std::string(t.type) + " " + t.sensor);
        Entity* target = place(t.type, 10.0f, y);
        y += 2.0f;
        ASSERT_NE(target, nullptr);
        EventSensed sensed;
        sensed.id = StringHash(t.sensor);
        sensed.entity = target;
        // The event is sent by hand in place of a real sensor, and the push shows at once: x goes
        // from 10 to 12 without a step.
        t.by->dispatch(sensed);
        EXPECT_FLOAT_EQ(target->x, 10.0f + t.expectedShift);
    }
}

TEST_F(SimpleBodies, AHitBoxSizesItsEntityAndTheEntityOfACopy)
{
    addTemplate(R"({"type": "Crate", "components": [{"type": "HitBox", "rect": [0, 0, 2, 3]}]})");
    addTemplate(R"({"type": "Chip", "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]}]})");
    Entity* crate = place("Crate", 5.0f, 5.0f);
    Entity* chip = place("Chip", 9.0f, 5.0f);
    ASSERT_TRUE(crate != nullptr && chip != nullptr);
    EXPECT_EQ(crate->width, 2.0f);
    EXPECT_EQ(crate->height, 3.0f);
    auto* box = componentOf<Component_HitBox>(*crate, "HitBox");
    EXPECT_EQ(box->getTemplateSize().width, 2.0f);
    EXPECT_EQ(box->getTemplateSize().height, 3.0f);
    // Copying into the chip's box must also resize the chip, from 1 by 1 to 2 by 3.
    ASSERT_TRUE(box->copyTo(chip->getComponent(StringHash("HitBox"))));
    EXPECT_EQ(chip->width, 2.0f);
    EXPECT_EQ(chip->height, 3.0f);
}

TEST_F(SimpleBodies, AnInteractionAreaReplacesTheBoxWhenEntitiesArePicked)
{
    addTemplate(R"({"type": "Lever", "components": [{"type": "HitBox", "rect": [0, 0, 2, 2]},
        {"type": "InteractionArea", "area": [0, 1, 4, 4]}]})");
    addTemplate(R"({"type": "Knob", "components": [{"type": "HitBox", "rect": [0, 0, 2, 2]}]})");
    Entity* lever = place("Lever", 10.0f, 10.0f);
    Entity* knob = place("Knob", 20.0f, 10.0f);
    ASSERT_TRUE(lever != nullptr && knob != nullptr);
    float rect[4];
    InteractionAreaRectAccessor::shared().getRect(*lever, rect);
    // The area is placed from the box centre (11, 11): the offset (0, 1) and half the size of 4
    // give x = 11 + 0 - 2 = 9 and y = 11 + 1 - 2 = 10.
    EXPECT_EQ(rect[0], 9.0f);
    EXPECT_EQ(rect[1], 10.0f);
    EXPECT_EQ(rect[2], 4.0f);
    EXPECT_EQ(rect[3], 4.0f);
    InteractionAreaRectAccessor::shared().getRect(*knob, rect);
    EXPECT_EQ(rect[0], 20.0f);
    EXPECT_EQ(rect[2], 2.0f);
}
