/*
 * Follows an EntityRef through the life of the entity it holds: bound by pointer or by id, copied,
 * reset, removed and saved. A reference given just an id has no pointer until resolve finds the
 * entity in a manager. The removals are not flushed here, so a removed entity can still be
 * compared after its reference has let go.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "StandInComponents.h"
#include "entities/EntityRef.h"
#include "world/GameBoard.h"

using namespace entitytest;

namespace {

class EntityRefFixture : public BoardWithEntities {
protected:
    void SetUp() override
    {
        BoardWithEntities::SetUp();
        // HUMAN is the walker's one category, which the resolve tests match or miss.
        addTemplate(R"({"type": "Walker", "properties": {"categories": ["HUMAN"]},
            "components": [{"type": "TestProbe", "boxW": 1, "boxH": 2}]})");
    }
};

TEST_F(EntityRefFixture, RemovalClearsTheReferenceBeforeTheFlushAndCallsBackWithTheEntity)
{
    Entity* walker = place("Walker", 10, 10);
    EntityRef ref(walker);
    std::vector<Entity*> calledWith;
    ref.setOnRemoved([&](Entity* removed) {
        calledWith.push_back(removed);
        EXPECT_EQ(ref.get(), nullptr) << "already cleared when the callback runs";
    });
    walker->remove(removal_causes::arbitrary);
    EXPECT_TRUE(manager->isLive(walker)) << "the removal is not flushed yet";
    EXPECT_EQ(ref.get(), nullptr);
    // A cleared reference is empty, not waiting: its id is 0 and nothing is left to resolve.
    EXPECT_EQ(ref.getId(), 0u);
    EXPECT_FALSE(ref.isUnresolved());
    ASSERT_EQ(calledWith.size(), 1u);
    EXPECT_EQ(calledWith[0], walker);
}

TEST_F(EntityRefFixture, ACopyIsIndependentOfItsSource)
{
    Entity* walker = place("Walker", 10, 10);
    int calls = 0;
    // Held on the heap so that the source can be destroyed while its copy lives on.
    auto source = std::make_unique<EntityRef>(walker);
    source->setOnRemoved([&](Entity*) { ++calls; });
    EntityRef copy(*source);
    EXPECT_TRUE(copy == *source);
    source.reset(); // unregisters only itself
    // The listener still found here is the copy's own registration.
    EXPECT_TRUE(walker->hasListener(entity_events::Removed));
    walker->remove(removal_causes::arbitrary);
    EXPECT_EQ(copy.get(), nullptr);
    EXPECT_EQ(calls, 1) << "the copy carries the callback";

    EntityRef unresolved;
    unresolved.setId(4242);
    EntityRef copied(unresolved);
    EXPECT_TRUE(copied.isUnresolved());
    EXPECT_EQ(copied.getId(), 4242u);
}

TEST_F(EntityRefFixture, GetIdFollowsTheEntityAndAnUnfiledEntityIsHeldWithoutListening)
{
    Entity* walker = place("Walker", 10, 10);
    EntityRef ref(walker);
    walker->setUID(777);
    // The id is read from the entity at the time of the call, so a change after binding shows.
    EXPECT_EQ(ref.getId(), 777u);
    ref.reset();
    EXPECT_EQ(ref.getId(), 0u);
    EXPECT_FALSE(walker->hasListener(entity_events::Removed));

    Entity* pooled = manager->obtainEntity("Walker");
    ASSERT_NE(pooled, nullptr);
    ref.set(pooled);
    EXPECT_EQ(ref.get(), pooled);
    // An entity taken from the pool but never placed is held by pointer alone, so the reference
    // has no registration to undo.
    EXPECT_FALSE(pooled->hasListener(entity_events::Removed));
    ref.reset();
    manager->releaseEntity(pooled);
}

TEST_F(EntityRefFixture, ResolveNeedsTheIdAndASharedCategory)
{
    Entity* walker = place("Walker", 10, 10);
    walker->setUID(1234);
    EntityRef ref;
    ref.setId(1234);
    // The id matches, but HUMAN and ENEMY share no bit. The failed attempt keeps the id, so the
    // later call with a wider mask can succeed.
    EXPECT_FALSE(ref.resolve(*manager, categories::ENEMY));
    EXPECT_TRUE(ref.isUnresolved());
    EXPECT_EQ(ref.get(), nullptr);

    EntityRef missing;
    missing.setId(999);
    EXPECT_FALSE(missing.resolve(*manager, categories::ALL));
    EXPECT_EQ(missing.getId(), 999u);

    EXPECT_TRUE(ref.resolve(*manager, categories::HUMAN | categories::ENEMY));
    EXPECT_EQ(ref.get(), walker);
    EXPECT_FALSE(ref.isUnresolved());
    walker->remove(removal_causes::arbitrary);
    EXPECT_EQ(ref.get(), nullptr) << "a resolved reference listens for the removal";

    EntityRef empty;
    EXPECT_FALSE(empty.resolve(*manager, categories::ALL)) << "an empty reference binds nothing";
}

TEST_F(EntityRefFixture, AReferenceSavedWithTheWorldResolvesOnTheLoadedBoard)
{
    Entity* walker = place("Walker", 10, 10);
    const uint32_t saved = EntityRef(walker).getId();
    std::unique_ptr<JSONNode> entities(manager->serializeEntities());

    GameBoard loaded;
    ASSERT_TRUE(loaded.reset(100, 60));
    loaded.getEntityManager()->deserializeEntities(entities.get());
    EntityRef ref;
    ref.setId(saved);
    ASSERT_TRUE(ref.resolve(*loaded.getEntityManager(), categories::HUMAN));
    // Both boards are alive, so a different address shows that the reference bound to the loaded
    // entity.
    EXPECT_NE(ref.get(), walker);
    EXPECT_EQ(ref.get()->getManager(), loaded.getEntityManager());
}

} // namespace
