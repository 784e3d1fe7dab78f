#include <cmath>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "DisastersTestSupport.h"
#include "components/disasters/Component_Earthquake.h"
#include "components/reactions/Component_Eroded.h"
#include "foundation/Random.h"
#include "support/LogCapture.h"

namespace {

using reactiontest::componentOf;
using reactiontest::JSONNode;
using reactiontest::RemovalLog;
using Quake = Component_Earthquake;

// A 60 x 40 board whose ten lowest rows are sand over a row of stone.
class DisastersTestEarthquake : public disastertest::DisasterBoard {
protected:
    void SetUp() override
    {
        boardWidth = 60;
        boardHeight = 40;
        DisasterBoard::SetUp();
        addTemplate(R"({"type": "Earthquake", "components": [{"type": "Earthquake"}]})");
        addTemplate(R"({"type": "EarthquakeSeed", "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]},
            {"type": "EarthquakeSeed"}]})");
        addTemplate(R"({"type": "Shed", "properties": {"categories": ["BUILDING"]},
            "components": [{"type": "HitBox", "rect": [0, 0, 3, 3]}, {"type": "Eroded"}]})");
        paint(0, 0, 59, 0, "Stone");
        paint(0, 1, 59, 9, "Sand");
    }
    Quake* quakeAt(float x, float y, const char* settings = nullptr)
    {
        Entity* entity = place("Earthquake", x, y);
        Quake* quake = componentOf<Quake>(*entity, "Earthquake");
        if (settings != nullptr) settle(quake, settings);
        return quake;
    }
    // Steps until the quake's entity has left (at most a minute of game time).
    int runOut(Entity* entity)
    {
        RemovalLog removals;
        removals.watch(entity);
        int steps = 0;
        while (removals.causes.empty() && steps < 3600) {
            step();
            ++steps;
        }
        manager->flushPending();
        EXPECT_TRUE(removals.removedAs(removal_causes::finished));
        return steps;
    }
};

// The plan: R is odd and within the bounds, each wave's columns lie within its half width,
// the epicentre never gets a push, and more than six waves or reversed ranges stay defined.
TEST_F(DisastersTestEarthquake, PlansOddRadiiAndWavesWithinTheirHalfWidth)
{
    struct Case {
        const char* settings;
        size_t waves;
        float halfWidth; // of the first wave
    };
    const Case cases[] = {
        {R"({"minRadius": 9, "maxRadius": 9, "waveCount": 1})", 1, 2.0f * 1.5f * 9.0f / 7.0f},
        {R"({"minRadius": 10, "maxRadius": 10, "waveCount": 2})", 2, 2.0f * 1.5f * 11.0f / 7.0f},
        {R"({"minRadius": 17, "maxRadius": 17, "waveCount": 9})", 6, 2.0f * 1.5f * 17.0f / 7.0f},
        {R"({"minRadius": 13, "maxRadius": 5, "seedMinStrength": 6, "seedMaxStrength": 2, "waveCount": 1})", 1,
         2.0f * 1.5f * 13.0f / 7.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        Quake* quake = quakeAt(30.0f, 10.0f, c.settings);
        quake->start(30);
        EXPECT_EQ(quake->waveDelays.size(), c.waves);
        EXPECT_FLOAT_EQ(quake->waveDelays.front(), 0.0f);
        ASSERT_FALSE(quake->delayedPushes.empty());
        for (const Quake::DelayedPush& delayed : quake->delayedPushes) {
            EXPECT_NE(delayed.push.col, 30);
            EXPECT_GE(delayed.push.targetHeight, 1.0f);
            if (c.waves == 1) {
                EXPECT_GE(float(delayed.push.col), std::floor(30.0f - c.halfWidth));
                EXPECT_LT(float(delayed.push.col), 30.0f + c.halfWidth + 0.5f);
            }
        }
        EXPECT_EQ(quake->pushes.count(30), 1u) << "the epicentre keeps the quake alive";
        EXPECT_FLOAT_EQ(quake->pushes[30].targetHeight, 0.0f);
        quake->getOwner()->remove(removal_causes::arbitrary);
        manager->flushPending();
    }
    // Default radii: always odd, 9 ... 17.
    std::set<int> radii;
    for (int seed = 1; seed <= 40; ++seed) {
        qz::tools::srand(uint32_t(seed));
        Quake* quake = quakeAt(30.0f, 10.0f, R"({"waveCount": 1})");
        quake->start(30);
        int reach = 0;
        for (const Quake::DelayedPush& delayed : quake->delayedPushes) reach = std::max(reach, delayed.push.col - 30);
        radii.insert(reach);
        quake->getOwner()->remove(removal_causes::arbitrary);
        manager->flushPending();
    }
    EXPECT_GE(radii.size(), 2u);
    EXPECT_LE(*radii.rbegin(), int(2.0f * 1.5f * 17.0f / 7.0f) + 1);
}

// A whole quake: the epicentre never rises, the ground around it does, and the entity leaves
// when the lists are empty; the run is pinned by its grid hash.
TEST_F(DisastersTestEarthquake, RunsItsWavesLeavesTheEpicentreAndEnds)
{
    qz::tools::srand(82);
    Quake* quake = quakeAt(30.0f, 10.0f, R"({"minCrackCount": 0, "maxCrackCount": 0})");
    const int epicentre = surfaceOf(30);
    quake->start(30);
    Entity* entity = quake->getOwner();
    int highest = 0;
    RemovalLog removals;
    removals.watch(entity);
    for (int i = 0; i < 3600 && removals.causes.empty(); ++i) {
        step();
        EXPECT_LE(surfaceOf(30), epicentre) << "step " << i;
        for (int x = 20; x <= 40; ++x) highest = std::max(highest, surfaceOf(x));
    }
    manager->flushPending();
    EXPECT_TRUE(removals.removedAs(removal_causes::finished));
    EXPECT_GT(highest, epicentre) << "the waves lifted the ground";
    EXPECT_EQ(gridHash(*grid), 3229094592722188101ull) << "the pinned run";
    EXPECT_EQ(cellsOf("Stone").size() > 60u, true) << "stone fills the lifted columns";
}

// A column pushed again while it rises keeps rising: the whole cells still to come are added
// to the new target, and the timer is placed where the eased curve already is.
TEST_F(DisastersTestEarthquake, AColumnPushedTwiceKeepsRising)
{
    Quake* quake = quakeAt(30.0f, 10.0f);
    Quake::ColPush& running = quake->pushes[34];
    running.col = 34;
    running.lastSurfaceY = 10;
    running.targetHeight = 6.0f;
    running.currentHeight = 3.0f; // where the eased curve is at 0.2 of 2 seconds
    running.timer = 0.2f;
    running.timeTarget = 2.0f;
    running.chance = 0.3f;
    Quake::DelayedPush next;
    next.delay = 0.0f;
    next.push.col = 34;
    next.push.lastSurfaceY = 10;
    next.push.targetHeight = 3.0f;
    next.push.timeTarget = 0.5f;
    next.push.chance = 0.6f;
    quake->delayedPushes.push_back(next);
    const float dt = 1.0f / 60.0f;
    step(dt);
    ASSERT_EQ(quake->pushes.count(34), 1u);
    const Quake::ColPush& merged = quake->pushes[34];
    // The step first eases the running push to 3.17 cells: floor(6 - 3.17) + 3.
    EXPECT_FLOAT_EQ(merged.targetHeight, 5.0f);
    EXPECT_FLOAT_EQ(merged.timeTarget, 2.5f);
    EXPECT_FLOAT_EQ(merged.chance, 0.6f);
    EXPECT_FLOAT_EQ(merged.accumChance, 0.6f);
    EXPECT_NEAR(merged.timer, merged.currentHeight / merged.targetHeight * 2.5f, 1e-5f);
}

// A fixed seed gives one grid 50 steps into a quake; saved there and read into a fresh quake
// on a board with the same cells, the next step gives the same grid as the running quake's.
TEST_F(DisastersTestEarthquake, ASavedQuakeResumesWhereItWas)
{
    qz::tools::srand(7);
    Quake* quake = quakeAt(30.0f, 10.0f);
    quake->start(30);
    for (int i = 0; i < 50; ++i) step();
    ASSERT_FALSE(quake->delayedPushes.empty() && quake->pushes.empty());
    EXPECT_EQ(gridHash(*grid), 15651746097384802675ull) << "the pinned run";
    std::unique_ptr<JSONNode> saved(quake->serialize());
    ASSERT_NE(saved->get("pushes"), nullptr);
    ASSERT_NE(saved->get("delayedPushes"), nullptr);

    // The same cells on a second board.
    GameBoard other;
    ASSERT_TRUE(other.reset(boardWidth, boardHeight));
    for (uint32_t y = 0; y < grid->getHeight(); ++y)
        for (uint32_t x = 0; x < grid->getWidth(); ++x)
            if (const Particle* p = grid->getParticle(x, y)) other.getGrid()->addParticle(x, y, p->getType());
    Entity* copy = other.getEntityManager()->createEntity(30.0f, 10.0f, "Earthquake");
    other.getEntityManager()->flushPending();
    copy->dispatch(EventBoardReady(&other, &board_ready_reasons::Created));
    Quake* resumed = componentOf<Quake>(*copy, "Earthquake");
    ASSERT_TRUE(resumed->deserialize(saved.get()));
    EXPECT_EQ(resumed->pushes.size(), quake->pushes.size());
    EXPECT_EQ(resumed->delayedPushes.size(), quake->delayedPushes.size());
    EXPECT_EQ(resumed->cracks.size(), quake->cracks.size());
    EXPECT_EQ(gridHash(*other.getGrid()), gridHash(*grid));

    const uint32_t state = qz::tools::randomState();
    step();
    qz::tools::srand(state);
    other.getEntityManager()->update(1.0f / 60.0f, false);
    EXPECT_EQ(gridHash(*other.getGrid()), gridHash(*grid));
}

// Incomplete entries of the saved lists are skipped; a push without "col" never makes one.
TEST_F(DisastersTestEarthquake, IncompleteSavedEntriesAreSkipped)
{
    Quake* quake = quakeAt(30.0f, 10.0f);
    settle(quake, R"({"pushes": [{"lastSurfaceY": 3}, {"col": 4, "lastSurfaceY": 3},
        {"col": 5, "lastSurfaceY": 3, "lastFloorY": 1, "targetHeight": 2, "currentHeight": 0, "timer": 0,
         "timeTarget": 1, "depth": 3, "accumChance": 0.5, "chance": 0.5, "spawnedCount": 0}],
        "delayedPushes": [{"delay": "soon", "push": {}}, {"delay": 1}],
        "cracks": [{"timer": 0, "targetTimer": 1, "posX": 3, "posY": 9, "dirX": 0.3, "dirY": -0.9, "currentY": 0,
                    "height": 5.0}, {"timer": 0}]})");
    EXPECT_EQ(quake->pushes.size(), 1u);
    EXPECT_EQ(quake->pushes.count(5), 1u);
    EXPECT_TRUE(quake->delayedPushes.empty());
    ASSERT_EQ(quake->cracks.size(), 1u);
    EXPECT_EQ(quake->cracks[0].height, 5);
}

// A seed hands over on its first touch of the ground only; a quake nobody started leaves on
// its first step.
TEST_F(DisastersTestEarthquake, TheSeedStartsAQuakeWhenItTouchesTheGround)
{
    Entity* seed = place("EarthquakeSeed", 20.0f, 10.0f);
    RemovalLog removals;
    removals.watch(seed);
    EventCollision onEntity;
    onEntity.other = seed;
    seed->dispatch(onEntity);
    EXPECT_TRUE(removals.causes.empty());
    EXPECT_TRUE(manager->getEntitiesByType("Earthquake").empty());

    EventCollision onGround;
    onGround.particle = grid->getParticle(20, 9);
    onGround.side = EventCollision::Bottom;
    seed->dispatch(onGround);
    EXPECT_TRUE(removals.removedAs(removal_causes::notPlaced));
    manager->flushPending();
    const auto quakes = manager->getEntitiesByType("Earthquake");
    ASSERT_EQ(quakes.size(), 1u);
    Quake* quake = componentOf<Quake>(*quakes[0], "Earthquake");
    EXPECT_FALSE(quake->delayedPushes.empty());

    Quake* idle = quakeAt(40.0f, 10.0f);
    EXPECT_EQ(runOut(idle->getOwner()), 1);
}

// Component_EarthquakeSeed at the board's right edge: the quake's entity stays on the board;
// and where the "Earthquake" template carries no quake, the seed still leaves on touching the
// ground and says why nothing shook.
TEST_F(DisastersTestEarthquake, Component_EarthquakeSeedAtTheEdgeOrWithoutAQuakeStillLeaves)
{
    Entity* edge = place("EarthquakeSeed", 59.0f, 10.0f);
    ASSERT_NE(edge, nullptr);
    edge->x = 75.0f; // carried past the edge by a push before it landed
    EventCollision onGround;
    onGround.particle = grid->getParticle(59, 9);
    onGround.side = EventCollision::Bottom;
    edge->dispatch(onGround);
    manager->flushPending();
    auto quakes = manager->getEntitiesByType("Earthquake");
    ASSERT_EQ(quakes.size(), 1u);
    EXPECT_LT(quakes[0]->x, 60.0f);
    quakes[0]->remove(removal_causes::arbitrary);
    manager->flushPending();

    addTemplate(R"({"type": "Earthquake", "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]}]})");
    Entity* seed = place("EarthquakeSeed", 30.0f, 10.0f);
    RemovalLog removals;
    removals.watch(seed);
    testsupport::LogCapture log;
    onGround.particle = grid->getParticle(30, 9);
    seed->dispatch(onGround);
    EXPECT_TRUE(removals.removedAs(removal_causes::notPlaced));
    EXPECT_TRUE(log.contains("[EarthquakeSeed]"));
}

// A building under a rising column erodes by at least 0.1 for each push, once per step.
TEST_F(DisastersTestEarthquake, BuildingsOnARisingColumnErode)
{
    Quake* quake = quakeAt(30.0f, 10.0f);
    Entity* shed = place("Shed", 10.0f, 10.0f);
    auto* eroded = componentOf<Component_Eroded>(*shed, "Eroded");
    quake->pushEntities(11, 10, 1);
    EXPECT_NEAR(eroded->erosion, 0.1f, 1e-6f);
    quake->pushEntities(12, 10, 1);
    EXPECT_NEAR(eroded->erosion, 0.1f, 1e-6f) << "pushed once per step";
}

} // namespace

namespace {

// The melee attack's earthquake finds the quake through its starter seam and plans it there.
TEST_F(DisastersTestEarthquake, TheAttacksQuakeStartsThroughItsSeam)
{
    Quake* quake = quakeAt(30.0f, 10.0f);
    EarthquakeStarter* starter = dynamic_cast<EarthquakeStarter*>(quake);
    ASSERT_NE(starter, nullptr);
    starter->start(30);
    EXPECT_FALSE(quake->delayedPushes.empty());
    EXPECT_EQ(quake->waveDelays.size(), 3u);
}

} // namespace
