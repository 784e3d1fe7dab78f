/*
 * Checks how a physics body sweeps against cells, other entities and the border of the board, and
 * how a step turns velocity into movement. The fixture adds templates to the base board; a test
 * places a body, paints cells around it and then calls a sweep, a blocking query or a whole step.
 * Sweeps return contact records while isBlocked answers yes or no, and the two can disagree about
 * the same move, so several tests ask both. Expected distances rest on the frame factor of a
 * default step, 0.4: velocity 1 moves a body 0.4 cells.
 */
#include <cmath>

#include "BodyTestSupport.h"

using namespace bodytest;

namespace {

class PhysicsBoard : public BodyBoard {
protected:
    void SetUp() override
    {
        BodyBoard::SetUp();
        addTemplate(R"({"type": "Tall", "components": [{"type": "HitBox", "rect": [0, 0, 1, 2]},
            {"type": "Physics", "canBeBuried": 0}]})");
        addTemplate(R"({"type": "Cube", "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]},
            {"type": "Physics", "canBeBuried": 0}]})");
        addTemplate(R"({"type": "Block", "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]}]})");
        addTemplate(R"({"type": "WallLeftSide", "properties": {"categories": ["SOLID", "COLLIDE_LEFT"]},
            "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]}]})");
        addTemplate(R"({"type": "WallNoSide", "properties": {"categories": ["SOLID"]},
            "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]}]})");
    }
    // Gives null when the entity could not be placed, so a test has to assert on the result before
    // using it.
    Component_Physics* body(const char* type, float x, float y)
    {
        Entity* entity = place(type, x, y);
        return entity != nullptr ? physicsOf(entity) : nullptr;
    }
};

// Copies the fields out of the records, so the result of one sweep can still be compared after
// another has been made.
std::vector<CollisionLog::Seen> valuesOf(const Component_Physics::Records& records)
{
    std::vector<CollisionLog::Seen> out;
    for (const EventCollision* r : records) out.push_back({r->particle, r->other, r->edge, r->side});
    return out;
}

} // namespace

// The body covers x 10 to 11 and y 5 to 7. The blocks at 10.5 and 9.6 overlap it and the one at 14
// does not, which gives two records; the wood in column 11 only touches its right side.
TEST_F(PhysicsBoard, StandingStillReportsEveryOverlappingEntityWithoutSideOrEdgeAndNoCell)
{
    Component_Physics* physics = body("Tall", 10.0f, 5.0f);
    ASSERT_NE(physics, nullptr);
    place("Block", 10.5f, 5.5f);
    place("Block", 9.6f, 6.0f);
    place("Block", 14.0f, 5.0f);
    paint(11, 5, 11, 6, "Wood");

    const auto& records = physics->sweepX(0.0f);
    ASSERT_EQ(records.size(), 2u);
    for (const EventCollision* r : records) {
        EXPECT_NE(r->other, nullptr);
        EXPECT_EQ(r->particle, nullptr);
        EXPECT_EQ(r->side, EventCollision::None);
        EXPECT_EQ(r->edge, -1.0f);
    }
    EXPECT_TRUE(physics->sweepY(0.0f).size() == 2u);

    int32_t cells[4];
    // Even without movement the range runs from column 10 to column 11, the one the right side
    // touches.
    physics->getSweepCellsX(false, cells);
    EXPECT_EQ(cells[0], 10);
    EXPECT_EQ(cells[2], 11);
}

TEST_F(PhysicsBoard, ASidewaysSweepReportsTheWholeNearestBlockingColumnFromBottomToTop)
{
    // The right side goes from 11 to 12.5 and meets column 12 at edge 12. The left side goes from
    // 10 to 8.5 and meets column 8 at that cell's right border, 9.
    Component_Physics* physics = body("Tall", 10.0f, 5.0f);
    ASSERT_NE(physics, nullptr);
    paint(12, 3, 12, 9, "Wood");
    paint(14, 5, 14, 6, "Wood");
    paint(8, 5, 8, 5, "Wood");

    // Rows 5 to 7: the row just above the body counts too.
    auto right = valuesOf(physics->sweepX(1.5f));
    ASSERT_EQ(right.size(), 3u);
    for (std::size_t i = 0; i < right.size(); ++i) {
        EXPECT_EQ(right[i].side, EventCollision::Right);
        EXPECT_EQ(right[i].edge, 12.0f);
        EXPECT_EQ(right[i].particle, grid->getParticle(12, 5 + static_cast<uint32_t>(i)));
    }
    auto left = valuesOf(physics->sweepX(-1.5f));
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].side, EventCollision::Left);
    EXPECT_EQ(left[0].edge, 9.0f);

    // Down and up report the one nearest blocking cell.
    paint(10, 2, 10, 2, "Wood");
    // The foot goes from 5 to 2, and the edge is the top of cell 2, at 3.
    auto down = valuesOf(physics->sweepY(-3.0f));
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].side, EventCollision::Bottom);
    EXPECT_EQ(down[0].edge, 3.0f);
    paint(10, 8, 10, 9, "Wood");
    // The head goes from 7 to 9. Cells 8 and 9 are both wood, but the nearer one gives the edge.
    auto up = valuesOf(physics->sweepY(2.0f));
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].side, EventCollision::Top);
    EXPECT_EQ(up[0].edge, 8.0f);
}

TEST_F(PhysicsBoard, JumpThroughCellsStopOnlyFalls)
{
    Component_Physics* physics = body("Tall", 10.0f, 4.0f);
    ASSERT_NE(physics, nullptr);
    physics->jumpThrough = {StringHash("Wood")};
    // The platform fills row 3, so its top is at 4, exactly where the body's foot is.
    paint(8, 3, 12, 3, "Wood");
    Entity* owner = physics->getOwner();

    EXPECT_EQ(physics->sweepY(-0.5f).size(), 1u) << "falling onto the platform";
    EXPECT_TRUE(physics->isBlocked(0.0f, -0.5f));

    // The head rises from 2.5 to 3.5, into the platform's row.
    owner->setPosition(10.0f, 0.5f);
    EXPECT_TRUE(physics->sweepY(1.0f).empty()) << "rising through it";
    EXPECT_FALSE(physics->isBlocked(0.0f, 1.0f));

    // The right side goes from 7.5 to 8.5 and enters column 8 at foot level. Once the list is
    // cleared the same move is blocked, so it was the list and not the geometry that let the body
    // through.
    owner->setPosition(6.5f, 3.0f);
    EXPECT_TRUE(physics->sweepX(1.0f).empty()) << "walking into it";
    EXPECT_FALSE(physics->isBlocked(1.0f, 0.0f));
    physics->jumpThrough.clear();
    EXPECT_FALSE(physics->sweepX(1.0f).empty());
    EXPECT_TRUE(physics->isBlocked(1.0f, 0.0f));
}

TEST_F(PhysicsBoard, ClimbingLiftsOntoAOneCellStepAndTreatsTwoCellsAsAWall)
{
    struct Case {
        int stepHeight;
        float expectedY;
    };
    for (const Case& c : {Case{1, 2.0f}, Case{2, 1.0f}}) {
        SCOPED_TRACE(c.stepHeight);
        Component_Physics* physics = body("Tall", 5.0f, 1.0f);
        ASSERT_NE(physics, nullptr);
        paint(0, 0, 20, 0, "Wood");
        paint(6, 1, 6, c.stepHeight, "Wood");
        physics->slopeClimbHeight = 1;
        // 2.5 x 0.4 moves the body one cell, from x 5 to 6, so its right side enters column 6. A
        // step of one cell raises the foot from 1 to 2.
        physics->velocity.set(2.5f, 0.0f);
        step();
        Entity* owner = physics->getOwner();
        EXPECT_FLOAT_EQ(owner->y, c.expectedY);
        EXPECT_FLOAT_EQ(owner->x, 6.0f) << "no listener: the body moves the whole step";
        // The old body and column 6 have to go before the second case. The floor cell in row 0 is
        // removed too, but the next case paints the floor again.
        owner->remove(removal_causes::arbitrary);
        manager->flushPending();
        for (int y = 0; y <= 2; ++y) grid->removeParticleAt(6, y);
    }
}

TEST_F(PhysicsBoard, WithClimbHeightOneTheTopRowIsLeftOutOfSidewaysTests)
{
    Component_Physics* physics = body("Tall", 5.0f, 1.0f);
    ASSERT_NE(physics, nullptr);
    // The body spans y 1 to 3, so this cell faces its upper half and the climb height alone
    // decides whether it counts.
    paint(6, 2, 6, 2, "Wood");
    for (int height : {1, 2}) {
        physics->slopeClimbHeight = height;
        EXPECT_EQ(physics->sweepX(0.5f).size(), height == 1 ? 0u : 1u) << height;
    }
}

TEST_F(PhysicsBoard, FrictionAndPendingVelocity)
{
    Component_Physics* physics = body("Cube", 5.0f, 5.0f);
    ASSERT_NE(physics, nullptr);
    Entity* owner = physics->getOwner();

    physics->friction = 1.0f;
    physics->velocity.set(0.3f, 0.0f);
    step();
    EXPECT_EQ(physics->velocity.x, 0.0f) << "friction beyond the speed stops it exactly";
    EXPECT_FLOAT_EQ(owner->x, 5.0f);

    // Friction comes off before the move and is not scaled by the frame factor: 1 - 0.1 = 0.9, and
    // 0.9 x 0.4 = 0.36 cells.
    physics->friction = 0.1f;
    physics->velocity.set(1.0f, 0.0f);
    step();
    EXPECT_NEAR(owner->x, 5.36f, 1e-5f);
    EXPECT_NEAR(physics->velocity.x, 0.9f, 1e-5f);

    physics->friction = 0.0f;
    physics->velocity.set(1.0f, 0.0f);
    // The pending velocity replaces the current one after the move, so the two steps add 1 x 0.4
    // and 3 x 0.4, together 1.6.
    physics->nextVel.set(3.0f, 0.0f);
    physics->refreshVelX = true;
    const float before = owner->x;
    step();
    EXPECT_NEAR(owner->x - before, 0.4f, 1e-5f) << "the step that sets it still moves with the old velocity";
    EXPECT_EQ(physics->velocity.x, 3.0f);
    EXPECT_FALSE(physics->refreshVelX);
    step();
    EXPECT_NEAR(owner->x - before, 1.6f, 1e-5f);
}

TEST_F(PhysicsBoard, TheWorldEdgeIsReportedBySweepsButStopsQueriesOnlyDownward)
{
    Component_Physics* physics = body("Cube", 0.1f, 0.1f);
    ASSERT_NE(physics, nullptr);
    Entity* owner = physics->getOwner();
    Particle* outside = grid->getOutside();

    // The cube spans y 0.1 to 1.1 and so faces rows 0 and 1, one record for each. Past the border
    // the records carry the grid's outside particle.
    auto left = valuesOf(physics->sweepX(-0.5f));
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].particle, outside);
    EXPECT_EQ(left[0].edge, 0.0f);
    EXPECT_FALSE(physics->isBlocked(-0.5f, 0.0f));

    auto down = valuesOf(physics->sweepY(-0.5f));
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].particle, outside);
    EXPECT_EQ(down[0].edge, 0.0f);
    EXPECT_TRUE(physics->isBlocked(0.0f, -0.5f));

    owner->setPosition(5.0f, 29.0f);
    auto up = valuesOf(physics->sweepY(0.5f));
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].particle, outside);
    EXPECT_EQ(up[0].edge, 30.0f);
    EXPECT_FALSE(physics->isBlocked(0.0f, 0.5f));
}

TEST_F(PhysicsBoard, ASweepKeepsTheFirst128ContactsEntitiesFirst)
{
    Component_Physics* physics = body("Tall", 10.0f, 5.0f);
    ASSERT_NE(physics, nullptr);
    // One more entity than the limit: the last one and the wood both find no room in the records.
    for (int i = 0; i < 129; ++i) place("Block", 10.5f, 5.5f);
    paint(11, 5, 11, 6, "Wood");
    const auto& records = physics->sweepX(1.0f);
    ASSERT_EQ(records.size(), Component_Physics::RECORDS_PER_SWEEP);
    for (const EventCollision* r : records) EXPECT_NE(r->other, nullptr);
}

TEST_F(PhysicsBoard, WithoutAListenerTheBodyPassesThroughButTheContactsAreStillSent)
{
    Component_Physics* physics = body("Cube", 5.0f, 1.0f);
    ASSERT_NE(physics, nullptr);
    paint(7, 0, 7, 5, "Wood");
    CollisionLog log;
    log.watch(physics->getOwner());
    // 10 x 0.4 = 4 cells carries the cube from 5 to 9, past the wall in column 7. The log only
    // notes contacts; the two cells are rows 1 and 2, since the row just above the cube counts.
    physics->velocity.set(10.0f, 0.0f);
    step();
    EXPECT_FLOAT_EQ(physics->getOwner()->x, 9.0f);
    EXPECT_EQ(log.cellContacts(), 2u);
}

TEST_F(PhysicsBoard, ASweepMadeByAListenerLeavesTheRecordsBeingSentIntact)
{
    Component_Physics* outer = body("Tall", 10.0f, 5.0f);
    Component_Physics* inner = body("Tall", 20.0f, 5.0f);
    ASSERT_TRUE(outer != nullptr && inner != nullptr);
    paint(12, 5, 12, 7, "Wood");
    paint(25, 3, 25, 9, "Stone");
    // The reference is taken first, from the same place and over the same 1.5 cells as the move
    // below.
    const std::vector<CollisionLog::Seen> expected = valuesOf(outer->sweepX(1.5f));
    ASSERT_EQ(expected.size(), 3u);

    // Each record makes the listener sweep and move another body, whose own contacts come
    // from a different wall.
    struct Nester : EntityEventListener {
        Component_Physics* other = nullptr;
        std::vector<CollisionLog::Seen> seen;
        void onEntityEvent(const EntityEvent& event) override
        {
            // The cast holds because the listener is registered for Collision alone.
            const auto& hit = static_cast<const EventCollision&>(event);
            other->moveBy(0.0f, 0.0f);
            // This sweep goes from 21 to 27 and meets the stone at 25, so records shared between
            // bodies would show up as edge 25 instead of 12.
            other->sweepX(6.0f);
            other->sweepY(-1.0f);
            seen.push_back({hit.particle, hit.other, hit.edge, hit.side});
        }
    } nester;
    nester.other = inner;
    outer->getOwner()->addListener(&nester, entity_events::Collision);
    outer->moveBy(1.5f, 0.0f);
    ASSERT_EQ(nester.seen.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(nester.seen[i].particle, expected[i].particle) << i;
        EXPECT_EQ(nester.seen[i].edge, expected[i].edge) << i;
        EXPECT_EQ(nester.seen[i].side, expected[i].side) << i;
    }
    // The listener is a local object, so the entity must let go of it before the test returns.
    outer->getOwner()->removeListener(&nester);
}

TEST_F(PhysicsBoard, AStepOfNoTimeChangesNothingAndLeavesNoNaN)
{
    Component_Physics* physics = body("Cube", 5.0f, 5.0f);
    ASSERT_NE(physics, nullptr);
    physics->gravity = -1.0f;
    physics->gravityEnabled = true;
    physics->velocity.set(1.0f, -1.0f);
    physics->update(0.0f);
    EXPECT_EQ(physics->velocity.x, 1.0f);
    EXPECT_EQ(physics->velocity.y, -1.0f);
    EXPECT_FLOAT_EQ(physics->getOwner()->x, 5.0f);
    // A normal step follows so that a bad value kept from the empty one would show. Gravity adds
    // -1 x 0.4 to -1.
    physics->update(1.0f / 60.0f);
    EXPECT_FALSE(std::isnan(physics->velocity.x) || std::isnan(physics->velocity.y));
    EXPECT_NEAR(physics->velocity.y, -1.4f, 1e-5f) << "gravity x frame factor added";
}

TEST_F(PhysicsBoard, EntitiesBlockQueriesOnlyWithTheSolidCategoryAndTheFacingSide)
{
    Component_Physics* physics = body("Cube", 5.0f, 5.0f);
    ASSERT_NE(physics, nullptr);
    // The cube spans x 5 to 6. Moving right reaches 6.5, past this wall's start at 6.2; moving
    // left reaches 4.5, inside the other wall, which ends at 4.8 but has only SOLID.
    place("WallLeftSide", 6.2f, 5.0f);
    place("WallNoSide", 3.8f, 5.0f);
    EXPECT_TRUE(physics->isBlocked(0.5f, 0.0f));
    EXPECT_FALSE(physics->isBlocked(-0.5f, 0.0f)) << "no COLLIDE_RIGHT on the left wall";
    EXPECT_FALSE(physics->isBlocked(0.0f, 0.5f));
}
