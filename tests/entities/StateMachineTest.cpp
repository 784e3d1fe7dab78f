#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StandInComponents.h"
#include "entities/Component_StateMachine.h"
#include "support/ParticleTestElements.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

using namespace entitytest;

namespace {

// A small machine: waits, watches for close entities, and after a load records the state it
// resumes and moves on to it.
class TestMachine : public Component_StateMachine {
public:
    explicit TestMachine(bool withLoad) : withLoad(withLoad) {}

    void onAttach() override
    {
        Component_StateMachine::onAttach();
        invalid = addState<InvalidState>();
        addState<DoNothingState>();
        waitState = addState<WaitState>();
        close = addState<CheckCloseState>([this](Entity* entity) { found.push_back(entity); });
        if (withLoad) {
            addState<LoadState>([this](LoadState* load) {
                resumedFromLoad.push_back(load->next);
                setState(load->next);
            });
        }
        current = invalid;
    }
    void onStateCallback(int32_t number) override { callbacks.push_back(number); }

    bool withLoad;
    State* invalid = nullptr;
    WaitState* waitState = nullptr;
    CheckCloseState* close = nullptr;
    std::vector<int32_t> callbacks;
    std::vector<Entity*> found;
    std::vector<State*> resumedFromLoad;
};

class StateMachineFixture : public BoardWithEntities {
protected:
    void SetUp() override
    {
        testsupport::useTestElements();
        BoardWithEntities::SetUp();
        registerTestComponent("TestMachine", [] { return new TestMachine(true); });
        registerTestComponent("TestMachineNoLoad", [] { return new TestMachine(false); });
        addTemplate(R"({"type": "Guard", "components": [{"type": "TestProbe", "boxW": 1, "boxH": 1},
            {"type": "TestMachine", "_close_distance": 3}]})");
        addTemplate(R"({"type": "Sentry", "components": [{"type": "TestProbe", "boxW": 1, "boxH": 1},
            {"type": "TestMachineNoLoad", "close_categories": ["ENEMY"], "close_distance": 3}]})");
        addTemplate(R"({"type": "Hero", "properties": {"categories": ["CONTROLLED"]},
            "components": [{"type": "TestProbe", "boxW": 1, "boxH": 1}]})");
        addTemplate(R"({"type": "Foe", "properties": {"categories": ["ENEMY"]},
            "components": [{"type": "TestProbe", "boxW": 1, "boxH": 1}]})");
        board->getGrid()->setCameraRect(CellRect{0, 0, 99, 59});
        board->getGrid()->updateVisibleCells();
    }
    static TestMachine* machineOf(Entity* entity)
    {
        auto* machine = componentOf<TestMachine>(*entity, "TestMachine");
        return machine != nullptr ? machine : componentOf<TestMachine>(*entity, "TestMachineNoLoad");
    }
};

TEST_F(StateMachineFixture, AWaitCallsBackOnTheFirstUpdatePastItsTimeAndOnEveryLaterOne)
{
    TestMachine* machine = machineOf(place("Sentry", 10, 10));
    ASSERT_NE(machine, nullptr);
    machine->wait(2.0f, 7);
    EXPECT_EQ(machine->getCurrentState(), machine->waitState);
    int firstCall = -1;
    for (int i = 1; i <= 125; ++i) {
        machine->update(1.0f / 60.0f);
        if (firstCall < 0 && !machine->callbacks.empty()) firstCall = i;
    }
    // 120 steps of 1/60 s add up to 2.0 within rounding; the callback needs strictly more.
    EXPECT_GE(firstCall, 120);
    EXPECT_LE(firstCall, 121);
    EXPECT_EQ(machine->callbacks.size(), static_cast<size_t>(125 - firstCall + 1));
    for (int32_t number : machine->callbacks) EXPECT_EQ(number, 7);

    machine->setStateById(Component_StateMachine::DoNothingState::stateId());
    EXPECT_EQ(machine->waitState->callbackNumber, -1) << "leaving the wait forgets its number";
    const size_t before = machine->callbacks.size();
    machine->update(1.0f);
    EXPECT_EQ(machine->callbacks.size(), before);
    machine->setStateById(12345); // names no state: nothing changes
    EXPECT_EQ(machine->getCurrentState()->id(), Component_StateMachine::DoNothingState::stateId());
}

TEST_F(StateMachineFixture, AfterAWorldReadTheLoadStateRunsFirstAndAnUnknownStateResumesAsInvalid)
{
    TestMachine* saved = machineOf(place("Guard", 10, 10));
    saved->wait(5.0f, 3);
    saved->update(1.0f);
    std::unique_ptr<JSONNode> json(saved->serialize());
    EXPECT_NE(print(json.get()).find("\"w_target\""), std::string::npos);

    TestMachine* loaded = machineOf(place("Guard", 20, 10));
    ASSERT_TRUE(loaded->deserialize(json.get()));
    EXPECT_EQ(loaded->getCurrentState()->id(), Component_StateMachine::LoadState::stateId());
    loaded->update(1.0f / 60.0f);
    ASSERT_EQ(loaded->resumedFromLoad.size(), 1u);
    EXPECT_EQ(loaded->resumedFromLoad[0], loaded->waitState);
    EXPECT_EQ(loaded->getCurrentState(), loaded->waitState);

    // Without a LoadState the wait resumes directly with its saved time.
    TestMachine* sentry = machineOf(place("Sentry", 30, 10));
    sentry->wait(5.0f, 3);
    sentry->update(1.5f);
    std::unique_ptr<JSONNode> sentryJson(sentry->serialize());
    TestMachine* sentry2 = machineOf(place("Sentry", 40, 10));
    ASSERT_TRUE(sentry2->deserialize(sentryJson.get()));
    EXPECT_EQ(sentry2->getCurrentState(), sentry2->waitState);
    EXPECT_FLOAT_EQ(sentry2->waitState->elapsed, 1.5f);
    EXPECT_FLOAT_EQ(sentry2->waitState->target, 5.0f);
    EXPECT_EQ(sentry2->waitState->callbackNumber, 3);

    const std::string badStates[] = {R"({"type": "TestMachineNoLoad", "state": 99})",
                                     R"({"type": "TestMachineNoLoad", "state": "Wait"})",
                                     R"({"type": "TestMachineNoLoad"})"};
    for (const std::string& text : badStates) {
        auto bad = parse(text);
        TestMachine* machine = machineOf(place("Sentry", 50, 10));
        machine->wait(1.0f, 1);
        ASSERT_TRUE(machine->deserialize(bad.get())) << text;
        EXPECT_EQ(machine->getCurrentState(), machine->invalid) << text;
    }
}

TEST_F(StateMachineFixture, CheckCloseFindsOnlyEntitiesStrictlyWithinItsDistanceAndInSight)
{
    Entity* guard = place("Guard", 10.0f, 10.0f);
    TestMachine* machine = machineOf(guard);
    machine->setState(machine->close);
    EXPECT_TRUE(machine->close->categories == categories::CONTROLLED) << "the default categories";

    Entity* foe = place("Foe", 12.9f, 10.0f);  // not CONTROLLED
    Entity* far = place("Hero", 13.0f, 10.0f); // 3.0 away
    machine->update(1.0f / 60.0f);
    EXPECT_TRUE(machine->found.empty());

    Entity* near = place("Hero", 10.0f, 12.9f); // 2.9 away
    machine->update(1.0f / 60.0f);
    ASSERT_EQ(machine->found.size(), 1u);
    EXPECT_EQ(machine->found[0], near);

    // A "Solid" cell between them hides it.
    machine->found.clear();
    board->getGrid()->addParticle(10, 11, StringHash("Rock"));
    machine->update(1.0f / 60.0f);
    EXPECT_TRUE(machine->found.empty());
    (void)foe;
    (void)far;
}

TEST_F(StateMachineFixture, CheckCloseHonoursItsDelayAndCategories)
{
    TestMachine* machine = machineOf(place("Sentry", 10.0f, 10.0f));
    place("Hero", 11.0f, 10.0f);
    Entity* foe = place("Foe", 10.0f, 11.0f);
    machine->setState(machine->close);
    machine->close->delay = 0.5f;
    const int expected[] = {0, 0, 1, 1, 2};
    for (int i = 0; i < 5; ++i) {
        machine->update(0.25f);
        EXPECT_EQ(static_cast<int>(machine->found.size()), expected[i]) << "after update " << i + 1;
    }
    for (Entity* entity : machine->found) EXPECT_EQ(entity, foe);
}

TEST_F(StateMachineFixture, CopyingIntoABackupBoardCopiesTheStatesAndLeavesTheLiveBoardAlone)
{
    Entity* sentry = place("Sentry", 10.0f, 10.0f);
    TestMachine* live = machineOf(sentry);
    live->wait(4.0f, 9);
    live->update(1.0f);

    GameBoard backup;
    ASSERT_TRUE(backup.reset(100, 60));
    ASSERT_TRUE(board->copyTo(backup));
    const auto copies = backup.getEntityManager()->getEntitiesByType(StringHash("Sentry"));
    ASSERT_EQ(copies.size(), 1u);
    TestMachine* copy = machineOf(copies[0]);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, live);
    EXPECT_EQ(copy->getCurrentState(), copy->waitState);
    EXPECT_FLOAT_EQ(copy->waitState->elapsed, 1.0f);
    EXPECT_FLOAT_EQ(copy->waitState->target, 4.0f);
    EXPECT_EQ(copy->waitState->callbackNumber, 9);
    EXPECT_TRUE(copy->close->categories == categories::ENEMY);
    EXPECT_FLOAT_EQ(copy->close->distanceSquared, 9.0f);

    copy->update(5.0f);
    EXPECT_EQ(copy->callbacks.size(), 1u);
    EXPECT_TRUE(live->callbacks.empty());
    EXPECT_FLOAT_EQ(live->waitState->elapsed, 1.0f);

    // A machine with a LoadState resumes a copy through it.
    TestMachine* guard = machineOf(place("Guard", 30.0f, 10.0f));
    guard->setState(guard->close);
    GameBoard backup2;
    ASSERT_TRUE(backup2.reset(100, 60));
    ASSERT_TRUE(board->copyTo(backup2));
    const auto guards = backup2.getEntityManager()->getEntitiesByType(StringHash("Guard"));
    ASSERT_EQ(guards.size(), 1u);
    TestMachine* guardCopy = machineOf(guards[0]);
    EXPECT_EQ(guardCopy->getCurrentState()->id(), Component_StateMachine::LoadState::stateId());
    guardCopy->update(0.0f);
    EXPECT_EQ(guardCopy->getCurrentState(), guardCopy->close);
}

} // namespace
