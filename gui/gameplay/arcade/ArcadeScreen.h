#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "components/control/PlayerControl.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/StringHash.h"
#include "gui/BasePopup.h"

namespace cocos2d {
class EventKeyboard;
namespace ui {
class Text;
}
} // namespace cocos2d
class KRVArcadeButton;
class KRVArcadeGesture;

// What the gesture layer reports: 0 swipe left, 1 swipe right, 2 swipe up, 3 swipe down,
// 4 hold began, 5 hold ended, 6 tap.
struct KRVGestureEvent {
    int32_t kind = 0;
};

// One on-screen action button a component asks the arcade screen for. Its pictures are
// "GameResources/Graphics/Controls/" + icon + ".png" and + "Pressed.png"; any of its four keys
// works it like a touch (a key code 0 never does); the callback hears the touch event types
// (0 began, 1 moved, 2 ended, 3 cancelled).
struct DynamicButton {
    // No key of the lighting service.
    static constexpr int32_t NO_LIGHTING_KEY = 0xFFFF;
    // The lighting service's usual colour (green): the key is highlighted the usual way.
    static constexpr uint32_t DEFAULT_LIGHTING_COLOUR = 0x00000000;

    StringHash id{""};
    std::string icon;
    // The key's name, drawn on the normal picture.
    std::string keyLabel;
    std::array<int32_t, 4> keys{0, 0, 0, 0};
    int32_t lightingKey = NO_LIGHTING_KEY;
    // 0x00BBGGRR, or the default.
    uint32_t lightingColour = DEFAULT_LIGHTING_COLOUR;
    // Made when the record is added to the screen; not owned.
    KRVArcadeButton* button = nullptr;
    std::function<void(DynamicButton&, int32_t touchType)> callback;

    bool hasKey(int32_t code) const;
    // (Re)builds the button's pictures and key label; call it again after changing the icon.
    void applyLook();
};

// The head-up display while the player controls an entity (or plays a touch-driven runner
// level). It turns the keyboard, the mouse, the action buttons components add and the gestures
// into the held and tapped buttons and the stick of the game mode's PlayerControl, and shows
// the readouts of play: the rolling score, the run gauge, the boss bar, the consumables, the
// air bubbles. While its start delay runs it holds the game.
//
// PlayerControl makes it, configures it (setButtonIcons, setControls, showStick,
// showGestureLayer) and pushes it; closing it stops the control. The fixed on-screen controls
// of the layout are never shown on this platform: they are the templates of the action buttons.
//
// Sources: ArcadeScreen.cpp (life cycle, configuration, input, action buttons),
// ArcadeReadouts.cpp (score, gauge, boss bar, consumables, start delay).
class ArcadeScreen : public BasePopup, public qz::tools::GlobalListener, public ArcadeHudScreen {
public:
    // The fixed controls of the layout, each made an arcade button and hidden.
    static const std::array<const char*, 13> FIXED_CONTROLS;
    // Consumable items in display priority.
    static const std::array<const char*, 11> CONSUMABLES;
    // The highest slot of an action button.
    static constexpr int32_t LAST_SLOT = 10;
    // Seconds per point of the rolling score (2500 points a second).
    static constexpr float SCORE_STEP = 0.0004f;
    static constexpr const char* GAUGE_FULL_SOUND = "GameResources/SFX/GUI/s_run_gauge_full.ogg";

    // Engine key codes the screen knows.
    enum Key : int32_t {
        KeyEscape = 6,
        KeyLeft = 26,
        KeyRight = 27,
        KeyUp = 28,
        KeyDown = 29,
        KeySpace = 59,
        KeyA = 124,
        KeyD = 127,
        KeyJ = 133,
        KeyK = 134,
        KeyL = 135,
        KeyQ = 140,
        KeyS = 142,
        KeyW = 146,
        KeyX = 147,
    };

    // A new screen with its layout loaded and set up, named "ArcadeScreen"; null on failure.
    static ArcadeScreen* create();
    // The screen when the running scene is the gameplay scene and the screen is the top of its
    // popups (notices that let play through above it looked through); null otherwise.
    static ArcadeScreen* getCurrent();

    ArcadeScreen();
    ~ArcadeScreen() override;

    // ---- engine node ----
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void update(float dt) override;
    // The direction keys held down or let go while the screen did not have them (before it came,
    // under the controls help), taken as if pressed or let go now.
    void takeHeldDirectionKeys();

    // ---- popup ----
    void onShown() override;
    void onClosed() override;
    // Back lets go of what the player steers, as the Exit button does.
    void onBackKey() override;
    int32_t enterTransition() override { return 5; }
    int32_t exitTransition() override { return 5; }
    // While the start delay runs.
    bool pausesGame() override { return startDelay > 0.0f; }
    const std::string& layoutName() override;
    void setup() override;
    // Every touch is taken while there is no gesture layer; with one, touches go through.
    bool onTouchEvent(TouchEvent event) override;
    void onEvent(const std::string& name, const qz::tools::Any& data) override;

    // ---- configuration (PlayerControl) ----
    void setButtonIcons(const std::array<std::string, 3>& icons,
                        const std::array<cocos2d::Color4B, 3>& colours) override;
    void setControls(uint32_t mask) override;
    void showStick(uint32_t mask) override;
    void showGestureLayer(const std::string& mode) override;
    // Called by the controllable every update; nothing changes.
    void refreshControls(uint32_t mask) override;
    float getGaugeValue() const override { return gaugeValue; }
    void drainGauge(float seconds) override;
    void setStartDelay(float seconds) override { startDelay = seconds; }
    void setRunnerMode(bool on) override { runnerMode = on; }
    void setMazeMode(bool on) override { mazeMode = on; }

    // ---- action buttons ----
    KRVArcadeButton* addButton(const DynamicButton& record);
    // Null (nothing added) for a slot above LAST_SLOT.
    KRVArcadeButton* addButtonAt(const DynamicButton& record, int32_t slot);
    void removeAllButtons();
    std::vector<DynamicButton>& getActionButtons() { return actionButtons; }

    // ---- input ----
    void onKey(int32_t keyCode, bool pressed);
    void onKey(cocos2d::EventKeyboard* event);
    void onMouse(cocos2d::EventMouse* event);
    void onDirectionGesture(KRVArcadeGesture* sender, KRVGestureEvent event);
    void onRunnerGesture(KRVArcadeGesture* sender, KRVGestureEvent event);
    void onActionButtonTouched(cocos2d::Ref* sender, cocos2d::ui::Widget::TouchEventType type);

    // ---- services to other components ----
    // Every held button let go.
    void releaseAllButtons();
    // "EventRestoreState" to every entity of the board.
    void broadcastRestoreState();

    // ---- readouts (ArcadeReadouts.cpp) ----
    void addToGauge(float amount) override;
    // Where flying pick-ups go (world space); false while the gauge is hidden.
    bool getGaugeTargetPoint(cocos2d::Vec2& point) override;
    void showGauge();
    // Clamps the gauge into 0..100 and shows it.
    void refreshGauge();
    void showBossHealthBar(const std::string& name);
    void setBossHealth(float percent);
    void hideBossHealthBar();
    // At most four items with a count, in priority order.
    void updateConsumables(const std::map<StringHash, int32_t>& counts);
    // The value padded with zeros to eight characters.
    void setScoreLabel(int32_t value);
    static std::string scoreText(int32_t value);

    // ---- state ----
    bool isRunnerMode() const { return runnerMode; }
    bool isMazeMode() const { return mazeMode; }
    uint32_t getControlMask() const { return controlMask; }
    bool isStickShown() const { return stickShown; }
    KRVArcadeGesture* getGestureLayer() const { return gestureLayer; }
    int32_t getShownScore() const { return shownScore; }
    int32_t getTargetScore() const { return targetScore; }
    bool isGaugeLocked() const { return gaugeLocked; }
    float getStartDelay() const { return startDelay; }
    cocostudio::timeline::ActionTimeline* getTimeline() const { return timeline; }

private:
    // The running mode's player control, or null.
    static PlayerControl* playerControl();
    void lightKey(const DynamicButton& record);
    void bounceScore();
    void rollScore(float dt);
    void countDownStartDelay(float dt);
    void prepareReadouts();
    void applyScoreCap();
    // A control that may be absent, looked up without a log line.
    cocos2d::Node* optionalControl(const std::string& path);

    std::vector<DynamicButton> actionButtons;
    bool runnerMode = false;
    bool mazeMode = false;
    // The direction keys as this screen last took them (down or up), by key code: a key held
    // down before the screen came (the steered one handed over while it was held) or while
    // another popup held the keys is taken once the screen has them again.
    std::map<int32_t, bool> directionKeysTaken;
    int32_t keyLeft = 0;
    int32_t keyRight = 0;
    int32_t keyUp = 0;
    int32_t keyDown = 0;
    float gaugeValue = 0.0f;
    uint32_t controlMask = 0;
    bool stickShown = false;
    KRVArcadeGesture* gestureLayer = nullptr;
    cocos2d::ui::Text* scoreLabel = nullptr;
    int32_t shownScore = 0;
    int32_t targetScore = 0;
    float scoreStepTimer = SCORE_STEP;
    bool gaugeLocked = false;
    float startDelay = 0.0f;
    cocostudio::timeline::ActionTimeline* timeline = nullptr;
};

// Puts the arcade screen in place at start-up: the scene hands it keys and mouse buttons
// while it is the top popup, and player control opens and closes it on the gameplay scene.
void installArcadeScreen();
