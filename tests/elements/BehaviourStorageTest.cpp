#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "elements/FluidBehaviours.h"
#include "elements/ParticleBehaviour.h"
#include "elements/PowderBehaviours.h"

// Behaviour objects come from storage kept by size and shared by every thread: objects must
// never overlap, must keep what was written into them whichever thread drops the others, and
// must be placed on the alignment of their class.
namespace {

template <size_t Bytes>
class Padded : public ParticleBehaviour {
public:
    explicit Padded(uint8_t mark) { std::memset(payload, mark, Bytes); }
    bool intact(uint8_t mark) const
    {
        for (uint8_t byte : payload) {
            if (byte != mark) return false;
        }
        return true;
    }
    uint8_t payload[Bytes];
};

class Aligned : public ParticleBehaviour {
public:
    alignas(16) long double value = 1.0L;
};

// One object of each of several sizes: the smallest, sizes that share a class, the largest
// kept by size and one beyond (the general heap).
std::unique_ptr<ParticleBehaviour> makeOf(int kind, uint8_t mark)
{
    switch (kind % 5) {
    case 0:
        return std::make_unique<Padded<1>>(mark);
    case 1:
        return std::make_unique<Padded<12>>(mark);
    case 2:
        return std::make_unique<Padded<13>>(mark);
    case 3:
        return std::make_unique<Padded<200>>(mark);
    default:
        return std::make_unique<Padded<600>>(mark);
    }
}

bool intact(const ParticleBehaviour* object, int kind, uint8_t mark)
{
    switch (kind % 5) {
    case 0:
        return static_cast<const Padded<1>*>(object)->intact(mark);
    case 1:
        return static_cast<const Padded<12>*>(object)->intact(mark);
    case 2:
        return static_cast<const Padded<13>*>(object)->intact(mark);
    case 3:
        return static_cast<const Padded<200>*>(object)->intact(mark);
    default:
        return static_cast<const Padded<600>*>(object)->intact(mark);
    }
}

} // namespace

TEST(BehaviourStorage, ObjectsOfEverySizeKeepTheirBytesAndDroppedOnesAreTakenAgain)
{
    std::vector<std::unique_ptr<ParticleBehaviour>> objects;
    for (int i = 0; i < 5000; ++i) objects.push_back(makeOf(i, static_cast<uint8_t>(i)));
    // Drop every third object and make new ones in their place: the dropped places are reused.
    std::set<const void*> dropped;
    for (size_t i = 0; i < objects.size(); i += 3) {
        dropped.insert(objects[i].get());
        objects[i].reset();
    }
    size_t reused = 0;
    for (size_t i = 0; i < objects.size(); i += 3) {
        objects[i] = makeOf(static_cast<int>(i), static_cast<uint8_t>(i + 1));
        reused += dropped.count(objects[i].get());
    }
    EXPECT_GT(reused, objects.size() / 6);
    for (size_t i = 0; i < objects.size(); ++i) {
        const uint8_t mark = static_cast<uint8_t>(i % 3 == 0 ? i + 1 : i);
        ASSERT_TRUE(intact(objects[i].get(), static_cast<int>(i), mark)) << i;
    }

    std::vector<std::unique_ptr<Aligned>> aligned;
    for (int i = 0; i < 100; ++i) {
        aligned.push_back(std::make_unique<Aligned>());
        objects.push_back(makeOf(1, 0)); // odd sizes between them
        EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned.back().get()) % alignof(Aligned), 0u) << i;
    }
}

TEST(BehaviourStorage, ObjectsMadeOnOneThreadAndDroppedOnAnotherStayApart)
{
    // Two workers make objects, swap half of them and drop what they were given, then end;
    // what was left to the calling thread is intact and the storage keeps serving.
    constexpr int kObjects = 20000;
    std::vector<std::unique_ptr<ParticleBehaviour>> made[2];
    std::vector<std::unique_ptr<ParticleBehaviour>> kept[2];
    auto make = [&](int w) {
        for (int i = 0; i < kObjects; ++i) made[w].push_back(makeOf(i, static_cast<uint8_t>(w * 100 + i % 7)));
    };
    std::thread first(make, 0);
    std::thread second(make, 1);
    first.join();
    second.join();
    for (int w = 0; w < 2; ++w) {
        for (int i = 0; i < kObjects; i += 2) kept[w].push_back(std::move(made[w][i]));
    }
    auto drop = [&](int w) {
        for (auto& object : made[1 - w]) {
            object.reset();
            // Churn on the way: make and drop objects while the other thread drops too.
            auto churn = makeOf(static_cast<int>(reinterpret_cast<uintptr_t>(&object) >> 3), 0xEE);
        }
    };
    std::thread dropFirst(drop, 0);
    std::thread dropSecond(drop, 1);
    dropFirst.join();
    dropSecond.join();

    std::vector<std::unique_ptr<ParticleBehaviour>> fresh;
    for (int i = 0; i < kObjects; ++i) fresh.push_back(makeOf(i, 0x55));
    for (int w = 0; w < 2; ++w) {
        for (size_t k = 0; k < kept[w].size(); ++k) {
            const int i = static_cast<int>(k * 2);
            ASSERT_TRUE(intact(kept[w][k].get(), i, static_cast<uint8_t>(w * 100 + i % 7))) << w << " " << i;
        }
    }
    for (int i = 0; i < kObjects; ++i) ASSERT_TRUE(intact(fresh[static_cast<size_t>(i)].get(), i, 0x55)) << i;
}

// Sand and water fill most boards, so each field of theirs costs a whole 8-byte step of
// storage per particle: water keeps none beyond the base, sand its friction.
TEST(BehaviourStorage, TheCommonestElementsKeepToTheirStorageClass)
{
    EXPECT_LE(sizeof(SandBehaviour), sizeof(ParticleBehaviour) + 8);
    EXPECT_EQ(sizeof(WaterBehaviour), sizeof(ParticleBehaviour));
}
