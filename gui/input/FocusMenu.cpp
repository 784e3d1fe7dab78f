/*
 * Holds one screen's bound widgets and moves a single focus among them. setMap fills the list,
 * move finds the next widget by override rule, list order or position, and select puts the
 * highlight on, remembers the widget and scrolls to it; activate then runs the focused entry's
 * callback. Widgets are not owned and may vanish without notice, so the methods collect the shown
 * ones under root afresh and look a stored pointer up there before reading through it. The root
 * has no such check and must stay alive as long as the menu is used.
 */
#include "gui/input/FocusMenu.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "2d/ActionInterval.h"
#include "2d/Node.h"
#include "foundation/Log.h"
#include "foundation/audio/Sound.h"
#include "gui/input/FocusWidgets.h"
#include "gui/input/NavigationHost.h"
#include "gui/input/SteamControllerInput.h"

using cocos2d::Node;
using cocos2d::Vec2;
using cocos2d::ui::Widget;

namespace {

// Menu ids are never reused.
int nextMenuId = 100;

const cocos2d::Color3B kHighlightColour(160, 220, 255);
const cocos2d::Color3B kWhite(255, 255, 255);

FocusWidgets::Kind kindOf(Node* node)
{
    FocusWidgets* widgets = getFocusWidgets();
    return widgets != nullptr ? widgets->kindOf(node) : FocusWidgets::Kind::NotAWidget;
}

Node* nodeOf(Widget* widget)
{
    FocusWidgets* widgets = getFocusWidgets();
    return widgets != nullptr && widget != nullptr ? widgets->asNode(widget) : nullptr;
}

void collect(Node* node, std::vector<Widget*>& out)
{
    FocusWidgets* widgets = getFocusWidgets();
    for (Node* child : node->getChildren()) {
        // A hidden child hides its whole branch. The root's own visibility is not looked at here;
        // isOnScreen covers it.
        if (!child->isVisible()) continue;
        const FocusWidgets::Kind kind = widgets->kindOf(child);
        if (kind == FocusWidgets::Kind::Button || kind == FocusWidgets::Kind::TextField ||
            kind == FocusWidgets::Kind::Slider)
            out.push_back(widgets->asWidget(child));
        collect(child, out);
    }
}

} // namespace

FocusMenu::FocusMenu(const std::string& name) : name(name), id(nextMenuId++)
{
    qz::tools::log("FocusMenu::FocusMenu() - Created");
}

FocusMenu::~FocusMenu()
{
    if (highlightAction != nullptr) highlightAction->release();
    qz::tools::log("FocusMenu::~FocusMenu() - Destroyed");
}

std::vector<Widget*> FocusMenu::collectShownWidgets() const
{
    std::vector<Widget*> shown;
    if (root != nullptr && getFocusWidgets() != nullptr) collect(root, shown);
    return shown;
}

bool FocusMenu::isShown(Widget* widget, const std::vector<Widget*>& shown) const
{
    // Only addresses are compared, so the pointer of a destroyed widget may be asked about.
    return widget != nullptr && std::find(shown.begin(), shown.end(), widget) != shown.end();
}

bool FocusMenu::isOnScreen(Widget* widget) const
{
    for (Node* node = nodeOf(widget); node != nullptr; node = node->getParent())
        if (!node->isVisible()) return false;
    return widget != nullptr;
}

// A widget the focus may move to: still in the tree, shown on screen, touch-enabled and enabled.
bool FocusMenu::isCandidate(Widget* widget, const std::vector<Widget*>& shown) const
{
    FocusWidgets* widgets = getFocusWidgets();
    // isShown has to come first: the later tests read the widget, and a non-empty shown list also
    // proves that `widgets` is not null.
    return isShown(widget, shown) && isOnScreen(widget) && widgets->isTouchEnabled(widget) &&
           widgets->isEnabled(widget);
}

void FocusMenu::setMap(Node* newRoot, const WidgetBindings& bindings, Widget* defaultFocus)
{
    root = newRoot;
    buttons.clear();
    const std::vector<Widget*> shown = collectShownWidgets();
    FocusWidgets* widgets = getFocusWidgets();
    for (const auto& [widget, binding] : bindings) {
        // A widget hidden now stays out of the list until the next setMap, even if it appears
        // later.
        if (!isShown(widget, shown)) continue;
        buttons.push_back({widget, binding.callback, binding.clickSound, widgets->worldPosition(widget)});
    }
    // Bottom row first and, within a row, right to left: the reverse of reading order.
    std::stable_sort(buttons.begin(), buttons.end(), [](const FocusButton& a, const FocusButton& b) {
        // Points (10, 50), (90, 50) and (10, 200) come out as (90, 50), (10, 50), (10, 200).
        return a.position.y < b.position.y || (a.position.y == b.position.y && a.position.x > b.position.x);
    });
    // A refill keeps the remembered widget, so the default cannot pull the user back.
    if (defaultFocus != nullptr && remembered == nullptr) remembered = defaultFocus;
    qz::tools::log("FocusMenu::setMap() ID = %d, Map size = %d", id, static_cast<int>(buttons.size()));
}

void FocusMenu::clearHighlight()
{
    // If the focused widget has left the tree, its highlight node may be gone with it and is
    // forgotten untouched.
    if (highlightNode != nullptr && isShown(focused, collectShownWidgets())) {
        highlightNode->stopAllActions();
        // Stopping the tint midway leaves a mixed colour, so white is set again.
        highlightNode->setColor(kWhite);
    }
    focused = nullptr;
    highlightNode = nullptr;
}

void FocusMenu::select(Widget* widget)
{
    clearHighlight();

    NavigationHost* host = getNavigationHost();
    if (widget != nullptr && host->popupCount() >= 1) host->notifyTopPopupFocusChanged(widget);

    focused = widget;
    if (!isShown(widget, collectShownWidgets())) return;

    Node* node = nodeOf(widget);
    highlightNode = kindOf(node) == FocusWidgets::Kind::TextField ? node->getParent() : node;
    if (highlightNode != nullptr) {
        if (highlightAction == nullptr) {
            // The focused widget flashes and stays light blue.
            highlightAction = cocos2d::Sequence::create(cocos2d::TintTo::create(0.1f, kHighlightColour),
                                                        cocos2d::TintTo::create(0.1f, kWhite),
                                                        cocos2d::TintTo::create(0.1f, kHighlightColour), nullptr);
            // create returns an autoreleased object; the menu's own reference keeps it for later
            // selections.
            highlightAction->retain();
        }
        highlightNode->runAction(highlightAction);
    }

    remembered = widget;
    scrollToWidget(widget);
}

void FocusMenu::selectDefault()
{
    const std::vector<Widget*> shown = collectShownWidgets();
    if (!selectName.empty()) {
        for (Widget* widget : shown) {
            if (nodeOf(widget)->getName() == selectName) {
                select(widget);
                return;
            }
        }
        return;
    }

    // The top-left-most button: the smallest x - y.
    FocusWidgets* widgets = getFocusWidgets();
    float best = 99999.0f;
    Widget* winner = nullptr;
    int missing = 0;
    for (const FocusButton& button : buttons) {
        if (!isShown(button.widget, shown)) {
            ++missing;
            qz::tools::log("cannot find button %d", missing);
            continue;
        }
        if (!nodeOf(button.widget)->isVisible()) continue;
        const Vec2 p = widgets->worldPosition(button.widget);
        // y grows upwards, so (100, 600) scores -500 and beats (300, 620) with -320.
        const float score = p.x - p.y;
        if (score < best) {
            best = score;
            winner = button.widget;
        }
    }
    if (winner != nullptr) select(winner);
}

void FocusMenu::selectButtonByName(const char* widgetName)
{
    selectName = widgetName != nullptr ? widgetName : "";
    // Otherwise selectRememberedOrDefault would prefer the old widget to the named one. The name
    // stays stored for later selectDefault calls.
    remembered = nullptr;
    selectDefault();
}

void FocusMenu::selectRememberedOrDefault()
{
    if (isShown(remembered, collectShownWidgets()))
        select(remembered);
    else
        selectDefault();
}

void FocusMenu::addNavigationLink(Widget*, int, float, Widget*) {}

int FocusMenu::indexOf(Widget* widget) const
{
    if (!isShown(widget, collectShownWidgets())) return -1;
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i].widget == widget) return static_cast<int>(i);
    return -1;
}

bool FocusMenu::applyOverride(int axis, float direction, const std::vector<Widget*>& shown)
{
    const std::string& from = nodeOf(focused)->getName();
    for (const FocusNavigationRule* rule = overrides; rule->from != nullptr; ++rule) {
        // Directions are compared exactly, so a table has to hold the 1 and -1 that move is called
        // with.
        if (from != rule->from || rule->axis != axis || rule->direction != direction) continue;
        if (rule->to == nullptr) return true; // the move is blocked
        for (const FocusButton& button : buttons) {
            // Entries whose widget left the screen are skipped, never looked at.
            if (isShown(button.widget, shown) && nodeOf(button.widget)->getName() == rule->to) {
                select(button.widget);
                return true;
            }
        }
    }
    // A rule whose target is not shown falls through to later rules for the same move and then to
    // the normal search.
    return false;
}

void FocusMenu::move(int axis, float direction)
{
    const std::vector<Widget*> shown = collectShownWidgets();
    // The first key only brings the highlight up, it does not move it.
    if (focused == nullptr) {
        if (isShown(remembered, shown))
            select(remembered);
        else
            selectDefault();
        return;
    }

    // Left and right adjust a focused slider instead.
    const bool focusedShown = isShown(focused, shown);
    if (focusedShown && axis == 1 && kindOf(nodeOf(focused)) == FocusWidgets::Kind::Slider) return;

    if (buttons.size() < 2) return;
    const int index = indexOf(focused);
    if (index < 0) {
        qz::tools::log("Cant Find button in list!");
        return;
    }

    if (overrides != nullptr && applyOverride(axis, direction, shown)) return;

    const int count = static_cast<int>(buttons.size());
    if (axis == 2) {
        int n = index;
        for (int step = 0; step < count; ++step) {
            // Adding count keeps the left side of % from going negative: from 0 of 5 backwards, (0
            // + 5 - 1) % 5 is 4.
            n = direction > 0.0f ? (n + 1) % count : (n + count - 1) % count;
            Widget* widget = buttons[n].widget;
            if (widget != focused && isCandidate(widget, shown)) {
                select(widget);
                return;
            }
        }
        return;
    }

    FocusWidgets* widgets = getFocusWidgets();
    const Vec2 p = widgets->worldPosition(focused);
    double best = 9999999.0;
    Widget* winner = nullptr;
    for (const FocusButton& button : buttons) {
        if (button.widget == focused || !isCandidate(button.widget, shown)) continue;
        const Vec2 q = widgets->worldPosition(button.widget);
        const float forward = axis == 0 ? (q.y - p.y) * direction : (q.x - p.x) * direction;
        const float lateral = axis == 0 ? std::fabs(q.x - p.x) : std::fabs(q.y - p.y);
        // Skips what lies behind or level; less than one unit ahead counts as level.
        if (forward < 1.0f) continue;
        // The lowest score wins, and sideways offset costs more in horizontal moves. Going right
        // from (100, 100), (200, 120) scores 10 * 20 + 100 = 300 and loses to (350, 100) with 250;
        // going up, (150, 200) scores 2 * 50 + 100 = 200.
        const double score = axis == 0 ? 2.0 * lateral + forward : 10.0 * lateral + forward;
        if (score < best) {
            best = score;
            winner = button.widget;
        }
    }
    if (winner != nullptr && winner != focused) select(winner);
}

void FocusMenu::activate(bool fromController)
{
    if (focused == nullptr) return;
    const int index = indexOf(focused);
    if (index < 0 || !nodeOf(focused)->isVisible()) return;

    // A copy, because the callback may destroy the menu and with it the entry whose function is
    // still running.
    const FocusButton button = buttons[index];
    if (button.clickSound != nullptr && button.clickSound->isLoaded()) button.clickSound->playNow();
    if (fromController && kindOf(nodeOf(button.widget)) == FocusWidgets::Kind::TextField)
        SteamControllerInput::showTextInput();
    // The callback may close the screen and with it this menu: nothing of the menu is used after it.
    if (button.callback) button.callback();
}

bool FocusMenu::isPointOverWidget(const Vec2& point) const
{
    FocusWidgets* widgets = getFocusWidgets();
    // Unbound widgets count too, and without a widget view the list is empty, so `widgets` is not
    // read.
    for (Widget* widget : collectShownWidgets()) {
        if (nodeOf(widget)->isVisible() && widgets->isEnabled(widget) && widgets->hitTest(widget, point)) return true;
    }
    return false;
}

void FocusMenu::scrollToWidget(Widget* widget)
{
    FocusWidgets* widgets = getFocusWidgets();
    Node* node = nodeOf(widget);
    if (node == nullptr) return;

    // Offset of the widget inside the nearest scroll view.
    Vec2 offset;
    Node* scrollView = nullptr;
    for (Node* n = node; n != nullptr; n = n->getParent()) {
        // Adds up the positions from the widget to the scroll view's direct child, so the current
        // scroll shift is included.
        offset = offset + n->getPosition();
        Node* parent = n->getParent();
        if (parent != nullptr && widgets->kindOf(parent) == FocusWidgets::Kind::ScrollView) {
            scrollView = parent;
            break;
        }
    }
    if (scrollView == nullptr) return;

    const FocusWidgets::ScrollViewInfo info = widgets->getScrollViewInfo(scrollView);
    const Vec2 s = info.position;
    const cocos2d::Size v = info.visibleSize;
    const Vec2 i = info.innerPosition;
    const cocos2d::Size range(info.innerSize.width - v.width, info.innerSize.height - v.height);
    // Lower left corner of the widget: its position less the anchor.
    const Vec2 k = offset - node->getAnchorPointInPoints();
    const cocos2d::Size w = node->getContentSize();

    if (info.direction == FocusWidgets::ScrollDirection::Horizontal) {
        float x = 0.0f;
        if (s.x > k.x)
            x = s.x - k.x + i.x;
        else if (k.x + w.width > s.x + v.width)
            x = i.x - (k.x + w.width - (s.x + v.width));
        else
            return;
        // Inner x runs from 0 to -range while the percentage runs from 0 to 100. With s.x 0, a
        // view 300 wide, inner x -100 and a range of 600, a right edge at 400 gives x = -200 and
        // 33.3 percent. The 1.0 keeps content that fits from dividing by zero.
        widgets->scrollToPercent(scrollView, false, x * -100.0f / std::max(range.width, 1.0f));
    } else if (info.direction == FocusWidgets::ScrollDirection::Vertical) {
        float percent = 0.0f;
        if (s.y > k.y) {
            const float y = s.y - (k.y + 0.5f * w.height) + i.y;
            // Vertical percentages count from the top: with a range of 600, inner y -600 gives 0
            // and inner y 0 gives 100.
            percent = 100.0f - y * -100.0f / std::max(range.height, 1.0f);
        } else if (k.y + w.height > s.y + v.height) {
            const float d = (k.y + w.height) - (s.y + v.height);
            // Goes twice the overshoot: 40 too high lowers the content by 80 and leaves a gap of
            // 40 above the widget.
            const float y = i.y - 2.0f * d;
            percent = 100.0f - y * -100.0f / std::max(range.height, 1.0f);
            // Close to the top it goes all the way: a widget 60 high in a range of 600 is 10
            // percent, so 6 percent becomes 0.
            if ((w.height / range.height) * 100.0f > percent) percent = 0.0f;
        } else {
            return;
        }
        widgets->scrollToPercent(scrollView, true, percent);
    }
}
