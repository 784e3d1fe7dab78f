/*
 * Pins down how a single Particle behaves outside any grid: taking and losing a type, velocity
 * filtering and settling, its look, its text form, and copying. Each test gets the fixture's
 * element set and a fixed random seed, then builds particles directly or through make(), which
 * types and places them. Effects on the behaviour object are observed through the log behind
 * behaviourCalls(), which outlives a single particle, so tests clear it just before the action
 * they measure.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <memory>

#include "foundation/JSONNode.h"
#include "foundation/Random.h"
#include "support/ParticleTestElements.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"

using testsupport::behaviourCalls;
using testsupport::RecordingBehaviour;

namespace {

class ParticleRecord : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must come before a particle is typed, because setType finds its descriptor by element
        // name.
        testsupport::useTestElements();
        qz::tools::srand(1234);
    }

    // A typed particle at a cell, outside any grid.
    std::unique_ptr<Particle> make(const char* type, float x = 0.0f, float y = 0.0f, uint32_t sleepSteps = 3)
    {
        // The null first argument is what leaves the particle without a grid.
        auto p = std::make_unique<Particle>(nullptr, sleepSteps);
        // EXPECT rather than ASSERT, since gtest's ASSERT macros return void and cannot be used in
        // a function that returns a value. A failed setType is therefore reported but the particle
        // is still returned.
        EXPECT_TRUE(p->setType(type));
        // Placed after typing, so the behaviour is already there to be told of the move; the log
        // then holds a "moved" entry after the "setup" one.
        p->setPosition(x, y);
        return p;
    }

    // Returns a raw pointer; callers here take ownership by wrapping it in a unique_ptr.
    static qz::tools::JSONNode* parse(const std::string& text) { return qz::tools::JSONNode::parse(text, nullptr); }
};

} // namespace

TEST_F(ParticleRecord, StartsUntypedAndMagenta)
{
    Particle p(nullptr, 0);
    EXPECT_FALSE(p.hasType());
    EXPECT_EQ(p.getBehaviour(), nullptr);
    EXPECT_EQ(p.position, (Vec2f{-1.0f, -1.0f}));
    // Matches the position of -1,-1: a negative coordinate wraps to UINT32_MAX when turned into an
    // unsigned cell index.
    EXPECT_EQ(p.cell, (CellCoord{UINT32_MAX, UINT32_MAX}));
    EXPECT_EQ(p.color, (ParticleColor{255, 0, 255, 255}));
    EXPECT_EQ(p.getLowThreshold(), -FLT_MAX);
    EXPECT_EQ(p.getHighThreshold(), FLT_MAX);
    EXPECT_EQ(p.transitionLevel, -1);
    EXPECT_EQ(p.getType(), StringHash());
    // Updating without a behaviour must be harmless and report false.
    EXPECT_FALSE(p.update(0.05f));
    EXPECT_TRUE(p.isSettled());
}

TEST_F(ParticleRecord, SetTypeTakesTheElementsLookAndCallsSetup)
{
    auto p = make("Faller");
    const ParticleDescriptor* d = ParticleDescriptorDepot::getInstance()->getDescriptor("Faller");
    EXPECT_EQ(p->getDescriptor(), d);
    EXPECT_EQ(p->getBehaviour()->getParticle(), p.get());
    EXPECT_EQ(p->color, (ParticleColor{10, 20, 30, 255}));
    EXPECT_EQ(p->textureIndexes[0], 8);
    EXPECT_EQ(p->textureIndexes[1], 16);
    EXPECT_EQ(p->textureScale, 127);
    EXPECT_EQ(p->occlusion, 255);
    EXPECT_EQ(p->velocity, (Vec2f{0.0f, -1.0f})); // initial velocity, unfiltered

    behaviourCalls().clear();
    auto r = make("Rock");
    ASSERT_FALSE(behaviourCalls().empty());
    // Only the first entry is checked, because make() also moves the particle after setType has
    // called setup.
    EXPECT_EQ(behaviourCalls().front(), "setup Rock");
}

TEST_F(ParticleRecord, SetTypeFailures)
{
    Particle unknown(nullptr, 0);
    EXPECT_FALSE(unknown.setType("NoSuchElement"));
    EXPECT_EQ(unknown.getDescriptor(), nullptr);

    Particle ghost(nullptr, 0); // described, but no behaviour is registered
    EXPECT_FALSE(ghost.setType("Ghost"));
    // A failed setType is not undone: the descriptor stays set although there is no behaviour, so
    // clearType has to cope with this half-typed state.
    EXPECT_NE(ghost.getDescriptor(), nullptr);
    EXPECT_EQ(ghost.getBehaviour(), nullptr);
    ghost.clearType(false);
    EXPECT_FALSE(ghost.hasType());
}

TEST_F(ParticleRecord, VariantCallsConfigureInsteadOfSetup)
{
    Particle p(nullptr, 0);
    // A leftover threshold that setType must reset to the unlimited range; without it the two
    // checks at the end would pass on constructor defaults alone.
    p.setLowThreshold(5.0f);
    behaviourCalls().clear();
    ASSERT_TRUE(p.setType("Rock", "blue"));
    // An exact count of one shows that setup was not called as well, and guards the index below.
    ASSERT_EQ(behaviourCalls().size(), 1u);
    EXPECT_EQ(behaviourCalls()[0], "configure Rock blue");
    EXPECT_EQ(p.getLowThreshold(), -FLT_MAX);
    EXPECT_EQ(p.getHighThreshold(), FLT_MAX);
}

TEST_F(ParticleRecord, SmallVelocitiesAreStoredAsZeroAndCountAsStill)
{
    auto p = make("Sand");
    // Clears whatever velocity the element started with, so the sum below consists of the two tiny
    // amounts alone.
    p->setVelocity(0.0f, 0.0f);
    p->addVelocity(0.0005f, -0.0009f);
    EXPECT_EQ(p->velocity, (Vec2f{0.0f, 0.0f}));
    p->update(0.05f);
    p->update(0.05f);
    // The counter goes up by one for each update made while the stored velocity is zero; a single
    // moving update puts it back to 0.
    EXPECT_EQ(p->stillSteps, 2u);

    p->setVelocity(0.002f, 0.0f);
    EXPECT_FLOAT_EQ(p->velocity.x, 0.002f);
    p->update(0.05f);
    EXPECT_EQ(p->stillSteps, 0u);
}

TEST_F(ParticleRecord, SettledOnlyAfterMoreStillStepsThanTheSetting)
{
    auto sand = make("Sand", 0, 0, 3); // dynamic
    sand->setVelocity(0, 0);
    for (int i = 0; i < 3; ++i) sand->update(0.05f);
    EXPECT_EQ(sand->stillSteps, 3u);
    EXPECT_FALSE(sand->isSettled()); // equal is not enough
    sand->update(0.05f);
    EXPECT_TRUE(sand->isSettled());

    auto rock = make("Rock", 0, 0, 3); // not dynamic: settled whatever its counter
    EXPECT_TRUE(rock->isSettled());
}

TEST_F(ParticleRecord, ClearTypeKeepsOrResetsState)
{
    auto p = make("Sand", 4, 5);
    p->setVelocity(1, 1);
    p->clearType(true);
    // Keeping state covers position, velocity and colour, but the type and behaviour go either
    // way.
    EXPECT_FALSE(p->hasType());
    EXPECT_EQ(p->getBehaviour(), nullptr);
    EXPECT_EQ(p->position, (Vec2f{4, 5}));
    EXPECT_EQ(p->velocity, (Vec2f{1, 1}));
    EXPECT_EQ(p->color, (ParticleColor{10, 20, 30, 255}));

    // Typed again because the first clearType removed the type; this time the fields must return
    // to the constructor's values.
    ASSERT_TRUE(p->setType("Sand"));
    p->clearType(false);
    EXPECT_EQ(p->position, (Vec2f{-1, -1}));
    EXPECT_EQ(p->velocity, (Vec2f{0, 0}));
    EXPECT_EQ(p->color, (ParticleColor{255, 0, 255, 255}));
}

TEST_F(ParticleRecord, LookSettersClampAndTruncate)
{
    Particle p(nullptr, 0);
    p.setTextureScale(1.7f);
    EXPECT_EQ(p.textureScale, 255);
    p.setTextureScale(-3.0f);
    EXPECT_EQ(p.textureScale, 0);
    p.setWaviness(0.5f);
    // Factors scale to 0..255 and lose their fraction: 0.5 * 255 = 127.5 becomes 127.
    EXPECT_EQ(p.waviness, 127);
    p.setTextureIndexes({300.0f, 12.9f});
    EXPECT_EQ(p.textureIndexes[0], 255);
    EXPECT_EQ(p.textureIndexes[1], 12);
    p.setTextureIndexes({-4.0f, 0.5f});
    EXPECT_EQ(p.textureIndexes[0], 0);
    EXPECT_EQ(p.textureIndexes[1], 0);
    // Each coordinate is split into two bytes in base 255, not 256: 600 = 2 * 255 + 90 gives 2 and
    // 90, and 255 = 1 * 255 + 0 gives 1 and 0.
    p.setForegroundTexel(600, 255);
    EXPECT_EQ(p.foregroundTexel[0], 2);
    EXPECT_EQ(p.foregroundTexel[1], 90);
    EXPECT_EQ(p.foregroundTexel[2], 1);
    EXPECT_EQ(p.foregroundTexel[3], 0);
}

TEST_F(ParticleRecord, MakeTransXFixesTheTextureToTheCellOnce)
{
    auto p = make("Rock", 13, 6);
    p->setTextureIndexes({250, 3});
    p->makeTransX();
    EXPECT_TRUE(p->transX);
    // The cell is added to the indexes and the sum is capped at a byte: 250 + 13 = 263 becomes
    // 255, while 3 + 6 = 9.
    EXPECT_EQ(p->textureIndexes[0], 255);
    EXPECT_EQ(p->textureIndexes[1], 9);
    EXPECT_EQ(p->textureScale, 0);
    p->makeTransX();
    // A second addition would have given 9 + 6 = 15.
    EXPECT_EQ(p->textureIndexes[1], 9);

    p->clearTransX();
    EXPECT_FALSE(p->transX);
    // Clearing goes back to the element's own index 8, not to the 250 set by hand above.
    EXPECT_EQ(p->textureIndexes[0], 8);
    EXPECT_EQ(p->textureScale, 127);

    auto water = make("Water", 13, 6); // texture scale 0: never fixed
    water->makeTransX();
    EXPECT_FALSE(water->transX);
    EXPECT_EQ(water->textureIndexes[0], 8);
}

TEST_F(ParticleRecord, MakeTransXDropsASurfaceLevelFirst)
{
    auto p = make("Rock", 1, 2);
    p->transitionLevel = 2;
    // A scale of 0 would normally block the fixing, so this passes only if dropping the level
    // first restores the element's look.
    p->textureScale = 0;
    p->setTextureIndexes({100, 100});
    p->makeTransX();
    EXPECT_EQ(p->transitionLevel, -1);
    EXPECT_TRUE(p->transX);
    // Element index plus cell, 8 + 1 and 16 + 2; the 100s set above are discarded.
    EXPECT_EQ(p->textureIndexes[0], 9);
    EXPECT_EQ(p->textureIndexes[1], 18);
}

TEST_F(ParticleRecord, SetPositionReportsTheMoveAndSetsTheCell)
{
    auto p = make("Rock", 1, 1);
    behaviourCalls().clear();
    p->setPosition(3.7f, 2.2f);
    EXPECT_EQ(p->cell, (CellCoord{3, 2}));
    ASSERT_EQ(behaviourCalls().size(), 1u);
    EXPECT_EQ(behaviourCalls()[0], "moved Rock 1,1->3.7,2.2");
    p->setPosition(-0.5f, 0.0f);
    EXPECT_EQ(p->cell.x, 0u); // truncated toward zero
    p->setPosition(-1.5f, 0.0f);
    EXPECT_EQ(p->cell.x, UINT32_MAX); // negative wraps: outside every grid
}

TEST_F(ParticleRecord, TextFormRoundTrip)
{
    auto p = make("Rock", 3, 4);
    p->color = ParticleColor{1, 2, 3, 4};
    p->setVelocity(0.5f, 0);
    // Pins the exact text: keys in alphabetical order, a trailing newline, and no "behaviour" key
    // while the behaviour has nothing to store.
    EXPECT_EQ(p->toText(),
              "{\"color\":[1,2,3,4],\"position\":[3,4],\"transXParticle\":0,\"type\":\"Rock\",\"velocity\":[0.5,0]}\n");

    // A non-zero counter gives the behaviour state to write, so the "behaviour" key appears in the
    // text parsed below.
    static_cast<RecordingBehaviour*>(p->getBehaviour())->counter = 3;
    p->makeTransX();
    std::unique_ptr<qz::tools::JSONNode> node(parse(p->toText()));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->get("behaviour")->get("counter")->as_int(), 3);

    auto q = make("Rock");
    behaviourCalls().clear();
    ASSERT_TRUE(q->deserialize(node.get()));
    EXPECT_EQ(q->position, (Vec2f{3, 4}));
    EXPECT_EQ(q->cell, (CellCoord{3, 4}));
    EXPECT_EQ(q->color, (ParticleColor{1, 2, 3, 4}));
    EXPECT_TRUE(q->transX);
    EXPECT_EQ(q->velocity, (Vec2f{0.5f, 0}));
    EXPECT_EQ(static_cast<RecordingBehaviour*>(q->getBehaviour())->counter, 3);
    // The position is applied as a real move from 0,0, and the behaviour hears of it before any
    // other call.
    EXPECT_EQ(behaviourCalls().front(), "moved Rock 0,0->3,4");
}

TEST_F(ParticleRecord, TextFormDefaults)
{
    auto p = make("Rock");
    p->color = ParticleColor{0, 0, 0, 0};
    behaviourCalls().clear();
    std::unique_ptr<qz::tools::JSONNode> node(parse("{\"transXParticle\": 0, \"velocity\": [0.0005, 2]}"));
    ASSERT_TRUE(p->deserialize(node.get()));
    EXPECT_EQ(p->color, (ParticleColor{10, 20, 30, 255})); // from the palette
    EXPECT_FALSE(p->transX);
    // Loaded velocities pass the same filter as setVelocity: 0.0005 becomes 0 and 2 is kept.
    EXPECT_EQ(p->velocity, (Vec2f{0, 2}));
    EXPECT_EQ(p->position, (Vec2f{0, 0}));
    for (const std::string& call : behaviourCalls()) {
        // rfind with position 0 returns 0 only when the entry starts with the word.
        EXPECT_NE(call.rfind("deserialize", 0), 0u); // no "behaviour" key: not asked
    }

    std::unique_ptr<qz::tools::JSONNode> rejected(parse("{\"behaviour\": {\"counter\": \"x\"}}"));
    // A behaviour that rejects its own state makes the whole deserialize fail.
    EXPECT_FALSE(p->deserialize(rejected.get()));
}

TEST_F(ParticleRecord, CopyToCopiesFieldsAndBehaviourState)
{
    auto source = make("Rock", 5, 6);
    source->color = ParticleColor{9, 9, 9, 9};
    source->setVelocity(0.25f, 0);
    source->setForegroundTexel(300, 17);
    static_cast<RecordingBehaviour*>(source->getBehaviour())->counter = 4;
    source->makeTransX();

    // Already a Rock, so it has a behaviour of the same class to receive the counter.
    auto target = make("Rock");
    ASSERT_TRUE(source->copyTo(target.get()));
    EXPECT_EQ(target->position, source->position);
    EXPECT_EQ(target->cell, source->cell);
    EXPECT_EQ(target->color, source->color);
    EXPECT_EQ(target->velocity, source->velocity);
    EXPECT_TRUE(std::equal(std::begin(target->foregroundTexel), std::end(target->foregroundTexel),
                           std::begin(source->foregroundTexel)));
    EXPECT_TRUE(target->transX);
    // The fixed indexes are copied as they are, 8 + 5 = 13; adding the cell again on the target
    // would give 18.
    EXPECT_EQ(target->textureIndexes[0], source->textureIndexes[0]);
    EXPECT_EQ(target->textureScale, 0);
    EXPECT_EQ(static_cast<RecordingBehaviour*>(target->getBehaviour())->counter, 4);

    auto sand = make("Faller"); // another behaviour class refuses the copy
    EXPECT_FALSE(source->copyTo(sand.get()));

    // copyTo accepts any Copyable, so it has to refuse a target that is not a Particle.
    class NotAParticle : public Copyable {
    public:
        bool copyTo(Copyable*) override { return false; }
    } other;
    EXPECT_FALSE(source->copyTo(&other));
}

TEST_F(ParticleRecord, SameElementAndBehaviourMakeTheSameParticle)
{
    auto a = make("Rock");
    auto b = make("Rock");
    auto c = make("Sand");
    EXPECT_TRUE(a->isSameAs(b.get()));
    EXPECT_FALSE(a->isSameAs(c.get()));
    // Null is an allowed argument and simply compares as different.
    EXPECT_FALSE(a->isSameAs(nullptr));
}

TEST_F(ParticleRecord, NotInViewWithoutACamera)
{
    auto p = make("Rock", 2, 2);
    EXPECT_FALSE(p->isInView());
}
