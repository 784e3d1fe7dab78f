// The game mode core: board creation with the camera and the mini-map, the two steps under the
// gameplay scene and popups, the tool switch, campaign types, relayout and the locks.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ModeFixture.h"
#include "modes/GameModeCreate.h"
#include "modes/GameModePlay.h"
#include "modes/NavigationMap.h"
#include "progress/Profile.h"
#include "render/KRVCamera.h"
#include "support/LogCapture.h"
#include "support/RenderingConfig.h"
#include "world/ElementCategoryDepot.h"
#include "world/ParticleGrid.h"

using namespace modetest;
using testsupport::RecordingTool;

namespace {

// Counts what the mode does on its own behalf.
class CountingMode : public GameModeCreate {
public:
    // Counts without calling the base version, so nothing is really undone and the number is
    // exactly how often the mode asked for an undo.
    void undo() override { ++undos; }
    void onLongTouch(GesturePoint) override { ++longTouches; }
    int undos = 0;
    int longTouches = 0;
};

// The derived fixture adds nothing but the suite's name. The mode host and the recording tools are
// its members, so they are built before a test body and outlive the modes created inside it.
class GameModeTest : public ModeFixture {};

TEST_F(GameModeTest, ABoardThatCannotBeMadeIsLoggedAndTheModeStaysWithoutOne)
{
    // One zero and one negative width, each with a valid height, so the width alone must cause the
    // refusal. Mode and log capture are new in each pass; the first message cannot satisfy the
    // second check.
    for (const auto& [w, h] : {std::pair{0, 5}, std::pair{-3, 4}}) {
        GameModeCreate mode;
        testsupport::LogCapture log;
        EXPECT_FALSE(mode.createGameBoard(w, h));
        // The message must show the size as it was asked for, not a corrected one: "(0, 5)" and
        // then "(-3, 4)".
        EXPECT_TRUE(log.contains("[GameMode::init] Failed to create gameboard (" + std::to_string(w) + ", " +
                                 std::to_string(h) + ")"));
        EXPECT_EQ(mode.getBoard(), nullptr);
        EXPECT_EQ(mode.getCamera(), nullptr);
        EXPECT_EQ(mode.getNavigationMap(), nullptr);
        // An ASSERT, because the next line dereferences the tool.
        ASSERT_NE(mode.getTool(), nullptr) << "the brush from the constructor";
        EXPECT_EQ(mode.getTool()->getKind(), GameBoardTool::Brush);
        // A mode without board or camera steps harmlessly.
        mode.update(0.1f);
        mode.updateHR(0.1f);
    }
}

TEST_F(GameModeTest, TheCameraShowsTheWorldBelowTheTopBarUnlessItIsDrawnBehindIt)
{
    // The expected height is in whole pixels. The bar of 92.57 px would leave 555.43, and the
    // second case expects 556, which is 648 less 92. The other two cases keep the full 648, one
    // for want of a configuration and one because the world is drawn behind the bar.
    struct Case {
        const char* config;
        float viewHeight;
    };
    // Point scale of 1152 x 648: min(4, 1152 / 450, 648 / 280) = 2.314...; 40 points = 92.57 px.
    const Case cases[] = {
        {nullptr, 648.0f},
        {R"({"top-bar-height-in-points-pc": 40, "render-behind-top-bar-pc": 0})", 556.0f},
        {R"({"top-bar-height-in-points-pc": 40, "render-behind-top-bar-pc": 1})", 648.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config != nullptr ? c.config : "no ui configuration");
        // Removes the previous case's ui configuration. The registry is emptied as a whole, so the
        // camera widths from SetUp have to be set again before a mode creates its camera.
        ConfigManager::clearForTesting();
        testsupport::setCameraWidths(320.0f, 1200.0f, 96.0f);
        // The first case loads nothing, which covers a registry that has no "ui" entry at all, not
        // merely one without the two keys.
        if (c.config != nullptr) loadUiConfig(c.config);
        GameModeCreate mode;
        ASSERT_TRUE(mode.createGameBoard(200, 100));
        KRVCamera* camera = mode.getCamera();
        ASSERT_NE(camera, nullptr);
        EXPECT_EQ(camera->getViewport().width, 1152.0f);
        EXPECT_EQ(camera->getViewport().height, c.viewHeight);
        EXPECT_EQ(camera->getBoardWidth(), 200u);
        EXPECT_EQ(camera->getBoardHeight(), 100u);
        EXPECT_EQ(mode.getBoard()->getCamera(), camera);
        EXPECT_EQ(&mode.getBoard()->getHost(), &mode) << "the mode hosts its board";
        ASSERT_NE(mode.getNavigationMap(), nullptr);
        EXPECT_FALSE(mode.getNavigationMap()->isEnabled()) << "the mini-map starts hidden";
    }
}

TEST_F(GameModeTest, TheKeyboardShowsThePlatformerKeysOnlyForAPlatformerGame)
{
    // Each mode is made current before its board is created, and the platformer is still alive
    // when the editor takes over. The exact list at the end therefore also shows that each mode
    // asked for one key set and that the switch did not repeat the first.
    GameModePlatformer platformer;
    GameMode::setCurrent(&platformer);
    ASSERT_TRUE(platformer.createGameBoard(10, 10));
    GameModeCreate editor;
    GameMode::setCurrent(&editor);
    ASSERT_TRUE(editor.createGameBoard(10, 10));
    EXPECT_EQ(host.keySets, (std::vector<std::string>{"platformer", "gameplay"}));
}

TEST_F(GameModeTest, TheMiniMapSitsInTheTopRightCornerCentredOnTheBoardsShape)
{
    struct Case {
        int w, h;
        // The centre is that of the whole area, moved so that the board's picture, not the area,
        // touches the inset corner. For 200 x 100 the picture is 288 x 144, which leaves 18 of the
        // 162 free; moving up by half of that gives a centre of 563.04, and 563.04 + 72 = 635.04 =
        // 648 - 12.96. For 100 x 200 the picture is 81 wide, the centre moves right by 103.5 to
        // 1099.98, and the right edge is at 1140.48 = 1152 - 11.52.
        float centerX, centerY;
    };
    // View 1152 x 648: area 288 x 162, inset by 11.52 and 12.96.
    const Case cases[] = {
        {200, 100, 1152.0f - 144.0f - 11.52f, 648.0f - 81.0f + (162.0f - 0.5f * 288.0f) * 0.5f - 12.96f},
        {100, 200, 1152.0f - 144.0f + (288.0f - 0.5f * 162.0f) * 0.5f - 11.52f, 648.0f - 81.0f - 12.96f},
        {150, 150, 1152.0f - 144.0f + (288.0f - 162.0f) * 0.5f - 11.52f,
         648.0f - 81.0f + (162.0f - 288.0f) * 0.5f - 12.96f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        GameModeCreate mode;
        ASSERT_TRUE(mode.createGameBoard(c.w, c.h));
        const NavigationMap* map = mode.getNavigationMap();
        EXPECT_FLOAT_EQ(map->areaWidth, 288.0f);
        EXPECT_FLOAT_EQ(map->areaHeight, 162.0f);
        // A tolerance is used because the expected value is put together from rounded float steps
        // that need not match the mode's own order of operations.
        EXPECT_NEAR(map->centerX, c.centerX, 1e-3);
        EXPECT_NEAR(map->centerY, c.centerY, 1e-3);
    }
}

TEST_F(GameModeTest, UndoRedoEventUndoesAndEndsAnEntityInteraction)
{
    CountingMode mode;
    // The event is delivered before sendEvent returns, as the count of 1 further down shows, so a
    // zero here means that nobody listened and not that the event is still waiting.
    qz::tools::GlobalNotifier::getInstance().sendEvent(GameMode::UNDO_REDO_EVENT);
    EXPECT_EQ(mode.undos, 0) << "a mode listens once its board exists";

    ASSERT_TRUE(mode.createGameBoard(40, 40));
    Entity* target = placeEntity(*mode.getBoard(), 10, 10, 4, 4);
    EventProbe probe;
    target->addListener(&probe, entity_events::Press);
    // The press is given in screen coordinates. Converting (12, 12), a point on the target's 4 x 4
    // box, through the mode's own camera keeps the test independent of zoom and screen size.
    const cocos2d::Vec2 screen = mode.getCamera()->worldToScreen(cocos2d::Vec2(12, 12));
    mode.onPressBegan({screen.x, screen.y});
    // Stops here if the press missed, since the checks for a dropped target would otherwise pass
    // without one ever having been held.
    ASSERT_EQ(mode.getPressTarget(), target);

    qz::tools::GlobalNotifier::getInstance().sendEvent(GameMode::UNDO_REDO_EVENT);
    EXPECT_EQ(mode.undos, 1);
    EXPECT_EQ(mode.getPressTarget(), nullptr);
    EXPECT_EQ(mode.getTouchState(), GameMode::TOUCH_IDLE) << "no interaction is left hanging";
    // The finger lifts only after the undo has dropped the target. The single "Start" shows that
    // neither the drop nor this late release sent another phase.
    mode.onPressEnded({screen.x, screen.y});
    EXPECT_EQ(probe.phases, (std::vector<std::string>{"Start"})) << "the dropped target hears no end";
}

TEST_F(GameModeTest, OutsideTheGameplaySceneOnlyTheRecognisersAdvance)
{
    CountingMode mode;
    ASSERT_TRUE(mode.createGameBoard(60, 60));
    GameBoard* board = mode.getBoard();
    KRVCamera* camera = mode.getCamera();
    camera->setZoom(camera->getMaxZoom());
    // The camera needs a movement in progress; with nothing to animate, an unchanged position
    // would prove nothing about the skipped step.
    camera->panTo(cocos2d::Vec2(5.0f, 5.0f), 1.0f);
    const cocos2d::Vec2 cameraBefore = camera->getPosition();
    const float clockBefore = board->getClock().getTimeAcc();

    host.gameplay = false;
    // The long touch recogniser (fifth) sees a finger go down; its time runs in update.
    GestureRecognizer* longTouch = mode.getRecognizers().at(4).get();
    // The event goes straight to the recogniser, past the notifier and the mode. at(4) depends on
    // the order in which the mode builds its recognisers, and it throws if the list gets shorter.
    longTouch->onTouchEvent(TouchEvent(TouchEvent::Began, 300.0f, 300.0f));
    for (int i = 0; i < 10; ++i) {
        mode.update(0.05f);
        mode.updateHR(0.05f);
    }
    // Ten steps of 0.05 make half a second with the finger down. Exactly one call means that the
    // touch was recognised within that time and did not fire again while the finger stayed.
    EXPECT_EQ(mode.longTouches, 1) << "the recogniser's timer ran";
    EXPECT_EQ(board->getClock().getTimeAcc(), clockBefore);
    EXPECT_EQ(mode.playTime, 0.0f);
    EXPECT_EQ(toolOf(mode)->updates, 0);
    EXPECT_EQ(camera->getPosition(), cameraBefore) << "not even the camera moves";

    host.gameplay = true;
    mode.update(0.05f);
    mode.updateHR(0.05f);
    EXPECT_GT(board->getClock().getTimeAcc(), clockBefore);
    // One step's worth, not 0.55: the half second spent outside the gameplay scene is not made up
    // for later.
    EXPECT_FLOAT_EQ(mode.playTime, 0.05f);
    EXPECT_EQ(toolOf(mode)->updates, 1);
    EXPECT_NE(camera->getPosition(), cameraBefore);
}

TEST_F(GameModeTest, APausingPopupStopsBoardToolAndEntitiesWhileTheCameraMoves)
{
    GameModeCreate mode;
    ASSERT_TRUE(mode.createGameBoard(60, 60));
    GameBoard* board = mode.getBoard();
    KRVCamera* camera = mode.getCamera();
    camera->setZoom(camera->getMaxZoom());
    camera->panTo(cocos2d::Vec2(5.0f, 5.0f), 1.0f);
    EntityManager* entities = board->getEntityManager();
    // Created directly and not with placeEntity, which flushes pending entities itself. The live
    // count stays 0 until the mode's own entity step takes the entity in, and that makes the count
    // a probe for the step.
    ASSERT_NE(entities->createEntity(10, 10, "Target"), nullptr);
    const float clockBefore = board->getClock().getTimeAcc();
    const cocos2d::Vec2 cameraBefore = camera->getPosition();

    // The gameplay scene still counts as running here. That is the difference from the test above,
    // where the camera stood still as well.
    host.pausedByPopup = true;
    mode.update(0.05f);
    mode.updateHR(0.05f);
    EXPECT_EQ(board->getClock().getTimeAcc(), clockBefore);
    EXPECT_EQ(toolOf(mode)->updates, 0);
    EXPECT_EQ(entities->getLiveCount(), 0u) << "the entity step did not run";
    EXPECT_NE(camera->getPosition(), cameraBefore) << "the camera keeps animating";

    host.pausedByPopup = false;
    mode.update(0.05f);
    mode.updateHR(0.05f);
    EXPECT_GT(board->getClock().getTimeAcc(), clockBefore);
    EXPECT_EQ(toolOf(mode)->updates, 1);
    EXPECT_EQ(entities->getLiveCount(), 1u);
}

TEST_F(GameModeTest, ANewToolCarriesTheElementExceptFromEntityPlacingOrWhenEmpty)
{
    struct Case {
        int32_t from;
        // "Mud" in the expected column stands for a new tool that was given no element and keeps
        // the one it starts with.
        const char* element; // the old tool's element (the template tool: its first layer)
        int32_t to;
        const char* expected;
    };
    const Case cases[] = {
        {GameBoardTool::Brush, "Water", GameBoardTool::Line, "Water"},
        {GameBoardTool::Pickaxe, "Lava", GameBoardTool::Brush, "Lava"},
        {GameBoardTool::EntityPlacing, "Lemming", GameBoardTool::Brush, "Mud"},
        {GameBoardTool::Line, "", GameBoardTool::Bucket, "Mud"},
        {GameBoardTool::Template, "Sand", GameBoardTool::Brush, "Sand"},
        {GameBoardTool::Template, "", GameBoardTool::Brush, "Mud"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(GameBoardTool::getKindName(c.from) + " -> " + GameBoardTool::getKindName(c.to));
        GameModeCreate mode;
        // Size 3 here and 5 for the new tool, so a brush size carried over by mistake would show.
        mode.setTool(c.from, 3);
        RecordingTool* old = toolOf(mode);
        ASSERT_NE(old, nullptr);
        if (c.from == GameBoardTool::Template) {
            // A decoy: the template's own name must not reach the new tool. "Sand" can then only
            // have come from the first layer, and with an empty layer the name must not serve as a
            // substitute.
            old->setElement(StringHash("SomeTemplate"));
            old->firstLayer = c.element;
        } else {
            old->setElement(StringHash(c.element));
        }
        // Set on the old tool so that the later check means something; a new tool in painting mode
        // proves little if the old one was painting too.
        old->setEraseMode(true);
        mode.setTool(c.to, 5);
        // The tool is fetched again, as the pointer from before the switch belongs to the replaced
        // tool and must not be used any more.
        GameBoardTool* now = mode.getTool();
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(now->getKind(), c.to);
        EXPECT_EQ(now->getBrushSize(), 5u);
        EXPECT_FALSE(now->isEraseMode()) << "a new tool paints";
        EXPECT_EQ(now->getElement().text(), c.expected);
    }
}

TEST_F(GameModeTest, AnUnknownToolKindKeepsTheToolAndIsLogged)
{
    GameModeCreate mode;
    mode.setTool(GameBoardTool::Bucket, 4);
    GameBoardTool* before = mode.getTool();
    const int32_t kind = GameBoardTool::getKindFromName("brush");
    EXPECT_EQ(kind, GameBoardTool::Unknown) << "tool names are case-sensitive";
    EXPECT_EQ(GameBoardTool::getKindFromName("Brush"), GameBoardTool::Brush);

    testsupport::LogCapture log;
    mode.setTool(kind, 2);
    // The log shows the kind as a number, and Unknown is 8. If the list of kinds changes and moves
    // that value, this text has to follow.
    EXPECT_TRUE(log.contains("[GameMode::setTool] unknown tool kind 8"));
    EXPECT_EQ(mode.getTool(), before);
    // Still 4 and not the requested 2: a refused kind discards the whole request, the brush size
    // included.
    EXPECT_EQ(mode.getTool()->getBrushSize(), 4u);
}

TEST_F(GameModeTest, CampaignTypesSelectTheirCategoryModeOnceTheCreateTutorialIsDone)
{
    // The depot is shared by the whole process. The test replaces its modes with three empty ones
    // and calls loadJSON at the end so that later tests find the usual content.
    ElementCategoryDepot& depot = ElementCategoryDepot::getInstance();
    ASSERT_TRUE(depot.loadFromText(R"({"modes": {"FTUE": [], "Free": [], "Ghostbusters": []}})"));
    auto profile = std::make_shared<Profile>();
    ProfileManager::getInstance().setCurrentProfile(profile);

    struct Case {
        bool createDone;
        int32_t type;
        const char* mode;
    };
    // Before the tutorial is done the type makes no difference. Afterwards Ghostbusters is found
    // by name, while Laser, which has a campaign name but no mode in the depot loaded above, ends
    // at Free like the types 99 and 0.
    const Case cases[] = {
        {false, GameMode::CAMPAIGN_FREE, "FTUE"},
        {false, GameMode::CAMPAIGN_GHOSTBUSTERS, "FTUE"},
        {true, GameMode::CAMPAIGN_GHOSTBUSTERS, "Ghostbusters"},
        {true, GameMode::CAMPAIGN_LASER, "Free"},
        {true, 99, "Free"},
        {true, 0, "Free"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + (c.createDone ? " after the tutorial" : " before the tutorial"));
        // The manager holds the same profile object, so the flag set here is what the mode sees
        // when the type is set.
        profile->getFlags().setBool("FTUE_MAIN_MENU_CREATE_DONE", c.createDone);
        GameModeCreate mode;
        // Cleared after the mode is constructed, so the list holds just what setCampaignType asks
        // for.
        host.categoryModes.clear();
        mode.setCampaignType(c.type);
        EXPECT_EQ(mode.getCampaignType(), c.type);
        EXPECT_EQ(host.categoryModes, (std::vector<std::string>{c.mode}));
    }
    // Without a profile the flag counts as not set.
    ProfileManager::getInstance().setCurrentProfile(nullptr);
    host.categoryModes.clear();
    // The last case left the flag set in the profile. With that profile this type would select
    // "Ghostbusters", so "FTUE" can only come from the profile being absent.
    GameModeCreate().setCampaignType(GameMode::CAMPAIGN_GHOSTBUSTERS);
    EXPECT_EQ(host.categoryModes, (std::vector<std::string>{"FTUE"}));
    depot.loadJSON();
}

TEST_F(GameModeTest, CampaignNames)
{
    // The index is the campaign type. The 16 entries must match the loop's upper bound: 14 is the
    // last type with a name of its own, and 15 tests the first value beyond it.
    const char* const names[] = {"Free",         "FTUE",      "Free",   "Pixelart", "Music", "Game",
                                 "Ghostbusters", "Laser",     "Pacman", "Runner",   "Shrek", "Brainiac",
                                 "Disasters",    "Dinosaurs", "Jobs",   "Free"};
    for (int32_t type = 0; type <= 15; ++type) {
        EXPECT_EQ(GameMode::getCampaignName(type), names[type]) << type;
    }
    EXPECT_EQ(GameMode::getCampaignName(-1), "Free");
}

TEST_F(GameModeTest, RelayoutRebuildsCameraAndMiniMapKeepingWhatTheyDid)
{
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "mini-map shown" : "mini-map hidden");
        // Needed in each pass, because the previous one left the screen at 800 x 600.
        device::setScreenSizeInPixels(1152.0f, 648.0f);
        GameModeCreate mode;
        ASSERT_TRUE(mode.createGameBoard(120, 80));
        Entity* followed = placeEntity(*mode.getBoard(), 30, 30, 2, 2);
        // Target, offset and snapping all get values that a fresh camera is unlikely to have, so
        // each one found afterwards must have been carried over.
        mode.getCamera()->follow(followed, 2.0f, 3.0f, true);
        mode.getNavigationMap()->setEnabled(shown);

        device::setScreenSizeInPixels(800.0f, 600.0f);
        mode.relayout();
        // Camera and mini-map are asked for again because relayout replaces them; pointers taken
        // earlier must not be used. The board stays, so the followed entity is still valid.
        KRVCamera* camera = mode.getCamera();
        EXPECT_EQ(camera->getViewport().width, 800.0f);
        EXPECT_EQ(mode.getBoard()->getCamera(), camera) << "the board sees the new camera";
        EXPECT_EQ(camera->getFollowTarget(), followed);
        EXPECT_EQ(camera->getFollowOffset(), cocos2d::Vec2(2.0f, 3.0f));
        EXPECT_TRUE(camera->isFollowSnapX());
        const NavigationMap* map = mode.getNavigationMap();
        // A quarter of the new width of 800, as 288 was of 1152.
        EXPECT_FLOAT_EQ(map->areaWidth, 200.0f);
        EXPECT_EQ(map->isEnabled(), shown);
        EXPECT_EQ(TouchNotifier::getInstance()->isRegistered(map), shown);
    }
}

// ---------------------------------------------------------------- locks

TEST_F(GameModeTest, LockSetRules)
{
    GameModeCreate editor;
    GameModeStory story;
    GameModePlatformer platformer;

    // Locking with no names: nothing is allowed.
    EXPECT_FALSE(platformer.isUnlocked("Brush"));
    EXPECT_TRUE(platformer.isLocked("Pan"));
    // lockAll: the editor and the story keep drawing.
    for (GameMode* mode :
         {static_cast<GameMode*>(&editor), static_cast<GameMode*>(&story), static_cast<GameMode*>(&platformer)}) {
        // Gives all three modes the same open state first, so that lockAll has something to take
        // away; the platformer starts out locked.
        mode->unlockAll();
        mode->lockAll();
        EXPECT_EQ(mode->isUnlocked("Draw_Input"), mode != &platformer) << mode->getModeId();
        EXPECT_FALSE(mode->isUnlocked("Zoom")) << mode->getModeId();
    }
    // Locking a locked name or unlocking an unlocked one changes nothing, in both modes.
    for (const bool unlocking : {true, false}) {
        // The flag decides what the names mean. With true everything is allowed except the names,
        // so "Pan" is locked; with false only the names are allowed, so "Pan" is the one unlocked.
        platformer.setLocks(unlocking, {"Pan"});
        // A copy and not a reference, otherwise the set would be compared with itself.
        const std::set<std::string> before = platformer.getLockSet().getNames();
        if (unlocking) {
            platformer.lock("Pan");
            platformer.unlock("Zoom");
        } else {
            platformer.unlock("Pan");
            platformer.lock("Zoom");
        }
        EXPECT_EQ(platformer.getLockSet().getNames(), before) << unlocking;
    }
    platformer.setLocks(false, {"Brush"});
    // From the allowed set {Brush}, this removes Brush and passes over Line, which was not in it.
    // The unlockMany below then adds Line and Bucket.
    platformer.lockMany({"Brush", "Line"});
    EXPECT_TRUE(platformer.isLocked("Brush"));
    platformer.unlockMany({"Line", "Bucket"});
    EXPECT_TRUE(platformer.isUnlocked("Bucket"));
    // (true, {}) is unlockAll.
    platformer.setLocks(true, {});
    EXPECT_TRUE(platformer.getLockSet().isUnlocking());
    EXPECT_TRUE(platformer.getLockSet().getNames().empty());
    EXPECT_TRUE(platformer.isUnlocked("anything"));
}

TEST_F(GameModeTest, OnlyTheEditorRestrictsElementsAndKeepsTheWorldsLocksApart)
{
    GameModeStory story;
    story.disableAllElements();
    story.disableElement("Sand");
    EXPECT_TRUE(story.isElementEnabled("Sand")) << "every element is enabled outside the editor";

    GameModeCreate editor;
    ASSERT_TRUE(editor.createGameBoard(10, 10));
    EXPECT_TRUE(editor.isUnlocked("Brush")) << "the editor starts with everything";
    EXPECT_TRUE(editor.isElementEnabled("Sand"));
    // Both directions are tried: first everything off with one element let back in, then
    // everything on with one taken out. In the second round Sand must be enabled without being
    // named again.
    editor.disableAllElements();
    EXPECT_FALSE(editor.isElementEnabled("Sand"));
    editor.enableElement("Sand");
    EXPECT_TRUE(editor.isElementEnabled("Sand"));
    editor.enableAllElements();
    editor.disableElement("Water");
    EXPECT_FALSE(editor.isElementEnabled("Water"));
    EXPECT_TRUE(editor.isElementEnabled("Sand"));

    // A document's locks fill the world's configuration, not the editor's own.
    editor.setLocks(false, {"Brush"});
    EXPECT_TRUE(editor.isUnlocked("Bucket"));
    // The false passed to setLocks ends up here, in the world's set, while the editor's own set
    // still allows Bucket.
    EXPECT_FALSE(editor.isWorldLocksUnlocking());
    EXPECT_TRUE(editor.isWorldUnlocked("Brush"));
    EXPECT_FALSE(editor.isWorldUnlocked("Bucket"));
    editor.unlockElement("Bucket");
    EXPECT_TRUE(editor.isWorldUnlocked("Bucket"));
    editor.lockInWorld("Brush");
    EXPECT_FALSE(editor.isWorldUnlocked("Brush"));
    editor.lockAllInWorld();
    // Bucket is the telling name: it was unlocked just above, whereas Brush had already been
    // locked singly before lockAllInWorld.
    EXPECT_FALSE(editor.isWorldUnlocked("Bucket"));
}

TEST_F(GameModeTest, FreeElementsCompareByHash)
{
    GameModePuzzle mode;
    mode.addFreeElement("Water");
    EXPECT_TRUE(mode.isElementFree(StringHash("Water")));
    EXPECT_FALSE(mode.isElementFree(StringHash("Lava")));
    // "Ab" and "BA" share their hash.
    ASSERT_EQ(StringHash("Ab").hash(), StringHash("BA").hash());
    mode.addFreeElement("Ab");
    EXPECT_TRUE(mode.isElementFree(StringHash("BA")));
    mode.clearFreeElements();
    EXPECT_FALSE(mode.isElementFree(StringHash("Water")));
}

TEST_F(GameModeTest, EveryModeHasItsRecognisersAndItsTouchListenerAtPriorityFive)
{
    GameModeCreate editor;
    GameModePlatformer platformer;
    GameModePuzzle puzzle;
    GameModeStory story;
    EXPECT_EQ(editor.getRecognizers().size(), 6u);
    EXPECT_EQ(platformer.getRecognizers().size(), 5u) << "no press recogniser";
    EXPECT_EQ(puzzle.getRecognizers().size(), 6u);
    EXPECT_EQ(story.getRecognizers().size(), 6u);
    // The press recogniser comes last, which is why the platformer can do without it and leave the
    // positions of the others unchanged.
    EXPECT_NE(dynamic_cast<PressGestureRecognizer*>(story.getRecognizers().back().get()), nullptr);
    for (const auto& recognizer : editor.getRecognizers()) {
        EXPECT_FALSE(TouchNotifier::getInstance()->isRegistered(recognizer.get())) << "stepped, not registered";
    }
    // The mode's listener takes every pointer event and notes where the first finger went down.
    TouchEvent down(TouchEvent::Began, 40.0f, 50.0f);
    EXPECT_TRUE(editor.onTouchEvent(down));
    TouchEvent second(TouchEvent::Began, 400.0f, 500.0f);
    // Marks the event as another finger. Its position is far from the first, so a mode that noted
    // every Began would end with (400, 500) instead of (40, 50).
    second.touchId = 1;
    EXPECT_TRUE(editor.onTouchEvent(second));
    EXPECT_TRUE(editor.onTouchEvent(TouchEvent(TouchEvent::Moved, 60.0f, 70.0f)));
    EXPECT_EQ(editor.getLastPointerPosition(), (GesturePoint{40.0f, 50.0f}));
    const auto& listeners = TouchNotifier::getInstance()->getListeners();
    const auto registered = std::count_if(listeners.begin(), listeners.end(), [](const TouchListener* l) {
        return l->priority == GameMode::TOUCH_PRIORITY;
    });
    // One listener for each of the four modes alive here. A mode from an earlier test that left
    // its listener registered would raise the count.
    EXPECT_EQ(registered, 4);
}

} // namespace
