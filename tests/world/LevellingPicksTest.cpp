// The levelling rounds' choices from kept candidates against searching every record each
// round, on bodies of many sizes and shapes, for as many rounds as the records last (more
// than the levelling takes, so that the candidates run out and are gathered again).
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "world/FluidBodies.h"

using boardpasses::FluidBoundary;
using boardpasses::LevellingPicks;

namespace {

// The first of the highest records still in.
size_t searchHighest(const std::vector<FluidBoundary>& records)
{
    size_t top = SIZE_MAX;
    for (size_t i = 0; i < records.size(); ++i) {
        // Strictly greater, so of equal heights the first index stays, which is the tie rule the
        // picks have to match.
        if (!records[i].gone && (top == SIZE_MAX || records[i].height > records[top].height)) {
            top = i;
        }
    }
    return top;
}

// The first of the lowest targets of the records still in.
size_t searchLowest(const std::vector<FluidBoundary>& records, int32_t& lowest)
{
    size_t target = SIZE_MAX;
    for (size_t i = 0; i < records.size(); ++i) {
        if (records[i].gone) {
            continue;
        }
        const int32_t level = boardpasses::targetLevel(records[i]);
        // lowest has no meaning until target is set, hence the test for SIZE_MAX first. It stays
        // untouched when all records are gone.
        if (target == SIZE_MAX || level < lowest) {
            lowest = level;
            target = i;
        }
    }
    return target;
}

enum class Heights { Flat, Rising, Falling, FewRows, Scattered };
enum class Sides { Any, AllBelow, OnlyAbove };

struct BodyCase {
    size_t size;
    Heights heights;
    Sides sides;
};

// Builds a body of c.size records, with x counting up by index. The same case and generator state
// give the same body, as all random values come from rng.
std::vector<FluidBoundary> makeBody(const BodyCase& c, std::mt19937& rng)
{
    std::vector<FluidBoundary> body(c.size);
    for (size_t i = 0; i < c.size; ++i) {
        FluidBoundary& r = body[i];
        const float n = static_cast<float>(i);
        switch (c.heights) {
        case Heights::Flat:
            r.height = 40.0f;
            break;
        case Heights::Rising:
            r.height = n;
            break;
        case Heights::Falling:
            r.height = 500.0f - n;
            break;
        case Heights::FewRows:
            r.height = static_cast<float>(rng() % 4u) + 10.0f;
            break;
        case Heights::Scattered:
            // Between cells too, as a particle moved by its velocity keeps its height.
            r.height = static_cast<float>(rng() % 64u) * 0.25f + 3.0f;
            break;
        }
        r.y = static_cast<uint32_t>(r.height);
        r.x = static_cast<uint32_t>(i);
        switch (c.sides) {
        case Sides::Any:
            // Drawn again until at least one side is open, since closeSide() would never return
            // for a record with none.
            do {
                r.up = rng() % 2u != 0;
                r.down = rng() % 3u == 0;
                r.left = rng() % 3u == 0;
                r.right = rng() % 3u == 0;
            } while (!r.up && !r.down && !r.left && !r.right);
            break;
        case Sides::AllBelow:
            r.down = true;
            r.left = rng() % 2u != 0;
            break;
        case Sides::OnlyAbove:
            // One open side only: the first closeSide() on such a record takes it out of the body.
            r.up = true;
            break;
        }
    }
    return body;
}

// Closes one open side of the record, drawn at random; true when none is left open.
bool closeSide(FluidBoundary& r, std::mt19937& rng)
{
    // Draws until it hits a side that is open, so the record must have one. The number of draws
    // varies, which is why it runs once a round and its result is copied to the other list.
    for (;;) {
        bool closed = false;
        switch (rng() % 4u) {
        case 0:
            closed = r.down;
            r.down = false;
            break;
        case 1:
            closed = r.left;
            r.left = false;
            break;
        case 2:
            closed = r.right;
            r.right = false;
            break;
        default:
            closed = r.up;
            r.up = false;
            break;
        }
        if (closed) {
            return !r.up && !r.down && !r.left && !r.right;
        }
    }
}

// Runs 11 sizes by 5 height patterns by 3 side patterns, 165 bodies. Each round takes out the
// highest record and then closes a side of the one with the lowest target, and both choices must
// equal the plain search.
TEST(LevellingPicks, ChooseAsASearchOfEveryRecordEachRound)
{
    std::vector<BodyCase> cases;
    for (size_t size : {1u, 2u, 3u, 10u, 23u, 24u, 25u, 26u, 49u, 120u, 400u}) {
        for (Heights h : {Heights::Flat, Heights::Rising, Heights::Falling, Heights::FewRows, Heights::Scattered}) {
            for (Sides s : {Sides::Any, Sides::AllBelow, Sides::OnlyAbove}) {
                cases.push_back(BodyCase{size, h, s});
            }
        }
    }
    // One object serves all bodies, so start() also has to drop what the body before left behind.
    LevellingPicks picks;
    for (size_t n = 0; n < cases.size(); ++n) {
        const BodyCase& c = cases[n];
        // Seeded from the case number, so each case draws the same values in every run.
        std::mt19937 rng(static_cast<uint32_t>(n) * 7919u + 1u);
        std::vector<FluidBoundary> body = makeBody(c, rng);
        // picks works on body and the search on its own copy. Both lists get the same changes, and
        // picks is told of none of them, so it has to read gone and the sides from body.
        std::vector<FluidBoundary> searched = body;
        picks.start(body);
        size_t live = body.size();
        // Two records are needed: one goes as the highest and one must be left as the target.
        // Every round removes at least one, so the loop ends.
        for (int round = 0; live >= 2; ++round) {
            const std::string where = "case " + std::to_string(n) + " (size " + std::to_string(c.size) + ", heights " +
                                      std::to_string(static_cast<int>(c.heights)) + ", sides " +
                                      std::to_string(static_cast<int>(c.sides)) + "), round " + std::to_string(round);
            const size_t top = picks.highest();
            ASSERT_EQ(top, searchHighest(searched)) << where;
            body[top].gone = searched[top].gone = true;
            --live;

            int32_t level = -1;
            int32_t expectedLevel = -1;
            const size_t target = picks.lowestTarget(level);
            ASSERT_EQ(target, searchLowest(searched, expectedLevel)) << where;
            ASSERT_EQ(level, expectedLevel) << where;
            if (closeSide(body[target], rng)) {
                body[target].gone = true;
                --live;
            }
            searched[target] = body[target];
        }
    }
}

TEST(LevellingPicks, NothingLeftToChooseFromAnswersNone)
{
    std::vector<FluidBoundary> body(3);
    for (FluidBoundary& r : body) {
        r.up = true;
        r.gone = true;
    }
    LevellingPicks picks;
    // Records that are gone from the start must not be offered, although each still has an open
    // side.
    picks.start(body);
    int32_t level = 0;
    EXPECT_EQ(picks.highest(), SIZE_MAX);
    EXPECT_EQ(picks.lowestTarget(level), SIZE_MAX);
}

} // namespace
