/*
 * Checks the predicates that decide whether a cell's particle is accepted, mostly by building them
 * from JSON text and asking them about a fixed row of cells. An empty cell reaches a predicate as
 * a null particle and is answered by the nullPassesTest flag, while combinations hand the
 * question, with their negation and any direction, to their children. Further tests cover which
 * names can be created, what reading resets or adds to, and whether writing and cloning keep the
 * meaning. NoParticle stands apart: it is used directly and cannot be created by name.
 */
#include <memory>
#include <string>

#include "elements/ElectroField.h"
#include "elements/InertBehaviours.h"
#include "elements/ParticlePredicates.h"
#include "foundation/JSONNode.h"
#include "support/LogCapture.h"
#include "tests/elements/ElementBoardFixture.h"

using elementtest::ElementBoard;
using qz::tools::JSONNode;

namespace {

// The parsed node is freed on return, so the predicate has to hold its own copy of what it read.
// The result is null when the text names no known predicate.
std::unique_ptr<ParticlePredicate> fromText(const std::string& text)
{
    std::unique_ptr<JSONNode> node(JSONNode::parse(text));
    return std::unique_ptr<ParticlePredicate>(ParticlePredicate::create(node.get()));
}

} // namespace

// A row of test cells: sand, water, nothing, a powered wire, a stair passable to the right,
// a spark, steam, and a wire carrying only a tail.
class ParticlePredicates : public ElementBoard {
protected:
    // Cells x = 3 and x = 8 stay empty on purpose: they supply the null particle. The head at x =
    // 4 also powers the stair beside it, while the wire at x = 9 stands far enough away to show a
    // tail on its own.
    void SetUp() override
    {
        ElementBoard::SetUp();
        put(1, 1, "Sand");
        put(2, 1, "Water");
        put(4, 1, "Metal");
        board->getElectroField()->setCell(4, 1, ElectroCell::Head);
        Particle* stair = put(5, 1, "LemmingStair");
        std::unique_ptr<JSONNode> dirs(JSONNode::parse(R"({"dirs": [[1, 0]]})"));
        stair->getBehaviour()->deserialize(dirs.get());
        put(6, 1, "Electro");
        put(7, 1, "Steam");
        put(9, 1, "Metal");
        board->getElectroField()->setCell(9, 1, ElectroCell::Tail);
    }
    // Returns null for the empty cells, which is the input the nullPassesTest rows need.
    Particle* at(uint32_t x) const { return grid->getParticle(x, 1); }
};

TEST_F(ParticlePredicates, TestCellsByElementPropertyAndPower)
{
    // One question: the predicate's text, the column of the cell in the test row, and the expected
    // answer.
    struct Case {
        const char* json;
        uint32_t x;
        bool passes;
    };
    // On an empty cell a leaf predicate answers with nullPassesTest and negation does not flip
    // that, so HasProp with both flags set passes at x = 3. HasAnyType and IsPowered give the same
    // answer with negated set, whereas HasType, HasProp, HasAnyProp and HasPassThroughDir flip.
    // Negating All differs from inverting its result: at x = 1 the sand is no gas, so an inverted
    // All would pass, but the negated Sand child fails and so does the whole.
    const Case cases[] = {
        {R"({"type":"HasType","particleType":"Sand"})", 1, true},
        {R"({"type":"HasType","particleType":"Sand"})", 2, false},
        {R"({"type":"HasType","particleType":"Sand","negated":true})", 2, true},
        {R"({"type":"HasType","particleType":"Sand","negated":true})", 3, false},
        {R"({"type":"HasType"})", 1, false},
        {R"({"type":"HasAnyType","types":["Water","Steam"]})", 2, true},
        {R"({"type":"HasAnyType","types":["Water","Steam"]})", 7, true},
        {R"({"type":"HasAnyType","types":["Water","Steam"]})", 1, false},
        {R"({"type":"HasAnyType","types":["Water"],"negated":true})", 2, true},
        {R"({"type":"HasProp","prop":"Solid"})", 3, false},
        {R"({"type":"HasProp","prop":"Solid","nullPassesTest":true})", 3, true},
        {R"({"type":"HasProp","prop":"Solid","nullPassesTest":true,"negated":true})", 3, true},
        {R"({"type":"HasProp","prop":"Fluid"})", 2, true},
        {R"({"type":"HasProp","prop":"Fluid","negated":true})", 2, false},
        {R"({"type":"HasProp","prop":"NoSuchProperty"})", 2, false},
        {R"({"type":"HasAnyProp","props":["Fluid","Gas"]})", 7, true},
        {R"({"type":"HasAnyProp","props":["Fluid","Gas"]})", 1, false},
        {R"({"type":"HasAnyProp","props":["Fluid","Gas"],"negated":true})", 1, true},
        {R"({"type":"IsPowered"})", 4, true},
        {R"({"type":"IsPowered"})", 6, true},
        {R"({"type":"IsPowered"})", 5, true},  // beside the head at x = 4
        {R"({"type":"IsPowered"})", 9, false}, // a tail only
        {R"({"type":"IsPowered"})", 1, false},
        {R"({"type":"IsPowered","negated":true})", 1, false},
        {R"({"type":"HasPassThroughDir"})", 5, true},
        {R"({"type":"HasPassThroughDir"})", 1, false},
        {R"({"type":"HasPassThroughDir","negated":true})", 1, true},
        {R"({"type":"All","predicates":[]})", 1, true},
        {R"({"type":"All","predicates":[]})", 3, true},
        {R"({"type":"Any","predicates":[]})", 1, false},
        {R"({"type":"Any","predicates":[]})", 3, false},
        {R"({"type":"Any","predicates":[{"type":"HasType","particleType":"Sand"},{"type":"HasProp","prop":"Gas"}]})", 7,
         true},
        {R"({"type":"All","predicates":[{"type":"HasProp","prop":"Fluid"},{"type":"HasType","particleType":"Sand"}]})",
         2, false},
        // Negation applies to each child: "all children fail".
        {R"({"type":"All","negated":true,"predicates":[{"type":"HasType","particleType":"Sand"},{"type":"HasProp","prop":"Gas"}]})",
         2, true},
        {R"({"type":"All","negated":true,"predicates":[{"type":"HasType","particleType":"Sand"},{"type":"HasProp","prop":"Gas"}]})",
         1, false},
        // An unknown child is left out.
        {R"({"type":"Any","predicates":[{"type":"Nope"},{"type":"HasType","particleType":"Water"}]})", 2, true},
        // Without its own shortcut, a combination asks its children about an empty cell.
        {R"({"type":"Any","predicates":[{"type":"HasType","particleType":"Sand","nullPassesTest":true}]})", 3, true},
    };
    for (const Case& c : cases) {
        // The trace names the row, since the checks inside the loop share their line numbers.
        SCOPED_TRACE(testing::Message() << c.json << " at " << c.x);
        auto predicate = fromText(c.json);
        ASSERT_NE(predicate, nullptr);
        EXPECT_EQ(predicate->test(at(c.x)), c.passes);
    }
}

// Asks the same predicates with a direction of movement, which testFrom takes besides the
// particle.
TEST_F(ParticlePredicates, PassThroughDirectionsOfStairs)
{
    struct Case {
        const char* json;
        uint32_t x;
        int dx, dy;
        bool passes;
    };
    const char* plain = R"({"type":"HasPassThroughDir"})";
    const char* negated = R"({"type":"HasPassThroughDir","negated":true})";
    // The stair accepts (1, 0) and (0, 1) but not (1, 1), so a direction is matched as a pair and
    // not axis by axis. Sand has no pass-through directions and fails until negated, and on an
    // empty cell nullPassesTest decides before the direction matters. All hands the direction on
    // to its children, which is why its result changes between (1, 0) and (-1, 0).
    const Case cases[] = {
        {plain, 5, 1, 0, true},
        {plain, 5, 0, 1, true},
        {plain, 5, -1, 0, false},
        {plain, 5, 1, 1, false},
        {negated, 5, 1, 0, false},
        {negated, 5, -1, 0, true},
        {plain, 1, 1, 0, false},
        {negated, 1, 1, 0, true},
        {R"({"type":"HasPassThroughDir","nullPassesTest":true})", 3, 1, 0, true},
        {R"({"type":"All","predicates":[{"type":"HasPassThroughDir"}]})", 5, 1, 0, true},
        {R"({"type":"All","predicates":[{"type":"HasPassThroughDir"}]})", 5, -1, 0, false},
        // The other tests ignore the direction.
        {R"({"type":"HasType","particleType":"LemmingStair"})", 5, -1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.json << " at " << c.x << " from " << c.dx << "," << c.dy);
        auto predicate = fromText(c.json);
        ASSERT_NE(predicate, nullptr);
        EXPECT_EQ(predicate->testFrom(at(c.x), c.dx, c.dy), c.passes);
    }
}

TEST_F(ParticlePredicates, OnlyTheEightNamesAreCreated)
{
    // The eight are HasType, HasAnyType, HasProp, HasAnyProp, IsPowered, HasPassThroughDir, All
    // and Any.
    EXPECT_EQ(ParticlePredicateRegistry::getInstance().count(), 8u);
    // Covers nodes that are no object, an object without a type, a type that is no string, and
    // names outside the registry. NoParticle belongs to the last group although it is a real
    // predicate.
    for (const char* text : {"null", "[]", "{}", R"({"type": 5})", R"({"type":"NoParticle"})", R"({"type":"Nope"})"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(fromText(text), nullptr);
    }
    // A null node is accepted and gives null, like an unknown name.
    EXPECT_EQ(ParticlePredicate::create(nullptr), nullptr);
}

TEST_F(ParticlePredicates, ReadingResetsTheFlagsAndTheTypeList)
{
    // The flags are set before reading text that does not mention them: an absent flag is read as
    // false and does not keep its old value.
    HasType type;
    type.negated = true;
    type.nullPassesTest = true;
    std::unique_ptr<JSONNode> sand(JSONNode::parse(R"({"type":"HasType","particleType":"Sand"})"));
    EXPECT_TRUE(type.deserialize(sand.get()));
    EXPECT_FALSE(type.negated);
    EXPECT_FALSE(type.nullPassesTest);

    HasAnyType any;
    // Lava has to vanish from the list, because reading replaces the types.
    any.types = {"Lava"};
    std::unique_ptr<JSONNode> water(JSONNode::parse(R"({"types":["Water"]})"));
    any.deserialize(water.get());
    EXPECT_EQ(any.types, std::vector<StringHash>{"Water"});

    // Property lists and child lists are added to, not replaced.
    HasAnyProp props;
    // Solid is still there after reading Gas, so an object that is read twice gathers the
    // properties of both texts.
    props.props = {ElementProperty::Solid};
    std::unique_ptr<JSONNode> gas(JSONNode::parse(R"({"props":["Gas"]})"));
    props.deserialize(gas.get());
    EXPECT_EQ(props.props, (std::vector<uint8_t>{ElementProperty::Solid, ElementProperty::Gas}));
}

TEST_F(ParticlePredicates, WriteReadAndCloneRoundTrip)
{
    // Nests a combination inside another and leaves many flags out, so that children and default
    // values both take part in the round trip.
    const char* text = R"({"type":"All","negated":true,"nullPassesTest":false,"predicates":[)"
                       R"({"type":"HasType","particleType":"Sand","nullPassesTest":true},)"
                       R"({"type":"HasAnyType","types":["Water","Steam"]},)"
                       R"({"type":"HasProp","prop":"Solid","negated":true},)"
                       R"({"type":"HasAnyProp","props":["Fluid","Gas"]},)"
                       R"({"type":"Any","predicates":[{"type":"IsPowered"},{"type":"HasPassThroughDir"}]}]})";
    auto original = fromText(text);
    ASSERT_NE(original, nullptr);
    std::unique_ptr<JSONNode> written(original->serialize());
    auto reread = std::unique_ptr<ParticlePredicate>(ParticlePredicate::create(written.get()));
    ASSERT_NE(reread, nullptr);
    std::unique_ptr<JSONNode> again(reread->serialize());
    // Two written forms are compared with each other, not with the text above, because a writer
    // need not leave out the same flags as the text does.
    EXPECT_EQ(JSONNode::toString(written.get()), JSONNode::toString(again.get()));

    std::unique_ptr<ParticlePredicate> copy(original->clone());
    original.reset(); // the clone owns its own children
    std::unique_ptr<JSONNode> cloned(copy->serialize());
    EXPECT_EQ(JSONNode::toString(cloned.get()), JSONNode::toString(written.get()));
    // Equal text could still hide a difference in behaviour, so the copy and the reread predicate
    // are also asked about cells 1 to 9, with the empty ones at 3 and 8 among them.
    for (uint32_t x = 1; x < 10; ++x) EXPECT_EQ(copy->test(at(x)), reread->test(at(x))) << x;
}

TEST_F(ParticlePredicates, TheSharedNoParticleAcceptsNothing)
{
    const NoParticle& none = NoParticle::shared();
    EXPECT_FALSE(none.negated);
    EXPECT_FALSE(none.nullPassesTest);
    // The range includes the empty cells, so with its default flags the shared object refuses
    // those too.
    for (uint32_t x = 1; x < 10; ++x) EXPECT_FALSE(none.test(at(x))) << x;
    // Built with nullPassesTest, it passes exactly the empty cells.
    NoParticle empty;
    // The flag is set on a separate object; shared() hands out a const reference that other users
    // see as well.
    empty.nullPassesTest = true;
    EXPECT_TRUE(empty.test(at(3)));
    EXPECT_TRUE(empty.test(nullptr));
    EXPECT_FALSE(empty.test(at(1)));
    std::unique_ptr<JSONNode> written(empty.serialize());
    // The name is written even though create refuses it, so this text does not read back into a
    // predicate.
    EXPECT_EQ(written->get("type")->as_string(), "NoParticle");
}
