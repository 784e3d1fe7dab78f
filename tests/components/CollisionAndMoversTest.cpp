/*
 * Checks how bodies stop against cells and ledges, how bouncers and stomps throw entities, and how
 * followers, forces and bobbing move them. The fixture swaps the registered "Motion" for a
 * recorder, so a bounce is captured as numbers instead of moving anything. Stopping tests set a
 * velocity and run a board step, while bounce tests dispatch a prepared collision event directly.
 * The swap is made in the process-wide component registry, so teardown has to put the real
 * component back.
 */
#include <cmath>

#include "BodyTestSupport.h"
#include "components/body/Component_Bouncer.h"
#include "components/body/Component_CollisionResponse.h"
#include "components/body/Component_FollowEntity.h"
#include "components/body/Component_Forces.h"
#include "components/body/Component_HarmonicMotionV.h"
#include "components/body/Component_Motion.h"
#include "components/body/MotionBounce.h"
#include "entities/ComponentRegistry.h"
#include "entities/Component_Defense.h"
#include "entities/Component_Render.h"
#include "entities/EntityPredicates.h"
#include "support/LogCapture.h"

using namespace bodytest;

namespace {

// Records the bounces asked of an entity's "Motion".
class BounceRecorder : public Component, public MotionBounce {
public:
    // Tests may change this before a contact; the bouncer reads it through getJumpSpeed when it
    // chooses the throw speed.
    float jumpSpeed = 2.0f;
    int bounces = 0;
    Entity* from = nullptr;
    float speed = 0.0f, heldSpeed = 0.0f;
    float getJumpSpeed() const override { return jumpSpeed; }
    void bounce(Entity* other, float s, float held) override
    {
        ++bounces;
        from = other;
        speed = s;
        heldSpeed = held;
    }
};

class CollisionBoard : public BodyBoard {
protected:
    void SetUp() override
    {
        BodyBoard::SetUp();
        // The old factory is taken out first so that the name is free for the recorder. Entities
        // placed from here on get a BounceRecorder, which is why tests can fetch "Motion" as that
        // type.
        ComponentRegistry::getInstance().unregisterFactory("Motion");
        ComponentRegistry::getInstance().registerFactory("Motion", [] { return new BounceRecorder(); });
        // Ledge and Ghostly differ in COLLIDE_UP alone, so a different outcome between them comes
        // from that category.
        addTemplate(R"({"type": "Body", "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]},
            {"type": "Physics", "canBeBuried": 0}, {"type": "CollisionResponse", "categories": ["SOLID"]}]})");
        addTemplate(R"({"type": "Ledge", "properties": {"categories": ["SOLID", "COLLIDE_UP"]},
            "components": [{"type": "HitBox", "rect": [0, 0, 4, 1]}]})");
        addTemplate(R"({"type": "Ghostly", "properties": {"categories": ["SOLID"]},
            "components": [{"type": "HitBox", "rect": [0, 0, 4, 1]}]})");
    }
    void TearDown() override
    {
        // The registry is a singleton that outlives the fixture; without this, later tests in the
        // same program would receive recorders as their "Motion".
        ComponentRegistry::getInstance().unregisterFactory("Motion");
        ComponentRegistry::getInstance().registerFactory("Motion", [] { return new Component_Motion(); });
        BodyBoard::TearDown();
    }
    Component_Physics* body(float x, float y)
    {
        Entity* e = place("Body", x, y);
        // A failed placement comes back as null, so callers check the pointer before using it.
        return e != nullptr ? physicsOf(e) : nullptr;
    }
};

} // namespace

TEST_F(CollisionBoard, AFallingBodyStopsExactlyOnTheFloorWithTheClippedSpeed)
{
    paint(0, 0, 39, 4, "Wood");
    Component_Physics* physics = body(5.0f, 5.25f);
    ASSERT_NE(physics, nullptr);
    // The frame factor is 0.4, so the free fall would end at 5.25 - 0.6 = 4.65, inside the floor
    // whose top is at 5. The step is cut to -0.25, and the speed becomes -0.25 / 0.4 = -0.625.
    physics->velocity.set(0.0f, -1.5f); // -0.6 this step
    step();
    EXPECT_EQ(physics->getOwner()->y, 5.0f);
    EXPECT_NEAR(physics->velocity.y, -0.25f / 0.4f, 1e-5f) << "(contact - old y) / frame factor, not 0";
}

TEST_F(CollisionBoard, ACreepingBodySinksAtMostTheMarginAndIsNeverLifted)
{
    paint(0, 0, 39, 4, "Wood");
    Component_Physics* physics = body(5.0f, 5.5f);
    ASSERT_NE(physics, nullptr);
    for (int i = 0; i < 200; ++i) {
        // The speed is set again on each pass because a contact rewrites it. Without a stop, 200
        // steps of 0.05 would carry the body 10 cells down; the floor must hold it no more than
        // about 0.2 below its top.
        physics->velocity.set(0.0f, -0.125f); // -0.05 a step
        step();
    }
    const float y = physics->getOwner()->y;
    EXPECT_LT(y, 5.0f) << "creeping steps slip under the margin";
    EXPECT_GE(y, 4.79f) << "but no deeper than it";
    // With no speed left, a step must keep the overlap exactly as it is. Pushing the body out here
    // would make resting bodies jump upwards.
    physics->velocity.set(0.0f, 0.0f);
    step();
    EXPECT_EQ(physics->getOwner()->y, y) << "resting overlaps are not undone";
}

TEST_F(CollisionBoard, CellsSetTheDisplacementEntitiesOnlyShortenIt)
{
    struct Case {
        const char* what;
        const char* ledge;
        float ledgeY;
        bool floorCell;
        float expectedY;
    };
    // The body starts at 5 and wants to fall by 1. A ledge at 4 has its top at 5, so the fall is
    // 0; one at 3.5 has its top at 4.5, so the fall is cut to 0.5. In the last case the cell's top
    // at 5 replaces that 0.5 with 0.
    const Case cases[] = {
        {"a ledge stops the fall", "Ledge", 4.0f, false, 5.0f},
        {"a ledge without COLLIDE_UP does not", "Ghostly", 4.0f, false, 4.0f},
        {"a lower ledge shortens the fall to its top", "Ledge", 3.5f, false, 4.5f},
        {"the cell sent after the ledge sets the displacement", "Ledge", 3.5f, true, 5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.floorCell) paint(5, 4, 5, 4, "Wood");
        Entity* ledge = place(c.ledge, 3.0f, c.ledgeY);
        Component_Physics* physics = body(5.0f, 5.0f);
        ASSERT_TRUE(ledge != nullptr && physics != nullptr);
        physics->velocity.set(0.0f, -2.5f); // -1 this step
        step();
        EXPECT_EQ(physics->getOwner()->y, c.expectedY);
        // Both entities and the cell are cleared so that the next case starts with an empty column
        // under the body.
        physics->getOwner()->remove(removal_causes::arbitrary);
        ledge->remove(removal_causes::arbitrary);
        manager->flushPending();
        grid->removeParticleAt(5, 4);
    }
}

TEST_F(CollisionBoard, AContactWithoutADirectionIsLoggedAndChangesNothing)
{
    Component_Physics* physics = body(5.0f, 5.0f);
    ASSERT_NE(physics, nullptr);
    physics->velocity.set(1.0f, 1.0f);
    // The side keeps its default value, which is the directionless contact under test. The
    // particle is filled in so that the event still reports a contact with a cell.
    EventCollision none;
    none.particle = grid->getOutside();
    testsupport::LogCapture log;
    physics->getOwner()->dispatch(none);
    physics->getOwner()->dispatch(none);
    // Told once a run at most (an earlier case of this program may have told it already).
    EXPECT_LE(log.count("[CollisionResponse] Received EventCollision with NONE direction."), 1);
    EXPECT_EQ(physics->velocity.x, 1.0f);
    EXPECT_EQ(physics->velocity.y, 1.0f);
}

TEST_F(CollisionBoard, ABouncerThrowsWhatTouchesItsActiveSides)
{
    addTemplate(R"({"type": "Spring", "properties": {"categories": ["BOUNCER", "COLLIDE_UP", "COLLIDE_LEFT"]},
        "components": [{"type": "HitBox", "rect": [0, 0, 2, 1]},
        {"type": "Bouncer", "speedSimple": 3, "speedJumping": 2, "categories": ["ANIMAL"]}]})");
    addTemplate(R"({"type": "Jumper", "properties": {"categories": ["ANIMAL"]}, "components": [
        {"type": "HitBox", "rect": [0, 0, 1, 1]}, {"type": "Physics"}, {"type": "Motion"}]})");
    addTemplate(R"({"type": "Ball", "properties": {"categories": ["ANIMAL"]}, "components": [
        {"type": "HitBox", "rect": [0, 0, 1, 1]}, {"type": "Physics"}]})");
    addTemplate(R"({"type": "Wisp", "properties": {"categories": ["ANIMAL", "ETHEREAL"]}, "components": [
        {"type": "HitBox", "rect": [0, 0, 1, 1]}, {"type": "Physics"}]})");
    Entity* spring = place("Spring", 10.0f, 5.0f);
    ASSERT_NE(spring, nullptr);
    // The side is the one of the spring that was touched, not the side of the visitor. The
    // visitor's categories are copied in by hand because no collision pass fills the event here.
    const auto touch = [&](Entity* e, int32_t side) {
        EventCollision hit;
        hit.other = e;
        hit.side = side;
        hit.otherCategories = e->getCategories();
        spring->dispatch(hit);
    };

    struct Case {
        float jumpSpeed, speed, held;
    };
    // The throw speed is the larger of speedSimple (3) and the entity's own jump speed, and the
    // held speed grows by the same ratio. A jump speed of 2 gives 3 and 2; a jump speed of 4 gives
    // 4 and 2 * 4 / 3, about 2.67.
    for (const Case& c : {Case{2.0f, 3.0f, 2.0f}, Case{4.0f, 4.0f, 2.0f * 4.0f / 3.0f}}) {
        Entity* jumper = place("Jumper", 10.0f, 6.0f);
        auto* motion = componentOf<BounceRecorder>(*jumper, "Motion");
        motion->jumpSpeed = c.jumpSpeed;
        touch(jumper, EventCollision::Top);
        ASSERT_EQ(motion->bounces, 1) << c.jumpSpeed;
        EXPECT_FLOAT_EQ(motion->speed, c.speed);
        EXPECT_FLOAT_EQ(motion->heldSpeed, c.held);
    }

    Entity* ball = place("Ball", 10.0f, 6.0f);
    // The upward throw is stored in nextVel and flagged by refreshVelY, whereas the sideways throw
    // below is written into velocity at once.
    touch(ball, EventCollision::Top);
    EXPECT_TRUE(physicsOf(ball)->refreshVelY) << "without Motion it is thrown at the end of its next step";
    EXPECT_EQ(physicsOf(ball)->nextVel.y, 3.0f);
    touch(ball, EventCollision::Left);
    EXPECT_EQ(physicsOf(ball)->velocity.x, -3.0f);
    touch(ball, EventCollision::Right);
    EXPECT_EQ(physicsOf(ball)->velocity.x, -3.0f) << "no COLLIDE_RIGHT: that side is inactive";

    // Wisp has the ANIMAL category the spring looks for, so ETHEREAL alone is what keeps it from
    // being thrown. Both active sides are tried.
    Entity* wisp = place("Wisp", 10.0f, 6.0f);
    touch(wisp, EventCollision::Top);
    touch(wisp, EventCollision::Left);
    EXPECT_FALSE(physicsOf(wisp)->refreshVelY);
    EXPECT_EQ(physicsOf(wisp)->velocity.x, 0.0f) << "an ETHEREAL entity is never thrown";

    std::unique_ptr<EntityPredicate> bounceable(
        EntityPredicate::create(entitytest::parse(R"({"type": "IsBounceable"})").get()));
    ASSERT_NE(bounceable, nullptr);
    EXPECT_TRUE(bounceable->test(spring));
    EXPECT_FALSE(bounceable->test(ball));
}

TEST_F(CollisionBoard, ABounceNeedsAStompableLivingTarget)
{
    addTemplate(R"({"type": "Hopper", "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]},
        {"type": "Physics"}, {"type": "Motion"}, {"type": "Bounce", "speedSimple": 1.5, "speedJumping": 2.5}]})");
    addTemplate(R"({"type": "Goomba", "properties": {"categories": ["STOMPABLE"]}, "components": [
        {"type": "HitBox", "rect": [0, 0, 1, 1]}, {"type": "Defense", "maxHealth": 3}]})");
    addTemplate(R"({"type": "Rock", "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]},
        {"type": "Defense", "maxHealth": 3}]})");
    Entity* hopper = place("Hopper", 10.0f, 6.0f);
    Entity* goomba = place("Goomba", 10.0f, 5.0f);
    Entity* rock = place("Rock", 14.0f, 5.0f);
    ASSERT_TRUE(hopper && goomba && rock);
    auto* motion = componentOf<BounceRecorder>(*hopper, "Motion");
    CollisionLog landedOn;
    landedOn.watch(goomba);
    // The event is built by hand, so the target need not lie under the hopper; the rock is four
    // columns away. The edge is the target's top, for the goomba 5 + 1 = 6, which is where the
    // hopper stands.
    const auto land = [&](Entity* on) {
        EventCollision hit;
        hit.other = on;
        hit.side = EventCollision::Bottom;
        hit.edge = on->y + on->height;
        hopper->dispatch(hit);
    };
    land(rock);
    EXPECT_EQ(motion->bounces, 0) << "not stompable";
    land(goomba);
    EXPECT_EQ(motion->bounces, 1);
    // The speeds arrive exactly as the template gives them. The recorder's jump speed of 2 does
    // not raise the 1.5, unlike with a Bouncer.
    EXPECT_EQ(motion->speed, 1.5f);
    EXPECT_EQ(motion->heldSpeed, 2.5f);
    // The stomped entity is told as well: it receives one event with the hopper as the other party
    // and its own top as the side.
    ASSERT_EQ(landedOn.seen.size(), 1u);
    EXPECT_EQ(landedOn.seen[0].other, hopper);
    EXPECT_EQ(landedOn.seen[0].side, EventCollision::Top);

    // The flag is set directly so that the goomba is still on the board and still STOMPABLE; being
    // dead is then the one reason for no second bounce.
    componentOf<Component_Defense>(*goomba, "Defense")->dead = true;
    land(goomba);
    EXPECT_EQ(motion->bounces, 1) << "a dead enemy is a plain landing";
}

TEST_F(CollisionBoard, FollowersForcesAndBobbing)
{
    addTemplate(R"({"type": "Leader", "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]},
        {"type": "Render", "pfg": "GameResources/Graphics/Entities/Crate.pfg", "frame": "Idle", "_flipX": 0}]})");
    addTemplate(R"({"type": "Tail", "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]},
        {"type": "Render", "pfg": "GameResources/Graphics/Entities/Crate.pfg", "frame": "Idle", "_flipX": 0},
        {"type": "FollowEntity"}]})");
    Entity* leader = place("Leader", 10.0f, 10.0f);
    Entity* tail = place("Tail", 0.0f, 0.0f);
    ASSERT_TRUE(leader && tail);
    auto* follow = Component_FollowEntity::get(*tail);
    ASSERT_NE(follow, nullptr);
    // The first two offsets are horizontal, for a flipped and an unflipped leader, and the third
    // is vertical. Unflipped, the tail goes to 10 + 2 = 12 and 10 + 1 = 11; once flipped, it goes
    // to the leader's x - 2 and takes over the flip.
    follow->setTarget(leader, -2.0f, 2.0f, 1.0f);
    step();
    EXPECT_EQ(tail->x, 12.0f);
    EXPECT_EQ(tail->y, 11.0f);
    componentOf<Component_Render>(*leader, "Render")->setFlipX(true);
    step();
    EXPECT_EQ(tail->x, leader->x - 2.0f);
    EXPECT_TRUE(componentOf<Component_Render>(*tail, "Render")->getFlipX());
    leader->remove(removal_causes::arbitrary);
    manager->flushPending();
    // Removing the leader must clear the target, otherwise the next step would follow an entity
    // that is gone. The tail then stays where it was.
    EXPECT_EQ(follow->getTarget(), nullptr);
    const float keptX = tail->x;
    step();
    EXPECT_EQ(tail->x, keptX);

    // Two Forces components on one entity must both act. One step adds 0.5 + 1 = 1.5 to x and 0.25
    // + 1 = 1.25 to y, so two steps give 3 and 2.5, without the 0.4 frame factor.
    addTemplate(R"({"type": "Pushed", "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]}, {"type": "Physics"},
        {"type": "Forces", "forces": [[0.5, 0], [0, 0.25]]}, {"type": "Forces", "forces": [[1, 1]]}]})");
    Entity* pushed = place("Pushed", 20.0f, 10.0f);
    ASSERT_NE(pushed, nullptr);
    step();
    step();
    EXPECT_FLOAT_EQ(physicsOf(pushed)->velocity.x, 3.0f) << "both lists, per step, whatever the step time";
    EXPECT_FLOAT_EQ(physicsOf(pushed)->velocity.y, 2.5f);

    addTemplate(R"({"type": "Buoy", "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]},
        {"type": "HarmonicMotionV", "periodTime": 1}]})");
    Entity* buoy = place("Buoy", 30.0f, 10.0f);
    ASSERT_NE(buoy, nullptr);
    auto* bob = componentOf<Component_HarmonicMotionV>(*buoy, "HarmonicMotionV");
    EXPECT_EQ(bob->amplitude, 5.0f) << "the saved form's default wins over the attach value";
    EXPECT_FALSE(bob->usePhysics);
    // The component is updated directly to control the elapsed time. The height is the centre plus
    // 5 * 2 pi / 1, about 31.4159, times cos(2 pi * t / period), so a quarter period gives the
    // centre itself.
    bob->update(0.25f);
    EXPECT_NEAR(buoy->y, 10.0f, 1e-3f) << "cos(pi / 2) = 0";
    bob->update(0.25f);
    EXPECT_NEAR(buoy->y, 10.0f - 31.4159f, 1e-3f) << "amplitude x 2 pi / period";
    // By the next update the total time is 1, a full period, so the cosine is 1. The result is
    // measured from the old centre of 10, without the extra 0.05.
    buoy->setPosition(buoy->x, buoy->y + 0.05f);
    bob->update(0.5f);
    EXPECT_NEAR(buoy->y, 10.0f + 31.4159f, 1e-3f) << "a small push is undone";
    // This push is large enough to count as a real move, so the centre shifts from 10 to 13. At a
    // total time of 1.5 the cosine is -1, which gives 13 - 31.4159.
    buoy->setPosition(buoy->x, buoy->y + 3.0f);
    bob->update(0.5f);
    EXPECT_NEAR(buoy->y, 13.0f - 31.4159f, 1e-3f) << "a push of a cell re-centres the oscillation";
}
