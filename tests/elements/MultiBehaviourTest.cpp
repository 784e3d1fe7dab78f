/*
 * Checks the multiplier, which learns an element from a neighbour and then fills the free cells
 * around it with copies, and its electric form, which copies only while powered. What it copies is
 * held as a template particle, and that template may itself be a multiplier. Most tests skip the
 * random learning with configure and go straight to cloning, saving or copying. A step that
 * returns true stands for a quiet one, so the results of step show when a plain multiplier learns
 * or clones.
 */
#include <memory>
#include <string>

#include "elements/EffectorBehaviours.h"
#include "elements/ElectroField.h"
#include "elements/MultiBehaviours.h"
#include "foundation/JSONNode.h"
#include "tests/elements/ElementBoardFixture.h"

using elementtest::ElementBoard;
using qz::tools::JSONNode;

namespace {

// Null for a particle that is not a multiplier.
MultiBehaviour* multiOf(Particle* p)
{
    return dynamic_cast<MultiBehaviour*>(p->getBehaviour());
}

// Takes the grid as an argument and skips empty cells, which are null.
int countOf(const ParticleGrid& grid, const char* type)
{
    int n = 0;
    for (uint32_t y = 0; y < grid.getHeight(); ++y) {
        for (uint32_t x = 0; x < grid.getWidth(); ++x) {
            const Particle* p = grid.getParticle(x, y);
            n += p != nullptr && p->getType() == StringHash(type) ? 1 : 0;
        }
    }
    return n;
}

// A saved multiplier whose template is a multiplier whose template is ..., `depth` deep,
// ending in water.
JSONNode* nestedMultipliers(int depth)
{
    // Built from the innermost level outwards in a loop, so even 10000 levels need no deep
    // recursion here. Only the outermost node is returned, and the callers keep it in a
    // unique_ptr.
    JSONNode* inner = JSONNode::newObject();
    inner->addNodeToObject("cloning", JSONNode::newNumber(1));
    inner->addNodeToObject("originalType", JSONNode::newString("Water"));
    inner->addNodeToObject("original", JSONNode::newString("{\"type\": \"Water\"}"));
    // Starts at 1 because the water multiplier above is the first level: depth 3 wraps it twice.
    for (int i = 1; i < depth; ++i) {
        JSONNode* particle = JSONNode::newObject();
        particle->addNodeToObject("type", JSONNode::newString("Multi"));
        particle->addNodeToObject("behaviour", inner);
        JSONNode* outer = JSONNode::newObject();
        outer->addNodeToObject("cloning", JSONNode::newNumber(1));
        outer->addNodeToObject("originalType", JSONNode::newString("Multi"));
        outer->addNodeToObject("original", particle);
        inner = outer;
    }
    return inner;
}

} // namespace

using Multiplier = ElementBoard;

TEST_F(Multiplier, WalledMultiplierNeverLearnsAndRests)
{
    Particle* multi = put(10, 10, "Multi");
    // Eight neighbours that must not be learned, other multipliers among them.
    const char* walls[] = {"Wall", "Void", "Multi", "Wall", "Ruins", "TechWall", "Wall", "Multi"};
    int i = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (dx != 0 || dy != 0) put(uint32_t(10 + dx), uint32_t(10 + dy), walls[i++]);
        }
    }
    // At a chance of about one in eight per step, 200 quiet steps in a row would not happen by
    // luck if one of these could be learned.
    for (int s = 0; s < 200; ++s) EXPECT_TRUE(step(multi));
    EXPECT_FALSE(multiOf(multi)->isCloning());
}

TEST_F(Multiplier, LearnsWaterAboutOneStepInEightThenFloods)
{
    int total = 0;
    const int trials = 400;
    for (int t = 0; t < trials; ++t) {
        grid->clear();
        Particle* multi = put(10, 10, "Multi");
        put(11, 10, "Water");
        // Starts at 1 so that the step that learns, which ends the loop below by returning false,
        // is counted too.
        int steps = 1;
        while (step(multi)) ++steps;
        ASSERT_TRUE(multiOf(multi)->isCloningType("Water"));
        total += steps;
    }
    // A geometric wait of mean eight steps.
    EXPECT_NEAR(double(total) / trials, 8.0, 1.2);

    // Cloning: every free cell around it is filled with water on the next step.
    grid->clear();
    Particle* multi = put(10, 10, "Multi");
    // Sets the template directly, without the random wait.
    multiOf(multi)->configure("Water");
    EXPECT_FALSE(step(multi));
    EXPECT_EQ(countOf(*grid, "Water"), 8);
}

TEST_F(Multiplier, VariantNamesTheElementAndUnknownVariantsLearnAfresh)
{
    Particle* multi = grid->addParticle(CellCoord{5, 5}, "Multi");
    ASSERT_NE(multi, nullptr);
    multiOf(multi)->configure("Sand");
    EXPECT_TRUE(multiOf(multi)->isCloningType("Sand"));
    // An unknown name does not keep the sand learned before but clears it.
    multiOf(multi)->configure("NoSuchElement");
    EXPECT_FALSE(multiOf(multi)->isCloning());
}

TEST_F(Multiplier, CloningMultiplierRoundTripsWithOriginalAsTextAndAsObject)
{
    Particle* multi = put(10, 10, "Multi");
    multiOf(multi)->configure("Fire");
    std::unique_ptr<JSONNode> saved(multi->getBehaviour()->serialize());
    ASSERT_TRUE(saved->get("original")->isString());
    EXPECT_EQ(saved->get("originalType")->as_string(), "Fire");

    // As written: "original" is the template's text form.
    Particle* loaded = put(20, 20, "Multi");
    ASSERT_TRUE(loaded->getBehaviour()->deserialize(saved.get()));
    EXPECT_TRUE(multiOf(loaded)->isCloningType("Fire"));

    // "original" given as an object is read the same way.
    bool error = false;
    // Turns the text form back into nodes, to be stored under the same key.
    JSONNode* asObject = JSONNode::parse(saved->get("original")->as_string(), &error);
    ASSERT_FALSE(error);
    saved->addNodeToObject("original", asObject);
    Particle* other = put(25, 25, "Multi");
    other->getBehaviour()->deserialize(saved.get());
    EXPECT_TRUE(multiOf(other)->isCloningType("Fire"));

    // Not cloning: nothing but the flag.
    std::unique_ptr<JSONNode> learning(put(3, 3, "Multi")->getBehaviour()->serialize());
    EXPECT_EQ(learning->get("cloning")->as_int(), 0);
    // A multiplier that is still learning has no template to write.
    EXPECT_EQ(learning->get("original"), nullptr);
}

TEST_F(Multiplier, MalformedTemplatesAreRefused)
{
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"unknown type", R"({"cloning": 1, "originalType": "Nope", "original": "{}"})"},
        {"no type", R"({"cloning": 1})"},
        {"original not JSON", R"({"cloning": 1, "originalType": "Sand", "original": "{{{"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Particle* multi = put(10, 10, "Multi");
        std::unique_ptr<JSONNode> node(JSONNode::parse(c.text));
        ASSERT_NE(node, nullptr);
        // Returns true for refused templates too; only the cloning state tells them apart.
        EXPECT_TRUE(multi->getBehaviour()->deserialize(node.get()));
        if (std::string(c.name) == "original not JSON") {
            // The type is known and only its details are unreadable, so a plain grain of sand
            // becomes the template.
            EXPECT_TRUE(multiOf(multi)->isCloningType("Sand"));
        } else {
            EXPECT_FALSE(multiOf(multi)->isCloning());
        }
        grid->removeParticle(multi);
        // Frees (10, 10) for the next case.
        grid->commitChanges(false);
    }
}

TEST_F(Multiplier, DeeplyNestedTemplatesStopAtTheLimitWithoutOverflow)
{
    std::unique_ptr<JSONNode> deep(nestedMultipliers(10000));
    // Particles in use are those created minus those free. Templates are taken from this pool, so
    // one that was not handed back would show up here.
    auto inUse = [this] { return grid->getPool().getCreated() - grid->getPool().freeCount(); };
    // Taken before the multiplier is put, so that the count after its removal has to match
    // exactly.
    const size_t usedBefore = inUse();
    Particle* multi = put(10, 10, "Multi");
    EXPECT_TRUE(multi->getBehaviour()->deserialize(deep.get()));
    // The outer multipliers keep their multiplier templates down to the limit.
    const Particle* level = multiOf(multi)->getTemplate();
    int depth = 0;
    // Walks from template to template and counts each one, the last being the one that holds no
    // template of its own.
    while (level != nullptr) {
        ++depth;
        const auto* inner = dynamic_cast<const MultiBehaviour*>(level->getBehaviour());
        level = inner != nullptr ? inner->getTemplate() : nullptr;
    }
    EXPECT_EQ(depth, MultiBehaviour::kMaxNesting);
    // Removing the multiplier hands every template back.
    grid->removeParticle(multi);
    grid->commitChanges(false);
    EXPECT_EQ(inUse(), usedBefore);

    // Shallow nesting reads to the water at the bottom.
    std::unique_ptr<JSONNode> shallow(nestedMultipliers(3));
    Particle* ok = put(12, 12, "Multi");
    ok->getBehaviour()->deserialize(shallow.get());
    // With a depth of 3, the loaded multiplier holds a second, the second a third, and the third
    // the water.
    const auto* second = dynamic_cast<const MultiBehaviour*>(multiOf(ok)->getTemplate()->getBehaviour());
    ASSERT_NE(second, nullptr);
    const auto* third = dynamic_cast<const MultiBehaviour*>(second->getTemplate()->getBehaviour());
    ASSERT_NE(third, nullptr);
    EXPECT_TRUE(third->isCloningType("Water"));
}

TEST_F(Multiplier, CopiesCarryTheTemplateAndItsState)
{
    Particle* multi = put(10, 10, "Multi");
    multiOf(multi)->configure("Sand");
    GameBoard copy;
    ASSERT_TRUE(copy.reset(32, 32));
    // Copies the grid alone and not the whole board, so the template has to travel with its
    // particle.
    ASSERT_TRUE(board->getGrid()->copyTo(*copy.getGrid()));
    Particle* copied = copy.getGrid()->getParticle(10, 10);
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(multiOf(copied)->isCloningType("Sand"));
    // The copy's template belongs to the copy's grid.
    EXPECT_EQ(multiOf(copied)->getTemplate()->getGrid(), copy.getGrid());
}

TEST_F(Multiplier, ElectricMultiplierLearnsNeighboursAndClonesOnlyWhilePowered)
{
    ElectroField* electro = board->getElectroField();
    Particle* multi = put(10, 10, "E.Multi");
    for (const char* blocked : {"Metal", "Battery", "Wall"}) {
        put(9, 10, blocked);
        for (int s = 0; s < 80; ++s) EXPECT_TRUE(step(multi));
        EXPECT_FALSE(multiOf(multi)->isCloning()) << blocked;
        grid->removeParticleAt(9, 10);
        grid->commitChanges(false);
    }
    put(9, 10, "Sand");
    // Unlike the plain multiplier, this one returns true even on the step that learns, so the loop
    // has to ask isCloning().
    for (int s = 0; s < 200 && !multiOf(multi)->isCloning(); ++s) EXPECT_TRUE(step(multi));
    ASSERT_TRUE(multiOf(multi)->isCloningType("Sand"));
    // The sand it learned from is removed, so that all eight cells around it are free and any sand
    // found later is a clone.
    grid->removeParticleAt(9, 10);
    grid->commitChanges(false);

    // Created only now, so the count below covers the cloning steps alone.
    elementtest::GameEvents events;
    EXPECT_TRUE(step(multi)); // unpowered: nothing
    EXPECT_EQ(countOf(*grid, "Sand"), 0);
    // The head stays in the field, so the multiplier is still powered on the second step below.
    elementtest::headAt(*electro, 10, 11);
    EXPECT_FALSE(step(multi));
    EXPECT_EQ(countOf(*grid, "Sand"), 8);
    EXPECT_FALSE(step(multi)); // nothing free: no event
    // One event for the step that placed eight grains, not one per grain.
    EXPECT_EQ(events.count("EMulti_cloned_Sand"), 1);
}
