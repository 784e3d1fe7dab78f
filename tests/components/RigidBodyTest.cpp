/*
 * Places small entities on a test board and checks how their Box2D component and its rigid body
 * stay in step. The component first holds its shapes as pending fixtures; the first board update
 * turns them into a body in a physics world that belongs to that board. From then on the body
 * leads, and the entity's position, sprite angle and flip follow it. The tests therefore place an
 * entity, update once, and only then ask for the body. Later tests carry that state through
 * saving, copying, undo, removal and a board reset.
 */
#include <cmath>
#include <string>

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

#include "MoverTestSupport.h"
#include "components/movers/Component_Box2D.h"
#include "entities/Component_Render.h"
#include "pictures/PFG.h"
#include "world/BoardPhysicsWorld.h"

using namespace movertest;

namespace {

// Sixty of these steps make one simulated second, which is what lets the tests turn loop counts
// into times.
constexpr float kStep = 1.0f / 60.0f;

// Fixture with two bodies: Wheelbarrow has no sprite and takes its box from a 2 x 1 hit box, while
// RigidCrate has a sprite whose anchor decides where the body sits.
class RigidBoard : public MoverBoard {
protected:
    void SetUp() override
    {
        // Both sizes are assigned before the base SetUp runs. The undo test builds its backup
        // board from the same two members, so the two boards match in size.
        boardWidth = 60;
        boardHeight = 80;
        MoverBoard::SetUp();
        // A 2 x 1 body described by a circle and a box of the entity's size.
        addTemplate(R"({"type": "Wheelbarrow", "components": [{"type": "HitBox", "rect": [0, 0, 2, 1]},
            {"type": "Box2D", "shapes": [
                {"type": "circle", "radius": 0.5, "density": 1, "friction": 0.3, "restitution": 0.1},
                {"type": "box", "density": 2, "friction": 0.4, "restitution": 0}]}]})");
        // A crate drawn from its sheet (anchor 4 cells from the box's left side) on a box body.
        addTemplate(R"({"type": "RigidCrate", "components": [
            {"type": "Render", "pfg": "GameResources/Graphics/Entities/Crate.pfg", "frame": "Idle", "scale": 1},
            {"type": "Box2D", "fixedRotation": 1,
             "shapes": [{"type": "box", "density": 1, "friction": 0.5, "restitution": 0}]}]})");
    }
    static Component_Box2D* rigidOf(Entity* e) { return componentOf<Component_Box2D>(*e, "Box2D"); }
    static Component_Render* renderOf(Entity* e) { return componentOf<Component_Render>(*e, "Render"); }
    // The entity's saved form, as text.
    std::string savedText(Entity* e)
    {
        // serialize() hands over a node that the caller must free, so it is owned here until the
        // text has been made.
        std::unique_ptr<JSONNode> json(e->serialize());
        return JSONNode::toString(json.get());
    }
    // Takes the board as an argument so that a backup can be advanced while the live board stands
    // still.
    void stepBoard(GameBoard& b, int steps)
    {
        for (int i = 0; i < steps; ++i) b.updateEntities(kStep);
    }
};

} // namespace

TEST_F(RigidBoard, ShapesBecomeFixturesOfTheBodyOnTheFirstUpdate)
{
    Entity* e = place("Wheelbarrow", 10, 40);
    ASSERT_NE(e, nullptr);
    Component_Box2D* rigid = rigidOf(e);
    // These checks must come before step(), since the first update empties the pending list and
    // creates both body and world.
    EXPECT_EQ(rigid->getBody(), nullptr) << "no body before the first update";
    EXPECT_EQ(rigid->getPendingFixtures().size(), 2u);
    EXPECT_EQ(BoardPhysicsWorld::of(*board), nullptr) << "the world is made when a body needs it";

    step();
    b2Body* body = rigid->getBody();
    ASSERT_NE(body, nullptr);
    ASSERT_NE(BoardPhysicsWorld::of(*board), nullptr);
    EXPECT_EQ(BoardPhysicsWorld::of(*board)->GetGravity().y, BoardPhysicsWorld::GRAVITY_Y);
    EXPECT_EQ(body->GetType(), b2_dynamicBody);
    EXPECT_FALSE(body->IsFixedRotation()) << "fixedRotation absent: free to rotate";
    EXPECT_TRUE(rigid->getPendingFixtures().empty());
    int circles = 0, boxes = 0;
    // Fixtures are recognised by shape type and counted, so the test does not depend on the order
    // in which Box2D lists them.
    for (const b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
        if (f->GetShape()->GetType() == b2Shape::e_circle) {
            ++circles;
            EXPECT_FLOAT_EQ(f->GetShape()->m_radius, 0.5f);
            EXPECT_FLOAT_EQ(f->GetDensity(), 1.0f);
            EXPECT_FLOAT_EQ(f->GetFriction(), 0.3f);
            EXPECT_FLOAT_EQ(f->GetRestitution(), 0.1f);
        } else {
            ++boxes;
            // The template holds only a circle and a box, so what is not a circle can be read as a
            // polygon here.
            const auto* box = static_cast<const b2PolygonShape*>(f->GetShape());
            ASSERT_EQ(box->m_count, 4);
            for (int i = 0; i < 4; ++i) {
                // The box is centred on the body: 2 x 1 gives corners at plus or minus 1 and plus
                // or minus 0.5. Taking absolute values leaves out which corner comes first.
                EXPECT_FLOAT_EQ(std::fabs(box->m_vertices[i].x), 1.0f) << "half the entity's width";
                EXPECT_FLOAT_EQ(std::fabs(box->m_vertices[i].y), 0.5f) << "half the entity's height";
            }
            EXPECT_FLOAT_EQ(f->GetDensity(), 2.0f);
        }
        EXPECT_FALSE(f->IsSensor());
        // These are Box2D's default filter values: category 1, colliding with all categories.
        EXPECT_EQ(f->GetFilterData().categoryBits, 0x0001);
        EXPECT_EQ(f->GetFilterData().maskBits, 0xFFFF);
    }
    EXPECT_EQ(circles, 1);
    EXPECT_EQ(boxes, 1);
}

TEST_F(RigidBoard, UnknownOrEmptyShapesAddNoFixtureAndFixedRotationHolds)
{
    // Four of the five shapes must be dropped: "Circle" because the type is case sensitive,
    // "triangle" as an unknown type, and the two with a zero radius or width. The 4 x 0.5 box is
    // the one that remains.
    addTemplate(R"({"type": "Odd", "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]},
        {"type": "Box2D", "fixedRotation": 1, "shapes": [{"type": "Circle", "radius": 1, "density": 1},
            {"type": "triangle", "density": 1}, {"type": "circle", "radius": 0, "density": 1},
            {"type": "box", "width": 0, "density": 1}, {"type": "box", "width": 4, "height": 0.5, "density": 1}]}]})");
    Entity* e = place("Odd", 10, 40);
    ASSERT_NE(e, nullptr);
    step();
    b2Body* body = rigidOf(e)->getBody();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->IsFixedRotation());
    ASSERT_NE(body->GetFixtureList(), nullptr);
    // The head of the list was asserted non-null just above; a null next pointer then means
    // exactly one fixture.
    EXPECT_EQ(body->GetFixtureList()->GetNext(), nullptr) << "only the box";
    const auto* box = static_cast<const b2PolygonShape*>(body->GetFixtureList()->GetShape());
    // Width 4 gives a half width of 2 and height 0.5 a half height of 0.25. The 1 x 1 hit box
    // would have given 0.5 for both.
    EXPECT_FLOAT_EQ(std::fabs(box->m_vertices[0].x), 2.0f) << "the given width wins over the entity's";
    EXPECT_FLOAT_EQ(std::fabs(box->m_vertices[0].y), 0.25f);
}

TEST_F(RigidBoard, TheSavedFormHasNoComponentBeforeTheBodyAndTheFixturesAfter)
{
    Entity* e = place("Wheelbarrow", 10, 40);
    ASSERT_NE(e, nullptr);
    // While the shapes are still pending, the component leaves itself out of the saved entity, and
    // the name does not occur anywhere in the text.
    EXPECT_EQ(savedText(e).find("Box2D"), std::string::npos) << savedText(e);

    step();
    // With a body present the component does write itself, with one entry in "shapes" for each
    // fixture.
    std::unique_ptr<JSONNode> json(rigidOf(e)->serialize());
    ASSERT_NE(json, nullptr);
    EXPECT_FALSE(json->contains_node_at_key("fixedRotation")) << "written only when true";
    const JSONNode* shapes = json->get("shapes");
    ASSERT_TRUE(shapes != nullptr && shapes->isArray());
    ASSERT_EQ(shapes->as_array().size(), 2u);
    for (const JSONNode* shape : shapes->as_array()) {
        const std::string kind = shape->get("type")->as_string();
        EXPECT_TRUE(kind == "circle" || kind == "box") << kind;
        // The radius must be there for the circle and absent for the box. Neither shape writes a
        // width or height, although the box was sized from the entity.
        EXPECT_EQ(shape->contains_node_at_key("radius"), kind == "circle");
        EXPECT_FALSE(shape->contains_node_at_key("width"));
        EXPECT_FALSE(shape->contains_node_at_key("height"));
        EXPECT_TRUE(shape->contains_node_at_key("density"));
        EXPECT_TRUE(shape->contains_node_at_key("friction"));
        EXPECT_TRUE(shape->contains_node_at_key("restitution"));
    }
}

TEST_F(RigidBoard, ABoxFallsUnderTheBoardsGravityAndItsEntityFollowsAtTheAnchor)
{
    Entity* e = place("RigidCrate", 20, 60);
    ASSERT_NE(e, nullptr);
    const float startX = e->x, startY = e->y;
    // A single update, so that creating the body can be checked apart from falling: the entity
    // must still be exactly where it was placed.
    board->updateEntities(kStep); // the body is made where the sprite's anchor is
    b2Body* body = rigidOf(e)->getBody();
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(e->x, startX) << "making the body does not move the entity";
    EXPECT_FLOAT_EQ(e->y, startY);
    // Read from the loaded frame instead of being written as a number, so the same offset can be
    // checked again after the fall.
    const float anchorY = static_cast<float>(renderOf(e)->getFrame()->offsetY);
    EXPECT_FLOAT_EQ(body->GetPosition().x - e->x, 4.0f) << "the body sits at the sprite's anchor";
    EXPECT_FLOAT_EQ(body->GetPosition().y - e->y, anchorY);

    // Sixty steps are one second. Box2D updates velocity before position, so the fall sums to g *
    // 61 / 120, about 0.508 g against the exact 0.5 g; the tolerance below covers that difference.
    stepBoard(*board, 60);
    const float fallen = startY - e->y;
    // About g t^2 / 2 after one second (the solver's integration adds a little).
    EXPECT_NEAR(fallen, -BoardPhysicsWorld::GRAVITY_Y * 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(e->x, startX) << "straight down";
    EXPECT_FLOAT_EQ(body->GetPosition().y - e->y, anchorY) << "still pinned to the body";
}

TEST_F(RigidBoard, ABoxDroppedOnAnotherBodyLandsOnItInsteadOfPassingThrough)
{
    Entity* below = place("Wheelbarrow", 20, 30);
    Entity* above = place("Wheelbarrow", 20, 45);
    ASSERT_NE(below, nullptr);
    ASSERT_NE(above, nullptr);
    board->updateEntities(kStep);
    ASSERT_NE(rigidOf(below)->getBody(), nullptr);
    // Without gravity the lower body hangs still but stays dynamic, so a contact can still push
    // it.
    rigidOf(below)->getBody()->SetGravityScale(0.0f); // held in the air
    // Clears whatever speed the first update may have given it, so later motion can only come from
    // the collision.
    rigidOf(below)->getBody()->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    // Seeded with a height of about 45, which is more than the starting gap of 45 - 30 = 15, so
    // the first pass replaces it with a real gap.
    float lowest = above->y;
    // 240 steps are four seconds, enough to close the gap and settle.
    for (int i = 0; i < 240; ++i) {
        board->updateEntities(kStep);
        lowest = std::min(lowest, above->y - below->y);
    }
    // Both bodies are 1 high, so at rest their positions differ by about 1. A smallest gap above
    // 0.5 rules out passing through, and a final gap below 1.5 rules out hovering or bouncing
    // away.
    EXPECT_GT(lowest, 0.5f) << "the upper body never went into the lower one";
    EXPECT_LT(above->y - below->y, 1.5f) << "it came to rest on it";
    // Its gravity is switched off, so a downward speed must come from the body that landed on it.
    EXPECT_LT(rigidOf(below)->getBody()->GetLinearVelocity().y, 0.0f) << "and pushed it";
}

TEST_F(RigidBoard, SavingBeforeOrAfterTheFirstUpdateReloadsAtTheSamePlace)
{
    for (bool afterFirstUpdate : {false, true}) {
        SCOPED_TRACE(afterFirstUpdate ? "after" : "before");
        Entity* e = place("RigidCrate", 20, 50);
        ASSERT_NE(e, nullptr);
        if (afterFirstUpdate) {
            stepBoard(*board, 10); // mid-fall
            ASSERT_NE(rigidOf(e)->getBody(), nullptr);
        }
        // Taken before the reload, as the place the loaded entity has to match.
        const float x = e->x, y = e->y;
        Entity* back = reloaded("RigidCrate");
        ASSERT_NE(back, nullptr);
        ASSERT_NE(rigidOf(back), nullptr) << "the template rebuilds the component";
        // Only the other board is updated, and only once: that makes the body without moving the
        // entity, which is why exact equality can be expected below.
        other->getEntityManager()->update(kStep, false); // the first update makes the body
        ASSERT_NE(rigidOf(back)->getBody(), nullptr);
        EXPECT_FLOAT_EQ(back->x, x);
        EXPECT_FLOAT_EQ(back->y, y);
        EXPECT_TRUE(rigidOf(back)->getBody()->IsFixedRotation());
        // The second pass places another crate of the same type, so this one has to be gone first;
        // the flush carries out the removal.
        e->remove(removal_causes::arbitrary);
        manager->flushPending();
    }
}

TEST_F(RigidBoard, SpritesFaceTheBodysHorizontalMotion)
{
    addTemplate(R"({"type": "TwoFaced", "components": [
        {"type": "Render", "pfg": "GameResources/Graphics/Entities/Crate.pfg", "frame": "Idle", "scale": 1},
        {"type": "Render", "pfg": "GameResources/Graphics/Entities/Crate.pfg", "frame": "Idle", "scale": 1,
         "renderID": "Shadow"},
        {"type": "Box2D", "shapes": [{"type": "circle", "radius": 2, "density": 1}]}]})");
    Entity* e = place("TwoFaced", 20, 40);
    ASSERT_NE(e, nullptr);
    step();
    b2Body* body = rigidOf(e)->getBody();
    ASSERT_NE(body, nullptr);
    // With gravity off, the velocities set below are the only source of motion.
    BoardPhysicsWorld::of(*board)->SetGravity(b2Vec2(0.0f, 0.0f));
    // One letter per Render in component order, "L" when flipped, so a sprite that was missed
    // shows up as a mixed string such as "LR".
    auto flips = [&] {
        std::string s;
        for (Component* c : e->getComponents(StringHash("Render")))
            s += static_cast<Component_Render*>(c)->flipX ? "L" : "R";
        return s;
    };
    body->SetLinearVelocity(b2Vec2(-1.0f, 0.0f));
    step();
    EXPECT_EQ(flips(), "LL") << "moving left: every sprite turned";
    body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    step();
    EXPECT_EQ(flips(), "LL") << "at rest: unchanged";
    body->SetLinearVelocity(b2Vec2(2.0f, 0.0f));
    step();
    EXPECT_EQ(flips(), "RR");
    // One radian per second over one step turns the body by about 1/60 radian. The non-zero check
    // comes first, since the equality alone would also hold if both angles stayed at 0.
    body->SetAngularVelocity(1.0f);
    board->updateEntities(kStep);
    EXPECT_NE(renderOf(e)->angle, 0.0f);
    EXPECT_FLOAT_EQ(renderOf(e)->angle, body->GetAngle()) << "the sprite turns with the body";
}

TEST_F(RigidBoard, AnUndoBackupTakenMidFallHasNoWorldAndNeverMovesTheLiveBody)
{
    Entity* e = place("RigidCrate", 20, 60);
    ASSERT_NE(e, nullptr);
    stepBoard(*board, 20);
    b2Body* live = rigidOf(e)->getBody();
    ASSERT_NE(live, nullptr);
    // Copied by value: Box2D returns references into the body, which would follow later motion and
    // make the comparisons below meaningless.
    const b2Vec2 position = live->GetPosition();
    const b2Vec2 velocity = live->GetLinearVelocity();
    ASSERT_LT(velocity.y, 0.0f);

    GameBoard backup;
    // The backup is given the live board's size before anything is copied into it.
    ASSERT_TRUE(backup.reset(boardWidth, boardHeight));
    ASSERT_TRUE(board->copyTo(backup));
    EXPECT_EQ(BoardPhysicsWorld::of(backup), nullptr) << "a copy never shares the live world";
    EXPECT_EQ(BoardPhysicsWorld::of(*board)->GetBodyCount(), 1);
    auto copies = backup.getEntityManager()->getEntitiesByType(StringHash("RigidCrate"));
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_FLOAT_EQ(copies.front()->y, e->y);

    // Only the backup advances here, so a change in the live body would reveal a shared world.
    stepBoard(backup, 30); // the copy builds a world of its own and falls in it
    ASSERT_NE(BoardPhysicsWorld::of(backup), nullptr);
    EXPECT_NE(BoardPhysicsWorld::of(backup), BoardPhysicsWorld::of(*board));
    EXPECT_LT(copies.front()->y, e->y);
    EXPECT_EQ(live->GetPosition(), position) << "the live body has not moved";
    EXPECT_EQ(live->GetLinearVelocity(), velocity);
    EXPECT_EQ(BoardPhysicsWorld::of(*board)->GetBodyCount(), 1);

    // Undo: the backup comes back; the live world loses the old body and the restored
    // entity builds a new one in it, where the backup's entity was.
    const float restoredY = copies.front()->y;
    // The old body is destroyed by this call, so live must not be read afterwards; the crate is
    // looked up again by type.
    ASSERT_TRUE(backup.copyTo(*board));
    auto restored = manager->getEntitiesByType(StringHash("RigidCrate"));
    ASSERT_EQ(restored.size(), 1u);
    // The world itself survives the undo but is empty until the next update builds the restored
    // crate's body.
    EXPECT_EQ(BoardPhysicsWorld::of(*board)->GetBodyCount(), 0);
    board->updateEntities(kStep);
    ASSERT_NE(rigidOf(restored.front())->getBody(), nullptr) << "the restored crate is a body again";
    EXPECT_EQ(BoardPhysicsWorld::of(*board)->GetBodyCount(), 1);
    EXPECT_NEAR(restored.front()->y, restoredY, 0.1f);
    EXPECT_NE(rigidOf(restored.front())->getBody()->GetFixtureList(), nullptr) << "with its fixtures";
}

TEST_F(RigidBoard, ACopyTakesTheFixturesAndRemovingTheEntityDestroysItsBody)
{
    Entity* e = place("Wheelbarrow", 10, 40);
    ASSERT_NE(e, nullptr);
    // The copy is taken while the shapes are pending. The flush that follows lets the manager
    // finish adding the new entity.
    Entity* early = manager->createCopy(e); // before the body: the pending shapes travel
    manager->flushPending();
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(rigidOf(early)->getPendingFixtures().size(), 2u);
    step();
    // Now the original has a body and an empty pending list, so the two shapes of this copy have
    // to come from the live fixtures.
    Entity* late = manager->createCopy(e);
    manager->flushPending();
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(rigidOf(late)->getPendingFixtures().size(), 2u);
    step();
    // One body each for the original, the early copy and the late copy, whose body was made by the
    // step just above.
    EXPECT_EQ(BoardPhysicsWorld::of(*board)->GetBodyCount(), 3);

    // Destruction of the body is checked after the flush, when the removal has been carried out: 3
    // bodies become 2.
    e->remove(removal_causes::arbitrary);
    manager->flushPending();
    EXPECT_EQ(BoardPhysicsWorld::of(*board)->GetBodyCount(), 2);
    ASSERT_TRUE(board->reset(20, 20)) << "a reset drops the bodies and their world";
    EXPECT_EQ(BoardPhysicsWorld::of(*board), nullptr);
}
