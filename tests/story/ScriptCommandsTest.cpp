// The "script" commands that keep flags, declare outcomes, lock and enable, and select tools,
// elements, colours and world features, run by real levels against real game modes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/CompositionRoot.h"
#include "entities/EntityNodeDepot.h"
#include "foundation/ConfigManager.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/JSONNode.h"
#include "modes/GameModeCreate.h"
#include "modes/GameModePlay.h"
#include "modes/tools/GameBoardTool.h"
#include "progress/Profile.h"
#include "story/ScriptCommands.h"
#include "story/StoryTestSupport.h"
#include "support/GameEventLog.h"
#include "support/RecordingTool.h"
#include "support/TestModeHost.h"
#include "world/ColorPaletteDepot.h"
#include "world/GameBoard.h"
#include "world/GameClock.h"
#include "world/TemperatureBehaviour.h"
#include "world/WeatherField.h"

namespace {

using Notes = std::vector<std::string>;

// A tool in the middle of a stroke, for the locks that must end it.
class StrokeTool : public testsupport::RecordingTool {
public:
    // The base constructor runs before journalLines is constructed, so it may keep this address
    // but must not write through it yet.
    explicit StrokeTool(int32_t kind) : RecordingTool(kind, &journalLines) {}
    // Marks a stroke as running without any input events, so a test can later see whether a lock
    // cleared the mark.
    void holdStroke() { strokeActive = true; }
    std::vector<std::string> journalLines;
};

// An editor whose tool a test may put in place.
class TestEditor : public GameModeCreate {
public:
    // The editor takes ownership and lets go of its previous tool, so a raw pointer to that
    // earlier tool must not be used after this call.
    void putTool(std::unique_ptr<GameBoardTool> next) { tool = std::move(next); }
};

// Each test gets a new fixture object, and with it a new editor and platformer. The factories are
// registered in SetUpTestSuite because GoogleTest runs that before constructing the first fixture;
// SetUp would be too late for the mode members.
class ScriptCommands : public storytest::StoryFixture {
protected:
    // The modes below make their tools at construction.
    static void SetUpTestSuite() { registerGameFactories(); }
    void SetUp() override
    {
        StoryFixture::SetUp();
        profile = std::make_shared<Profile>();
        ProfileManager::getInstance().setCurrentProfile(profile);
        // The editor is the current mode unless a test calls use(platformer) before its run.
        use(editor);
    }
    void TearDown() override
    {
        // The base is torn down while the mode and profile are still current. After that the
        // global pointers are cleared, because the modes are members and die with this fixture.
        StoryFixture::TearDown();
        GameMode::setCurrent(nullptr);
        ProfileManager::getInstance().setCurrentProfile(nullptr);
    }
    // Passes on a plain address without ownership, so the mode must outlive its time as the
    // current one.
    void use(GameMode& mode) { GameMode::setCurrent(&mode); }

    // Plays "setup" with the commands and runs enough updates for each to have its first tick.
    void run(const std::string& commands)
    {
        // The commands sit inside "setup", so they must not close the block themselves. The "done"
        // mark comes after them and shows that the script got past the last one. Blocks in
        // extraBlocks follow as separate blocks, and a test that needs others assigns the string
        // before calling run.
        play("block \"setup\"\n" + commands + "\n test/mark \"done\"\nend\n" + extraBlocks);
        // Eight steps of 1/22 s add up to about 0.36 s of level time. Tests that use script/wait
        // have to count this in.
        update(1.0f / 22.0f, 8);
    }

    // Looks the tool up anew at each call, because script commands may replace it. The current
    // mode must have a tool, as the pointer is dereferenced unchecked.
    GameBoardTool& tool() { return *GameMode::getCurrent()->getTool(); }

    std::shared_ptr<Profile> profile;
    TestEditor editor;
    GameModePlatformer platformer;
    // Default targets for the commands that call a block by name. "null" is a real block here, so
    // a lower-case name can be told from the special word NULL, which calls nothing.
    std::string extraBlocks = "block \"yes\"\n test/mark \"yes\"\nend\nblock \"no\"\n test/mark \"no\"\nend\n"
                              "block \"null\"\n test/mark \"lower-case null\"\nend\n";
};

// ---------------------------------------------------------------- flags

TEST_F(ScriptCommands, LevelFlagsSteerJumpsAtOnce)
{
    // The jump distance counts from the jump itself. With "open" set, the jump at index 1 goes to
    // 1 + 2 = 3, the unsetFlag, and passes over the mark at 2. The second jump finds the flag gone
    // and falls through to its mark.
    run(R"( script/setFlag "open"
 script/jump "open" 2
 test/mark "skipped"
 script/unsetFlag "open"
 script/unsetFlag "never set"
 script/jump "open" 2
 test/mark "not skipped")");
    EXPECT_EQ(notes(), (Notes{"not skipped", "done"}));
    // Also shows that unsetting a flag that was not set leaves no entry behind.
    EXPECT_TRUE(level().getFlags().empty());
}

TEST_F(ScriptCommands, ProfileFlagComparisonsAndPresenceChooseTheirBlock)
{
    profile->getFlags().setInteger("coins", 5);
    profile->getFlags().setBool("seen", true);
    // A flag whose value is 0 still counts as defined, which separates a presence check from a
    // check of the value.
    profile->getFlags().setInteger("zero", 0);
    // An empty "noted" means that no block is called. Unknown operators such as "=>" and " >" take
    // the "no" block although 5 is greater than 1. An absent flag does the same for "!=" 1, where
    // reading it as 0 would have given "yes". The boolean "seen" compares as 1.
    const struct {
        const char* command;
        const char* noted;
    } cases[] = {
        {R"(script/compareIntegerProfileFlagAndCall "coins" ">" 4 "yes" "no")", "yes"},
        {R"(script/compareIntegerProfileFlagAndCall "coins" ">=" 5 "yes" "no")", "yes"},
        {R"(script/compareIntegerProfileFlagAndCall "coins" "==" 6 "yes" "no")", "no"},
        {R"(script/compareIntegerProfileFlagAndCall "coins" "<=" 4 "yes" "no")", "no"},
        {R"(script/compareIntegerProfileFlagAndCall "coins" "<" 6 "yes" "no")", "yes"},
        {R"(script/compareIntegerProfileFlagAndCall "coins" "!=" 5 "yes" "no")", "no"},
        {R"(script/compareIntegerProfileFlagAndCall "coins" "=>" 1 "yes" "no")", "no"},
        {R"(script/compareIntegerProfileFlagAndCall "coins" " >" 1 "yes" "no")", "no"},
        {R"(script/compareIntegerProfileFlagAndCall "absent" "!=" 1 "yes" "no")", "no"},
        {R"(script/compareIntegerProfileFlagAndCall "absent" "!=" 1 "yes" "NULL")", ""},
        {R"(script/compareIntegerProfileFlagAndCall "seen" "==" 1 "yes" "no")", "yes"},
        {R"(script/compareIntegerProfileFlagAndCall "coins" "<" 1 "yes" "null")", "lower-case null"},
        {R"(script/ifProfileFlagDefinedCall "zero" "yes" "no")", "yes"},
        {R"(script/ifProfileFlagDefinedCall "absent" "yes" "no")", "no"},
        {R"(script/ifProfileFlagDefinedCall "absent" "yes" "NULL")", ""},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.command);
        // Notes pile up across runs, so each row starts with an empty list.
        notes().clear();
        run(std::string(" ") + item.command);
        const Notes expected = *item.noted ? Notes{item.noted, "done"} : Notes{"done"};
        EXPECT_EQ(notes(), expected) << "the block is called and this one goes on after it";
    }
    notes().clear();
    // 5 > 1 picks the first name, and its trailing space makes it an ordinary block name that is
    // looked up and not found.
    run(R"( script/compareIntegerProfileFlagAndCall "coins" ">" 1 "NULL " "no")");
    EXPECT_TRUE(log->contains("Block \"NULL \" not found!")) << "NULL is matched exactly";
}

TEST_F(ScriptCommands, ProfileFlagsAreStoredRemovedAndSaved)
{
    int saves = 0;
    struct SaveEar : qz::tools::GlobalListener {
        // Listens from construction on, so it has to exist before the run whose requests it
        // counts.
        explicit SaveEar(int& saves) : saves(saves) { notifier().addListener(this, "profile_save_requested"); }
        void onEvent(const std::string&, const qz::tools::Any&) override { ++saves; }
        int& saves;
    } ear(saves);
    run(R"( script/setIntegerProfileFlag "level" 7
 script/removeProfileFlag "absent")");
    // Delivers events that are still queued, so that the count is complete before it is read.
    qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    EXPECT_EQ(profile->getFlags().getInteger("level", 0), 7);
    EXPECT_EQ(saves, 2) << "removing an absent flag still asks for a save";
    // Runs after the count has been checked, because this removal is a further command that may
    // ask for a save.
    run(R"( script/removeProfileFlag "level")");
    EXPECT_FALSE(profile->getFlags().has("level"));
}

// ---------------------------------------------------------------- outcomes

TEST_F(ScriptCommands, VictoryBlocksBannerTheFirstAndWinWithTheLast)
{
    // The waits are chosen against the elapsed time. After run about 0.36 s have passed; three
    // steps of 0.5 s make about 1.86 s, so "a" is finished and "b" is not. Four more steps make
    // about 3.86 s, past both.
    extraBlocks = "block \"a\"\n script/wait 1\nend\nblock \"b\"\n script/wait 2\nend\n";
    run(R"( script/victory "a" "Goal/A"
 script/victory "b" "Goal/B"
 script/victory "missing" "Goal/C")");
    EXPECT_TRUE(log->contains("[StoryLevel::run] No block with id missing!"));
    EXPECT_EQ(block("a").objectiveText, "Goal/A");
    update(0.5f, 3);
    EXPECT_EQ(host.calls, (Notes{"banner:Goal/A"})) << "the first finished condition, in the story mode";
    EXPECT_FALSE(level().isEnded());
    update(0.5f, 4);
    EXPECT_TRUE(level().isEnded()) << "the second ends the level";
    // Only this banner is counted, so other host calls made when the level ends do not matter
    // here.
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "banner:Goal/B"), 0);
}

TEST_F(ScriptCommands, WinVictoryCompletesConditionsAndDefeats)
{
    // "goal" holds and loops, so the level can end here only because winVictory completes the
    // block from outside.
    extraBlocks = "block \"goal\"\n test/hold \"goal\"\n script/loop\nend\n"
                  "block \"watch\"\n test/hold \"watch\"\nend\n";
    run(R"( script/victory "goal" "Goal")");
    update();
    // Uses play directly, with "setup" written out in full, so the updates are the test's own and
    // there is no "done" mark.
    play("block \"setup\"\n script/victory \"goal\" \"Goal\"\n script/winVictory \"goal\"\nend\n" + extraBlocks);
    update(0.1f, 4);
    EXPECT_TRUE(level().isEnded()) << "a looping condition completed still counts";

    // Drops the calls made by the first level, so that screens() below reports the second one
    // alone.
    host.calls.clear();
    host.modeId = GameMode::STORY;
    // "watch" is registered as a defeat, yet winVictory completes it all the same. The role given
    // to the block decides the outcome, not the name of the command that completes it. An unknown
    // block is logged.
    play("block \"setup\"\n script/defeat \"watch\"\n script/winVictory \"watch\"\n script/winVictory \"nope\"\nend\n" +
         extraBlocks);
    update(0.1f, 4);
    EXPECT_TRUE(log->contains("Block \"nope\" not found!"));
    EXPECT_EQ(host.screens(), (Notes{"DefeatScreen"})) << "a completed defeat block loses the level";
}

TEST_F(ScriptCommands, HintsAreListedWithTheirTextsAndReportsGoOut)
{
    extraBlocks = "block \"tip\"\n test/mark \"tip\"\nend\n";
    // A second hint on the same block overwrites its text but adds another list entry, hence two
    // entries and "Hint/Two". The missing block adds none.
    run(R"( script/hint "tip" "Hint/One"
 script/hint "tip" "Hint/Two"
 script/hint "missing" "Hint/Three"
 script/trackTutorialAdvanced "Step 3"
 script/progress 5)");
    EXPECT_EQ(level().hintBlocks().size(), 2u) << "twice on one block lists it twice";
    EXPECT_EQ(block("tip").objectiveText, "Hint/Two");
    EXPECT_TRUE(block("tip").hint);
    EXPECT_TRUE(log->contains("[StoryLevel::setAsHint] No block with id missing!"));
    EXPECT_EQ(std::count(notes().begin(), notes().end(), "tip"), 0) << "a hint does not start";
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "tutorial:Step 3"), 1);
    // script/progress is the last command before the mark, so a final "done" shows that the script
    // went on past it.
    EXPECT_EQ(notes().back(), "done") << "progress outside a mission does nothing";
}

// ---------------------------------------------------------------- locks and enables

TEST_F(ScriptCommands, LocksInTheEditorAndThePlatformer)
{
    // Draw_Input stands in both lock-all rows with opposite results: it stays unlocked in the
    // editor and is locked in the platformer. In the "set" row two locks are undone by one unlock.
    // In the group row Oil is unlocked and locked again, and the empty list changes nothing.
    const struct {
        const char* name;
        const char* commands;
        std::vector<std::string> unlocked;
        std::vector<std::string> locked;
        bool platformer;
    } cases[] = {
        {"lock all, unlock water (editor)",
         " script/lockAll\n script/elementUnlock \"Water\"",
         {"Water", "Draw_Input"},
         {"Sand", "Brush"},
         false},
        {"lock all, unlock water (platformer)",
         " script/lockAll\n script/elementUnlock \"Water\"",
         {"Water"},
         {"Draw_Input", "Sand"},
         true},
        {"unlock all, lock water",
         " script/unlockAll\n script/elementLock \"Water\"",
         {"Sand", "Brush"},
         {"Water"},
         false},
        {"a set, not a count",
         " script/unlockAll\n script/elementLock \"Water\"\n script/elementLock \"Water\"\n script/elementUnlock "
         "\"Water\"",
         {"Water"},
         {},
         false},
        {"groups and features",
         " script/lockAll\n script/elementUnlockGroup [\"Sand\", \"Oil\"]\n script/elementLockGroup [\"Oil\"]\n"
         " script/featureUnlock \"Weather\"\n script/toolUnlock \"Line\"\n script/elementLockGroup []",
         {"Sand", "Weather", "Line"},
         {"Oil", "Time"},
         false},
        {"feature and tool locks",
         " script/unlockAll\n script/featureLock \"Time\"\n script/toolLock \"Bucket\"\n script/toolUnlock \"Bucket\"",
         {"Bucket"},
         {"Time"},
         false},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        // The cast gives both arms of the conditional a common type; the two mode classes are
        // unrelated apart from their base, and the expression would not compile without it.
        GameMode& mode = item.platformer ? static_cast<GameMode&>(platformer) : editor;
        use(mode);
        // The modes keep their locks from row to row, so each row's commands begin with lockAll or
        // unlockAll. A new row needs the same start.
        run(item.commands);
        for (const std::string& name : item.unlocked) EXPECT_TRUE(mode.isUnlocked(name)) << name;
        for (const std::string& name : item.locked) EXPECT_FALSE(mode.isUnlocked(name)) << name;
    }
}

TEST_F(ScriptCommands, EnablesChangeOnlyTheEditorAndFreeElementsAreUnlocked)
{
    // Commands apply in order: everything goes off, Sand and Water come on, then Water goes off
    // again. Lava stays off because no list names it.
    run(" script/disableAll\n script/elementEnable [\"Sand\", \"Water\"]\n script/elementDisable [\"Water\"]");
    EXPECT_TRUE(editor.isElementEnabled("Sand"));
    EXPECT_FALSE(editor.isElementEnabled("Water"));
    EXPECT_FALSE(editor.isElementEnabled("Lava"));
    run(" script/enableAll\n script/elementDisable [\"Lava\"]");
    EXPECT_TRUE(editor.isElementEnabled("Water"));
    EXPECT_FALSE(editor.isElementEnabled("Lava"));

    use(platformer);
    // Gold is allowed after lockAll, so both its unlocked and its free state must come from
    // allowUseElements. Sand is disabled by name and by disableAll, and still reports as enabled
    // in this mode.
    run(" script/elementDisable [\"Sand\"]\n script/disableAll\n script/lockAll\n script/allowUseElements "
        "[\"Gold\"]\n script/elementEnable []");
    EXPECT_TRUE(platformer.isElementEnabled("Sand")) << "every element counts as enabled outside the editor";
    EXPECT_TRUE(platformer.isUnlocked("Gold"));
    EXPECT_TRUE(platformer.isElementFree(StringHash("Gold")));
    EXPECT_FALSE(platformer.isElementFree(StringHash("Sand")));
}

TEST_F(ScriptCommands, ToolLocksEndTheStrokeOfTheirOwnToolOnly)
{
    // The held tool is a Brush. Locking Line leaves its stroke running, while locking Brush or
    // Draw_Input ends it.
    const struct {
        const char* lockName;
        bool ends;
    } cases[] = {{"Line", false}, {"Brush", true}, {"Draw_Input", true}};
    for (const auto& item : cases) {
        SCOPED_TRACE(item.lockName);
        auto stroke = std::make_unique<StrokeTool>(GameBoardTool::Brush);
        // Ownership moves to the editor on the next line, so this pointer is good only while that
        // tool stays in place. The commands below select no other tool.
        StrokeTool* held = stroke.get();
        editor.putTool(std::move(stroke));
        held->holdStroke();
        // unlockAll clears the lock left by the previous row. The argument 2 shows that a value
        // other than 1 also switches saving on.
        run(std::string(" script/unlockAll\n script/toolLock \"") + item.lockName + "\"\n script/setSaveForUndo 2");
        EXPECT_EQ(held->isStrokeActive(), !item.ends);
        EXPECT_TRUE(held->isSaveForUndo());
    }
    run(" script/setSaveForUndo 0");
    EXPECT_FALSE(tool().isSaveForUndo());
}

// ---------------------------------------------------------------- selection

TEST_F(ScriptCommands, ToolSetChoosesToolsErasingAndSizes)
{
    // Rows depend on their order, since the editor keeps its tool between runs. Size 3 set on Line
    // does not follow to Brush, which has 1. Eraser is the Brush in erase mode and keeps the size
    // 9 set just before. The last row names no valid tool, so Bucket from the row above stays.
    const struct {
        const char* commands;
        int32_t kind;
        uint32_t size;
        bool erasing;
    } cases[] = {
        {" script/toolSet \"Line\"\n script/toolSet \"Size_3\"", GameBoardTool::Line, 3, false},
        {" script/toolSet \"Brush\"", GameBoardTool::Brush, 1, false},
        {" script/toolSet \"Size_9\"\n script/toolSet \"Eraser\"", GameBoardTool::Brush, 9, true},
        {" script/toolSet \"Bucket\"", GameBoardTool::Bucket, 1, false},
        {" script/toolSet \"Size_10\"\n script/toolSet \"brush\"", GameBoardTool::Bucket, 1, false},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.commands);
        run(item.commands);
        EXPECT_EQ(tool().getKind(), item.kind);
        EXPECT_EQ(tool().getBrushSize(), item.size);
        EXPECT_EQ(tool().isEraseMode(), item.erasing);
    }
    EXPECT_TRUE(log->contains("No tool named Size_10!"));
    EXPECT_TRUE(log->contains("No tool named brush!"));
}

TEST_F(ScriptCommands, ElementSetPicksTheToolThatDrawsIt)
{
    // The template's properties configure the tool that elementSet picks: its kind, the tools to
    // lock, the snap and the placing rules. The offset has one number on purpose, to show that an
    // incomplete one is ignored.
    auto* walker = qz::tools::JSONNode::parse(R"({"type": "ScriptTestWalker", "properties": {
        "tool": "EntityPath", "locked": ["Brush"], "snap": 4, "drawOnce": true, "placingOffset": [1.5]}})");
    ASSERT_TRUE(EntityNodeDepot::getInstance().addTemplate(walker, "test"));

    run(" script/toolSet \"Pickaxe\"\n script/toolSet \"Size_5\"\n script/elementSet \"Sand\"");
    EXPECT_EQ(tool().getKind(), GameBoardTool::Brush) << "never the pickaxe after an element";
    EXPECT_EQ(tool().getBrushSize(), 5u) << "the pickaxe's size";
    EXPECT_EQ(tool().getElement(), StringHash("Sand"));

    // Everything is unlocked first, so the lock on Brush found below must come from the template's
    // "locked" list.
    run(" script/unlockAll\n script/elementSet \"ScriptTestWalker\"");
    EXPECT_EQ(tool().getKind(), GameBoardTool::EntityPath);
    EXPECT_EQ(tool().getBrushSize(), 1u);
    EXPECT_EQ(tool().snap, 4);
    EXPECT_TRUE(tool().drawOnce);
    EXPECT_EQ(tool().placingOffset.x, 0.0f) << "an offset of one number is skipped";
    EXPECT_FALSE(editor.isUnlocked("Brush"));
    EXPECT_EQ(tool().getElement(), StringHash("ScriptTestWalker"));

    // The variant does not inherit from "ScriptTestWalker": it gets another tool, and the snap of
    // 4 is back at 0.
    run(" script/elementSet \"ScriptTestWalker/Red\"");
    EXPECT_EQ(tool().getKind(), GameBoardTool::EntityPlacing) << "a variant without a template of its own";
    EXPECT_EQ(tool().snap, 0);
}

TEST_F(ScriptCommands, ColoursArePostedStoredModuloAndRefusedWhenIncomplete)
{
    // Has to be created before the run, so that it hears the event posted during it.
    testsupport::GameEventLog events;
    run(" script/colorSet \"0,128,255,255\"");
    EXPECT_EQ(events.count("selectedColor_0,128,255,255"), 1);
    EXPECT_EQ(tool().getElement(), StringHash("Color"));
    // Each part is read as a leading number and stored modulo 256: 300 becomes 300 - 256 = 44,
    // "0x" gives 0, and "44tail" gives 44. Spaces before a number are accepted.
    run(" script/colorSet \" 300, 0,0x, 44tail\"");
    const ColorPaletteDepot::Color4 expected{44, 0, 0, 44};
    EXPECT_EQ(ColorPaletteDepot::getInstance().currentColor, expected);

    // The assembler refuses these texts itself; the bytes of a file that holds them anyway are
    // made from a valid text of the same length.
    const struct {
        // The rows hold three numbers only, a part that does not start with a digit, an empty
        // part, and spaces in place of commas.
        std::string bad;
        std::string placeholder;
    } refusals[] = {
        {"255,0,0", "1,2,3,4"}, {"a,0,0,255", "1,1,1,255"}, {"255,0,,255", "255,0,1,25"}, {"0 0 0 0", "0,0,0,0"}};
    for (const auto& item : refusals) {
        SCOPED_TRACE(item.bad);
        std::string bytes =
            storytest::assembled("block \"setup\"\n script/colorSet \"" + item.placeholder + "\"\nend\n");
        // bad.size() is used as the length to cut out, which fits only while both texts are
        // equally long; "255,0,0" and "1,2,3,4" both have 7 characters.
        bytes.replace(bytes.find(item.placeholder), item.bad.size(), item.bad);
        // Without this, the refusal logged for an earlier row would satisfy the check for a later
        // one.
        log->clear();
        StoryLevel refused;
        EXPECT_FALSE(refused.loadFromData(bytes, "colour.script"));
        // A refused script leaves no partly loaded blocks in the level.
        EXPECT_TRUE(refused.getBlocks().empty());
        EXPECT_TRUE(log->contains("[StoryLevel] colour.script refused: script/colorSet needs four numbers"));
    }
}

TEST_F(ScriptCommands, FeatureSetChangesTheWorld)
{
    ASSERT_TRUE(editor.createGameBoard(16, 16));
    GameBoard& board = *editor.getBoard();
    // Switched off beforehand, so that the later check shows "Rain" turning the weather on as well
    // as setting its state.
    board.getWeather()->enabled = false;
    run(R"( script/featureSet "Time" "Night"
 script/featureSet "Weather" "Rain"
 script/featureSet "Temperature" "Show"
 script/featureSet "Temperature" "Hot")");
    EXPECT_EQ(board.getClock().getHour(), 0u);
    EXPECT_TRUE(board.getWeather()->enabled);
    EXPECT_EQ(board.getWeather()->humidity_state, static_cast<uint32_t>(WeatherField::RAIN));
    EXPECT_TRUE(board.getTemperature()->visible);
    EXPECT_EQ(board.getTemperature()->roomTemp, board.getTweaks().getValue(Tweak::HotTemp));

    // "Teatime" comes after "Noon" and "Pause", so the hour of 12 and the paused clock also show
    // that an unknown value changes neither. Unknown names are logged and the script carries on.
    run(R"( script/featureSet "Time" "Noon"
 script/featureSet "Time" "Pause"
 script/featureSet "Weather" "No"
 script/featureSet "Time" "Teatime"
 script/featureSet "Season" "Spring")");
    EXPECT_EQ(board.getClock().getHour(), 12u);
    EXPECT_TRUE(board.getClock().getIsPaused());
    EXPECT_FALSE(board.getWeather()->enabled);
    EXPECT_TRUE(log->contains("[Script_FeatureSet::tick] For Time, no value named Teatime!"));
    EXPECT_TRUE(log->contains("[Script_FeatureSet::tick] No feature named Season!"));

    int told = 0;
    struct Ear : qz::tools::GlobalListener {
        explicit Ear(int& told) : told(told) { notifier().addListener(this, "updateGameRenderConfiguration"); }
        void onEvent(const std::string&, const qz::tools::Any&) override { ++told; }
        int& told;
    } ear(told);
    // Cleared first, so that a true value afterwards can only have been set since this point.
    board.getBackground().changed = false;
    run(R"( script/featureSet "Background" "Hide"
 script/featureSet "Background" "Forest")");
    // No dispatchPendingEvents call comes before this check, unlike in the save test. The count is
    // 1 after two commands, so they do not both raise the event.
    EXPECT_EQ(told, 1) << "the renderer is told at once";
    EXPECT_TRUE(board.getBackground().changed) << "a named background replaces the world's";
}

} // namespace
