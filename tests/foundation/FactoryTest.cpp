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

TEST(Factory, OnDemandPoolsMakeNothingUntilAskedAndDoubleUpToATenthOfTheLimit)
{
    Factory<Record> pool([](Record* place, uint32_t serial) { new (place) Record(serial); });
    pool.initOnDemand(4, 100);
    EXPECT_EQ(pool.getCreated(), 0u);
    // Growths: 4, 4, 8, then a tenth of the limit (10) at a time, the last one to the limit.
    const std::vector<uint32_t> createdAfter = {4, 8, 16, 26, 36, 46, 56, 66, 76, 86, 96, 100};
    std::vector<Record*> taken;
    size_t growth = 0;
    for (uint32_t i = 0; i < 100; ++i) {
        taken.push_back(pool.take());
        ASSERT_NE(taken.back(), nullptr) << i;
        EXPECT_EQ(taken.back()->serial, i); // handed out in the order made
        if (i + 1 == pool.getCreated()) {
            ASSERT_LT(growth, createdAfter.size());
            EXPECT_EQ(pool.getCreated(), createdAfter[growth++]) << i;
        }
    }
    EXPECT_EQ(growth, createdAfter.size());
    EXPECT_EQ(pool.take(), nullptr);
    pool.giveBack(taken[7]);
    EXPECT_EQ(pool.take(), taken[7]);
    EXPECT_EQ(pool.getCreated(), 100u);
}
