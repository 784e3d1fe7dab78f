/*
 * Checks how a rectangle or disc around an entity's hit box turns cells of one element into
 * another. The tests place an entity from a template, paint cells, run the change, then compare
 * which cells hold which element. The first half calls the area directly, covering its bounds,
 * score, filter, mirroring and saved forms. The last two tests go through the attack, which picks
 * the area a swing runs and asks the areas' tables whether a stomp falls on. Positions and sizes
 * are fractions of the hit box, so expected cells follow from the box's corner and size.
 */
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ReactionTestSupport.h"
#include "entities/StandInComponents.h"
#include "components/body/Component_Motion.h"
#include "components/combat/Component_Attack.h"
#include "components/reactions/Component_TransmuteArea.h"
#include "elements/ParticlePredicates.h"
#include "support/LogCapture.h"
#include "support/RecordingEntityHost.h"

namespace {

using reactiontest::Cell;
using reactiontest::componentOf;
using reactiontest::JSONNode;

// Fixture whose "Digger" has a 4 x 4 box, so a fraction of 0.25 is one cell. Its table has one
// source that becomes another element (Sand to Glass) and one that leaves an empty cell (Water to
// Air).
class TransmuteAreas : public reactiontest::ReactionBoard {
protected:
    static constexpr float DT = 1.0f / 60.0f;

    void SetUp() override
    {
        ReactionBoard::SetUp();
        // The game's attack in place of stand-ins other suites of this program installed.
        entitytest::replaceTestComponent("Motion", [] { return new Component_Motion(); });
        // The replacements must be in place before a test places an entity, because the tests cast
        // the component they find to the real class.
        entitytest::replaceTestComponent("Attack", [] { return new Component_Attack(); });
        // The template writes most keys with a leading underscore while the tests' settings leave
        // it out; the component reads both spellings.
        addTemplate(R"({"type": "Digger", "components": [{"type": "HitBox", "rect": [0, 0, 4, 4]},
            {"type": "TransmuteArea", "transmuteMap": [["Sand", "Glass"], ["Water", "Air"]], "_score": 5,
             "_centerX": 0.5, "_centerY": 0.5, "_shape": "rect", "_width": 1, "_height": 1}]})");
    }
    // Settings are loaded over what the template gave, so a key left out keeps its template value.
    // That is why no caller has to repeat the table.
    Component_TransmuteArea* digger(float x, float y, const char* settings = nullptr)
    {
        Entity* entity = place("Digger", x, y);
        auto* area = componentOf<Component_TransmuteArea>(*entity, "TransmuteArea");
        if (settings != nullptr) load(area, settings);
        return area;
    }
};

// The cells an area visits, for rectangles and discs on a 4 x 4 box, with the bounds clamped
// to the grid (a disc cut by an edge is centred on the clamped bounds).
TEST_F(TransmuteAreas, TheAreaCoversTheCellsOfItsShapeClampedToTheGrid)
{
    struct Case {
        const char* name;
        float x, y;
        const char* settings;
        std::set<Cell> expected;
    };
    // On a 4 x 4 box, radius 1 means half the box, 2 cells. Around the centre (12, 22) that leaves
    // rows of 1, 3, 5, 3 and 1 cells, 13 in all.
    std::set<Cell> disc;
    for (int y = 20; y <= 24; ++y)
        for (int x = 10; x <= 14; ++x)
            if ((x - 12) * (x - 12) + (y - 22) * (y - 22) <= 4) disc.insert({x, y});
    ASSERT_EQ(disc.size(), 13u);
    // Worked bounds: a box at x 10 with centerX 1.25 has its centre at 10 + 1.25 x 4 = 15, and
    // width 0.5 is 2 cells, giving columns 14 to 16 with both ends included. For the disc at the
    // left edge, columns -2 to 2 are clamped to 0 to 2, so its centre moves from 0 to 1. The disc
    // below the board spans rows -3 to -1; both ends clamp to row 0, so it still changes three
    // cells there.
    const std::vector<Case> cases = {
        {"a box-sized rectangle takes a column and a row more", 10, 20,
         R"({"centerX": 0.5, "centerY": 0.5, "shape": "rect", "width": 1, "height": 1})", box(10, 20, 14, 24)},
        {"a narrow rectangle right of the box", 10, 20,
         R"({"centerX": 1.25, "centerY": 0.5, "shape": "rect", "width": 0.5, "height": 0.5})", box(14, 21, 16, 23)},
        {"a rectangle at the right edge", 37, 20,
         R"({"centerX": 0.5, "centerY": 0.5, "shape": "rect", "width": 1, "height": 1})", box(37, 20, 39, 24)},
        {"a disc of radius 1", 10, 20, R"({"centerX": 0.5, "centerY": 0.5, "shape": "circle", "radius": 1})", disc},
        {"a disc cut by the left edge",
         0,
         20,
         R"({"centerX": 0, "centerY": 0.5, "shape": "circle", "radius": 1})",
         {{1, 20}, {0, 21}, {1, 21}, {2, 21}, {0, 22}, {1, 22}, {2, 22}, {0, 23}, {1, 23}, {2, 23}, {1, 24}}},
        {"a disc below the board",
         10,
         0,
         R"({"centerX": 0.5, "centerY": -0.5, "shape": "circle", "radius": 0.5})",
         {{11, 0}, {12, 0}, {13, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With the whole 40 x 30 grid made of Sand, each visited cell turns to Glass, so the Glass
        // cells are exactly the area.
        paint(0, 0, 39, 29, "Sand");
        Component_TransmuteArea* area = digger(c.x, c.y, c.settings);
        EXPECT_TRUE(area->transmute());
        EXPECT_EQ(cellsOf("Glass"), c.expected);
        // The digger and the cells go before the next case, so that Glass from one shape can't be
        // counted for another.
        area->getOwner()->remove(removal_causes::arbitrary);
        clearCells();
    }
}

TEST_F(TransmuteAreas, SourcesChangeOrVanishAndTheScoreIsGivenOncePerCall)
{
    testsupport::RecordingEntityHost host;
    Component_TransmuteArea* area = digger(10, 20);
    paint(10, 20, 11, 21, "Sand");
    paint(12, 20, 12, 22, "Water");
    paint(13, 20, 13, 20, "Stone");
    EXPECT_TRUE(area->transmute());
    EXPECT_EQ(cellsOf("Glass"), box(10, 20, 11, 21));
    EXPECT_TRUE(cellsOf("Water").empty());
    EXPECT_EQ(typeAt(13, 20), "Stone");
    // Seven cells changed, four Sand and three Water, yet the 5 points arrive as a single entry.
    EXPECT_EQ(host.addedScores, std::vector<int>{5});

    // Nothing left to change: false and no score.
    EXPECT_FALSE(area->transmute());
    EXPECT_EQ(host.addedScores.size(), 1u);
    // The static form, which takes the entity instead of one area, also reports false when nothing
    // is left to change.
    EXPECT_TRUE(Component_TransmuteArea::transmuteOn(area->getOwner()) == false);
}

TEST_F(TransmuteAreas, AFilterVetoesSingleChanges)
{
    // The filter sees both the particle and what it would become, so it can refuse by place or by
    // result. Here the Water at x 10 passes the first test but is refused because its target is
    // Air.
    class OnlyLeftHalf : public TransmuteFilter {
    public:
        bool allows(const Particle& particle, const StringHash& target) const override
        {
            return particle.cell.x < 12 && target == StringHash("Glass");
        }
    };
    Component_TransmuteArea* area = digger(10, 20);
    paint(10, 20, 13, 20, "Sand");
    paint(10, 21, 10, 21, "Water");
    EXPECT_TRUE(area->transmute(OnlyLeftHalf()));
    EXPECT_EQ(cellsOf("Glass"), (std::set<Cell>{{10, 20}, {11, 20}}));
    EXPECT_EQ(cellsOf("Sand"), (std::set<Cell>{{12, 20}, {13, 20}}));
    EXPECT_EQ(typeAt(10, 21), "Water");
}

TEST_F(TransmuteAreas, TurningMirrorsTheCentreOnceAndTheTableAnswersQuestions)
{
    Component_TransmuteArea* area = digger(10, 20, R"({"centerX": 0.8, "centerY": 0.3, "facingRight": false})");
    area->setFacingRight(true);
    // Turning mirrors both fractions, not just the horizontal one: 1 - 0.8 = 0.2 and 1 - 0.3 =
    // 0.7. The second call asks for the side already set and must leave them alone.
    EXPECT_NEAR(area->centerX, 0.2f, 1e-6f);
    EXPECT_NEAR(area->centerY, 0.7f, 1e-6f);
    area->setFacingRight(true);
    EXPECT_NEAR(area->centerX, 0.2f, 1e-6f);
    EXPECT_TRUE(area->facesRight());
    const cocos2d::Vec2 centre = area->getCenter();
    // The fractions become board positions from the box's corner: 10 + 0.2 x 4 = 10.8 and 20 + 0.7
    // x 4 = 22.8.
    EXPECT_NEAR(centre.x, 10.8f, 1e-5f);
    EXPECT_NEAR(centre.y, 22.8f, 1e-5f);

    EXPECT_TRUE(area->canTransmute(StringHash("Water")));
    // Glass appears in the table only as a result, and only sources count as convertible.
    EXPECT_FALSE(area->canTransmute(StringHash("Glass")));
    // The caller owns the predicate, which accepts any source of the table and answers false for
    // an empty cell.
    std::unique_ptr<ParticlePredicate> sources(area->createSourcePredicate());
    paint(0, 0, 2, 0, "Sand");
    paint(1, 0, 1, 0, "Water");
    EXPECT_TRUE(sources->test(grid->getParticle(0, 0)));
    EXPECT_TRUE(sources->test(grid->getParticle(1, 0)));
    EXPECT_FALSE(sources->test(nullptr));
    paint(3, 0, 3, 0, "Glass");
    EXPECT_FALSE(sources->test(grid->getParticle(3, 0)));
}

TEST_F(TransmuteAreas, SavedFormsKeepTheTableShapeAndSideAndAMissingTableIsRefused)
{
    Component_TransmuteArea* area =
        digger(10, 20, R"({"centerX": 0.25, "shape": "circle", "radius": 2, "facingRight": true})");
    std::unique_ptr<JSONNode> saved(area->serialize());
    // Pairs in the order of the sources' hashes.
    const bool sandFirst = StringHash("Sand").hash() < StringHash("Water").hash();
    // The comparison is made on text, so the expected pairs must be in the same order as the saved
    // ones.
    std::unique_ptr<JSONNode> pairs(JSONNode::parse(sandFirst ? R"([["Sand", "Glass"], ["Water", "Air"]])"
                                                              : R"([["Water", "Air"], ["Sand", "Glass"]])"));
    EXPECT_EQ(JSONNode::toString(saved->get("transmuteMap")), JSONNode::toString(pairs.get()));
    // A circle saves no width, although the template had set one.
    EXPECT_EQ(saved->get("width"), nullptr);
    Component_TransmuteArea* loaded = digger(20, 20);
    ASSERT_TRUE(loaded->deserialize(saved.get()));
    EXPECT_EQ(loaded->shape, Component_TransmuteArea::Circle);
    EXPECT_FLOAT_EQ(loaded->radius, 2.0f);
    EXPECT_TRUE(loaded->facingRight);
    EXPECT_TRUE(loaded->canTransmute(StringHash("Sand")));

    // Another shape text keeps the shape and reads no size.
    load(loaded, R"({"shape": "hexagon", "radius": 9, "width": 9})");
    EXPECT_EQ(loaded->shape, Component_TransmuteArea::Circle);
    EXPECT_FLOAT_EQ(loaded->radius, 2.0f);

    testsupport::LogCapture logs;
    std::unique_ptr<JSONNode> noTable(JSONNode::parse(R"({"score": 3, "transmuteMap": "Sand"})"));
    // The template has a table of its own; it is detached so that the malformed value in the node
    // is the only one on offer.
    loaded->setTemplateNode(nullptr);
    EXPECT_FALSE(loaded->deserialize(noTable.get()));
    EXPECT_TRUE(logs.contains("[Component_TransmuteArea]"));
    // Pairs that are not two names are skipped.
    std::unique_ptr<JSONNode> odd(JSONNode::parse(R"({"transmuteMap": [["Sand"], [1, "Glass"], ["Mud", "Soil"]]})"));
    EXPECT_TRUE(loaded->deserialize(odd.get()));
    // Only Mud to Soil is well formed. A size of 1 also shows that the Sand and Water pairs read
    // earlier are gone.
    EXPECT_EQ(loaded->getTable().size(), 1u);

    Component_TransmuteArea* copy = digger(30, 20);
    ASSERT_TRUE(area->copyTo(copy));
    EXPECT_EQ(copy->getTable(), area->getTable());
    EXPECT_FLOAT_EQ(copy->centerX, 0.25f);
}

// The melee attack drives the areas of its entity.

TEST_F(TransmuteAreas, ASwingTransmutesOnlyTheFirstFacingAreaThatChangesSomething)
{
    // Without a motion the miner faces left: two areas in front of it, one behind.
    addTemplate(R"({"type": "Miner",
        "components": [{"type": "HitBox", "rect": [0, 0, 2, 3]},
            {"type": "TransmuteArea", "transmuteMap": [["Sand", "Air"]], "facingRight": 0,
             "centerX": -0.5, "centerY": 0.5, "shape": "rect", "width": 0.5, "height": 0.3},
            {"type": "TransmuteArea", "transmuteMap": [["Wood", "Air"]], "facingRight": 0,
             "centerX": -0.5, "centerY": 0.5, "shape": "rect", "width": 0.5, "height": 0.3},
            {"type": "TransmuteArea", "transmuteMap": [["Wood", "Air"]], "facingRight": 1,
             "centerX": 1.5, "centerY": 0.5, "shape": "rect", "width": 0.5, "height": 0.3},
            {"type": "Attack"}]})");
    // With the 2 x 3 box at (10, 3), the two front areas cover columns 8 and 9 of row 4, and the
    // one behind covers columns 12 and 13. Sand and Wood both lie within reach of the front pair,
    // so only the choice of area decides which goes.
    Entity* miner = place("Miner", 10.0f, 3.0f);
    ASSERT_FALSE(miner->isFacingRight());
    auto* attack = componentOf<Component_Attack>(*miner, "Attack");
    paint(8, 4, 8, 4, "Sand");
    paint(9, 4, 9, 4, "Wood");
    paint(12, 4, 12, 4, "Wood");
    attack->startAttack(1.0f, 0.0f, DT);
    EXPECT_EQ(typeAt(8, 4), "") << "the first facing area takes the sand";
    EXPECT_EQ(typeAt(9, 4), "Wood") << "so the second is not run";
    // The first swing has to be ended so that the next start is a new swing, which picks its area
    // afresh.
    attack->stopAttack();
    attack->startAttack(1.0f, 0.0f, DT);
    EXPECT_EQ(typeAt(9, 4), "") << "the first finds nothing: the second runs";
    EXPECT_EQ(typeAt(12, 4), "Wood") << "the area behind is never run";
}

TEST_F(TransmuteAreas, AStompKeepsFallingThroughCellsItsAreasConvertAndEndsOnOthers)
{
    addTemplate(R"({"type": "Stomper",
        "components": [{"type": "HitBox", "rect": [0, 0, 2, 3]}, {"type": "Physics", "canBeBuried": 0},
            {"type": "Motion", "_canWalk": 1, "_facingRight": 1},
            {"type": "TransmuteArea", "transmuteMap": [["Sand", "Air"]], "facingRight": 1,
             "centerX": 0.5, "centerY": -0.2, "shape": "rect", "width": 1, "height": 0.3},
            {"type": "Attack", "_stomp": 1, "_attackTimeEnd": 0.5, "_recoverTime": 0.2}]})");
    Entity* entity = place("Stomper", 10.0f, 12.0f);
    auto* attack = componentOf<Component_Attack>(*entity, "Attack");
    // The board isn't stepped here, so the airborne state that makes this attack a stomp is set by
    // hand.
    Component_Motion::get(entity)->inAir = true;
    attack->startAttack(1.0f, 0.0f, DT);
    ASSERT_TRUE(attack->isStomping());

    // Both cells lie far from the area under the stomper's feet, around column 11. What counts is
    // whether the table can convert the cell that was hit, not whether the area reaches it.
    paint(5, 2, 5, 2, "Sand");
    paint(6, 2, 6, 2, "Wood");
    EventCollision hit;
    hit.side = EventCollision::Bottom;
    hit.particle = grid->getParticle(5, 2);
    entity->dispatch(hit);
    attack->update(DT);
    EXPECT_TRUE(attack->attacking) << "falls on through the convertible cell";

    hit.particle = grid->getParticle(6, 2);
    board->setStepTime(DT);
    entity->dispatch(hit);
    attack->update(DT);
    // Two updates of 1/60 are far below the attack's end time of 0.5, so it is the Wood that ends
    // the stomp, not the clock.
    EXPECT_FALSE(attack->attacking) << "a cell the areas leave alone ends the stomp";
}

} // namespace
