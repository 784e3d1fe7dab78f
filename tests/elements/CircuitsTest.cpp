/*
 * Tests the electric elements by laying metal wires on a 32 by 32 board, injecting pulses into the
 * electric field and noting on which steps heads pass chosen cells. A pulse is a head cell with a
 * tail behind it, and it moves one cell per board step. Updating the board runs the elements and
 * then the field, while stepping one particle or the field alone isolates one side. Story state
 * and notifications are shared by the whole process, so the fixture stops any campaign and
 * delivers leftover events before a test begins.
 */
#include <memory>
#include <string>
#include <vector>

#include "elements/ElectroField.h"
#include "elements/PowerBehaviours.h"
#include "elements/SparkBehaviours.h"
#include "elements/WiringBehaviours.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/JSONNode.h"
#include "modes/GameModeCreate.h"
#include "story/StoryLevel.h"
#include "story/StoryManager.h"
#include "support/GameEventLog.h"
#include "support/RecordingBoardHost.h"
#include "tests/elements/ElementBoardFixture.h"

using elementtest::ElementBoard;
using qz::tools::JSONNode;

namespace {

// The time of one board step; the step counts in these tests rely on one update of this length
// advancing the board once.
constexpr float kTick = 1.0f / 22.0f;

// Collects the named notifications delivered while it lives.
class NotificationLog : public qz::tools::GlobalListener {
public:
    explicit NotificationLog(std::vector<std::string> names) : names(std::move(names))
    {
        // The parameter hides the member of the same name and has already been moved from, so the
        // loop must go through this->names.
        for (const std::string& n : this->names) notifier().addListener(this, n);
    }
    void onEvent(const std::string& name, const qz::tools::Any& data) override
    {
        // Both lists grow together, so payloads[i] belongs to the notification named in seen[i].
        seen.push_back(name);
        payloads.push_back(data);
    }
    std::vector<std::string> names;
    std::vector<std::string> seen;
    std::vector<qz::tools::Any> payloads;
};

} // namespace

// Boards with metal wires; the whole board steps as in the game (elements, then the field).
class Circuits : public ElementBoard {
protected:
    void SetUp() override
    {
        // The base class goes first because it makes the board that the following lines use.
        ElementBoard::SetUp();
        electro = board->getElectroField();
        // The editor runs the board: a won level goes to the story.
        board->setHost(&editor);
        StoryManager::getInstance().stopCampaign();
        // Events left over from other tests must not reach this one's listeners.
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    }
    void TearDown() override
    {
        // The story manager outlives the test, so a campaign started by a victory is stopped here
        // before the board goes away.
        StoryManager::getInstance().stopCampaign();
        ElementBoard::TearDown();
    }
    // A horizontal metal wire, closed by a wall so that no spark leaves its end.
    void wire(uint32_t x0, uint32_t x1, uint32_t y)
    {
        // Both ends are included: wire(3, 20, 10) puts metal on x = 3 to 20 and the wall at 21, so
        // x1 + 1 must still lie on the board.
        for (uint32_t x = x0; x <= x1; ++x) put(x, y, "Metal");
        put(x1 + 1, y, "Wall");
    }
    // A single pulse at a wire cell, running toward +x.
    void pulseRight(uint32_t x, uint32_t y)
    {
        // The tail behind the head keeps the pulse from running back, so it can only go on toward
        // +x. Both cells are written, so x must be at least 1 and the wire should reach back to x
        // - 1.
        electro->setCell(x - 1, y, ElectroCell::Tail);
        electro->setCell(x, y, ElectroCell::Head);
    }
    // Steps the board and returns the step numbers (1-based) on which (x, y) held a head.
    std::vector<int> headsAt(uint32_t x, uint32_t y, int steps)
    {
        // The cell is read after each update, so a head already there when the call is made is not
        // counted, and step 1 is the state after the first update.
        std::vector<int> seen;
        for (int i = 1; i <= steps; ++i) {
            board->update(kTick);
            if (electro->getCell(x, y) == ElectroCell::Head) seen.push_back(i);
        }
        return seen;
    }
    static std::vector<int> gaps(const std::vector<int>& times)
    {
        // Heads on steps 5, 9 and 13 give gaps 4 and 4. Fewer than two times give an empty list,
        // which a loop over the gaps would accept, so callers check the number of heads first.
        std::vector<int> out;
        for (size_t i = 1; i < times.size(); ++i) out.push_back(times[i] - times[i - 1]);
        return out;
    }
    // A new empty board of the fixture's size.
    void freshBoard()
    {
        ASSERT_TRUE(board->reset(32, 32));
        // The fixture keeps plain pointers into the board, so all three are fetched again after a
        // reset.
        grid = board->getGrid();
        field = board->getTemperature();
        electro = board->getElectroField();
    }
    template <class T>
    static T* behaviour(Particle* p)
    {
        // The result is null when the particle's behaviour is of another class; the callers use it
        // directly and so must name the right one.
        return dynamic_cast<T*>(p->getBehaviour());
    }

    GameModeCreate editor;
    ElectroField* electro = nullptr;
    // The game events posted while the test runs.
    testsupport::GameEventLog eventLog;
    // This reference binds to a member of eventLog, so it has to stay declared after it: members
    // are initialised in declaration order.
    std::vector<std::string>& events = eventLog.names;
};

TEST_F(Circuits, BatteryDrivesPulsesAtItsPeriod)
{
    for (uint8_t period : {uint8_t{4}, uint8_t{7}}) {
        SCOPED_TRACE(period);
        freshBoard();
        Particle* battery = put(2, 10, "Battery");
        // A new battery waits 32 steps between pulses, so the tests set a shorter period to see
        // several within a short run.
        EXPECT_EQ(behaviour<BatteryBehaviour>(battery)->numStepsToElectrify, 32);
        behaviour<BatteryBehaviour>(battery)->numStepsToElectrify = period;
        wire(3, 20, 10);
        // The window is 44 steps for period 4 and 62 for period 7, which covers the way from the
        // battery to x = 15 and still leaves time for at least four heads.
        const std::vector<int> heads = headsAt(15, 10, 6 * period + 20);
        ASSERT_GE(heads.size(), 4u);
        for (int gap : gaps(heads)) EXPECT_EQ(gap, period);
    }
}

TEST_F(Circuits, BatteryFiresIntoEveryWireAroundItAndEveryStepAtPeriodZero)
{
    Particle* battery = put(10, 10, "Battery");
    behaviour<BatteryBehaviour>(battery)->numStepsToElectrify = 0;
    for (uint32_t x = 3; x <= 9; ++x) put(x, 10, "Metal");
    put(2, 10, "Wall");
    wire(11, 17, 10);
    // Only the battery is stepped and the field stands still, so the heads read next were put
    // there by the battery itself.
    EXPECT_FALSE(step(battery));
    EXPECT_EQ(electro->getCell(9, 10), ElectroCell::Head);
    EXPECT_EQ(electro->getCell(11, 10), ElectroCell::Head);
    // It fires on every step, into whatever conductors are there.
    electro->setCell(9, 10, ElectroCell::Conductor);
    electro->setCell(11, 10, ElectroCell::Conductor);
    // The two cells were set back to conductors by hand, because without a field update the
    // earlier heads would still be there and prove nothing.
    EXPECT_FALSE(step(battery));
    EXPECT_EQ(electro->getCell(9, 10), ElectroCell::Head);
    EXPECT_EQ(electro->getCell(11, 10), ElectroCell::Head);
    EXPECT_EQ(electro->getCell(8, 10), ElectroCell::Conductor) << "the wire's other cells stay as they were";
}

TEST_F(Circuits, ElectricBatteryLearnsThePeriodOfTwoPulsesThenRepeatsIt)
{
    // Two pulses on one wire need three steps between them, or the second runs into the
    // first one's tail.
    for (int period : {3, 5}) {
        SCOPED_TRACE(period);
        freshBoard();
        Particle* eb = put(10, 10, "E.Battery");
        auto* learner = behaviour<EBatteryBehaviour>(eb);
        put(2, 10, "Wall");
        for (uint32_t x = 3; x <= 9; ++x) put(x, 10, "Metal");
        wire(11, 24, 10);
        // Asleep until a head reaches it.
        EXPECT_TRUE(step(eb));
        pulseRight(5, 10);
        for (int i = 1; i <= 40; ++i) {
            // The first pulse was set before step 1, so this one follows exactly period updates
            // later. For period 3 it comes before step 4, when the first head has moved from x = 5
            // to 8 and cells 4 and 5 are free again.
            if (i == 1 + period) pulseRight(5, 10);
            board->update(kTick);
        }
        ASSERT_TRUE(learner->firstElectron);
        ASSERT_TRUE(learner->secondElectron);
        EXPECT_EQ(learner->numStepsToElectrify, period);
        // Listening starts only after the learning phase, so these heads come from the battery
        // repeating the learned period on the wire to its right.
        const std::vector<int> heads = headsAt(18, 10, 8 * period);
        ASSERT_GE(heads.size(), 3u);
        for (int gap : gaps(heads)) EXPECT_EQ(gap, period);
    }
}

TEST_F(Circuits, ElectricBatteryWithOnePulseKeepsMeasuring)
{
    Particle* eb = put(10, 10, "E.Battery");
    auto* learner = behaviour<EBatteryBehaviour>(eb);
    put(2, 10, "Wall");
    for (uint32_t x = 3; x <= 9; ++x) put(x, 10, "Metal");
    pulseRight(5, 10);
    for (int i = 0; i < 40; ++i) board->update(kTick);
    EXPECT_TRUE(learner->firstElectron);
    EXPECT_FALSE(learner->secondElectron);
    // The head needs about 4 of the 40 steps to get from x = 5 to 9, which leaves some 36 for
    // measuring. The counter is still running because no second pulse has ended it; 30 leaves a
    // little slack.
    EXPECT_GE(learner->numStepsToElectrify, 30);
    EXPECT_FALSE(step(eb));
}

TEST_F(Circuits, ResistanceHalvesThePulseRate)
{
    Particle* battery = put(2, 10, "Battery");
    // With a pulse every 4 steps, the 80 steps below hold up to 20 heads before the resistance and
    // about 10 after it, minus the travel time.
    behaviour<BatteryBehaviour>(battery)->numStepsToElectrify = 4;
    for (uint32_t x = 3; x <= 9; ++x) put(x, 10, "Metal");
    put(10, 10, "Resistance");
    wire(11, 24, 10);
    std::vector<int> before;
    std::vector<int> after;
    for (int i = 1; i <= 80; ++i) {
        board->update(kTick);
        // Both sides are read in the same loop, so the two rates are compared over the same run of
        // steps.
        if (electro->getCell(7, 10) == ElectroCell::Head) before.push_back(i);
        if (electro->getCell(16, 10) == ElectroCell::Head) after.push_back(i);
    }
    ASSERT_GE(before.size(), 10u);
    for (int gap : gaps(before)) EXPECT_EQ(gap, 4);
    ASSERT_GE(after.size(), 4u);
    // Passing on every second pulse doubles the gap from 4 to 8.
    for (int gap : gaps(after)) EXPECT_EQ(gap, 8);
}

TEST_F(Circuits, ResistanceWithoutAWireBeyondOnlyAbsorbs)
{
    for (uint32_t x = 3; x <= 9; ++x) put(x, 10, "Metal");
    put(2, 10, "Wall");
    Particle* resistance = put(10, 10, "Resistance");
    put(11, 10, "Metal"); // a conductor beside it, but none two cells beyond
    for (int pulse = 1; pulse <= 2; ++pulse) {
        pulseRight(4, 10);
        // Only the field is advanced here, so the resistance cannot act before the explicit step
        // below. The head needs five updates from x = 4 to 9, and the limit of 8 merely stops a
        // lost pulse from looping.
        for (int i = 0; i < 8 && electro->getCell(9, 10) != ElectroCell::Head; ++i) electro->update();
        ASSERT_EQ(electro->getCell(9, 10), ElectroCell::Head);
        EXPECT_TRUE(step(resistance));
        EXPECT_EQ(electro->getCell(9, 10), ElectroCell::Conductor) << "the head is taken";
        // Index 3 belongs to pulses arriving from the left. The entry goes to 1 on the first pulse
        // and back to 0 on the second, which is how every second one is told apart.
        EXPECT_EQ(behaviour<ResistanceBehaviour>(resistance)->count[3], pulse % 2);
        // Four board steps let the remaining tail fade, so the next pulse starts on a resting
        // wire.
        for (int i = 0; i < 4; ++i) board->update(kTick);
    }
    EXPECT_EQ(electro->getCell(11, 10), ElectroCell::Conductor);
    EXPECT_EQ(electro->getCell(9, 10), ElectroCell::Conductor);
}

TEST_F(Circuits, FlipFlopTogglesItsOutputWithEachPulseFromOneSide)
{
    put(2, 10, "Wall");
    for (uint32_t x = 3; x <= 9; ++x) put(x, 10, "Metal");
    Particle* flipFlop = put(10, 10, "FlipFlop");
    auto* ff = behaviour<FlipFlopBehaviour>(flipFlop);
    wire(11, 24, 10);
    // The first two texture indexes stand for the element's look, so the test can tell that it
    // changes when switched on and returns when switched off, without naming the textures.
    const auto look = [&] { return std::make_pair(flipFlop->textureIndexes[0], flipFlop->textureIndexes[1]); };
    const auto idleLook = look();

    pulseRight(4, 10);
    std::vector<int> heads = headsAt(17, 10, 60);
    // Index 3 goes with the pulse from the left and the output to the right. It stays set after
    // the pulse has gone, so one pulse yields a whole series of heads.
    EXPECT_TRUE(ff->state[3]);
    EXPECT_NE(look(), idleLook);
    ASSERT_GE(heads.size(), 3u);
    for (int gap : gaps(heads)) EXPECT_EQ(gap, 16);

    pulseRight(4, 10);
    // The second pulse needs five steps from x = 4 to 9; ten let it arrive and switch the output
    // off.
    for (int i = 0; i < 10; ++i) board->update(kTick);
    EXPECT_FALSE(ff->state[3]);
    EXPECT_EQ(look(), idleLook);
    // 40 steps are more than two output periods of 16, so an output still running would be seen.
    EXPECT_TRUE(headsAt(17, 10, 40).empty());
    EXPECT_TRUE(step(flipFlop)) << "an idle flip-flop is quiet";
}

TEST_F(Circuits, FlipFlopPulseFromAboveStartsASecondOutputBelow)
{
    Particle* flipFlop = put(10, 10, "FlipFlop");
    auto* ff = behaviour<FlipFlopBehaviour>(flipFlop);
    // Setting one output beforehand shows that each side has its own switch: the pulse from above
    // must turn on index 6 and leave index 3 as it is.
    ff->state[3] = true; // already sending to the right
    for (uint32_t y = 11; y <= 20; ++y) put(10, y, "Metal");
    put(10, 21, "Wall");
    for (uint32_t y = 1; y <= 9; ++y) put(10, y, "Metal");
    put(10, 0, "Wall");
    // The tail lies above the head, so the pulse runs down from y = 13 to the last wire cell at y
    // = 11, beside the flip-flop.
    electro->setCell(10, 14, ElectroCell::Tail);
    electro->setCell(10, 13, ElectroCell::Head); // runs down toward the flip-flop
    // The output runs at a gap of 16, so 50 steps leave room for at least two heads after the
    // incoming pulse has arrived.
    std::vector<int> below = headsAt(10, 5, 50);
    EXPECT_TRUE(ff->state[6]);
    EXPECT_TRUE(ff->state[3]);
    ASSERT_GE(below.size(), 2u);
    for (int gap : gaps(below)) EXPECT_EQ(gap, 16);
}

TEST_F(Circuits, FuseBurnsTwoStepsAfterAPulseReachesItAndExplodes)
{
    put(2, 10, "Wall");
    for (uint32_t x = 3; x <= 9; ++x) put(x, 10, "Metal");
    Particle* fuse = put(10, 10, "E.Fuse");
    // The fuse's own cell conducts, so it joins the metal on both sides into one line.
    EXPECT_EQ(electro->getCell(10, 10), ElectroCell::Conductor);
    wire(11, 14, 10);
    pulseRight(4, 10);
    // Steps are counted from 1, so 0 can mean that it has not happened yet.
    int litAt = 0;
    int explodedAt = 0;
    for (int i = 1; i <= 20 && explodedAt == 0; ++i) {
        board->update(kTick);
        // The type is checked before the fuse pointer is used, because the fuse no longer stands
        // in its cell after the explosion. Only the first lit step is kept.
        if (litAt == 0 && typeAt(10, 10) == "E.Fuse" && behaviour<EFuseBehaviour>(fuse)->lit) litAt = i;
        if (!events.empty()) explodedAt = i;
    }
    ASSERT_NE(litAt, 0);
    EXPECT_EQ(explodedAt, litAt + 2);
    EXPECT_EQ(events, std::vector<std::string>{"exploded_EFuse"});
    EXPECT_NE(typeAt(10, 10), "E.Fuse");
}

TEST_F(Circuits, FuseClaimsItsCellAndGivesItBack)
{
    Particle* fuse = put(10, 10, "E.Fuse");
    EXPECT_EQ(electro->getCell(10, 10), ElectroCell::Conductor);
    ASSERT_TRUE(grid->moveParticle(fuse, CellCoord{11, 10}));
    fuse->getBehaviour()->onMoved(Vec2f{10, 10}, Vec2f{11, 10}); // reported twice
    EXPECT_EQ(electro->getCell(10, 10), ElectroCell::Empty);
    // The claim moves with the fuse: the old cell is empty and the new one conducts, and hearing
    // of the same move twice must not upset either.
    EXPECT_EQ(electro->getCell(11, 10), ElectroCell::Conductor);
    // A copy placed elsewhere makes its own conductor and leaves the original's alone.
    ASSERT_NE(grid->addParticleCopy(CellCoord{20, 20}, fuse), nullptr);
    EXPECT_EQ(electro->getCell(11, 10), ElectroCell::Conductor);
    EXPECT_EQ(electro->getCell(20, 20), ElectroCell::Conductor);
    grid->removeParticle(fuse);
    EXPECT_EQ(electro->getCell(11, 10), ElectroCell::Empty);
    // Removing a fuse gives its cell back but is not an explosion, so no event is posted.
    EXPECT_TRUE(events.empty());
}

TEST_F(Circuits, CrossingRegistersFollowsItsParticleAndLeaves)
{
    Particle* cross = put(10, 10, "CrossWire");
    EXPECT_FALSE(electro->getCrossing(10, 10).present) << "registers at its first step";
    EXPECT_TRUE(step(cross));
    EXPECT_TRUE(electro->getCrossing(10, 10).present);
    ASSERT_TRUE(grid->moveParticle(cross, CellCoord{12, 10}));
    // The crossing must end up registered once, at its new cell, even if the move is reported to
    // it again.
    cross->getBehaviour()->onMoved(Vec2f{10, 10}, Vec2f{12, 10});
    EXPECT_FALSE(electro->getCrossing(10, 10).present);
    EXPECT_TRUE(electro->getCrossing(12, 10).present);

    // A pulse runs straight across at its new place.
    put(4, 10, "Wall");
    for (uint32_t x = 5; x <= 11; ++x) put(x, 10, "Metal");
    wire(13, 20, 10);
    pulseRight(6, 10);
    // A head at x = 17 can only have come through the crossing at 12, since the metal stops at 11
    // and starts again at 13.
    EXPECT_FALSE(headsAt(17, 10, 20).empty());

    grid->removeParticle(cross);
    EXPECT_FALSE(electro->getCrossing(12, 10).present);
}

TEST_F(Circuits, BoardCopyCarriesPulsesAcrossCrossingsExactlyAsTheSource)
{
    // A horizontal wire through a crossing, and a pulse on its way across.
    put(2, 10, "Wall");
    // The crossing takes the place of the metal at x = 10, so the row has no gap between 3 and 20.
    for (uint32_t x = 3; x <= 20; ++x) put(x, 10, x == 10 ? "CrossWire" : "Metal");
    put(21, 10, "Wall");
    // A crossing registers at its first step, so the board runs once before the pulse is sent.
    board->update(kTick);
    pulseRight(6, 10);
    // The loop stops as soon as a pulse from the left is inside the crossing, because that state
    // lives outside the ordinary field cells and is what the copy might lose.
    for (int i = 0; i < 8 && electro->getCrossing(10, 10).fromLeft == 0; ++i) board->update(kTick);
    ASSERT_TRUE(electro->getCrossing(10, 10).present);
    ASSERT_GT(electro->getCrossing(10, 10).fromLeft, 0) << "a pulse is inside the crossing";

    GameBoard copy;
    ASSERT_TRUE(copy.reset(32, 32));
    ASSERT_TRUE(board->copyTo(copy));
    ElectroField* copied = copy.getElectroField();
    // Joining the values of cells 3 to 20 into one string compares the whole row at once and shows
    // both rows when they differ.
    const auto row = [](const ElectroField& f) {
        std::string text;
        for (uint32_t x = 3; x <= 20; ++x) text += std::to_string(f.getCell(x, 10));
        return text;
    };
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        // The comparison comes before the updates, so the first pass checks the copy itself and
        // the later ones check that both boards go on in step.
        EXPECT_EQ(row(*copied), row(*electro));
        EXPECT_EQ(copied->getCrossing(10, 10).fromLeft, electro->getCrossing(10, 10).fromLeft);
        board->update(kTick);
        copy.update(kTick);
    }
    // A copy placed with the copy tool registers its own cell instead.
    Particle* placed = grid->addParticleCopy(CellCoord{25, 20}, grid->getParticle(10, 10));
    ASSERT_NE(placed, nullptr);
    // Unlike a copied board, a single placed copy does not bring the registration along; it has to
    // take its own first step.
    EXPECT_FALSE(electro->getCrossing(25, 20).present);
    step(placed);
    EXPECT_TRUE(electro->getCrossing(25, 20).present);
    EXPECT_TRUE(electro->getCrossing(10, 10).present);
}

TEST_F(Circuits, SparkLandingOnAWirePulsesIt)
{
    for (uint32_t x = 3; x <= 20; ++x) put(x, 10, "Metal");
    Particle* spark = put(11, 14, "Electro");
    CellCoord at = spark->cell;
    for (int i = 0; i < 10 && spark->getType() == StringHash("Electro"); ++i) {
        // The cell is noted before each step, because the step that ends the spark leaves no later
        // position to read, and the spark may have drifted sideways by then.
        at = spark->cell;
        EXPECT_FALSE(step(spark));
    }
    ASSERT_FALSE(spark->hasType()) << "the spark went out";
    EXPECT_EQ(at.y, 11u) << "it fell until the wire was right below it";
    // Only the spark is stepped, so the field has not moved and the head is still where the spark
    // struck, in the column it had reached.
    EXPECT_EQ(electro->getCell(at.x, 10), ElectroCell::Head);
}

TEST_F(Circuits, SparkIgnitesExactlyOneOilNeighbour)
{
    put(10, 9, "Wall");
    put(9, 10, "Oil");
    put(11, 11, "Oil");
    Particle* spark = put(10, 10, "Electro");
    ASSERT_FALSE(step(spark));
    EXPECT_EQ(typeAt(10, 10), "");
    // Each sum counts how many of the two cells hold the type. One burning and one untouched shows
    // that a single neighbour was lit, without fixing which.
    const int burning = (typeAt(9, 10) == "OilBurning") + (typeAt(11, 11) == "OilBurning");
    const int oil = (typeAt(9, 10) == "Oil") + (typeAt(11, 11) == "Oil");
    EXPECT_EQ(burning, 1);
    EXPECT_EQ(oil, 1);
}

TEST_F(Circuits, SparkGoesOutAtTheEdgesAndOnAnythingElse)
{
    struct Case {
        uint32_t x, y;
        bool floorBelow;
    };
    // The first three cases are the left, right and bottom edges of the 32 by 32 board; the last
    // is in the middle, resting on sand.
    for (const Case& c : {Case{0, 15, false}, Case{31, 15, false}, Case{15, 0, false}, Case{15, 15, true}}) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        freshBoard();
        // The cell below is used only for the case with a floor, so y - 1 is never taken at y = 0,
        // where the unsigned value would wrap.
        if (c.floorBelow) put(c.x, c.y - 1, "Sand");
        Particle* spark = put(c.x, c.y, "Electro");
        step(spark);
        EXPECT_FALSE(spark->hasType()) << "gone without moving";
        EXPECT_EQ(typeAt(c.x, c.y), "");
    }
}

TEST_F(Circuits, WireEndThrowsASparkThatSetsOilAlight)
{
    // A pulse leaving the open end of a wire at (10, 10) throws a spark at (11, 10); it falls
    // into a basin of oil.
    put(2, 10, "Wall");
    // This wire has no wall at its right end, unlike those laid by wire(), because the spark has
    // to leave through it.
    for (uint32_t x = 3; x <= 10; ++x) put(x, 10, "Metal");
    // The basin has its floor at y = 4 from x = 6 to 16 and sides two cells high, so the oil at y
    // = 5 cannot flow away before the spark lands.
    for (uint32_t x = 6; x <= 16; ++x) put(x, 4, "Wall");
    for (uint32_t y = 5; y <= 6; ++y) {
        put(6, y, "Wall");
        put(16, y, "Wall");
    }
    for (uint32_t x = 7; x <= 15; ++x) put(x, 5, "Oil");
    // The head needs six steps from x = 4 to the open end at 10 and then the spark has to fall; 30
    // steps cover both.
    pulseRight(4, 10);
    bool burning = false;
    for (int i = 0; i < 30 && !burning; ++i) {
        board->update(kTick);
        for (uint32_t x = 0; x < 32; ++x)
            burning = burning || typeAt(x, 5) == "OilBurning" || typeAt(x, 6) == "OilBurning";
    }
    EXPECT_TRUE(burning);
}

TEST_F(Circuits, PulseReachingTheVictoryElementEndsTheLevel)
{
    put(2, 10, "Wall");
    for (uint32_t x = 3; x <= 9; ++x) put(x, 10, "Metal");
    // The wall closes the wire, so no spark is thrown and the win has to come from the head in the
    // wire.
    put(10, 10, "Wall");
    Particle* goal = put(10, 11, "E.Victory"); // touches the wire's last cell diagonally
    EXPECT_TRUE(goal->getBehaviour()->isVictoryCondition());
    EXPECT_TRUE(step(goal));
    EXPECT_EQ(StoryManager::getInstance().getCurrentCampaign(), nullptr) << "nothing happens unpowered";
    pulseRight(4, 10);
    // Five steps bring the head from x = 4 to 9, where it touches the goal; ten leave a margin.
    for (int i = 0; i < 10; ++i) board->update(kTick);
    const StoryCampaign* campaign = StoryManager::getInstance().getCurrentCampaign();
    ASSERT_NE(campaign, nullptr) << "the editor's stand-in campaign is started";
    ASSERT_NE(campaign->getCurrentLevel(), nullptr);
    EXPECT_TRUE(campaign->getCurrentLevel()->isEnded());
    EXPECT_TRUE(events.empty()) << "no script waits, so no event";
}

TEST_F(Circuits, VictoryElementPostsTheEventWhileAScriptWaitsForIt)
{
    StoryManager& story = StoryManager::getInstance();
    story.startCreatePlaceholder();
    // This pointer serves only as a distinct key shared by waitFor and stopWaiting. It does not
    // point to a real StoryStep and must never be dereferenced.
    auto* waitingStep = reinterpret_cast<StoryStep*>(this);
    story.waitFor("eVictoryOn", waitingStep);
    put(2, 10, "Wall");
    for (uint32_t x = 3; x <= 12; ++x) put(x, 10, "Metal");
    put(13, 10, "Wall");
    Particle* goal = put(8, 11, "E.Victory");
    pulseRight(7, 10);
    // The head stands in the goal's 3x3 block at (7, 10), (8, 10) and (9, 10): three steps.
    for (int i = 0; i < 6; ++i) board->update(kTick);
    // Elements run before the field in each update, so the head is seen at 7, then 8, then 9, and
    // each sighting posts one event. The level stays open because ending it is left to the waiting
    // script.
    EXPECT_EQ(events, (std::vector<std::string>{"eVictoryOn", "eVictoryOn", "eVictoryOn"}));
    EXPECT_FALSE(story.getCurrentCampaign()->getCurrentLevel()->isEnded());

    // Once the script has ended the level, the element does nothing more.
    story.stopWaiting(waitingStep);
    story.getCurrentCampaign()->getCurrentLevel()->onLevelEnd(true);
    events.clear();
    // The goal is powered again by a head in its block, so the silence that follows is due to the
    // ended level and not to missing power.
    electro->setCell(8, 10, ElectroCell::Head);
    step(goal);
    EXPECT_TRUE(events.empty());
}

TEST_F(Circuits, SparkBesideTheVictoryElementWinsToo)
{
    Particle* goal = put(10, 10, "E.Victory");
    put(10, 9, "Wall");
    put(11, 11, "Electro");
    // Only the goal is stepped, so the spark is still in its diagonal cell at (11, 11) when the
    // goal looks around.
    step(goal);
    ASSERT_NE(StoryManager::getInstance().getCurrentCampaign(), nullptr);
    EXPECT_TRUE(StoryManager::getInstance().getCurrentCampaign()->getCurrentLevel()->isEnded());
}

TEST_F(Circuits, TheVictoryElementTellsTheBoardsHostAndNothingElse)
{
    testsupport::RecordingBoardHost host;
    // The recording host replaces the editor, so a win is only counted and is not passed on to the
    // story.
    board->setHost(&host);
    Particle* goal = put(10, 10, "E.Victory");
    step(goal);
    EXPECT_EQ(host.wins, 0) << "unpowered";
    put(11, 11, "Electro");
    step(goal);
    // The element does not remember that it has already won: two powered steps report two wins,
    // and stopping the repeats is up to the host.
    step(goal);
    EXPECT_EQ(host.wins, 2) << "each powered step";
    EXPECT_EQ(StoryManager::getInstance().getCurrentCampaign(), nullptr) << "the element itself leaves the story alone";

    // A board nobody runs has no level to win.
    board->setHost(nullptr);
    // The spark is still beside the goal, so it is powered here too; without a host the win goes
    // nowhere and the step must still run through.
    step(goal);
    EXPECT_EQ(host.wins, 2);
    EXPECT_EQ(StoryManager::getInstance().getCurrentCampaign(), nullptr);
}

TEST_F(Circuits, VictoryElementAnnouncesItsArrivalAndDeparture)
{
    testsupport::RecordingBoardHost host;
    board->setHost(&host);
    Particle* goal = put(10, 10, "E.Victory");
    grid->removeParticle(goal);
    // Adding and removing the particle are reported to the host at once, in that order, without
    // the board being stepped.
    EXPECT_EQ(host.events, (std::vector<std::string>{"victory_condition_added", "victory_condition_removed"}));
}

// The live board's mode posts the victory element's events to the game; copying the world into
// a backup (which places every particle again) and emptying that backup post nothing.
TEST_F(Circuits, CopiesOfABoardWithAVictoryElementPostNothing)
{
    // The log is created before the mode so that it is already listening when the goal is placed.
    NotificationLog log({EVictoryBehaviour::CONDITION_ADDED, EVictoryBehaviour::CONDITION_REMOVED});
    auto& notifier = qz::tools::GlobalNotifier::getInstance();
    {
        GameModeCreate mode;
        ASSERT_TRUE(mode.createGameBoard(32, 32));
        GameBoard* live = mode.getBoard();
        Particle* goal = live->getGrid()->addParticle(10, 10, "E.Victory");
        ASSERT_NE(goal, nullptr);
        // Notifications wait in a queue, so they must be dispatched before the log can show them
        // or show that there are none.
        notifier.dispatchPendingEvents();
        EXPECT_EQ(log.seen, (std::vector<std::string>{"victory_condition_added"})) << "the live board tells the game";

        log.seen.clear();
        GameBoard backup;
        ASSERT_TRUE(backup.resize(32, 32));
        ASSERT_TRUE(live->copyTo(backup));
        ASSERT_NE(backup.getGrid()->getParticle(10, 10), nullptr);
        EXPECT_EQ(backup.getGrid()->getParticle(10, 10)->getType(), StringHash("E.Victory"));
        // The reset takes the goal out of the backup, which has no host, so this removal must stay
        // silent as well.
        ASSERT_TRUE(backup.reset(32, 32));
        notifier.dispatchPendingEvents();
        EXPECT_TRUE(log.seen.empty()) << "the copy and its reset are silent";

        live->getGrid()->removeParticle(goal);
        notifier.dispatchPendingEvents();
        // Only the removal from the live board is announced, so the game hears one arrival and one
        // departure in total.
        EXPECT_EQ(log.seen, (std::vector<std::string>{"victory_condition_removed"}));
    }
    // The mode is gone by now; anything it still queued is delivered here and does not reach the
    // next test.
    notifier.dispatchPendingEvents();
}

TEST_F(Circuits, BatteryTapOpensItsSettingsForTheBatteryStillThere)
{
    NotificationLog log({"open_battery"});
    Particle* battery = put(5, 5, "Battery");
    EXPECT_TRUE(battery->getBehaviour()->onInteract());
    qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    ASSERT_EQ(log.seen.size(), 1u);
    const BatteryTarget* target = &log.payloads[0].get<BatteryTarget>();
    // The payload does not hold on to the battery but looks it up in the grid each time. It gives
    // null once the battery is removed, and again when a wall stands in the same cell.
    EXPECT_EQ(target->resolve(*grid), battery->getBehaviour());
    grid->removeParticle(battery);
    EXPECT_EQ(target->resolve(*grid), nullptr);
    put(5, 5, "Wall");
    EXPECT_EQ(target->resolve(*grid), nullptr);
}

// Saved state of every stateful circuit element comes back the same from the world file and
// from a copy; partial or wrong saved objects read as the rules say.
TEST_F(Circuits, CircuitStateRoundTripsThroughSavesAndCopies)
{
    struct Case {
        const char* element;
        const char* saved;
    };
    // The third case leaves out the step counter and has seen one pulse only, so what is written
    // must also leave out what does not apply in that state.
    const Case cases[] = {
        {"Battery", R"({"steps": 3, "numStepsToElectrify": 7})"},
        {"E.Battery", R"({"firstElectron": 1, "secondElectron": 1, "numStepsToElectrify": 9, "steps": 4})"},
        {"E.Battery", R"({"firstElectron": 1, "secondElectron": 0, "numStepsToElectrify": 3})"},
        {"Resistance",
         R"({"state0": 0, "state1": 1, "state2": 0, "state3": 1, "state4": 0, "state5": 0, "state6": 1, "state7": 0})"},
        {"FlipFlop",
         R"({"numStepsToElectrify": 5, "steps": 2, "state0": 0, "state1": 0, "state2": 0, "state3": 1, "state4": 0, "state5": 0, "state6": 1, "state7": 0})"},
    };
    uint32_t x = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        // parse and serialize hand their nodes to the caller, so each one is kept in a unique_ptr.
        std::unique_ptr<JSONNode> saved(JSONNode::parse(c.saved));
        Particle* loaded = put(x, 20, c.element);
        ASSERT_TRUE(loaded->getBehaviour()->deserialize(saved.get()));
        std::unique_ptr<JSONNode> written(loaded->getBehaviour()->serialize());
        // Comparing the text makes the test strict: a missing, extra or changed entry in the
        // written object fails.
        EXPECT_EQ(JSONNode::toString(written.get()), JSONNode::toString(saved.get()));
        Particle* copy = put(x, 24, c.element);
        ASSERT_TRUE(loaded->getBehaviour()->copyTo(copy->getBehaviour()));
        // The copy starts as a new element in its own cell, so the state it writes can only have
        // come through copyTo.
        std::unique_ptr<JSONNode> copied(copy->getBehaviour()->serialize());
        EXPECT_EQ(JSONNode::toString(copied.get()), JSONNode::toString(saved.get()));
        // Each case gets its own column, with an empty one between, so the elements do not meet.
        x += 2;
    }

    // A battery keeps what the saved object does not say, and refuses what is no object.
    Particle* battery = put(20, 5, "Battery");
    std::unique_ptr<JSONNode> stepsOnly(JSONNode::parse(R"({"steps": 3, "numStepsToElectrify": "x"})"));
    ASSERT_TRUE(battery->getBehaviour()->deserialize(stepsOnly.get()));
    EXPECT_EQ(behaviour<BatteryBehaviour>(battery)->steps, 3);
    // The text "x" is not a number, so the period keeps its default of 32 while the valid step
    // count next to it is still read.
    EXPECT_EQ(behaviour<BatteryBehaviour>(battery)->numStepsToElectrify, 32);
    std::unique_ptr<JSONNode> wraps(JSONNode::parse(R"({"numStepsToElectrify": 260})"));
    ASSERT_TRUE(battery->getBehaviour()->deserialize(wraps.get()));
    // The period is held in eight bits, so 260 wraps to 260 - 256 = 4; it is neither refused nor
    // clamped to 255.
    EXPECT_EQ(behaviour<BatteryBehaviour>(battery)->numStepsToElectrify, 4);
    std::unique_ptr<JSONNode> notObject(JSONNode::parse("[1, 2]"));
    EXPECT_FALSE(battery->getBehaviour()->deserialize(notObject.get()));

    // An electric battery that has seen nothing saves only its two flags.
    Particle* fresh = put(22, 5, "E.Battery");
    std::unique_ptr<JSONNode> flags(fresh->getBehaviour()->serialize());
    std::unique_ptr<JSONNode> expected(JSONNode::parse(R"({"firstElectron": 0, "secondElectron": 0})"));
    EXPECT_EQ(JSONNode::toString(flags.get()), JSONNode::toString(expected.get()));
}
