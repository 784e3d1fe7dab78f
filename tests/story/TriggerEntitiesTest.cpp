// The entity triggers on a small real board: distinct entities at the area points compared with
// a target, and the absence of a type from the whole spatial hash.
#include <gtest/gtest.h>

#include <string>

#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "foundation/JSONNode.h"
#include "story/TriggerTestSupport.h"

namespace {

// Each test places entities on the board that the base fixture made, then plays trigger lines
// against it. wait() starts a new script but leaves the board as it is, so entities placed once
// serve every case that follows in the same test.
class TriggerEntities : public storytest::TriggerFixture {
protected:
    void SetUp() override
    {
        // The base makes the board and must run first. The templates give nothing but a type name,
        // so a box comes from the setSize() call in place().
        TriggerFixture::SetUp();
        for (const char* type : {"TriggerWalker", "TriggerCrate", "Lemming"}) {
            ASSERT_TRUE(EntityNodeDepot::getInstance().addTemplate(
                qz::tools::JSONNode::parse(std::string("{\"type\": \"") + type + "\"}"), "test"));
        }
    }
    EntityManager& entities() { return *board().getEntityManager(); }
    // A settled entity with its box at (x, y), w x h cells.
    Entity* place(float x, float y, float w, float h, const char* type = "TriggerWalker")
    {
        Entity* entity = entities().createEntity(x, y, type);
        // An EXPECT, because gtest's ASSERT macros return without a value and can't be used in a
        // function that returns a pointer. The null check below does the early return instead.
        EXPECT_NE(entity, nullptr) << type;
        if (entity == nullptr) return nullptr;
        entity->setSize(w, h);
        // createEntity() alone leaves the entity queued, and entityAbsent does not see it until a
        // flush, as the last test here shows. The size is set before rebucketAll() so that the
        // hash files the final box.
        entities().flushPending();
        entities().rebucketAll();
        entities().flushPending();
        return entity;
    }
};

TEST_F(TriggerEntities, CountsDistinctEntitiesCoveringThePoints)
{
    // One large walker over every point of the area, a crate over one of them, and a walker
    // between the points covering none.
    place(10.0f, 10.0f, 6.0f, 4.0f);
    // Its box starts at (14, 12), a point that also lies in the large walker's box. One point thus
    // yields two entities, and asking for both types gives 2.
    place(14.0f, 12.0f, 1.0f, 1.0f, "TriggerCrate");
    // Its box spans x 20 to 21, between the points at x 16 and x 25. Counting over the points'
    // bounding rectangle would find two walkers; counting at the points finds one.
    place(20.0f, 11.0f, 1.0f, 1.0f);
    const std::string area = "[(10, 10), (12, 11), (14, 12), (16, 14), (25, 11)]";
    // The trigger finishes when count, word and target agree. The large walker covers several
    // points yet counts once, so "1 EQUAL" and "2 LESS" hold while "1 MORE" does not. An empty
    // point list or type list counts 0, and a type listed twice doesn't double its entities.
    expectAll({
        {"trigger/entityCountInArea " + area + " \"TriggerWalker\" 1 \"EQUAL\"", true},
        {"trigger/entityCountInArea " + area + " \"TriggerWalker\" 0 \"MORE\"", true},
        {"trigger/entityCountInArea " + area + " \"TriggerWalker\" 1 \"MORE\"", false},
        {"trigger/entityCountInArea " + area + " \"TriggerWalker\" 2 \"LESS\"", true},
        {"trigger/entityCountInArea " + area + " \"TriggerWalker\" 1 \"LESS\"", false},
        {"trigger/entityCountInArea [(30, 20)] \"TriggerWalker\" 1 \"LESS\"", true},
        {"trigger/entityCountInArea [] \"TriggerWalker\" 0 \"EQUAL\"", true},
        {"trigger/entityCountInArea [] \"TriggerWalker\" 0 \"MORE\"", false},
        {"trigger/entityCountInArea " + area + " \"Nobody\" 0 \"MORE\"", false},
        {"trigger/entitiesCountInArea " + area + " [\"TriggerWalker\", \"TriggerCrate\"] 2 \"EQUAL\"", true},
        {"trigger/entitiesCountInArea " + area + " [\"TriggerWalker\", \"TriggerWalker\"] 1 \"EQUAL\"", true},
        {"trigger/entitiesCountInArea " + area + " [] 0 \"EQUAL\"", true},
        {"trigger/entitiesCountInArea [(20, 11), (21, 12)] [\"TriggerWalker\"] 1 \"EQUAL\"", true},
        {"trigger/entitiesCountInArea [(20, 11), (22, 13)] [\"TriggerWalker\"] 0 \"EQUAL\"", false},
    });
}

TEST_F(TriggerEntities, AnEntityStillHeldOnTheToolIsNotCounted)
{
    // The entity tool holds what it places disabled until the press is let go.
    Entity* held = place(10.0f, 10.0f, 4.0f, 2.0f);
    ASSERT_NE(held, nullptr);
    // The entity stays on the board with its box over (11, 11), so its disabled state alone brings
    // the count to 0.
    held->setEnabled(false);
    const std::string area = "[(11, 11)]";
    expectAll({
        {"trigger/entityCountInArea " + area + " \"TriggerWalker\" 0 \"MORE\"", false},
        {"trigger/entitiesCountInArea " + area + " [\"TriggerWalker\"] 0 \"EQUAL\"", true},
    });
    held->setEnabled(true);
    expectAll({{"trigger/entityCountInArea " + area + " \"TriggerWalker\" 0 \"MORE\"", true}});
}

TEST_F(TriggerEntities, ClonesCountOnlyLemmingsWhateverTheJobs)
{
    // Three entities share the box from (5, 5) to (7, 7) around the point (6, 6), two of them
    // Lemmings. None was given a job, yet the count is 2 for "Digger", for "Builder" and for an
    // empty job list.
    place(5.0f, 5.0f, 2.0f, 2.0f, "Lemming");
    place(5.0f, 5.0f, 2.0f, 2.0f, "Lemming");
    place(5.0f, 5.0f, 2.0f, 2.0f);
    expectAll({
        {"trigger/clonesWithJobInArea [(6, 6)] [\"Digger\"] 2 \"EQUAL\"", true},
        {"trigger/clonesWithJobInArea [(6, 6)] [] 1 \"MORE\"", true},
        {"trigger/clonesWithJobInArea [(6, 6)] [\"Builder\"] 3 \"LESS\"", true},
        {"trigger/clonesWithJobInArea [(6, 6)] [\"Builder\"] 2 \"LESS\"", false},
    });
}

TEST_F(TriggerEntities, AnUnknownComparisonWordComparesAsEqualInAllThree)
{
    place(5.0f, 5.0f, 2.0f, 2.0f, "Lemming");
    // Case and trailing spaces matter: "less" and "MORE " are not the known words. With one
    // Lemming counted, target 1 finishes and 0 does not, whereas a real MORE would accept 0 and a
    // real LESS would accept 2.
    for (const char* word : {"less", "MORE ", "", "GREATER"}) {
        SCOPED_TRACE(word);
        const std::string w = std::string("\"") + word + "\"";
        expectAll({
            {"trigger/entityCountInArea [(6, 6)] \"Lemming\" 1 " + w, true},
            {"trigger/entityCountInArea [(6, 6)] \"Lemming\" 0 " + w, false},
            {"trigger/entitiesCountInArea [(6, 6)] [\"Lemming\"] 1 " + w, true},
            {"trigger/entitiesCountInArea [(6, 6)] [\"Lemming\"] 2 " + w, false},
            {"trigger/clonesWithJobInArea [(6, 6)] [\"Digger\"] 1 " + w, true},
            {"trigger/clonesWithJobInArea [(6, 6)] [\"Digger\"] 0 " + w, false},
        });
    }
    // The unknown word does not get the script refused when it loads either.
    EXPECT_FALSE(log->contains("refused"));
}

TEST_F(TriggerEntities, EntityAbsentLooksAtTheWholeSpatialHash)
{
    wait("trigger/entityAbsent \"TriggerCrate\"");
    EXPECT_EQ(updatesUntilDone(1), 1) << "no entity of the type";

    // Far from the camera's view and anywhere on the board.
    Entity* crate = place(38.0f, 28.0f, 1.0f, 1.0f, "TriggerCrate");
    // A settled entity of another type must not matter to the trigger.
    place(1.0f, 1.0f, 1.0f, 1.0f);
    wait("trigger/entityAbsent \"TriggerCrate\"");
    EXPECT_EQ(updatesUntilDone(), 0);
    // The level started above is still waiting. Taking the crate away ends that same wait at the
    // next update, without a new script.
    entities().removeEntity(crate);
    entities().flushPending();
    EXPECT_EQ(updatesUntilDone(1), 1);

    // Queued for creation but not yet settled: absent.
    ASSERT_NE(entities().createEntity(20.0f, 20.0f, "TriggerCrate"), nullptr);
    wait("trigger/entityAbsent \"TriggerCrate\"");
    EXPECT_EQ(updatesUntilDone(1), 1);
    // The same crate is now settled, so an identical trigger that just finished keeps waiting.
    entities().flushPending();
    wait("trigger/entityAbsent \"TriggerCrate\"");
    EXPECT_EQ(updatesUntilDone(), 0);
}

} // namespace
