/*
 * Answers the focus code's questions about widgets, and carries out its actions on them, by
 * casting to the matching cocos2d-x classes. Callers hold plain Node or Widget pointers and learn
 * the type from kindOf; the slider, text field and scroll view methods cast again and do nothing,
 * or return defaults, on another type. The adapter keeps no state, so one shared instance serves
 * every caller once it has been installed.
 */
#include "gui/input/EngineFocusWidgets.h"

#include "2d/Camera.h"
#include "ui/UIButton.h"
#include "ui/UILayout.h"
#include "ui/UISlider.h"
#include "ui/UITextField.h"

using cocos2d::Node;
using cocos2d::Vec2;
using cocos2d::ui::Widget;

namespace {

class EngineFocusWidgets final : public FocusWidgets {
public:
    Widget* asWidget(Node* node) const override { return dynamic_cast<Widget*>(node); }

    Node* asNode(Widget* widget) const override { return widget; }

    Kind kindOf(Node* node) const override
    {
        // A check box is a widget of its own, not a button: it is never collected.
        if (dynamic_cast<cocos2d::ui::Button*>(node) != nullptr) return Kind::Button;
        // The specific classes must be tested before Widget, their common base; with Widget first,
        // every control would be reported as a plain widget.
        if (dynamic_cast<cocos2d::ui::TextField*>(node) != nullptr) return Kind::TextField;
        if (dynamic_cast<cocos2d::ui::Slider*>(node) != nullptr) return Kind::Slider;
        if (dynamic_cast<cocos2d::ui::ScrollView*>(node) != nullptr) return Kind::ScrollView;
        if (dynamic_cast<Widget*>(node) != nullptr) return Kind::Widget;
        return Kind::NotAWidget;
    }

    Vec2 worldPosition(Widget* widget) const override { return widget->getWorldPosition(); }

    bool isTouchEnabled(Widget* widget) const override { return widget->isTouchEnabled(); }

    bool isEnabled(Widget* widget) const override { return widget->isEnabled(); }

    bool hitTest(Widget* widget, const Vec2& point) const override
    {
        // The second test rejects a point on a part of the widget that a clipping parent hides,
        // such as a button scrolled out of its list.
        return widget->hitTest(point, cocos2d::Camera::getVisitingCamera(), nullptr) &&
               widget->isClippingParentContainsPoint(point);
    }

    int getSliderPercent(Widget* slider) const override
    {
        auto* s = dynamic_cast<cocos2d::ui::Slider*>(slider);
        return s != nullptr ? s->getPercent() : 0;
    }

    void changeSliderPercent(Widget* slider, int percent) override
    {
        if (auto* s = dynamic_cast<cocos2d::ui::Slider*>(slider)) {
            // setPercent alone moves the slider without telling its listeners, so the change is
            // dispatched separately.
            s->setPercent(percent);
            s->dispatchPercentChanged();
        }
    }

    void endTextFieldEditing(Widget* textField) override
    {
        if (auto* field = dynamic_cast<cocos2d::ui::TextField*>(textField)) {
            field->setDetachWithIME(true);
            field->detachWithIME();
        }
    }

    ScrollViewInfo getScrollViewInfo(Node* node) const override
    {
        ScrollViewInfo info;
        auto* view = dynamic_cast<cocos2d::ui::ScrollView*>(node);
        // Any other node gets the default-constructed info.
        if (view == nullptr) return info;
        switch (view->getDirection()) {
        case cocos2d::ui::ScrollView::Direction::NONE:
            info.direction = ScrollDirection::None;
            break;
        case cocos2d::ui::ScrollView::Direction::VERTICAL:
            info.direction = ScrollDirection::Vertical;
            break;
        case cocos2d::ui::ScrollView::Direction::HORIZONTAL:
            info.direction = ScrollDirection::Horizontal;
            break;
        case cocos2d::ui::ScrollView::Direction::BOTH:
            info.direction = ScrollDirection::Both;
            break;
        }
        info.position = view->getPosition();
        info.visibleSize = view->getContentSize();
        // The inner container's position changes as the view scrolls, while the view's own
        // position above does not.
        info.innerPosition = view->getInnerContainerPosition();
        info.innerSize = view->getInnerContainerSize();
        return info;
    }

    void scrollToPercent(Node* node, bool vertical, float percent) override
    {
        auto* view = dynamic_cast<cocos2d::ui::ScrollView*>(node);
        if (view == nullptr) return;
        // Both directions scroll over one second with easing, so the view has not arrived yet when
        // this returns.
        if (vertical)
            view->scrollToPercentVertical(percent, 1.0f, true);
        else
            view->scrollToPercentHorizontal(percent, 1.0f, true);
    }
};

} // namespace

FocusWidgets& engineFocusWidgets()
{
    // The static is built on the first call and lives until the program ends, so the pointer
    // handed to setFocusWidgets stays valid.
    static EngineFocusWidgets widgets;
    return widgets;
}

void installEngineFocusWidgets()
{
    setFocusWidgets(&engineFocusWidgets());
}
