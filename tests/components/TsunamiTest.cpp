#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "DisastersTestSupport.h"
#include "components/disasters/Component_Tsunami.h"
#include "entities/Component_Defense.h"
#include "foundation/JSONNode.h"
#include "foundation/Random.h"

namespace {

using reactiontest::componentOf;
using reactiontest::JSONNode;
using reactiontest::RemovalLog;

// The removal's cause and the wave as it was when it left: the entity and its component are
// gone once the step that removed it is over.
class WaveEnd : public RemovalLog {
public:
    explicit WaveEnd(const Component_Tsunami* wave) : wave(wave) {}
    void onEntityEvent(const EntityEvent& event) override
    {
        RemovalLog::onEntityEvent(event);
        leftToRight = wave->leftToRight;
        lifetime = wave->lifetime;
        lifetimeTotal = wave->lifetimeTotal;
        waveHeight = wave->waveHeight;
    }

    const Component_Tsunami* wave;
    bool leftToRight = false;
    float lifetime = 0.0f;
    float lifetimeTotal = 0.0f;
    int32_t waveHeight = -1;
};

class DisastersTestTsunami : public disastertest::DisasterBoard {
protected:
    uint32_t tsunamiBoardWidth = 60;

    void SetUp() override
    {
        boardWidth = tsunamiBoardWidth;
        boardHeight = 30;
        DisasterBoard::SetUp();
        addTemplate(R"({"type": "Wave", "components": [{"type": "HitBox", "rect": [0, 0, 2, 12]},
            {"type": "Tsunami", "_speed": 60, "_overrides": ["Steam"], "_transmutes": [["Lava", "DarkStone"]]}]})");
        addTemplate(R"({"type": "DryWave", "components": [{"type": "HitBox", "rect": [0, 0, 2, 12]},
            {"type": "Tsunami"}]})");
        addTemplate(R"({"type": "Villager", "components": [{"type": "HitBox", "rect": [0, 0, 2, 3]},
            {"type": "Defense", "_maxHealth": 50, "_invulnTime": 0}]})");
    }
    Component_Tsunami* waveAt(float x, float y)
    {
        Entity* entity = place("Wave", x, y);
        return entity != nullptr ? componentOf<Component_Tsunami>(*entity, "Tsunami") : nullptr;
    }
    // Steps until the entity leaves; the number of steps.
    int runOut(Entity* entity, RemovalLog& removals)
    {
        removals.watch(entity);
        int steps = 0;
        while (removals.causes.empty() && steps < 10000) {
            step();
            ++steps;
        }
        manager->flushPending();
        return steps;
    }
};

// Placed on the left it runs right, on the right it runs left; the crossing takes width /
// speed seconds and the wave stands as high as the entity's middle row.
TEST_F(DisastersTestTsunami, CrossesTheWholeBoardInWidthOverSpeedSeconds)
{
    struct Case {
        float x;
        bool rightward;
    };
    for (const Case& c : {Case{10.0f, true}, Case{40.0f, false}}) {
        SCOPED_TRACE(c.x);
        clearCells();
        Component_Tsunami* wave = waveAt(c.x, 0.0f);
        WaveEnd end(wave);
        const int steps = runOut(wave->getOwner(), end);
        EXPECT_TRUE(end.removedAs(removal_causes::finished));
        EXPECT_EQ(end.leftToRight, c.rightward);
        EXPECT_FLOAT_EQ(end.lifetimeTotal, 1.0f); // 60 columns at 60 per second
        EXPECT_NEAR(steps, 61, 2);
        EXPECT_EQ(end.waveHeight, 6);
        // The wave grows from three rows to six: every column holds water in its three lowest
        // rows, the last one in all six, and nothing lies above the wave.
        const std::set<reactiontest::Cell> water = cellsOf("Water");
        for (const reactiontest::Cell& cell : box(0, 0, 59, 2)) EXPECT_EQ(water.count(cell), 1u);
        const int last = c.rightward ? 59 : 0;
        for (const reactiontest::Cell& cell : box(last, 0, last, 5)) EXPECT_EQ(water.count(cell), 1u);
        for (const reactiontest::Cell& cell : water) EXPECT_LT(cell.second, 6);
    }
}

// Only the listed elements change: empty cells flood, overrides become water, transmutes
// their target, and anything else (a wall) is flowed around and stays.
TEST_F(DisastersTestTsunami, ChangesOnlyTheListedElements)
{
    paint(5, 0, 5, 1, "Steam");
    paint(8, 0, 8, 1, "Lava");
    paint(12, 0, 12, 1, "Wall");
    paint(14, 0, 14, 1, "DarkStone");
    Component_Tsunami* wave = waveAt(0.0f, 0.0f);
    wave->waveBlock = 2.0f; // never blocked
    RemovalLog removals;
    runOut(wave->getOwner(), removals);
    EXPECT_EQ(cellsOf("Steam").size(), 0u);
    EXPECT_EQ(cellsOf("Wall"), box(12, 0, 12, 1));
    EXPECT_EQ(cellsOf("DarkStone"), (std::set<reactiontest::Cell>{{8, 0}, {8, 1}, {14, 0}, {14, 1}}));
    EXPECT_TRUE(cellsOf("Lava").empty());
}

// Past "waveBlock" a column closed near the top lowers the wave to the opening below it, and a
// column with no opening of minHoleHeight rows ends the wave; before it, walls never stop it.
TEST_F(DisastersTestTsunami, ObstaclesShapeAndStopTheWaveOnlyAfterWaveBlock)
{
    paint(40, 4, 40, 5, "Wall"); // closes the top of column 40: the opening 0..3 stays
    paint(50, 0, 50, 5, "Wall"); // a dam with no opening at all
    paint(10, 0, 10, 5, "Wall"); // before the block share: flowed around
    Component_Tsunami* wave = waveAt(0.0f, 0.0f);
    WaveEnd end(wave);
    runOut(wave->getOwner(), end);
    EXPECT_TRUE(end.removedAs(removal_causes::finished));
    EXPECT_EQ(end.waveHeight, 3) << "the row under the wall that closes the opening";
    EXPECT_LT(end.lifetime, end.lifetimeTotal) << "the dam ended the wave";
    for (const reactiontest::Cell& cell : cellsOf("Water")) EXPECT_LT(cell.first, 50);
    EXPECT_EQ(cellsOf("Wall").size(), 14u) << "walls are never destroyed";
}

// Without a "transmutes" list the tsunami cannot be made; an empty list is fine. A villager in
// the wave is hurt and pushed in the direction of travel.
TEST_F(DisastersTestTsunami, NeedsATransmuteListAndHurtsWhatItPasses)
{
    Entity* dry = manager->createEntity(5.0f, 0.0f, "DryWave");
    manager->flushPending();
    EXPECT_EQ(dry, nullptr);

    Entity* villager = place("Villager", 20.0f, 0.0f);
    auto* defense = componentOf<Component_Defense>(*villager, "Defense");
    Component_Tsunami* wave = waveAt(0.0f, 0.0f);
    wave->damages = 4;
    const float health = defense->getHealth();
    for (int i = 0; i < 30; ++i) step();
    EXPECT_LT(defense->getHealth(), health);
}

// A fixed seed gives one grid past the block share over a board with things in the way; the
// wave saved there and read into a fresh board with the same cells takes the same next steps.
TEST_F(DisastersTestTsunami, AFixedSeedGivesOneGridAndASavedWaveResumes)
{
    qz::tools::srand(162);
    paint(5, 0, 5, 1, "Steam");
    paint(8, 0, 8, 1, "Lava");
    paint(12, 0, 12, 1, "Wall");
    paint(44, 4, 44, 5, "Wall"); // lowers the wave when the front gets there
    Component_Tsunami* wave = waveAt(0.0f, 0.0f);
    for (int i = 0; i < 36; ++i) step();
    ASSERT_EQ(wave->waveHeight, 6) << "not yet lowered";
    EXPECT_EQ(gridHash(*grid), 15370217138081296395ull) << "the pinned run";

    std::unique_ptr<JSONNode> saved(wave->getOwner()->serialize());
    std::unique_ptr<JSONNode> cells(JSONNode::newObject());
    grid->writeParticles(*cells);
    GameBoard other;
    ASSERT_TRUE(other.reset(boardWidth, boardHeight));
    other.getGrid()->readParticles(*cells);
    ASSERT_EQ(gridHash(*other.getGrid()), gridHash(*grid));
    Entity* copy = other.getEntityManager()->createEntity(0.0f, 0.0f, "Wave");
    ASSERT_TRUE(copy->deserialize(saved.get()));
    other.getEntityManager()->flushPending();
    copy->dispatch(EventBoardReady(&other, &board_ready_reasons::Created));
    auto* resumed = componentOf<Component_Tsunami>(*copy, "Tsunami");
    EXPECT_FLOAT_EQ(resumed->lifetime, wave->lifetime);
    EXPECT_FLOAT_EQ(resumed->lifetimeTotal, wave->lifetimeTotal);
    EXPECT_EQ(resumed->waveHeight, wave->waveHeight);

    // On past the wall that lowers it: both waves shrink at the same step.
    for (int i = 0; i < 12; ++i) {
        const uint32_t state = qz::tools::randomState();
        step();
        qz::tools::srand(state);
        other.getEntityManager()->update(1.0f / 60.0f, false);
        ASSERT_EQ(gridHash(*other.getGrid()), gridHash(*grid)) << "step " << i;
        ASSERT_EQ(resumed->waveHeight, wave->waveHeight) << "step " << i;
    }
    EXPECT_LT(wave->waveHeight, 6);
}

// On a board 600 cells wide the crossing takes 600 / speed seconds (the shipped wave runs at
// 40) and floods the whole width.
class DisastersTestTsunamiWide : public DisastersTestTsunami {
protected:
    DisastersTestTsunamiWide() { tsunamiBoardWidth = 600; }
};

TEST_F(DisastersTestTsunamiWide, CrossesIn600OverSpeedSeconds)
{
    for (const float speed : {40.0f, 60.0f, 180.0f}) {
        SCOPED_TRACE(speed);
        clearCells();
        Component_Tsunami* wave = waveAt(0.0f, 0.0f);
        wave->speed = speed; // read by the wave's first step
        WaveEnd end(wave);
        const int steps = runOut(wave->getOwner(), end);
        EXPECT_TRUE(end.removedAs(removal_causes::finished));
        EXPECT_FLOAT_EQ(end.lifetimeTotal, 600.0f / speed);
        EXPECT_NEAR(float(steps), 600.0f / speed * 60.0f + 1.0f, 2.0f);
        const std::set<reactiontest::Cell> water = cellsOf("Water");
        size_t flooded = 0;
        for (const reactiontest::Cell& cell : box(0, 0, 599, 2)) flooded += water.count(cell);
        EXPECT_EQ(flooded, 600u * 3u) << "the whole width";
    }
}

} // namespace
