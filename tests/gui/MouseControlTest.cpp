// The mouse on the gameplay scene, through engine mouse events as the base scene hands them
// over: the focus manager first, then the mouse manager, whose touches reach the touch
// dispatcher only when the focus manager left the event's button alone.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FakeWidgets.h"
#include "elements/TemperatureDevices.h"
#include "foundation/input/MouseManager.h"
#include "gui/input/FocusManager.h"
#include "modes/GameModeCreate.h"
#include "modes/ModeFixture.h"
#include "progress/Profile.h"
#include "render/KRVCamera.h"
#include "support/ParticleTestElements.h"
#include "world/ColorPaletteDepot.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"

namespace {

using MouseType = cocos2d::EventMouse::MouseEventType;
// Buttons go by number because send passes plain ints. In the calls below, -1 stands for an event
// without a button, which is also the value a consumed event ends up with.
constexpr int kLeft = 0;
constexpr int kRight = 1;
constexpr int kMiddle = 2;

// A cell that answers a long click, like a switch.
class ClickBehaviour : public ParticleBehaviour {
public:
    bool onInteract() override
    {
        ++clicks;
        return true;
    }
    // Static because the registered factory makes the behaviour and the test holds no pointer to
    // it. The count therefore outlives a test, and SetUp sets it back to 0.
    static int clicks;
};
int ClickBehaviour::clicks = 0;

// The gameplay scene as the mouse sees it: popups, the brush-size panel, the eraser button
// and the element menu, which with an erasing tool returns to painting.
class GameplayHost : public fakes::FakeHost {
public:
    bool isBrushSizePanelOpen() const override { return brushPanel; }
    void closeBrushSizePanel() override
    {
        brushPanel = false;
        calls.push_back("closeBrushPanel");
    }
    void showEraserSelected() override { calls.push_back("eraserSelected"); }
    // The base host handles the action first. Then the tool of the current mode leaves erase mode,
    // provided there is a mode and it has a tool. The mode is looked up at the call, so
    // GameMode::setCurrent must have run before.
    void runGameplayAction(GameplayAction action) override
    {
        FakeHost::runGameplayAction(action);
        GameMode* mode = GameMode::getCurrent();
        if (action == GameplayAction::ElementMenu && mode != nullptr && mode->getTool() != nullptr)
            mode->getTool()->setEraseMode(false);
    }
    // Counts the event without reading it, so consumed and unconsumed events weigh the same in
    // popupEvents.
    void sendMouseToTopPopup(cocos2d::EventMouse*) override { ++popupEvents; }

    bool brushPanel = false;
    int popupEvents = 0;
};

// Hears the touches the mouse manager dispatches.
class DispatchProbe : public TouchListener {
public:
    // Keeps the type alone and answers false, so a test can compare the whole list of what the
    // dispatcher passed on.
    bool onTouchEvent(TouchEvent event) override
    {
        types.push_back(event.getType());
        return false;
    }
    std::vector<uint8_t> types;
};

class MouseControlTest : public modetest::ModeFixture {
protected:
    // The order matters: descriptors, then behaviours, then the host, then the board, whose cells
    // and camera the tests use. A failed ASSERT here keeps the test body from running, but
    // TearDown still runs.
    void SetUp() override
    {
        ModeFixture::SetUp();
        std::string text = "{\"descriptors\": [";
        for (const char* name : {"Outside", "Rock", "Switch", "Color", "LED"}) {
            // The text ends in '[' just before the first descriptor, so the comma goes in from the
            // second one on: [Outside,Rock,Switch and so forth.
            if (text.back() != '[') text += ",";
            text += testsupport::descriptorJSON(name, ", \"solid\": true");
        }
        ParticleDescriptorDepot::getInstance()->loadFromText(text + "]}");
        // The fresh registration comes before the replacements, which then take the place of the
        // game's behaviours for these names.
        testsupport::registerGameElementsAfresh();
        testsupport::replaceBehaviour(StringHash("Switch"), [] { return new ClickBehaviour(); });
        testsupport::replaceBehaviour(StringHash("Color"), [] { return new ColorBehaviour(); });
        for (const char* name : {"Rock", "LED"})
            testsupport::replaceBehaviour(StringHash(name),
                                          [name] { return new testsupport::RecordingBehaviour(name); });
        ClickBehaviour::clicks = 0;

        setNavigationHost(&scene);
        scene.gameplay = true;
        ASSERT_TRUE(mode.createGameBoard(200, 150));
        GameMode::setCurrent(&mode);
        // A fixed zoom and position make screenOf give the same window points in each test. The
        // visible cells are worked out again after both have changed.
        mode.getCamera()->setZoom(2.0f);
        mode.getCamera()->setPosition(cocos2d::Vec2(0.0f, 0.0f));
        mode.getCamera()->updateVisibleCells();
        TouchNotifier::getInstance()->registerListener(&probe, 1);
        focus->update(2.0f); // past the quiet first second
        // Drops whatever the setup itself caused the tools to record, since the tests compare the
        // journal as a whole.
        tools.journal.clear();
    }
    // The focus manager is a singleton and its pan is static, so both would carry over into the
    // next test. The steps below bring them to rest before the host goes away.
    void TearDown() override
    {
        // The probe is a member of the test object, so the notifier must let go of it before that
        // object is destroyed.
        TouchNotifier::getInstance()->unregisterListener(&probe);
        ProfileManager::getInstance().setCurrentProfile(nullptr);
        // Runs out an input delay that a test may have restarted. Without this, the move on the
        // next line could fall into the quiet time and leave a pan standing.
        focus->update(2.0f);
        send(MouseType::MOUSE_MOVE, -1, 500, 300); // leaves the edge bands
        setNavigationHost(nullptr);
        testsupport::registerGameElementsAfresh();
        ModeFixture::TearDown();
    }

    // Takes board coordinates in cells. A fraction of .5 aims at the middle of a cell: (60.5,
    // 60.5) is the middle of cell (60, 60).
    cocos2d::Vec2 screenOf(float x, float y) { return mode.getCamera()->worldToScreen(cocos2d::Vec2(x, y)); }

    // One engine event the way the base scene hands it on; answers whether the handler
    // consumed it (set its button to -1).
    bool send(MouseType type, int button, float x, float y, float scroll = 0.0f)
    {
        cocos2d::EventMouse event(type);
        event.setMouseButton(button);
        event.setCursorPosition(x, y);
        event.setScrollData(0.0f, scroll);
        // Must come before the switch: the focus manager may set the event's button to -1, and the
        // mouse manager has to be given the button as it stands afterwards.
        focus->onMouseEvent(&event);
        qz::tools::MouseManager* mouse = qz::tools::MouseManager::getInstance();
        switch (type) {
        case MouseType::MOUSE_DOWN:
            // Reads the button from the event and not from the parameter. A left press that was
            // consumed arrives here as -1 instead of 0.
            mouse->onMouseDown(event.getMouseButton(), x, y);
            break;
        case MouseType::MOUSE_UP:
            mouse->onMouseUp(event.getMouseButton(), x, y);
            break;
        case MouseType::MOUSE_MOVE:
            mouse->onMouseMove(event.getMouseButton(), x, y);
            break;
        // A scroll has no call to the mouse manager here; it ends with the focus manager.
        default:
            break;
        }
        // An event sent with button -1 answers false whatever the handler did with it, so tests of
        // plain moves and scrolls look at the pan or the zoom instead.
        return event.getMouseButton() == -1 && button != -1;
    }
    bool send(MouseType type, int button, const cocos2d::Vec2& at) { return send(type, button, at.x, at.y); }

    FocusManager* focus = FocusManager::getInstance();
    GameplayHost scene;
    DispatchProbe probe;
    GameModeCreate mode;
};

TEST_F(MouseControlTest, ALeftDragOnEmptyBoardIsOneStrokeOfTheToolAndNothingElse)
{
    // Nothing lies at (50, 50), so the press is taken for the tool at once. Compare the presses on
    // an entity or a switch below, which are left alone.
    EXPECT_TRUE(send(MouseType::MOUSE_DOWN, kLeft, screenOf(50, 50)));
    EXPECT_TRUE(send(MouseType::MOUSE_MOVE, kLeft, screenOf(52, 50)));
    EXPECT_TRUE(send(MouseType::MOUSE_MOVE, kLeft, screenOf(55, 51)));
    EXPECT_TRUE(send(MouseType::MOUSE_UP, kLeft, screenOf(55, 51)));
    EXPECT_EQ(tools.journal, (std::vector<std::string>{"began", "moved", "moved", "ended"}));
    EXPECT_TRUE(probe.types.empty()) << "the touch dispatcher heard nothing";
    // One press, two moves and one release make 4, although each of them was consumed.
    EXPECT_EQ(scene.popupEvents, 4) << "the top popup still gets every event";
}

TEST_F(MouseControlTest, ALeftClickOnAnEntityTapsItAndAHeldOneLongTouchesIt)
{
    Entity* target = placeEntity(*mode.getBoard(), 40, 40, 4, 4);
    modetest::EventProbe heard;
    target->addListener(&heard, entity_events::Tap);
    target->addListener(&heard, entity_events::LongTouch);

    // The two times lie on either side of the long-touch limit: 0.1 s gives a tap, 0.6 s a long
    // touch.
    for (const float held : {0.1f, 0.6f}) {
        SCOPED_TRACE(held);
        // Emptied for each round, so that the check after the press finds exactly one Began and
        // not the one from the round before.
        probe.types.clear();
        EXPECT_FALSE(send(MouseType::MOUSE_DOWN, kLeft, screenOf(41, 41))) << "the press goes on to the dispatcher";
        EXPECT_EQ(probe.types, (std::vector<uint8_t>{TouchEvent::Began}));
        // The hold is measured in the time given to update, not by a clock, so the test need not
        // wait.
        focus->update(held);
        EXPECT_TRUE(send(MouseType::MOUSE_UP, kLeft, screenOf(41, 41)));
    }
    // One entry for each round, in the order of the loop. The long touch does not also count as a
    // tap.
    EXPECT_EQ(heard.heard, (std::vector<std::string>{"Tap", "LongTouch"}));
    // Each release ends the tool's stroke even where none was begun, hence two lone entries.
    EXPECT_EQ(tools.journal, (std::vector<std::string>{"ended", "ended"})) << "no stroke began";
}

TEST_F(MouseControlTest, AHeldClickOnASwitchSwitchesItAndPaintsNothingWhileAShortOnePaints)
{
    mode.getBoard()->getGrid()->addParticle(60, 60, StringHash("Switch"));
    const cocos2d::Vec2 at = screenOf(60.5f, 60.5f);

    // A press on a cell that may answer a long click is not consumed, because whether it paints
    // depends on how long it is held.
    EXPECT_FALSE(send(MouseType::MOUSE_DOWN, kLeft, at));
    focus->update(0.6f);
    EXPECT_TRUE(send(MouseType::MOUSE_UP, kLeft, at));
    EXPECT_EQ(ClickBehaviour::clicks, 1);
    EXPECT_EQ(tools.journal, (std::vector<std::string>{"ended"}));

    tools.journal.clear();
    send(MouseType::MOUSE_DOWN, kLeft, at);
    focus->update(0.1f);
    send(MouseType::MOUSE_UP, kLeft, at);
    EXPECT_EQ(ClickBehaviour::clicks, 1);
    // The same press left no "began" in the held case, so the stroke starts later than the press,
    // once the click has proved short.
    EXPECT_EQ(tools.journal, (std::vector<std::string>{"began", "ended"}));
}

// The centre kept is the world view's: the view lies below the top bar, lower than the window.
TEST_F(MouseControlTest, TheWheelZoomsAboutTheCentreOfTheWorldsViewWhereZoomIsUnlocked)
{
    KRVCamera* camera = mode.getCamera();
    // A view shorter than the window, as under the editor's top bar.
    camera->setViewport(0.0f, 0.0f, 1152.0f, 560.0f);
    camera->setZoom(2.0f);
    camera->setPosition(cocos2d::Vec2(0.0f, 0.0f));
    // Half of the viewport set above: 1152 / 2 = 576 and 560 / 2 = 280.
    const cocos2d::Vec2 centre(576.0f, 280.0f);
    const cocos2d::Vec2 under = camera->screenToWorld(centre);
    const float zoom = camera->getZoom();
    // The cursor is put well away from the centre, which shows that the zoom is not made about the
    // cursor. One step takes the zoom from 2.0 to 2.0 * 0.9 = 1.8.
    send(MouseType::MOUSE_SCROLL, -1, 100, 100, 1.0f);
    EXPECT_NEAR(camera->getZoom(), zoom * 0.9f, 1e-4);
    EXPECT_NEAR(camera->screenToWorld(centre).x, under.x, 1e-3);
    EXPECT_NEAR(camera->screenToWorld(centre).y, under.y, 1e-3);

    mode.lock("Zoom");
    // The opposite step would change the zoom again if it were let through; with the lock it stays
    // at 1.8.
    send(MouseType::MOUSE_SCROLL, -1, 100, 100, -1.0f);
    EXPECT_NEAR(camera->getZoom(), zoom * 0.9f, 1e-4) << "locked";
}

TEST_F(MouseControlTest, TheCursorAtAnEdgePansUntilItLeavesTheBandOrTheSettingIsOff)
{
    send(MouseType::MOUSE_MOVE, -1, 5, 300);
    EXPECT_EQ(FocusManager::cameraPanX, -1.0f);
    // Near the left edge and near the edge of large y at once, so both directions are set. Y grows
    // upwards here, and 645 pans by +1.
    send(MouseType::MOUSE_MOVE, -1, 8, 645);
    EXPECT_EQ(FocusManager::cameraPanX, -1.0f);
    EXPECT_EQ(FocusManager::cameraPanY, 1.0f);
    // A move just sets the direction; the host is asked to pan when update runs.
    focus->update(0.1f);
    EXPECT_NE(std::find(scene.calls.begin(), scene.calls.end(), "pan -1,1"), scene.calls.end());
    send(MouseType::MOUSE_MOVE, -1, 300, 300);
    EXPECT_EQ(FocusManager::cameraPanX, 0.0f);
    EXPECT_EQ(FocusManager::cameraPanY, 0.0f);

    // A popup comes up over a pan: the pointer moving over it stops the pan, which does not
    // start again by itself once the popup has closed.
    send(MouseType::MOUSE_MOVE, -1, 1150, 300);
    EXPECT_EQ(FocusManager::cameraPanX, 1.0f);
    scene.popups = 1;
    send(MouseType::MOUSE_MOVE, -1, 600, 300);
    scene.popups = 0;
    // Drops the pans recorded so far, so the count below covers just the update after the popup
    // has closed.
    scene.calls.clear();
    focus->update(0.1f);
    EXPECT_EQ(FocusManager::cameraPanX, 0.0f);
    EXPECT_EQ(std::count_if(scene.calls.begin(), scene.calls.end(),
                            [](const std::string& call) { return call.rfind("pan", 0) == 0; }),
              0)
        << "no pan after the popup";

    // A profile that has not set the flag still allows the pan, so the setting counts as on until
    // it is switched off.
    auto profile = std::make_shared<Profile>();
    ProfileManager::getInstance().setCurrentProfile(profile);
    send(MouseType::MOUSE_MOVE, -1, 1150, 300);
    EXPECT_EQ(FocusManager::cameraPanX, 1.0f);
    profile->getFlags().setBool("USER_MOUSE_SCROLL", false);
    // The same point as before, sent again: the move handler drops the standing pan once the flag
    // is false.
    send(MouseType::MOUSE_MOVE, -1, 1150, 300);
    EXPECT_EQ(FocusManager::cameraPanX, 0.0f) << "the setting is off";
}

TEST_F(MouseControlTest, TheRightButtonErasesForOneDragAndTheBrushReturns)
{
    mode.getTool()->setElement(StringHash("Sand"));
    send(MouseType::MOUSE_DOWN, kRight, screenOf(30, 30));
    send(MouseType::MOUSE_MOVE, kRight, screenOf(34, 30));
    send(MouseType::MOUSE_UP, kRight, screenOf(34, 30));
    // The stroke is still erasing when it ends, so the brush may come back only after "ended";
    // otherwise the last entry would lack "erasing".
    EXPECT_EQ(tools.journal, (std::vector<std::string>{"began erasing", "moved erasing", "ended erasing"}));
    EXPECT_FALSE(mode.getTool()->isEraseMode());
    EXPECT_EQ(mode.getTool()->getElement().text(), "Sand");
    EXPECT_EQ(scene.calls, (std::vector<std::string>{"eraserSelected"}));
    EXPECT_TRUE(probe.types.empty());

    // Over an open popup a right click closes it.
    scene.popups = 1;
    tools.journal.clear();
    send(MouseType::MOUSE_DOWN, kRight, 300, 300);
    send(MouseType::MOUSE_UP, kRight, 300, 300);
    EXPECT_TRUE(tools.journal.empty());
    // The list still holds "eraserSelected" from the drag above, so just its last entry is looked
    // at.
    EXPECT_EQ(scene.calls.back(), "back");
}

TEST_F(MouseControlTest, TheMiddleButtonPicksTheElementUnderTheCursor)
{
    GameBoard* board = mode.getBoard();
    Particle* paint = board->getGrid()->addParticle(70, 70, StringHash("Color"));
    paint->color = ParticleColor{10, 20, 30, 255};
    board->getGrid()->addParticle(72, 70, StringHash("LED"));
    ASSERT_NE(board->getGrid()->addParticle(74, 70, StringHash("Rock")), nullptr);
    mode.setTool(GameBoardTool::Pickaxe, 4);

    send(MouseType::MOUSE_DOWN, kMiddle, screenOf(72.5f, 70.5f));
    send(MouseType::MOUSE_UP, kMiddle, screenOf(72.5f, 70.5f));
    // The tool is set to the pickaxe first so that a refused pick can be told from one that
    // changes the tool.
    EXPECT_EQ(mode.getTool()->getKind(), GameBoardTool::Pickaxe) << "an LED is not picked";

    send(MouseType::MOUSE_DOWN, kMiddle, screenOf(70.5f, 70.5f));
    send(MouseType::MOUSE_UP, kMiddle, screenOf(70.5f, 70.5f));
    EXPECT_EQ(mode.getTool()->getKind(), GameBoardTool::Brush) << "the pickaxe gives way to the brush";
    // The size of 4 given to the pickaxe carries over to the brush.
    EXPECT_EQ(mode.getTool()->getBrushSize(), 4u);
    EXPECT_EQ(mode.getTool()->getElement().text(), "Color");
    // Picking a colour cell also makes its paint the current colour of the palette, so that
    // painting goes on in the same shade.
    const auto colour = ColorPaletteDepot::getInstance().currentColor;
    EXPECT_EQ(colour, (ColorPaletteDepot::Color4{10, 20, 30, 255}));

    // A release with no press before it still picks, so the choice is made on the release and at
    // the release point.
    send(MouseType::MOUSE_UP, kMiddle, screenOf(74.5f, 70.5f));
    EXPECT_EQ(mode.getTool()->getElement().text(), "Rock");

    // A middle drag moves the board with the cursor.
    const cocos2d::Vec2 from(400.0f, 300.0f);
    const cocos2d::Vec2 under = mode.getCamera()->screenToWorld(from);
    send(MouseType::MOUSE_DOWN, kMiddle, from);
    // The cursor goes 30 right and 20 down. The world point that was under (400, 300) must now be
    // under (430, 280).
    send(MouseType::MOUSE_MOVE, kMiddle, 430.0f, 280.0f);
    const cocos2d::Vec2 now = mode.getCamera()->screenToWorld(cocos2d::Vec2(430.0f, 280.0f));
    EXPECT_NEAR(now.x, under.x, 1e-3);
    EXPECT_NEAR(now.y, under.y, 1e-3);
}

TEST_F(MouseControlTest, DuringTheFirstSecondOfALevelOnlyThePopupHearsTheMouse)
{
    // SetUp has already let the delay run out, so it has to be started again here.
    focus->restartInputDelay();
    focus->update(0.5f);
    // Consumed although no tool hears it, which keeps the touch dispatcher quiet as well.
    EXPECT_TRUE(send(MouseType::MOUSE_DOWN, kLeft, screenOf(50, 50)));
    EXPECT_TRUE(send(MouseType::MOUSE_UP, kLeft, screenOf(50, 50)));
    send(MouseType::MOUSE_MOVE, -1, 5, 300);
    EXPECT_TRUE(tools.journal.empty());
    EXPECT_TRUE(probe.types.empty());
    EXPECT_EQ(FocusManager::cameraPanX, 0.0f);
    EXPECT_EQ(scene.popupEvents, 3);

    // 0.5 + 0.6 = 1.1 s, just past the first second, and the same press now begins a stroke.
    focus->update(0.6f);
    send(MouseType::MOUSE_DOWN, kLeft, screenOf(50, 50));
    EXPECT_EQ(tools.journal, (std::vector<std::string>{"began"}));
}

} // namespace
