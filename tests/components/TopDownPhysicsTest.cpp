/*
 * Moves bodies over a board, mostly in steps of 1/24 s, and compares speed, position and reported
 * contacts with values worked out by hand. The fixture writes a small frame sheet to temporary
 * storage and builds its templates on it, so the size of a body is known. A test sets the
 * velocity, the stick of the player control host or both, takes steps and reads the TopDownPhysics
 * component back. With an acceleration of 24, a full stick changes the speed by 1 per step, which
 * keeps the sums short.
 */
#include <cmath>
#include <memory>
#include <string>

#include "BodyTestSupport.h"
#include "ControlTestSupport.h"
#include "components/body/Component_Shape.h"
#include "components/control/Component_TopDownPhysics.h"
#include "components/control/ControlHost.h"
#include "components/control/PlayerControl.h"
#include "support/PfgWriter.h"
#include "support/TempStorage.h"

using namespace bodytest;

namespace {

constexpr const char* kSheet = "GameResources/Graphics/Entities/TopDownTestFrames.pfg";
constexpr float kStep = 1.0f / 24.0f;

// "Idle" 3 x 2 and "Dot" 1 x 1, both fully set.
std::string sheetBytes()
{
    testsupport::PfgWriter writer(8, 4);
    writer.fill({0, 0, 0, 0});
    const testsupport::PfgWriter::Rgba solid{90, 160, 220, 255};
    writer.addFrame("Idle", 0, 0, 3, 2);
    writer.addFrame("Dot", 4, 0, 1, 1);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) writer.pixel(x, y) = solid;
    writer.pixel(4, 0) = solid;
    return writer.bytes();
}

// Counts "PreMove".
class MoveCounter : public EntityEventListener {
public:
    void onEntityEvent(const EntityEvent& event) override { preMoves += event.is(entity_events::PreMove) ? 1 : 0; }
    int preMoves = 0;
};

} // namespace

class TopDownBoard : public BodyBoard {
protected:
    void SetUp() override
    {
        BodyBoard::SetUp();
        storage = std::make_unique<testsupport::TempStorage>();
        storage->writeBundleFile(kSheet, sheetBytes());
        addBody("Puck", "Idle", 3, 2, R"(, {"type": "TopDownPhysics", "shapeID": "Idle", "maxVelocity": 6,
            "acceleration": 24, "friction": 1.2})");
        addBody("Pellet", "Dot", 1, 1, R"(, {"type": "TopDownPhysics", "shapeID": "Dot", "maxVelocity": 6,
            "acceleration": 24})");
        // Rover has a Controllable that is switched off, so the stick does not count for it, while
        // Puck and Pellet have none and follow the stick. Post has no TopDownPhysics and is a mere
        // obstacle.
        addBody("Rover", "Idle", 3, 2, R"(, {"type": "TopDownPhysics", "shapeID": "Idle", "maxVelocity": 4,
            "acceleration": 24}, {"type": "Controllable", "enabled": false})");
        addBody("Post", "Idle", 3, 2, "");
    }
    void TearDown() override
    {
        // The storage goes last, the reverse of SetUp, so the sheet file is still there while the
        // base class tears down.
        BodyBoard::TearDown();
        storage.reset();
    }
    // The text in more goes right behind the Shape object, so it must be empty or start with a
    // comma. The caller has to pass the frame's own size as w and h; nothing here compares them.
    void addBody(const std::string& type, const std::string& frame, int w, int h, const std::string& more)
    {
        addTemplate(R"({"type": ")" + type + R"(", "components": [{"type": "Render", "pfg": ")" + kSheet +
                    R"(", "frame": ")" + frame + R"(", "scale": 1}, {"type": "HitBox", "rect": [0, 0, )" +
                    std::to_string(w) + ", " + std::to_string(h) +
                    R"(]}, {"type": "Shape", "hasBounds": true, "frame": ")" + frame + R"("})" + more + "]}");
    }
    static Component_TopDownPhysics* bodyOf(Entity* entity)
    {
        return componentOf<Component_TopDownPhysics>(*entity, "TopDownPhysics");
    }

    controltest::PlayerControlHost host;
    std::unique_ptr<testsupport::TempStorage> storage;
};

TEST_F(TopDownBoard, ReleasedItSlowsByFrictionAndStopsOnceAlmostStillWithoutMoveEvents)
{
    Entity* puck = place("Puck", 10.0f, 10.0f);
    auto* body = bodyOf(puck);
    MoveCounter moves;
    puck->addListener(&moves, entity_events::PreMove);
    body->velocity = cocos2d::Vec2(0.5f, 0.0f);
    step(kStep);
    // friction x s = 1.2 / 24 = 0.05 per step.
    EXPECT_NEAR(body->velocity.x, 0.45f, 1e-5);
    // The distance uses 0.45, not 0.5: friction is taken off before the body moves.
    EXPECT_NEAR(puck->getX(), 10.0f + 0.45f * kStep, 1e-5);
    EXPECT_EQ(moves.preMoves, 2);

    body->velocity = cocos2d::Vec2(0.03f, 0.0f); // squared speed 0.0009
    const float x = puck->getX();
    step(kStep);
    // The first step sent two PreMove events; a count still at 2 shows that a body this slow sends
    // none.
    EXPECT_EQ(moves.preMoves, 2);
    EXPECT_FLOAT_EQ(puck->getX(), x);
    EXPECT_FLOAT_EQ(body->velocity.x, 0.03f) << "the small speed is left as it is";
}

TEST_F(TopDownBoard, ReversingTheStickCancelsTheSpeedOnlyWhenAskedTo)
{
    struct Case {
        bool reset;
        float expected;
    };
    // The stick pulls left by 1 per step. With the reset, 3 drops to 0 first and ends at -1;
    // without it, 3 - 1 = 2. Friction stays out while the stick is pushed, or the result would be
    // 1.95.
    for (const Case& c : {Case{true, -1.0f}, Case{false, 2.0f}}) {
        Entity* puck = place("Puck", 10.0f, 10.0f);
        auto* body = bodyOf(puck);
        body->resetVelOnDirChange = c.reset;
        body->velocity = cocos2d::Vec2(3.0f, 0.0f);
        host.control.stick = cocos2d::Vec2(-1.0f, 0.0f);
        step(kStep); // acceleration x s = 1 per step
        EXPECT_NEAR(body->velocity.x, c.expected, 1e-5) << c.reset;
        puck->remove(removal_causes::arbitrary);
        manager->flushPending();
    }
}

TEST_F(TopDownBoard, AHalfDeflectedStickHalvesTheTopSpeedAndLongStepsCountAsOneTwentyFourth)
{
    Entity* puck = place("Puck", 10.0f, 10.0f);
    auto* body = bodyOf(puck);
    host.control.stick = cocos2d::Vec2(0.0f, 0.5f);
    // Half of 6 is 3. Even at half a unit per step that takes six steps, so after twenty the speed
    // has settled.
    for (int i = 0; i < 20; ++i) step(kStep);
    EXPECT_NEAR(body->velocity.y, 3.0f, 1e-4);
    EXPECT_NEAR(body->currentMaxVelocity, 3.0f, 1e-4);

    const float y = puck->getY();
    // Half a second at speed 3 would be 1.5 cells; counted as 1/24 s it is 0.125.
    step(0.5f);
    EXPECT_NEAR(puck->getY() - y, 3.0f * kStep, 1e-4);
}

TEST_F(TopDownBoard, AWallOnTheLeftSnapsTheBodyToWholeCellsJustRightOfIt)
{
    paint(5, 0, 5, 29, "Stone");
    // The wall's right face is at x = 6. A step at speed 6 covers 0.25, so from 6.2 the body would
    // reach 5.95 and enter the wall.
    Entity* puck = place("Puck", 6.2f, 10.0f);
    auto* body = bodyOf(puck);
    CollisionLog log;
    log.watch(puck);
    host.control.stick = cocos2d::Vec2(-1.0f, 0.0f);
    body->velocity = cocos2d::Vec2(-6.0f, 0.0f);
    step(kStep);
    EXPECT_FLOAT_EQ(body->velocity.x, 0.0f);
    EXPECT_FLOAT_EQ(puck->getX(), std::round(puck->getX()));
    const Component_Shape* shape = Component_Shape::getShape(*puck, StringHash("Idle"));
    ASSERT_NE(shape, nullptr);
    // Starts above any offset of this small shape, so the minimum replaces it. The rounded
    // position plus the smallest left-edge offset is the body's first column, which must be 6,
    // right beside the wall in column 5.
    int leftmost = 1000;
    for (const auto& offset : shape->edges[2]) leftmost = std::min(leftmost, offset.x);
    EXPECT_EQ(static_cast<int>(std::floor(puck->getX() + 0.5f)) + leftmost, 6);
    ASSERT_GT(log.cellContacts(), 0u);
    for (const CollisionLog::Seen& seen : log.seen) EXPECT_EQ(seen.side, EventCollision::Left);
    // Nothing left of the wall: the body stays put.
    const float x = puck->getX();
    // The stick still points left, so this step pushes against the wall again.
    step(kStep);
    EXPECT_FLOAT_EQ(puck->getX(), x);
}

TEST_F(TopDownBoard, AOneCellBodyReportsTheCellsItMeetsButNoEntities)
{
    paint(13, 0, 13, 29, "Stone");
    // A post over the pellet's only cell.
    place("Post", 11.0f, 9.0f);
    Entity* pellet = place("Pellet", 12.0f, 10.0f);
    manager->rebucketAll();
    CollisionLog log;
    log.watch(pellet);
    host.control.stick = cocos2d::Vec2(1.0f, 0.0f);
    bodyOf(pellet)->velocity = cocos2d::Vec2(6.0f, 0.0f);
    step(kStep);
    // An empty log would let the loop below pass unnoticed. A null other marks a contact with a
    // cell; the overlapping post would come with an entity.
    ASSERT_FALSE(log.seen.empty());
    for (const CollisionLog::Seen& seen : log.seen) {
        EXPECT_EQ(seen.other, nullptr);
        EXPECT_EQ(seen.side, EventCollision::Right);
    }
    EXPECT_FLOAT_EQ(pellet->getX(), 12.0f);
}

TEST_F(TopDownBoard, AnUncontrolledControllableBodyDriftsDownUntilSomethingHoldsIt)
{
    paint(0, 3, 39, 3, "Stone");
    Entity* rover = place("Rover", 10.0f, 9.0f);
    auto* body = bodyOf(rover);
    host.control.stick = cocos2d::Vec2(1.0f, 1.0f); // not its player's: it is not enabled
    // 200 steps are a little over 8 s, time enough for the five cells down to the floor's top at y
    // = 4.
    for (int i = 0; i < 200; ++i) step(kStep);
    EXPECT_TRUE(body->blockedY);
    EXPECT_FLOAT_EQ(body->velocity.y, 0.0f);
    EXPECT_FLOAT_EQ(rover->getX(), 10.0f);
    EXPECT_FLOAT_EQ(rover->getY(), std::round(rover->getY()));
    EXPECT_LT(rover->getY(), 9.0f);
    // It rests: the next step moves nothing.
    const float y = rover->getY();
    step(kStep);
    EXPECT_FLOAT_EQ(rover->getY(), y);
}

TEST_F(TopDownBoard, SavingAndCopyingKeepTheSettings)
{
    Entity* puck = place("Puck", 10.0f, 10.0f);
    auto* body = bodyOf(puck);
    body->passThrough = {StringHash("Water"), StringHash("Outside")};
    body->resetVelOnDirChange = true;
    body->velocity = cocos2d::Vec2(1.0f, 2.0f);
    std::unique_ptr<JSONNode> saved(body->serialize());
    Component_TopDownPhysics back;
    // This component has no entity, so onAttach is called by hand before the settings are read in.
    back.onAttach();
    ASSERT_TRUE(back.deserialize(saved.get()));
    EXPECT_FLOAT_EQ(back.maxVelocity, 6.0f);
    EXPECT_FLOAT_EQ(back.currentMaxVelocity, 6.0f);
    EXPECT_FLOAT_EQ(back.friction, 1.2f);
    EXPECT_EQ(back.passThrough.size(), 2u);
    EXPECT_EQ(back.shapeID.text(), "Idle");
    EXPECT_TRUE(back.resetVelOnDirChange);
    EXPECT_FLOAT_EQ(back.velocity.x, 0.0f) << "speed is not saved";

    Component_TopDownPhysics fresh;
    fresh.onAttach();
    std::unique_ptr<JSONNode> empty(JSONNode::parse(R"({"type": "TopDownPhysics"})"));
    ASSERT_TRUE(fresh.deserialize(empty.get()));
    EXPECT_FLOAT_EQ(fresh.friction, 0.1f);
    EXPECT_FLOAT_EQ(fresh.maxVelocity, 5.0f);

    Component_TopDownPhysics copy;
    copy.onAttach();
    ASSERT_TRUE(body->copyTo(&copy));
    // Unlike saving, copying takes the current velocity along.
    EXPECT_EQ(copy.velocity, cocos2d::Vec2(1.0f, 2.0f));
    EXPECT_EQ(copy.passThrough, body->passThrough);
    Component_Shape notABody;
    // A target of another component type is turned down with false.
    EXPECT_FALSE(body->copyTo(&notABody));
}
