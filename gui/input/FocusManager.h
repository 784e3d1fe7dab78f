#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>

#include "2d/Node.h"
#include "base/Event.h"
#include "foundation/input/TouchNotifier.h"
#include "gui/input/FocusMenu.h"

// Keyboard and controller navigation over touch screens: a stack of focus menus,
// one for the running scene and one per open popup, so that the arrows, Tab and
// Enter (and the controller, which sends the same keys) move a highlight between
// the buttons of the frontmost screen and press them. It also gives the gameplay
// scene its hotkeys, pans the game camera with W, A, S and D and turns + and -
// into wheel steps.
class GameMode;

class FocusManager : public cocos2d::Node, public TouchListener {
public:
    static FocusManager* getInstance();

    // Creates (id 0) or refills a screen's menu; a new menu's id is written into `id`.
    void updateButtonList(int& id, cocos2d::Node* root, WidgetBindings bindings, cocos2d::ui::Widget* defaultFocus,
                          std::string name);
    // Removes a screen's menu; the top menu becomes current.
    void popButtonList(int id, std::string name);
    FocusMenu* findMenu(int id) const;
    void clearHighlight();
    // Text fields call it when their editing starts (with themselves) and ends (with null).
    void setEditingTextField(cocos2d::ui::Widget* textField);
    // The engine's keyboard event: key code, pressed flag, and whether the controller input made it.
    void onKeyEvent(int32_t keyCode, bool pressed, bool synthesized);
    void onKeyEvent(const cocos2d::EventKeyboard& event)
    {
        onKeyEvent(static_cast<int32_t>(event.getKeyCode()), event.isPressed(), event.isSynthesized());
    }
    // Called by the base scene's update with the frame time.
    void update(float dt) override;
    // Starts the mouse's quiet time again (a story level was set).
    void restartInputDelay() { inputDelayTimer = 0.0f; }
    // Remembers the name of the menu being closed; popButtonList clears it.
    void setClosingMenuName(const std::string& menuName) { closingMenuName = menuName; }

    // Every engine mouse event of a base scene, before the mouse manager sees it: drives the
    // game board with the mouse, and passes the event on to the top popup. An event it
    // handled leaves with button -1, which the mouse manager ignores.
    void onMouseEvent(cocos2d::EventMouse* event);

    // Touches are neither used nor consumed.
    bool onTouchEvent(TouchEvent event) override;

    int getKeyboardMode() const { return keyboardMode; }
    // Set back to 0 by the screens whenever one of their widgets is touched.
    void setKeyboardMode(int mode) { keyboardMode = mode; }
    FocusMenu* getCurrentMenu() const { return currentMenu; }
    size_t getStackSize() const { return menus.size(); }
    cocos2d::ui::Widget* getEditedTextField() const { return editedTextField; }
    const std::string& getClosingMenuName() const { return closingMenuName; }
    float getInputDelayTimer() const { return inputDelayTimer; }
    float getHoldTimer() const { return holdTimer; }
    bool isCtrlHeld() const { return ctrlHeld != 0; }

    // Shared with the mouse control of the gameplay scene.
    static float cameraPanX; // -1, 0 or +1
    static float cameraPanY; // -1, 0 or +1
    static cocos2d::Vec2 lastPressBoardPoint;
    static uint8_t touchBeganSent;

    // Engine key codes the navigation reacts to.
    enum Key : int32_t {
        KeyEscape = 6,
        KeyTab = 8,
        KeyCtrl = 14,
        KeyLeft = 26,
        KeyRight = 27,
        KeyUp = 28,
        KeyDown = 29,
        KeyPadPlus = 31,
        KeyPadMinus = 32,
        KeyPlus = 71,
        KeyMinus = 73,
        KeyA = 124,
        KeyD = 127,
        KeyE = 128,
        KeyF = 129,
        KeyI = 132,
        KeyM = 136,
        KeyO = 138,
        KeyP = 139,
        KeyQ = 140,
        KeyS = 142,
        KeyT = 143,
        KeyW = 146,
        KeyX = 147,
        KeyZ = 149,
        KeyEnter = 164,
    };

protected:
    FocusManager();
    ~FocusManager() override;

private:
    // The mouse handling without the common ending; clears `consume` when the mouse manager
    // should see the event, `clearsHighlight` when the keyboard highlight stays.
    void handleMouse(cocos2d::EventMouse& event, bool& consume, bool& clearsHighlight);
    // handleMouse by button: none (moves and the wheel), left, right and middle.
    struct MouseEvent;
    void mouseHover(MouseEvent& mouse, float scrollY);
    void mouseLeft(MouseEvent& mouse);
    void mouseRight(MouseEvent& mouse);
    void mouseMiddle(MouseEvent& mouse);
    void stopEdgePanning();
    // The current tool takes the element under the cursor (the pixel-art brush for a paint
    // cell); false when there is none to take.
    bool pickElement(GameMode& mode, float x, float y);
    void handleKey(int32_t keyCode, bool pressed, bool synthesized);
    void showCurrentMenu();

    int keyboardMode = 0;
    cocos2d::ui::Widget* editedTextField = nullptr;
    std::deque<std::pair<int, std::unique_ptr<FocusMenu>>> menus;
    FocusMenu* currentMenu = nullptr;
    uint8_t edgePanHorizontal = 0;
    uint8_t edgePanVertical = 0;
    uint8_t ctrlHeld = 0;
    float inputDelayTimer = 0.0f;
    float holdTimer = 0.0f;
    // The mode's recognisers that follow the left button over a gesture entity (1 press, 2 drag).
    uint8_t entityGesture = 0;
    cocos2d::Vec2 middleDragPosition;
    uint8_t leftArrowHeld = 0;
    uint8_t rightArrowHeld = 0;
    std::string closingMenuName;
};
