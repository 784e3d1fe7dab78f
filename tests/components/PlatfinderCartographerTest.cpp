/*
 * Runs PlatfinderCartographer on small boards and compares the graphs it publishes with a
 * reference that the detection passes build in one go over the same grid. A fresh cartographer
 * works through DetectPlatforms, DetectFalls and DetectClimbs in slices, one board update after
 * another, then publishes and rests in WaitChange; a loaded one starts in SkipFirstFrame instead.
 * Publications are events that dispatch() delivers, so tests pair update() with dispatch(). The
 * recorder is not tied to one board, which is why some tests empty it before they count.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PlatfinderTestSupport.h"
#include "components/pathfinding/PlatfinderCartographer.h"
#include "components/pathfinding/PlatformDetection.h"
#include "foundation/JSONNode.h"
#include "support/EventRecorder.h"
#include "support/LogCapture.h"
#include "world/BoardTestSupport.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

using namespace platfindertest;
using qz::tools::JSONNode;
using State = PlatfinderCartographer::State;

namespace {

constexpr float kStep = 1.0f / 22.0f;

// The graph of a grid built from nothing, every pass run to its end.
std::unique_ptr<PlatfinderGraph> referenceGraph(const ParticleGrid& grid)
{
    // Levels are 7 rows high and their number is rounded down: 80 rows give 11 levels, the 3 rows
    // left over add none. The cartographer must use the same layout, since the levels are compared
    // whole.
    auto graph = std::make_unique<PlatfinderGraph>();
    graph->setup(7, grid.getHeight() / 7);
    PlatfinderGraph empty;
    empty.setup(7, grid.getHeight() / 7);
    PlatfinderSettings settings;
    // The three passes read one grid and write to one graph. Falls and climbs are edges between
    // nodes, so the platform pass has to finish before they start, in the same order as the
    // cartographer's states.
    PlatfinderCartographer::DetectPlatforms platforms(&grid, settings, nullptr);
    PlatfinderCartographer::DetectFalls falls(&grid, settings, nullptr);
    PlatfinderCartographer::DetectClimbs climbs(&grid, settings, nullptr);
    platforms.setGraph(graph.get());
    falls.setGraph(graph.get());
    climbs.setGraph(graph.get());
    // All hash cells are handed over and the earlier graph is empty, so nothing is carried over
    // from a previous build. A sliced or partial rebuild has to end with the same result.
    std::vector<const SpatialHashCell*> cells;
    for (uint32_t i = 0; i < grid.getHashCellCount(); ++i) cells.push_back(&grid.getSpatialCell(i));
    platforms.startWith(empty, cells);
    platforms.runToCompletion();
    falls.start();
    falls.runToCompletion();
    climbs.start();
    climbs.runToCompletion();
    return graph;
}

// Nodes are compared level by level, order included. Edges are compared by value, because their
// from and to pointers lead into two different graphs and could never be equal.
void expectSameGraph(const PlatfinderGraph& actual, const PlatfinderGraph& expected, const std::string& what)
{
    EXPECT_EQ(actual.getLevels(), expected.getLevels()) << what;
    EXPECT_EQ(describeEdgesByValue(actual), describeEdgesByValue(expected)) << what;
}

class CartographerTest : public boardtest::BoardFixture {
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        usePlatfinderElements();
    }

    // A board with a floor, a block standing on it and a ledge in the air. Nothing on it
    // moves, so its spatial cells go to sleep.
    std::unique_ptr<GameBoard> makeWorld(uint32_t w = 120, uint32_t h = 80)
    {
        auto board = makeBoard(w, h);
        ParticleGrid& grid = *board->getGrid();
        // The corners are inclusive: the floor covers rows 0 to 2, the block rows 3 to 18 right on
        // top of it, and the ledge rows 30 and 31. With these fixed places a board needs at least
        // 91 columns and 32 rows.
        fill(grid, 0, 0, static_cast<int32_t>(w) - 1, 2);
        fill(grid, 20, 3, 40, 18);
        fill(grid, 60, 30, 90, 31);
        grid.commitChanges(true);
        return board;
    }

    // With create false a missing cartographer stays missing and the result is null, so the load
    // and copy tests can see whether one came with the board. The default would add one and hide
    // that.
    static PlatfinderCartographer* cartographerOf(GameBoard& board, bool create = true)
    {
        GlobalBehaviour* behaviour = create ? board.getOrCreateGlobalBehaviour(PlatfinderCartographer::NAME)
                                            : board.getGlobalBehaviour(PlatfinderCartographer::NAME);
        return dynamic_cast<PlatfinderCartographer*>(behaviour);
    }

    // Steps the board until the cartographer waits with nothing changed, and delivers the
    // events; the number of steps, or -1 when it never settles.
    static int settle(GameBoard& board, testsupport::EventRecorder& events, int limit = 2000)
    {
        PlatfinderCartographer* cartographer = cartographerOf(board, false);
        for (int steps = 0; steps < limit; ++steps) {
            // The condition on steps forces at least one update. A cartographer can be waiting
            // with a count of 0 while a fresh grid change has not been gathered yet, and returning
            // then would call the board settled too early.
            if (cartographer->getState() == State::WaitChange && cartographer->getChangedCellCount() == 0 &&
                steps > 0) {
                return steps;
            }
            board.update(kStep);
            events.dispatch();
        }
        return -1;
    }
};

} // namespace

TEST_F(CartographerTest, ANewCartographerBuildsEveryLevelBeforeItsFirstPublication)
{
    auto board = makeWorld();
    testsupport::EventRecorder events({PlatfinderCartographer::GRAPH_UPDATE_EVENT});
    PlatfinderCartographer* cartographer = cartographerOf(*board);
    ASSERT_NE(cartographer, nullptr);
    EXPECT_EQ(cartographer->getState(), State::DetectPlatforms);
    EXPECT_EQ(cartographer->getGraph()->levelCount(), 80u / 7u);
    EXPECT_EQ(cartographer->getGraph()->nodeCount(), 0u);

    auto expected = referenceGraph(*board->getGrid());
    ASSERT_GT(expected->edgeCount(), 3u);
    int steps = 0;
    std::vector<State> seen;
    while (events.count(PlatfinderCartographer::GRAPH_UPDATE_EVENT) == 0 && steps < 2000) {
        // Nothing is published while the build runs.
        EXPECT_EQ(cartographer->getGraph()->nodeCount(), 0u);
        // A state is stored only when it differs from the last one, so a pass of many steps gives
        // one entry and a return to an earlier pass would show.
        if (seen.empty() || seen.back() != cartographer->getState()) seen.push_back(cartographer->getState());
        board->update(kStep);
        events.dispatch();
        ++steps;
    }
    ASSERT_EQ(events.count(PlatfinderCartographer::GRAPH_UPDATE_EVENT), 1);
    EXPECT_GT(steps, 10) << "the build is spread over board steps";
    EXPECT_EQ(seen, (std::vector<State>{State::DetectPlatforms, State::DetectFalls, State::DetectClimbs}));
    PlatfinderGraph* published = events.received()[0].data.get<PlatfinderGraph*>();
    EXPECT_EQ(published, cartographer->getGraph());
    expectSameGraph(*published, *expected, "first publication");
    // The build fills a working graph apart from the published one, which is why readers saw 0
    // nodes in the loop above until it ended.
    EXPECT_NE(cartographer->getWorkingGraph(), published);

    // The cells that woke meanwhile are built again; then the cartographer waits.
    ASSERT_GE(settle(*board, events), 0);
    expectSameGraph(*cartographer->getGraph(), *expected, "settled");
}

TEST_F(CartographerTest, PaintingKeepsTheRebuildWaitingUntilASecondAfterTheLastNewCell)
{
    auto board = makeWorld(240, 200);
    testsupport::EventRecorder events({PlatfinderCartographer::GRAPH_UPDATE_EVENT});
    PlatfinderCartographer* cartographer = cartographerOf(*board);
    ASSERT_GE(settle(*board, events), 0);
    events.clear();

    // A rock in another spatial cell at every step for three seconds.
    const int paintSteps = 66;
    for (int i = 0; i < paintSteps; ++i) {
        // Twelve columns 20 apart, then the next row of cells: i = 13 gives column 25 and row 65,
        // the last, i = 65, column 105 and row 145. No place repeats, so the wait starts anew at
        // every step.
        const uint32_t column = static_cast<uint32_t>((i % 12) * 20 + 5);
        const uint32_t row = static_cast<uint32_t>(40 + (i / 12) * 20 + 5);
        ASSERT_NE(board->getGrid()->addParticle(column, row, "Rock"), nullptr) << i;
        board->update(kStep);
        events.dispatch();
        // Three seconds of painting are longer than the wait, so a timer counting from the first
        // change instead of the latest would leave WaitChange inside this loop.
        EXPECT_EQ(cartographer->getState(), State::WaitChange) << i;
    }
    EXPECT_GT(cartographer->getChangedCellCount(), 30u);
    int quietSteps = 0;
    while (cartographer->getState() == State::WaitChange && quietSteps < 100) {
        board->update(kStep);
        events.dispatch();
        ++quietSteps;
    }
    // More than a second: the step that gathered the last new cell counts its own time, and
    // 22 steps of 1/22 s add up to just over one second in floats.
    EXPECT_GE(quietSteps, 21);
    EXPECT_LE(quietSteps, 22);
    EXPECT_EQ(cartographer->getState(), State::DetectPlatforms);
    EXPECT_EQ(events.count(PlatfinderCartographer::GRAPH_UPDATE_EVENT), 0);

    ASSERT_GE(settle(*board, events), 0);
    EXPECT_EQ(events.count(PlatfinderCartographer::GRAPH_UPDATE_EVENT), 1);
    expectSameGraph(*cartographer->getGraph(), *referenceGraph(*board->getGrid()), "after painting");
}

TEST_F(CartographerTest, BuildNowPublishesACompleteGraphAtOnce)
{
    auto board = makeWorld();
    testsupport::EventRecorder events({PlatfinderCartographer::GRAPH_UPDATE_EVENT});
    PlatfinderCartographer* cartographer = cartographerOf(*board);
    board->update(kStep); // in the middle of the sliced build
    const PlatfinderGraph* before = cartographer->getGraph();
    const uint64_t generationBefore = before->generation();

    // Finishes the half-done build inside the call, with no further board step. The old graph
    // pointer is read again below, so that object has to outlive its replacement; only its
    // contents go.
    board->bringGlobalBehavioursUpToDate();
    EXPECT_EQ(cartographer->getState(), State::WaitChange);
    EXPECT_NE(cartographer->getGraph(), before);
    // The graph published before was cleared: whoever kept pointers into it can tell.
    EXPECT_NE(before->generation(), generationBefore);
    expectSameGraph(*cartographer->getGraph(), *referenceGraph(*board->getGrid()), "buildNow");
    events.dispatch();
    ASSERT_EQ(events.count(PlatfinderCartographer::GRAPH_UPDATE_EVENT), 1);
    EXPECT_EQ(events.received()[0].data.get<PlatfinderGraph*>(), cartographer->getGraph());
}

TEST_F(CartographerTest, ALoadedGraphIsUsedAtOnceAndTheFirstStepIsNotARebuild)
{
    auto source = makeWorld();
    testsupport::EventRecorder events({PlatfinderCartographer::GRAPH_UPDATE_EVENT});
    cartographerOf(*source)->buildNow();
    std::unique_ptr<JSONNode> document(source->serialize());
    ASSERT_NE(document->get("globalBehaviours"), nullptr);
    const JSONNode* saved = document->get("globalBehaviours")->get("Platfinder");
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->get("levelHeight")->as_int(), 7);
    EXPECT_EQ(saved->get("levelCount")->as_int(), 80 / 7);
    events.dispatch();
    // Drops the source board's own publication, which would otherwise spoil the count of 0
    // expected for the loaded board.
    events.clear();

    GameBoard loaded;
    ASSERT_TRUE(loaded.deserialize(document.get()));
    PlatfinderCartographer* cartographer = cartographerOf(loaded, false);
    ASSERT_NE(cartographer, nullptr);
    EXPECT_EQ(cartographer->getState(), State::SkipFirstFrame);
    expectSameGraph(*cartographer->getGraph(), *cartographerOf(*source, false)->getGraph(), "loaded");

    // buildNow before the first step leaves the loaded graph alone.
    const uint64_t generation = cartographer->getGraph()->generation();
    loaded.bringGlobalBehavioursUpToDate();
    EXPECT_EQ(cartographer->getGraph()->generation(), generation);
    EXPECT_EQ(cartographer->getState(), State::SkipFirstFrame);

    loaded.update(kStep);
    // The first step does no more than move on to WaitChange, and the count stays at 0: loading by
    // itself queues no cells for a rebuild.
    EXPECT_EQ(cartographer->getState(), State::WaitChange);
    EXPECT_EQ(cartographer->getChangedCellCount(), 0u);
    EXPECT_EQ(cartographer->getGraph()->generation(), generation);
    events.dispatch();
    EXPECT_EQ(events.count(PlatfinderCartographer::GRAPH_UPDATE_EVENT), 0);

    // Now buildNow works again.
    loaded.bringGlobalBehavioursUpToDate();
    events.dispatch();
    EXPECT_EQ(events.count(PlatfinderCartographer::GRAPH_UPDATE_EVENT), 1);
}

TEST_F(CartographerTest, AWorldWithABrokenGraphLoadsWithoutItAndBuildsAFreshOne)
{
    auto source = makeWorld();
    cartographerOf(*source)->buildNow();
    std::unique_ptr<JSONNode> document(source->serialize());
    JSONNode* saved = document->get("globalBehaviours")->get("Platfinder");
    // The fields are kind, from, to, startX and endX: a fall from node 1000000, which does not
    // exist, to node 0. One bad index is enough to refuse the whole graph.
    saved->addNodeToObject("edges", JSONNode::newString("2089098500 1000000 0 20 19\n"));

    testsupport::LogCapture log;
    GameBoard loaded;
    ASSERT_TRUE(loaded.deserialize(document.get()));
    EXPECT_TRUE(log.contains("[PlatfinderGraph::fromJSON] saved graph refused"));
    EXPECT_EQ(cartographerOf(loaded, false), nullptr);

    PlatfinderCartographer* fresh = cartographerOf(loaded);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->getState(), State::DetectPlatforms);
    fresh->buildNow();
    expectSameGraph(*fresh->getGraph(), *referenceGraph(*loaded.getGrid()), "rebuilt");
}

TEST_F(CartographerTest, ACopyKeepsTheGraphsOrRestartsWithThePendingChanges)
{
    testsupport::EventRecorder events({PlatfinderCartographer::GRAPH_UPDATE_EVENT});
    for (bool pending : {false, true}) {
        auto source = makeWorld();
        PlatfinderCartographer* original = cartographerOf(*source);
        ASSERT_GE(settle(*source, events), 0);
        // One step is enough to gather the rock's cell but far less than the one second wait, so
        // the original is copied with its rebuild still outstanding.
        if (pending) {
            source->getGrid()->addParticle(70, 50, "Rock");
            source->update(kStep);
            ASSERT_GT(original->getChangedCellCount(), 0u);
        }
        const uint64_t liveGeneration = original->getGraph()->generation();
        events.dispatch();
        events.clear();

        auto copy = makeBoard(120, 80);
        ASSERT_TRUE(source->copyTo(*copy));
        PlatfinderCartographer* copied = cartographerOf(*copy, false);
        ASSERT_NE(copied, nullptr);
        EXPECT_EQ(copied->getParticleGrid(), copy->getGrid()) << "a copy reads its own board";
        expectSameGraph(*copied->getGraph(), *original->getGraph(), "copied");
        EXPECT_NE(copied->getGraph(), original->getGraph());
        // With nothing pending the copied graph is taken as current and the first frame is
        // skipped, as after loading. With a pending cell the copy goes straight to building
        // instead of sitting out the wait, though it holds the same graph meanwhile.
        EXPECT_EQ(copied->getState(), pending ? State::DetectPlatforms : State::SkipFirstFrame) << pending;

        // The copy works on its own: building it leaves the live graph as it was.
        copy->getGrid()->addParticle(30, 40, "Rock");
        // In the round without pending changes the copy is still in SkipFirstFrame, where buildNow
        // leaves the graph alone, so it is the pending round that really builds here.
        copied->buildNow();
        copy->update(kStep);
        EXPECT_EQ(original->getGraph()->generation(), liveGeneration) << pending;
        events.dispatch();
        for (const auto& event : events.received()) {
            EXPECT_NE(event.data.get<PlatfinderGraph*>(), original->getGraph());
        }
    }
}

// The second board is never stepped, so it writes out the very graph it loaded. A loss or a change
// of order in either direction shows as different text.
TEST_F(CartographerTest, TheSavedGraphTravelsWithTheWorldDocument)
{
    auto board = makeWorld();
    PlatfinderCartographer* cartographer = cartographerOf(*board);
    cartographer->buildNow();
    std::unique_ptr<JSONNode> document(board->serialize());
    GameBoard again;
    ASSERT_TRUE(again.deserialize(document.get()));
    std::unique_ptr<JSONNode> rewritten(again.serialize());
    EXPECT_EQ(JSONNode::toString(rewritten->get("globalBehaviours")),
              JSONNode::toString(document->get("globalBehaviours")));
}
