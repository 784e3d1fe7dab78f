#pragma once

#include <string>

#include "math/Vec2.h"

namespace cocos2d {
class EventMouse;
}
namespace cocos2d::ui {
class Widget;
}

// What the controller input and the keyboard focus navigation ask of the running
// scene, its popups, the gameplay scene and the current game mode.
//
// The scene framework, the gameplay scene and the game modes answer through the
// host installed with setNavigationHost(); until one is installed the default host
// describes a running scene without popups and without a game mode, where every
// action does nothing; it only looks at the engine's running scene for a video.
class NavigationHost {
public:
    // The gameplay scene's actions reached by hotkeys.
    enum class GameplayAction {
        Play, // the play side of the play/edit button
        Eraser,
        ToolMenu,
        ElementMenu, // Gameplay::openElementMenu
        PauseButton, // pauses or resumes the game
        WorldMenu,   // Gameplay::openWorldMenu
        ToggleNavigationMap,
        QuickBarPrevious,
        QuickBarNext,
        OptionsMenu,
        Undo,
    };

    // The active controllable entity of the current game mode's board.
    enum class Controllable {
        None,
        Plain,
        Brainiac, // it has a "Brainiac" component
    };

    virtual ~NavigationHost() = default;

    // Running scene (a base scene with a popup stack): its open popups that hold play (a notice
    // that lets play through does not).
    virtual int popupCount() const { return 0; }
    // A point of the scene (design units) lies on a popup that lets play through (its panel):
    // a press there is the popup's, not the board's.
    virtual bool isOnPopupOverPlay(const cocos2d::Vec2& /*scenePoint*/) const { return false; }
    virtual std::string topPopupName() const { return {}; }
    virtual bool isTopPopupLoadingScreen() const { return false; }
    virtual bool isTopPopupControllersScreen() const { return false; }
    virtual void showControllersPage(int /*delta: -1 previous, +1 next*/) {}
    // The running scene has a child named "Video".
    virtual bool isVideoPlaying() const;
    virtual void onBack() {} // BaseScene::onBack
    // The top popup of the running scene gets the mouse event (BasePopup::onMouseEvent).
    virtual void sendMouseToTopPopup(cocos2d::EventMouse* /*event*/) {}
    virtual void notifyTopPopupFocusChanged(cocos2d::ui::Widget* /*widget*/) {} // BasePopup::onFocusChanged

    // Gameplay scene and current game mode.
    virtual bool isGameplayScene() const { return false; }
    virtual bool isStoryMode() const { return false; }
    virtual bool isPlayOnlyWorld() const { return false; }
    virtual Controllable activeControllable() const { return Controllable::None; }
    virtual void runGameplayAction(GameplayAction /*action*/) {}
    // The gameplay scene's popups pause the game (PopupStack::isPausingGame).
    virtual bool isGamePausedByPopup() const { return false; }
    // The gameplay scene's brush-size panel is open; closing it.
    virtual bool isBrushSizePanelOpen() const { return false; }
    virtual void closeBrushSizePanel() {}
    // The gameplay scene shows the eraser as the selected tool (the right mouse button).
    virtual void showEraserSelected() {}
    // Pans the game camera at once to its target position plus (dx, dy).
    virtual void panCamera(float /*dx*/, float /*dy*/) {}
};

// The host in use (never null).
NavigationHost* getNavigationHost();
// Installs a host (not owned); null goes back to the default host.
void setNavigationHost(NavigationHost* host);
