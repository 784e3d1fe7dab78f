#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "foundation/Factory.h"

namespace {

struct Record {
    explicit Record(uint32_t n = 0) : serial(n) {}
    uint32_t serial;
};

template <typename Pool>
void expectPoolShape(Pool& pool)
{
    pool.init(30, 60); // grows by 3 up to 60
    EXPECT_EQ(pool.getCreated(), 30u);
    EXPECT_EQ(pool.getGrowStep(), 3u);
    std::set<Record*> taken;
    EXPECT_EQ(pool.take()->serial, 0u); // the first record made is handed out first
    for (int i = 1; i < 60; ++i) taken.insert(pool.take());
    EXPECT_EQ(taken.size(), 59u);
    EXPECT_EQ(pool.getCreated(), 60u);
    EXPECT_EQ(pool.take(), nullptr);
    Record* back = *taken.begin();
    pool.giveBack(back);
    EXPECT_EQ(pool.take(), back);
}

} // namespace

TEST(Factory, RecordsInSharedStorageAndOnTheirOwnBehaveAlike)
{
    Factory<Record> placed([](Record* place, uint32_t serial) { new (place) Record(serial); });
    expectPoolShape(placed);
    Factory<Record> separate([](uint32_t serial) { return new Record(serial); });
    expectPoolShape(separate);
    Factory<Record> plain;
    plain.init(1, 1);
    EXPECT_NE(plain.take(), nullptr);
    EXPECT_EQ(plain.take(), nullptr); // no growth step at all
}

// An on-demand pool: made with initOnDemand (doublings), initInBlocks or initInHugeBlocks; the
// records made after each growth.
struct GrowthCase {
    const char* name;
    bool blocks;
    uint32_t first;
    uint32_t limit;
    std::vector<uint32_t> createdAfter;
    bool huge = false;
};

TEST(Factory, OnDemandPoolsMakeNothingUntilAskedAndGrowAsMade)
{
    const std::vector<GrowthCase> cases = {
        // 4, 4, 8, then a tenth of the limit (10) at a time, the last one to the limit.
        {"doublings", false, 4, 100, {4, 8, 16, 26, 36, 46, 56, 66, 76, 86, 96, 100}},
        {"blocks", true, 16, 100, {16, 32, 48, 64, 80, 96, 100}},
        {"a block beyond the limit", true, 4096, 10, {10}},
        // After the first block, whole huge pages of records: here more than the limit leaves.
        {"huge blocks", true, 16, 100, {16, 100}, true},
        {"huge blocks, the first beyond the limit", true, 4096, 10, {10}, true},
    };
    for (const GrowthCase& c : cases) {
        SCOPED_TRACE(c.name);
        Factory<Record> pool([](Record* place, uint32_t serial) { new (place) Record(serial); });
        if (c.huge) {
            pool.initInHugeBlocks(c.first, c.limit);
        } else if (c.blocks) {
            pool.initInBlocks(c.first, c.limit);
        } else {
            pool.initOnDemand(c.first, c.limit);
        }
        EXPECT_EQ(pool.getCreated(), 0u);
        std::vector<Record*> taken;
        size_t growth = 0;
        for (uint32_t i = 0; i < c.limit; ++i) {
            taken.push_back(pool.take());
            ASSERT_NE(taken.back(), nullptr) << i;
            EXPECT_EQ(taken.back()->serial, i); // handed out in the order made
            if (c.huge && i == c.first) {
                // The first record past the first block starts a huge page.
                EXPECT_EQ(reinterpret_cast<uintptr_t>(taken.back()) % (uintptr_t(2) << 20), 0u);
            }
            if (i + 1 == pool.getCreated()) {
                ASSERT_LT(growth, c.createdAfter.size());
                EXPECT_EQ(pool.getCreated(), c.createdAfter[growth++]) << i;
            }
        }
        EXPECT_EQ(growth, c.createdAfter.size());
        EXPECT_EQ(pool.take(), nullptr);
        pool.giveBack(taken[7]);
        EXPECT_EQ(pool.take(), taken[7]);
        EXPECT_EQ(pool.getCreated(), c.limit);
    }
}
