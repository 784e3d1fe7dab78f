/*
 * Checks elements that mostly stay put, along with those that act on their surroundings from a
 * fixed place. Some tests step a single particle to see its own effect and whether it reports
 * rest; others update the whole board, which also spreads heat and lets cells fall asleep.
 * Behaviour data such as stair directions is followed through loading, copying and a saved world.
 */
#include <memory>
#include <string>
#include <vector>

#include "elements/InertBehaviours.h"
#include "elements/TemperatureDevices.h"
#include "foundation/JSONNode.h"
#include "tests/elements/ElementBoardFixture.h"
#include "world/SpatialHashCell.h"

using elementtest::ElementBoard;
using qz::tools::JSONNode;

class InertElements : public ElementBoard {};
class TemperatureDevices : public ElementBoard {
protected:
    // Updates the whole board n times, each time by 1/22 of a second. Unlike step on one particle,
    // this also lets heat spread between cells.
    void steps(int n)
    {
        for (int i = 0; i < n; ++i) board->update(1.0f / 22.0f);
    }
};

TEST_F(InertElements, RestingInertElementsLetTheirCellsSleep)
{
    for (const char* name :
         {"Anchor", "BinderWall", "DulocWall", "Girder", "Glass", "Invisible", "LemmingStair", "Insulator", "Color",
          "Wall", "TechWall", "Ruins", "Repellite", "Solid", "RetroSoil", "Void"}) {
        SCOPED_TRACE(name);
        grid->clear();
        // Soil rests on the floor.
        const uint32_t y = std::string(name) == "RetroSoil" ? 0 : 5;
        Particle* p = put(5, y, name);
        // The particle must report rest in its first step; if it stayed active, its cell could not
        // be asleep after the five updates below.
        EXPECT_TRUE(step(p));
        for (int i = 0; i < 5; ++i) board->update(1.0f / 22.0f);
        EXPECT_FALSE(grid->getSpatialCell(grid->spatialCellIndex(5, y)).isAwake());
        EXPECT_EQ(typeAt(5, y), name);
    }
}

TEST_F(InertElements, VoidTakesWhatArrivesBesideItButTheWallsThatStandUpToIt)
{
    const char* around[8] = {"Sand", "Wall", "Color", "Water", "Void", "Ruins", "TechWall", "Repellite"};
    // The names follow the order of kNeighbour8, and the loop that checks them uses the same
    // order. The void is placed last, with its surroundings complete.
    for (size_t i = 0; i < 8; ++i) put(10 + kNeighbour8[i][0], 10 + kNeighbour8[i][1], around[i]);
    Particle* hole = put(10, 10, "Void");
    EXPECT_TRUE(step(hole));
    for (size_t i = 0; i < 8; ++i) {
        const std::string name = around[i];
        // Of the eight, sand and water are taken; the walls, the colour cell, the ruins and
        // another void stay.
        const bool spared = name != "Sand" && name != "Water";
        EXPECT_EQ(typeAt(10 + kNeighbour8[i][0], 10 + kNeighbour8[i][1]), spared ? name : "") << name;
    }

    // In the corner of the world the outside stays; what lies inside goes. Once at rest the
    // void sleeps, and a particle arriving beside it wakes it.
    grid->clear();
    put(0, 0, "Void");
    put(1, 1, "Stone");
    for (int i = 0; i < 8; ++i) board->update(1.0f / 22.0f);
    EXPECT_EQ(typeAt(1, 1), "");
    EXPECT_EQ(typeAt(0, 0), "Void");
    // Five of the eight neighbours of (0, 0) lie off the grid. The outside particle must still
    // have its type after the void has worked on that corner.
    EXPECT_EQ(grid->getOutside()->getType(), StringHash("Outside"));
    EXPECT_FALSE(grid->getSpatialCell(grid->spatialCellIndex(0, 0)).isAwake());
    put(1, 0, "Wood");
    // One update is enough for both the wake-up and the removal, though the void's cell was asleep
    // when the wood arrived.
    board->update(1.0f / 22.0f);
    EXPECT_EQ(typeAt(1, 0), "");
}

TEST_F(InertElements, LemmingStairKeepsItsPassThroughDirections)
{
    Particle* stair = put(5, 5, "LemmingStair");
    auto* rule = dynamic_cast<LemmingStairBehaviour*>(stair->getBehaviour());
    ASSERT_NE(rule, nullptr);
    using Dirs = std::vector<LemmingStairBehaviour::Direction>;
    EXPECT_EQ(rule->getDirs(), (Dirs{{0, 1}}));

    // Loading adds to straight up; duplicates and malformed entries are dropped.
    std::unique_ptr<JSONNode> saved(JSONNode::parse(R"({"dirs": [[1, 0], [1, 0], "x", [2], [-1, 0]]})"));
    EXPECT_TRUE(rule->deserialize(saved.get()));
    // Straight up stays first and the loaded directions follow in the order of the list, with the
    // second [1, 0] dropped.
    EXPECT_EQ(rule->getDirs(), (Dirs{{0, 1}, {1, 0}, {-1, 0}}));
    std::unique_ptr<JSONNode> written(rule->serialize());
    // The expected text ends in a line break because toString writes one.
    EXPECT_EQ(JSONNode::toString(written->get("dirs")), "[[0,1],[1,0],[-1,0]]\n");

    // A stair saved without straight up gets it back; one saved without a list keeps it.
    Particle* other = put(6, 5, "LemmingStair");
    auto* second = dynamic_cast<LemmingStairBehaviour*>(other->getBehaviour());
    std::unique_ptr<JSONNode> noList(JSONNode::parse(R"({"dirs": 7})"));
    EXPECT_TRUE(second->deserialize(noList.get()));
    EXPECT_EQ(second->getDirs(), (Dirs{{0, 1}}));
    second->setDirection(-1, 0);
    second->setDirection(-1, 0);
    // Straight up is there from the start, so setting it again adds nothing, just like the
    // repeated (-1, 0).
    second->setDirection(0, 1);
    EXPECT_EQ(second->getDirs(), (Dirs{{0, 1}, {-1, 0}}));

    // Copies carry the list; the particle's saved form carries it too.
    Particle* copy = grid->addParticleCopy(CellCoord{7, 5}, stair);
    EXPECT_EQ(dynamic_cast<LemmingStairBehaviour*>(copy->getBehaviour())->getDirs(), rule->getDirs());
    // A behaviour of another kind has no list to fill, so the copy is refused.
    EXPECT_FALSE(rule->copyTo(put(8, 5, "Glass")->getBehaviour()));
    std::unique_ptr<JSONNode> particle(stair->toJSON());
    ASSERT_TRUE(particle->contains_node_at_key("behaviour"));
}

TEST_F(InertElements, StairDirectionsSurviveASavedWorld)
{
    Particle* stair = put(5, 5, "LemmingStair");
    dynamic_cast<LemmingStairBehaviour*>(stair->getBehaviour())->setDirection(1, 0);
    std::unique_ptr<JSONNode> world(board->serialize());
    GameBoard loaded;
    ASSERT_TRUE(loaded.deserialize(world.get()));
    loaded.settleAfterLoad();
    Particle* back = loaded.getGrid()->getParticle(5, 5);
    ASSERT_NE(back, nullptr);
    auto* rule = dynamic_cast<LemmingStairBehaviour*>(back->getBehaviour());
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->getDirs(), (std::vector<LemmingStairBehaviour::Direction>{{0, 1}, {1, 0}}));
}

TEST_F(TemperatureDevices, HeaterAndCoolerAddTheirTweakToTheirCellEachStep)
{
    board->getTweaks().setValue("Heater Temp", 5.0f);
    board->getTweaks().setValue("Cooler Temp", -7.0f);
    Particle* heater = put(5, 5, "Heater");
    Particle* cooler = put(20, 5, "Cooler");
    // Starting from zero makes the sum exact: three steps of 5 give 15, three of -7 give -21. No
    // board update runs here, so no heat leaks to the neighbours.
    field->set(5, 5, 0.0f);
    field->set(20, 5, 0.0f);
    for (int i = 0; i < 3; ++i) {
        // The devices act again in each step, so they report themselves as active and not at rest.
        EXPECT_FALSE(step(heater));
        EXPECT_FALSE(step(cooler));
    }
    EXPECT_FLOAT_EQ(field->get(5, 5), 15.0f);
    EXPECT_FLOAT_EQ(field->get(20, 5), -21.0f);

    // The table is read on every step: a change applies at once, a zero does nothing.
    board->getTweaks().setValue("Heater Temp", 0.0f);
    step(heater);
    EXPECT_FLOAT_EQ(field->get(5, 5), 15.0f);
}

TEST_F(TemperatureDevices, InsulatorWallKeepsTheHeatOnItsSide)
{
    // Heaters in column 8 and a wall in column 9: an insulator wall keeps column 10 like a
    // far-away cell; a glass wall lets the heat through.
    for (bool insulated : {true, false}) {
        SCOPED_TRACE(insulated);
        ASSERT_TRUE(board->reset(32, 32));
        // The fixture's pointers are fetched again after the reset, so that put and the readings
        // below use the board's current grid and field.
        grid = board->getGrid();
        field = board->getTemperature();
        // Heaters and wall span the full height of 32 rows, so heat cannot pass round an end of
        // the wall.
        for (uint32_t y = 0; y < 32; ++y) {
            put(8, y, "Heater");
            put(9, y, insulated ? "Insulator" : "Glass");
        }
        steps(40);
        // Column 28 is far from the heaters and serves as the reference for an unheated cell, so
        // the limits do not depend on the board's starting temperature.
        const float farAway = field->get(28, 16);
        // Column 7 has no wall before it and must be hot in both cases, which shows that the
        // heaters work even where column 10 stays cool.
        EXPECT_GT(field->get(7, 16), farAway + 10.0f);
        if (insulated) {
            EXPECT_NEAR(field->get(10, 16), farAway, 0.5f);
        } else {
            EXPECT_GT(field->get(10, 16), farAway + 10.0f);
        }
    }
}

TEST_F(TemperatureDevices, ColourCellsMatchOnlyTheSameColour)
{
    Particle* red = put(5, 5, "Color");
    Particle* alsoRed = put(6, 5, "Color");
    Particle* blue = put(7, 5, "Color");
    Particle* translucentRed = put(8, 5, "Color");
    red->setColor(ParticleColor{255, 0, 0, 255});
    alsoRed->setColor(ParticleColor{255, 0, 0, 255});
    blue->setColor(ParticleColor{0, 0, 255, 255});
    // Differs from the first red in its alpha alone, 128 against 255, so the match has to compare
    // all four channels.
    translucentRed->setColor(ParticleColor{255, 0, 0, 128});
    EXPECT_TRUE(red->isSameAs(alsoRed));
    EXPECT_FALSE(red->isSameAs(blue));
    EXPECT_FALSE(red->isSameAs(translucentRed));
    Particle* glass = put(9, 5, "Glass");
    EXPECT_FALSE(red->getBehaviour()->isSameAs(glass->getBehaviour()));
    EXPECT_FALSE(red->getBehaviour()->isSameAs(nullptr));
    EXPECT_TRUE(step(red));
}
