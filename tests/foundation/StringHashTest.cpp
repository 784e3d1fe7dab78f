/*
 * Checks a string wrapper that keeps its text and a signed 32-bit djb2 hash of it, starting at
 * 5381 and taking hash * 33 + byte for each character. Equality, ordering and container lookup go
 * by the hash alone, while the text is carried along unchanged. Two texts with the same hash
 * therefore count as one key.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>
#include <set>
#include <unordered_set>

#include "foundation/StringHash.h"

TEST(StringHash, KnownHashes)
{
    struct Case {
        std::string text;
        int32_t hash;
    };
    // For "a": 5381 * 33 + 97 = 177670. Bytes are added as signed char, so 0xE9 gives 177573 - 23
    // = 177550; as unsigned it would be 177806.
    const Case cases[] = {
        {"", 5381}, {"a", 177670}, {"abc", 193485963}, {std::string(1, '\xE9'), 177550}, // the byte counts as -23
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StringHash(c.text).hash(), c.hash) << "text of size " << c.text.size();
        EXPECT_EQ(StringHash(c.text.c_str()).hash(), c.hash);
        EXPECT_EQ(StringHash(std::string(c.text)).hash(), c.hash);
    }
}

TEST(StringHash, WrapsAndKeepsText)
{
    // A long name wraps around 32 bits several times; the text is kept exactly.
    const StringHash name("  Some Long Element Name With Spaces  ");
    EXPECT_EQ(name.text(), "  Some Long Element Name With Spaces  ");
    EXPECT_EQ(name.hash(), StringHash::compute(name.text().data(), name.text().size()));
    // The implicit conversion lets a StringHash be passed where a const std::string& is expected.
    const std::string& asText = name;
    EXPECT_EQ(asText, name.text());
}

TEST(StringHash, DefaultIsUnsetAndDiffersFromEmptyText)
{
    const StringHash unset;
    EXPECT_EQ(unset.hash(), 0);
    EXPECT_TRUE(unset.text().empty());
    // Both texts are empty, but the hashes are 0 and 5381. A null pointer counts as empty text,
    // not as unset.
    EXPECT_NE(unset, StringHash(""));
    EXPECT_EQ(StringHash(static_cast<const char*>(nullptr)).hash(), 5381);
}

TEST(StringHash, EqualityAndOrderUseTheHashOnly)
{
    // "Ab" and "BA" collide under djb2 (65*33+98 == 66*33+65).
    const StringHash a("Ab");
    const StringHash b("BA");
    ASSERT_EQ(a.hash(), b.hash());
    EXPECT_EQ(a, b);
    std::set<StringHash> names{a, b};
    EXPECT_EQ(names.size(), 1u);
    // The set refuses the second insertion as a duplicate, so the text of whichever colliding name
    // came first survives.
    EXPECT_EQ(names.begin()->text(), "Ab");
    std::unordered_set<StringHash> hashed{a, b};
    EXPECT_EQ(hashed.size(), 1u);
}

TEST(StringHash, OrderedSetIteratesBySignedHash)
{
    // A long name wraps to a negative hash and therefore comes first.
    const StringHash negative("zzzzzzzzzzzzzz");
    // Guards the premise: without a negative hash the order below would prove nothing about signed
    // comparison.
    ASSERT_LT(negative.hash(), 0);
    std::set<StringHash> names{StringHash("b"), StringHash("a"), negative, StringHash("abc")};
    std::vector<int32_t> order;
    for (const StringHash& name : names) {
        order.push_back(name.hash());
    }
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    EXPECT_EQ(names.begin()->text(), "zzzzzzzzzzzzzz");
    // The hash of "a" is 177670, just below 177671 for "b"; "abc" comes last with 193485963.
    EXPECT_EQ(std::next(names.begin())->text(), "a");
}

TEST(StringHash, CopyAndConcatenation)
{
    const StringHash water("Water");
    StringHash copy(water);
    EXPECT_EQ(copy, water);
    EXPECT_EQ(copy.text(), "Water");
    StringHash assigned;
    assigned = water;
    EXPECT_EQ(assigned.hash(), water.hash());

    const StringHash created = StringHash("created_") + water;
    // The sum must be hashed from the joined text, since the hashes of the two parts cannot simply
    // be added.
    EXPECT_EQ(created, StringHash("created_Water"));
    EXPECT_EQ(created.text(), "created_Water");
}

TEST(StringHash, MapKeyLookup)
{
    std::map<StringHash, int> counts;
    counts[StringHash("Sand")] = 3;
    // A separately built key finds the existing entry, so 3 + 1 = 4 instead of a second entry
    // holding 1.
    counts[StringHash(std::string("Sand"))] += 1;
    EXPECT_EQ(counts.size(), 1u);
    EXPECT_EQ(counts[StringHash("Sand")], 4);
}
