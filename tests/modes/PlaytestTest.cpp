// The editor's play test: the world's lock configuration rules the test, the element screen
// ends it, stopping brings the world back, quiet ends keep what undo or restore produced; the
// editing time, the held keys and a loaded world's configuration.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "WorldFilesFixture.h"
#include "base/Event.h"
#include "modes/tools/GameBoardTool.h"
#include "render/KRVCamera.h"
#include "story/StoryCampaign.h"
#include "story/StoryManager.h"
#include "support/EventRecorder.h"

using namespace modetest;

namespace {

// Each case gets a fresh 16 x 16 editor that is also the current mode, so play test calls, global
// notifier events and the lock queries act on the same object.
class PlaytestTest : public WorldFilesFixture {
protected:
    void SetUp() override
    {
        WorldFilesFixture::SetUp();
        editor = editorWith(worldNamed("Test me"), 16, 16);
        GameMode::setCurrent(editor.get());
    }
    void TearDown() override
    {
        // The current mode is a raw pointer to the editor, so it is cleared before the editor is
        // destroyed. The campaign sits in a singleton and would otherwise carry over into the next
        // case.
        GameMode::setCurrent(nullptr);
        editor.reset();
        StoryManager::getInstance().setCurrentCampaign(nullptr);
        WorldFilesFixture::TearDown();
    }

    std::unique_ptr<GameModeCreate> editor;
    // Records these three names only. The cases call dispatch() before count(), because the
    // editor's announcements are posted and reach the recorder on dispatch.
    testsupport::EventRecorder events{{"started_playtest", "stopped_playtest", "game_state_saved"}};
};

TEST_F(PlaytestTest, TheWorldsConfigurationRulesTheTest)
{
    struct Case {
        bool unlocking;
        std::set<std::string> names;
        std::set<std::string> open; // of the names below
    };
    // Mixes names that the configurations list with names they leave out. The two InfoScreen names
    // appear in neither list of open names, so a running test has to lock them under both
    // configurations.
    const std::set<std::string> probe = {"Brush", "Bucket",           "Line",           "Draw_Input",
                                         "Pan",   "InfoScreen_Share", "InfoScreen_Save"};
    // The flag decides how the names are read. With true they are the exceptions that get locked:
    // Bucket closes while Brush, Line and Pan stay open. With false they are the ones left open:
    // Brush stays while Line, Bucket and Pan close. Draw_Input stays open in both rows although
    // neither lists it.
    const Case cases[] = {
        {true, {"Bucket"}, {"Brush", "Line", "Draw_Input", "Pan"}},
        {false, {"Brush"}, {"Brush", "Draw_Input"}},
    };
    for (const Case& c : cases) {
        editor->setLocks(c.unlocking, c.names);
        editor->startPlaytest("");
        ASSERT_TRUE(editor->isPlaytesting());
        for (const std::string& name : probe) {
            EXPECT_EQ(editor->isUnlocked(name), c.open.count(name) != 0) << name << " with " << c.unlocking;
        }
        editor->stopPlaytest();
        // The configuration binds only while the test runs. Once stopped, even the names it had
        // locked are open again for editing.
        for (const std::string& name : probe) EXPECT_TRUE(editor->isUnlocked(name)) << name << " after the test";
    }
    // One show and one end per configuration, in turn. A start that was refused or a stop that did
    // nothing would leave a gap in this list.
    EXPECT_EQ(host.hudCalls, (std::vector<std::string>{"showPlaytestExitIcon", "endPlaytestHud", "showPlaytestExitIcon",
                                                       "endPlaytestHud"}));
}

TEST_F(PlaytestTest, StoppingBringsTheWorldBackAndUndoDoesNotReturnToTheTest)
{
    // Rock goes in before the start and so belongs to the checkpoint. The Sand and the removal
    // that follow the start are the test's own changes, which stopping has to throw away.
    put(*editor->getBoard(), 2, 2, "Rock");
    editor->startPlaytest("");
    events.dispatch();
    EXPECT_EQ(events.count("started_playtest"), 1);
    EXPECT_EQ(events.count("game_state_saved"), 1);
    // Undo works with a single backup board, so a stroke that took a checkpoint during the test
    // would replace the world that stopPlaytest() brings back.
    EXPECT_FALSE(editor->getTool()->isSaveForUndo()) << "strokes take no checkpoints in a test";
    put(*editor->getBoard(), 9, 9, "Sand");
    editor->getBoard()->getGrid()->removeParticleAt(2, 2);

    editor->stopPlaytest();
    EXPECT_FALSE(editor->isPlaytesting());
    EXPECT_EQ(typeAt(*editor->getBoard(), 2, 2), "Rock");
    EXPECT_EQ(typeAt(*editor->getBoard(), 9, 9), "");
    EXPECT_TRUE(editor->getTool()->isSaveForUndo());
    events.dispatch();
    EXPECT_EQ(events.count("stopped_playtest"), 1);

    // Elsewhere an undo exchanges the two boards. Here that would bring back the tested board,
    // with Sand at 9,9 and no Rock at 2,2, so both cells are checked.
    editor->undo();
    EXPECT_EQ(typeAt(*editor->getBoard(), 9, 9), "") << "the tested state is gone";
    EXPECT_EQ(typeAt(*editor->getBoard(), 2, 2), "Rock");

    editor->stopPlaytest(); // not running: nothing
    events.dispatch();
    EXPECT_EQ(events.count("stopped_playtest"), 1);
}

TEST_F(PlaytestTest, OpeningTheElementScreenStopsTheTestOtherPopupsDoNot)
{
    put(*editor->getBoard(), 4, 4, "Rock");
    editor->startPlaytest("");
    // The missing Rock tells a real restore from a mere change of the playtesting flag: it can
    // come back only with the checkpoint.
    editor->getBoard()->getGrid()->removeParticleAt(4, 4);
    // sendEvent runs its listeners before it returns, so the checks follow directly, without a
    // dispatch().
    qz::tools::GlobalNotifier::getInstance().sendEvent("popup_push", qz::tools::Any(std::string("WorldMenu")));
    EXPECT_TRUE(editor->isPlaytesting());
    qz::tools::GlobalNotifier::getInstance().sendEvent("popup_push", qz::tools::Any(std::string("ElementScreen")));
    EXPECT_FALSE(editor->isPlaytesting());
    EXPECT_EQ(typeAt(*editor->getBoard(), 4, 4), "Rock");
    // Outside a test the element screen changes nothing.
    put(*editor->getBoard(), 5, 5, "Sand");
    qz::tools::GlobalNotifier::getInstance().sendEvent("popup_push", qz::tools::Any(std::string("ElementScreen")));
    EXPECT_EQ(typeAt(*editor->getBoard(), 5, 5), "Sand");
}

TEST_F(PlaytestTest, UndoRestoreOrADroppedBackupEndTheTestQuietly)
{
    enum Way { Undo, Restore, Drop };
    // The three ways share one editor, so each pass also shows that the end before it left the
    // editor able to start a new test.
    for (const Way way : {Undo, Restore, Drop}) {
        editor->startPlaytest("");
        put(*editor->getBoard(), 7, 7, "Sand");
        // Delivers and then forgets what the start posted and showed. The lists checked below
        // therefore hold only what the end of the test caused.
        events.dispatch();
        events.clear();
        host.hudCalls.clear();
        if (way == Undo) editor->undo();
        if (way == Restore) editor->restoreCheckpoint();
        if (way == Drop) editor->dropBackup();
        EXPECT_FALSE(editor->isPlaytesting()) << way;
        EXPECT_TRUE(editor->isUnlocked("Bucket")) << way;
        EXPECT_TRUE(editor->getTool()->isSaveForUndo()) << way;
        EXPECT_EQ(host.hudCalls, std::vector<std::string>{"endPlaytestHud"}) << way;
        events.dispatch();
        EXPECT_EQ(events.count("stopped_playtest"), 0) << "no announcement " << way;
        // Undo and restore return to the checkpoint taken at the start, before the Sand was put.
        // Dropping the backup discards that checkpoint and keeps the board in play, so there the
        // Sand stays.
        EXPECT_EQ(typeAt(*editor->getBoard(), 7, 7), way == Drop ? "Sand" : "") << way;
        editor->getBoard()->getGrid()->removeParticleAt(7, 7);
    }
}

TEST_F(PlaytestTest, ATestScriptRunsAndTheCampaignBeforeItStops)
{
    // A campaign is already set, so the checks can tell a replaced campaign from a first one. It
    // does not come back afterwards: after the stop there is no current campaign at all.
    StoryManager::getInstance().setCurrentCampaign(std::make_unique<StoryCampaign>("Before"));
    editor->startPlaytest("HumanJobs");
    const StoryCampaign* campaign = StoryManager::getInstance().getCurrentCampaign();
    ASSERT_NE(campaign, nullptr);
    // The path is built from the bare script name: "HumanJobs" gains the folder in front and the
    // .script ending.
    EXPECT_EQ(campaign->getScriptPath(), "GeneralScripts/HumanJobs.script");
    editor->startPlaytest("Other"); // already testing: nothing
    EXPECT_EQ(StoryManager::getInstance().getCurrentCampaign()->getScriptPath(), "GeneralScripts/HumanJobs.script");
    editor->stopPlaytest();
    EXPECT_EQ(StoryManager::getInstance().getCurrentCampaign(), nullptr);
}

TEST_F(PlaytestTest, TheCameraRemembersTheViewOfTheTestsStart)
{
    KRVCamera* camera = editor->getCamera();
    // The offset differs from zero in both axes and in sign, so a stored view that left out the
    // shake or mixed up the axes would fail: x has to be the target plus 1, y the target minus 2.
    camera->shake.offset = cocos2d::Vec2(1.0f, -2.0f);
    const cocos2d::Vec2 target = camera->getTarget();
    editor->startPlaytest("");
    EXPECT_FLOAT_EQ(camera->storedView.x, target.x + 1.0f);
    EXPECT_FLOAT_EQ(camera->storedView.y, target.y - 2.0f);
    EXPECT_FLOAT_EQ(camera->storedView.zoom, camera->getZoom());
}

TEST_F(PlaytestTest, EditingTimeCountsOnlyUnderTheGameplayScene)
{
    editor->update(0.5f);
    editor->update(0.25f);
    // 0.5 and 0.25 are exact in binary, so their sum of 0.75 can be compared without a tolerance.
    EXPECT_DOUBLE_EQ(editor->editTime, 0.75);
    // With the gameplay scene away, the full second passed to update() adds nothing and the time
    // stays at 0.75.
    host.gameplay = false;
    editor->update(1.0f);
    EXPECT_DOUBLE_EQ(editor->editTime, 0.75);
    host.gameplay = true;
    ASSERT_TRUE(editor->createGameBoard(8, 8));
    EXPECT_DOUBLE_EQ(editor->editTime, 0.0);
    // The count is 2 because the set-up's board started the music once and the 8 x 8 board did so
    // again.
    EXPECT_EQ(host.musicStarts, 2) << "each new board starts the editor's music";
}

TEST_F(PlaytestTest, HeldKeysAreNotedUnderTheGameplaySceneOnly)
{
    using Key = cocos2d::EventKeyboard::KeyCode;
    struct Case {
        Key key;
        // A pointer to member, so each row names the flag its key drives and one loop can check
        // them all.
        uint8_t GameModeCreate::HeldKeys::*flag;
    };
    const Case cases[] = {
        {Key::KEY_LEFT_ARROW, &GameModeCreate::HeldKeys::left},   {Key::KEY_A, &GameModeCreate::HeldKeys::left},
        {Key::KEY_RIGHT_ARROW, &GameModeCreate::HeldKeys::right}, {Key::KEY_D, &GameModeCreate::HeldKeys::right},
        {Key::KEY_UP_ARROW, &GameModeCreate::HeldKeys::up},       {Key::KEY_W, &GameModeCreate::HeldKeys::up},
        {Key::KEY_DOWN_ARROW, &GameModeCreate::HeldKeys::down},   {Key::KEY_S, &GameModeCreate::HeldKeys::down},
        {Key::KEY_KP_PLUS, &GameModeCreate::HeldKeys::zoomIn},    {Key::KEY_PLUS, &GameModeCreate::HeldKeys::zoomIn},
        {Key::KEY_KP_MINUS, &GameModeCreate::HeldKeys::zoomOut},  {Key::KEY_MINUS, &GameModeCreate::HeldKeys::zoomOut},
    };
    for (const Case& c : cases) {
        const int32_t code = static_cast<int32_t>(c.key);
        EXPECT_TRUE(editor->onKey(KeyEvent(1, code))) << code;
        EXPECT_EQ(editor->getHeldKeys().*c.flag, 1) << code;
        // The release must clear the flag before the next row, since neighbouring rows share one.
        // If the left arrow left it at 1, the check for A would pass without A doing anything.
        EXPECT_TRUE(editor->onKey(KeyEvent(0, code))) << code;
        EXPECT_EQ(editor->getHeldKeys().*c.flag, 0) << code;
    }
    // A key without a binding answers false, which marks it as not handled.
    EXPECT_FALSE(editor->onKey(KeyEvent(1, static_cast<int32_t>(Key::KEY_Q))));
    host.gameplay = false;
    // W was accepted in the table above, so only the absent gameplay scene can explain the refusal
    // and the flag staying 0.
    EXPECT_FALSE(editor->onKey(KeyEvent(1, static_cast<int32_t>(Key::KEY_W))));
    EXPECT_EQ(editor->getHeldKeys().up, 0);
}

} // namespace
