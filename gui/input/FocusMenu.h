#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "math/Vec2.h"

namespace cocos2d {
class Node;
class Action;
namespace ui {
class Widget;
}
} // namespace cocos2d

namespace qz::tools {
class Sound;
}

// What a screen binds to one of its widgets: the action run when the widget is
// pressed (may be empty) and its click sound (may be null).
struct WidgetBinding {
    std::function<void()> callback;
    qz::tools::Sound* clickSound = nullptr;
};

// A screen's bound widgets, in key order.
using WidgetBindings = std::map<cocos2d::ui::Widget*, WidgetBinding>;

// One record of a screen's navigation override table; the table ends with a
// record whose `from` is null.
struct FocusNavigationRule {
    const char* from; // name of the widget the move starts from
    int32_t axis;     // 0 vertical, 1 horizontal, 2 list order
    float direction;  // +1 up / right / forward, -1 the other way
    const char* to;   // name of the widget to go to; null blocks the move
};

// One entry of a focus menu.
struct FocusButton {
    cocos2d::ui::Widget* widget = nullptr;
    std::function<void()> callback;
    qz::tools::Sound* clickSound = nullptr;
    cocos2d::Vec2 position; // world position when the list was filled
};

// The keyboard and controller view of one screen (a scene or a popup): its
// pressable widgets, the focused one with its highlight, and the rules that move
// the focus and press the focused widget.
class FocusMenu {
public:
    explicit FocusMenu(const std::string& name);
    ~FocusMenu();
    FocusMenu(const FocusMenu&) = delete;
    FocusMenu& operator=(const FocusMenu&) = delete;

    // Fills the list from the widgets of the screen that are bound and shown.
    void setMap(cocos2d::Node* root, const WidgetBindings& bindings, cocos2d::ui::Widget* defaultFocus);

    // axis 0 vertical, 1 horizontal, 2 list order; direction +1 up, right or forward.
    void move(int axis, float direction);
    // Presses the focused widget.
    void activate(bool fromController);
    void select(cocos2d::ui::Widget* widget);
    void selectDefault();
    void selectButtonByName(const char* name);
    void selectRememberedOrDefault();
    void clearHighlight();
    void setNavigationOverrides(const FocusNavigationRule* table) { overrides = table; }
    // Navigation links take effect only through the override table.
    void addNavigationLink(cocos2d::ui::Widget* from, int axis, float direction, cocos2d::ui::Widget* to);
    // Index of the widget's first entry when the widget is also shown, else -1.
    int indexOf(cocos2d::ui::Widget* widget) const;
    bool isPointOverWidget(const cocos2d::Vec2& point) const;

    const std::string& getName() const { return name; }
    int getId() const { return id; }
    const std::deque<FocusButton>& getButtons() const { return buttons; }
    size_t getButtonCount() const { return buttons.size(); }
    cocos2d::ui::Widget* getFocused() const { return focused; }
    cocos2d::ui::Widget* getRemembered() const { return remembered; }
    cocos2d::Node* getHighlightNode() const { return highlightNode; }

    // The widgets under the root that are pressable and shown, depth first.
    std::vector<cocos2d::ui::Widget*> collectShownWidgets() const;

private:
    bool isShown(cocos2d::ui::Widget* widget, const std::vector<cocos2d::ui::Widget*>& shown) const;
    bool isOnScreen(cocos2d::ui::Widget* widget) const;
    bool isCandidate(cocos2d::ui::Widget* widget, const std::vector<cocos2d::ui::Widget*>& shown) const;
    bool applyOverride(int axis, float direction, const std::vector<cocos2d::ui::Widget*>& shown);
    void scrollToWidget(cocos2d::ui::Widget* widget);

    std::string name;
    int id;
    std::deque<FocusButton> buttons;
    cocos2d::Node* root = nullptr;
    cocos2d::ui::Widget* focused = nullptr;
    cocos2d::Node* highlightNode = nullptr;
    cocos2d::ui::Widget* remembered = nullptr;
    std::string selectName;
    const FocusNavigationRule* overrides = nullptr;
    cocos2d::Action* highlightAction = nullptr;
};
