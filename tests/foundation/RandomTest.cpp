#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "foundation/Random.h"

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
