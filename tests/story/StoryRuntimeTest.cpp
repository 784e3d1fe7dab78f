// Running scripts: blocks, calls and jumps, the flow-control commands, and how a level ends.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "StoryTestSupport.h"
#include "story/ScriptCommands.h"
#include "story/StoryCampaign.h"

namespace {

using Notes = std::vector<std::string>;

class StoryRuntime : public storytest::StoryFixture {};

// ---- delay and wait -------------------------------------------------------------------------

TEST_F(StoryRuntime, DelayCountsStoryTimeAndWaitOnlyUnpausedPlayTime)
{
    // Two blocks side by side with the same length of one second, so any difference between them
    // comes from the kind of timer.
    play(R"(
block "setup"
    script/runBlock "waiting"
    script/delay 1
    test/mark "delay done"
end
block "waiting"
    script/wait 1
    test/mark "wait done"
end
)");
    host.playPaused = true; // a pausing popup is open
    update(0.0f);           // starts "setup", which queues "waiting"
    // Four ticks of a quarter second make exactly 1.0, as 0.25 has no rounding error in a float.
    // The delay uses them up and the wait takes none.
    update(0.25f, 4);
    EXPECT_EQ(notes(), (Notes{"delay done"})) << "the delay ran out under the popup";
    // The cast also checks the position: it gives null unless the block still stands at its wait.
    Script_Wait* wait = dynamic_cast<Script_Wait*>(block("waiting").getCurrentStep());
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(wait->remaining, 1.0f) << "the wait kept its time";
    host.playPaused = false;
    // With play going on again, two ticks of 0.5 use up the full second that the wait had kept.
    update(0.5f, 2);
    EXPECT_EQ(notes(), (Notes{"delay done", "wait done"}));
}

TEST_F(StoryRuntime, ADelayOfOneSecondAtQuarterSecondTicksEndsOnTheFourthTickAndZeroOnTheFirst)
{
    play(R"(
block "setup"
    script/delay 1.0
    test/mark "one"
    script/delay 0
    test/mark "zero"
    script/delay -3
    test/mark "negative"
end
)");
    update(0.0f); // starts the block: the delay starts and waits for ticks
    EXPECT_TRUE(notes().empty());
    // Three ticks leave 0.25 of the second, so nothing may be marked yet.
    update(0.25f, 3);
    EXPECT_TRUE(notes().empty());
    update(0.25f);
    EXPECT_EQ(notes(), (Notes{"one"})) << "remaining 0 is enough";
    // The delay of 0 was started during the previous update, right after "one" was marked. It had
    // no tick of its own until this one.
    update(0.25f);
    EXPECT_EQ(notes(), (Notes{"one", "zero"})) << "a delay of 0 waits for its first tick";
    // A negative delay behaves like 0: it ends on its first tick, not at its start.
    update(0.25f);
    EXPECT_EQ(notes(), (Notes{"one", "zero", "negative"}));
}

// ---- jumps, loops and calls -----------------------------------------------------------------

struct JumpCase {
    const char* name;
    const char* flowCommand;
    bool flagSet;
    // The marks in the order they run. The length matters too: a single mark stands for the jump
    // out of the block.
    Notes expected;
};

TEST_F(StoryRuntime, JumpsAndBackflipsMoveByTheirCountWhenTheFlagIsSet)
{
    // The steps are "a" at 0, the flow command at 1, "b" at 2 and "c" at 3. The count is taken
    // from the flow command itself, so a jump of 2 lands on index 3 and skips "b", while a jump of
    // 9 aims at index 10, past the end.
    const JumpCase cases[] = {
        {"jump 1 is a plain advance", "script/jump \"f\" 1", true, {"a", "b", "c"}},
        {"jump 2 skips one", "script/jump \"f\" 2", true, {"a", "c"}},
        {"jump without the flag advances", "script/jump \"f\" 2", false, {"a", "b", "c"}},
        {"jump past the end leaves the block", "script/jump \"f\" 9", true, {"a"}},
        {"backflip without the flag advances", "script/backflip \"f\" 1", false, {"a", "b", "c"}},
    };
    for (const JumpCase& item : cases) {
        SCOPED_TRACE(item.name);
        notes().clear();
        // Cleared for each case, or the jump message of one case would be found again in the next.
        log->clear();
        play(std::string("block \"setup\"\n test/mark \"a\"\n ") + item.flowCommand +
             "\n test/mark \"b\"\n test/mark \"c\"\nend\n");
        // Must come after play, because the flag belongs to the level that play has just set up,
        // and before the update, because "setup" has not run yet.
        if (item.flagSet) level().setFlag("f");
        update(0.0f);
        EXPECT_EQ(notes(), item.expected);
        EXPECT_EQ(level().getRunningBlocks().empty(), true) << "the block ran to its end";
        EXPECT_EQ(level().getFinishedBlocks().size(), 1u);
        // Only the jump past the end expects a single mark, so the length picks out the one case
        // that must log the message.
        EXPECT_EQ(log->contains("Jumping out of the block!"), item.expected.size() == 1);
    }
}

TEST_F(StoryRuntime, BackflipTwoOnTheThirdCommandRestartsTheFirst)
{
    // The backflip stands at index 2, so going back 2 lands on index 0. The wait in between stops
    // the block from spinning: each event allows one pass.
    play(R"(
block "setup"
    test/mark "first"
    test/await "again"
    script/backflip "repeat" 2
    test/mark "after"
end
)");
    level().setFlag("repeat");
    update(0.0f);
    StoryManager::getInstance().postGameEvent("again");
    update(0.0f);
    EXPECT_EQ(notes(), (Notes{"first", "await:again", "first", "await:again"}));
    // With the flag gone the same command simply advances, which lets the block leave the loop.
    level().unsetFlag("repeat");
    StoryManager::getInstance().postGameEvent("again");
    update(0.0f);
    EXPECT_EQ(notes().back(), "after");
}

TEST_F(StoryRuntime, LoopWithAWaitRepeatsOnePassPerEvent)
{
    play(R"(
block "setup"
    test/await "tap"
    test/mark "pass"
    script/loop
end
)");
    update(0.0f);
    for (int i = 0; i < 3; ++i) {
        StoryManager::getInstance().postGameEvent("tap");
        update(0.0f);
    }
    // Three taps give three passes. The fourth "await:tap" is the loop having gone back to its
    // wait after the last one.
    EXPECT_EQ(notes(), (Notes{"await:tap", "pass", "await:tap", "pass", "await:tap", "pass", "await:tap"}));
    EXPECT_EQ(level().getRunningBlocks().size(), 1u) << "the loop never finishes its block";
    EXPECT_TRUE(level().getFinishedBlocks().empty());
}

TEST_F(StoryRuntime, NestedCallsTickTheInnermostAndReturnOutward)
{
    play(R"(
block "setup"
    test/mark "A in"
    script/call "B"
    test/mark "A out"
end
block "B"
    script/call "C"
    test/mark "B out"
end
block "C"
    test/await "done"
    test/hold "C"
end
)");
    // A single update goes all the way down: "setup" calls "B", which calls "C", and the chain
    // stops at the wait in "C".
    update(0.0f);
    EXPECT_EQ(block("setup").getCallee(), &block("B"));
    EXPECT_EQ(block("B").getCallee(), &block("C"));
    EXPECT_EQ(block("C").getCaller(), &block("B"));
    StoryManager::getInstance().postGameEvent("done");
    // The event is released before the ticks are given out, so the hold in "C" is started and
    // ticked within one update. "C:reset" comes first in the list because a call resets the block
    // before starting it.
    update(0.1f);
    EXPECT_EQ(notes(), (Notes{"A in", "C:reset", "await:done", "C", "C:tick"}))
        << "the tick went to the innermost block";
    // Leaving C by a jump past its end finishes it and returns to B, then to A.
    block("C").jumpForward(5);
    // No update has run since the jump: the return through "B" to "setup" happens inside
    // jumpForward itself.
    EXPECT_EQ(notes(), (Notes{"A in", "C:reset", "await:done", "C", "C:tick", "B out", "A out"}));
    EXPECT_EQ(block("setup").getCallee(), nullptr);
    EXPECT_EQ(block("C").getCaller(), nullptr);
    // Finished blocks show up in the done list only after another update.
    update(0.0f);
    const std::vector<StoryBlock*>& done = level().getDoneBlocks();
    EXPECT_EQ(done.size(), 2u) << "the jumped-out block and the first one are reported finished";
    EXPECT_TRUE(log->contains("Jumping out of the block!"));
}

TEST_F(StoryRuntime, AJumpOutOfACalledBlockContinuesTheCallerAfterItsCall)
{
    play(R"(
block "setup"
    script/call "inner"
    test/mark "caller goes on"
end
block "inner"
    test/mark "inner"
    script/jump "f" 5
    test/mark "never"
end
)");
    // Set before the first update, since the jump is reached as soon as "setup" runs.
    level().setFlag("f");
    update(0.0f);
    EXPECT_EQ(notes(), (Notes{"inner", "caller goes on"}));
    update(0.0f);
    EXPECT_EQ(level().getDoneBlocks().size(), 2u) << "the called block is reported finished as well";
}

TEST_F(StoryRuntime, CallsOfUnknownEmptySelfAndCallerBlocksGoOn)
{
    play(R"(
block "setup"
    script/call "missing"
    test/mark "after missing"
    script/call "empty"
    test/mark "after empty"
    script/call "setup"
    test/mark "after self"
    script/call "inner"
    test/mark "after inner"
end
block "empty"
end
block "inner"
    script/call "setup"
    test/mark "inner goes on"
end
)");
    update(0.0f);
    // "inner goes on" comes before "after inner": the refused call lets "inner" run to its end,
    // and only then does "setup" continue.
    EXPECT_EQ(notes(), (Notes{"after missing", "after empty", "after self", "inner goes on", "after inner"}));
    EXPECT_TRUE(log->contains("Block \"missing\" not found!"));
    // Logged once when "setup" calls itself and once when "inner" calls its caller. Letting either
    // call through would start "setup" again inside its own chain without end.
    EXPECT_EQ(log->count("[StoryBlock::call] Block \"setup\" is already running in this call chain"), 2);
}

TEST_F(StoryRuntime, CallingABlockThatRunsElsewhereResetsIt)
{
    play(R"(
block "setup"
    script/runBlock "worker"
    test/await "call"
    script/call "worker"
end
block "worker"
    test/mark "worker starts"
    test/hold "worker"
end
)");
    // The first update runs "setup", which only queues the worker; the second starts the worker on
    // its own. By then it has run and ticked independently of any caller.
    update(0.0f);
    update(0.0f);
    EXPECT_TRUE(block("worker").running);
    StoryManager::getInstance().postGameEvent("call");
    update(0.0f);
    // Guards the range below, which would run past the end of a shorter list. Later notes are left
    // out of the comparison.
    ASSERT_GE(notes().size(), 7u);
    EXPECT_EQ(
        Notes(notes().begin(), notes().begin() + 7),
        (Notes{"await:call", "worker starts", "worker", "worker:tick", "worker:reset", "worker starts", "worker"}));
    // From here on the worker is driven through its caller and no longer as a block running by
    // itself.
    EXPECT_FALSE(block("worker").running) << "the reset cleared its running flag";
    EXPECT_EQ(block("worker").getCaller(), &block("setup"));
}

TEST_F(StoryRuntime, AnInvalidStepHoldsItsBlock)
{
    play(R"(
block "setup"
    invalid/invalid
    test/mark "never"
end
)");
    // Several updates, to show that the block stays held and is not merely delayed by a tick.
    update(0.1f, 5);
    EXPECT_TRUE(notes().empty());
    // The step neither advances nor finishes the block, so the index is still that of the first
    // command.
    EXPECT_EQ(block("setup").getIndex(), 0);
}

// ---- run, stop and the level lists ----------------------------------------------------------

TEST_F(StoryRuntime, ABlockRunTwiceStandsTwiceInTheRunningList)
{
    play(R"(
block "setup"
    script/runBlock "twice"
    script/runBlock "twice"
end
block "twice"
    test/hold "h"
end
)");
    // This update only queues the two runs; both start in the next one.
    update(0.0f);
    update(0.1f);
    EXPECT_EQ(level().getRunningBlocks().size(), 2u);
    // Both starts come before the first tick. Each entry in the list then gets its own tick, so a
    // block run twice is ticked twice per update.
    EXPECT_EQ(notes(), (Notes{"h", "h", "h:tick", "h:tick"}));
}

TEST_F(StoryRuntime, ABlockThatFinishesInItsStartIsDoneAfterTheNextUpdate)
{
    play("block \"setup\"\n test/mark \"x\"\nend\n");
    update(0.0f);
    // The block went from running to finished inside one update. The next moves it on to the done
    // list, which is where the tests look for blocks reported as finished.
    EXPECT_TRUE(level().getRunningBlocks().empty());
    EXPECT_EQ(level().getFinishedBlocks().size(), 1u);
    update(0.0f);
    EXPECT_TRUE(level().getFinishedBlocks().empty());
    ASSERT_EQ(level().getDoneBlocks().size(), 1u);
    EXPECT_EQ(level().getDoneBlocks()[0]->getId(), "setup");
}

TEST_F(StoryRuntime, RunBlockOfAnUnknownIdLogsAndGoesOn)
{
    play("block \"setup\"\n script/runBlock \"nope\"\n test/mark \"on\"\nend\n");
    update(0.0f);
    // The failed run does not hold the block: the next command follows in the same update.
    EXPECT_EQ(notes(), (Notes{"on"}));
    EXPECT_TRUE(log->contains("[StoryLevel::run] No block with id nope!"));
}

TEST_F(StoryRuntime, StopBlockOnOutcomeBlocksClearsWhatTheyDecide)
{
    play(R"(
block "setup"
    test/await "stop"
    script/stopBlock "win"
    script/stopBlock "lose"
    test/mark "stopped"
    script/stopBlock "setup"
    test/mark "never"
end
block "win"
    test/hold "win"
end
block "lose"
    test/hold "lose"
end
)");
    // Both are started before the first update and then sit at their holds, so neither outcome can
    // come about by itself.
    level().runVictoryBlock("win");
    level().runDefeatBlock("lose");
    update(0.0f);
    EXPECT_TRUE(block("win").mustFinish);
    // A victory block that has not finished holds back the end of the level.
    EXPECT_FALSE(level().canEnd());
    StoryManager::getInstance().postGameEvent("stop");
    update(0.0f);
    EXPECT_EQ(notes().back(), "stopped") << "nothing of a block runs after it stopped itself";
    // Stopping has to take back what each block was started for. A flag left on "win" would hold
    // the level open, and one left on "lose" could still turn its end into a defeat.
    EXPECT_FALSE(block("win").mustFinish);
    EXPECT_FALSE(block("lose").defeatOnFinish);
    EXPECT_TRUE(level().isEndPending());
    update(0.0f);
    EXPECT_FALSE(level().isDefeated());
    update(0.0f);
    EXPECT_TRUE(level().isEnded()) << "the stopped victory block no longer holds the end";
    // A victory, because the stopped defeat block no longer counts.
    EXPECT_EQ(host.screens(), (std::vector<std::string>{"NewVictoryScreen"}));
    EXPECT_TRUE(level().getRunningBlocks().empty());
}

// ---- how a level ends ------------------------------------------------------------------------

TEST_F(StoryRuntime, VictoryComesInUpdateNPlusTwoAndDefeatInNPlusOne)
{
    play("block \"win\"\n script/delay 0\nend\n");
    level().runVictoryBlock("win");
    // A delay of 0 finishes on its first tick, which makes this update a fixed starting point N
    // for counting.
    update(0.1f); // N: the victory block starts and finishes in its first tick
    ASSERT_EQ(level().getFinishedBlocks().size(), 1u);
    update(0.1f); // N + 1: still in finishedBlocks at the end check
    EXPECT_FALSE(level().isEnded());
    update(0.1f); // N + 2
    EXPECT_TRUE(level().isEnded());

    // Cleared because the victory above has pushed a screen, and the defeat is checked against an
    // empty list.
    host.calls.clear();
    play("block \"lose\"\n script/delay 0\nend\n");
    level().runDefeatBlock("lose");
    update(0.1f); // N
    ASSERT_EQ(level().getFinishedBlocks().size(), 1u);
    EXPECT_TRUE(host.screens().empty());
    // A defeat is taken up one update earlier than a victory: here the finished block is acted on
    // in the very next update.
    update(0.1f); // N + 1
    EXPECT_EQ(host.screens(), (std::vector<std::string>{"DefeatScreen"}));
}

TEST_F(StoryRuntime, TheVictoryBannerShowsForAVictoryBlockDoneBeforeTheLast)
{
    play(R"(
block "first"
    test/await "a"
end
block "second"
    test/await "b"
end
)");
    // The text is set on the block that runVictoryBlock returns, before the block finishes,
    // because the banner takes it from there.
    level().runVictoryBlock("first")->objectiveText = "Objectives/first";
    level().runVictoryBlock("second");
    update(0.0f);
    StoryManager::getInstance().postGameEvent("a");
    // One update finishes the block and the next reports it, which is when the banner is shown.
    update(0.0f, 2);
    // The exact list also shows that no end screen came: "second" has yet to finish.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"banner:Objectives/first"}));
    StoryManager::getInstance().postGameEvent("b");
    // Three updates cover N to N + 2 for the last victory block, counted from the update that
    // releases it.
    update(0.0f, 3);
    EXPECT_EQ(host.calls.front(), "banner:Objectives/first");
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "banner:second"), 0) << "the last one ends the level";
    EXPECT_TRUE(level().isEnded());
}

// One row sets up the host and the campaign, then names the one screen and the exact mission
// events that the end must produce.
struct EndCase {
    const char* name;
    int32_t mode;
    int32_t kind;
    // Decides between the two single-world rows, which are alike in every other input: the owner
    // gets "VictoryScreen" and no play-only events.
    bool owned;
    bool playDonePresent;
    bool playDone;
    const char* screen;
    std::vector<std::string> missionEvents;
};

TEST_F(StoryRuntime, EachEndPushesItsScreenAndTellsTheMissions)
{
    // Every row expects "level_won (Tests) (1)" as its last event. The daily quest and the world
    // of someone else put their own pair before it.
    const EndCase cases[] = {
        {"story mode", 1, StoryCampaign::STORY, true, false, true, "NewVictoryScreen", {"level_won (Tests) (1)"}},
        {"create mode",
         2,
         StoryCampaign::CREATE_PLACEHOLDER,
         true,
         false,
         true,
         "VictoryScreen",
         {"level_won (Tests) (1)"}},
        {"own single world",
         3,
         StoryCampaign::SINGLE_WORLD,
         true,
         false,
         true,
         "VictoryScreen",
         {"level_won (Tests) (1)"}},
        {"someone else's single world",
         3,
         StoryCampaign::SINGLE_WORLD,
         false,
         false,
         true,
         "NewVictoryScreen",
         {"won_playOnly", "won_playOnly_hard", "level_won (Tests) (1)"}},
        {"daily quest",
         3,
         StoryCampaign::DAILY_QUEST,
         true,
         false,
         true,
         "NewVictoryScreen",
         {"won_dq", "won_dq_hard", "level_won (Tests) (1)"}},
        {"first play not done",
         4,
         StoryCampaign::SCRIPT,
         true,
         true,
         false,
         "NewVictoryScreen",
         {"level_won (Tests) (1)"}},
    };
    StoryStep parked;
    for (const EndCase& item : cases) {
        SCOPED_TRACE(item.name);
        host.calls.clear();
        host.missionEvents.clear();
        // A screen left on top by the row before would keep the same screen from being pushed
        // again.
        host.screensOnTop.clear();
        host.modeId = item.mode;
        host.owned = item.owned;
        // Gives the second event of a pair its ending: "won_dq" is followed by "won_dq_hard".
        host.difficulty = "hard";
        host.playDoneFlagPresent = item.playDonePresent;
        host.playDoneFlag = item.playDone;
        play("block \"setup\"\nend\n");
        // Set after play, which installs a new campaign. The cast relies on that campaign being a
        // TestCampaign; a campaign started through the manager would not do here.
        static_cast<storytest::TestCampaign*>(StoryManager::getInstance().getCurrentCampaign())->kind = item.kind;
        StoryManager::getInstance().waitFor("anything", &parked);
        // Called directly, so the end is checked without the updates that a victory block would
        // need.
        level().onLevelEnd(false);
        EXPECT_TRUE(level().isEnded());
        EXPECT_EQ(host.screens(), (std::vector<std::string>{item.screen}));
        EXPECT_EQ(host.missionEvents, item.missionEvents);
        // The countdown is stopped before anything else is asked of the host, the end screen
        // included.
        EXPECT_EQ(host.calls.front(), "countdown-stop");
        EXPECT_FALSE(StoryManager::getInstance().isWaitingFor("anything")) << "the end screen empties the waits";
        // The same screen on top is not pushed again.
        level().onLevelEnd(false);
        EXPECT_EQ(host.screens().size(), 1u);
    }
}

TEST_F(StoryRuntime, EndingWithAnOutroPlaysItFirstAfterAReset)
{
    play(R"(
block "setup"
    test/hold "setup"
end
block "outro"
    test/await "seen"
end
)");
    update(0.0f);
    level().setFlag("kept?");
    // True asks for the outro. The level is reset and the outro block queued, but the level has
    // not ended yet.
    level().onLevelEnd(true);
    EXPECT_FALSE(level().isEnded());
    EXPECT_FALSE(level().hasFlag("kept?")) << "the level was reset before the outro";
    // The outro runs as a victory block, so the level ends the usual way once it finishes.
    EXPECT_TRUE(block("outro").mustFinish);
    update(0.0f);
    // The reset has taken "setup" out of the run; its hold would otherwise go on beside the outro.
    EXPECT_FALSE(block("setup").running);
    EXPECT_TRUE(host.screens().empty());
    StoryManager::getInstance().postGameEvent("seen");
    // The first update releases the outro's wait and finishes the block, the other two bring the
    // victory.
    update(0.0f, 3);
    EXPECT_TRUE(level().isEnded());
    EXPECT_EQ(host.screens(), (std::vector<std::string>{"NewVictoryScreen"}));
}

TEST_F(StoryRuntime, ADefeatInPlayModesOffersARestartThatResetsTheLevel)
{
    host.modeId = 3; // platformer
    play(R"(
block "setup"
    test/mark "setup"
end
block "lose"
    test/await "fall"
end
)");
    level().runDefeatBlock("lose"); // as the defeat command does
    update(0.0f);
    level().setFlag("f");
    StoryManager::getInstance().postGameEvent("fall");
    // Makes the host keep the request instead of answering it, so that the test can look at the
    // level while the offer is open and make the callbacks itself.
    host.loadingCallsBack = false;
    update(0.0f);
    EXPECT_TRUE(level().isDefeatOfferPending());
    EXPECT_EQ(host.lastLoading.characterType, "Hero");
    const float elapsedBefore = level().getElapsed();
    update(1.0f);
    EXPECT_EQ(level().getElapsed(), elapsedBefore + 1.0f) << "time counts while the offer is open";
    // The update with the open offer did not ask for a second loading screen.
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "screen:LoadingScreen"), 1);

    notes().clear();
    host.calls.clear();
    // The two callbacks are made by hand in the order in which a loading screen would come up and
    // then close.
    host.lastLoading.onAfterPush();
    host.lastLoading.onClosed();
    EXPECT_FALSE(level().isDefeatOfferPending());
    EXPECT_FALSE(level().hasFlag("f")) << "a soft restart resets the level";
    // The complete list for the restart; nothing in it loads a world, as the restart is a soft
    // one. No extra seconds were granted, hence "countdown+0".
    EXPECT_EQ(host.calls, (std::vector<std::string>{"backup", "camera-reset", "countdown+0", "music-restart",
                                                    "closeAll", "recording-restart", "unlock:Draw_Input"}));
    update(0.0f);
    EXPECT_EQ(notes(), (Notes{"setup"})) << "setup runs again";
}

TEST_F(StoryRuntime, ADefeatCallbackAfterTheLevelWasReplacedDoesNothing)
{
    host.modeId = 2;
    host.loadingCallsBack = false;
    play("block \"lose\"\nend\n");
    level().runDefeatBlock("lose");
    // An empty block finishes as soon as it starts, so the first update finishes it and the second
    // opens the offer.
    update(0.0f, 2);
    ASSERT_TRUE(level().isDefeatOfferPending());
    // A copy, because its callbacks are to be used after the level that made them is gone.
    const StoryLoadingRequest request = host.lastLoading;
    StoryManager::getInstance().stopCampaign();
    update(0.0f); // the old level is deleted
    host.calls.clear();
    // The level behind this callback no longer exists, so the callback has to notice that and
    // leave the host alone.
    request.onAfterPush();
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(StoryRuntime, RunnerDefeatsAreCountedAndTheStoryModeShowsTheDefeatScreen)
{
    // Same script and same defeat as in the second half of the test; only the mode and the
    // campaign type of the host differ.
    host.modeId = 2;
    host.campaignType = 9;
    play("block \"lose\"\nend\n");
    level().runDefeatBlock("lose");
    update(0.0f, 2);
    EXPECT_NE(std::find(host.calls.begin(), host.calls.end(), "runner-defeat"), host.calls.end());
    // The recording is stopped before the defeat is counted or any screen is shown.
    EXPECT_EQ(host.calls.front(), "recording-stop");

    host.calls.clear();
    host.modeId = 1;
    host.campaignType = 0;
    play("block \"lose\"\nend\n");
    level().runDefeatBlock("lose");
    update(0.0f, 2);
    EXPECT_EQ(host.screens(), (std::vector<std::string>{"DefeatScreen"}));
    // In this mode the defeat goes to its own screen and is not counted as a runner defeat.
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "runner-defeat"), 0);
}

} // namespace
