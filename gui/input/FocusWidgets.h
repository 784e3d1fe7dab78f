#pragma once

#include "math/Geometry.h"
#include "math/Vec2.h"

namespace cocos2d {
class Node;
namespace ui {
class Widget;
}
} // namespace cocos2d

// What the focus menus need to know about the interface widgets, in one place.
//
// Focus navigation walks the scene graph (plain nodes) and asks this adapter about
// the widgets it meets: their kind, world position, touch and enabled state, hit
// test, slider percent, text-field editing and scroll views. The engine's widget
// library answers through the adapter installed with setFocusWidgets(); tests
// install one over a tree of fake widgets.
class FocusWidgets {
public:
    enum class Kind {
        NotAWidget,
        Widget, // any other widget
        Button,
        TextField,
        Slider,
        ScrollView,
    };

    enum class ScrollDirection {
        None,
        Vertical,
        Horizontal,
        Both,
    };

    struct ScrollViewInfo {
        ScrollDirection direction = ScrollDirection::None;
        cocos2d::Vec2 position;      // the scroll view's position
        cocos2d::Size visibleSize;   // its content size
        cocos2d::Vec2 innerPosition; // the inner container's position
        cocos2d::Size innerSize;     // the inner container's size
    };

    virtual ~FocusWidgets() = default;

    // The widget a node is, or null; and the node a widget is.
    virtual cocos2d::ui::Widget* asWidget(cocos2d::Node* node) const = 0;
    virtual cocos2d::Node* asNode(cocos2d::ui::Widget* widget) const = 0;
    virtual Kind kindOf(cocos2d::Node* node) const = 0;

    virtual cocos2d::Vec2 worldPosition(cocos2d::ui::Widget* widget) const = 0;
    virtual bool isTouchEnabled(cocos2d::ui::Widget* widget) const = 0;
    virtual bool isEnabled(cocos2d::ui::Widget* widget) const = 0;
    // The widget's hit test with the visiting camera, and the point inside its clipping parents.
    virtual bool hitTest(cocos2d::ui::Widget* widget, const cocos2d::Vec2& point) const = 0;

    virtual int getSliderPercent(cocos2d::ui::Widget* slider) const = 0;
    // Sets the percent and raises the slider's percent-changed event.
    virtual void changeSliderPercent(cocos2d::ui::Widget* slider, int percent) = 0;

    // Ends the editing of a text field: set to detach from the input method, then detach.
    virtual void endTextFieldEditing(cocos2d::ui::Widget* textField) = 0;

    virtual ScrollViewInfo getScrollViewInfo(cocos2d::Node* scrollView) const = 0;
    // Scrolls in 1.0 s with attenuation to the percent.
    virtual void scrollToPercent(cocos2d::Node* scrollView, bool vertical, float percent) = 0;
};

// The adapter in use, or null while no widget library is installed (focus
// navigation then sees no widgets).
FocusWidgets* getFocusWidgets();
// Installs an adapter (not owned).
void setFocusWidgets(FocusWidgets* widgets);
