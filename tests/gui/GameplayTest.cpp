// The gameplay scene without a GL context (no render node): the bar variants by mode and
// world, lock states and tutorial flags, the tool and size choices, the countdown stopwatch,
// the exit flow, the level counters and the GUI atlas the scene holds.
#include "GameplayFixture.h"
#include "foundation/Localization.h"
#include "renderer/TextureCache.h"
#include "components/control/PlayerControl.h"
#include "gui/gameplay/arcade/ArcadeScreen.h"
#include "gui/gameplay/arcade/ArcadeServices.h"
#include "gui/ScreenEvents.h"
#include "gui/widgets/MessageWidget.h"

namespace {

using gameplaytest::BackupMode;
using gameplaytest::startMode;
using GameplayTest = gameplaytest::GameplayFixture;

TEST_F(GameplayTest, TheBarVariantFollowsTheModeAndTheWorld)
{
    // The names in present and absent are paths below "top/TopBar/", so an entry may also reach
    // into a button, as "Undo/IconDisabled" does.
    struct Case {
        const char* what;
        int32_t mode;
        int32_t campaign;
        bool playOnly;
        std::vector<const char*> present;
        std::vector<const char*> absent;
    };
    // The two story rows differ only in playOnly: with it, the bar loses Element and Tool and
    // gains User. The two create rows differ only in the campaign, which swaps the single Tool
    // button for one button per pixel-art tool.
    const std::vector<Case> cases = {
        {"editor",
         GameMode::CREATE,
         GameMode::CAMPAIGN_FREE,
         false,
         {"Element", "Tool", "Eraser", "Undo", "Pause", "World", "Capture", "Options", "Shop", "Level", "Exit"},
         {"Pencil", "User", "Missions"}},
        {"pixel art",
         GameMode::CREATE,
         GameMode::CAMPAIGN_PIXELART,
         false,
         {"Brush", "Pencil", "Bucket", "Reemplace", "Pick", "BrushSizes/Brush8/BrushSize8", "Undo/IconDisabled"},
         {"Tool", "Capture"}},
        {"story",
         GameMode::STORY,
         GameMode::CAMPAIGN_FREE,
         false,
         {"Element", "Tool", "Missions", "Reload"},
         {"User", "Pause"}},
        {"play-only story",
         GameMode::STORY,
         GameMode::CAMPAIGN_FREE,
         true,
         {"Missions", "Reload", "User"},
         {"Element", "Tool"}},
        {"platformer",
         GameMode::PLATFORMER,
         GameMode::CAMPAIGN_GAME,
         true,
         {"User", "World", "Exit"},
         {"Element", "Tool", "Missions"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameMode* mode = nullptr;
        // The mode classes are template arguments, so the number in the row has to be turned into
        // a type by hand. A row with a further mode number would fall through to the platformer.
        if (c.mode == GameMode::CREATE)
            mode = startMode<GameModeCreate>(c.campaign, c.playOnly);
        else if (c.mode == GameMode::STORY)
            mode = startMode<GameModeStory>(c.campaign, c.playOnly);
        else
            mode = startMode<GameModePlatformer>(c.campaign, c.playOnly);
        ASSERT_NE(enter(), nullptr);
        for (const char* name : c.present) EXPECT_NE(control(std::string("top/TopBar/") + name), nullptr) << name;
        for (const char* name : c.absent) EXPECT_EQ(control(std::string("top/TopBar/") + name), nullptr) << name;
        EXPECT_NE(control("top/CountdownStopwatch"), nullptr) << "the stopwatch survives the bar's build";
        // The current mode is unset before it is deleted, so the global pointer does not dangle
        // while the next row starts its own mode.
        GameMode::setCurrent(nullptr);
        delete mode;
    }
}

TEST_F(GameplayTest, TheControlsHelpOpensOnTheFirstEditorVisitOnly)
{
    // Without the flag the profile counts as one that has not seen the help, whatever the fixture
    // put there.
    profile->getFlags().remove("SHOWED_CREATE_CONTROLS");
    enterEditor();
    EXPECT_TRUE(scene->isTopPopup("ControllersScreen"));
    EXPECT_TRUE(profile->getFlags().getBool("SHOWED_CREATE_CONTROLS", false));
    // The first mode is taken down and the editor entered afresh. The flag lives in the profile
    // and not in the mode or the scene, so the second visit opens nothing.
    GameMode* first = GameMode::getCurrent();
    GameMode::setCurrent(nullptr);
    delete first;
    enterEditor();
    EXPECT_TRUE(scene->getPopupStack().empty());

    // Control asked for before the scene came (a pending arcade screen): the arcade screen's
    // turn, not the help's, whose flag stays down for a later visit.
    profile->getFlags().remove("SHOWED_CREATE_CONTROLS");
    GameMode* second = GameMode::getCurrent();
    GameMode::setCurrent(nullptr);
    delete second;
    profile->getFlags().setBool("SHOWED_PLAY_CONTROLS", true);
    cocos2d::FileUtils::getInstance()->addSearchPath(repository + "/GameResources/GUI");
    ArcadeHudHost noGameplay; // the request comes while no gameplay scene runs
    ArcadeHudHost::set(&noGameplay);
    auto* mode = startMode<BackupMode>(GameMode::CAMPAIGN_FREE, false);
    // The order matters here: the request is made while the host has no gameplay scene and stays
    // pending, then the arcade screen is installed, and only then does the scene enter and serve
    // it.
    mode->getPlayerControl()->openArcade(buttons::MASK_DPAD_H);
    ASSERT_TRUE(PlayerControl::hasPendingOpen());
    installArcadeScreen();
    enter();
    EXPECT_FALSE(PlayerControl::hasPendingOpen());
    EXPECT_NE(dynamic_cast<ArcadeScreen*>(scene->getPopupStack().getTop()), nullptr)
        << "the scene opened the arcade screen it was asked for";
    EXPECT_EQ(scene->getPopupStack().size(), 1u) << "and no help over it";
    EXPECT_FALSE(profile->getFlags().getBool("SHOWED_CREATE_CONTROLS", false));
    // The host is a local of this test, so the global pointer is cleared before it goes out of
    // scope. The two hooks are emptied for the same reason of not leaking into later tests.
    ArcadeHudHost::set(nullptr);
    sceneHooks().arcadeKey = nullptr;
    sceneHooks().arcadeMouse = nullptr;
}

TEST_F(GameplayTest, APlayWorldsBarNamesTheWorldAndItsAuthor)
{
    struct Case {
        const char* author;
        const char* account;
        const char* shown;
    };
    // An empty author falls back to "Guest " and the last five characters of the account id:
    // "acct-123456789" gives "Guest 56789". With an author set, the account id is not shown.
    for (const Case& c : {Case{"Ada", "acct-123456789", "Ada"}, Case{"", "acct-123456789", "Guest 56789"}}) {
        SCOPED_TRACE(c.shown);
        GameMode* mode = startMode<GameModePlatformer>(GameMode::CAMPAIGN_GAME, true);
        // Title, author and account are filled in before enter, because the bar is built as the
        // scene comes up.
        WorldModel& world = mode->getBoard()->getWorldModel();
        world.setTitle("Ruins");
        world.setAuthor(c.author);
        world.setAccountId(c.account);
        ASSERT_NE(enter(), nullptr);
        auto* title = dynamic_cast<cocos2d::ui::Text*>(control("top/TopBar/User/LabelWorld"));
        auto* author = dynamic_cast<cocos2d::ui::Text*>(control("top/TopBar/User/LabelUser"));
        ASSERT_TRUE(title && author);
        EXPECT_EQ(title->getString(), "Ruins");
        EXPECT_EQ(author->getString(), c.shown);
        EXPECT_EQ(control("top/TopBar/User/Container/Icon")->getChildrenCount(), 1u) << "the placeholder picture";
        GameMode::setCurrent(nullptr);
        delete mode;
    }
}

TEST_F(GameplayTest, AChangedCampaignTypeRebuildsTheBarAtTheNextFrame)
{
    GameMode* mode = enterEditor();
    ASSERT_NE(control("top/TopBar/Tool"), nullptr);
    // The mode only stores the new type; the scene compares it with the last one it built for
    // during the frame, so one step is needed before the bar can be looked at.
    mode->setCampaignType(GameMode::CAMPAIGN_PIXELART);
    step();
    EXPECT_EQ(control("top/TopBar/Tool"), nullptr);
    EXPECT_NE(control("top/TopBar/Pencil"), nullptr);
    EXPECT_EQ(scene->getLastCampaignType(), GameMode::CAMPAIGN_PIXELART);
}

TEST_F(GameplayTest, LockedToolsGreyTheToolButtonAndLeaveItsHighlight)
{
    GameMode* mode = enterEditor();
    scene->highlightTopBarButtons("Tool", "Element");
    ASSERT_TRUE(visible("top/TopBar/Tool/Selected"));
    // The Tool button stands for the whole list of tools, so it turns grey only once every one of
    // them is locked. The eraser is locked along with them and is checked on its own button below.
    mode->lockMany({"Brush", "Line", "Bucket", "Pickaxe", "Replace", "Eraser"});
    step();
    auto* tool = dynamic_cast<cocos2d::ui::Widget*>(control("top/TopBar/Tool"));
    ASSERT_NE(tool, nullptr);
    EXPECT_FALSE(tool->isEnabled());
    auto* icon = dynamic_cast<cocos2d::Sprite*>(control("top/TopBar/Tool/Icon")->getChildren().at(0));
    ASSERT_NE(icon, nullptr);
    // The texture cache returns the same object for the same path, so comparing pointers is enough
    // to tell which picture the icon shows.
    cocos2d::Texture2D* disabled =
        director->getTextureCache()->addImage("GameResources/Graphics/Common/ToolBrushIconDisabled.png");
    EXPECT_EQ(icon->getTexture(), disabled);
    EXPECT_FALSE(visible("top/TopBar/Tool/Selected"));
    // Highlighting still works for the other buttons during the lock: Element gets its mark, while
    // the Tool button's mark stays hidden.
    scene->highlightTopBarButtons("Eraser", "Element");
    EXPECT_FALSE(visible("top/TopBar/Tool/Selected")) << "untouched while every tool is locked";
    EXPECT_TRUE(visible("top/TopBar/Element/Selected"));
    EXPECT_TRUE(visible("top/TopBar/Eraser/Disabled"));
    EXPECT_FALSE(visible("top/TopBar/Eraser/IconEraser"));
    EXPECT_FALSE(dynamic_cast<cocos2d::ui::Widget*>(control("top/TopBar/Eraser"))->isEnabled());

    // After the unlock and one frame the Tool button is marked again, although the last highlight
    // call named the eraser.
    mode->unlockAll();
    step();
    EXPECT_TRUE(tool->isEnabled());
    EXPECT_TRUE(visible("top/TopBar/Tool/Selected"));
    EXPECT_TRUE(visible("top/TopBar/Eraser/IconEraser"));
}

TEST_F(GameplayTest, TutorialFlagsDecideWhatOptionsShopAndLevelDo)
{
    enterEditor();
    // The configuration group is not bound while the tutorial flags are unset, and Shop and Level
    // take no touches either.
    EXPECT_FALSE(scene->getBoundGroups().configuration);
    auto* shop = dynamic_cast<cocos2d::ui::Widget*>(control("top/TopBar/Shop"));
    auto* level = dynamic_cast<cocos2d::ui::Widget*>(control("top/TopBar/Level"));
    ASSERT_TRUE(shop && level);
    EXPECT_FALSE(shop->isTouchEnabled());
    EXPECT_FALSE(level->isTouchEnabled());
    // A fresh profile: Options opens the world menu.
    click("top/TopBar/Options");
    EXPECT_TRUE(scene->isTopPopup("InfoScreen"));
    scene->getPopupStack().closeAll();
    // A frame passes so that the closed popup is gone before the bar is rebuilt and clicked again.
    step();

    profile->getFlags().setBool("FTUE_MAIN_MENU_CREATE_DONE", true);
    profile->getFlags().setBool("FLAG_FTUE_MAIN_MENU_WORLD_DONE", true);
    // The flags are read when the bar is built, so setting them has no effect on the buttons until
    // this call.
    scene->buildTopBar();
    EXPECT_TRUE(scene->getBoundGroups().configuration);
    // Looked up again, because the pointer taken earlier belongs to the bar that was just
    // replaced.
    shop = dynamic_cast<cocos2d::ui::Widget*>(control("top/TopBar/Shop"));
    EXPECT_TRUE(shop->isTouchEnabled());
    // The configuration screen is not part of the game yet: its notice shows instead of the world menu.
    click("top/TopBar/Options");
    EXPECT_FALSE(scene->isTopPopup("InfoScreen"));
    EXPECT_EQ(scene->getPopupStack().size(), 1u) << "the missing screen's notice";
}

TEST_F(GameplayTest, UndoStaysDisabledUntilTheFirstBackupThenFlipsItsArrowAndAsks)
{
    // The editor fixture starts a BackupMode, which the cast relies on; giveBackup below is what
    // makes the undo available on demand.
    auto* mode = static_cast<BackupMode*>(enterEditor());
    testsupport::EventRecorder undo({GameMode::UNDO_REDO_EVENT});
    auto* button = dynamic_cast<cocos2d::ui::Widget*>(control("top/TopBar/Undo"));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(visible("top/TopBar/Undo/Disabled"));
    EXPECT_FALSE(visible("top/TopBar/Undo/IconUndo"));

    mode->giveBackup();
    // The button follows the mode's backup state once per frame, not at the moment the backup
    // appears.
    step();
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(visible("top/TopBar/Undo/IconUndo"));
    auto* arrow = dynamic_cast<cocos2d::Sprite*>(control("top/TopBar/Undo/IconUndo"));
    ASSERT_NE(arrow, nullptr);
    EXPECT_FALSE(arrow->isFlippedX());
    click("top/TopBar/Undo");
    // The recorder counts what has been delivered, so the posted event is dispatched before the
    // count is read.
    undo.dispatch();
    EXPECT_EQ(undo.count(GameMode::UNDO_REDO_EVENT), 1);
    EXPECT_TRUE(arrow->isFlippedX()) << "the arrow shows the next direction";
    // A newly saved state makes undo the next direction again, so the arrow turns back without a
    // click.
    qz::tools::GlobalNotifier::getInstance().sendEvent("game_state_saved");
    EXPECT_FALSE(arrow->isFlippedX());
}

TEST_F(GameplayTest, ThePixelArtToolPressedAgainTogglesTheSizePanelAndASizeIsPosted)
{
    GameMode* mode = enterEditor(GameMode::CAMPAIGN_PIXELART);
    // A pixel-art world opens on the element menu (another part of the game: its notice).
    EXPECT_EQ(eventLog.count(screen_events::game::ELEMENT_MENU_SELECTED), 1);
    ASSERT_EQ(scene->getPopupStack().size(), 1u);
    scene->getPopupStack().closeAll();
    // The tool chooser lets touches through to the bar.
    scene->openToolMenu();
    ASSERT_NE(dynamic_cast<ToolScreen*>(scene->getPopupStack().getTop()), nullptr);
    advance(0.5f);
    click("top/TopBar/Brush");
    advance(0.5f);
    EXPECT_TRUE(scene->getPopupStack().empty()) << "a tool button with a popup open only closes it";
    EXPECT_FALSE(visible("top/TopBar/BrushSizes"));
    // Setting a size does not open the panel. The size of 3 is there to be found marked when the
    // panel opens.
    mode->getTool()->setBrushSize(3);
    EXPECT_FALSE(visible("top/TopBar/BrushSizes"));
    // The button's own action: a mouse press off the panel closes it too (focus navigation).
    scene->onToolButton(GameBoardTool::Brush);
    EXPECT_TRUE(visible("top/TopBar/BrushSizes"));
    // Panel entries are numbered from 0 and sizes from 1, so size 3 is marked on Brush2 and Brush1
    // stays plain.
    EXPECT_TRUE(visible("top/TopBar/BrushSizes/Brush2/BrushSize2"));
    EXPECT_FALSE(visible("top/TopBar/BrushSizes/Brush1/BrushSize1"));
    EXPECT_TRUE(scene->isBrushSizePanelOpen());
    scene->onToolButton(GameBoardTool::Brush);
    EXPECT_FALSE(visible("top/TopBar/BrushSizes"));

    click("top/TopBar/Bucket");
    EXPECT_EQ(mode->getTool()->getKind(), GameBoardTool::Bucket);
    // The bucket is pressed while already chosen, which for a brush would open the panel. Both
    // presses are still posted, hence the count of 2.
    click("top/TopBar/Bucket");
    EXPECT_FALSE(visible("top/TopBar/BrushSizes")) << "the bucket has no size";
    EXPECT_EQ(eventLog.count(screen_events::game::selected("Bucket")), 2);

    // The first press goes back from the bucket to the brush, and the second, with the brush
    // already chosen, opens the panel.
    click("top/TopBar/Brush");
    scene->onToolButton(GameBoardTool::Brush);
    ASSERT_TRUE(visible("top/TopBar/BrushSizes"));
    // Entry 6 stands for size 7, which is also the number in the posted event. Choosing a size
    // closes the panel.
    click("top/TopBar/BrushSizes/Brush6");
    EXPECT_EQ(mode->getTool()->getBrushSize(), 7u);
    EXPECT_FALSE(visible("top/TopBar/BrushSizes"));
    EXPECT_EQ(eventLog.count(screen_events::game::selected("brush7")), 1);
}

TEST_F(GameplayTest, TheToolChooserDrivenByClicks)
{
    GameMode* mode = enterEditor();
    // Size 2 belongs to button 1, so its mark must be visible as soon as the chooser has opened.
    mode->getTool()->setBrushSize(2);
    click("top/TopBar/Tool");
    auto* chooser = dynamic_cast<ToolScreen*>(scene->getPopupStack().getTop());
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(eventLog.count(screen_events::game::TOOL_MENU_SELECTED), 1);
    advance(0.5f);
    EXPECT_TRUE(chooser->getControl("center/MainPanel/ButtonBrushSize1/Icon")->isVisible());

    // Button 4 gives size 5. The mark moves from button 1 to button 4 in the open chooser, without
    // it being built again.
    clickInPopup(chooser, "center/MainPanel/ButtonBrushSize4");
    EXPECT_EQ(mode->getTool()->getBrushSize(), 5u);
    EXPECT_EQ(scene->getPopupStack().getTop(), chooser) << "a size keeps it open";
    EXPECT_TRUE(chooser->getControl("center/MainPanel/ButtonBrushSize4/Icon")->isVisible());
    EXPECT_FALSE(chooser->getControl("center/MainPanel/ButtonBrushSize1/Icon")->isVisible());
    EXPECT_EQ(eventLog.count(screen_events::game::selected("brush5")), 1);

    // Choosing the line tool closes the chooser and keeps the size of 5 chosen just before.
    clickInPopup(chooser, "center/MainPanel/ButtonTool1");
    advance(0.5f);
    EXPECT_TRUE(scene->getPopupStack().empty()) << "a tool closes it";
    EXPECT_EQ(mode->getTool()->getKind(), GameBoardTool::Line);
    EXPECT_EQ(mode->getTool()->getBrushSize(), 5u);
    EXPECT_EQ(eventLog.count(screen_events::game::selected("Line")), 1);

    // Pressed again while open, the tool button closes it.
    click("top/TopBar/Tool");
    ASSERT_NE(dynamic_cast<ToolScreen*>(scene->getPopupStack().getTop()), nullptr);
    click("top/TopBar/Tool");
    advance(0.5f);
    EXPECT_TRUE(scene->getPopupStack().empty());
}

TEST_F(GameplayTest, TheChooserHonoursSizeAndToolLocks)
{
    GameMode* mode = enterEditor();
    // Everything is locked first and four names are then opened. The other way round, lockAll
    // would close them again.
    mode->lockAll();
    mode->unlockMany({"Size_2", "Size_5", "Brush", "Bucket"});
    // The chooser is made after the locks are set and pushed directly, past the Tool button, so
    // that only its own handling of the locks is tested.
    ToolScreen* chooser = ToolScreen::create();
    ASSERT_NE(chooser, nullptr);
    scene->getPopupStack().push(chooser);
    advance(0.5f);
    int disabled = 0;
    for (int i = 0; i < 9; ++i) {
        auto* button = chooser->getControl<cocos2d::ui::Button>("center/MainPanel/ButtonBrushSize" + std::to_string(i));
        ASSERT_NE(button, nullptr);
        disabled += button->isEnabled() ? 0 : 1;
        // "Size_2" and "Size_5" open the buttons at index 1 and 4, which leaves 7 of the 9
        // disabled.
        EXPECT_EQ(button->isEnabled(), i == 1 || i == 4) << i;
    }
    EXPECT_EQ(disabled, 7);
    for (int i = 0; i < 5; ++i) {
        const std::string path = "center/MainPanel/ButtonTool" + std::to_string(i);
        // Index 0 is the brush and index 2 the bucket, the two tools unlocked above. The others
        // must show their disabled icon in place of the normal one.
        const bool open = i == 0 || i == 2;
        EXPECT_EQ(chooser->getControl(path + "/Icon")->isVisible(), open) << i;
        EXPECT_EQ(chooser->getControl(path + "/IconDisabled")->isVisible(), !open) << i;
    }
    clickInPopup(chooser, "center/MainPanel/ButtonTool1");
    EXPECT_EQ(scene->getPopupStack().getTop(), chooser) << "a locked tool does nothing";
    EXPECT_EQ(mode->getTool()->getKind(), GameBoardTool::Brush);
    clickInPopup(chooser, "center/MainPanel/ButtonBrushSize4");
    EXPECT_EQ(mode->getTool()->getBrushSize(), 5u);
}

TEST_F(GameplayTest, TheStopwatchColoursAndTextFollowTheSecondsLeft)
{
    GameMode* mode = enterEditor();
    // In an editor world without a goal the stopwatch is hidden unless this lock is set, and the
    // label is to be tested on a shown stopwatch.
    mode->lock("CountdownTimer");
    GameBoard* board = mode->getBoard();
    board->setCountdownTotalTime(60.0f);
    scene->refreshCountdownWidget();
    ASSERT_TRUE(scene->isCountdownShown());
    auto* label = dynamic_cast<cocos2d::ui::Text*>(control("top/CountdownStopwatch/LabelCountdown"));
    ASSERT_NE(label, nullptr);
    struct Case {
        float seconds;
        const char* text;
        cocos2d::Color4B colour;
    };
    // The text drops fractions, so 24.5 reads 00:24, and stops at 00:00 for negative time. Exactly
    // 0 has a colour of its own, half-transparent white, while -3 has the same red as 5. The rows
    // are out of order so that no colour can depend on the one before.
    const Case cases[] = {{41.0f, "00:41", {255, 255, 255, 255}}, {24.5f, "00:24", {255, 102, 0, 255}},
                          {30.0f, "00:30", {255, 187, 0, 255}},   {0.0f, "00:00", {255, 255, 255, 127}},
                          {5.0f, "00:05", {196, 0, 0, 255}},      {-3.0f, "00:00", {196, 0, 0, 255}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        board->setCountdownRemainingTime(c.seconds);
        scene->refreshCountdownLabel();
        EXPECT_EQ(label->getString(), c.text);
        const cocos2d::Color4B colour = label->getTextColor();
        EXPECT_EQ(colour, c.colour);
    }
}

TEST_F(GameplayTest, AFrameOfTwoAndAHalfSecondsRefreshesTheLabelOnce)
{
    GameMode* mode = enterEditor();
    mode->lock("CountdownTimer");
    GameBoard* board = mode->getBoard();
    board->setCountdownTotalTime(60.0f);
    board->setCountdownRemainingTime(41.0f);
    scene->refreshCountdownWidget();
    scene->refreshCountdownLabel();
    auto* label = dynamic_cast<cocos2d::ui::Text*>(control("top/CountdownStopwatch/LabelCountdown"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "00:41");
    // The accumulator is static and keeps what earlier frames or tests left in it, so it is set to
    // zero to make the sums below exact.
    Gameplay::secondsAccumulator = 0.0f;
    board->setCountdownRemainingTime(30.0f);
    // One long frame adds 2.5 s but takes off a single second for a single refresh, so 1.5 s
    // remain for later frames. Adding 0.25 s then makes 1.75 s, enough for one refresh, and 0.75 s
    // remain.
    step(1, 2.5f);
    EXPECT_EQ(label->getString(), "00:30");
    EXPECT_FLOAT_EQ(Gameplay::secondsAccumulator, 1.5f);
    board->setCountdownRemainingTime(20.0f);
    step(1, 0.25f);
    EXPECT_EQ(label->getString(), "00:20") << "1.75 s gathered: one more refresh";
    EXPECT_FLOAT_EQ(Gameplay::secondsAccumulator, 0.75f);
}

TEST_F(GameplayTest, AnEditorWorldShowsTheStopwatchOnlyWithAGoal)
{
    GameMode* mode = enterEditor();
    GameBoard* board = mode->getBoard();
    board->setCountdownTotalTime(60.0f);
    scene->refreshCountdownWidget();
    EXPECT_FALSE(scene->isCountdownShown()) << "no goal entity and no victory cell";
    EXPECT_FALSE(visible("top/CountdownStopwatch"));
    auto* button = dynamic_cast<cocos2d::ui::Widget*>(control("top/CountdownStopwatch/CountdownTimerButton"));
    ASSERT_NE(button, nullptr);
    // Even while the stopwatch is hidden, its timer button accepts touches, because the countdown
    // is not locked.
    EXPECT_TRUE(button->isTouchEnabled());

    // The lock reverses both results: the stopwatch shows without any goal, and its button no
    // longer takes touches.
    mode->lock("CountdownTimer");
    scene->refreshCountdownWidget();
    EXPECT_TRUE(scene->isCountdownShown()) << "locked: the world's own countdown shows";
    EXPECT_FALSE(button->isTouchEnabled());
}

TEST_F(GameplayTest, ExitClosesTheToolMenuEndsAPlayTestOrAsksToLeave)
{
    enterEditor();
    click("top/TopBar/Tool");
    ASSERT_NE(dynamic_cast<ToolScreen*>(scene->getPopupStack().getTop()), nullptr);
    // While the tool menu is open the exit button wears the close icon, since a press will then
    // close the menu and not leave.
    EXPECT_TRUE(visible("top/TopBar/Exit/IconClose"));
    EXPECT_FALSE(visible("top/TopBar/Exit/IconExit"));
    click("top/TopBar/Exit");
    advance(0.5f);
    EXPECT_TRUE(scene->getPopupStack().empty()) << "only the menu closed";
    EXPECT_TRUE(visible("top/TopBar/Exit/IconExit"));

    // With a play test running, exit stops it and opens no popup. The press after that finds
    // neither a menu nor a play test and so asks to leave.
    playtest = true;
    scene->onExitButton();
    EXPECT_EQ(playtestsStopped, 1);
    EXPECT_TRUE(scene->getPopupStack().empty());

    scene->onExitButton();
    EXPECT_NE(dynamic_cast<ExitScreen*>(scene->getPopupStack().getTop()), nullptr);
}

TEST_F(GameplayTest, InAPlayWorldExitClosesTheHudOrSkinsAndAsksToLeave)
{
    startMode<GameModePlatformer>(GameMode::CAMPAIGN_GAME, true);
    enter();
    // These two screens are closed and replaced by the exit question in one press. The size of 1
    // proves that the old screen was removed and not just covered.
    for (const char* top : {"ArcadeScreen", "SkinScreen"}) {
        SCOPED_TRACE(top);
        scene->openScreen(top, false);
        ASSERT_TRUE(scene->isTopPopup(top));
        scene->onExitButton();
        advance(0.5f);
        EXPECT_NE(dynamic_cast<ExitScreen*>(scene->getPopupStack().getTop()), nullptr);
        EXPECT_EQ(scene->getPopupStack().size(), 1u);
        scene->getPopupStack().closeAll();
        // A frame between the rounds lets the closed popups finish before the next screen is
        // opened.
        step();
    }
    scene->openScreen("InfoScreen", false);
    scene->onExitButton();
    advance(0.5f);
    EXPECT_TRUE(scene->getPopupStack().empty()) << "any other popup only closes";
}

TEST_F(GameplayTest, BackRunsTheExitActionAtTheNextFrame)
{
    enterEditor();
    // The back key only sets a request, which the next frame carries out and clears. The popup
    // stack is therefore not changed while the key event is still being handled.
    scene->onBack();
    EXPECT_TRUE(scene->isExitRequested());
    EXPECT_TRUE(scene->getPopupStack().empty()) << "nothing happens inside the key handler";
    step();
    EXPECT_NE(dynamic_cast<ExitScreen*>(scene->getPopupStack().getTop()), nullptr);
    EXPECT_FALSE(scene->isExitRequested());
}

TEST_F(GameplayTest, BackWithTheExitScreenOnTopLeavesForTheMenuAndEndsTheMode)
{
    enterEditor();
    scene->onExitButton();
    ASSERT_NE(dynamic_cast<ExitScreen*>(scene->getPopupStack().getTop()), nullptr);
    // Back on top of the exit question counts as a yes. Here too only a request is set, so the
    // mode must outlive this call and end in the frame that follows.
    scene->onBackWithoutPopup();
    EXPECT_TRUE(scene->isQuitRequested());
    EXPECT_EQ(destroyed, 0) << "not inside the key handler";
    EXPECT_NE(GameMode::getCurrent(), nullptr);
    step();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(GameMode::getCurrent(), nullptr);
    // During a fade the director's running scene is the transition itself, so finding one shows
    // that the scene change has begun.
    EXPECT_NE(dynamic_cast<cocos2d::TransitionFadeTR*>(director->getRunningScene()), nullptr) << "a fade to the menu";
}

TEST_F(GameplayTest, CountersComeBackInTheOrderTheyWereReleased)
{
    enterEditor();
    EXPECT_EQ(control("top_right/FinishHumanCounter_0"), nullptr) << "pooled, not in the layout";
    cocos2d::Node* first = scene->acquireFinishCounter();
    cocos2d::Node* second = scene->acquireFinishCounter();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->getName(), "FinishHumanCounter_0");
    EXPECT_NE(first->getParent(), nullptr);
    EXPECT_TRUE(first->isVisible());
    // Releasing takes the counter out of the layout but not out of existence: the pool has to hold
    // a reference, as the same node is handed out again below.
    scene->releaseFinishCounter(first);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(scene->acquireFinishCounter(), first) << "counter 0 again while counter 1 is shown";
    scene->releaseFinishCounter(second);
    // The second goes back before the first, and the next acquire still has to return the first,
    // so the counter released earlier is not the one handed out.
    scene->releaseFinishCounter(first);
    EXPECT_EQ(scene->acquireFinishCounter(), first) << "released last, the second went first";

    cocos2d::Node* button = scene->acquireJobsConfigButton();
    ASSERT_NE(button, nullptr);
    auto* inner = dynamic_cast<cocos2d::ui::Widget*>(button->getChildByName("Button"));
    ASSERT_NE(inner, nullptr);
    EXPECT_TRUE(inner->isTouchEnabled());
    EXPECT_EQ(scene->getWidgetCallbacks().count(inner), 1u);
    // Release undoes both halves of the binding, the touch flag and the callback, so a pooled
    // button cannot react. The next acquire returns the same node.
    scene->releaseJobsConfigButton(button);
    EXPECT_FALSE(inner->isTouchEnabled());
    EXPECT_EQ(scene->getWidgetCallbacks().count(inner), 0u);
    EXPECT_EQ(scene->acquireJobsConfigButton(), button);
}

TEST_F(GameplayTest, TheSceneAnswersTheNavigationHostOnlyWhileItRuns)
{
    enterEditor();
    EXPECT_EQ(Gameplay::getCurrent(), scene);
    EXPECT_TRUE(getNavigationHost()->isGameplayScene());
    getNavigationHost()->runGameplayAction(NavigationHost::GameplayAction::ToolMenu);
    EXPECT_NE(dynamic_cast<ToolScreen*>(scene->getPopupStack().getTop()), nullptr);
    EXPECT_TRUE(getNavigationHost()->isGamePausedByPopup());
    // The director swaps scenes at the next frame, so the step is needed before the gameplay scene
    // has left and cleared itself as the current one.
    runScene(cocos2d::Scene::create());
    step();
    EXPECT_EQ(Gameplay::getCurrent(), nullptr);
    EXPECT_FALSE(getNavigationHost()->isGameplayScene());
}

// Play (the P key's action) in a world with no character to take over does not pass in
// silence: the banner says there is none, once however often it is asked while it shows.
TEST_F(GameplayTest, PlayWithNoCharacterToTakeOverSaysSoOnTheBanner)
{
    enterEditor();
    MessageWidget* banner = scene->getMessageWidget();
    ASSERT_NE(banner, nullptr);
    ASSERT_TRUE(banner->getQueue().empty());
    // Asked twice in the same frame, while the first message is still queued, so the second
    // request must be recognised by its id and dropped.
    getNavigationHost()->runGameplayAction(NavigationHost::GameplayAction::Play);
    getNavigationHost()->runGameplayAction(NavigationHost::GameplayAction::Play);
    ASSERT_EQ(banner->getQueue().size(), 1u);
    EXPECT_EQ(banner->getQueue().front().id, Gameplay::NOTHING_TO_PLAY_ID);
    // Compared with the localized text and not a literal, so the check holds in any language.
    EXPECT_EQ(banner->getQueue().front().text, Localization::getInstance().get("Gameplay/NothingToPlay"));
}

TEST_F(GameplayTest, LeavingLetsGoOfTheAtlasItHeldNotOneTheCacheLoadedSince)
{
    const char* const atlasPath = "GameResources/GUI/GuiAtlas.png";
    enterEditor();
    // A new GL context empties the texture cache; the next screen loads the atlas again.
    cocos2d::TextureCache::getInstance()->removeAllTextures();
    cocos2d::Texture2D* reloaded = cocos2d::TextureCache::getInstance()->addImage(atlasPath);
    ASSERT_NE(reloaded, nullptr);
    // The test's own reference keeps the texture alive for the checks, even if the scene were to
    // release it once too often. The count is taken after it and so includes it.
    reloaded->retain();
    const unsigned int held = reloaded->getReferenceCount();

    runScene(cocos2d::Scene::create());
    step();
    EXPECT_EQ(Gameplay::getCurrent(), nullptr);
    EXPECT_EQ(reloaded->getReferenceCount(), held) << "the scene released a texture it never took";
    // The cache entry must survive as well: leaving may give up the scene's own reference but may
    // not remove the newer texture by its key.
    EXPECT_EQ(cocos2d::TextureCache::getInstance()->getTextureForKey(atlasPath), reloaded);
    reloaded->release();
}

} // namespace
