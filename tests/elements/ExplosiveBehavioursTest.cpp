/*
 * Steps C4, nitro and TNT on a small board and checks what arms them, when they go off and how far
 * their fire reaches. Arming and exploding are separate stages: a pulse, spark, jolt or heat sets
 * a flag on the behaviour, and a later update sets the charge off. Some tests step one particle by
 * hand to tell the stages apart; others run whole board updates, so sleeping cells, heat and
 * pulses take part. Results are read from the game events, the host's sounds and the cells left
 * behind, so an event log has to exist before the blast it should catch.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "elements/ElectroField.h"
#include "elements/ExplosiveBehaviours.h"
#include "foundation/JSONNode.h"
#include "support/RecordingBoardHost.h"
#include "tests/elements/ElementBoardFixture.h"

using elementtest::ElementBoard;
using elementtest::GameEvents;

// The board is given the address of a host that lives in this class. The base tear-down destroys
// the board before the fixture's members go, so the board does not outlive its host.
class Explosives : public ElementBoard {
protected:
    void SetUp() override
    {
        // The base set-up creates the board, so it has to run before the host can be attached.
        ElementBoard::SetUp();
        board->setHost(&host);
    }
    static bool isPrimed(Particle* p)
    {
        // An empty cell or another element gives a null cast and counts as not primed, so callers
        // may pass whatever getParticle returns.
        auto* c4 = dynamic_cast<C4Behaviour*>(p != nullptr ? p->getBehaviour() : nullptr);
        return c4 != nullptr && c4->primed;
    }
    // The farthest cell from (x, y) holding fire.
    float fireReach(uint32_t x, uint32_t y) const
    {
        // Stays at -1 when there is no fire at all, so a reach of at least 0 means some cell
        // burns. Fire at (13, 14) seen from (10, 10) gives 5.
        float reach = -1.0f;
        for (uint32_t i = 0; i < grid->getWidth(); ++i)
            for (uint32_t j = 0; j < grid->getHeight(); ++j)
                if (typeAt(i, j) == "Fire")
                    reach = std::max(reach, std::hypot(float(i) - float(x), float(j) - float(y)));
        return reach;
    }
    // A wire of metal along row y from x0 to x1, with a pulse head at its first cell.
    void poweredWire(uint32_t x0, uint32_t x1, uint32_t y)
    {
        for (uint32_t x = x0; x <= x1; ++x) put(x, y, "Metal");
        board->getElectroField()->setCell(x0, y, ElectroCell::Head);
    }
    // The explosions' sounds reach the board's host.
    testsupport::RecordingBoardHost host;
    // Bound to a member of host, so it must be declared after it.
    std::vector<std::string>& sounds = host.effects;
};

TEST_F(Explosives, APulsePrimesAWholeC4LineButNotDiagonalNeighbours)
{
    poweredWire(2, 2, 5);
    for (uint32_t x = 3; x < 23; ++x) put(x, 5, "C4");
    Particle* diagonal = put(23, 6, "C4");
    Particle* first = grid->getParticle(3, 5);
    // Only the first of the 20 charges is stepped, so the others can have been primed only from
    // within this one call. True means the charge is still standing.
    EXPECT_TRUE(step(first));
    for (uint32_t x = 3; x < 23; ++x) EXPECT_TRUE(isPrimed(grid->getParticle(x, 5))) << x;
    EXPECT_FALSE(isPrimed(diagonal));

    // Each primed charge goes off at its own next update, with its sound and game event.
    GameEvents events;
    Particle* last = grid->getParticle(22, 5);
    EXPECT_FALSE(step(last));
    EXPECT_EQ(events.names, std::vector<std::string>{"exploded_C4"});
    EXPECT_EQ(sounds, std::vector<std::string>{"GameResources/SFX/Elements/explosion.ogg"});
    EXPECT_NE(typeAt(22, 5), "C4");
    EXPECT_GT(fireReach(22, 5), 5.0f);
}

TEST_F(Explosives, WhatSetsC4Off)
{
    struct Case {
        const char* what;
        int32_t field; // value in the wire cell beside the charge, -1 for no wire
        bool spark;    // an "Electro" particle diagonally beside
        bool primed;
    };
    for (const Case& c : {Case{"head", ElectroCell::Head, false, true}, Case{"tail", ElectroCell::Tail, false, false},
                          Case{"plain wire", ElectroCell::Conductor, false, false}, Case{"spark", -1, true, true},
                          Case{"nothing", -1, false, false}}) {
        SCOPED_TRACE(c.what);
        grid->clear();
        Particle* c4 = put(10, 10, "C4");
        if (c.field >= 0) {
            put(9, 10, "Metal");
            board->getElectroField()->setCell(9, 10, c.field);
        }
        if (c.spark) put(11, 11, "Electro");
        EXPECT_TRUE(step(c4));
        EXPECT_EQ(isPrimed(c4), c.primed);
        // The cases without a wire never write this cell, so a pulse left in it could reach them.
        board->getElectroField()->setCell(9, 10, ElectroCell::Empty);
    }
}

TEST_F(Explosives, APrimedBlockGoesOffInTheNextBoardStepEvenWhereItsCellsSlept)
{
    // A block wider than one spatial cell, left to rest so that its cells sleep.
    ASSERT_TRUE(board->reset(96, 32));
    // Taken again after the reset, because put and typeAt work through this pointer.
    grid = board->getGrid();
    for (uint32_t x = 4; x < 90; ++x)
        for (uint32_t y = 0; y < 3; ++y) put(x, y, "C4");
    for (int i = 0; i < 10; ++i) board->update(1.0f / 22.0f);
    auto* first = dynamic_cast<C4Behaviour*>(grid->getParticle(4, 0)->getBehaviour());
    first->primeBlock();
    GameEvents events;
    // A single update has to clear all 86 x 3 = 258 charges; any spatial cell left asleep would
    // keep its C4 and show up in the count.
    board->update(1.0f / 22.0f);
    int left = 0;
    for (uint32_t x = 4; x < 90; ++x)
        for (uint32_t y = 0; y < 3; ++y) left += typeAt(x, y) == "C4" ? 1 : 0;
    EXPECT_EQ(left, 0);
    EXPECT_FALSE(events.names.empty());
}

TEST_F(Explosives, ALongC4ChainIsPrimedWithoutDeepRecursion)
{
    // A winding chain of 10,000 charges, one cell wide: rows joined at alternate ends.
    constexpr uint32_t kWidth = 250;
    ASSERT_TRUE(board->reset(kWidth, 100));
    grid = board->getGrid();
    std::vector<Particle*> chain;
    for (uint32_t row = 0; chain.size() < 10000; row += 2) {
        // Row 0 fills x = 0 to 249 and is joined at (249, 1); row 2 runs back from 249 to 0 and is
        // joined at (0, 3). Each pair of rows takes 251 charges, so the 10,000th lies in row 78,
        // inside the height of 100.
        const bool rightwards = (row / 2) % 2 == 0;
        for (uint32_t i = 0; i < kWidth && chain.size() < 10000; ++i) {
            chain.push_back(put(rightwards ? i : kWidth - 1 - i, row, "C4"));
        }
        if (chain.size() < 10000) chain.push_back(put(rightwards ? kWidth - 1 : 0, row + 1, "C4"));
    }
    // Starting at one end makes the priming travel the whole chain; one nested call per charge
    // would go 10,000 deep.
    dynamic_cast<C4Behaviour*>(chain.back()->getBehaviour())->primeBlock();
    size_t unprimed = 0;
    for (Particle* p : chain) unprimed += isPrimed(p) ? 0 : 1;
    ASSERT_EQ(unprimed, 0u);

    GameEvents events;
    board->update(1.0f / 22.0f);
    for (uint32_t x = 0; x < kWidth; ++x)
        for (uint32_t y = 0; y < 100; ++y) ASSERT_NE(typeAt(x, y), "C4");
    EXPECT_FALSE(events.names.empty());
}

TEST_F(Explosives, NitroGoesOffWhenJoltedOrHeated)
{
    GameEvents events;
    Particle* resting = put(10, 10, "Nitro");
    EXPECT_FLOAT_EQ(resting->getHighThreshold(), tweak("Nitro Explode Temp"));
    for (int i = 0; i < 50; ++i) EXPECT_TRUE(step(resting));
    EXPECT_TRUE(events.names.empty());

    // A squared change of velocity of 0.25 is a jolt; just below is not.
    resting->setVelocity(0.0f, -0.49f);
    // 0.49 squared is 0.2401, just under the limit.
    EXPECT_TRUE(step(resting));
    EXPECT_FALSE(dynamic_cast<NitroBehaviour*>(resting->getBehaviour())->triggered);
    resting->setVelocity(0.0f, -1.0f);
    // From -0.49 to -1.0 the change is 0.51, squared 0.2601. This step arms the charge and still
    // returns true; the next one sets it off.
    EXPECT_TRUE(step(resting));
    EXPECT_TRUE(dynamic_cast<NitroBehaviour*>(resting->getBehaviour())->triggered);
    EXPECT_FALSE(step(resting));
    EXPECT_EQ(events.names, std::vector<std::string>{"exploded_Nitro"});
    EXPECT_TRUE(sounds.empty());
    EXPECT_GE(fireReach(10, 10), 0.0f);
    EXPECT_LE(fireReach(10, 10), 6.0f);

    grid->clear();
    events.names.clear();
    Particle* heated = put(20, 20, "Nitro");
    heated->onTemperatureTransition(tweak("Nitro Explode Temp") + 1.0f);
    EXPECT_FALSE(step(heated));
    EXPECT_EQ(events.names, std::vector<std::string>{"exploded_Nitro"});
}

TEST_F(Explosives, TntInAHotCellExplodesWithAWideBlast)
{
    GameEvents events;
    Particle* tnt = put(16, 16, "Tnt");
    EXPECT_FLOAT_EQ(tnt->getHighThreshold(), tweak("Tnt Explode Temp"));
    for (int i = 0; i < 5; ++i) board->update(1.0f / 22.0f);
    EXPECT_EQ(typeAt(16, 16), "Tnt");
    EXPECT_TRUE(events.names.empty());

    // Heat it past its limit: the temperature pass arms it and the next step sets it off.
    field->set(16, 16, tweak("Tnt Explode Temp") + 500.0f);
    // Stops at the first event, so the fire is measured right after the blast.
    for (int i = 0; i < 3 && events.names.empty(); ++i) board->update(1.0f / 22.0f);
    EXPECT_EQ(events.names, std::vector<std::string>{"exploded_Tnt"});
    EXPECT_EQ(sounds, std::vector<std::string>{"GameResources/SFX/Elements/explosion.ogg"});
    EXPECT_GT(fireReach(16, 16), 8.0f);
}

TEST_F(Explosives, CopiesKeepTheChargeStateButSavedWorldsDoNot)
{
    Particle* c4 = put(5, 5, "C4");
    dynamic_cast<C4Behaviour*>(c4->getBehaviour())->primed = true;
    Particle* copy = grid->addParticleCopy(CellCoord{8, 8}, c4);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(isPrimed(copy));

    Particle* nitro = put(5, 10, "Nitro");
    auto* armed = dynamic_cast<NitroBehaviour*>(nitro->getBehaviour());
    armed->triggered = true;
    armed->lastVelocity = Vec2f{0.5f, -1.0f};
    Particle* nitroCopy = grid->addParticleCopy(CellCoord{8, 10}, nitro);
    auto* copied = dynamic_cast<NitroBehaviour*>(nitroCopy->getBehaviour());
    EXPECT_TRUE(copied->triggered);
    EXPECT_EQ(copied->lastVelocity, (Vec2f{0.5f, -1.0f}));

    Particle* tnt = put(5, 15, "Tnt");
    dynamic_cast<TntBehaviour*>(tnt->getBehaviour())->triggered = true;
    EXPECT_TRUE(dynamic_cast<TntBehaviour*>(grid->addParticleCopy(CellCoord{8, 15}, tnt)->getBehaviour())->triggered);

    for (Particle* p : {c4, nitro, tnt}) {
        std::unique_ptr<qz::tools::JSONNode> saved(p->toJSON());
        EXPECT_FALSE(saved->contains_node_at_key("behaviour")) << p->getType().c_str();
    }
    // Copying into another element is refused.
    EXPECT_FALSE(c4->getBehaviour()->copyTo(tnt->getBehaviour()));
}

TEST_F(Explosives, AcidOnAWireSendsAPulseThatSetsOffC4AtTheFarEnd)
{
    // Acid resting on the wire's first cell discharges into it; the pulse runs along the
    // wire and primes the charge beyond its far end, which goes off in the step after.
    for (uint32_t x = 3; x <= 12; ++x) put(x, 5, "Metal");
    put(13, 5, "C4");
    put(13, 6, "C4");
    // The walls on both sides keep the acid from flowing off the wire's first cell.
    put(2, 6, "Wall");
    put(4, 6, "Wall");
    put(3, 6, "Acid");
    GameEvents events;
    for (int i = 0; i < 40 && events.names.empty(); ++i) board->update(1.0f / 22.0f);
    EXPECT_EQ(typeAt(3, 6), "");
    ASSERT_FALSE(events.names.empty());
    // The second charge may need one more step than the first. The number of events is left open,
    // and just their names are checked.
    board->update(1.0f / 22.0f);
    for (const std::string& name : events.names) EXPECT_EQ(name, "exploded_C4");
    EXPECT_NE(typeAt(13, 5), "C4");
    EXPECT_NE(typeAt(13, 6), "C4");
}
