/*
 * Checks blocks that drive the electric field or carry a state of their own: a switch that pulses
 * on a period, a pulser fired on demand, and a wall with a colour index. A pulse turns
 * neighbouring plain conductors into heads, which is what the tests read from the field. State is
 * changed through toggle, deserialize or copyTo, and the texture pair shown by the particle must
 * follow it.
 */
#include <memory>
#include <string>

#include "elements/ElectroField.h"
#include "elements/PuzzleBehaviours.h"
#include "foundation/Any.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/JSONNode.h"
#include "tests/elements/ElementBoardFixture.h"
#include "tests/elements/SoundingBoardHost.h"
#include "world/ParticleDescriptor.h"

using elementtest::ElementBoard;
using qz::tools::JSONNode;

class PuzzleBlocks : public ElementBoard {
protected:
    // The base set-up comes first because the lines after it use its board.
    void SetUp() override
    {
        ElementBoard::SetUp();
        board->setHost(&host);
        electro = board->getElectroField();
    }
    template <class T>
    static T* as(Particle* p)
    {
        // Gives null when the particle carries another kind of behaviour.
        return dynamic_cast<T*>(p->getBehaviour());
    }
    // Metal on the eight cells around (x, y): plain conductors of the field.
    void ring(uint32_t x, uint32_t y)
    {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                // The sums are done in int so that -1 works as an offset; x and y must be at least
                // 1, or the cast back would wrap to a huge coordinate.
                if (dx != 0 || dy != 0) put(uint32_t(int(x) + dx), uint32_t(int(y) + dy), "Metal");
            }
        }
    }
    static bool samePair(const Particle* p, const std::pair<float, float>& pair)
    {
        // The descriptor holds its pairs as floats and the particle holds bytes, so the pair is
        // narrowed before comparing.
        return p->textureIndexes[0] == uint8_t(pair.first) && p->textureIndexes[1] == uint8_t(pair.second);
    }

    elementtest::SoundingBoardHost host;
    ElectroField* electro = nullptr;
};

TEST_F(PuzzleBlocks, SwitchPulsesOnItsThirtySecondUpdateAndEveryThirtyTwoAfter)
{
    Particle* sw = put(10, 10, "Switch");
    ring(10, 10);
    SwitchBehaviour* s = as<SwitchBehaviour>(sw);
    // Off: stepped, but the field never changes.
    for (int i = 0; i < 40; ++i) EXPECT_FALSE(step(sw));
    EXPECT_EQ(electro->getCell(11, 10), ElectroCell::Conductor);

    s->toggle();
    EXPECT_TRUE(s->isOn());
    EXPECT_TRUE(s->getSound().isPlaying());
    // Pair 1 is the look of a switch that is on, pair 0 that of one that is off.
    EXPECT_TRUE(samePair(sw, sw->descriptor->textureIndexes[1]));
    std::vector<int> pulses;
    for (int i = 1; i <= 96; ++i) {
        // Puts the ring back to plain conductors before each step. Otherwise heads left by the
        // pulse at 32 would be counted again at 33, and only conductors can take the next pulse.
        for (uint32_t y = 9; y <= 11; ++y) {
            for (uint32_t x = 9; x <= 11; ++x) {
                if (x != 10 || y != 10) electro->setCell(x, y, ElectroCell::Conductor);
            }
        }
        step(sw);
        if (electro->getCell(11, 10) == ElectroCell::Head || electro->getCell(9, 9) == ElectroCell::Head)
            pulses.push_back(i);
    }
    // The 40 steps taken while off do not count towards the period: had they carried over, the
    // first pulse would come at 24 instead of 32.
    EXPECT_EQ(pulses, (std::vector<int>{32, 64, 96}));
}

TEST_F(PuzzleBlocks, SwitchAndPulserLeaveCellsThatAreNoPlainConductor)
{
    Particle* pulser = put(10, 10, "Pulser");
    electro->setCell(9, 10, ElectroCell::Conductor);
    electro->setCell(11, 10, ElectroCell::Tail);
    electro->setCell(10, 11, ElectroCell::Head);
    // Fires the pulser directly, without a step, so only the pulse itself can change the cells set
    // above.
    as<PulserBehaviour>(pulser)->pulse();
    EXPECT_EQ(electro->getCell(9, 10), ElectroCell::Head);
    EXPECT_EQ(electro->getCell(11, 10), ElectroCell::Tail);
    // A pulse creates no conductor: an empty cell stays empty, just as a tail stays a tail.
    EXPECT_EQ(electro->getCell(9, 9), ElectroCell::Empty);
    EXPECT_TRUE(as<PulserBehaviour>(pulser)->getSound().isPlaying());
    EXPECT_EQ(as<PulserBehaviour>(pulser)->getSound().getFile(), "GameResources/SFX/Elements/pulser.ogg");
}

TEST_F(PuzzleBlocks, SwitchStateSavesLoadsAndCopies)
{
    struct Case {
        const char* text;
        int steps, period;
        bool on;
    };
    // All rows load into the same switch, so the second also shows that a missing field is reset
    // to 0 rather than keeping the 5 and 9 of the first. Text in place of a number reads as 0 too.
    const Case cases[] = {
        {R"({"steps": 5, "numStepsToElectrify": 9, "on": 1})", 5, 9, true},
        {R"({"on": 1})", 0, 0, true},
        {R"({"steps": "x", "on": 0})", 0, 0, false},
    };
    Particle* sw = put(10, 10, "Switch");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::unique_ptr<JSONNode> node(JSONNode::parse(c.text));
        EXPECT_TRUE(sw->getBehaviour()->deserialize(node.get()));
        SwitchBehaviour* s = as<SwitchBehaviour>(sw);
        EXPECT_EQ(s->steps, c.steps);
        EXPECT_EQ(s->numStepsToElectrify, c.period);
        EXPECT_EQ(s->isOn(), c.on);
        // Loading must also update the look, not just the flag.
        EXPECT_TRUE(samePair(sw, sw->descriptor->textureIndexes[c.on ? 1 : 0]));
    }
    // Without a period, an "on" switch pulses on every step.
    ring(10, 10);
    std::unique_ptr<JSONNode> node(JSONNode::parse(R"({"on": 1})"));
    sw->getBehaviour()->deserialize(node.get());
    // The period is now 0, so a single step is enough to pulse.
    step(sw);
    EXPECT_EQ(electro->getCell(11, 11), ElectroCell::Head);

    // A count other than 0 shows that the copy takes the progress within the period along with the
    // on state.
    as<SwitchBehaviour>(sw)->steps = 3;
    Particle* other = put(20, 20, "Switch");
    ASSERT_TRUE(sw->getBehaviour()->copyTo(other->getBehaviour()));
    EXPECT_TRUE(as<SwitchBehaviour>(other)->isOn());
    EXPECT_EQ(as<SwitchBehaviour>(other)->steps, 3);
    // The target must be a switch as well; a pulser's behaviour is refused.
    EXPECT_FALSE(sw->getBehaviour()->copyTo(put(21, 21, "Pulser")->getBehaviour()));
}

TEST_F(PuzzleBlocks, TappingASwitchOpensItsSettings)
{
    struct Log : qz::tools::GlobalListener {
        Log() { qz::tools::GlobalNotifier::getInstance().addListener(this, "open_switch"); }
        void onEvent(const std::string&, const qz::tools::Any& data) override
        {
            // getIf gives null for an event that carries another type, so such events are skipped.
            if (const SwitchTarget* t = data.getIf<SwitchTarget>()) seen.push_back(*t);
        }
        std::vector<SwitchTarget> seen;
    } log;
    Particle* sw = put(4, 6, "Switch");
    EXPECT_TRUE(sw->getBehaviour()->onInteract());
    // Events wait in a queue, so the listener sees nothing until they are dispatched.
    qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    ASSERT_EQ(log.seen.size(), 1u);
    // The event carries a target that is looked up in the grid, and it must lead back to the very
    // switch that was tapped.
    EXPECT_EQ(log.seen[0].resolve(*grid), sw->getBehaviour());
}

TEST_F(PuzzleBlocks, BrainiacWallColoursAndSameness)
{
    const ParticleDescriptor* wall = ParticleDescriptorDepot::getInstance()->getDescriptor("BrainiacWall");
    ASSERT_NE(wall, nullptr);
    // The test uses colours up to index 3, which needs at least four pairs.
    ASSERT_GE(wall->textureIndexes.size(), 4u);
    // The number after the slash picks the colour index of the new block.
    Particle* a = grid->addParticle(CellCoord{1, 1}, "BrainiacWall/2");
    Particle* b = grid->addParticle(CellCoord{2, 1}, "BrainiacWall/2");
    Particle* c = grid->addParticle(CellCoord{3, 1}, "BrainiacWall/3");
    ASSERT_TRUE(a && b && c);
    EXPECT_TRUE(samePair(c, wall->textureIndexes[3]));
    EXPECT_TRUE(a->isSameAs(b));
    // Two blocks of the same element count as the same only if their colours match too.
    EXPECT_FALSE(a->isSameAs(c));

    // Saved indexes: missing, out of range or negative show colour 0.
    struct Case {
        const char* text;
        int32_t index;
    };
    const Case cases[] = {
        {R"({})", 0}, {R"({"colorIdx": 1})", 1}, {R"({"colorIdx": -1})", 0}, {R"({"colorIdx": 9999})", 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        std::unique_ptr<JSONNode> node(JSONNode::parse(k.text));
        EXPECT_TRUE(a->getBehaviour()->deserialize(node.get()));
        // The index itself falls back to 0, not only the colour shown, so 9999 is not kept in the
        // block.
        EXPECT_EQ(as<BrainiacWallBehaviour>(a)->getColorIdx(), k.index);
        EXPECT_TRUE(samePair(a, wall->textureIndexes[static_cast<size_t>(k.index)]));
    }
    // A carried block gets its colour back.
    a->setTextureIndexes(wall->textureIndexes[0]);
    c->getBehaviour()->refresh();
    EXPECT_TRUE(samePair(c, wall->textureIndexes[3]));
}
