#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/StringHash.h"
#include "math/Color.h"
#include "math/Vec2.h"

namespace qz::tools {
class JSONNode;
}
class Entity;
class EntityManager;

// The button bits. One layout serves the held and tapped masks of PlayerControl, the
// controllable component's active buttons, the arcade screen's visible buttons and the
// button handlers' blocked buttons; in JSON a mask is an array of button names.
namespace buttons {
constexpr uint32_t STICK_LEFT = 0x2;
constexpr uint32_t STICK_RIGHT = 0x4;
// The keyboard's up key sets it together with ACTION_2.
constexpr uint32_t STICK_UP = 0x8;
constexpr uint32_t STICK_DOWN = 0x10;
constexpr uint32_t STICK_UP_LEFT = 0x20;
constexpr uint32_t STICK_UP_RIGHT = 0x40;
constexpr uint32_t STICK_DOWN_LEFT = 0x80;
constexpr uint32_t STICK_DOWN_RIGHT = 0x100;
constexpr uint32_t ACTION_1 = 0x200;
constexpr uint32_t ACTION_2 = 0x400;
constexpr uint32_t ACTION_3 = 0x800;
constexpr uint32_t ACTION_4 = 0x1000;
// Only in the arcade screen's visible buttons: the displaced layout of each action button.
constexpr uint32_t DISPLACE_1 = 0x2000;
constexpr uint32_t DISPLACE_2 = 0x4000;
constexpr uint32_t DISPLACE_3 = 0x8000;
constexpr uint32_t DISPLACE_4 = 0x10000;
constexpr uint32_t DPAD_LEFT = 0x20000;
constexpr uint32_t DPAD_RIGHT = 0x40000;
constexpr uint32_t DPAD_UP = 0x80000;
constexpr uint32_t DPAD_DOWN = 0x100000;
constexpr uint32_t MASK_DPAD_H = DPAD_LEFT | DPAD_RIGHT;
// The stick's up and down bits (not the d-pad's).
constexpr uint32_t MASK_DPAD_V = STICK_UP | STICK_DOWN;

// Every bit that steers one way, when the stick vector is built from buttons.
constexpr uint32_t GROUP_LEFT = STICK_LEFT | STICK_UP_LEFT | STICK_DOWN_LEFT | DPAD_LEFT;
constexpr uint32_t GROUP_RIGHT = STICK_RIGHT | STICK_UP_RIGHT | STICK_DOWN_RIGHT | DPAD_RIGHT;
constexpr uint32_t GROUP_DOWN = STICK_DOWN | STICK_DOWN_LEFT | STICK_DOWN_RIGHT | DPAD_DOWN;
constexpr uint32_t GROUP_UP = STICK_UP | STICK_UP_LEFT | STICK_UP_RIGHT | DPAD_UP;

// The value of a button name ("ACTION_1" ... "DPAD_DOWN", "MASK_DPAD_H", "MASK_DPAD_V"); 0 for
// any other text.
uint32_t bitFromName(const std::string& name);
// The OR of the names of a JSON array; 0 for null or anything but an array.
uint32_t maskFromJSON(const qz::tools::JSONNode* node);
// A new JSON array naming every set bit, lowest first; a bit without a name of its own is
// written as "NULL" (and reads back as 0). Masks of 1 or less (as signed numbers) give an
// empty array.
qz::tools::JSONNode* maskToJSON(uint32_t mask);
} // namespace buttons

// One arcade screen as player control and the controllable component drive it. The arcade
// screen of the gameplay scene implements it.
class ArcadeHudScreen {
public:
    virtual ~ArcadeHudScreen() = default;
    virtual void setControls(uint32_t visibleButtons) = 0;
    // Icons and colours of the buttons A, B and C.
    virtual void setButtonIcons(const std::array<std::string, 3>& icons,
                                const std::array<cocos2d::Color4B, 3>& colours) = 0;
    virtual void showStick(uint32_t visibleButtons) = 0;
    virtual void showGestureLayer(const std::string& gestureSet) = 0;
    // The buttons shown from now on.
    virtual void refreshControls(uint32_t visibleButtons) = 0;
    virtual float getGaugeValue() const = 0;
    virtual void drainGauge(float seconds) = 0;
    // A pick-up's share of the gauge (percent); where the gauge bar is on the screen, false
    // while it is hidden.
    virtual void addToGauge(float /*percent*/) {}
    virtual bool getGaugeTargetPoint(cocos2d::Vec2& /*point*/) { return false; }
    // The game waits that long before the controlled entity moves.
    virtual void setStartDelay(float seconds) = 0;
    virtual void setRunnerMode(bool on) = 0;
    virtual void setMazeMode(bool on) = 0;
};

// The gameplay scene as player control sees it. Until the game installs its own (the arcade
// screen's), no gameplay scene runs and no arcade screen is ever on top: opening the HUD then
// only records the request.
class ArcadeHudHost {
public:
    virtual ~ArcadeHudHost() = default;
    // The running scene is the gameplay scene.
    virtual bool isGameplayRunning() const { return false; }
    // The arcade screen on top of the running gameplay scene's popups, or null.
    virtual ArcadeHudScreen* getTopArcadeScreen() const { return nullptr; }
    // A new arcade screen, not shown yet; null when none can be made.
    virtual ArcadeHudScreen* createArcadeScreen() { return nullptr; }
    // Closes every popup of the gameplay scene at once, then shows the screen.
    virtual void closeAllAndShow(ArcadeHudScreen* /*screen*/) {}
    // Pops the arcade screen on top (with its exit transition).
    virtual void popArcadeScreen() {}

    // The host in use (never null), and installing one (not owned; null: the default).
    static ArcadeHudHost& get();
    static void set(ArcadeHudHost* host);
};

// What the player does to the entity under control: the buttons held and tapped, the analog
// stick, which entity is controlled. The arcade screen writes it; the controlled entity's
// "Controllable" reads it in every 60 Hz update. Each game mode owns one. Main thread only.
class PlayerControl {
public:
    PlayerControl() = default;
    // A request still recorded for this control is dropped with it.
    virtual ~PlayerControl();
    PlayerControl(const PlayerControl&) = delete;
    PlayerControl& operator=(const PlayerControl&) = delete;

    void press(uint32_t mask) { held |= mask; }
    void release(uint32_t mask) { held &= ~mask; }
    void tap(uint32_t mask) { tapped |= mask; }
    // A tap of any bit of the mask counts once (every tapped bit of the mask is consumed);
    // otherwise whether any bit of the mask is held.
    bool consumeButton(uint32_t mask);

    Entity* getControlledEntity() const { return controlled; }
    // The entity; a non-null one also gives its type, which stays after the entity is cleared.
    void setControlledEntity(Entity* entity);
    const StringHash& getControlledType() const { return controlledType; }

    // The held buttons cleared, "StopControl" sent to every entity of the board, no entity
    // controlled.
    void stopControl();
    // The arcade screen on top of the gameplay scene is popped; no entity controlled.
    void closeArcade();

    // Opens the arcade screen showing those buttons.
    void openArcade(uint32_t visibleButtons);
    void openArcadeWithButtons(uint32_t visibleButtons, const std::array<std::string, 3>& icons,
                               const std::array<cocos2d::Color4B, 3>& colours, bool useGestures,
                               const std::string& gestureSet, bool useStick);
    // The buttons come from the entity's components.
    void openArcadeDynamic(bool useGestures, const std::string& gestureSet, bool useStick);

    // An open asked for while no gameplay scene ran: the gameplay scene opens the arcade
    // screen with the recorded buttons once its entering transition is over.
    static bool hasPendingOpen() { return pendingOpen; }
    static uint32_t getPendingMask() { return pendingMask; }
    // Opens the arcade screen for a recorded request and forgets it; nothing without one.
    void openPendingArcade();

    // Where stopControl finds the entities of the mode's board (the mode sets it).
    void setEntitySource(std::function<EntityManager*()> source) { entities = std::move(source); }

    uint32_t held = 0;
    uint32_t tapped = 0;
    // Aiming angle of the launchers in quarter turns; nothing writes it.
    float aim = 0.0f;
    // The stick (or keyboard axes), each in -1..1; x to the right, y up.
    cocos2d::Vec2 stick{0.0f, 0.0f};

private:
    // Records the request when no gameplay scene runs; the arcade screen on top otherwise, or
    // a new one when none is (null when the screen on top is already an arcade screen).
    ArcadeHudScreen* beginOpen(uint32_t recordedMask);
    void show(ArcadeHudScreen* screen);

    Entity* controlled = nullptr;
    StringHash controlledType{""};
    std::function<EntityManager*()> entities;

    static bool pendingOpen;
    static uint32_t pendingMask;
    // The control that recorded the request.
    static const PlayerControl* pendingOwner;
};
