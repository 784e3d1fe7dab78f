#include <memory>
#include <vector>

#include "PlatfinderTestSupport.h"
#include "PlatfinderWalkerSupport.h"
#include "components/control/Component_Controllable.h"
#include "support/RecordingBoardHost.h"

using namespace walkertest;

// Taking control of an entity in the create mode rebuilds the whole graph at once, in the
// middle of an entity step: the graph the walkers planned on is cleared there and then, and
// its "pf_graph_update" comes only at the end of the tick. The walkers must not touch what
// they held of the old graph, and plan again on the new one.
class PlatfinderGraphRebuild : public WalkerWorld {
protected:
    void SetUp() override
    {
        WalkerWorld::SetUp();
        entitytest::replaceTestComponent("Controllable", [] { return new Component_Controllable(); });
        host.modeKind = 2; // the create mode
        board->setHost(&host);
    }
    void TearDown() override
    {
        board->setHost(nullptr);
        WalkerWorld::TearDown();
    }

    // Every node the walker holds belongs to the published graph.
    ::testing::AssertionResult holdsOnlyThePublishedGraph(const Component_PlatfinderMovement* movement)
    {
        const PlatfinderGraph& published = *cartographer()->getGraph();
        for (const PlatformEdge* edge : movement->getPath()) {
            if (!platfindertest::ownsNode(published, edge->from) || !platfindertest::ownsNode(published, edge->to))
                return ::testing::AssertionFailure() << "an edge of another graph";
        }
        if (movement->getEndPlatform() != nullptr && !platfindertest::ownsNode(published, movement->getEndPlatform()))
            return ::testing::AssertionFailure() << "an end platform of another graph";
        return ::testing::AssertionSuccess();
    }

    testsupport::RecordingBoardHost host;
};

TEST_F(PlatfinderGraphRebuild, WalkersDropTheClearedGraphAndPlanAgainWhenControlStartsInTheCreateMode)
{
    paint(0, 0, 63, 2, "Wood");
    paint(0, 3, 20, 10, "Wood"); // a ledge to fall from
    paint(40, 3, 40, 3, "Wood"); // a step to walk up
    // The hero comes first, so the walkers step after it in the step that rebuilds the graph.
    Entity* hero = place("Hero", 58.0f, 3.0f);
    ASSERT_NE(hero, nullptr);
    std::vector<Entity*> walkers;
    std::vector<Entity*> goals;
    for (int i = 0; i < 6; ++i) {
        walkers.push_back(place("PfWalker", 2.0f + 3.0f * float(i), 11.0f));
        goals.push_back(place("PfGoal", 30.0f + 4.0f * float(i), 3.0f));
    }
    buildGraph();
    settle();
    std::vector<std::unique_ptr<TripLog>> logs;
    for (std::size_t i = 0; i < walkers.size(); ++i) {
        Component_PlatfinderMovement* movement = movementOf(walkers[i]);
        movement->capabilities.climbHeight = 8;
        logs.push_back(std::make_unique<TripLog>(movement));
        ASSERT_EQ(movement->goTo(goals[i], 2.0f), Component_PlatfinderMovement::FOUND) << i;
    }
    // Let the trips get under way: some walk to the edge, some fall already.
    run(0.4f);
    const PlatfinderGraph* old = cartographer()->getGraph();
    std::vector<uint32_t> plansBefore;
    for (Entity* walker : walkers) plansBefore.push_back(movementOf(walker)->getPlanCount());

    hero->dispatch(EntityEvent(entity_events::ControlWithNoSave));
    step(DT); // the request is taken
    step(DT); // control starts: the graph is rebuilt in this step
    ASSERT_TRUE(Component_Controllable::get(hero)->isControlling());
    ASSERT_NE(cartographer()->getGraph(), old) << "a new graph was published";
    // More steps before the tick ends and the event is delivered.
    step(DT);
    for (Entity* walker : walkers) EXPECT_TRUE(holdsOnlyThePublishedGraph(movementOf(walker)));

    std::vector<uint32_t> plansBeforeEvent;
    for (Entity* walker : walkers) plansBeforeEvent.push_back(movementOf(walker)->getPlanCount());
    endTick();
    for (std::size_t i = 0; i < walkers.size(); ++i) {
        const Component_PlatfinderMovement* movement = movementOf(walkers[i]);
        EXPECT_GT(movement->getPlanCount(), plansBeforeEvent[i]) << "walker " << i << " plans on the new graph";
        EXPECT_GT(movement->getPlanCount(), plansBefore[i]);
        EXPECT_TRUE(holdsOnlyThePublishedGraph(movement));
    }
    // And they all get where they were going.
    for (std::size_t i = 0; i < walkers.size(); ++i) {
        ASSERT_TRUE(tickUntil([&] { return !logs[i]->finished.empty(); })) << "walker " << i;
        EXPECT_LT(std::fabs(goals[i]->getCenterX() - walkers[i]->getCenterX()), 2.0f) << "walker " << i;
    }
}

// A walker that is told to wait for platforms while its graph is replaced keeps nothing of the
// old graph, and collisions during the wait reach no movement.
TEST_F(PlatfinderGraphRebuild, AWalkerWaitingWhenTheGraphIsReplacedHoldsNothingOfIt)
{
    paint(0, 0, 63, 2, "Wood");
    paint(44, 8, 63, 14, "Wood"); // a tunnel too low for a platform
    Entity* walker = place("PfWalker", 5.0f, 3.0f);
    Entity* goal = place("PfGoal", 30.0f, 3.0f);
    buildGraph();
    settle();
    Component_PlatfinderMovement* movement = movementOf(walker);
    TripLog log(movement);
    ASSERT_EQ(movement->goTo(goal, 2.0f), Component_PlatfinderMovement::FOUND);
    run(0.2f);
    goal->setPosition(52.0f, 3.0f);
    cartographer()->buildNow(); // the graph goes while the walker is about to wait
    tick();
    EXPECT_TRUE(movement->isWaiting());
    EXPECT_EQ(movement->runningMovementName(), nullptr);
    EXPECT_TRUE(holdsOnlyThePublishedGraph(movement));
    endTick();
    EXPECT_TRUE(movement->isWaiting());
    goal->setPosition(20.0f, 3.0f);
    ASSERT_TRUE(tickUntil([&] { return !log.finished.empty(); }));
    EXPECT_TRUE(log.stopped.empty());
}
