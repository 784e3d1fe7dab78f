// The siege units on a board of the game's elements with their own templates: the battering
// ram's knock cycle against cells and wall entities, the catapult's flight trace and its
// angles, the princess's crying and her one report, the walking attacker's fights and gap,
// the walking launcher's choice of target, and the take-over classes.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "BodyTestSupport.h"
#include "components/body/Component_HitBox.h"
#include "components/body/Component_Motion.h"
#include "components/body/Component_MovementH.h"
#include "components/combat/CombatSeams.h"
#include "components/combat/Component_Attack.h"
#include "components/combat/Component_Launcher.h"
#include "components/combat/Component_Proyectile.h"
#include "components/control/Component_Controllable.h"
#include "components/reactions/Component_ParticleSensor.h"
#include "components/reactions/Component_TransmuteArea.h"
#include "components/siege/Component_BatteringRam.h"
#include "components/siege/Component_Catapult.h"
#include "components/siege/Component_Princess.h"
#include "components/siege/Component_WalkingAttacker.h"
#include "components/siege/Component_WalkingLauncher.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Defense.h"
#include "entities/Component_Removal.h"
#include "entities/EntityNodeDepot.h"
#include "entities/EntityPredicates.h"
#include "entities/StandInComponents.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/JSONNode.h"
#include "foundation/Random.h"
#include "support/GameEventLog.h"
#include "support/LogCapture.h"

namespace {

using bodytest::componentOf;
using entitytest::JSONNode;

// One frame at 60 frames a second. run() and tickUntil() turn seconds into ticks with their own
// factor of 60, so this value and that factor have to change together.
constexpr float DT = 1.0f / 60.0f;

// A board 120 x 60 with a floor of dark stone up to row 3, the game's templates and the game's
// own components in place of the stand-ins other suites of this program register.
class SiegeBoard : public bodytest::BodyBoard {
protected:
    // The board size is set ahead of the base SetUp so that it is already in place there. The
    // component replacements come before the first place() call, because the tests read fields of
    // the game's own component classes through componentOf.
    void SetUp() override
    {
        boardWidth = 120;
        boardHeight = 60;
        BodyBoard::SetUp();
        entitytest::replaceTestComponent("Physics", [] { return new Component_Physics(); });
        entitytest::replaceTestComponent("Motion", [] { return new Component_Motion(); });
        entitytest::replaceTestComponent("HitBox", [] { return new Component_HitBox(); });
        entitytest::replaceTestComponent("Attack", [] { return new Component_Attack(); });
        entitytest::replaceTestComponent("Launcher", [] { return new Component_Launcher(); });
        entitytest::replaceTestComponent("Proyectile", [] { return new Component_Proyectile(); });
        entitytest::replaceTestComponent("Controllable", [] { return new Component_Controllable(); });
        // Emptying the depot before reading from disk makes the templates start from the game's
        // files; the test's own templates are added on top afterwards.
        EntityNodeDepot::getInstance().clear();
        EntityNodeDepot::getInstance().loadFromDisk();
        // The half gap is static and keeps the value of the first walker that needed it. Without
        // this reset a test would measure against the gap left behind by an earlier one.
        Component_WalkingAttacker::resetHalfGap();
        // Both corners are inclusive, so the floor fills rows 0 to 3 and the first free row is 4.
        // That is why the entities in these tests are placed at y = 4.
        paint(0, 0, 119, 3, "DarkStone");
        // Something to hit: a standing person of the category the siege units aim at.
        addTemplate(R"({"type": "SiegeTestTarget", "properties": {"categories": ["HUMAN"]},
            "components": [{"type": "HitBox", "rect": [0, 0, 4, 9]}, {"type": "Physics", "canBeBuried": 0},
                {"type": "CollisionResponse", "categories": ["SOLID"]},
                {"type": "Defense", "maxHealth": 50, "invulnTime": 0}]})");
    }
    // The entities are cleared, and their pending removals carried out, before the base takes the
    // board down. The manager is checked for null first, so a fixture without one still reaches
    // the base TearDown.
    void TearDown() override
    {
        if (manager != nullptr) {
            manager->clear();
            manager->flushPending();
        }
        BodyBoard::TearDown();
    }
    // Advances the board by one frame, then delivers the events that wait in the global notifier,
    // so a condition checked after tick() sees their effects too. The simulated clock moves last.
    void tick()
    {
        step(DT);
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
        elapsed += DT;
    }
    // Checks the condition before each tick, so one that already holds costs no simulated time,
    // and once more after the last tick. A false result means the time ran out.
    template <typename Condition>
    bool tickUntil(Condition condition, float seconds)
    {
        // The product is cut to whole ticks: 0.5 seconds gives 30 ticks, 20 seconds gives 1200.
        for (int i = 0; i < int(seconds * 60.0f); ++i) {
            if (condition()) return true;
            tick();
        }
        return condition();
    }
    void run(float seconds)
    {
        for (int i = 0; i < int(seconds * 60.0f); ++i) tick();
    }
    // Both corners are inclusive. The coordinates are cast to unsigned, so a negative one would
    // become a huge index; callers pass cells on the board.
    void clearCells(int x0, int y0, int x1, int y1)
    {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) grid->removeParticleAt(uint32_t(x), uint32_t(y));
    }
    // Counts the cells of one element in a rectangle with inclusive corners, so columns 40 to 45
    // and rows 4 to 20 hold 6 * 17 = 102 cells at most.
    int cellsOf(int x0, int y0, int x1, int y1, const char* element) const
    {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const Particle* p = grid->getParticle(uint32_t(x), uint32_t(y));
                // The null checks come first and stop the evaluation, so an empty cell, or one
                // without a descriptor, adds 0. A matching type adds 1, the comparison being used
                // as a number.
                n += p != nullptr && p->getDescriptor() != nullptr && p->getDescriptor()->type == StringHash(element);
            }
        return n;
    }
    std::vector<Entity*> live(const char* type) { return manager->getEntitiesByTypes({StringHash(type)}, false); }
    // An entity without an Animation component gives an empty string, so comparing the result with
    // an animation name fails the expectation instead of reading through a null pointer.
    static std::string animationOf(Entity* entity)
    {
        auto* animation = componentOf<Component_Animation>(*entity, "Animation");
        return animation != nullptr ? animation->animID : std::string();
    }
    // A walker set to walk the given way from now.
    static void walk(Entity* entity, int direction)
    {
        // An entity without a MovementH component is left as it is.
        if (Component_MovementH* walker = Component_MovementH::get(entity)) walker->setDirX(direction);
    }

    // Simulated seconds, advanced by tick() alone. Tests take differences of it to time a phase; a
    // direct update() call on a component does not move it.
    float elapsed = 0.0f;
};

// ---------------------------------------------------------------- battering ram

class BatteringRamTest : public SiegeBoard {
protected:
    // Puts a ram on the floor with its walker, sensors and knock area agreeing on the direction,
    // which is the state the cycle tests start from.
    Entity* placeRam(float x, int direction)
    {
        Entity* ram = place("BatteringRam", x, 4.0f);
        walk(ram, direction);
        // The sensors follow the facing only on "FlippedX", which a walker already facing
        // that way does not send.
        ram->dispatch(EventFlippedX(direction));
        return ram;
    }
    static Component_BatteringRam* ramOf(Entity* ram)
    {
        return componentOf<Component_BatteringRam>(*ram, "BatteringRam");
    }
};

// Follows one ram through the whole cycle: walking, winding up, knocking, waiting, and again until
// the gate is open. The cell counts taken on the way show which rows the knocks reach.
TEST_F(BatteringRamTest, AWallOfWoodIsKnockedDownInCyclesAboveTheBaseRowOnly)
{
    // The gate: wood from column 40 to 45, rows 2 to 20; the two rows in the floor are below
    // the ram's base row and stay.
    clearCells(40, 2, 45, 3);
    // Rows 2 and 3 were emptied of floor stone first so that wood fills them. The gate then has 6
    // * 2 = 12 cells below the ram's base row and 6 * 17 = 102 cells from row 4 up.
    paint(40, 2, 45, 20, "Wood");
    Entity* ram = placeRam(20.0f, 1);
    Component_BatteringRam* cycle = ramOf(ram);
    ASSERT_NE(cycle, nullptr);
    EXPECT_EQ(cycle->getPhase(), Component_BatteringRam::Phase::Walking);

    ASSERT_TRUE(tickUntil([&] { return cycle->getPhase() == Component_BatteringRam::Phase::WindingUp; }, 20.0f))
        << "walks up to the gate and winds up";
    // Taken on the first tick at which the wind-up is seen, so the time to the first knock can be
    // measured from here.
    const float windUp = elapsed;
    EXPECT_FALSE(Component_MovementH::get(ram)->isEnabled()) << "stands while it knocks";
    EXPECT_EQ(animationOf(ram), "PreKnock");
    // The first gate column begins at x = 40. The half cell on top allows for a small overlap when
    // the ram comes to rest against it.
    EXPECT_LT(ram->x + ram->width, 40.5f) << "stops at the gate";

    ASSERT_TRUE(tickUntil([&] { return cycle->getKnockCount() == 1; }, 2.0f));
    // "PreKnock" has three frames of 0.1 s.
    EXPECT_NEAR(elapsed - windUp, 0.3f, 0.05f);
    EXPECT_EQ(animationOf(ram), "PosKnock");
    // Fewer than the 102 cells that stood above the floor. How many one knock breaks is left open,
    // since just the finished passage is checked in detail further down.
    EXPECT_LT(cellsOf(40, 4, 45, 20, "Wood"), 6 * 17) << "the knock broke cells";
    EXPECT_EQ(cellsOf(40, 2, 45, 3, "Wood"), 12) << "nothing below the base row";

    ASSERT_TRUE(tickUntil([&] { return cycle->getPhase() == Component_BatteringRam::Phase::Waiting; }, 2.0f));
    // The wait is timed against the component's own knockDelay, so another delay in the template
    // does not upset the test as long as it stays under the 5 seconds allowed here.
    const float waitStart = elapsed;
    ASSERT_TRUE(tickUntil([&] { return cycle->getPhase() != Component_BatteringRam::Phase::Waiting; }, 5.0f));
    EXPECT_NEAR(elapsed - waitStart, cycle->knockDelay, 0.05f) << "waits knockDelay after each knock";

    // The last gate column is 45, so a left edge beyond 46 means that the whole ram has passed
    // through.
    ASSERT_TRUE(tickUntil([&] { return ram->x > 46.0f; }, 40.0f)) << "knocks on through the gate and walks on";
    EXPECT_GE(cycle->getKnockCount(), 2);
    EXPECT_EQ(cellsOf(40, 4, 45, 10, "Wood"), 0) << "a way through as high as the ram";
    // Rows 13 to 20 are eight rows of six cells, 48 in total. Rows 11 and 12, between the passage
    // and the lintel, are not checked, so the exact upper edge of the knock stays open.
    EXPECT_EQ(cellsOf(40, 13, 45, 20, "Wood"), 6 * 8) << "the lintel above stays";
    EXPECT_EQ(cellsOf(40, 2, 45, 3, "Wood"), 12);
}

// The counterpart to the wooden gate: with cells the ram cannot break, it has to change direction
// without starting a knock. The count of 0 and the untouched 102 cells tell this apart from a
// knock that failed.
TEST_F(BatteringRamTest, AWallOfCellsItCannotBreakTurnsItBack)
{
    paint(40, 4, 45, 20, "Wall");
    Entity* ram = placeRam(20.0f, 1);
    ASSERT_TRUE(tickUntil([&] { return Component_MovementH::get(ram)->getDirX() == -1; }, 20.0f))
        << "bumps into the stone wall and turns back";
    EXPECT_EQ(ramOf(ram)->getKnockCount(), 0);
    EXPECT_EQ(cellsOf(40, 4, 45, 20, "Wall"), 6 * 17);
}

// Here the obstacle is an entity and there are no cells in the way. The door must be removed by
// the knock itself, and the ram must then go on without another one.
TEST_F(BatteringRamTest, AClosedDoorIsKnockedDownAndTheRamWalksOn)
{
    addTemplate(R"({"type": "Door", "properties": {"categories": ["OBJECT", "SOLID"]},
        "components": [{"type": "HitBox", "rect": [0, 0, 3, 14]}]})");
    Entity* ram = placeRam(20.0f, 1);
    Entity* door = place("Door", 44.0f, 4.0f);
    ASSERT_NE(door, nullptr);
    std::vector<StringHash> causes;
    // A local class cannot use the test's local variables, so the list of causes is handed in
    // through a pointer. That pointer is set before the listener is added, because the first event
    // already writes through it.
    struct Watch : EntityEventListener {
        std::vector<StringHash>* causes;
        void onEntityEvent(const EntityEvent& event) override
        {
            if (const auto* removed = dynamic_cast<const EventRemoved*>(&event)) causes->push_back(removed->cause);
        }
    } watch;
    watch.causes = &causes;
    door->addListener(&watch, entity_events::Removed);
    ASSERT_TRUE(tickUntil([&] { return ramOf(ram)->getKnockCount() == 1; }, 20.0f));
    // Checked on the very tick at which the knock is first counted, so the removal may not lag
    // behind the knock.
    ASSERT_EQ(causes.size(), 1u) << "the door goes with the knock";
    EXPECT_EQ(causes[0], removal_causes::died);
    // The door covers x = 44 to 47, so a ram whose left edge is beyond 48 has left it behind
    // entirely.
    ASSERT_TRUE(tickUntil([&] { return ram->x > 48.0f; }, 10.0f)) << "and the ram walks on after its wait";
    EXPECT_EQ(ramOf(ram)->getKnockCount(), 1) << "entities alone never cause a second knock";
}

// Goes through the rule case by case. The wall types count by their type, a door counts while it
// is solid and no hazard, and a disabled or removed entity does not count.
TEST_F(BatteringRamTest, OnlyWallTypesAndClosedDoorsAreKnockable)
{
    addTemplate(R"({"type": "Door", "properties": {"categories": ["OBJECT", "SOLID"]},
        "components": [{"type": "HitBox", "rect": [0, 0, 3, 14]}]})");
    addTemplate(R"({"type": "OpenTestDoor", "properties": {"categories": ["OBJECT"]},
        "components": [{"type": "HitBox", "rect": [0, 0, 3, 14]}]})");
    addTemplate(R"({"type": "SpikyTestThing", "properties": {"categories": ["HAZARD", "SOLID"]},
        "components": [{"type": "HitBox", "rect": [0, 0, 3, 3]}]})");
    // The flags change the placed entity and not its template. SpikyTestThing has hazard set to
    // false because its template brings that category along; the row shows that being solid and
    // spiky is not enough without a wall type.
    struct Case {
        const char* type;
        bool open;
        bool hazard;
        bool disabled;
        bool knockable;
    };
    const Case cases[] = {
        {"Barricade", false, false, false, true},
        {"SpikeWallSmall", false, false, false, true},
        {"SpikeWallMedium", false, false, false, true},
        {"SpikeWallLarge", false, false, false, true},
        {"SpikyTestThing", false, false, false, false},
        {"Door", false, false, false, true},
        {"Door", true, false, false, false},
        {"Door", false, true, false, false},
        {"Barricade", false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.open ? " open" : "") + (c.hazard ? " hazard" : "") +
                     (c.disabled ? " disabled" : ""));
        Entity* wall = place(c.type, 60.0f, 4.0f);
        ASSERT_NE(wall, nullptr);
        // A door counts as closed by its SOLID category, so taking that category away is what
        // opens it for this test.
        if (c.open) wall->removeCategories(categories::SOLID);
        if (c.hazard) wall->addCategories(categories::HAZARD);
        if (c.disabled) wall->setEnabled(false);
        EXPECT_EQ(Component_BatteringRam::isKnockable(wall), c.knockable);
        // Each wall goes before the next one is placed on the same spot. Asking about the same
        // entity again shows that being off the board is enough to refuse it, even where the
        // answer was true just before.
        wall->remove(removal_causes::arbitrary);
        manager->flushPending();
        EXPECT_FALSE(Component_BatteringRam::isKnockable(wall)) << "off the board";
    }
}

TEST_F(BatteringRamTest, TurningBackSwapsTheSensorsAndMirrorsTheKnock)
{
    Entity* ram = placeRam(50.0f, 1);
    // Every side has two sensors under one id, one for entities and one for cells, and the lambda
    // is true when both are on. Both must exist, since the lookups are used without a null check.
    auto sensorOn = [&](const char* id) {
        return Component_Sensor::findById(ram, StringHash(id))->isEnabled() &&
               Component_ParticleSensor::findById(ram, StringHash(id))->isEnabled();
    };
    EXPECT_TRUE(sensorOn("right"));
    EXPECT_FALSE(sensorOn("left"));
    // No event is sent by hand as in placeRam: here the direction really changes, so the walker
    // sends "FlippedX" itself and the sensors and the knock area follow.
    walk(ram, -1);
    EXPECT_TRUE(sensorOn("left"));
    EXPECT_FALSE(sensorOn("right"));
    auto* area = dynamic_cast<Component_TransmuteArea*>(ram->getComponent(StringHash("TransmuteArea")));
    ASSERT_NE(area, nullptr);
    EXPECT_FALSE(area->isFacingRight());
    // The x of an entity is its left edge, so a centre below it lies outside the ram on the side
    // it now faces.
    EXPECT_LT(area->getCenter().x, ram->x) << "the knock lands on the left now";
}

// The take-over works at once: no tick runs between beginControl, release and the checks. Walker,
// gravity and cycle must be switched off together and come back together.
TEST_F(BatteringRamTest, AnotherEntityTakingTheRamOverSuspendsTheCycle)
{
    Entity* ram = placeRam(20.0f, 1);
    Entity* holder = place("SiegeTestTarget", 5.0f, 4.0f);
    // Looked up under the name "ControlByOther" and cast to Component_ControlByOtherEntity, the
    // base through which the launcher's take-over is also reached further down.
    auto* hold = dynamic_cast<Component_ControlByOtherEntity*>(ram->findComponent(StringHash("ControlByOther")));
    ASSERT_NE(hold, nullptr);
    hold->beginControl(holder, -1.0f);
    Component_BatteringRam* cycle = ramOf(ram);
    EXPECT_FALSE(cycle->isEnabled());
    EXPECT_EQ(cycle->getPhase(), Component_BatteringRam::Phase::Controlled);
    EXPECT_FALSE(Component_MovementH::get(ram)->isEnabled());
    EXPECT_FALSE(physicsOf(ram)->gravityEnabled);
    EXPECT_FALSE(ram->hasListener(entity_events::SensedParticles)) << "no longer watching for walls";

    // The ram is given back by the same holder that took it, and starts over from walking with the
    // matching animation, whatever phase it was in before.
    hold->release(holder);
    EXPECT_TRUE(cycle->isEnabled());
    EXPECT_EQ(cycle->getPhase(), Component_BatteringRam::Phase::Walking);
    EXPECT_TRUE(Component_MovementH::get(ram)->isEnabled());
    EXPECT_TRUE(physicsOf(ram)->gravityEnabled);
    EXPECT_EQ(animationOf(ram), "Walk");
}

// The delay has to survive two separate paths, the save and the copy, so a new field of the
// component that should be kept needs attention in both.
TEST_F(BatteringRamTest, KnockDelayIsSavedAndCopied)
{
    Entity* ram = placeRam(20.0f, 1);
    ramOf(ram)->knockDelay = 3.5f;
    std::unique_ptr<JSONNode> saved(ramOf(ram)->serialize());
    ASSERT_TRUE(saved->contains_node_at_key("knockDelay"));
    EXPECT_FLOAT_EQ(float(saved->get("knockDelay")->as_double()), 3.5f);
    Entity* copy = manager->createCopy(ram);
    manager->flushPending();
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(ramOf(copy)->knockDelay, 3.5f);
}

// ---------------------------------------------------------------- catapult

class CatapultTest : public SiegeBoard {
protected:
    // A catapult standing still at x = 10 with the given angles (degrees) and first index.
    Entity* placeCatapult(std::vector<float> degrees, int index, float x = 10.0f)
    {
        // The catapult stands on the floor. Its template's angles are replaced, so the flights
        // below depend on the angles a test names.
        Entity* catapult = place("Catapult", x, 4.0f);
        Component_Catapult* c = catapultOf(catapult);
        c->angles.clear();
        // The component works in radians; the factor is pi / 180, so 45 degrees becomes about
        // 0.785.
        for (float d : degrees) c->angles.push_back(d * 0.017453292f);
        c->currentAngleIndex = index;
        walk(catapult, 1);
        // A speed of zero keeps the start of the flight in place while the walker itself stays
        // enabled. The tests can then still see aiming switch the walker off.
        Component_MovementH::get(catapult)->speed = 0.0f;
        return catapult;
    }
    static Component_Catapult* catapultOf(Entity* entity)
    {
        return componentOf<Component_Catapult>(*entity, "Catapult");
    }
};

// Runs the whole shot, from the trace through the throw to the damage. The trace is asked first,
// so a later failure points to the timing or the launch and not to the aim.
TEST_F(CatapultTest, AimsAtATargetWhereTheStoneComesDownAndHitsIt)
{
    Entity* catapult = placeCatapult({45.0f}, 0);
    Component_Catapult* c = catapultOf(catapult);
    // From (19, 16.6) at 45 degrees, speed 3 and gravity -0.25 the stone comes down on the
    // floor (row 4) about 46 cells further on.
    Entity* target = place("SiegeTestTarget", 62.0f, 4.0f);
    // At 45 degrees the speed of 3 splits into 2.12 each way. Falling 12.6 cells below the start
    // takes about 21.6 units of time, which is 45.9 cells, so the stone lands near x = 64.9. The
    // first target covers 62 to 66; this one is far beyond.
    Entity* far = place("SiegeTestTarget", 100.0f, 4.0f);
    EXPECT_EQ(c->trace(c->traceStart(), c->traceVelocity(), DT), Component_Catapult::TraceResult::Hit);
    far->remove(removal_causes::arbitrary);
    run(0.1f);

    ASSERT_TRUE(tickUntil([&] { return animationOf(catapult) == "Attack"; }, 3.0f)) << "aims within its timer";
    // The timer is parked during the throw, so the catapult does not aim a second time while the
    // first stone is still to come.
    EXPECT_FLOAT_EQ(c->timer, Component_Catapult::PARKED);
    EXPECT_FALSE(Component_MovementH::get(catapult)->isEnabled());
    auto* health = componentOf<Component_Defense>(*target, "Defense");
    // Read before the stone exists, so any later drop in health comes after the launch.
    const float before = health->getHealth();
    ASSERT_TRUE(tickUntil([&] { return !live("CatapultStone").empty(); }, 3.0f)) << "fires when the throw ends";
    EXPECT_EQ(animationOf(catapult), "Reload");
    EXPECT_TRUE(tickUntil([&] { return health->getHealth() < before; }, 5.0f)) << "the stone lands on the target";
}

// Each obstacle is tried alone against a flight that is first shown to hit, so the changed result
// can be put down to that obstacle.
TEST_F(CatapultTest, WallsAndSolidEntitiesInTheFlightBlockTheAim)
{
    Entity* catapult = placeCatapult({45.0f}, 0);
    Component_Catapult* c = catapultOf(catapult);
    place("SiegeTestTarget", 62.0f, 4.0f);
    ASSERT_EQ(c->trace(c->traceStart(), c->traceVelocity(), DT), Component_Catapult::TraceResult::Hit);

    // The wall stands between the start at x = 19 and the target at 62. At x = 50 the stone is
    // about 21 high, so a wall up to row 40 closes its path.
    paint(50, 4, 52, 40, "Wall");
    EXPECT_EQ(c->trace(c->traceStart(), c->traceVelocity(), DT), Component_Catapult::TraceResult::Blocked)
        << "a target behind a wall of solid cells";
    // The cells go before the block is placed; otherwise they would still stop the flight and the
    // entity would prove nothing.
    clearCells(50, 4, 52, 40);

    addTemplate(R"({"type": "SiegeTestBlock", "properties": {"categories": ["SOLID"]},
        "components": [{"type": "HitBox", "rect": [0, 0, 3, 40]}]})");
    Entity* block = place("SiegeTestBlock", 50.0f, 4.0f);
    EXPECT_EQ(c->trace(c->traceStart(), c->traceVelocity(), DT), Component_Catapult::TraceResult::Blocked)
        << "a solid entity blocks as a wall does";
    block->remove(removal_causes::arbitrary);
    manager->flushPending();

    // Without anything to hit the flight ends at the board's bottom or edge.
    manager->clear();
    manager->flushPending();
    // Clearing the manager took the first catapult away, so both pointers are set anew before they
    // are used again.
    catapult = placeCatapult({45.0f}, 0);
    c = catapultOf(catapult);
    int32_t steps = 0;
    EXPECT_EQ(c->trace(c->traceStart(), c->traceVelocity(), DT, &steps), Component_Catapult::TraceResult::Blocked);
    // The two bounds belong together: more than 100 steps means that the stone really flew, and
    // fewer than the maximum means that the board ended the flight and not the step limit.
    EXPECT_GT(steps, 100);
    EXPECT_LT(steps, Component_Catapult::MAX_TRACE_STEPS);
}

// Tells two endings apart. A stone that leaves over the top is Blocked before the limit; one that
// never moves meets nothing, and just the step limit ends the trace, with GaveUp.
TEST_F(CatapultTest, AFlightThatNeverComesDownEndsWithinTheStepBound)
{
    Entity* catapult = placeCatapult({80.0f}, 0);
    Component_Catapult* c = catapultOf(catapult);
    c->proyectileGravity = 1.0f;
    int32_t steps = 0;
    EXPECT_EQ(c->trace(c->traceStart(), c->traceVelocity(), DT, &steps), Component_Catapult::TraceResult::Blocked)
        << "the top edge stops a stone falling upwards";
    EXPECT_LT(steps, Component_Catapult::MAX_TRACE_STEPS);

    c->speed = 0.0f;
    c->proyectileGravity = 0.0f;
    EXPECT_EQ(c->trace(c->traceStart(), c->traceVelocity(), DT, &steps), Component_Catapult::TraceResult::GaveUp);
    EXPECT_EQ(steps, Component_Catapult::MAX_TRACE_STEPS) << "a stone standing in the air is given up";
}

TEST_F(CatapultTest, WithoutAnglesItNeverAimsOrFires)
{
    // An empty list goes with the index -1. Six seconds give the aiming timer plenty of time with
    // a target in front, and the index must still not be moved into a list that has no entries.
    Entity* catapult = placeCatapult({}, -1);
    place("SiegeTestTarget", 30.0f, 4.0f);
    run(6.0f);
    EXPECT_NE(animationOf(catapult), "Attack");
    EXPECT_TRUE(live("CatapultStone").empty());
    EXPECT_EQ(catapultOf(catapult)->currentAngleIndex, -1);
}

// The end of the "Attack" animation is sent by hand, so no target or aiming is needed. The
// launcher is set up with the current angle first, and the index moves on afterwards.
TEST_F(CatapultTest, AnglesAreUsedInTurnAndMinusOnePicksOneAtRandom)
{
    Entity* catapult = placeCatapult({30.0f, 45.0f, 60.0f}, 2);
    Component_Catapult* c = catapultOf(catapult);
    EventAnimationEnded thrown;
    thrown.animID = "Attack";
    catapult->dispatch(thrown);
    EXPECT_EQ(c->currentAngleIndex, 0) << "after the last angle comes the first";
    auto* launcher = componentOf<Component_Launcher>(*catapult, "Launcher");
    // Index 2 is 60 degrees, whose cosine is 0.5, so the stone's sideways speed is half of the
    // catapult's speed. An index moved too early would give the 30 degrees of index 0.
    EXPECT_NEAR(launcher->velocity.x, std::cos(60.0f * 0.017453292f) * c->speed, 1e-4f) << "fired at angle 2";
    // One stone for each throw; the next launch has to wait for another "Attack" animation to end.
    EXPECT_EQ(launcher->maxLaunches, 1);
    EXPECT_TRUE(launcher->active);
    catapult->dispatch(thrown);
    EXPECT_EQ(c->currentAngleIndex, 1);

    std::unique_ptr<JSONNode> saved(c->serialize());
    ASSERT_TRUE(saved->contains_node_at_key("angles"));
    const JSONNode* degrees = saved->get("angles");
    ASSERT_EQ(degrees->as_array().size(), 3u);
    EXPECT_NEAR(degrees->getAt(1)->as_double(), 45.0, 1e-3) << "saved in degrees";

    // In saved data -1 asks for a random angle when the component is read, so after deserialize
    // the index is a real one from 0 to 2.
    saved->get("currentAngleIndex")->setNumberValue(-1);
    for (uint32_t seed : {1u, 7u, 99u, 12345u}) {
        qz::tools::srand(seed);
        const int expected = qz::tools::rand() % 3;
        // Seeding again with the same value makes the component draw the number that was just used
        // for the prediction. This holds as long as its pick is the first draw from this generator
        // during deserialize.
        qz::tools::srand(seed);
        ASSERT_TRUE(c->deserialize(saved.get()));
        EXPECT_EQ(c->currentAngleIndex, expected) << "seed " << seed;
        EXPECT_NEAR(c->angles[1], 45.0f * 0.017453292f, 1e-5f) << "read back in radians";
    }
    saved->get("currentAngleIndex")->setNumberValue(7);
    ASSERT_TRUE(c->deserialize(saved.get()));
    EXPECT_GE(c->currentAngleIndex, 0) << "an index outside the list picks a valid one";
    EXPECT_LT(c->currentAngleIndex, 3);
}

// The flip is read from the Render component at the time of the call, so the same catapult gives
// both starts and velocities without being placed again.
TEST_F(CatapultTest, AFlippedCatapultMirrorsItsStartAndFlight)
{
    Entity* catapult = placeCatapult({45.0f}, 0, 60.0f);
    Component_Catapult* c = catapultOf(catapult);
    const cocos2d::Vec2 right = c->traceStart();
    const cocos2d::Vec2 forward = c->traceVelocity();
    componentOf<Component_Render>(*catapult, "Render")->flipX = true;
    const cocos2d::Vec2 left = c->traceStart();
    // The start lies at nine tenths of the width when facing right and at one tenth when flipped.
    // With a width of 10 that is x = 69 and x = 61.
    EXPECT_NEAR(right.x, 60.0f + catapult->width * 0.9f, 1e-4f);
    EXPECT_NEAR(left.x, 60.0f + catapult->width * 0.1f, 1e-4f);
    EXPECT_NEAR(c->traceVelocity().x, -forward.x, 1e-4f);
    // Negating both leaves the height alone: cos(-a) * -s is the negated x, while sin(-a) * -s is
    // the old y. At 45 degrees and speed 3, (2.12, 2.12) becomes (-2.12, 2.12).
    EXPECT_NEAR(c->traceVelocity().y, forward.y, 1e-4f) << "the angle and the speed both change sign";
    // From (61, 16.6) the mirrored flight comes down about 46 cells to the left.
    Entity* leftTarget = place("SiegeTestTarget", 12.0f, 4.0f);
    EXPECT_EQ(c->trace(c->traceStart(), c->traceVelocity(), DT), Component_Catapult::TraceResult::Hit);
    leftTarget->setPosition(100.0f, 4.0f);
    // No tick runs between the move and the next trace, so the manager's buckets are brought up to
    // date by hand; the trace would otherwise look for the target at its old place.
    manager->rebucketAll();
    EXPECT_EQ(c->trace(c->traceStart(), c->traceVelocity(), DT), Component_Catapult::TraceResult::Blocked)
        << "nothing to hit on the side it faces";
}

// The launcher is started by hand and the catapult dies without a tick in between. A single update
// of the Catapult component must then be enough to stop the shooting.
TEST_F(CatapultTest, ADeadCatapultStopsItsLauncherForGood)
{
    Entity* catapult = placeCatapult({45.0f}, 0);
    auto* launcher = componentOf<Component_Launcher>(*catapult, "Launcher");
    launcher->startShooting();
    componentOf<Component_Defense>(*catapult, "Defense")->die(DamageInfo{10.0f, damage_types::Physical, nullptr});
    catapultOf(catapult)->update(DT);
    EXPECT_FALSE(launcher->active);
}

// ---------------------------------------------------------------- princess

class PrincessTest : public SiegeBoard {
protected:
    static Component_Princess* princessOf(Entity* entity)
    {
        return componentOf<Component_Princess>(*entity, "Princess");
    }
    // A member of the fixture, so it exists before the test body runs and records from the first
    // princess on.
    testsupport::GameEventLog events;
};

// Death and removal can both lead to the report, so the first part takes both paths with one
// princess and still expects a single event.
TEST_F(PrincessTest, DeathPostsVictoryDeathOnceAndErasingPostsNothing)
{
    Entity* princess = place("Princess", 40.0f, 4.0f);
    componentOf<Component_Defense>(*princess, "Defense")->die(DamageInfo{10.0f, damage_types::Physical, nullptr});
    princess->remove(removal_causes::died);
    manager->flushPending();
    EXPECT_EQ(events.count("victoryDeath"), 1) << "once, though she both died and was removed";

    for (const StringHash& cause : {removal_causes::arbitrary, removal_causes::erased}) {
        SCOPED_TRACE(cause.text());
        // Starts the count afresh for each cause, so the expected 0 or 1 belongs to this princess
        // alone.
        events.names.clear();
        Entity* another = place("Princess", 40.0f, 4.0f);
        another->remove(cause);
        manager->flushPending();
        // A removal for an arbitrary reason still counts as losing her, while erasing her is
        // silent.
        EXPECT_EQ(events.count("victoryDeath"), cause == removal_causes::erased ? 0 : 1);
    }
}

// Follows one full change from walking to crying and back, then draws many counts directly,
// because a single cry could not show the limits of the range.
TEST_F(PrincessTest, SheWalksThenCriesBetweenTheLimitsOfHerCount)
{
    addTemplate(R"({"type": "SiegeTestPrincess", "properties": {"categories": ["HUMAN"]},
        "components": [{"type": "Render", "pfg": "GameResources/Graphics/Entities/Princess.pfg", "frame": "Walk0",
                        "scale": 0.5},
            {"type": "Animation", "animID": "Walk", "frameRate": 0.05, "playing": 1, "looping": 1},
            {"type": "HitBox", "rect": [0, 0, 4, 9]}, {"type": "Physics", "canBeBuried": 0},
            {"type": "Motion", "canWalk": 1, "groundMaxSpeed": 0.1},
            {"type": "MovementH", "amplitude": -1}, {"type": "Princess"}]})");
    Entity* princess = place("SiegeTestPrincess", 40.0f, 4.0f);
    Component_Princess* p = princessOf(princess);
    EXPECT_FLOAT_EQ(p->cryTime, 4.0f) << "a fresh princess walks the shortest time first";
    // The 3.9 seconds end just before the 4.0 of cryTime, and the half second after it spans that
    // moment. Crying that starts too early or too late fails on one side or the other.
    run(3.9f);
    EXPECT_FALSE(p->isCrying());
    ASSERT_TRUE(tickUntil([&] { return p->isCrying(); }, 0.5f));
    EXPECT_GE(p->cryCount, 2);
    EXPECT_LE(p->cryCount, 8);
    EXPECT_FALSE(Component_MovementH::get(princess)->isEnabled());
    EXPECT_EQ(animationOf(princess), "Cry");
    ASSERT_TRUE(tickUntil([&] { return !p->isCrying(); }, 10.0f)) << "walks on after her crying";
    EXPECT_TRUE(Component_MovementH::get(princess)->isEnabled());
    EXPECT_EQ(animationOf(princess), "Walk");
    // The next walking time is drawn anew when she stops, and it may last longer than the first
    // one but never less than 4 seconds.
    EXPECT_GE(p->cryTime, 4.0f);
    EXPECT_LE(p->cryTime, 32.0f);

    // Every count of the range turns up, and nothing outside it.
    std::vector<int> seen;
    // Calls start and stop directly, without ticks. With seven possible counts, even draws would
    // miss one given count in 300 tries with a chance of about (6/7)^300, which is practically
    // zero.
    for (int i = 0; i < 300; ++i) {
        p->startCrying(DT);
        seen.push_back(p->cryCount);
        p->stopCrying();
    }
    EXPECT_EQ(*std::min_element(seen.begin(), seen.end()), 2);
    EXPECT_EQ(*std::max_element(seen.begin(), seen.end()), 8);
}

// Sends a crying princess through a save and a load of the whole manager. The count is set to 3 by
// hand, so the loaded value can be compared with a known one and not with a random draw.
TEST_F(PrincessTest, SavedMidCryShePicksUpWhereSheLeftOff)
{
    Entity* princess = place("Princess", 40.0f, 4.0f);
    Component_Princess* p = princessOf(princess);
    p->startCrying(DT);
    p->cryCount = 3;
    std::unique_ptr<JSONNode> saved(manager->serializeEntities());
    manager->clear();
    manager->flushPending();
    manager->deserializeEntities(saved.get());
    manager->flushPending();
    // The old pointers belong to entities that were cleared, so the loaded princess is looked up
    // by her type.
    std::vector<Entity*> back = live("Princess");
    ASSERT_EQ(back.size(), 1u);
    Entity* loaded = back[0];
    // Loading goes through the manager alone here, so the board's ready event is sent by hand
    // before her crying state is checked.
    loaded->dispatch(EventBoardReady(board.get(), &board_ready_reasons::Created));
    Component_Princess* q = princessOf(loaded);
    EXPECT_TRUE(q->isCrying()) << "still crying after the load";
    EXPECT_EQ(q->cryCount, 3);
    EXPECT_FALSE(Component_MovementH::get(loaded)->isEnabled());
    ASSERT_TRUE(tickUntil([&] { return !q->isCrying(); }, 10.0f)) << "cries the rest, then walks";
    EXPECT_TRUE(Component_MovementH::get(loaded)->isEnabled());
}

// ---------------------------------------------------------------- walking attacker

class WalkingAttackerTest : public SiegeBoard {
protected:
    static Component_WalkingAttacker* attackerOf(Entity* entity)
    {
        return componentOf<Component_WalkingAttacker>(*entity, "WalkingAttacker");
    }
    // Builds the collision event by hand, so the walker's answer can be tested without moving
    // bodies into each other or running a tick. The side is seen from the walker that receives the
    // event.
    static void bump(Entity* walker, Entity* other, int32_t side)
    {
        EventCollision hit;
        hit.other = other;
        hit.side = side;
        hit.otherCategories = other->getCategories();
        walker->dispatch(hit);
    }
};

// Three bumps, one after the other: a living target, a dead one that is still on the board, and a
// living body without the target's category. Just the first may start an attack.
TEST_F(WalkingAttackerTest, ItAttacksATargetItBumpsIntoAndWalksOnWhenItGoes)
{
    Entity* guard = place("SiegeGuard", 30.0f, 4.0f);
    walk(guard, 1);
    Entity* victim = place("SiegeTestTarget", 34.5f, 4.0f);
    Component_WalkingAttacker* w = attackerOf(guard);
    auto* attack = componentOf<Component_Attack>(*guard, "Attack");
    bump(guard, victim, EventCollision::Right);
    EXPECT_TRUE(attack->isAttacking());
    EXPECT_EQ(w->getTarget(), victim);
    EXPECT_FALSE(Component_MovementH::get(guard)->isEnabled());

    victim->remove(removal_causes::died);
    // The removal is carried out here, and the walker must drop its target in the same step, since
    // no tick follows before the checks.
    manager->flushPending();
    EXPECT_EQ(w->getTarget(), nullptr);
    EXPECT_FALSE(attack->isAttacking()) << "the swing stops with its target gone";
    EXPECT_TRUE(Component_MovementH::get(guard)->isEnabled());

    // A dead target and a body that is no target are left alone.
    Entity* dead = place("SiegeTestTarget", 34.5f, 4.0f);
    componentOf<Component_Defense>(*dead, "Defense")->die(DamageInfo{100.0f, damage_types::Physical, nullptr});
    bump(guard, dead, EventCollision::Right);
    EXPECT_FALSE(attack->isAttacking());
    Entity* crate = place("Barricade", 34.5f, 4.0f);
    bump(guard, crate, EventCollision::Right);
    EXPECT_FALSE(attack->isAttacking());
}

// The same hurt event is sent twice, once to an idle guard and once to a fighting one, so having a
// target is what makes the difference.
TEST_F(WalkingAttackerTest, AHitFromBehindTurnsItOnlyWithoutATarget)
{
    Entity* guard = place("SiegeGuard", 50.0f, 4.0f);
    walk(guard, 1);
    Entity* behind = place("SiegeTestTarget", 40.0f, 4.0f);
    EventHurt hurt;
    hurt.source = behind;
    guard->dispatch(hurt);
    EXPECT_EQ(Component_MovementH::get(guard)->getDirX(), -1) << "turns to face the attacker";

    // Turned forward again first; otherwise the guard would still face left from the first hit and
    // the last check could not tell whether it had ignored the second.
    walk(guard, 1);
    Entity* ahead = place("SiegeTestTarget", 54.5f, 4.0f);
    bump(guard, ahead, EventCollision::Right);
    ASSERT_EQ(attackerOf(guard)->getTarget(), ahead);
    guard->dispatch(hurt);
    EXPECT_EQ(Component_MovementH::get(guard)->getDirX(), 1) << "busy with its target";
}

// Goes through the conditions for the push: same kind, same direction, and a bump on the side it
// walks toward. Each counterexample changes one of them and expects x to stay the same.
TEST_F(WalkingAttackerTest, AWalkerKeepsAGapBehindOneOfItsKindGoingTheSameWay)
{
    Entity* front = place("SiegeGuard", 60.0f, 4.0f);
    Entity* rear = place("SiegeGuard", 55.5f, 4.0f);
    walk(front, 1);
    walk(rear, 1);
    const float halfGap = rear->width * 0.5f;
    // Kept before the bump, because the bump moves the rear walker and the expected shift is
    // worked out from where it stood.
    const float x = rear->x;
    bump(rear, front, EventCollision::Right);
    EXPECT_FLOAT_EQ(Component_WalkingAttacker::getHalfGap(), halfGap);
    // The shift is the free space minus the wanted gap, negative when the two are too close. For
    // walkers 4 wide it is 60 - 59.5 - 2 = -1.5, and one frame of it moves the rear one back by
    // 0.025.
    const float shift = front->x - (x + rear->width) - halfGap;
    EXPECT_NEAR(rear->x, x + DT * shift, 1e-3f) << "eased back toward the gap";

    // Walkers of one kind walking toward each other are not pushed.
    walk(front, -1);
    const float before = rear->x;
    bump(rear, front, EventCollision::Right);
    EXPECT_FLOAT_EQ(rear->x, before);
    // Nor is a walker hit from behind.
    walk(front, 1);
    bump(rear, front, EventCollision::Left);
    EXPECT_FLOAT_EQ(rear->x, before);

    // The gap of the first walker holds for the run of this board.
    addTemplate(R"({"type": "SiegeTestWideGuard", "components": [{"type": "HitBox", "rect": [0, 0, 9, 9]},
        {"type": "Physics", "canBeBuried": 0}, {"type": "Motion", "canWalk": 1}, {"type": "MovementH"},
        {"type": "WalkingAttacker", "isTarget": {"type": "HasCategory", "categories": ["HUMAN"]}}]})");
    // These walkers are 9 wide, so their own half gap would be 4.5. The value must stay that of
    // the guards, which were first.
    Entity* wideFront = place("SiegeTestWideGuard", 90.0f, 4.0f);
    Entity* wideRear = place("SiegeTestWideGuard", 80.5f, 4.0f);
    walk(wideFront, 1);
    walk(wideRear, 1);
    bump(wideRear, wideFront, EventCollision::Right);
    EXPECT_FLOAT_EQ(Component_WalkingAttacker::getHalfGap(), halfGap);
}

TEST_F(WalkingAttackerTest, WithoutATargetTestItAttacksNothingAndSaysSoOnce)
{
    addTemplate(R"({"type": "SiegeTestBlindGuard", "components": [{"type": "HitBox", "rect": [0, 0, 4, 9]},
        {"type": "Physics", "canBeBuried": 0}, {"type": "Motion", "canWalk": 1}, {"type": "MovementH"},
        {"type": "Attack"}, {"type": "WalkingAttacker"}]})");
    // The capture starts before the guard is placed, because the message comes while it is being
    // set up. It is counted before the bump.
    testsupport::LogCapture logs;
    Entity* guard = place("SiegeTestBlindGuard", 30.0f, 4.0f);
    EXPECT_EQ(logs.count("[WalkingAttacker]"), 1);
    Entity* victim = place("SiegeTestTarget", 34.5f, 4.0f);
    // Without a target test even a body that other guards would attack is left alone; the template
    // does have an Attack component, so a missing one is not the reason.
    bump(guard, victim, EventCollision::Right);
    EXPECT_FALSE(componentOf<Component_Attack>(*guard, "Attack")->isAttacking());
}

// ---------------------------------------------------------------- walking launcher

class WalkingLauncherTest : public SiegeBoard {
protected:
    Entity* placeArcher(float x, int direction)
    {
        Entity* archer = place("SiegeArcher", x, 4.0f);
        walk(archer, direction);
        return archer;
    }
    static Component_WalkingLauncher* launcherOf(Entity* entity)
    {
        return componentOf<Component_WalkingLauncher>(*entity, "WalkingLauncher");
    }
};

// First asks searchTarget directly, which needs no ticks, and then lets the archer find the target
// on its own and shoot.
TEST_F(WalkingLauncherTest, ItShootsTheNearestTargetInItsLineOfFire)
{
    Entity* archer = placeArcher(20.0f, 1);
    Entity* near = place("SiegeTestTarget", 40.0f, 4.0f);
    Entity* far = place("SiegeTestTarget", 50.0f, 4.0f);
    place("SiegeTestTarget", 5.0f, 4.0f); // behind it
    Component_WalkingLauncher* w = launcherOf(archer);
    EXPECT_EQ(w->searchTarget(), near);
    near->remove(removal_causes::arbitrary);
    manager->flushPending();
    EXPECT_EQ(w->searchTarget(), far);

    // The wall stands at columns 30 and 31, between the archer at 20 and the target at 50, and
    // reaches down to the floor. It is cleared again before the archer is left to search by
    // itself.
    paint(30, 4, 31, 30, "Wall");
    EXPECT_EQ(w->searchTarget(), nullptr) << "a wall on the launch row hides the target";
    clearCells(30, 4, 31, 30);

    ASSERT_TRUE(tickUntil([&] { return w->getTarget() == far; }, 2.0f));
    auto* launcher = componentOf<Component_Launcher>(*archer, "Launcher");
    EXPECT_TRUE(launcher->active);
    // The launcher has a facing of its own, which must follow the archer's when it starts
    // shooting.
    EXPECT_TRUE(launcher->facingRight);
    EXPECT_FALSE(Component_MovementH::get(archer)->isEnabled());
    EXPECT_TRUE(tickUntil([&] { return !live("SiegeArrow").empty(); }, 3.0f)) << "shoots";
}

// A target can be lost without dying or being removed: it just has to leave the archer's reach,
// and the archer must then stop the launcher and walk again.
TEST_F(WalkingLauncherTest, ItStopsWhenTheTargetLeavesItsReach)
{
    Entity* archer = placeArcher(20.0f, 1);
    Component_WalkingLauncher* w = launcherOf(archer);
    Entity* target = place("SiegeTestTarget", 40.0f, 4.0f);
    ASSERT_TRUE(tickUntil([&] { return w->getTarget() == target; }, 2.0f));
    // Out of reach upward: more than 1.5 times the archer's height.
    target->setPosition(40.0f, 4.0f + archer->height * 2.0f);
    // Without gravity the target stays up there; it would otherwise fall back into reach before
    // the archer had looked again.
    componentOf<Component_Physics>(*target, "Physics")->setGravityEnabled(false);
    ASSERT_TRUE(tickUntil([&] { return w->getTarget() == nullptr; }, 2.0f));
    EXPECT_FALSE(componentOf<Component_Launcher>(*archer, "Launcher")->active);
    EXPECT_TRUE(Component_MovementH::get(archer)->isEnabled()) << "walks on";
}

TEST_F(WalkingLauncherTest, NearTheLeftEdgeItLooksOnlyAsFarAsTheEdgeAndDrowningItNeitherSearchesNorKeeps)
{
    // The archer looks left from x = 6, with less board on that side than on the other. The target
    // at 0.5 stands almost at the edge, so a search cut off too early would miss it.
    Entity* archer = placeArcher(6.0f, -1);
    Component_WalkingLauncher* w = launcherOf(archer);
    Entity* target = place("SiegeTestTarget", 0.5f, 4.0f);
    EXPECT_EQ(w->searchTarget(), target);

    auto* drown = componentOf<Component_Drown>(*archer, "Drown");
    ASSERT_NE(drown, nullptr);
    ASSERT_TRUE(tickUntil([&] { return w->getTarget() == target; }, 2.0f));
    // The flag is set directly, so no water is needed. Target and archer are otherwise unchanged,
    // which leaves the drowning as the reason for letting go.
    drown->drowning = true;
    ASSERT_TRUE(tickUntil([&] { return w->getTarget() == nullptr; }, 2.0f)) << "drowning, it lets the target go";
    // Waits as long as the archer was given to find this target before, so still having none means
    // that the search has stopped.
    run(2.0f);
    EXPECT_EQ(w->getTarget(), nullptr) << "and searches no more";
}

// The hold has to stop a shot that is already going on: the target is dropped and the launcher
// switched off inside beginControl, with no tick in between.
TEST_F(WalkingLauncherTest, TakenOverItLetsGoOfItsTarget)
{
    Entity* archer = placeArcher(20.0f, 1);
    Component_WalkingLauncher* w = launcherOf(archer);
    Entity* target = place("SiegeTestTarget", 40.0f, 4.0f);
    ASSERT_TRUE(tickUntil([&] { return w->getTarget() == target; }, 2.0f));
    auto* hold = dynamic_cast<Component_ControlByOtherEntity*>(archer->findComponent(StringHash("ControlByOther")));
    ASSERT_NE(hold, nullptr);
    // The target itself serves as the holder, so it is still alive and in front of the archer;
    // letting go comes from the take-over and not from losing sight of it.
    hold->beginControl(target, -1.0f);
    EXPECT_EQ(w->getTarget(), nullptr);
    EXPECT_FALSE(w->isEnabled());
    EXPECT_FALSE(componentOf<Component_Launcher>(*archer, "Launcher")->active);
    EXPECT_FALSE(physicsOf(archer)->gravityEnabled);
    hold->release(target);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_TRUE(physicsOf(archer)->gravityEnabled);
}

} // namespace
