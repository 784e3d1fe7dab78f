// The renderer's command order, without a GL context (commands flagged GL-free still run).
#include "renderer/GLContext.h"
#include "renderer/RenderCommand.h"
#include "renderer/Renderer.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

using namespace cocos2d;

namespace {

// Gives each test a renderer of its own, apart from the shared instance, and turns running order
// into a string: each callback appends its command's name to `ran`.
class RendererQueue : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running.
        if (gl::hasContext()) GTEST_SKIP() << "a GL context is current";
        renderer.clean();
    }

    CustomCommand* command(const std::string& name, float order, bool glFree = true)
    {
        auto& c = commands.emplace_back();
        c.init(order);
        c.setGLFree(glFree);
        // The name is captured by value because callers pass a temporary string, which is gone by
        // the time render() calls the function.
        c.func = [this, name]() { ran += name; };
        return &c;
    }

    Renderer renderer;
    // The renderer is handed raw pointers to these, so growth must not move them:
    // deque::emplace_back leaves existing elements in place, where a vector could reallocate.
    std::deque<CustomCommand> commands;
    std::string ran;
};

TEST_F(RendererQueue, SortsByGlobalOrderKeepingQueueOrderForTies)
{
    renderer.beginFrame();
    renderer.addCommand(command("a", 0));
    renderer.addCommand(command("b", 5));
    renderer.addCommand(command("c", -1));
    renderer.addCommand(command("d", 0));
    renderer.addCommand(command("e", 5));
    renderer.render();
    // -1 runs first (c), then the zeros in the order they were queued (a, d), then the fives (b,
    // e).
    EXPECT_EQ(ran, "cadbe");
    EXPECT_EQ(renderer.getQueuedCommandCount(), 0u) << "the scene queue is emptied after a frame";
}

TEST_F(RendererQueue, CommandsQueuedOutsideAVisitRunAfterTheNextScene)
{
    renderer.addCommand(command("capture", 0)); // from a timer, before the frame
    EXPECT_EQ(renderer.getPendingCommandCount(), 1u);
    renderer.beginFrame();
    renderer.addCommand(command("board", 0));
    renderer.addCommand(command("hud", 1));
    renderer.render();
    // "capture" was queued first and with order 0, yet it follows "hud" with order 1: pending
    // commands are not sorted in among the scene's.
    EXPECT_EQ(ran, "boardhudcapture");

    ran.clear();
    renderer.beginFrame();
    renderer.render();
    EXPECT_EQ(ran, "") << "a pending command runs once";
}

TEST_F(RendererQueue, CleanDropsTheSceneButNotPendingCommands)
{
    renderer.addCommand(command("pending", 0));
    renderer.beginFrame();
    renderer.addCommand(command("scene", 0));
    renderer.clean();
    renderer.render();
    EXPECT_EQ(ran, "pending");
}

TEST_F(RendererQueue, CommandQueuedWhileRenderingWaitsForTheNextFrame)
{
    CustomCommand* late = command("late", 0);
    CustomCommand& first = commands.emplace_back();
    first.init(0);
    first.setGLFree(true);
    first.func = [this, late]() {
        ran += "first";
        // Arrives while render() is working through its commands. It must not join the running
        // frame, so `ran` stays "first" until the second render().
        renderer.addCommand(late);
    };
    renderer.beginFrame();
    renderer.addCommand(&first);
    renderer.render();
    EXPECT_EQ(ran, "first");
    renderer.beginFrame();
    renderer.render();
    EXPECT_EQ(ran, "firstlate");
}

TEST_F(RendererQueue, GroupsRunTheirQueueInPlace)
{
    // Groups take their queue from the shared renderer.
    Renderer* shared = Renderer::getInstance();
    shared->clean();
    shared->beginFrame();
    shared->addCommand(command("before", 0));
    GroupCommand group;
    group.init(0);
    shared->addCommand(&group);
    shared->pushGroup(group.getRenderQueueID());
    shared->addCommand(command("in2", 3));
    shared->addCommand(command("in1", -3));
    shared->popGroup();
    shared->addCommand(command("after", 0));
    shared->addCommand(command("first", -10));
    shared->render();
    // The outer queue sorts to first (-10), then before, the group and after, all at 0. The
    // group's slot expands to its own sorted queue, in1 (-3) and in2 (3). Orders inside a group
    // compare only with each other: in1 does not move ahead of "before" despite its -3.
    EXPECT_EQ(ran, "firstbeforein1in2after");
}

TEST_F(RendererQueue, GLCommandsAreSkippedWithoutAContext)
{
    renderer.beginFrame();
    renderer.addCommand(command("gl", 0, false));
    renderer.addCommand(command("free", 0, true));
    renderer.render();
    EXPECT_EQ(ran, "free");
    // The skipped command is not counted as executed.
    EXPECT_EQ(renderer.getExecutedCommands(), 1);
}

TEST_F(RendererQueue, UnbalancedGroupsAreRepaired)
{
    testing::internal::CaptureStderr();
    renderer.popGroup();    // nothing to pop
    renderer.pushGroup(42); // no such queue
    renderer.beginFrame();
    renderer.addCommand(command("a", 0));
    renderer.render();
    // The captured text is thrown away: the test checks that drawing still works, not what was
    // logged.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(ran, "a");
}

TEST_F(RendererQueue, CountersAddUpAndResetEachFrame)
{
    renderer.beginFrame();
    renderer.addDrawnBatches(1);
    renderer.addDrawnVertices(6);
    renderer.addDrawnBatches(2);
    EXPECT_EQ(renderer.getDrawnBatches(), 3);
    EXPECT_EQ(renderer.getDrawnVertices(), 6);
    renderer.render();
    renderer.beginFrame();
    EXPECT_EQ(renderer.getDrawnBatches(), 0);
}

} // namespace
