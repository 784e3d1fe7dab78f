/*
 * Exercises creature behaviours one component at a time on a small simulated board. The tests
 * build entities from JSON templates, place them at chosen coordinates, and then either call a
 * component's update with the fixed time step or dispatch hand-made collision and board events to
 * its entity. Bodies are mostly moved by writing their position, so a landing or a fall is staged
 * by the test rather than reached through physics. Results are read from component state, the
 * velocity or input written to sibling components, the health of a dummy target and the events
 * counted on an entity. Removals and component changes are queued, so the managers' pending work
 * is flushed before such results are checked.
 */
#include <cmath>
#include <memory>

#include "CreaturesTestSupport.h"
#include "components/combat/Component_Launcher.h"
#include "components/creatures/Component_Bombardier.h"
#include "components/creatures/Component_Fireling.h"
#include "components/creatures/Component_Goldfish.h"
#include "components/creatures/Component_LeapAttack.h"
#include "components/creatures/Component_Spider.h"
#include "components/creatures/Component_WalkAndAttackTarget.h"
#include "components/creatures/Spitters.h"
#include "entities/Component_ManualRender.h"
#include "pictures/DataTexture.h"

using namespace creaturestest;
using combattest::EventCounter;

// ---------------------------------------------------------------------------------------
// Walk-and-attack

class CreaturesPursuer : public CreatureBoard {
protected:
    // The base SetUp has to be called by hand because the override replaces it, and the template
    // needs the board support it prepares. The two attack sensors mirror each other at offsets 1
    // and -1, so prey can be sensed on either side. Knockback, jump and stomp are zero and the
    // attack chance is 1, which keeps attacks free of side effects and chance.
    void SetUp() override
    {
        CreatureBoard::SetUp();
        addTemplate(R"({"type": "Pursuer",
            "components": [{"type": "HitBox", "rect": [0, 0, 2, 3]}, {"type": "Physics", "canBeBuried": 0},
                {"type": "Motion", "_canWalk": 1, "_facingRight": 1, "groundMaxSpeed": 0.5},
                {"type": "Sensor", "id": "AttackSensorR", "rectShaped": 1, "offsetX": 1, "offsetY": 0,
                 "width": 1, "height": 1, "categories": ["ENEMY"]},
                {"type": "Sensor", "id": "AttackSensorL", "rectShaped": 1, "offsetX": -1, "offsetY": 0,
                 "width": 1, "height": 1, "categories": ["ENEMY"]},
                {"type": "Attack", "_attackTimeStart": 0.1, "_attackTimeEnd": 0.5, "_recoverTime": 0.2,
                 "_knockback": [0, 0], "_jump": 0, "_stomp": 0, "_attackChance": 1},
                {"type": "WalkAttackTarget", "_target": -1}]})");
    }
    // Every pursuer made here is watched by the shared counter, so with several pursuers its total
    // can't tell which chase ended. A test that needs to know watches the entity with a counter of
    // its own.
    Component_WalkAndAttackTarget* pursuer(float x)
    {
        Entity* entity = place("Pursuer", x, 3.0f);
        auto* chase = Component_WalkAndAttackTarget::get(entity);
        ends.watch(entity, Component_WalkAndAttackTarget::END_EVENT);
        return chase;
    }
    static Component_Attack* attackOf(Component* c) { return componentOf<Component_Attack>(*c->getOwner(), "Attack"); }
    EventCounter ends;
};

// A loaded chase holds only an id, and the board-ready event is what turns it into an entity. The
// chase is enabled first, so that staying enabled on a found id and being disabled on a lost one
// are both visible.
TEST_F(CreaturesPursuer, ASavedChaseFindsItsTargetByIdOrEndsOnce)
{
    Component_Defense* prey = dummy(30.0f);
    Component_WalkAndAttackTarget* chase = pursuer(10.0f);
    ASSERT_NE(chase, nullptr);
    chase->setEnabled(true);
    chase->targetId = static_cast<int32_t>(prey->getOwner()->getUID());
    chase->getOwner()->dispatch(EventBoardReady(board.get(), &board_ready_reasons::Created));
    EXPECT_EQ(chase->getTarget(), prey->getOwner());
    EXPECT_TRUE(chase->isEnabled());
    EXPECT_EQ(ends.seen, 0);
    std::unique_ptr<JSONNode> saved(chase->serialize());
    EXPECT_EQ(saved->get("target")->as_float(), static_cast<float>(prey->getOwner()->getUID()));

    // The second pursuer also reports to the shared counter, so a separate one proves that exactly
    // one end event came from the failed lookup.
    Component_WalkAndAttackTarget* lost = pursuer(50.0f);
    EventCounter lostEnds;
    lostEnds.watch(lost->getOwner(), Component_WalkAndAttackTarget::END_EVENT);
    lost->setEnabled(true);
    // No entity on this small board is expected to carry this id, so the lookup has nothing to
    // find.
    lost->targetId = 987654;
    lost->getOwner()->dispatch(EventBoardReady(board.get(), &board_ready_reasons::Created));
    EXPECT_FALSE(lost->isEnabled());
    EXPECT_EQ(lostEnds.seen, 1);
}

// Losing the target in mid-attack must not cut the attack short: the chase stays enabled until the
// attack is over and only then sends its end event.
TEST_F(CreaturesPursuer, TouchingAttacksAndARemovedTargetEndsTheChaseWithTheAttack)
{
    Component_Defense* prey = dummy(13.0f);
    Component_WalkAndAttackTarget* chase = pursuer(10.0f);
    chase->setTarget(prey->getOwner());
    EXPECT_TRUE(chase->isEnabled());
    EventCollision touch;
    // The collision names an entity and leaves the particle unset, which marks it as a touch
    // between bodies rather than with a grid cell.
    touch.other = prey->getOwner();
    touch.side = EventCollision::Right;
    chase->getOwner()->dispatch(touch);
    Component_Attack* attack = attackOf(chase);
    ASSERT_TRUE(attack->attacking) << "a touch attacks without a sensing";

    prey->getOwner()->remove(removal_causes::died);
    // The target's removal has to be carried out before the checks, otherwise the chase would
    // still have a live target and staying enabled would prove nothing.
    manager->flushPending();
    EXPECT_TRUE(chase->isEnabled()) << "the attack runs on";
    EXPECT_EQ(ends.seen, 0);
    // Only the attack is stepped, not the chase, so the chase must end through the attack
    // finishing. The limit of 120 steps keeps an attack that never finishes from hanging the test.
    for (int i = 0; i < 120 && attack->attacking; ++i) attack->update(STEP);
    EXPECT_FALSE(chase->isEnabled());
    EXPECT_EQ(ends.seen, 1);
}

// With no attack running, a chase ends at once, whether through a wall ahead or the loss of its
// target. Compare the attack case above, where the end is put off.
TEST_F(CreaturesPursuer, AWallAheadEndsTheChaseAndARemovedTargetWhileWalkingToo)
{
    Component_Defense* prey = dummy(30.0f);
    Component_WalkAndAttackTarget* chase = pursuer(10.0f);
    chase->setTarget(prey->getOwner());
    EventCollision behind;
    // The pursuer covers columns 10 and 11 and faces right, so column 9 is just behind it and
    // column 12 just ahead.
    behind.particle = grid->addParticle(9, 3, StringHash("Wall"));
    behind.side = EventCollision::Left;
    chase->getOwner()->dispatch(behind);
    EXPECT_TRUE(chase->isEnabled()) << "a wall behind is ignored";
    EventCollision ahead;
    ahead.particle = grid->addParticle(12, 3, StringHash("Wall"));
    ahead.side = EventCollision::Right;
    chase->getOwner()->dispatch(ahead);
    EXPECT_FALSE(chase->isEnabled());
    EXPECT_EQ(ends.seen, 1);

    // An ended chase can be used again: setting a target enables it once more, and its second end
    // raises the shared count from 1 to 2.
    chase->setTarget(prey->getOwner());
    prey->getOwner()->remove(removal_causes::died);
    manager->flushPending();
    EXPECT_FALSE(chase->isEnabled());
    EXPECT_EQ(ends.seen, 2);
}

// ---------------------------------------------------------------------------------------
// Leap attack

class CreaturesLeap : public CreatureBoard {};

// Damage is limited per leap, not per target for good: several airborne steps over the same prey
// cost it one point, and a new leap may take another.
TEST_F(CreaturesLeap, ALeapHurtsEachEntityOnceAndTheNextLeapAgain)
{
    addCreature("Pouncer", R"({"type": "HitBox", "rect": [0, 0, 2, 1]}, {"type": "Physics", "gravity": -0.25},
        {"type": "Motion", "_canWalk": 1, "_facingRight": 1},
        {"type": "Sensor", "id": "Leap", "rectShaped": 1, "offsetX": 1, "offsetY": 0, "width": 3, "height": 1,
         "categories": ["ENEMY"]},
        {"type": "Sensor", "id": "LeapDamage", "rectShaped": 1, "offsetX": 1, "offsetY": -2, "width": 2,
         "height": 4, "categories": ["ENEMY"]},
        {"type": "LeapAttack", "forceX": 2, "forceY": 4, "damage": 1})");
    paint(0, 0, 100, 2, "Wall");
    auto* leaper = placeWith<Component_LeapAttack>("Pouncer", "LeapAttack", 10.0f, 3.0f);
    Component_Defense* prey = dummy(12.5f);
    ASSERT_EQ(leaper->getState(), Component_LeapAttack::State::Waiting);
    Entity* body = leaper->getOwner();
    // The starting speed of -1 separates the two possible results: adding the push of 2 would give
    // 1, while dropping the old speed first gives the expected 2.
    physicsOf(body)->velocity.set(-1.0f, 0.0f);
    leaper->update(STEP);
    ASSERT_EQ(leaper->getState(), Component_LeapAttack::State::Leaping);
    EXPECT_FLOAT_EQ(physicsOf(body)->velocity.x, 2.0f) << "a leftward speed is dropped before the push";
    EXPECT_FLOAT_EQ(physicsOf(body)->velocity.y, 4.0f);
    const float health = prey->getHealth();
    body->y = 4.5f; // in the air
    // Five steps with the prey in reach would take five points if the leap did not remember whom
    // it had already hurt.
    for (int i = 0; i < 5; ++i) leaper->update(STEP);
    EXPECT_FLOAT_EQ(prey->getHealth(), health - 1.0f);
    // The floor fills rows 0 to 2, so its top is at 3 and a body at that height stands on it.
    body->y = 3.0f; // landed
    leaper->update(STEP);
    EXPECT_EQ(leaper->getState(), Component_LeapAttack::State::Waiting);
    // Landing takes a step of its own, which only returns the state to Waiting. The prey is still
    // in front, so the following step starts the next leap.
    leaper->update(STEP);
    ASSERT_EQ(leaper->getState(), Component_LeapAttack::State::Leaping);
    body->y = 4.5f;
    leaper->update(STEP);
    EXPECT_FLOAT_EQ(prey->getHealth(), health - 2.0f);
}

// The Leap sensor here is given no categories, unlike in the test above, and a second Pouncer
// stands where the prey stood. The leaper still waits, so its own kind is left out as a target.
TEST_F(CreaturesLeap, ItsOwnKindNeverStartsALeapAndAHalfCellLiftsTheBody)
{
    addCreature("Pouncer", R"({"type": "HitBox", "rect": [0, 0, 2, 1]}, {"type": "Physics", "gravity": -0.25},
        {"type": "Motion", "_canWalk": 1, "_facingRight": 1},
        {"type": "Sensor", "id": "Leap", "rectShaped": 1, "offsetX": 1, "offsetY": 0, "width": 3, "height": 1},
        {"type": "LeapAttack"})");
    paint(0, 0, 100, 2, "Wall");
    auto* leaper = placeWith<Component_LeapAttack>("Pouncer", "LeapAttack", 10.0f, 3.0f);
    place("Pouncer", 12.5f, 3.0f);
    leaper->update(STEP);
    EXPECT_EQ(leaper->getState(), Component_LeapAttack::State::Waiting);
    // A fraction of more than half a cell is raised to the next whole row, 10.6 to 11, while 10.4
    // is left as it is and not rounded down to 10.
    for (const auto& [y, lifted] : {std::pair{10.6f, 11.0f}, std::pair{10.4f, 10.4f}}) {
        leaper->getOwner()->y = y;
        // Starting the leap directly avoids the need for a target and leaves the height as the
        // only thing that varies.
        leaper->startLeap();
        EXPECT_FLOAT_EQ(leaper->getOwner()->y, lifted);
    }
}

// ---------------------------------------------------------------------------------------
// Goldfish

class CreaturesGoldfish : public CreatureBoard {};

// A fish starting at 10 may go 30 to the right, up to 40. The same reach to the left would be -20,
// which the unsigned limit can't hold, so it becomes 0.
TEST_F(CreaturesGoldfish, TheRangeIsClampedAtTheLeftAndACycleLastsFourAndAHalfSeconds)
{
    addCreature("Fishy", R"({"type": "HitBox", "rect": [0, 0, 1, 1]}, {"type": "Physics"},
        {"type": "Motion", "_canSwim": 1, "_canFly": 1}, {"type": "Goldfish", "_dirX": 1})");
    auto* fish = placeWith<Component_Goldfish>("Fishy", "Goldfish", 10.0f, 20.0f);
    // The range is taken from the position at the first step, so the limits can be read only after
    // it.
    fish->update(STEP);
    EXPECT_EQ(fish->maxLeft, 0u);
    EXPECT_EQ(fish->maxRight, 40u);
    const Component_Motion* motion = Component_Motion::get(fish->getOwner());
    // The straight flag must hold on every step checked, while the other two need just one
    // matching step inside their time window.
    bool rose = false, sank = false, straight = true;
    float t = STEP;
    // The fish swims level for 3 seconds, then loops for 1.5. The windows leave gaps around 3.0
    // and around 3.75, the middle of the loop, so that rounding in the summed time can't put a
    // step on the wrong side of a change.
    while (t < 4.5f - STEP) {
        fish->getOwner()->x = 10.0f; // stays inside its range
        fish->update(STEP);
        t += STEP;
        if (t < 3.0f - STEP) straight = straight && motion->inputY == 0.0f;
        if (t > 3.05f && t < 3.7f) rose = rose || motion->inputY > 0.0f;
        if (t > 3.8f && t < 4.45f) sank = sank || motion->inputY < 0.0f;
    }
    EXPECT_TRUE(straight);
    EXPECT_TRUE(rose) << "the loop goes up first";
    EXPECT_TRUE(sank) << "and down second";
    // The loop above stops about one step short of 4.5 seconds. Two more steps pass that mark
    // despite rounding, and a small time count then shows that it was started over.
    fish->update(STEP);
    fish->update(STEP);
    EXPECT_LT(fish->timeCount, 0.1f) << "a new cycle began";
}

// The type of the cell decides the outcome: a wall on the side the fish swims towards flips its
// direction, while a void cell removes it.
TEST_F(CreaturesGoldfish, AVoidKillsAndAWallTurnsIt)
{
    addCreature("Fishy", R"({"type": "HitBox", "rect": [0, 0, 1, 1]}, {"type": "Physics"}, {"type": "Goldfish"})");
    auto* fish = placeWith<Component_Goldfish>("Fishy", "Goldfish", 10.0f, 20.0f);
    fish->dirX = 1;
    EventCollision wall;
    wall.particle = grid->addParticle(11, 20, StringHash("Wall"));
    wall.side = EventCollision::Right;
    fish->getOwner()->dispatch(wall);
    EXPECT_EQ(fish->dirX, -1);
    EventCollision voidHit;
    voidHit.particle = grid->addParticle(9, 20, StringHash("Void"));
    voidHit.side = EventCollision::Left;
    // The body is kept before the dispatch because the fish component must not be used to reach it
    // once the entity has been removed.
    Entity* fishBody = fish->getOwner();
    fishBody->dispatch(voidHit);
    manager->flushPending();
    EXPECT_FALSE(manager->isLive(fishBody));
}

// ---------------------------------------------------------------------------------------
// Fireling

class CreaturesFireling : public CreatureBoard {
protected:
    // Zero invulnerability time and zero defense let the first hurt show in the health straight
    // away. A waitTime of 0 lets a leap follow without a pause in the pool.
    void SetUp() override
    {
        CreatureBoard::SetUp();
        addCreature("Flame", R"({"type": "HitBox", "rect": [0, 0, 2, 2]}, {"type": "Physics", "gravity": -0.25},
            {"type": "Defense", "_maxHealth": 100, "_defense": 0, "_invulnTime": 0},
            {"type": "Fireling", "waitTime": 0})");
    }
};

// The body is 2 by 2, an area of 4. Two lava cells give 0.5, below the limit of 0.7, while three
// give 0.75 and four give 1.
TEST_F(CreaturesFireling, SeventyPercentOfTheAreaMustBeLava)
{
    struct Case {
        int cells;
        bool inLava;
    };
    float x = 10.0f;
    for (const Case& c : {Case{2, false}, Case{3, true}, Case{4, true}}) {
        auto* fireling = placeWith<Component_Fireling>("Flame", "Fireling", x, 20.0f);
        // Cells are laid in rows of three, so the third lies at x + 2, on the right edge of a body
        // 2 wide. It has to count, or the case of three cells would stay at 0.5.
        for (int i = 0; i < c.cells; ++i)
            grid->addParticle(static_cast<uint32_t>(x) + i % 3, 20 + i / 3, StringHash("Lava"));
        EXPECT_EQ(fireling->isInLava(), c.inLava) << c.cells;
        x += 10.0f;
    }
    // Lava is painted over the whole spot, so only the missing area can make the answer false. A
    // share of lava can't be worked out for an area of 0.
    auto* flat = placeWith<Component_Fireling>("Flame", "Fireling", 60.0f, 20.0f);
    flat->getOwner()->width = 0.0f;
    paint(60, 20, 62, 22, "Lava");
    EXPECT_FALSE(flat->isInLava()) << "a body of no area is never in lava";
}

// The first step stores the current height as the nest, so it has to run before the body is put
// into the pool. Otherwise the pool itself would become the nest.
TEST_F(CreaturesFireling, TheNestIsTheFirstHeightAndALeapReachesIt)
{
    paint(8, 10, 14, 12, "Lava");
    auto* fireling = placeWith<Component_Fireling>("Flame", "Fireling", 10.0f, 18.0f);
    fireling->update(STEP);
    EXPECT_TRUE(fireling->hasNest);
    EXPECT_FLOAT_EQ(fireling->startY, 18.0f);
    fireling->getOwner()->y = 10.0f; // fell into the pool
    fireling->update(STEP);
    Component_Physics* physics = physicsOf(fireling->getOwner());
    // The speed needed to rise by h against gravity g is the root of 2gh. Here h is 18 - 10 = 8
    // and g is the size of the template's -0.25, so the speed is the root of 4, which is 2.
    EXPECT_NEAR(physics->velocity.y, std::sqrt(8.0f * 0.25f * 2.0f), 1e-4f);
    EXPECT_TRUE(physics->gravityEnabled);

    // A nest below the body has no real leap speed: no leap.
    fireling->startY = 5.0f;
    // The speed of the previous leap is cleared so that it can't pass for a new one. With the nest
    // 5 below, 2gh is -2.5, and a root taken from it would be NaN and fail the check for 0.
    physics->velocity.y = 0.0f;
    fireling->update(STEP);
    EXPECT_EQ(physics->velocity.y, 0.0f);
}

// Landing on a cell that isn't lava only sets the flag; the harm comes later through updates.
// Eighteen steps pass without loss of health and the next one hurts.
TEST_F(CreaturesFireling, SuffocationHurtsFromTheNineteenthStepOutsideLava)
{
    auto* fireling = placeWith<Component_Fireling>("Flame", "Fireling", 10.0f, 20.0f);
    fireling->update(STEP); // the nest
    EventCollision landed;
    landed.particle = grid->addParticle(10, 19, StringHash("Wall"));
    landed.side = EventCollision::Bottom;
    fireling->getOwner()->dispatch(landed);
    ASSERT_TRUE(fireling->soffocating);
    auto* defense = componentOf<Component_Defense>(*fireling->getOwner(), "Defense");
    int firstHurt = 0;
    // The loop stops at the first loss of health. If none comes within 30 steps the result stays
    // 0, which also fails the check.
    for (int step = 1; step <= 30 && firstHurt == 0; ++step) {
        fireling->update(STEP);
        if (defense->getHealth() < 100.0f) firstHurt = step;
    }
    EXPECT_EQ(firstHurt, 19);
}

// ---------------------------------------------------------------------------------------
// Spider

class CreaturesSpider : public CreatureBoard {
protected:
    // The Hero carries the category of a controlled entity for the stomp, and the Floor is solid
    // from above, for the landing. Both are plain bodies, so they act on the spider only through
    // the events the tests dispatch.
    void SetUp() override
    {
        CreatureBoard::SetUp();
        addCreature("Crawler", R"({"type": "HitBox", "rect": [0, 0, 1, 1]}, {"type": "Physics"},
            {"type": "Motion", "_canFly": 1}, {"type": "ManualRender", "scale": 1}, {"type": "Spider"})");
        addCreature("Hero", R"({"type": "HitBox", "rect": [0, 0, 1, 1]})", R"({"categories": ["CONTROLLED"]})");
        addCreature("Floor", R"({"type": "HitBox", "rect": [0, 0, 4, 1]})",
                    R"({"categories": ["SOLID", "COLLIDE_UP"]})");
    }
};

// The search for an anchor goes straight up from the spider. Water in the way is passed over and
// the thread ends at the border, whereas a wall cell stops it at that cell's row.
TEST_F(CreaturesSpider, UnderOpenSkyTheThreadReachesTheTopBorderAndFluidsDoNotStopIt)
{
    auto* spider = placeWith<Component_Spider>("Crawler", "Spider", 10.0f, 20.0f);
    paint(10, 30, 10, 34, "Water");
    spider->update(STEP);
    EXPECT_TRUE(spider->hasNest);
    EXPECT_FLOAT_EQ(spider->endY, static_cast<float>(boardHeight));
    spider->update(STEP);
    auto* manual = componentOf<Component_ManualRender>(*spider->getOwner(), "ManualRender");
    ASSERT_NE(manual->getPicture(), nullptr);
    // At a scale of 1 the picture has one row per cell and counts both ends, from row 20 up to and
    // including boardHeight, hence the added 1.
    EXPECT_EQ(manual->getPicture()->getHeight(), static_cast<uint32_t>(boardHeight + 1 - 20));

    auto* roofed = placeWith<Component_Spider>("Crawler", "Spider", 30.0f, 20.0f);
    paint(30, 26, 30, 26, "Wall");
    roofed->update(STEP);
    EXPECT_FLOAT_EQ(roofed->endY, 26.0f);
}

// Death comes in two stages: a stomp turns gravity on and takes the thread away, and only the
// later contact below removes the spider.
TEST_F(CreaturesSpider, StompedFromAboveItFallsAndDiesOnLanding)
{
    auto* spider = placeWith<Component_Spider>("Crawler", "Spider", 10.0f, 20.0f);
    spider->update(STEP);
    Entity* hero = place("Hero", 10.0f, 21.0f);
    EventCollision stomp;
    stomp.other = hero;
    stomp.side = EventCollision::Top;
    spider->getOwner()->dispatch(stomp);
    EXPECT_TRUE(spider->stomped);
    EXPECT_TRUE(physicsOf(spider->getOwner())->gravityEnabled);
    // Removing a component is put off, so the thread's renderer is gone only after the pending
    // changes have been applied.
    spider->getOwner()->applyPendingComponents();
    EXPECT_FALSE(spider->getOwner()->hasComponent(StringHash("ManualRender")));

    Entity* floor = place("Floor", 8.0f, 15.0f);
    // The floor is 1 high at 15, so 16 puts the spider exactly on its top.
    spider->getOwner()->y = 16.0f;
    EventCollision land;
    land.other = floor;
    land.side = EventCollision::Bottom;
    Entity* spiderBody = spider->getOwner();
    spiderBody->dispatch(land);
    manager->flushPending();
    EXPECT_FALSE(manager->isLive(spiderBody));
}

// Two steps are enough for a thread at scale 1, as the open-sky test shows, so a picture still
// missing after two is due to the scale of 0.
TEST_F(CreaturesSpider, AScaleOfZeroDrawsNoThread)
{
    addCreature("Flat", R"({"type": "HitBox", "rect": [0, 0, 1, 1]}, {"type": "Physics"},
        {"type": "ManualRender", "scale": 0}, {"type": "Spider"})");
    auto* spider = placeWith<Component_Spider>("Flat", "Spider", 10.0f, 20.0f);
    spider->update(STEP);
    spider->update(STEP);
    EXPECT_EQ(componentOf<Component_ManualRender>(*spider->getOwner(), "ManualRender")->getPicture(), nullptr);
}

// ---------------------------------------------------------------------------------------
// Spitters

class CreaturesSpitters : public CreatureBoard {
protected:
    void SetUp() override
    {
        CreatureBoard::SetUp();
        addTemplate(R"({"type": "Gob", "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]}]})");
    }
    // The range is pasted into the JSON as bare text, so it must be a valid number. It is also
    // part of the type name, which keeps templates with different ranges apart. With spitChance at
    // 0, a shot in a test comes from a target and not from chance.
    Component_Spiter* spiter(const std::string& range, float x)
    {
        const std::string type = "Spitter" + range;
        addCreature(type, R"({"type": "HitBox", "rect": [0, 0, 2, 2]},
            {"type": "Launcher", "bulletType": "Gob", "delay": 0.5},
            {"type": "Spiter", "aggroRange": )" +
                              range + R"(, "spitChance": 0,
             "isTarget": {"type": "HasCategory", "categories": ["ENEMY"]}})");
        return placeWith<Component_Spiter>(type.c_str(), "Spiter", x, 10.0f);
    }
    static Component_Launcher* launcherOf(Component* c)
    {
        return componentOf<Component_Launcher>(*c->getOwner(), "Launcher");
    }
};

TEST_F(CreaturesSpitters, ATargetLevelAndInRangeIsShotAtOnAnyRangeButZero)
{
    struct Case {
        const char* range;
        float dx;
        float dy;
        bool fires;
        bool facingRight;
    };
    // Spitter and dummy are both 2 wide, so dx is also the distance between their centres. A
    // distance of 5 is within 10, but exactly 10 is not. A dummy 3 higher is no longer level, and
    // a range of 0 refuses even one at 0.5.
    const Case cases[] = {
        {"10", 5.0f, 0.0f, true, true},  {"10", -5.0f, 0.0f, true, false}, {"10", 10.0f, 0.0f, false, true},
        {"10", 5.0f, 3.0f, false, true}, {"0", 0.5f, 0.0f, false, true},
    };
    float x = 20.0f;
    for (const Case& c : cases) {
        Component_Spiter* spitter = spiter(c.range, x);
        dummy(x + c.dx, 10.0f + c.dy);
        // Facing right beforehand makes the case at -5 meaningful, because the spitter has to turn
        // to pass it.
        launcherOf(spitter)->facingRight = true;
        spitter->update(STEP);
        EXPECT_EQ(launcherOf(spitter)->isActive(), c.fires) << c.range << " " << c.dx << " " << c.dy;
        if (c.fires) {
            EXPECT_EQ(launcherOf(spitter)->facingRight, c.facingRight) << c.dx;
        }
        // Spacing of 40 keeps the dummies of earlier cases far outside the largest range of 10.
        x += 40.0f;
    }
}

// A spit reacts to entities only when they match its categories, and is then used up. A grid cell
// also stops it, but there it leaves its particle behind.
TEST_F(CreaturesSpitters, ASpitHurtsWhatMatchesAndLeavesItsElementInAnEmptyCell)
{
    addCreature("Gob2", R"({"type": "HitBox", "rect": [0, 0, 1, 1]},
        {"type": "Spit", "damage": 2, "dropParticle": "Acid", "categories": ["ENEMY"]})");
    Component_Defense* prey = dummy(20.0f);
    const float health = prey->getHealth();
    auto* spit = placeWith<Component_Spit>("Gob2", "Spit", 19.0f, 4.0f);
    EventCollision miss;
    // A Gob has no ENEMY category, so contact with it must leave the spit flying.
    miss.other = place("Gob", 18.0f, 4.0f);
    miss.side = EventCollision::Left;
    spit->getOwner()->dispatch(miss);
    manager->flushPending();
    EXPECT_TRUE(manager->isLive(spit->getOwner())) << "it flies through entities outside its categories";
    EventCollision hit;
    hit.other = prey->getOwner();
    hit.side = EventCollision::Right;
    Entity* spitBody = spit->getOwner();
    spitBody->dispatch(hit);
    manager->flushPending();
    EXPECT_FLOAT_EQ(prey->getHealth(), health - 2.0f);
    EXPECT_FALSE(manager->isLive(spitBody));

    auto* splash = placeWith<Component_Spit>("Gob2", "Spit", 30.0f, 20.0f);
    EventCollision cells;
    // The wall is at row 19, just under the spit at row 20. The acid goes into the free cell the
    // spit itself occupies and does not replace the wall.
    cells.particle = grid->addParticle(30, 19, StringHash("Wall"));
    cells.side = EventCollision::Bottom;
    splash->getOwner()->dispatch(cells);
    manager->flushPending();
    ASSERT_NE(grid->getParticle(30, 20), nullptr);
    EXPECT_EQ(grid->getParticle(30, 20)->getType(), StringHash("Acid"));
}

// ---------------------------------------------------------------------------------------
// Bombardier

class CreaturesBombardier : public CreatureBoard {
protected:
    // The idleMovement value names the sibling component that the bombardier switches off while
    // hunting and on again afterwards, so RandomFly has to be among the components.
    void SetUp() override
    {
        CreatureBoard::SetUp();
        addTemplate(R"({"type": "Bomb", "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]}]})");
        addCreature("Bomber", R"({"type": "HitBox", "rect": [0, 0, 2, 1]}, {"type": "Physics"},
            {"type": "Motion", "_canFly": 1}, {"type": "Launcher", "bulletType": "Bomb"}, {"type": "RandomFly"},
            {"type": "Bombardier", "horizontalRange": 10, "idleMovement": "RandomFly", "launchCount": 3,
             "idleTime": 1, "isTarget": {"type": "HasCategory", "categories": ["ENEMY"]}})");
    }
};

// The limit itself is out of range: 9.5 is taken and 10 is not. Anything solid between bomber and
// target hides it, while water and steam do not.
TEST_F(CreaturesBombardier, TheRangeIsStrictAndAnOverhangHidesATarget)
{
    struct Case {
        float dx;
        const char* overhang;
        bool taken;
    };
    const Case cases[] = {{9.5f, nullptr, true},
                          {10.0f, nullptr, false},
                          {3.0f, "Wall", false},
                          {3.0f, "Water", true},
                          {3.0f, "Steam", true}};
    float x = 30.0f;
    for (const Case& c : cases) {
        auto* bomber = placeWith<Component_Bombardier>("Bomber", "Bombardier", x, 40.0f);
        // The bomber's centre is x + 1; the dummy's (2 wide) is its x + 1.
        Component_Defense* prey = dummy(x + c.dx, 3.0f);
        if (c.overhang != nullptr) {
            // A single cell is enough if it is in the column of the dummy's centre. For the third
            // case x is 150, so the column is 150 + 3 + 1 = 154, at row 20 between the dummy at 3
            // and the bomber at 40.
            const int column = static_cast<int>(x + c.dx + 1.0f);
            paint(column, 20, column, 20, c.overhang);
        }
        EXPECT_EQ(bomber->findTarget() == prey->getOwner(), c.taken) << c.dx << " " << (c.overhang ? c.overhang : "");
        x += 60.0f;
    }
}

// One hunt takes two steps: the first picks the target and stops the idle flight, the second
// launches because the dummy is only 0.2 to the side. The test supplies the launch-end events
// itself, and these are what the bombardier counts.
TEST_F(CreaturesBombardier, ItRestsAfterItsLaunchCountAndHuntsAgainAfterTheRest)
{
    auto* bomber = placeWith<Component_Bombardier>("Bomber", "Bombardier", 30.0f, 40.0f);
    dummy(30.2f, 3.0f);
    Entity* body = bomber->getOwner();
    bomber->update(STEP);
    ASSERT_EQ(bomber->getBehaviour(), Component_Bombardier::Behaviour::Approach);
    EXPECT_FALSE(body->getComponent(StringHash("RandomFly"))->isEnabled());
    bomber->update(STEP);
    EXPECT_TRUE(componentOf<Component_Launcher>(*body, "Launcher")->isActive());
    for (int launch = 1; launch <= 3; ++launch) {
        body->dispatch(EntityEvent(launcher_events::launchEnd));
        EXPECT_EQ(bomber->getBehaviour(),
                  launch < 3 ? Component_Bombardier::Behaviour::LookForTarget : Component_Bombardier::Behaviour::Rest)
            << launch;
        EXPECT_TRUE(body->getComponent(StringHash("RandomFly"))->isEnabled());
        if (launch < 3) {
            // These two steps approach and launch again, so that each launch-end event follows a
            // real launch. After the third there is nothing to repeat, as the bomber is resting.
            bomber->update(STEP);
            bomber->update(STEP);
        }
    }
    // The number of steps is exact. The dummy is still below, so a rest that ended a step sooner
    // would already show Approach, and one that ended later would still show Rest.
    for (int i = 0; i < 61; ++i) bomber->update(STEP);
    EXPECT_EQ(bomber->getBehaviour(), Component_Bombardier::Behaviour::LookForTarget);
    // The count has to return to 0 with the rest, or the next hunt would not have its full three
    // launches.
    EXPECT_EQ(bomber->getLaunches(), 0);
}
