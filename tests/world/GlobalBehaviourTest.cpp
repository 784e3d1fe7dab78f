/*
 * Checks that the registered factories build the pathfinder behaviour and none of the other names
 * tried, and that its graph keeps its text through reading, copying and writing. Both tests call
 * registerGameFactories() before they create anything, and neither gives a board.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/CompositionRoot.h"
#include "components/pathfinding/PlatfinderCartographer.h"
#include "foundation/JSONNode.h"
#include "world/GlobalBehaviour.h"

using qz::tools::JSONNode;

TEST(GlobalBehaviourFactory, KnowsOnlyThePathfinder)
{
    registerGameFactories();
    std::unique_ptr<GlobalBehaviour> made(createGlobalBehaviour(StringHash("Platfinder"), nullptr));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getName(), StringHash("Platfinder"));
    EXPECT_EQ(made->getName().text(), "Platfinder");
    // Names must match exactly: a small first letter or a trailing space already gives null.
    for (const char* name : {"platfinder", "Weather", "", "Platfinder "}) {
        std::unique_ptr<GlobalBehaviour> none(createGlobalBehaviour(StringHash(name), nullptr));
        EXPECT_EQ(none, nullptr) << name;
    }
}

TEST(GlobalBehaviourFactory, PathfinderGraphSurvivesReadCopyAndWrite)
{
    registerGameFactories();
    // Without a board there is no grid: at most two levels fit.
    std::unique_ptr<JSONNode> state(
        JSONNode::parse(R"({"edges":"2089098500 1 0 5 4\n","levelCount":2,"levelHeight":7,"nodes":"0 9 3\n2 5 9\n"})"));
    std::unique_ptr<GlobalBehaviour> source(createGlobalBehaviour(StringHash("Platfinder"), nullptr));
    ASSERT_TRUE(source->deserialize(state.get()));
    std::unique_ptr<GlobalBehaviour> copy(createGlobalBehaviour(StringHash("Platfinder"), nullptr));
    ASSERT_TRUE(source->copyTo(copy.get()));
    // The source goes before the copy is written, so the copy must hold its own graph.
    source.reset();
    std::unique_ptr<JSONNode> written(copy->serialize());
    EXPECT_EQ(JSONNode::toString(written.get()), JSONNode::toString(state.get()));

    std::unique_ptr<JSONNode> notAnObject(JSONNode::parse("[1]"));
    // An array and null are both refused with false.
    EXPECT_FALSE(copy->deserialize(notAnObject.get()));
    EXPECT_FALSE(copy->deserialize(nullptr));
}
