// The game's own collectors and coins (GameResources/Entities) on a board with the game's
// components: a coin that falls onto the flying magpie, wherever along its body, ends up in
// its inventory; a coin that falls past it lands on the ground. Every player character takes
// a coin lying against either side of its body, and none lying a few steps away.
#include <string>

#include "BodyTestSupport.h"
#include "components/items/Component_Inventory.h"
#include "entities/EntityEvents.h"
#include "entities/EntityNodeDepot.h"
#include "entities/StandInComponents.h"

namespace {

class ShippedMagpie : public bodytest::BodyBoard {
protected:
    void SetUp() override
    {
        boardWidth = 64;
        boardHeight = 48;
        BodyBoard::SetUp();
        EntityNodeDepot::getInstance().clear();
        EntityNodeDepot::getInstance().loadFromDisk();
        paint(0, 0, 63, 2, "Wall");
    }
};

TEST_F(ShippedMagpie, TakesTheCoinsThatFallOntoItAndNoneThatFallPast)
{
    Entity* magpie = place("Magpie", 28.0f, 24.0f);
    ASSERT_NE(magpie, nullptr);
    Component_Inventory* bag = Component_Inventory::of(magpie);
    ASSERT_NE(bag, nullptr);
    const float bird = magpie->width;
    ASSERT_GT(bird, 4.0f) << "the magpie's box comes from its hit box";

    // Each coin is dropped from two cells above the bird, at an offset from its left edge
    // (the coin is two cells wide), and watched until it has fallen well below the bird.
    struct Case {
        const char* where;
        float dx;
        bool taken;
    } cases[] = {
        {"onto its left end", 0.0f, true},         {"onto its middle", 0.5f * bird - 1.0f, true},
        {"onto its right end", bird - 2.0f, true}, {"far to its right", bird + 6.0f, false},
        {"far to its left", -8.0f, false},
    };
    int expected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        entitytest::RemovalRecorder removals;
        Entity* coin = place("Coin", magpie->x + c.dx, magpie->y + magpie->height + 2.0f);
        ASSERT_NE(coin, nullptr);
        removals.watch(coin);
        const float startY = coin->y;
        for (int s = 0; s < 90 && removals.seen.empty(); ++s) step();

        if (c.taken) {
            ++expected;
            ASSERT_EQ(removals.seen.size(), 1u) << "the coin fell through the magpie";
            EXPECT_EQ(removals.seen[0].cause, removal_causes::grabbed);
        } else {
            EXPECT_TRUE(removals.seen.empty()) << "a coin that missed the magpie was taken";
            EXPECT_LT(coin->y, startY - 15.0f) << "the coin did not fall";
            coin->remove(removal_causes::erased);
            manager->flushPending();
        }
        EXPECT_EQ(bag->getCount("Coin"), expected);
    }
}

// The characters the player steers, each with its own "Collect" sensor: its area is centred on
// the body and reaches a quarter of the body's width past either side.
TEST_F(ShippedMagpie, EveryPlayerCharacterTakesTheCoinsAgainstEitherSideOfItsBody)
{
    const char* const collectors[] = {"Hero",        "Gunner",         "Swordsman",
                                      "GhostHunter", "GhostHunterVac", "ArmoredGhostHunter"};
    struct Side {
        const char* where;
        // The coin's left edge: the body's left edge plus this many body widths and coin widths.
        float bodies;
        float coins;
        bool taken;
    } sides[] = {
        {"against its right side", 1.0f, 0.0f, true},
        {"against its left side", 0.0f, -1.0f, true},
        {"two bodies to its right", 2.0f, 0.0f, false},
        {"a body and more to its left", -1.0f, -1.0f, false},
    };
    for (const char* type : collectors) {
        for (const Side& side : sides) {
            SCOPED_TRACE(std::string(type) + ", a coin " + side.where);
            Entity* collector = place(type, 20.0f, 3.0f);
            ASSERT_NE(collector, nullptr);
            for (int s = 0; s < 10; ++s) step();
            const float x = collector->x;
            const float y = collector->y;
            ASSERT_GT(collector->width, 2.0f) << "the body's box comes from its hit box";

            entitytest::RemovalRecorder removals;
            Entity* coin = place("Coin", 0.0f, y);
            ASSERT_NE(coin, nullptr);
            coin->setPosition(x + side.bodies * collector->width + side.coins * coin->width, y);
            removals.watch(coin);
            for (int s = 0; s < 30 && removals.seen.empty(); ++s) step();

            if (side.taken) {
                ASSERT_EQ(removals.seen.size(), 1u) << "the coin lies beside the body and stays";
                EXPECT_EQ(removals.seen[0].cause, removal_causes::grabbed);
            } else {
                EXPECT_TRUE(removals.seen.empty()) << "a coin out of reach was taken";
                coin->remove(removal_causes::erased);
            }
            EXPECT_NEAR(collector->x, x, 0.5f) << "the collector stands still";
            collector->remove(removal_causes::erased);
            manager->flushPending();
        }
    }
}

} // namespace
