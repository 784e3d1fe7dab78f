// The trigger family's keys and argument kinds, the level-state triggers and the event
// triggers, played by real levels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "story/ScriptTriggers.h"
#include "story/TriggerTestSupport.h"
#include "world/GameClock.h"

namespace {

using Notes = std::vector<std::string>;
using storytest::TriggerFixture;
using Kind = StoryArgumentType;

// Adds nothing to the base; a class of its own gives the level-state tests their own suite name.
class TriggerState : public TriggerFixture {};
class TriggerEvents : public TriggerFixture {
protected:
    // Events travel as the hash of their full name. Posting only queues the event: waiting steps
    // are released at the next update, so a test has to call update() before it looks for an
    // effect.
    void post(const std::string& name) { StoryManager::getInstance().postGameEvent(StringHash(name)); }
};

TEST(TriggerFamily, EveryCommandIsRegisteredWithItsArgumentKinds)
{
    // A plain TEST without the fixture, so it registers the commands itself before it reads the
    // registry.
    registerStoryCommands();
    const StoryStepRegistry& registry = StoryStepRegistry::getInstance();
    size_t triggers = 0;
    // rfind() with position 0 can match at the start of the key only, which makes it a prefix
    // test.
    for (const std::string& key : registry.getKeys()) triggers += key.rfind("trigger/", 0) == 0 ? 1 : 0;
    // An exact total, so adding or removing a trigger command means changing this number too.
    EXPECT_EQ(triggers, 39u);

    // A sample of the family, not all 39. The kinds stand in the order in which the arguments are
    // written in a script, and an empty list means the command takes none.
    const struct {
        const char* key;
        std::vector<Kind> kinds;
    } cases[] = {
        {"trigger/entitiesCountInArea", {Kind::CellList, Kind::StringList, Kind::Int, Kind::String}},
        {"trigger/entityCountInArea", {Kind::CellList, Kind::String, Kind::Int, Kind::String}},
        {"trigger/pannedTo", {Kind::Point, Kind::Float}},
        {"trigger/cameraWait", {}},
        {"trigger/zoomed", {}},
        {"trigger/elementTabsSelected", {Kind::StringList}},
        {"trigger/someCellsOccupiedWithColor", {Kind::CellList, Kind::Int, Kind::StringList, Kind::String}},
        {"trigger/someCellsNotOccupiedWithColor", {Kind::CellList, Kind::Int, Kind::StringList}},
        {"trigger/cellsOccupiedWithType", {Kind::CellList, Kind::StringList, Kind::String}},
        {"trigger/multisCloning", {Kind::CellList, Kind::String}},
        {"trigger/sizeSelected", {Kind::Int}},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.key);
        std::unique_ptr<StoryStep> step = registry.create(StringHash(item.key));
        ASSERT_NE(step, nullptr);
        EXPECT_EQ(step->getKey(), item.key);
        EXPECT_EQ(step->getCategory(), "trigger");
        EXPECT_EQ(step->getArgumentTypes(), item.kinds);
    }
    // The class name and the key put the plural in different places, so the pairing is checked by
    // type. The temporary step lives until the end of the full expression, which keeps the pointer
    // from get() valid for the cast.
    EXPECT_NE(
        dynamic_cast<Trigger_ElementsTabSelected*>(registry.create(StringHash("trigger/elementTabsSelected")).get()),
        nullptr);
}

// ---------------------------------------------------------------- level state

TEST_F(TriggerState, FlagTriggersFollowTheLevelFlags)
{
    wait("trigger/flagDisabled \"never set\"");
    EXPECT_EQ(updatesUntilDone(), 1) << "a condition already true ends on the first tick";

    wait("trigger/flagEnabled \"open\"");
    EXPECT_EQ(updatesUntilDone(), 0);
    level().setFlag("open");
    EXPECT_EQ(updatesUntilDone(), 1);

    // Set by another block and cleared again later.
    wait("trigger/flagDisabled \"open\"", "block \"other\"\n script/unsetFlag \"open\"\nend\n");
    // Set after the level was started and before its first update, so the trigger finds the flag
    // set at its first tick. Without this it would finish at once, like the flag that was never
    // set above.
    level().setFlag("open");
    EXPECT_EQ(updatesUntilDone(), 0);
    // The second block runs beside "setup" and clears the flag, which ends the wait within one
    // update.
    level().run("other");
    EXPECT_EQ(updatesUntilDone(), 1);
}

TEST_F(TriggerState, TimeWaitsForItsHourOnTheBoardsClock)
{
    GameClock& clock = board().getClock();
    // The hour must match exactly, neither earlier nor later, and is not wrapped: 24 does not
    // match hour 0, and -1 does not match 23.
    const struct {
        int32_t hour;
        uint32_t clockHour;
        bool finishes;
    } cases[] = {
        {12, 12, true}, {12, 13, false}, {12, 11, false}, {0, 0, true}, {23, 23, true}, {24, 0, false}, {-1, 23, false},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(std::to_string(item.hour) + " at " + std::to_string(item.clockHour));
        clock.setHour(item.clockHour);
        wait("trigger/time " + std::to_string(item.hour));
        EXPECT_EQ(updatesUntilDone() != 0, item.finishes);
    }

    // Past the hour: it waits for the next day's.
    clock.setHour(13);
    wait("trigger/time 12");
    EXPECT_EQ(updatesUntilDone(), 0);
    // The level started at hour 13 is still polling, and the clock moving to 12 finishes it.
    clock.setHour(12);
    EXPECT_EQ(updatesUntilDone(), 1);
}

TEST_F(TriggerState, BoardTriggersKeepWaitingWithoutABoard)
{
    // Hour 5 is what "trigger/time 5" asks for, so that trigger would finish at once if it could
    // reach the board.
    board().getClock().setHour(5);
    // Clears only the current mode. The editor keeps its board, but the triggers can no longer get
    // to it.
    GameMode::setCurrent(nullptr);
    for (const char* trigger : {"trigger/time 5", "trigger/cellsEmpty [(1, 1)]", "trigger/entityAbsent \"Nobody\"",
                                "trigger/zoomedOut 0.0"}) {
        SCOPED_TRACE(trigger);
        wait(trigger);
        EXPECT_EQ(updatesUntilDone(), 0);
    }
    wait("trigger/flagDisabled \"x\"");
    EXPECT_EQ(updatesUntilDone(), 1) << "flags need no board";
}

// ---------------------------------------------------------------- events

TEST_F(TriggerEvents, EachTriggerWaitsForItsOwnEventName)
{
    // Tools, elements and features share the prefix "selected_", so the name alone tells them
    // apart. A size adds its number straight to "selected_brush", sign included. The last row
    // shows that a colour is matched as the text was written: with spaces after the commas, the
    // event without them does not finish it.
    const struct {
        const char* trigger;
        const char* event;
        const char* near; // a name that must not finish it
        bool finishes;
    } cases[] = {
        {"trigger/toolSelected \"Brush\"", "selected_Brush", "selected_brush", true},
        {"trigger/elementSelected \"Sand\"", "selected_Sand", "created_Sand", true},
        {"trigger/featureSelected \"Weather\"", "selected_Weather", "Weather", true},
        {"trigger/elementSelectedAnyOf [\"Sand\", \"Water\"]", "selected_Water", "selected_Lava", true},
        {"trigger/colorSelected [\"255,0,0,255\"]", "selectedColor_255,0,0,255", "selectedColor_255,0,0,254", true},
        {"trigger/elementTabsSelected [\"Powders\"]", "elementTabSelected_Powders", "selected_Powders", true},
        {"trigger/sizeSelected 3", "selected_brush3", "selected_brush#3", true},
        {"trigger/sizeSelected -2", "selected_brush-2", "selected_brush2", true},
        {"trigger/toolUsed \"Brush\"", "used_Brush", "selected_Brush", true},
        {"trigger/created \"Sand\"", "created_Sand", "created_Sand ", true},
        {"trigger/createdAnyOf [\"Walker\", \"Sand\"]", "created_Walker", "created_walker", true},
        {"trigger/special \"world_saved\"", "world_saved", "world_saved_", true},
        {"trigger/colorSelected [\"255, 0, 0, 255\"]", "selectedColor_255,0,0,255", "selectedColor_255,0,0,255 ",
         false},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.trigger);
        wait(item.trigger);
        // Parks the trigger before anything is posted. Otherwise the near name would be released
        // with nobody waiting, and its check would prove nothing.
        update();
        post(item.near);
        // Three updates pass with the near name released, and the trigger stays parked for the
        // right one below.
        EXPECT_EQ(updatesUntilDone(), 0);
        post(item.event);
        EXPECT_EQ(updatesUntilDone(), item.finishes ? 1 : 0) << "released at the next update";
    }
}

TEST_F(TriggerEvents, AnyOfListsFinishOnceAndLeaveNoWaits)
{
    // The text carries two more commands, so the block holds the trigger, the mark, the hold and
    // the "done" that wait() appends.
    wait("trigger/elementSelectedAnyOf [\"Sand\", \"Water\", \"Sand\"]\n test/mark \"after\"\n test/hold \"end\"");
    update();
    EXPECT_EQ(StoryManager::getInstance().getWaitingStepCount(), 2u) << "a name listed twice parks once";
    post("selected_Sand");
    post("selected_Water");
    // Both events are released in the same pass. If each of them advanced the block, it would
    // leave the hold and note "done".
    update();
    EXPECT_EQ(notes(), (Notes{"after", "end", "end:tick"}));
    EXPECT_EQ(StoryManager::getInstance().getWaitingStepCount(), 0u);
    // Nobody waits for this any more; the one new note is the hold's own tick.
    post("selected_Water");
    update();
    EXPECT_EQ(notes(), (Notes{"after", "end", "end:tick", "end:tick"})) << "no second advance";
    // Index 0 is the trigger, 1 the mark and 2 the hold, so the block moved past the trigger
    // exactly once.
    EXPECT_EQ(block("setup").getIndex(), 2);
}

TEST_F(TriggerEvents, EventsAreMatchedAtTheReleasePass)
{
    // Posted and released before the trigger parked: gone.
    wait("test/hold \"h\"");
    // The block is on its hold, so the event is released while no step waits for it. Events are
    // not kept for steps that park later.
    post("selected_Brush");
    update(1.0f / 22.0f, 2);
    wait("trigger/toolSelected \"Brush\"");
    EXPECT_EQ(updatesUntilDone(2), 0);

    // Posted after the trigger parked and before the next pass: it finishes, and the polling
    // trigger after it is started and ticked in the same update.
    wait("trigger/toolSelected \"Brush\"\n trigger/flagDisabled \"none\"");
    // This update parks the trigger, which is what sets this case apart from the one below, where
    // the post comes before the trigger's first update.
    update();
    post("selected_Brush");
    EXPECT_EQ(updatesUntilDone(), 1);

    // Posted in the same update the trigger starts in (before the level update): the release
    // came first, so the event does not count.
    wait("trigger/toolSelected \"Brush\"");
    post("selected_Brush");
    EXPECT_EQ(updatesUntilDone(2), 0);
}

TEST_F(TriggerEvents, AStoppedOrResetTriggerStopsWaiting)
{
    // The "stopper" block waits for a flag first, so the test decides when "setup" is stopped and
    // can check that the trigger was parked until then.
    wait("trigger/special \"go\"",
         "block \"stopper\"\n trigger/flagEnabled \"stop\"\n script/stopBlock \"setup\"\nend\n");
    update();
    level().run("stopper");
    EXPECT_TRUE(StoryManager::getInstance().isWaitingFor(StringHash("go")));
    level().setFlag("stop");
    // Two updates give the stopper time to see the flag and to stop the other block.
    update(1.0f / 22.0f, 2);
    EXPECT_FALSE(StoryManager::getInstance().isWaitingFor(StringHash("go"))) << "no empty wait list is kept";
    EXPECT_EQ(StoryManager::getInstance().getWaitingStepCount(), 0u);
    post("go");
    update(1.0f / 22.0f, 2);
    EXPECT_FALSE(done());

    // A loop back to it parks it anew.
    wait("trigger/special \"again\"\n test/mark \"passed\"\n script/loop");
    // The first update parks the trigger. Each later one releases it, notes "passed", loops back
    // and parks it again, so the next post finds it waiting. The loop comes before the appended
    // "done", which is therefore never noted.
    update();
    post("again");
    update();
    post("again");
    update();
    EXPECT_EQ(notes(), (Notes{"passed", "passed"}));
}

TEST_F(TriggerEvents, AnEmptyListParksNowhereAndHoldsForEver)
{
    for (const char* trigger : {"trigger/createdAnyOf []", "trigger/elementSelectedAnyOf []",
                                "trigger/colorSelected []", "trigger/elementTabsSelected []"}) {
        SCOPED_TRACE(trigger);
        wait(trigger);
        update();
        EXPECT_EQ(StoryManager::getInstance().getWaitingStepCount(), 0u);
        // The bare prefixes are the names that would result if an empty list were treated as a
        // list with one empty entry.
        post("created_");
        post("selected_");
        EXPECT_EQ(updatesUntilDone(), 0);
    }
}

} // namespace
