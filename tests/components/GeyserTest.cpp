#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "DisastersTestSupport.h"
#include "components/disasters/Component_Geyser.h"
#include "foundation/JSONNode.h"
#include "foundation/Random.h"
#include "world/ParticleDescriptor.h"
#include "world/TemperatureBehaviour.h"

namespace {

using reactiontest::componentOf;
using reactiontest::JSONNode;

// A geyser of 6 x 3 cells standing at (20, 10) on a 40 x 60 board; the search area is the 20
// columns 13 ... 32 of the rows 12 down to 1 (its middle row is 11).
class DisastersTestGeyser : public disastertest::DisasterBoard {
protected:
    void SetUp() override
    {
        boardWidth = 40;
        boardHeight = 60;
        DisasterBoard::SetUp();
        addTemplate(R"({"type": "Spring", "components": [{"type": "HitBox", "rect": [0, 0, 6, 3]},
            {"type": "Geyser", "_minMaxAbsorbParticleTime": [0.05, 0.05], "_emitOffset": [0, 3], "_heatTemp": 500}]})");
    }
    Component_Geyser* spring()
    {
        Entity* entity = place("Spring", 20.0f, 10.0f);
        return componentOf<Component_Geyser>(*entity, "Geyser");
    }
    // Steps until the geyser erupts; the steps taken (-1: not within ten seconds).
    int untilBurst(Component_Geyser* geyser)
    {
        for (int i = 0; i < 600; ++i) {
            if (geyser->getState() == Component_Geyser::State::Bursting) return i;
            step();
        }
        return -1;
    }
};

// The eruption starts on the 11th fluid cell; fluids not listed and immovable ones stay.
TEST_F(DisastersTestGeyser, EruptsOnTheEleventhFluidCell)
{
    paint(15, 1, 30, 1, "Water"); // 16 cells in the lowest row it searches
    paint(15, 2, 30, 2, "Lava");  // not a fluid it drinks
    Component_Geyser* geyser = spring();
    ASSERT_GE(untilBurst(geyser), 0);
    EXPECT_EQ(geyser->burstParticleSum, 11);
    EXPECT_EQ(cellsOf("Water").size(), 16u - 11u);
    EXPECT_EQ(cellsOf("Lava").size(), 16u);
    ASSERT_EQ(geyser->burstParticleCount.size(), 1u);
    EXPECT_EQ(geyser->burstParticleCount[0].first, StringHash("Steam"));
    EXPECT_EQ(geyser->pickBurstElement(), StringHash("Steam"));
}

// With nothing to drink it erupts with steam after 10 x the absorb interval.
TEST_F(DisastersTestGeyser, EruptsWithSteamWhenDry)
{
    Component_Geyser* geyser = spring();
    EXPECT_FLOAT_EQ(geyser->getWaitingLimit(), 0.5f);
    const int steps = untilBurst(geyser);
    EXPECT_NEAR(steps, 31, 2);
    EXPECT_EQ(geyser->pickBurstElement(), StringHash("Steam"));
}

// The default jet: 48 rows whose half widths grow by one every five rows up to 10; the cells on
// the jet's axis above the geyser get hot during the eruption.
TEST_F(DisastersTestGeyser, TheJetHasItsShapeAndHeatsItsAxis)
{
    Component_Geyser* geyser = spring();
    const std::vector<int32_t>& shape = geyser->getJetShape();
    ASSERT_EQ(shape.size(), 48u);
    EXPECT_EQ(shape[0], 1);
    EXPECT_EQ(shape[5], 2);
    EXPECT_EQ(shape.back(), 10);
    board->getTemperature()->set(23, 14, 20.0f);
    ASSERT_GE(untilBurst(geyser), 0);
    for (int i = 0; i < 40; ++i) step();
    EXPECT_GT(board->getTemperature()->get(23, 14), 450.0f);
}

// An "Immovable" fluid is never drunk, even one the geyser has a gas for: with the water held
// in place it drinks the acid below and erupts on that; with nothing else to drink it erupts
// dry, with steam, and the water stays. (The depot is read afresh for every test.)
TEST_F(DisastersTestGeyser, NeverDrinksAnImmovableFluid)
{
    auto* water = const_cast<ParticleDescriptor*>(ParticleDescriptorDepot::getInstance()->getDescriptor("Water"));
    ASSERT_NE(water, nullptr);
    ASSERT_FALSE(water->hasProperty(ElementProperty::Immovable));
    water->props.set(ElementProperty::Immovable);

    paint(15, 2, 30, 2, "Water"); // met first by the scan, which runs down from row 12
    paint(15, 1, 30, 1, "Acid");
    Component_Geyser* geyser = spring();
    ASSERT_GE(untilBurst(geyser), 0);
    EXPECT_EQ(cellsOf("Water").size(), 16u);
    EXPECT_EQ(cellsOf("Acid").size(), 16u - 11u);
    ASSERT_EQ(geyser->burstParticleCount.size(), 1u);
    EXPECT_EQ(geyser->burstParticleCount[0].first, StringHash("AcidSteam"));

    clearCells();
    paint(15, 1, 30, 2, "Water");
    geyser->getOwner()->remove(removal_causes::arbitrary);
    manager->flushPending();
    geyser = spring();
    ASSERT_GE(untilBurst(geyser), 0);
    EXPECT_EQ(cellsOf("Water").size(), 32u);
    EXPECT_EQ(geyser->burstParticleSum, 0);
    EXPECT_EQ(geyser->pickBurstElement(), StringHash("Steam"));
}

// A fixed seed gives one grid after a drink and an eruption whose jet leaves gas behind. Saved
// as the eruption ends and read into a fresh board with the same cells, the geyser takes the
// same next steps: it starts waiting with its scan at the top, as one just out of an eruption
// does (the state, its timers and the scan position are not saved).
TEST_F(DisastersTestGeyser, AFixedSeedGivesOneGridAndASavedGeyserResumes)
{
    qz::tools::srand(161);
    paint(0, 0, 39, 0, "Stone");
    paint(13, 1, 32, 1, "Water");
    paint(13, 2, 32, 2, "Oil");
    Component_Geyser* geyser = spring();
    const uint64_t untouched = gridHash(*grid);
    ASSERT_GE(untilBurst(geyser), 0);
    for (int i = 0; i < 600 && geyser->getState() == Component_Geyser::State::Bursting; ++i) step();
    ASSERT_EQ(geyser->getState(), Component_Geyser::State::Waiting);
    EXPECT_NE(gridHash(*grid), untouched);
    EXPECT_EQ(gridHash(*grid), 16228083001293951334ull) << "the pinned run";

    std::unique_ptr<JSONNode> saved(geyser->getOwner()->serialize());
    std::unique_ptr<JSONNode> cells(JSONNode::newObject());
    grid->writeParticles(*cells);
    GameBoard other;
    ASSERT_TRUE(other.reset(boardWidth, boardHeight));
    other.getGrid()->readParticles(*cells);
    ASSERT_EQ(gridHash(*other.getGrid()), gridHash(*grid));
    Entity* copy = other.getEntityManager()->createEntity(0.0f, 0.0f, "Spring");
    ASSERT_TRUE(copy->deserialize(saved.get()));
    other.getEntityManager()->flushPending();
    copy->dispatch(EventBoardReady(&other, &board_ready_reasons::Created));
    auto* resumed = componentOf<Component_Geyser>(*copy, "Geyser");
    EXPECT_EQ(resumed->getState(), Component_Geyser::State::Waiting);
    EXPECT_FLOAT_EQ(copy->x, geyser->getOwner()->x);
    EXPECT_FLOAT_EQ(copy->y, geyser->getOwner()->y);

    // The next steps drink again from the rows left: the same cells go on both boards.
    for (int i = 0; i < 20; ++i) {
        const uint32_t state = qz::tools::randomState();
        step();
        qz::tools::srand(state);
        other.getEntityManager()->update(1.0f / 60.0f, false);
        ASSERT_EQ(gridHash(*other.getGrid()), gridHash(*grid)) << "step " << i;
    }
    EXPECT_EQ(resumed->burstParticleSum, geyser->burstParticleSum);
    EXPECT_GT(geyser->burstParticleSum, 0);
}

} // namespace
