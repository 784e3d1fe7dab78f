/*
 * Runs the same operations on a flat set and on a std::set and compares the two after each round,
 * so the standard container serves as the reference. Both take the same comparator, without which
 * their orders would differ. A second test fills a set of pairs row by row and checks that repeats
 * are refused and that an erased pair can return to its place.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "foundation/FlatSet.h"

namespace {

struct Descending {
    bool operator()(int a, int b) const { return a > b; }
};

template <typename Flat, typename Tree>
void expectSameContents(const Flat& flat, const Tree& tree)
{
    // A failed size check returns from this helper only, so the caller has to look at
    // HasFatalFailure. It must also come before std::equal, which reads as many tree elements as
    // the flat set holds.
    ASSERT_EQ(flat.size(), tree.size());
    EXPECT_EQ(flat.empty(), tree.empty());
    EXPECT_TRUE(std::equal(flat.begin(), flat.end(), tree.begin()));
    if (!tree.empty()) {
        EXPECT_EQ(*flat.rbegin(), *tree.rbegin());
    }
}

} // namespace

// Whatever is inserted, erased and looked up, in order or not, the flat set answers as the
// standard set does and walks its values in the same order.
TEST(FlatSet, AnswersAsTheStandardSet)
{
    std::mt19937 random(7);
    FlatSet<int, Descending> flat;
    std::set<int, Descending> tree;
    for (int round = 0; round < 4000; ++round) {
        const int value = static_cast<int>(random() % 200u);
        switch (random() % 5u) {
        case 0:
        case 1: {
            const auto [at, added] = flat.insert(value);
            EXPECT_EQ(added, tree.insert(value).second);
            EXPECT_EQ(*at, value);
            break;
        }
        case 2:
            EXPECT_EQ(flat.erase(value), tree.erase(value));
            break;
        case 3:
            EXPECT_EQ(flat.count(value), tree.count(value));
            EXPECT_EQ(flat.find(value) != flat.end(), tree.find(value) != tree.end());
            break;
        default:
            // Clearing needs two draws to agree, about one round in 250, so the sets have time to
            // fill up between clears.
            if (random() % 50u == 0) {
                flat.clear();
                tree.clear();
            }
            break;
        }
        expectSameContents(flat, tree);
        if (HasFatalFailure()) return;
    }
}

TEST(FlatSet, PairsInAscendingOrderAppendAndRepeatsAreRefused)
{
    FlatSet<std::pair<int32_t, int32_t>> spans;
    // Rows of the same column spans, as the stepped cells give them.
    for (int row = 0; row < 3; ++row) {
        for (int32_t x = 0; x < 100; x += 20) {
            const bool added = spans.emplace(x, x + 19).second;
            EXPECT_EQ(added, row == 0);
        }
    }
    EXPECT_EQ(spans.size(), 5u);
    EXPECT_EQ(*spans.rbegin(), (std::pair<int32_t, int32_t>{80, 99}));
    EXPECT_EQ(spans.erase({40, 59}), 1u);
    EXPECT_EQ(spans.erase({40, 59}), 0u);
    // The pair now belongs between {20, 39} and {60, 79}, so this insertion can't simply append.
    EXPECT_TRUE(spans.emplace(40, 59).second);
    const std::vector<std::pair<int32_t, int32_t>> expected = {{0, 19}, {20, 39}, {40, 59}, {60, 79}, {80, 99}};
    EXPECT_TRUE(std::equal(spans.begin(), spans.end(), expected.begin(), expected.end()));
}
