// The story manager: game events and the steps waiting for them, campaign starts, and the
// limits that keep a faulty script from holding the game.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "StoryTestSupport.h"
#include "story/StoryCampaign.h"
#include "support/GameEventLog.h"
#include "support/SmallStack.h"
#include "support/TempStorage.h"
#include "world/WorldModel.h"

namespace {

using Notes = std::vector<std::string>;

class StoryEvents : public storytest::StoryFixture {
protected:
    StoryManager& story() { return StoryManager::getInstance(); }
};

TEST_F(StoryEvents, AnEventReachesTheOutboxAtOnceAndTheScriptsAtTheNextUpdate)
{
    // Created before the posts, because it can only collect names that are sent while it exists.
    testsupport::GameEventLog outbox; // what the mission tracker hears
    play("block \"setup\"\n test/await \"e\"\n test/await \"board\"\n test/mark \"released\"\nend\n");
    // An update of length 0 still starts queued blocks and releases waiting steps, but lets no
    // story time pass.
    update(0.0f);
    story().postGameEvent("e");
    story().postGameEvent("nobody");
    EXPECT_EQ(outbox.names, (Notes{"e", "nobody"}));
    EXPECT_EQ(notes(), (Notes{"await:e"})) << "nothing is released inside the post";
    update(0.0f);
    // Releasing the first wait ran the block on to its next command, so the wait for "board" was
    // registered inside this same update.
    EXPECT_EQ(notes(), (Notes{"await:e", "await:board"}));
    EXPECT_TRUE(story().getPostedEvents().empty()) << "ids nobody waits for are dropped";

    // This is the free function, not the manager's method. The event takes the route through the
    // outbox and still has to reach the waiting step.
    postGameEvent("board"); // the board, the elements and the screens post to the outbox
    update(0.0f);
    EXPECT_EQ(notes().back(), "released");
}

TEST_F(StoryEvents, AStepWaitingOnTwoIdsBothPostedAdvancesOnce)
{
    play(R"(
block "setup"
    test/await "a"
    test/mark "once"
    test/hold "next"
end
)");
    update(0.0f);
    // The step already waits for "a" on its own account. The two calls below bring it to three
    // registrations under two ids, and both ids are then posted.
    StoryStep* waiting = block("setup").getCurrentStep();
    story().waitFor("b", waiting);
    story().waitFor("a", waiting); // registered twice under the same id as well
    story().postGameEvent("a");
    story().postGameEvent("b");
    update(0.0f);
    // One advance leaves the block ticking at the hold, which is why the list ends with
    // "next:tick".
    EXPECT_EQ(notes(), (Notes{"await:a", "once", "next", "next:tick"}));
    // Releasing the step has to remove its registration under the other id too, or an entry would
    // be left behind.
    EXPECT_EQ(story().getWaitingStepCount(), 0u);
}

TEST_F(StoryEvents, StepsOnTheSameIdAreReleasedInTheOrderTheyRegistered)
{
    play(R"(
block "setup"
    script/runBlock "second"
    test/await "go"
    test/mark "first released"
end
block "second"
    test/await "go"
    test/mark "second released"
end
)");
    // Two updates: the first runs "setup", which queues "second" and then waits; the next one
    // starts "second". That fixes the order of registration.
    update(0.0f, 2);
    story().postGameEvent("go");
    update(0.0f);
    EXPECT_EQ(notes(), (Notes{"await:go", "await:go", "first released", "second released"}));
}

TEST_F(StoryEvents, ANewWaitOnTheSameIdIsReleasedOnlyByALaterPost)
{
    play(R"(
block "setup"
    test/await "e"
    test/await "e"
    test/mark "second wait released"
end
)");
    update(0.0f);
    // This release lets the block reach its second wait for the same id while the first list is
    // being worked through.
    story().postGameEvent("e");
    update(0.0f);
    EXPECT_EQ(notes(), (Notes{"await:e", "await:e"})) << "the list being released does not hold the new wait";
    story().postGameEvent("e");
    update(0.0f);
    EXPECT_EQ(notes().back(), "second wait released");

    // Two posts of the id in one tick release both waits.
    notes().clear();
    play("block \"setup\"\n test/await \"e\"\n test/await \"e\"\n test/mark \"both\"\nend\n");
    update(0.0f);
    // The two posts are handled one after the other: the first releases the first wait, which
    // registers the second, and the second post then finds that one.
    story().postGameEvent("e");
    story().postGameEvent("e");
    update(0.0f);
    EXPECT_EQ(notes(), (Notes{"await:e", "await:e", "both"}));
}

TEST_F(StoryEvents, AnEventPostedBeforeAStartStaysQueuedAndReleasesNothing)
{
    story().postGameEvent("early");
    story().startCampaign("Hills");
    // A start keeps the queue, in contrast to the explicit stop further down. The early id is
    // dropped by the next update, as nobody waits for it.
    EXPECT_EQ(story().getPostedEvents().size(), 1u);
    EXPECT_EQ(story().getCurrentCampaign()->getName(), "Hills");
    story().getCurrentCampaign()->jumpTo(0);
    update(0.0f);
    EXPECT_TRUE(story().getPostedEvents().empty());

    story().postGameEvent("dropped");
    story().stopCampaign();
    EXPECT_TRUE(story().getPostedEvents().empty()) << "only the explicit stop empties the queue";
    EXPECT_EQ(story().getCurrentCampaign(), nullptr);
}

TEST_F(StoryEvents, StartsReplaceTheCampaignAndEmptyTheWaits)
{
    testsupport::TempStorage files;
    // The starts that take a script path read this file, so it has to exist before the table is
    // worked through.
    files.writeStorageFile("GeneralScripts/Tutorial.script",
                           storytest::assembled("block \"setup\"\n test/mark \"ran\"\nend\n"));
    WorldModel world;
    world.setTitle("Bridge");
    const struct {
        const char* name;
        std::function<void()> start;
        const char* campaign;
        int32_t kind;
        // Tells apart the starts that enter a level themselves from those that leave it null until
        // someone jumps to one.
        bool hasLevel;
    } starts[] = {
        {"story campaign", [&] { story().startCampaign("Hills"); }, "Hills", StoryCampaign::STORY, false},
        {"single world", [&] { story().startSingle(world, "GeneralScripts/Tutorial.script"); }, "Single",
         StoryCampaign::SINGLE_WORLD, false},
        {"daily quest", [&] { story().startDailyQuest(world, "GeneralScripts/Tutorial.script"); }, "DailyQuest",
         StoryCampaign::DAILY_QUEST, false},
        {"create placeholder", [&] { story().startCreatePlaceholder(); }, "CreatePlaceholder",
         StoryCampaign::CREATE_PLACEHOLDER, true},
        {"script", [&] { story().startScript("GeneralScripts/Tutorial.script"); }, "Script", StoryCampaign::SCRIPT,
         true},
    };
    StoryStep parked;
    for (const auto& item : starts) {
        SCOPED_TRACE(item.name);
        // Registered anew for each start, since the previous start has already emptied the waits.
        story().waitFor("left", &parked);
        item.start();
        ASSERT_NE(story().getCurrentCampaign(), nullptr);
        EXPECT_EQ(story().getCurrentCampaign()->getName(), item.campaign);
        EXPECT_EQ(story().getCurrentCampaign()->getType(), item.kind);
        EXPECT_EQ(story().getCurrentCampaign()->getCurrentLevel() != nullptr, item.hasLevel);
        EXPECT_FALSE(story().isWaitingFor("left"));
    }
    // The script start stands last in the table, so its campaign is the current one here. Its
    // "setup" is only queued until the update below; keep that row last when adding others.
    notes().clear();
    update(0.0f);
    EXPECT_EQ(notes(), (Notes{"ran"})) << "the script start loaded and queued its setup";

    story().getCurrentCampaign()->restartLevel(true);
    update(0.0f);
    EXPECT_EQ(notes(), (Notes{"ran", "ran"})) << "a soft restart runs setup again";
}

TEST_F(StoryEvents, StartingACampaignFromARunningStepIsClean)
{
    testsupport::TempStorage files;
    files.writeStorageFile("GeneralScripts/LaserPuzzle.script",
                           storytest::assembled("block \"setup\"\n test/mark \"new script\"\nend\n"));
    play(R"(
block "setup"
    test/start "GeneralScripts/LaserPuzzle.script"
    test/mark "old level goes no further"
end
block "other"
    test/hold "old"
end
)");
    // A second block of the old level, queued behind "setup". If the old level went on after the
    // replacement, its "old" note would show up in the lists below.
    level().run("other");
    // Kept for comparing addresses and never dereferenced. The old level is still in memory at the
    // comparison, so the new one cannot have been given the same address.
    StoryLevel* old = &level();
    update(0.0f);
    EXPECT_NE(&level(), old);
    EXPECT_EQ(notes(), (Notes{"start:GeneralScripts/LaserPuzzle.script"}));
    update(0.1f); // the old campaign is deleted here, the new script runs
    EXPECT_EQ(notes(), (Notes{"start:GeneralScripts/LaserPuzzle.script", "new script"}));
}

TEST_F(StoryEvents, AStepThatPostsItsOwnIdAgainIsHandledAThousandIdsPerUpdate)
{
    play(R"(
block "setup"
    test/await "again"
    test/post "again"
    script/loop
end
)");
    update(0.0f);
    story().postGameEvent("again");
    // Drops the note of the first wait, so that the size below counts released ids alone.
    notes().clear();
    update(0.0f);
    // Each release posts the id again, loops and waits again, which leaves one note. The
    // thousandth release has posted once more, and that id is the single one still queued.
    EXPECT_EQ(notes().size(), StoryManager::MAX_RELEASED_IDS_PER_UPDATE);
    EXPECT_EQ(story().getPostedEvents().size(), 1u) << "the rest waits for the next update";
    EXPECT_EQ(log->count("[StoryManager::releaseWaitingSteps] More than 1000 game events"), 1);
    update(0.0f);
    // The id left over starts the next thousand, so the total grows from 1,000 to 2,000.
    EXPECT_EQ(notes().size(), 2 * StoryManager::MAX_RELEASED_IDS_PER_UPDATE);
}

TEST_F(StoryEvents, AHundredThousandImmediateCommandsFinishOverSeveralUpdatesOnASmallStack)
{
    std::string text = "block \"setup\"\n";
    for (int i = 0; i < 100000; ++i) text += " script/runBlock \"none\"\n";
    text += " test/mark \"end\"\nend\n";
    play(text);
    // Ends the log capture for the long run; a new one is created once the run is over.
    log.reset(); // 100,000 lines about the missing block
    int updates = 0;
    // Nested starts of 100,000 commands would overflow this stack.
    testsupport::runOnSmallStack([&] {
        // The limit of 20 lets the test fail instead of hanging if the mark is never reached.
        while (notes().empty() && updates < 20) {
            update(0.0f);
            ++updates;
        }
    });
    log = std::make_unique<testsupport::LogCapture>();
    EXPECT_EQ(notes(), (Notes{"end"}));
    // There are 100,001 commands counting the mark: ten updates use up the first 100,000 and the
    // eleventh reaches the mark.
    EXPECT_EQ(updates, 11) << "10,000 commands per update";
}

TEST_F(StoryEvents, ALoopOverImmediateCommandsCostsItsBudgetPerUpdateAndNoMore)
{
    play("block \"setup\"\n test/mark \"pass\"\n script/loop\nend\nblock \"beside\"\n test/hold \"beside\"\nend\n");
    // Started beside "setup" to show that the endless loop does not keep other blocks from getting
    // their tick.
    level().run("beside");
    update(0.1f);
    // One pass costs two commands, the mark and the loop, so a budget of 10,000 allows 5,000
    // passes.
    EXPECT_EQ(std::count(notes().begin(), notes().end(), "pass"), StoryBlock::IMMEDIATE_STARTS_PER_UPDATE / 2);
    EXPECT_EQ(std::count(notes().begin(), notes().end(), "beside:tick"), 1) << "the other block still ticks";
    EXPECT_TRUE(log->contains("[StoryBlock] More than 10000 commands ran at once"));
    notes().clear();
    update(0.1f);
    EXPECT_GT(std::count(notes().begin(), notes().end(), "pass"), 0) << "the loop goes on at the next update";
    // The loop never ends by itself, so its campaign is stopped before the test returns.
    StoryManager::getInstance().stopCampaign();
}

} // namespace
