/*
 * Tests how a motion component is read, saved and copied, and how it reacts to collisions, to
 * dying and to its timers running out. Collision tests fill in an EventCollision by hand and
 * dispatch it to the owner, so a case can choose the side, the particle or the other entity
 * without steering a body into it. Results are read from the motion's fields, its sounds and the
 * velocity it hands to the physics body. Saving is checked by reading the board's entities into a
 * second board that the fixture keeps.
 */
#include <memory>

#include "MotionTestSupport.h"
#include "components/body/Component_Physics.h"
#include "entities/Component_Defense.h"
#include "entities/Component_Effects.h"

using namespace bodytest;

namespace {

class MotionEvents : public MotionBoard {
protected:
    static constexpr float DT = MotionBoard::DT;

    Component_Motion* standing(float x = 6.0f)
    {
        paint(0, 0, 39, 9, "Wood");
        Component_Motion* motion = walker(x, 10.0f);
        if (motion != nullptr) settle(motion);
        return motion;
    }
    // Saves the board's entities and reads them into a second board; the entity of the type there.
    Entity* reloaded(const char* type)
    {
        // The unique_ptr owns the tree that serializeEntities returns, and it has to live until
        // deserializeEntities has read it.
        std::unique_ptr<JSONNode> document(manager->serializeEntities());
        // The second board is a member because the returned entity lives in it. Another call
        // replaces the board, and entities returned earlier go with it.
        other = std::make_unique<GameBoard>();
        EXPECT_TRUE(other->reset(boardWidth, boardHeight));
        other->getEntityManager()->deserializeEntities(document.get());
        auto found = other->getEntityManager()->getEntitiesByType(StringHash(type));
        // Gives null when the type did not come back. With several of the type it gives the first
        // one found, so a test should have a single one on the board when it saves.
        return found.empty() ? nullptr : found.front();
    }
    void TearDown() override
    {
        // Made after the base was set up, the second board goes before the base is torn down.
        other.reset();
        MotionBoard::TearDown();
    }
    std::unique_ptr<GameBoard> other;
};

} // namespace

TEST_F(MotionEvents, ANewMotionTakesTheSavedFormsDefaultsNotItsStartValues)
{
    // The Motion entry has no settings at all, so the values checked below are those used for
    // absent ones.
    addTemplate(R"({"type": "Plain", "components": [{"type": "Motion"}]})");
    Component_Motion* motion = walker(3.0f, 3.0f, "Plain");
    ASSERT_NE(motion, nullptr);
    EXPECT_EQ(motion->groundMaxSpeed, 0.5f);
    EXPECT_EQ(motion->groundSlowedMaxSpeed, 1.0f);
    EXPECT_EQ(motion->chargingMaxSpeed, 1.0f);
    EXPECT_EQ(motion->wallGravity, -0.4f);
    EXPECT_EQ(motion->bounceSpeed, 2.0f) << "the jump speed";
    EXPECT_EQ(motion->airMaxSpeed, 1.0f);
    EXPECT_EQ(motion->hoverGravity, -0.25f);
    EXPECT_EQ(motion->targetStunTime, -1.0f);
    EXPECT_EQ(motion->doubleJumpMax, 1);
    EXPECT_TRUE(motion->shouldAnimate);
    EXPECT_FALSE(motion->canWalk || motion->canFly || motion->canSwim || motion->wallJump);
    // The comparison is exact, and 0.16667 and 0.33333 are not the floats nearest to 1/6 and 1/3.
    // Writing the defaults as fractions would fail here.
    EXPECT_EQ(motion->minJumpThreshold, 0.16667f);
    EXPECT_EQ(motion->maxJumpThreshold, 0.33333f);
}

TEST_F(MotionEvents, TheGrabSettingsAndTheBounceSpeedFollowWhatWasReadBefore)
{
    struct Case {
        const char* entry;
        bool wallJump;
        int grabCount, grabHeight, grabBottomOffset;
        float bounceSpeed;
    };
    // Absent entries are derived from others. wallJump alone brings a count of 1 and a height of
    // 6, a count of 3 switches wallJump on by itself, and a count of 0 switches it off even though
    // the entry asks for it. bounceSpeed takes over a jumpSpeed of 3 unless it has an entry of its
    // own.
    const Case cases[] = {
        {R"("wallJump": 1)", true, 1, 6, 0, 2.0f},
        {R"("wallJump": 1, "grabCount": 0)", false, 0, 0, 0, 2.0f},
        {R"("grabCount": 3, "grabBottomOffset": 1)", true, 3, 6, 1, 2.0f},
        {R"("jumpSpeed": 3)", false, 0, 0, 0, 3.0f},
        {R"("jumpSpeed": 3, "bounceSpeed": 5)", false, 0, 0, 0, 5.0f},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // Each case has a template of its own, so it needs a type name of its own: Grabber0,
        // Grabber1 and so on.
        const std::string type = "Grabber" + std::to_string(n++);
        addTemplate(R"({"type": ")" + type + R"(", "components": [{"type": "Motion", )" + c.entry + "}]}");
        Component_Motion* motion = walker(3.0f, 3.0f, type.c_str());
        ASSERT_NE(motion, nullptr);
        EXPECT_EQ(motion->wallJump, c.wallJump);
        EXPECT_EQ(motion->grabCount, c.grabCount);
        EXPECT_EQ(motion->grabHeight, c.grabHeight);
        EXPECT_EQ(motion->grabBottomOffset, c.grabBottomOffset);
        EXPECT_EQ(motion->bounceSpeed, c.bounceSpeed);
    }
}

TEST_F(MotionEvents, SavedStateComesBackAndACopyKeepsTheRunningState)
{
    addTemplate(R"({"type": "Saved", "components": [{"type": "Motion", "_canWalk": 1, "_wallJump": 1,
        "_bounceTypes": ["Slime"], "upGravity": -0.3}]})");
    Component_Motion* motion = walker(3.0f, 3.0f, "Saved");
    ASSERT_NE(motion, nullptr);
    motion->wasSwimming = true;
    motion->facingRight = false;
    motion->jumpingCount = 2;
    // The template's wallJump by itself gives a height of 6. Reading back 4 shows that the saved
    // value wins over the derived one.
    motion->grabHeight = 4;
    motion->customIdleAnimationId = "Sleep";
    motion->_isOnAirFromJump = true;

    Entity* back = reloaded("Saved");
    ASSERT_NE(back, nullptr);
    Component_Motion* loaded = Component_Motion::get(back);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->wasSwimming);
    EXPECT_FALSE(loaded->facingRight);
    EXPECT_EQ(loaded->jumpingCount, 2);
    EXPECT_EQ(loaded->grabHeight, 4);
    EXPECT_EQ(loaded->customIdleAnimationId, "Sleep");
    ASSERT_EQ(loaded->bounceTypes.size(), 1u);
    EXPECT_EQ(loaded->bounceTypes[0], StringHash("Slime"));
    EXPECT_FALSE(loaded->_isOnAirFromJump) << "the air state is not saved";

    // Placed after the reload, so the saved board held one entity of this type and reloaded had no
    // choice to make.
    Component_Motion* copied = walker(10.0f, 3.0f, "Saved");
    ASSERT_NE(copied, nullptr);
    // The copy takes along the air state that saving leaves out, besides the settings.
    ASSERT_TRUE(motion->copyTo(copied));
    EXPECT_TRUE(copied->_isOnAirFromJump);
    EXPECT_EQ(copied->grabHeight, 4);
    EXPECT_EQ(copied->customIdleAnimationId, "Sleep");
    EXPECT_EQ(copied->bounceTypes.size(), 1u);
}

TEST_F(MotionEvents, ALandingIsHeardOnlyAfterMoreThanAFifteenthOfASecondInTheAir)
{
    Component_Motion* motion = standing();
    ASSERT_NE(motion, nullptr);
    struct Case {
        bool inAir;
        float airTime;
        bool heard;
    };
    // A fifteenth of a second is about 0.067, which lies between 0.05 and 0.1. In the last case
    // the time is long but inAir is off: time alone does not make a landing.
    for (const Case c : {Case{true, 0.05f, false}, Case{true, 0.1f, true}, Case{false, 0.5f, false}}) {
        SCOPED_TRACE(c.airTime);
        motion->inAir = c.inAir;
        motion->_elapsedOnAir = c.airTime;
        EventCollision below;
        below.side = EventCollision::Bottom;
        // Row 9 is the floor's top row, so the cell's upper edge is the 10 given below.
        below.particle = grid->getParticle(6, 9);
        below.edge = 10.0f;
        motion->getOwner()->dispatch(below);
        EXPECT_EQ(playing(&motion->getLandSound()), c.heard);
        // The same walker serves all cases, so a sound left playing would be taken for the next
        // case's landing.
        motion->getLandSound().stop();
    }
}

TEST_F(MotionEvents, LandingOnABounceTypeBouncesAndOnAPlatformRides)
{
    addTemplate(R"({"type": "Slime", "properties": {"categories": ["STOMPABLE"]},
        "components": [{"type": "HitBox", "rect": [0, 0, 4, 1]}]})");
    addTemplate(R"({"type": "Lift", "properties": {"categories": ["SOLID", "COLLIDE_UP"]},
        "components": [{"type": "HitBox", "rect": [0, 0, 4, 1]}, {"type": "Physics", "canBeBuried": 0}]})");
    struct Case {
        const char* what;
        bool held;
        float speed;
    };
    for (const Case c : {Case{"plain", false, 2.0f}, Case{"held", true, 3.5f}}) {
        SCOPED_TRACE(c.what);
        // The slime's box is 1 high, so its top lies at 6, which is the edge given in the event.
        Entity* slime = place("Slime", 5.0f, 5.0f);
        Component_Motion* motion = walker(5.0f, 6.3f);
        ASSERT_TRUE(slime != nullptr && motion != nullptr);
        motion->bounceTypes = {StringHash("Slime")};
        // The two speeds differ so that the result names its source: a plain bounce gives
        // jumpSpeed, 2, and one with the button held gives bounceSpeed, 3.5.
        motion->bounceSpeed = 3.5f;
        motion->jumpSpeed = 2.0f;
        motion->shouldJump = c.held;
        motion->jumping = true; // the held button has already jumped
        motion->physics->velocity.set(0.0f, -1.0f);
        EventCollision below;
        below.side = EventCollision::Bottom;
        below.other = slime;
        below.edge = 6.0f;
        // The event carries the other body's categories itself, so one made by hand has to fill
        // them in.
        below.otherCategories = slime->getCategories();
        motion->getOwner()->dispatch(below);
        // The bounce is handed to the body as a pending velocity: refreshVelY marks it and nextVel
        // holds it. Right after the event, velocity is therefore not the field to look at.
        EXPECT_TRUE(motion->physics->refreshVelY);
        EXPECT_EQ(motion->physics->nextVel.y, c.speed);
        EXPECT_EQ(motion->jumpingCount, motion->doubleJumpMax);
        EXPECT_TRUE(playing(motion->getSound("on_bounce")));
        motion->getSound("on_bounce")->stop();
        motion->getOwner()->remove(removal_causes::arbitrary);
        slime->remove(removal_causes::arbitrary);
        manager->flushPending();
    }

    Entity* lift = place("Lift", 5.0f, 9.0f);
    Component_Motion* rider = walker(5.0f, 10.0f);
    ASSERT_TRUE(lift != nullptr && rider != nullptr);
    // The lift is put on the bounce list as well, so landing on it could be read in two ways and
    // the test settles which one wins.
    rider->bounceTypes = {StringHash("Lift")};
    auto* liftBody = physicsOf(lift);
    liftBody->velocity.set(0.5f, 0.0f);
    rider->setPlatformFactor(StringHash("Lift"), 2.0f);
    // The platform's speed is known before any event or step: 0.5 times the factor 2 gives 1.
    EXPECT_TRUE(rider->isOnGround());
    EXPECT_EQ(rider->platformVelocity.x, 1.0f) << "the lift's speed times its factor";
    // Cleared so that the check after the event cannot pass on the old value.
    rider->platformVelocity.setZero();
    rider->physics->velocity.set(1.0f, -1.0f);
    EventCollision onLift;
    onLift.side = EventCollision::Bottom;
    onLift.other = lift;
    onLift.edge = 10.0f;
    onLift.otherCategories = lift->getCategories();
    rider->getOwner()->dispatch(onLift);
    EXPECT_FALSE(rider->physics->refreshVelY) << "a platform is ridden even when its type bounces";
    EXPECT_EQ(rider->platformVelocity.x, 1.0f);
    // The rider already moves at the platform's speed of 1, so with no input there is no
    // difference left to brake.
    rider->physics->velocity.set(1.0f, 0.0f);
    rider->move(0.0f, 0.0f, DT);
    EXPECT_GT(rider->physics->velocity.x, 0.99f) << "carried, not braked to a stop";
}

TEST_F(MotionEvents, AVoidCellKillsAndAHeadBumpEndsTheRise)
{
    Component_Motion* motion = standing();
    ASSERT_NE(motion, nullptr);
    motion->goingUp = true;
    // A fall time other than 0 to start from, so that the reset shows.
    motion->elapsedFall = 0.3f;
    EventCollision above;
    above.side = EventCollision::Top;
    // A cell of the floor stands in for the ceiling: the side named in the event counts, not where
    // the cell lies.
    above.particle = grid->getParticle(6, 5);
    motion->getOwner()->dispatch(above);
    EXPECT_FALSE(motion->goingUp);
    EXPECT_EQ(motion->elapsedFall, 0.0f);

    grid->addParticle(30, 20, StringHash("Void"));
    EventCollision voidHit;
    voidHit.side = EventCollision::Top;
    voidHit.particle = grid->getParticle(30, 20);
    ASSERT_NE(voidHit.particle, nullptr);
    motion->goingUp = true;
    // Fetched before the dispatch. After flushPending neither the entity nor its motion may be
    // used, which is why the check asks the manager by type.
    Entity* entity = motion->getOwner();
    entity->dispatch(voidHit);
    manager->flushPending();
    EXPECT_TRUE(manager->getEntitiesByType(StringHash("Walker")).empty()) << "killed";
}

TEST_F(MotionEvents, BeginDieStopsTheChoiceOfAnimationsAndBounceNeedsALivingTarget)
{
    addTemplate(R"({"type": "Corpse", "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]},
        {"type": "Defense", "maxHealth": 1}]})");
    Component_Motion* motion = standing();
    ASSERT_NE(motion, nullptr);
    Entity* corpse = place("Corpse", 20.0f, 10.0f);
    ASSERT_NE(corpse, nullptr);
    // Marked dead by hand, with no damage dealt, so the corpse is still on the board to serve as a
    // target.
    dynamic_cast<Component_Defense*>(corpse->getComponent(StringHash("Defense")))->dead = true;
    // The walker is falling, as it would be in a real bounce, so the target's death is what is
    // left to prevent it.
    motion->physics->velocity.set(0.0f, -1.0f);
    motion->jumpingCount = 0;
    motion->bounce(corpse, 2.0f, 3.0f);
    EXPECT_FALSE(motion->physics->refreshVelY);
    EXPECT_EQ(motion->jumpingCount, 0);
    EXPECT_TRUE(playing(motion->getSound("on_bounce"))) << "the sound plays all the same";

    EntityEvent dying(entity_events::BeginDie);
    motion->getOwner()->dispatch(dying);
    EXPECT_TRUE(motion->stopped);
    EXPECT_TRUE(motion->shouldAnimate) << "no Defense: the animation goes on being chosen by others";
}

TEST_F(MotionEvents, TheTimersRunOutAndTheBoostFlagFollowsTheFactor)
{
    addTemplate(R"({"type": "Booster", "components": [{"type": "HitBox", "rect": [0, 0, 2, 3]},
        {"type": "Physics", "canBeBuried": 0}, {"type": "Effects"}, {"type": "Motion", "_canWalk": 1}]})");
    Component_Motion* motion = walker(3.0f, 3.0f, "Booster");
    ASSERT_NE(motion, nullptr);
    auto* effects = dynamic_cast<Component_Effects*>(motion->getOwner()->getComponent(StringHash("Effects")));
    ASSERT_NE(effects, nullptr);
    motion->setSpeedBoost(1.5f, 0.5f);
    motion->chargingTime = 0.25f;
    // The flag is on as soon as the boost is set, before any update has run.
    EXPECT_TRUE(effects->speedBoost);
    // Updates are a sixtieth of a second: 20 of them make 0.33 s, past the charge of 0.25 but
    // short of the boost's 0.5. The 11 that follow bring the total to 0.52 s, past the boost too.
    // Both timers end at exactly 0 and not below it.
    for (int i = 0; i < 20; ++i) motion->update(DT);
    EXPECT_EQ(motion->chargingTime, 0.0f);
    EXPECT_EQ(motion->speedFactor, 1.5f);
    for (int i = 0; i < 11; ++i) motion->update(DT);
    EXPECT_EQ(motion->speedFactor, 1.0f);
    EXPECT_EQ(motion->speedFactorTime, 0.0f);
    EXPECT_FALSE(effects->speedBoost);
}
