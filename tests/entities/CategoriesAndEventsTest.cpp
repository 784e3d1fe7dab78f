/*
 * Checks the 128-bit category masks, their JSON form as lists of names, and the side tests of
 * collision events. The two helpers turn a mask into its written names and a JSON text into a
 * mask, so the tests can compare either direction. Reading is lenient and ignores order, while
 * writing has a fixed order that the table of names spells out. The collision tests cover both
 * single sides and two sides at once, where the helpers differ.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EntityTestSupport.h"
#include "entities/CategoryMask.h"
#include "entities/Entity.h"
#include "entities/EntityEvents.h"

using namespace entitytest;

namespace {

// Keeps the names in the order they were written, which the order tests depend on.
std::vector<std::string> names(const CategoryMask& mask)
{
    std::unique_ptr<JSONNode> array(Entity::categoriesToJSON(mask));
    std::vector<std::string> out;
    for (const JSONNode* member : array->as_array()) out.push_back(member->as_string());
    return out;
}

CategoryMask fromText(const char* text)
{
    auto node = parse(text);
    return Entity::categoriesFromJSON(node.get());
}

// Written out by hand rather than computed, so a change to the hash or to the table's layout shows
// up as a failure. It holds the 34 names of bits 1 to 34.
const std::vector<std::string> kTableOrder = {
    "COLLIDE_DOWN", "LIQUID",        "POWERUP",      "HAS_PARTICLE_BODY",
    "COLLECTABLE",  "COLLIDE_UP",    "IMMOVABLE",    "MAGNETIC",
    "DEFENDER",     "BOSS",          "GHOST",        "CONTROLLED",
    "STOMPABLE",    "DECO",          "HUMAN",        "LIMIT",
    "ZOMBIE",       "RAY_IGNORE",    "OBJECT",       "HAZARD",
    "RESTORABLE",   "SOLID",         "COLLIDE_LEFT", "VEGETAL",
    "BOUNCER",      "BUILDING",      "ENEMY",        "BASIC",
    "VEHICLE",      "COLLIDE_RIGHT", "ANIMAL",       "MECHANICAL",
    "ETHEREAL",     "ACTIVABLE",
};

} // namespace

TEST(CategoryMaskTest, BitsLiveInTwoWordsAndCombine)
{
    CategoryMask high = CategoryMask::bit(100);
    EXPECT_EQ(high.words[0], 0u);
    // Bit 100 lies in the second word, at 100 - 64 = 36.
    EXPECT_EQ(high.words[1], uint64_t(1) << 36);
    CategoryMask both = categories::SOLID | high;
    EXPECT_TRUE(both.sharesAny(high));
    EXPECT_TRUE(both.sharesAny(categories::SOLID));
    EXPECT_FALSE(both.sharesAny(categories::LIQUID));
    EXPECT_EQ((both & ~high), categories::SOLID);
    EXPECT_TRUE(CategoryMask().isEmpty());
}

TEST(CategoryMaskTest, ReadsNamesCaseSensitivelyAndCountsUnknownNamesAsBasic)
{
    EXPECT_EQ(fromText(R"(["SOLID", "solid"])"), categories::SOLID | categories::BASIC);
    // An element that is not a string is not dropped: the 5 adds BASIC, as an unknown name does.
    EXPECT_EQ(fromText(R"(["HUMAN", 5, "ZOMBIE"])"), categories::HUMAN | categories::ZOMBIE | categories::BASIC);
    EXPECT_EQ(fromText("[]"), CategoryMask());
    // A bare name outside an array is not read at all and gives the empty mask, the same as null.
    EXPECT_EQ(fromText(R"("SOLID")"), CategoryMask());
    EXPECT_EQ(Entity::categoriesFromJSON(nullptr), CategoryMask());
}

TEST(CategoryMaskTest, AllIsTheFourteenEverydayCategoriesNotEveryBit)
{
    CategoryMask all = fromText(R"(["ALL"])");
    EXPECT_EQ(all, categories::ALL);
    // Bits 1 to 13 and bit 30 make up the fourteen.
    for (unsigned bit = 1; bit <= 13; ++bit) EXPECT_TRUE(all.hasBit(bit)) << bit;
    EXPECT_TRUE(all.hasBit(30));
    EXPECT_FALSE(all.hasBit(14));
    EXPECT_FALSE(all.hasBit(29));
    EXPECT_FALSE(all.hasBit(34));
}

TEST(CategoryMaskTest, WritesAllAsOneNameAndOtherwiseInHashTableOrder)
{
    // The short form needs an exact match; one category more and the names are listed one by one.
    EXPECT_EQ(names(categories::ALL), std::vector<std::string>{"ALL"});
    EXPECT_TRUE(names(CategoryMask()).empty());

    // Every named bit: the names come out in the order of the mask table (FNV-1a of the mask).
    CategoryMask every;
    for (unsigned bit = 1; bit <= 34; ++bit) every |= CategoryMask::bit(bit);
    EXPECT_EQ(names(every), kTableOrder);
    // Bits above 34 are never written.
    EXPECT_EQ(names(~CategoryMask()), kTableOrder);

    std::vector<std::string> fifteen = names(categories::ALL | categories::COLLECTABLE);
    // Fourteen from ALL plus COLLECTABLE, which ALL does not contain.
    ASSERT_EQ(fifteen.size(), 15u);
    std::vector<std::string> expected;
    for (const std::string& name : kTableOrder) {
        CategoryMask mask;
        ASSERT_TRUE(categories::fromName(name, mask));
        // Filtering the full table keeps its order, so a partial mask must list its names in the
        // same relative order.
        if (mask.sharesAny(categories::ALL | categories::COLLECTABLE)) expected.push_back(name);
    }
    EXPECT_EQ(fifteen, expected);
}

TEST(CategoryMaskTest, NamesRoundTripThroughJson)
{
    CategoryMask mask = categories::HUMAN | categories::IMMOVABLE | categories::COLLIDE_LEFT;
    std::unique_ptr<JSONNode> written(Entity::categoriesToJSON(mask));
    // The names may be written in another order than they were combined in; reading merges them,
    // so the mask is the same.
    EXPECT_EQ(Entity::categoriesFromJSON(written.get()), mask);
}

TEST(EntityEventsTest, CollisionSideHelpers)
{
    struct Row {
        int32_t side;
        bool blockedLeft, blockedRight, horizontal;
        int32_t opposite;
    };
    const Row rows[] = {
        {EventCollision::None, false, false, false, EventCollision::None},
        {EventCollision::Left, true, false, true, EventCollision::Right},
        {EventCollision::Right, false, true, true, EventCollision::Left},
        {EventCollision::Top, false, false, false, EventCollision::Bottom},
        {EventCollision::Bottom, false, false, false, EventCollision::Top},
        {EventCollision::Left | EventCollision::Right, true, true, false, EventCollision::Left | EventCollision::Right},
    };
    for (const Row& row : rows) {
        EventCollision collision;
        collision.side = row.side;
        // Looks for the side among those set, so with Left and Right together both directions are
        // blocked.
        EXPECT_EQ(collision.isBlocked(-1), row.blockedLeft) << row.side;
        EXPECT_EQ(collision.isBlocked(+1), row.blockedRight) << row.side;
        // Compares the whole value instead: Left and Right together do not count as horizontal.
        EXPECT_EQ(collision.isHorizontal(), row.horizontal) << row.side;
        // Each side is swapped on its own, which turns Left and Right together into the same pair.
        EXPECT_EQ(EventCollision::oppositeSide(row.side), row.opposite) << row.side;
    }

    EventCollision collision;
    EXPECT_EQ(collision.edge, -1.0f);
    EXPECT_FALSE(EventCollision::hasParticle(collision));
    collision.side = EventCollision::Right;
    EXPECT_TRUE(collision.blocksDirection(1, 0));
    EXPECT_FALSE(collision.blocksDirection(-1, 0));
    collision.side = EventCollision::Bottom;
    // Bottom blocks a negative y, so y grows upwards.
    EXPECT_TRUE(collision.blocksDirection(0, -1));
    // Sides compare for equality: two sides at once block nothing.
    collision.side = EventCollision::Left | EventCollision::Bottom;
    EXPECT_FALSE(collision.blocksDirection(-1, 0));
    EXPECT_FALSE(collision.blocksDirection(0, -1));
}
