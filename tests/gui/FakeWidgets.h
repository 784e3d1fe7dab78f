/*
 * Takes the engine's place behind three interfaces of the input code, so navigation can be driven
 * without real widgets, popups, mouse or gamepad. A test sets public fields, the code under test
 * reads them through the overrides, and its effects come back as changed fields or recorded
 * entries. The focus adapter turns each opaque widget pointer back into its fake node and works on
 * that node's state. The host and the injector answer from scripted values and write down what
 * they are asked to do.
 */
#pragma once

// A small tree of fake interface widgets for the focus navigation tests: plain
// scene-graph nodes that know their widget kind and their touch, enabled, slider
// and text-field state, with an adapter that hands them to the focus menus.

#include <string>
#include <vector>

#include "2d/Node.h"
#include "gui/input/FocusWidgets.h"
#include "gui/input/InputInjector.h"
#include "gui/input/NavigationHost.h"

namespace fakes {

class FakeWidget : public cocos2d::Node {
public:
    FocusWidgets::Kind kind = FocusWidgets::Kind::Button;
    bool touchEnabled = true;
    bool enabled = true;
    int percent = 0;
    // Counts changes made through the adapter, which a test setting percent directly does not
    // raise.
    int percentEvents = 0;
    bool editing = false;
    FocusWidgets::ScrollViewInfo scrollInfo;
    std::vector<std::pair<bool, float>> scrolls; // (vertical, percent)

    // The result is only a disguised address, since the node is not a real ui::Widget. Calling a
    // Widget method on it, or giving from() a pointer that did not come from handle(), is
    // undefined behaviour.
    cocos2d::ui::Widget* handle() { return reinterpret_cast<cocos2d::ui::Widget*>(this); }
    static FakeWidget* from(cocos2d::ui::Widget* widget) { return reinterpret_cast<FakeWidget*>(widget); }
};

// Widgets are opaque handles to the focus code; this adapter answers for the fakes.
class FakeFocusWidgets : public FocusWidgets {
public:
    cocos2d::ui::Widget* asWidget(cocos2d::Node* node) const override
    {
        // The cast gives null for a null node and for a plain Node, so ordinary containers can
        // stand in the tree and are not taken for widgets.
        auto* fake = dynamic_cast<FakeWidget*>(node);
        return fake != nullptr && fake->kind != Kind::NotAWidget ? fake->handle() : nullptr;
    }
    cocos2d::Node* asNode(cocos2d::ui::Widget* widget) const override { return FakeWidget::from(widget); }
    Kind kindOf(cocos2d::Node* node) const override
    {
        auto* fake = dynamic_cast<FakeWidget*>(node);
        return fake != nullptr ? fake->kind : Kind::NotAWidget;
    }
    // World position: the sum of the positions up the tree.
    cocos2d::Vec2 worldPosition(cocos2d::ui::Widget* widget) const override
    {
        cocos2d::Vec2 p;
        // A widget at (10, 5) in a parent at (100, 50) gives (110, 55). Scale, rotation and anchor
        // points are not counted.
        for (cocos2d::Node* n = FakeWidget::from(widget); n != nullptr; n = n->getParent()) p = p + n->getPosition();
        return p;
    }
    bool isTouchEnabled(cocos2d::ui::Widget* widget) const override { return FakeWidget::from(widget)->touchEnabled; }
    bool isEnabled(cocos2d::ui::Widget* widget) const override { return FakeWidget::from(widget)->enabled; }
    bool hitTest(cocos2d::ui::Widget* widget, const cocos2d::Vec2& point) const override
    {
        const cocos2d::Vec2 p = worldPosition(widget);
        const cocos2d::Size s = FakeWidget::from(widget)->getContentSize();
        // The position is the lower left corner, and the far edges are outside: at x 100 with
        // width 20, 100 hits and 120 does not. Neighbours sharing an edge never both hit, and a
        // widget of zero size is never hit.
        return point.x >= p.x && point.x < p.x + s.width && point.y >= p.y && point.y < p.y + s.height;
    }
    int getSliderPercent(cocos2d::ui::Widget* slider) const override { return FakeWidget::from(slider)->percent; }
    void changeSliderPercent(cocos2d::ui::Widget* slider, int percent) override
    {
        FakeWidget::from(slider)->percent = percent;
        ++FakeWidget::from(slider)->percentEvents;
    }
    void endTextFieldEditing(cocos2d::ui::Widget* textField) override
    {
        FakeWidget::from(textField)->editing = false;
        ++endedEditing;
    }
    ScrollViewInfo getScrollViewInfo(cocos2d::Node* scrollView) const override
    {
        // Unchecked cast: the node must be a FakeWidget, here and in scrollToPercent.
        return static_cast<FakeWidget*>(scrollView)->scrollInfo;
    }
    void scrollToPercent(cocos2d::Node* scrollView, bool vertical, float percent) override
    {
        // The request is only recorded. scrollInfo stays as it was, so a test that needs the view
        // to have moved sets it itself.
        static_cast<FakeWidget*>(scrollView)->scrolls.emplace_back(vertical, percent);
    }

    int endedEditing = 0;
};

// A scripted running scene and game mode.
class FakeHost : public NavigationHost {
public:
    // These values are independent of each other: raising popups does not name a top popup, so a
    // test sets each one its case needs.
    int popups = 0;
    std::string topPopup;
    bool loadingScreen = false;
    bool controllersScreen = false;
    bool video = false;
    bool gameplay = false;
    bool storyMode = false;
    bool playOnly = false;
    Controllable controllable = Controllable::None;

    // Order is kept within each of the three lists, but not between them.
    std::vector<std::string> calls;
    std::vector<cocos2d::ui::Widget*> focusChanges;
    std::vector<GameplayAction> actions;

    int popupCount() const override { return popups; }
    std::string topPopupName() const override { return topPopup; }
    bool isTopPopupLoadingScreen() const override { return loadingScreen; }
    bool isTopPopupControllersScreen() const override { return controllersScreen; }
    void showControllersPage(int delta) override { calls.push_back(delta < 0 ? "previousPage" : "nextPage"); }
    bool isVideoPlaying() const override { return video; }
    void onBack() override { calls.push_back("back"); }
    void notifyTopPopupFocusChanged(cocos2d::ui::Widget* widget) override { focusChanges.push_back(widget); }
    bool isGameplayScene() const override { return gameplay; }
    bool isStoryMode() const override { return storyMode; }
    bool isPlayOnlyWorld() const override { return playOnly; }
    Controllable activeControllable() const override { return controllable; }
    void runGameplayAction(GameplayAction action) override { actions.push_back(action); }
    void panCamera(float dx, float dy) override
    {
        // The casts cut toward zero, so a pan of (2.9, -2.9) is recorded as "pan 2,-2".
        calls.push_back("pan " + std::to_string(int(dx)) + "," + std::to_string(int(dy)));
    }
};

// Records what would have gone into the engine's input queue.
class RecordingInjector : public InputInjector {
public:
    struct Key {
        int32_t code;
        bool pressed;
        bool synthesized;
        // Lets a test compare the whole key list with an expected one.
        bool operator==(const Key& o) const
        {
            return code == o.code && pressed == o.pressed && synthesized == o.synthesized;
        }
    };

    std::vector<std::string> mouse; // "down", "up", "move x,y", "wheel n"
    std::vector<Key> keys;
    bool gamepadConnected = false;
    GamepadState gamepad;
    bool cursorKnown = true;
    int32_t cursorX = 100;
    int32_t cursorY = 100;

    void dispatchKey(int32_t keyCode, bool pressed, bool synthesized) override
    {
        keys.push_back({keyCode, pressed, synthesized});
    }
    bool getCursorPos(int32_t& x, int32_t& y) override
    {
        // The coordinates are written even when the cursor is reported unknown, so the return
        // value decides whether they count.
        x = cursorX;
        y = cursorY;
        return cursorKnown;
    }
    void setCursorPos(int32_t x, int32_t y) override
    {
        // The next getCursorPos reads this back, so relative moves add up: from 100, two steps of
        // 10 end at 120.
        cursorX = x;
        cursorY = y;
        mouse.push_back("move " + std::to_string(x) + "," + std::to_string(y));
    }
    void leftButton(bool down) override { mouse.push_back(down ? "down" : "up"); }
    void wheel(int32_t delta) override { mouse.push_back("wheel " + std::to_string(delta)); }
    bool readGamepad(int32_t, GamepadState& state) override
    {
        // With no gamepad the caller's state is left untouched. The index is ignored, so every
        // index reads the same gamepad.
        if (!gamepadConnected) return false;
        state = gamepad;
        return true;
    }
};

} // namespace fakes
