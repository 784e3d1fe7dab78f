/*
 * Checks when an entity counts as buried under particles and what a change of that state sets off.
 * A fixture places an entity with a box of 3 x 2 cells, and the tests paint cells into it. The
 * component is then either asked through isCovered(), which answers from the cells at once, or
 * driven by update(), which waits for its delay and reports a change as an event. Painting before
 * or after placing matters: sand laid first makes the entity start buried, sand laid later is a
 * change.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ReactionTestSupport.h"
#include "components/reactions/Component_ParticleCovered.h"
#include "support/LogCapture.h"

namespace {

using reactiontest::componentOf;
using reactiontest::JSONNode;
using reactiontest::RemovalLog;

// Keeps the states "CoveredChange" reports.
class CoverLog : public EntityEventListener {
public:
    void watch(Entity* entity) { entity->addListener(this, entity_events::CoveredChange); }
    void onEntityEvent(const EntityEvent& event) override
    {
        if (const auto* change = dynamic_cast<const EventCoveredChange*>(&event)) states.push_back(change->covered);
    }
    std::vector<bool> states;
};

class Covering : public reactiontest::ReactionBoard {
protected:
    void SetUp() override
    {
        ReactionBoard::SetUp();
        addTemplate(R"({"type": "Seedling", "components": [{"type": "HitBox", "rect": [0, 0, 3, 2]},
            {"type": "ParticleCovered", "_percentage": 1, "_targetDelay": 1,
             "particleTest": {"type": "HasAnyType", "types": ["Sand", "Soil"]}}]})");
    }
    Component_ParticleCovered* seedling(float x, float y, const char* settings = nullptr)
    {
        auto* covered = componentOf<Component_ParticleCovered>(*place("Seedling", x, y), "ParticleCovered");
        if (settings != nullptr) load(covered, settings);
        return covered;
    }
};

// The box of 3 x 2 cells counts 6; a box at the right edge loses the last column.
TEST_F(Covering, CoveredWhenTheShareOfPassingCellsIsReached)
{
    struct Case {
        const char* name;
        float x;
        float percentage;
        int filled;
        bool covered;
    };
    // Reaching the limit exactly is enough: 3 / 6 = 0.5 passes at 50%, while 2 / 6 = 0.33 does
    // not.
    const std::vector<Case> cases = {
        {"6 of 6 at 100%", 10, 1.0f, 6, true},
        {"5 of 6 at 100%", 10, 1.0f, 5, false},
        {"3 of 6 at 50%", 10, 0.5f, 3, true},
        {"2 of 6 at 50%", 10, 0.5f, 2, false},
        {"right edge: 4 cells count", 37, 1.0f, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearCells();
        const std::string settings = "{\"percentage\": " + std::to_string(c.percentage) + "}";
        Component_ParticleCovered* covered = seedling(c.x, 10.0f, settings.c_str());
        int painted = 0;
        // At x 37 the box spans columns 37 to 39, but the loop stops after 38, which leaves 2
        // columns x 2 rows = 4 cells to paint.
        for (int y = 10; y <= 11; ++y)
            for (int x = int(c.x); x <= int(c.x) + 2 && x < int(boardWidth) - 1; ++x)
                if (painted++ < c.filled) paint(x, y, x, y, "Sand");
        EXPECT_EQ(covered->isCovered(), c.covered);
        covered->getOwner()->remove(removal_causes::arbitrary);
    }
    // Open air counts when empty cells pass.
    Component_ParticleCovered* open = seedling(20.0f, 20.0f);
    std::unique_ptr<JSONNode> air(JSONNode::parse(R"({"particleTest": {"type": "HasType", "particleType": "Sand",
        "nullPassesTest": 1}})"));
    // The template has a particleTest of its own, so its node is cleared first and the loaded test
    // is the one that counts.
    open->setTemplateNode(nullptr);
    ASSERT_TRUE(open->deserialize(air.get()));
    EXPECT_TRUE(open->isCovered());
}

TEST_F(Covering, ChecksAfterTheDelayHasBeenExceededAndDropsTheRemainder)
{
    struct Case {
        float step;
        int firstCheck;
    };
    // The time must be above the delay of 1, not equal to it. Steps of 0.6 give 0.6 and 1.2, so
    // the second one checks; steps of 0.25 stand at exactly 1.0 after four, so the fifth one
    // checks.
    for (const Case& c : {Case{0.6f, 2}, Case{0.25f, 5}}) {
        SCOPED_TRACE(c.step);
        clearCells();
        Component_ParticleCovered* covered = seedling(10.0f, 10.0f);
        CoverLog log;
        log.watch(covered->getOwner());
        // Painted after placing, so the entity starts uncovered and the first check finds a change
        // that the log can show.
        paint(10, 10, 12, 11, "Soil");
        int checkedAt = 0;
        for (int stepNumber = 1; stepNumber <= 6 && checkedAt == 0; ++stepNumber) {
            covered->update(c.step);
            if (!log.states.empty()) checkedAt = stepNumber;
        }
        EXPECT_EQ(checkedAt, c.firstCheck);
        EXPECT_FLOAT_EQ(covered->elapsed, 0.0f) << "the remainder is dropped";
        covered->getOwner()->removeListener(&log);
        covered->getOwner()->remove(removal_causes::arbitrary);
    }
}

TEST_F(Covering, ABuriedEntitySaysNothingUntilItIsUncoveredAndRemovesItselfWhenBuriedAgain)
{
    addTemplate(R"({"type": "Sprout", "components": [{"type": "HitBox", "rect": [0, 0, 3, 2]},
        {"type": "ParticleCovered", "particleTest": {"type": "HasType", "particleType": "Sand"}, "targetDelay": 0},
        {"type": "RemoveWhenCovered"}]})");
    // Painted before placing, so the entity is covered from its first moment and the first
    // update() finds no change.
    paint(10, 10, 12, 11, "Sand");
    Entity* sprout = place("Sprout", 10.0f, 10.0f);
    auto* covered = componentOf<Component_ParticleCovered>(*sprout, "ParticleCovered");
    EXPECT_TRUE(covered->getCovered());
    CoverLog log;
    log.watch(sprout);
    RemovalLog removals;
    removals.watch(sprout);
    covered->update(0.1f);
    EXPECT_TRUE(log.states.empty()) << "buried from the start: no event";

    // Leaves 5 of 6 cells, which is below the share this entity needs.
    grid->removeParticleAt(11, 11);
    covered->update(0.1f);
    EXPECT_EQ(log.states, std::vector<bool>{false});
    EXPECT_TRUE(removals.causes.empty());

    paint(11, 11, 11, 11, "Sand");
    covered->update(0.1f);
    EXPECT_EQ(log.states, (std::vector<bool>{false, true}));
    EXPECT_TRUE(removals.removedAs(removal_causes::covered));
}

TEST_F(Covering, WithoutATestOrABoardNothingIsCovered)
{
    testsupport::LogCapture logs;
    Component_ParticleCovered* unknown = seedling(10.0f, 10.0f);
    // An unknown type yields no test at all, so its "nullPassesTest" has no effect on the empty
    // cells here.
    std::unique_ptr<JSONNode> nope(JSONNode::parse(R"({"particleTest": {"type": "Nope", "nullPassesTest": 1}})"));
    unknown->setTemplateNode(nullptr);
    ASSERT_TRUE(unknown->deserialize(nope.get()));
    EXPECT_EQ(unknown->getTest(), nullptr);
    EXPECT_FALSE(unknown->isCovered());
    EXPECT_TRUE(logs.contains("[Component_ParticleCovered]"));

    paint(20, 10, 22, 11, "Sand");
    // Made through the manager and not through place(), so nothing has told the entity its board.
    // The sand would fill its box, which leaves the missing board as the reason for the answer.
    Entity* early = manager->createEntity(20.0f, 10.0f, "Seedling");
    manager->flushPending();
    EXPECT_FALSE(componentOf<Component_ParticleCovered>(*early, "ParticleCovered")->isCovered())
        << "not told its board yet";
}

TEST_F(Covering, SavesItsStateButNotTheTestAndACopyKeepsItsOwnTest)
{
    // "delay" is the time already run, read back below as elapsed; the time to wait is
    // "targetDelay".
    Component_ParticleCovered* source = seedling(10.0f, 10.0f, R"({"percentage": 0.5, "delay": 0.25})");
    std::unique_ptr<JSONNode> saved(source->serialize());
    EXPECT_EQ(saved->get("particleTest"), nullptr);
    ASSERT_NE(saved->get("delay"), nullptr);
    EXPECT_FLOAT_EQ(saved->get("delay")->as_float(), 0.25f);

    Component_ParticleCovered* target = seedling(20.0f, 10.0f);
    const ParticlePredicate* ownTest = target->getTest();
    ASSERT_NE(ownTest, nullptr);
    ASSERT_TRUE(source->copyTo(target));
    EXPECT_EQ(target->getTest(), ownTest) << "a copy keeps a test it has";
    EXPECT_FLOAT_EQ(target->percentage, 0.5f);
    EXPECT_FLOAT_EQ(target->elapsed, 0.25f);
}

} // namespace
