
/*
 * Checks the pipe network: pumps, pipes, valves and outlets. A powered pump starts a search
 * through neighbouring carriers for an outlet that holds air. When one is found, each carrier on
 * the path passes its unit one cell on and takes the unit from behind it, and the outlet later
 * places what it holds during its own step. If no outlet can be reached, nothing moves and the
 * pump leaves the liquid where it is. The closing tests run a long pipe on a small stack and
 * compare the search, move for move, with a recursive reference driven by the same random seed.
 */
#include <initializer_list>
#include <tuple>
#include <unordered_set>

#include <memory>
#include <string>
#include <vector>

#include "elements/ElectroField.h"
#include "elements/PipeBehaviours.h"
#include "elements/PowerBehaviours.h"
#include "foundation/JSONNode.h"
#include "support/RecordingBoardHost.h"
#include "support/SmallStack.h"
#include "tests/elements/ElementBoardFixture.h"

using elementtest::ElementBoard;
using qz::tools::JSONNode;

// Adds access to the network's parts by coordinate. The electro pointer is taken from the board at
// set-up, so a test that resets the board has to fetch it again.
class Pipes : public ElementBoard {
protected:
    void SetUp() override
    {
        ElementBoard::SetUp();
        electro = board->getElectroField();
        board->setStepTime(1.0f / 22.0f);
    }
    // Null for an empty cell and for a particle that is no carrier. Pipes and valves are both
    // carriers.
    PipeCarrierBehaviour* carrier(uint32_t x, uint32_t y) const
    {
        Particle* p = grid->getParticle(x, y);
        return p != nullptr ? dynamic_cast<PipeCarrierBehaviour*>(p->getBehaviour()) : nullptr;
    }
    // The cell must be occupied, since the particle is used without a check; null means that it is
    // some other kind of particle.
    PipeOutBehaviour* outlet(uint32_t x, uint32_t y) const
    {
        return dynamic_cast<PipeOutBehaviour*>(grid->getParticle(x, y)->getBehaviour());
    }
    // The contents of the pipe cells x0..x1 of a row, one letter each ("W" water, "-" air).
    std::string contents(uint32_t x0, uint32_t x1, uint32_t y) const
    {
        // Each cell in the range must hold a carrier. One letter is enough for the fluids used in
        // these tests, but Lava and LiquidNitrogen would look alike.
        std::string text;
        for (uint32_t x = x0; x <= x1; ++x) {
            const std::string name = carrier(x, y)->fluid.text();
            text += name == "Air" ? "-" : name.substr(0, 1);
        }
        return text;
    }
    // A head on a cell below (x, y), which powers a device at (x, y) during the next step.
    void powerBelow(uint32_t x, uint32_t y)
    {
        // y must be at least 1, because y - 1 on an unsigned 0 would wrap. The power does not
        // last: a test calls this again before each step that should be powered.
        electro->setCell(x, y - 1, ElectroCell::Conductor);
        electro->setCell(x, y - 1, ElectroCell::Head);
    }
    // For pipes and valves the first number stands for the fluid and the second for the shape, so
    // the tests can check them apart.
    std::pair<uint8_t, uint8_t> look(uint32_t x, uint32_t y) const
    {
        Particle* p = grid->getParticle(x, y);
        return {p->textureIndexes[0], p->textureIndexes[1]};
    }
    // Scans the full height of the columns x0 to x1, both ends included. Fluid inside a pipe is no
    // particle and is not counted.
    int countOf(const char* type, uint32_t x0, uint32_t x1) const
    {
        int n = 0;
        for (uint32_t y = 0; y < grid->getHeight(); ++y) {
            for (uint32_t x = x0; x <= x1; ++x) n += typeAt(x, y) == type;
        }
        return n;
    }

    ElectroField* electro = nullptr;
};

// Follows single units through three pipes. The first three pushes deliver the air that was in the
// line, which leaves the outlet free, so the first water arrives there on the fourth step and the
// pipes read WWW twice.
TEST_F(Pipes, PumpShiftsEveryUnitOneCellPerPoweredStepAndTheOutletPlacesIt)
{
    // water | pump | pipe pipe pipe | outlet | (free)
    Particle* pump = put(5, 10, "PipeIn");
    for (uint32_t x = 6; x <= 8; ++x) put(x, 10, "Pipe");
    Particle* out = put(9, 10, "PipeOut");
    const std::vector<std::string> expected = {"W--", "WW-", "WWW", "WWW"};
    for (size_t i = 0; i < expected.size(); ++i) {
        // The pump removes the water it takes, so each round needs a new one beside it.
        if (grid->getParticle(4, 10) == nullptr) put(4, 10, "Water");
        powerBelow(5, 10);
        EXPECT_FALSE(step(pump));
        EXPECT_EQ(typeAt(4, 10), "") << "the pump took the water beside it";
        EXPECT_EQ(contents(6, 8, 10), expected[i]) << "step " << i;
    }
    EXPECT_EQ(outlet(9, 10)->fluid, StringHash("Water"));
    // The flow is the direction from the last pipe at x = 8 to the outlet at x = 9.
    EXPECT_EQ(outlet(9, 10)->flowDx, 1);
    EXPECT_EQ(outlet(9, 10)->flowDy, 0);
    // The unit is still inside the outlet here; it appears on the board during the outlet's own
    // step, not during the pump's.
    EXPECT_EQ(typeAt(10, 10), "");
    EXPECT_FALSE(step(out));
    EXPECT_EQ(typeAt(10, 10), "Water") << "placed beyond the outlet, on the line from the last pipe";
    EXPECT_EQ(outlet(9, 10)->fluid, StringHash("Air"));

    // The pump shows itself open after taking a unit, for its open time.
    const auto& entries = pump->getDescriptor()->textureIndexes;
    // Entry 0 is the look at rest and entry 1 the open look, so the descriptor must supply both
    // before they are indexed.
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(look(5, 10), std::make_pair(uint8_t(entries[1].first), uint8_t(entries[1].second)));
    // Each step now lasts 0.6 of the open time: after one step 0.6 has passed and the pump still
    // looks open, after two steps 1.2 has passed and it has closed.
    board->setStepTime(0.6f * tweak("PipeIn Open Time"));
    step(pump);
    EXPECT_EQ(look(5, 10).first, uint8_t(entries[1].first));
    step(pump);
    EXPECT_EQ(look(5, 10), std::make_pair(uint8_t(entries[0].first), uint8_t(entries[0].second)));
}

TEST_F(Pipes, PumpWithoutLiquidStillAdvancesTheNetwork)
{
    Particle* pump = put(5, 10, "PipeIn");
    for (uint32_t x = 6; x <= 8; ++x) put(x, 10, "Pipe");
    put(9, 10, "PipeOut");
    // The pipes are filled by hand, so the result depends on the push alone. With no liquid beside
    // it the pump feeds in air: LLL becomes -LL and the unit at x = 8 moves into the outlet.
    for (uint32_t x = 6; x <= 8; ++x) carrier(x, 10)->fluid = "Lava";
    powerBelow(5, 10);
    step(pump);
    EXPECT_EQ(contents(6, 8, 10), "-LL");
    EXPECT_EQ(outlet(9, 10)->fluid, StringHash("Lava"));
    // Unpowered, nothing moves.
    step(pump);
    // Nothing is placed under the pump before these two steps, so they show that the pump needs
    // new power for each push.
    step(pump);
    EXPECT_EQ(contents(6, 8, 10), "-LL");
}

// Shows that a full line is noticed before the pump removes any liquid. The water beside the pump
// must survive a failed push.
TEST_F(Pipes, BlockedOutletBacksTheLineUpAndThePumpStopsTakingLiquid)
{
    Particle* pump = put(5, 10, "PipeIn");
    for (uint32_t x = 6; x <= 8; ++x) put(x, 10, "Pipe");
    Particle* out = put(9, 10, "PipeOut");
    put(10, 10, "Wall");
    int taken = 0;
    for (int i = 0; i < 10; ++i) {
        if (grid->getParticle(4, 10) == nullptr) put(4, 10, "Water");
        powerBelow(5, 10);
        step(pump);
        step(out);
        // The cell is empty after a step only if the pump took the water. That happens in the
        // first four rounds; from the fifth on, the outlet is full and the search finds no place.
        taken += typeAt(4, 10).empty();
    }
    EXPECT_EQ(taken, 4) << "three pipes and the outlet hold one unit each";
    EXPECT_EQ(contents(6, 8, 10), "WWW");
    EXPECT_EQ(outlet(9, 10)->fluid, StringHash("Water"));
    EXPECT_EQ(typeAt(4, 10), "Water");

    // An outlet at the world's edge keeps its unit too.
    Particle* edge = put(31, 20, "PipeOut");
    put(30, 20, "Pipe");
    outlet(31, 20)->fluid = "Water";
    // The flow is normally set by the push that fills an outlet; here the outlet is filled by
    // hand, so the direction has to be given too.
    outlet(31, 20)->flowDx = 1;
    step(edge);
    EXPECT_EQ(outlet(31, 20)->fluid, StringHash("Water"));
}

// Runs the whole board through its own update, so power, falling water and the network work
// together without the manual steps of the other tests.
TEST_F(Pipes, PoweredBoardMovesWaterFromAReservoirThroughThePipesToTheOutlet)
{
    // A walled column of water stands beside the pump; a battery under the pump powers it
    // through a short wire.
    for (uint32_t y = 9; y <= 20; ++y) put(3, y, "Wall");
    put(4, 9, "Wall");
    for (uint32_t y = 11; y <= 20; ++y) put(5, y, "Wall");
    for (uint32_t y = 10; y <= 19; ++y) put(4, y, "Water");
    // The pump fills the gap in the right-hand wall at the lowest water cell, so the water above
    // keeps falling into the place it empties.
    put(5, 10, "PipeIn");
    put(5, 8, "Battery");
    put(5, 9, "Metal");
    for (uint32_t x = 6; x <= 12; ++x) put(x, 10, "Pipe");
    put(13, 10, "PipeOut");
    // A floor near the bottom catches the water that leaves the outlet.
    for (uint32_t x = 6; x <= 31; ++x) put(x, 2, "Wall");
    dynamic_cast<BatteryBehaviour*>(grid->getParticle(5, 8)->getBehaviour())->numStepsToElectrify = 4;
    for (int i = 0; i < 400; ++i) board->update(1.0f / 22.0f);
    // The water has to be lying on the board to count here, since units still inside the pipes or
    // the outlet are not particles.
    EXPECT_GE(countOf("Water", 14, 31), 3) << "water came out beyond the outlet";
    EXPECT_LT(countOf("Water", 4, 4), 10) << "and left the reservoir";
}

// Calls push on the pipe directly, without a pump. The second argument is the unit that takes the
// place of the one handed on.
TEST_F(Pipes, OneUnitGoesToOneOfTwoEmptyOutletsAtRandom)
{
    Particle* pipe = put(10, 10, "Pipe");
    put(9, 10, "PipeOut");
    put(11, 10, "PipeOut");
    int left = 0;
    int right = 0;
    for (int i = 0; i < 40; ++i) {
        // Both outlets are emptied and the pipe is refilled in each round, because the round
        // before left one outlet full and the pipe with air.
        outlet(9, 10)->fluid = "Air";
        outlet(11, 10)->fluid = "Air";
        carrier(10, 10)->fluid = "Water";
        // The visited set belongs to one search, so each round begins with a new one.
        PipeCarrierBehaviour::Visited visited;
        ASSERT_TRUE(dynamic_cast<PipeCarrierBehaviour*>(pipe->getBehaviour())->push(visited, "Air"));
        const bool l = outlet(9, 10)->fluid == StringHash("Water");
        const bool r = outlet(11, 10)->fluid == StringHash("Water");
        ASSERT_NE(l, r) << "exactly one outlet takes the unit";
        left += l;
        right += r;
    }
    // With even odds, five or fewer out of 40 for one side has a chance below one in a million, so
    // the bound allows for randomness and still catches a fixed preference.
    EXPECT_GT(left, 5);
    EXPECT_GT(right, 5);
}

// A pipe chooses its shape from which of its four sides have a neighbour that belongs to the
// network.
TEST_F(Pipes, PipeShapesFollowTheConnectedNeighbours)
{
    // The letters name the occupied sides: left, right, below and above, where above is the larger
    // y.
    struct Case {
        const char* sides; // L R B A
        uint8_t code;
    };
    const Case cases[] = {{"BA", 0}, {"LR", 1}, {"LBA", 2}, {"RBA", 3}, {"LRB", 4}, {"LRA", 5}, {"LRBA", 6}, {"LA", 7},
                          {"RA", 8}, {"LB", 9}, {"RB", 10}, {"L", 15},  {"B", 16},  {"R", 17},  {"A", 18},   {"", 19}};
    const char* parts[] = {"Pipe", "PipeIn", "PipeOut", "PipeValve"};
    // n keeps counting across the cases, so the four kinds of part take turns as neighbours and
    // none of the shapes depends on pipes alone.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sides);
        // Neighbours of the case before would otherwise still be connected.
        grid->clear();
        Particle* pipe = put(10, 10, "Pipe");
        for (const char* side = c.sides; *side != '\0'; ++side) {
            const char* part = parts[n++ % 4];
            switch (*side) {
            case 'L':
                put(9, 10, part);
                break;
            case 'R':
                put(11, 10, part);
                break;
            case 'B':
                put(10, 9, part);
                break;
            case 'A':
                put(10, 11, part);
                break;
            }
        }
        step(pipe);
        // 127 is the code of air, which a new pipe holds; only the shape should differ between the
        // cases.
        EXPECT_EQ(look(10, 10), std::make_pair(uint8_t{127}, c.code));
    }

    // Outlets look at pipes and valves only, left before right before below.
    grid->clear();
    Particle* out = put(10, 10, "PipeOut");
    put(9, 10, "Pipe");
    put(11, 10, "PipeValve");
    step(out);
    // The pipe on the left decides, although the valve on the right is there as well. Once the
    // left pipe is gone, the valve gives code 11.
    EXPECT_EQ(look(10, 10).second, 13);
    grid->removeParticleAt(9, 10);
    step(out);
    EXPECT_EQ(look(10, 10).second, 11);
    grid->removeParticleAt(11, 10);
    // A pump is neither a pipe nor a valve, so it should not count as a connection for the outlet.
    put(10, 9, "PipeIn");
    step(out);
    EXPECT_EQ(look(10, 10).second, 14);

    EXPECT_EQ(pipeFluidCode("Water"), 126);
    EXPECT_EQ(pipeFluidCode("Lava"), 125);
    EXPECT_EQ(pipeFluidCode("Oil"), 124);
    EXPECT_EQ(pipeFluidCode("LiquidNitrogen"), 123);
    // Sand stands for an element outside the four liquids named before it and gets a code of its
    // own.
    EXPECT_EQ(pipeFluidCode("Sand"), 122);
}

// The valve sits in the only path, so its state decides whether the pump can work. The second half
// checks the axis, which the valve takes from its neighbours during its own step.
TEST_F(Pipes, ValveFlipsWhenPoweredBlocksWhileClosedAndFollowsItsPipes)
{
    // pump | pipe | valve | pipe | outlet
    Particle* pump = put(5, 10, "PipeIn");
    put(6, 10, "Pipe");
    Particle* valve = put(7, 10, "PipeValve");
    auto* v = dynamic_cast<PipeValveBehaviour*>(valve->getBehaviour());
    put(8, 10, "Pipe");
    put(9, 10, "PipeOut");
    EXPECT_TRUE(v->open);

    powerBelow(7, 10);
    step(valve);
    EXPECT_FALSE(v->open);
    // The air code and the shape of a closed horizontal valve; the same valve shows 22 when open.
    EXPECT_EQ(look(7, 10), std::make_pair(uint8_t{127}, uint8_t{21}));
    put(4, 10, "Water");
    powerBelow(5, 10);
    step(pump);
    EXPECT_EQ(typeAt(4, 10), "Water") << "a closed valve blocks the only path";
    // A failed push leaves the contents alone, even in the pipe in front of the valve that the
    // search did enter.
    EXPECT_EQ(contents(6, 8, 10), "---");

    powerBelow(7, 10);
    step(valve);
    EXPECT_TRUE(v->open);
    EXPECT_EQ(look(7, 10).second, 22);
    powerBelow(5, 10);
    step(pump);
    EXPECT_EQ(typeAt(4, 10), "");
    EXPECT_EQ(contents(6, 8, 10), "W--");

    // Between two vertical pipes a valve is vertical, and passes content only up and down.
    Particle* vertical = put(20, 10, "PipeValve");
    put(20, 9, "Pipe");
    put(20, 11, "Pipe");
    // The step is needed for the valve to look at the pipes around it; until then its axis does
    // not reflect them.
    step(vertical);
    EXPECT_EQ(look(20, 10).second, 23);
    put(21, 10, "PipeOut");
    auto* vv = dynamic_cast<PipeValveBehaviour*>(vertical->getBehaviour());
    // The water is still in the valve after the refused push, which is why the look further down
    // has the first code 126.
    vv->fluid = "Water";
    PipeCarrierBehaviour::Visited visited;
    EXPECT_FALSE(vv->push(visited, "Air")) << "the outlet beside it is off its axis";
    put(19, 10, "Pipe");
    step(vertical);
    EXPECT_EQ(look(20, 10).first, 126);
    EXPECT_EQ(look(20, 10).second, 22) << "a pipe on its left makes it horizontal";
    // The failed search left its visits in the set, and a cell found there is not tried again, so
    // the set is cleared before a new search.
    visited.clear();
    EXPECT_TRUE(vv->push(visited, "Air"));
    EXPECT_EQ(outlet(21, 10)->fluid, StringHash("Water"));
}

// Each saved text goes through reading, writing and copying, and must come out the same each time.
TEST_F(Pipes, PipeAndValveContentsAreSavedOutletsAndPumpsStartEmpty)
{
    Particle* pipe = put(5, 5, "Pipe");
    Particle* valve = put(7, 5, "PipeValve");
    struct Case {
        Particle* particle;
        const char* saved;
    };
    for (const Case& c :
         {Case{pipe, R"({"fluid":"Water"})"}, Case{valve, R"({"open":0,"horizontal":1,"fluid":"Lava"})"}}) {
        std::unique_ptr<JSONNode> saved(JSONNode::parse(c.saved));
        // The new particle has the type of the case and the same column in another row, so the
        // text is read into an untouched behaviour.
        Particle* fresh = put(c.particle->cell.x, 7, c.particle->getType().c_str());
        ASSERT_TRUE(fresh->getBehaviour()->deserialize(saved.get()));
        std::unique_ptr<JSONNode> written(fresh->getBehaviour()->serialize());
        EXPECT_EQ(JSONNode::toString(written.get()), JSONNode::toString(saved.get()));
        Particle* copy = put(c.particle->cell.x, 9, c.particle->getType().c_str());
        ASSERT_TRUE(fresh->getBehaviour()->copyTo(copy->getBehaviour()));
        std::unique_ptr<JSONNode> copied(copy->getBehaviour()->serialize());
        EXPECT_EQ(JSONNode::toString(copied.get()), JSONNode::toString(saved.get()));
    }
    // A fluid that is no name holds a unit of no element, which an outlet cannot place.
    std::unique_ptr<JSONNode> broken(JSONNode::parse(R"({"fluid": 5, "open": "yes"})"));
    ASSERT_TRUE(valve->getBehaviour()->deserialize(broken.get()));
    auto* v = dynamic_cast<PipeValveBehaviour*>(valve->getBehaviour());
    EXPECT_EQ(v->fluid, StringHash(""));
    // A value that is no number reads as closed, although a new valve starts open.
    EXPECT_FALSE(v->open);
    Particle* out = put(20, 20, "PipeOut");
    outlet(20, 20)->fluid = "";
    outlet(20, 20)->flowDx = 1;
    // A unit that cannot become a particle is dropped and the outlet returns to air, unlike a unit
    // in front of a wall, which is kept.
    step(out);
    EXPECT_EQ(typeAt(21, 20), "");
    EXPECT_EQ(outlet(20, 20)->fluid, StringHash("Air"));

    // Outlets and pumps save nothing.
    Particle* pump = put(22, 22, "PipeIn");
    std::unique_ptr<JSONNode> none(pump->getBehaviour()->serialize());
    // The behaviour returns a node that holds null, not a null pointer.
    EXPECT_TRUE(none->isNull());
    std::unique_ptr<JSONNode> noneOut(out->getBehaviour()->serialize());
    EXPECT_TRUE(noneOut->isNull());
}

// Only the search itself is put on the small stack. One call level per pipe would need 100000
// levels in the longer case.
TEST_F(Pipes, LongRunsCompleteWithoutDeepRecursion)
{
    struct Case {
        size_t length;
        uint32_t width;
    };
    for (const Case& c : {Case{10000, 128}, Case{100000, 1024}}) {
        SCOPED_TRACE(c.length);
        // A serpentine pipe: rows joined at alternating ends.
        const uint32_t rowLength = c.width - 2;
        // A row and the cell that joins it to the next use rowLength + 1 pipes and two grid rows,
        // with 8 rows to spare. For 10000 pipes at width 128 that is 2 * (10000 / 127) + 8 = 164
        // rows.
        ASSERT_TRUE(board->reset(c.width, static_cast<uint32_t>(2 * (c.length / (rowLength + 1)) + 8)));
        // The pointers kept by the fixture are fetched again, since reset has just rebuilt the
        // board.
        grid = board->getGrid();
        electro = board->getElectroField();
        std::vector<CellCoord> run;
        uint32_t y = 2;
        bool rightward = true;
        while (run.size() < c.length) {
            for (uint32_t i = 0; i < rowLength && run.size() < c.length; ++i)
                run.push_back({rightward ? 1 + i : rowLength - i, y});
            // A single pipe joins two rows, at the right end after a rightward row and at the left
            // end after a leftward one. The rest of that grid row stays empty, so a pipe touches
            // only the ones before and after it in the run.
            if (run.size() < c.length) run.push_back({rightward ? rowLength : 1u, y + 1});
            y += 2;
            rightward = !rightward;
        }
        for (const CellCoord& at : run) put(at.x, at.y, "Pipe");
        const CellCoord last = run.back();
        const CellCoord beforeLast = run[run.size() - 2];
        // Continues the last step of the run by one cell. In a leftward row the unsigned
        // difference wraps, but adding it wraps back, so the outlet still lands one cell to the
        // left.
        const CellCoord outAt{last.x + (last.x - beforeLast.x), last.y + (last.y - beforeLast.y)};
        put(outAt.x, outAt.y, "PipeOut");
        // Different fluids mark the two ends, so the checks can tell a shift by one cell from
        // units that were lost or swapped.
        carrier(last.x, last.y)->fluid = "Lava";
        carrier(run[0].x, run[0].y)->fluid = "Oil";
        Particle* pump = put(0, 2, "PipeIn");
        put(0, 3, "Water");
        powerBelow(0, 2);

        testsupport::runOnSmallStack([&] {
            // A fixed seed makes the random order of the search the same on each run.
            qz::tools::srand(5);
            pump->getBehaviour()->update();
        });
        EXPECT_EQ(outlet(outAt.x, outAt.y)->fluid, StringHash("Lava"));
        EXPECT_EQ(carrier(run[0].x, run[0].y)->fluid, StringHash("Water"));
        EXPECT_EQ(carrier(run[1].x, run[1].y)->fluid, StringHash("Oil"));
        // The last pipe gave its lava to the outlet and received the air of the pipe before it.
        EXPECT_EQ(carrier(last.x, last.y)->fluid, StringHash("Air"));
        EXPECT_EQ(typeAt(0, 3), "");
    }
}

namespace {

// The network search written the plain recursive way, visiting in the same random order: the
// reference the explicit-stack search must match move for move.
void shuffleLikeTheGame(std::vector<Particle*>& list)
{
    // Works from the end and draws once for each position but the first, so a list of n takes n -
    // 1 draws and a list of one takes none. The number of draws matters as much as the order,
    // because the test compares the random state afterwards.
    for (size_t i = list.size(); i > 1; --i) std::swap(list[i - 1], list[static_cast<size_t>(qz::tools::rand()) % i]);
}

// Moves the unit of p towards an outlet and puts incoming in its place; returns false, with no
// fluid changed, if no outlet can be reached. A carrier is rewritten only after the call below it
// has succeeded, so units shift from the outlet end backwards and the reference to the caller's
// fluid stays valid while it is needed.
bool referencePush(ParticleGrid& grid, Particle* p, std::unordered_set<const Particle*>& visited,
                   const StringHash& incoming)
{
    // Marked before the valve is checked, so a closed valve counts as visited too; the test
    // compares the sizes of both sets.
    visited.insert(p);
    auto* self = dynamic_cast<PipeCarrierBehaviour*>(p->getBehaviour());
    auto* valve = dynamic_cast<PipeValveBehaviour*>(p->getBehaviour());
    if (valve != nullptr && !valve->open) return false;
    const auto around = [&](std::initializer_list<const char*> types) {
        std::vector<Particle*> out;
        const int32_t(*dirs)[2] = kNeighbour4;
        for (int i = 0; i < 4; ++i) {
            // A horizontal valve skips the neighbours above and below, a vertical one those to its
            // left and right.
            if (valve != nullptr && (valve->horizontal ? dirs[i][1] != 0 : dirs[i][0] != 0)) continue;
            // A step of -1 becomes a large unsigned number and the sum wraps to the cell before.
            Particle* n = grid.getParticle(p->cell.x + static_cast<uint32_t>(dirs[i][0]),
                                           p->cell.y + static_cast<uint32_t>(dirs[i][1]));
            if (n == nullptr) continue;
            for (const char* t : types) {
                // The result follows the order of the neighbours, not that of the types. The
                // shuffle starts from this order, so it has to agree with the game's.
                if (n->getType() == StringHash(t)) out.push_back(n);
            }
        }
        return out;
    };
    std::vector<Particle*> outlets = around({"PipeOut"});
    // The shuffle runs even if each outlet turns out to be full, so its draws are used up in
    // either case.
    shuffleLikeTheGame(outlets);
    for (Particle* o : outlets) {
        auto* out = dynamic_cast<PipeOutBehaviour*>(o->getBehaviour());
        if (out->fluid != StringHash("Air")) continue;
        out->fluid = self->fluid;
        // Subtracting as signed numbers gives -1, 0 or 1, the direction in which the outlet will
        // place the unit.
        out->flowDx = static_cast<int32_t>(o->cell.x) - static_cast<int32_t>(p->cell.x);
        out->flowDy = static_cast<int32_t>(o->cell.y) - static_cast<int32_t>(p->cell.y);
        self->fluid = incoming;
        return true;
    }
    std::vector<Particle*> links;
    // A valve takes pipes and valves mixed, in neighbour order, while a pipe lists its pipes first
    // and then its valves. The same draws applied to another starting order would give another
    // path.
    if (valve != nullptr) {
        links = around({"Pipe", "PipeValve"});
    } else {
        links = around({"Pipe"});
        const std::vector<Particle*> valves = around({"PipeValve"});
        links.insert(links.end(), valves.begin(), valves.end());
    }
    shuffleLikeTheGame(links);
    for (Particle* link : links) {
        // Checked when a link is tried, not when the list is built, because the search through an
        // earlier link may have reached this one in the meantime.
        if (visited.count(link) != 0) continue;
        if (referencePush(grid, link, visited, self->fluid)) {
            self->fluid = incoming;
            return true;
        }
    }
    return false;
}

} // namespace

// Builds random networks, runs both searches from the same state and seed, and compares result,
// contents, random state and number of visited cells.
TEST_F(Pipes, ExplicitStackSearchMovesExactlyAsTheRecursiveOne)
{
    const char* names[] = {"Air", "Water", "Lava", "Oil"};
    int deliveries = 0;
    int failures = 0;
    for (int trial = 0; trial < 150; ++trial) {
        SCOPED_TRACE(trial);
        grid->clear();
        qz::tools::srand(1000 + trial);
        std::vector<Particle*> cells;
        for (uint32_t x = 4; x < 16; ++x) {
            for (uint32_t y = 4; y < 16; ++y) {
                const int r = qz::tools::rand() % 100;
                // Of 100 draws about 55 give a pipe, 10 a valve, 7 an outlet and 28 an empty cell,
                // which leaves room for loops, dead ends and separate networks.
                const char* type = r < 55 ? "Pipe" : r < 65 ? "PipeValve" : r < 72 ? "PipeOut" : nullptr;
                if (type != nullptr) cells.push_back(put(x, y, type));
            }
        }
        std::vector<Particle*> pipes;
        for (Particle* p : cells) {
            if (auto* c = dynamic_cast<PipeCarrierBehaviour*>(p->getBehaviour())) {
                c->fluid = names[qz::tools::rand() % 4];
                if (p->getType() == StringHash("Pipe")) pipes.push_back(p);
            }
            if (auto* v = dynamic_cast<PipeValveBehaviour*>(p->getBehaviour())) {
                v->open = qz::tools::rand() % 4 != 0;
                v->horizontal = qz::tools::rand() % 2 == 0;
            }
            // Only the first two names are used, so about half of the outlets start with air and
            // can take a unit.
            if (auto* o = dynamic_cast<PipeOutBehaviour*>(p->getBehaviour())) o->fluid = names[qz::tools::rand() % 2];
        }
        if (pipes.empty()) continue;
        Particle* root = pipes[static_cast<size_t>(qz::tools::rand()) % pipes.size()];
        // Writes the state as text in the order of cells, so two snapshots can be compared as
        // strings.
        const auto snapshot = [&] {
            std::string text;
            for (Particle* p : cells) {
                if (auto* c = dynamic_cast<PipeCarrierBehaviour*>(p->getBehaviour())) text += c->fluid.text() + ",";
                if (auto* o = dynamic_cast<PipeOutBehaviour*>(p->getBehaviour())) {
                    text += o->fluid.text() + std::to_string(o->flowDx) + std::to_string(o->flowDy) + ",";
                }
            }
            return text;
        };
        std::vector<std::string> fluids;
        std::vector<std::tuple<StringHash, int32_t, int32_t>> outlets;
        for (Particle* p : cells) {
            if (auto* c = dynamic_cast<PipeCarrierBehaviour*>(p->getBehaviour())) fluids.push_back(c->fluid.text());
            if (auto* o = dynamic_cast<PipeOutBehaviour*>(p->getBehaviour()))
                outlets.emplace_back(o->fluid, o->flowDx, o->flowDy);
        }
        // Fluids and outlets were stored in the order of cells, so walking the same list with two
        // counters puts each value back where it came from.
        const auto restore = [&] {
            size_t f = 0;
            size_t o = 0;
            for (Particle* p : cells) {
                if (auto* c = dynamic_cast<PipeCarrierBehaviour*>(p->getBehaviour())) c->fluid = fluids[f++];
                if (auto* out = dynamic_cast<PipeOutBehaviour*>(p->getBehaviour())) {
                    std::tie(out->fluid, out->flowDx, out->flowDy) = outlets[o++];
                }
            }
        };

        qz::tools::srand(7 + trial);
        PipeCarrierBehaviour::Visited visited;
        // Sand is not among the fluids handed out above, so the unit that enters is easy to
        // recognise in the snapshot.
        const bool moved = dynamic_cast<PipeCarrierBehaviour*>(root->getBehaviour())->push(visited, "Sand");
        const std::string afterGame = snapshot();
        // The next draw is taken right after the search: if the two searches had used different
        // numbers of draws, it would most likely differ.
        const int nextGame = qz::tools::rand();
        const size_t visitedGame = visited.size();

        restore();
        // The same seed as before the first search, set again because that search and the extra
        // draw have moved the generator on.
        qz::tools::srand(7 + trial);
        std::unordered_set<const Particle*> visitedReference;
        const bool movedReference = referencePush(*grid, root, visitedReference, "Sand");
        EXPECT_EQ(moved, movedReference);
        EXPECT_EQ(afterGame, snapshot());
        EXPECT_EQ(nextGame, qz::tools::rand()) << "the same random draws were made";
        EXPECT_EQ(visitedGame, visitedReference.size());
        (moved ? deliveries : failures) += 1;
    }
    // Both outcomes were exercised.
    EXPECT_GT(deliveries, 20);
    // Guards against layouts in which one result hardly occurs, since the comparison would then
    // say little about it.
    EXPECT_GT(failures, 5);
}

TEST_F(Pipes, TheValveSoundsThroughTheBoardsHostWithTheSoundsPickedAtSetUp)
{
    // The sounds are added to the descriptor before the valve is placed, because the valve picks
    // its sounds when it is set up. With one sound per event the pick is certain.
    auto* descriptor =
        const_cast<ParticleDescriptor*>(ParticleDescriptorDepot::getInstance()->getDescriptor("PipeValve"));
    ASSERT_NE(descriptor, nullptr);
    descriptor->sfx.add("on_open", "Sounds/Elements/valve_open.ogg");
    descriptor->sfx.add("on_close", "Sounds/Elements/valve_close.ogg");
    testsupport::RecordingBoardHost host;
    board->setHost(&host);
    Particle* valve = put(7, 10, "PipeValve");
    auto* v = dynamic_cast<PipeValveBehaviour*>(valve->getBehaviour());
    EXPECT_EQ(v->openSound, "Sounds/Elements/valve_open.ogg");
    EXPECT_EQ(v->closeSound, "Sounds/Elements/valve_close.ogg");

    auto flip = [&] {
        powerBelow(7, 10);
        step(valve);
        // The cell under the valve is cleared after the step, so that no power is left for the
        // unpowered step below.
        electro->setCell(7, 9, ElectroCell::Empty);
    };
    flip();
    flip();
    step(valve); // unpowered: no flip, no sound
    EXPECT_TRUE(v->open);
    // The valve starts open, so the first flip plays the closing sound and the second the opening
    // one.
    EXPECT_EQ(host.effects,
              (std::vector<std::string>{"Sounds/Elements/valve_close.ogg", "Sounds/Elements/valve_open.ogg"}));

    // A board nobody runs stays silent.
    board->setHost(nullptr);
    flip();
    EXPECT_FALSE(v->open);
    EXPECT_EQ(host.effects.size(), 2u);
}
