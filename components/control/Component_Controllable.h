#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "components/control/ControllableButtonHandler.h"
#include "elements/ElementSound.h"
#include "entities/Component.h"
#include "entities/LifeInterfaces.h"
#include "math/Color.h"
#include "math/Vec2.h"

class PlayerControl;

namespace control_events {
// Entity events of control: sent to the entity when its control started and stopped.
extern const StringHash startedControl;
extern const StringHash stopedControl;
// Named events on the game's event bus (payload: the entity, or for a change of control the
// new entity's Controllable).
extern const char* const STARTED_CONTROL;
extern const char* const STOPPED_CONTROL;
extern const char* const CHANGED_CONTROL;
// What control starting in the editor runs and locks.
extern const char* const PLATFORMER_SCRIPT;
} // namespace control_events

// What "ControlUpdate" carries: the held buttons and the stick of this update.
struct EventControlUpdate : EntityEvent {
    int32_t buttons = 0;
    float x = 0.0f;
    float y = 0.0f;
    EventControlUpdate(int32_t held, float stickX, float stickY)
        : EntityEvent(entity_events::ControlUpdate), buttons(held), x(stickX), y(stickY)
    {
    }
};

// Makes its entity something the player can take over ("Controllable"). Control is asked for
// by "LongTouch" (with an undo checkpoint), "ControlWithNoSave" or requestControl and starts at
// the next update: the camera follows the entity, the arcade screen opens with its buttons,
// scripts and screens hear of it and, in the editor, the world turns into a play test. While
// controlled, every update turns the player's buttons and stick into "ControlUpdate", drives
// the two button handlers and steers the entity's "Motion". The entity also collects what its
// "Collect" sensor finds.
class Component_Controllable : public Component, public ControlState {
public:
    Component_Controllable();
    ~Component_Controllable() override;

    const FieldTable* fieldTable() const override;
    bool deserialize(const qz::tools::JSONNode* json) override;
    void onAttach() override;
    void update(float dt) override;
    void onDetach() override;
    void onEnabledChanged() override;
    void onEntityEvent(const EntityEvent& event) override;

    // ControlState
    bool isControlling() const override { return controlling; }

    // The entity's "Controllable", or null.
    static Component_Controllable* get(const Entity* entity);

    // Control starts at the next update, with an undo checkpoint (a paused game resumes);
    // without one for the second.
    void requestControl();
    void requestControlWithoutSave();
    void startControlling(bool save);
    void stopControlling();
    // Control passes from one entity to the other (both need the component).
    static void changeControl(Entity* from, Entity* to);

    void enableButtons(uint32_t mask) { activeButtonMask |= mask; }
    void disableButtons(uint32_t mask) { activeButtonMask &= ~mask; }
    float getVisibleArea() const { return visibleArea; }
    // The camera set-up of a start of control again, while controlling.
    void refreshCameraFollow();
    // The stick built from the held and tapped direction buttons that are active.
    cocos2d::Vec2 getStickInput(PlayerControl& control) const;

    ControllableButtonHandler* getHandler(int index) const { return handlers[index == 1 ? 0 : 1].get(); }
    void setHandler(int index, std::unique_ptr<ControllableButtonHandler> handler);
    bool isPending() const { return pendingControl; }
    bool isPendingSave() const { return pendingSave; }

    // ---- settings
    std::array<bool, 4> hideEmpty{};
    std::array<bool, 4> buttonAction{};
    std::array<bool, 4> displaceButton{};
    std::array<std::string, 4> actionIcon;
    std::array<cocos2d::Color4B, 4> actionColor{};
    bool useAnalogStick = false;
    bool useDynamicButtons = false;
    uint32_t activeButtonMask = 0;
    float visibleArea = 72.0f;
    bool startControlSFX = false;
    float controlSFXDuration = 0.0f;
    bool autoMove = false;
    cocos2d::Vec2 followOffset{0.0f, 0.0f};
    float currentOffsetX = 0.0f;
    bool fixedFollowX = false;
    float cameraSpeed = 5.0f;
    float cameraOffsetSpeed = 0.5f;
    bool useGestureRecogniser = false;
    std::string gestureSet;
    float gaugeBarTime = 7.5f;
    float gaugeBarSpeedMod = 2.0f;
    float gaugeBarMagnetAttraction = 400.0f;

    // ---- state
    bool button1Held = false;
    bool button2Held = false;
    bool weaponActive = false;
    bool gaugeFull = false;

    // The buttons the arcade screen shows for these settings.
    uint32_t visibleButtons() const;

    static constexpr float FORCED_VISIBLE_AREA = 6600.0f;
    static constexpr uint32_t DEFAULT_ACTIVE_BUTTONS = 0x7FE18;

private:
    void listenWhileEnabled(bool on);
    void setupCamera();
    void openHud(PlayerControl* control);
    // One handler button: press / whilePressed or release / whileReleased; whether it is down.
    bool driveHandler(PlayerControl& control, int index, uint32_t bit, bool& heldFlag);
    void runGauge();
    void moveCameraOffset();
    // The buttons shown; button 1 only while the entity's launcher (if any) has ammunition.
    void showHudButtons(bool launcherLoaded);
    void collect(const EntityEvent& event);

    std::unique_ptr<ControllableButtonHandler> handlers[2];
    bool controlling = false;
    bool pendingControl = false;
    bool pendingSave = true;
    // The weapon button (4) was down at the last update.
    bool weaponSwitchHeld = false;
    ElementSound controlSound;
};
