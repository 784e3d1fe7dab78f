/*
 * Lets lightning bolts strike on a painted board and checks where they end and what they do there.
 * Each strike first asks trace() for the end point between the sky and the bolt's centre, then
 * runs one update() that carries it out and removes the bolt. Cells, creatures and doors are set
 * in the column beforehand to see which of them stops the bolt.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ReactionTestSupport.h"
#include "components/reactions/Component_Lightning.h"
#include "entities/CategoryMask.h"
#include "entities/Component_Defense.h"
#include "world/WeatherField.h"

namespace {

using reactiontest::componentOf;
using reactiontest::RemovalLog;

// Remembers the damage of every "BeginDie" its entity is sent.
class DeathLog : public EntityEventListener {
public:
    void watch(Entity* entity) { entity->addListener(this, entity_events::BeginDie); }
    void onEntityEvent(const EntityEvent& event) override
    {
        if (const auto* dying = dynamic_cast<const EventBeginDie*>(&event)) kinds.push_back(dying->damage.type);
    }
    std::vector<StringHash> kinds;
};

class Lightning : public reactiontest::ReactionBoard {
protected:
    void SetUp() override
    {
        ReactionBoard::SetUp();
        // The bolt's box is one cell, so its centre is half a unit in: placed at (10, 5), it
        // traces down x = 10.5 and can reach y = 5.5.
        addTemplate(R"({"type": "LightningBolt", "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]},
            {"type": "Lightning"}]})");
        addTemplate(R"({"type": "Villager", "components": [{"type": "HitBox", "rect": [0, 0, 2, 3]},
            {"type": "Defense", "_maxHealth": 50, "_invulnTime": 0}]})");
        addTemplate(R"({"type": "Door", "components": [{"type": "HitBox", "rect": [0, 0, 3, 2]}]})");
    }
    // A bolt standing at (x, y): it strikes on its first step. Where did the strike end?
    Component_Lightning::Hit strikeAt(float x, float y)
    {
        Entity* bolt = place("LightningBolt", x, y);
        auto* lightning = componentOf<Component_Lightning>(*bolt, "Lightning");
        RemovalLog removals;
        removals.watch(bolt);
        // Traced before update(), so the result describes the board as the strike finds it, before
        // anything burns or dies.
        const Component_Lightning::Hit hit =
            lightning->trace(bolt->getCenterX(), float(boardHeight) - 2.0f, bolt->getCenterX(), bolt->getCenterY());
        lightning->update(1.0f / 60.0f);
        EXPECT_TRUE(removals.removedAs(removal_causes::died)) << "the bolt's entity leaves after one step";
        return hit;
    }
};

TEST_F(Lightning, TheBoltStopsOnTopOfTheFirstCellThatIsNotGasAndBurnsThere)
{
    paint(5, 20, 15, 20, "Stone");
    paint(5, 24, 15, 25, "Smoke");
    // The bolt passes the smoke in rows 24 and 25 and stops on the stone in row 20, whose top edge
    // is y = 21.
    const Component_Lightning::Hit hit = strikeAt(10.0f, 5.0f);
    EXPECT_FLOAT_EQ(hit.x, 10.5f);
    EXPECT_FLOAT_EQ(hit.y, 21.0f);
    ASSERT_NE(hit.particle, nullptr);
    EXPECT_EQ(hit.particle->getType(), StringHash("Stone"));
    EXPECT_EQ(board->getWeather()->bolts.size(), 1u) << "the bolt is drawn from the sky";
    EXPECT_FALSE(cellsOf("Fire").empty()) << "fire bursts out where it ends";
    EXPECT_TRUE(cellsOf("Fire").count({10, 5}) == 0) << "nothing burns at the bolt's own place";
}

TEST_F(Lightning, InTheOpenTheBoltReachesTheEntityAndColumnZeroIgnoresCells)
{
    const Component_Lightning::Hit open = strikeAt(10.0f, 5.0f);
    EXPECT_FLOAT_EQ(open.y, 5.5f);
    EXPECT_EQ(open.particle, nullptr);

    // The same kind of slab as in the test before, now covering column 0, yet the bolt still comes
    // down to its own centre.
    paint(0, 20, 3, 20, "Stone");
    const Component_Lightning::Hit edge = strikeAt(0.0f, 5.0f);
    EXPECT_FLOAT_EQ(edge.x, 0.5f);
    EXPECT_FLOAT_EQ(edge.y, 5.5f) << "the cell walk never runs in column 0";
}

TEST_F(Lightning, ACreatureInTheColumnIsKilledAtFullHealthBeforeTheGround)
{
    Entity* villager = place("Villager", 9.0f, 12.0f);
    ASSERT_NE(villager->getCell(), nullptr);
    DeathLog deaths;
    deaths.watch(villager);
    paint(0, 0, 39, 2, "Soil");
    const Component_Lightning::Hit hit = strikeAt(10.0f, 3.0f);
    EXPECT_EQ(hit.entity, villager);
    EXPECT_FLOAT_EQ(hit.x, 10.5f);
    // The villager spans y 12 to 15, so the bolt ends at its middle, 12 + 1.5, and not at its
    // head.
    EXPECT_FLOAT_EQ(hit.y, 13.5f) << "the foot of the creature's centre on the bolt";
    EXPECT_TRUE(componentOf<Component_Defense>(*villager, "Defense")->isDead());
    EXPECT_EQ(deaths.kinds, std::vector<StringHash>{damage_types::Lightning});

    // Below a cell the creature is out of the bolt's reach.
    Entity* sheltered = place("Villager", 19.0f, 3.0f);
    // The wood in row 10 lies above the villager, who stands from y 3 to 6 right in the bolt's
    // column and would otherwise be hit.
    paint(18, 10, 22, 10, "Wood");
    EXPECT_EQ(strikeAt(20.0f, 3.0f).entity, nullptr);
    EXPECT_FALSE(componentOf<Component_Defense>(*sheltered, "Defense")->isDead());
}

TEST_F(Lightning, AnOpenDoorLetsTheBoltPassAndAClosedOneStopsIt)
{
    Entity* door = place("Door", 9.0f, 15.0f);
    const Component_Lightning::Hit open = strikeAt(10.0f, 5.0f);
    EXPECT_EQ(open.entity, nullptr);
    EXPECT_FLOAT_EQ(open.y, 5.5f);

    // Only the SOLID category changes between the two strikes. The door spans y 15 to 17, and the
    // closed one stops the bolt at its middle, 16.
    door->addCategories(categories::SOLID);
    const Component_Lightning::Hit closed = strikeAt(10.0f, 5.0f);
    EXPECT_EQ(closed.entity, door);
    EXPECT_FLOAT_EQ(closed.y, 16.0f);
}

} // namespace
