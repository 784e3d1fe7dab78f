#include <gtest/gtest.h>

#include <set>

#include "foundation/Factory.h"

namespace {

struct Record {
    explicit Record(uint32_t n = 0) : serial(n) {}
    uint32_t serial;
};

template <typename Pool>
void expectPoolShape(Pool& pool)
{
    pool.init(30, 60);  // grows by 3 up to 60
    EXPECT_EQ(pool.getCreated(), 30u);
    EXPECT_EQ(pool.getGrowStep(), 3u);
    std::set<Record*> taken;
    EXPECT_EQ(pool.take()->serial, 0u);  // the first record made is handed out first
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
    EXPECT_EQ(plain.take(), nullptr);  // no growth step at all
}
