#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "foundation/Random.h"
#include "foundation/RandomStream.h"

TEST(Random, RangeAndSpread)
{
    qz::tools::srand(12345);
    int low = qz::tools::RAND_MAX_VALUE;
    int high = 0;
    int belowEighth = 0;
    constexpr int draws = 200000;
    for (int i = 0; i < draws; ++i) {
        const int value = qz::tools::rand();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, qz::tools::RAND_MAX_VALUE);
        low = std::min(low, value);
        high = std::max(high, value);
        belowEighth += value < 4095 ? 1 : 0;
    }
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 32767);
    // rand() < 4095 is about one chance in eight.
    EXPECT_NEAR(belowEighth / double(draws), 0.125, 0.01);
}

TEST(Random, SeedReproducesTheSequence)
{
    qz::tools::srand(42);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) {
        first.push_back(qz::tools::rand());
    }
    qz::tools::srand(42);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(qz::tools::rand(), first[i]);
    }
    // The ISO C sample generator: seed 1 starts with 16838.
    qz::tools::srand(1);
    EXPECT_EQ(qz::tools::rand(), 16838);
}

TEST(Random, EachThreadHasItsOwnState)
{
    qz::tools::srand(7);
    const int mainFirst = qz::tools::rand();

    // Threads seeded alike draw alike, whatever the other threads and the main thread do.
    std::vector<int> drawsA;
    std::vector<int> drawsB;
    std::thread a([&] {
        qz::tools::srand(2024);
        for (int i = 0; i < 1000; ++i) {
            drawsA.push_back(qz::tools::rand());
        }
    });
    std::thread b([&] {
        qz::tools::srand(2024);
        for (int i = 0; i < 1000; ++i) {
            drawsB.push_back(qz::tools::rand());
        }
    });
    a.join();
    b.join();
    EXPECT_EQ(drawsA, drawsB);

    // Seeding in other threads left the main thread's state alone.
    qz::tools::srand(7);
    EXPECT_EQ(qz::tools::rand(), mainFirst);
}

// A stream that passes over n numbers in one leap goes on exactly where n draws would have left
// it: for lengths around the powers of two the leap is built from, and from several states.
TEST(Random, ALeapOverNumbersGoesOnWhereThatManyDrawsWould)
{
    for (const uint32_t seed : {1u, 42u, 0xDEADBEEFu}) {
        for (const uint32_t count : {0u, 1u, 2u, 3u, 19u, 20u, 21u, 64u, 1000u, 65537u}) {
            qz::tools::srand(seed);
            {
                qz::tools::RandomStream drawn;
                for (uint32_t i = 0; i < count; ++i) {
                    drawn();
                }
            }
            const uint32_t afterDraws = qz::tools::randomState();
            const int nextAfterDraws = qz::tools::rand();
            qz::tools::srand(seed);
            {
                qz::tools::RandomStream leapt;
                leapt.skip(qz::tools::RandomLeap::of(count));
            }
            EXPECT_EQ(qz::tools::randomState(), afterDraws) << seed << " " << count;
            EXPECT_EQ(qz::tools::rand(), nextAfterDraws) << seed << " " << count;
        }
    }
}
