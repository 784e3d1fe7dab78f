#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gui/Create.h"
#include "gui/LayoutTree.h"
#include "gui/ScreenScope.h"
#include "2d/Layer.h"
#include "foundation/input/TouchNotifier.h"
#include "gui/input/FocusMenu.h"

namespace cocos2d {
class Event;
class EventListenerTouchOneByOne;
class EventMouse;
class Scene;
class Sprite;
class Touch;
namespace ui {
class Button;
class ScrollView;
class TextField;
} // namespace ui
} // namespace cocos2d
namespace cocostudio::timeline {
class ActionTimeline;
}
namespace qz::tools {
class Sound;
}

// Base of every screen, dialog and overlay shown above a scene.
//
// A popup is a full-screen colour layer (transparent; the popup stack fades its dim
// in and out) that loads one layout, "GameResources/GUI/<Name>/<Name>.csb", pins the
// layout's nine anchor containers to the visible area, fills its texts from the
// localisation table ("<Name>/" + node names joined by dots), binds buttons to
// callbacks with a click sound, and swallows every touch so nothing below it sees
// one. It is opened with PopupStack::push on the running scene's stack and closed
// with close().
//
// Subclasses are made with create() (allocate, construct, init, autorelease; null on
// failure), usually through createPopup<T>(...).
class BasePopup : public cocos2d::LayerColor, public TouchListener, public KeyboardListener, public LayoutOwner {
public:
    // Allocates T with the arguments, runs init and autoreleases it; null (and the
    // object deleted) when init fails.
    template <class T, class... Args>
    static T* createPopup(Args&&... args)
    {
        return gui::create<T>(std::forward<Args>(args)...);
    }

    BasePopup();
    ~BasePopup() override;

    // Sets the options to their defaults, initialises the transparent colour layer,
    // the blocking and drag listeners, loads the layout and registers with the touch
    // notifier at priority 0.
    bool init() override;

    // ---- hooks, in the order subclasses meet them ----
    // The enter transition has finished (at once for transition 5).
    virtual void onShown() {}
    // The popup has left the stack and the scene.
    virtual void onClosed() {}
    // The stack is about to close it.
    virtual void onPop() {}
    virtual bool pausesRecording() { return false; }
    virtual bool resumesRecording() { return false; }
    // False while another popup covers this one, true when it is the top again.
    virtual void setActive(bool /*active*/) {}
    // Transition types 0-5 (see PopupStack).
    virtual int32_t enterTransition() { return 0; }
    virtual int32_t exitTransition() { return 0; }
    // A screen of its own that fills the window (the shop, the social hub, the gallery): the
    // dialogs opened over it (its confirmations, its results) never hide it. Such screens come
    // in from the right.
    virtual bool fillsTheWindow() { return enterTransition() == 2; }
    // While an open popup answers true, the game mode does not step the world.
    virtual bool pausesGame() { return true; }
    // A popup that lies over play without holding it (a script's notice): the pointer, the keys
    // it does not take and the play controls below it work as if it were not there.
    virtual bool letsPlayThrough() const { return false; }
    // Whether a press at that point of the scene (design units) is this popup's own, for one that
    // lets play through (on its panel); every press is a holding popup's.
    virtual bool takesPoint(const cocos2d::Vec2& /*scenePoint*/) { return !letsPlayThrough(); }
    const std::string& layoutName() override = 0;
    // For detaching from listener lists kept elsewhere; the framework never calls it.
    virtual void removeListeners() {}
    // Picks the first focused control, after the focus list is registered.
    virtual void defaultFocus() {}
    // Selects the button of that name in this popup's focus list (for defaultFocus).
    void selectFocusButton(const char* name);
    virtual void onFocusChanged(cocos2d::Node* /*focused*/) {}
    // Every mouse event while this is the top popup (the mouse wheel of scrolling lists).
    virtual void onMouseEvent(cocos2d::EventMouse* /*event*/) {}
    virtual void initScreenName() {}
    // Binds controls and sets options (dimOpacity, dragCancel) once the layout is in place.
    virtual void setup() {}
    // For texts the popup writes itself, after the automatic localisation.
    virtual void afterLocalize() {}

    // A popup consumes every touch of the game's own input path, and no key.
    bool onTouchEvent(TouchEvent event) override;
    bool onKeyEvent(KeyEvent event) override;

    // ---- layout (control lookup, anchors and dump: LayoutOwner) ----
    // Fills the texts below `node` whose key prefix + name is in the language table.
    static void localize(const std::string& prefix, cocos2d::Node* node);

    // ---- buttons ----
    // Binds a widget: its release calls `callback` after playing `clickSound` (may be
    // null). A second binding of the same widget replaces the first.
    void addTouchCallback(cocos2d::ui::Button* button, std::function<void()> callback, qz::tools::Sound* clickSound);
    void addTouchCallback(cocos2d::ui::Widget* widget, std::function<void()> callback, qz::tools::Sound* clickSound);
    // Registers the bound widgets as the popup's focus list.
    void updateButtonList();
    // The focus navigation learns when the field is being edited (attached to the keyboard
    // input) and when it is not, so that keys go to the field meanwhile.
    static void reportTextFieldEditing(cocos2d::ui::TextField* field);

    // ---- texts, icons, extra layouts, timelines (BasePopupHelpers.cpp) ----
    // Texts of the standard dialog layout; each does nothing when its control is missing.
    static void setText(cocos2d::Node* widget, const std::string& text);
    void setTitle(const std::string& text);
    void setInfo(const std::string& text);
    void setInfoB(const std::string& text);
    // The info text, drawn in red.
    void setErrorInfo(const std::string& text);
    // The world's title in double quotes.
    void setWorldName(const std::string& title);
    // A sprite of that sprite frame, added to "center/MainPanel/IconPopup".
    void setIcon(const std::string& frameName);
    // Moves the anchored children of "GameResources/GUI/<name>.csb" into this popup's
    // anchors, then localises the whole layout with prefix + "/".
    void addLayout(const std::string& name, const std::string& prefix);
    void moveAnchorChildren(const std::string& anchor, cocos2d::Node* loaded);
    // Empties the nine anchors and forgets every bound widget.
    void clearAnchors();
    // Loads "GameResources/GUI/<name>.csb" below parent and localises parent's subtree.
    cocos2d::Node* addCocosNode(cocos2d::Node* parent, const std::string& name, const std::string& prefix);
    // A grid of item layouts hanging from the top-left of the scroll view's inner area; the
    // last column (column-major) or row holds lastCount items when that is not 0.
    std::vector<cocos2d::Node*> fillScrollView(cocos2d::ui::ScrollView* view, const std::string& name,
                                               const std::string& prefix, float marginX, float marginY, float spacingX,
                                               float spacingY, int columns, int rows, int lastCount, bool columnMajor);
    // Timelines "<layoutName>/<name>.csb" run on node: looping from frame 0, or one named
    // animation once.
    cocostudio::timeline::ActionTimeline* runTimeline(cocos2d::Node* node, const std::string& name);
    cocostudio::timeline::ActionTimeline* playTimelineOnce(cocos2d::Node* node, const std::string& name,
                                                           const std::string& animation);
    // The node of "GameResources/GUI/<name>.csb" running its own timeline in a loop.
    static cocos2d::Node* createLoopingAnimation(const std::string& name);
    void addTouchCallbackByName(const std::string& path, std::function<void()> callback, qz::tools::Sound* clickSound);
    // A picture bobbing by (moveX, moveY) and back every period seconds, at the parent's
    // centre plus the offset.
    cocos2d::Sprite* addTutorialArrow(cocos2d::Node* parent, const std::string& image, float offsetX, float offsetY,
                                      float moveX, float moveY, float period);
    // The top bar's mana and karma counters.
    void refreshCurrencyLabels();
    // A dialog's answer: runs callback (when set) and closes the popup, once; the buttons
    // stay dead from then on, also while the popup leaves.
    void answerAndClose(const std::function<void()>& callback);

    // ---- pending work ----
    // What the popup waits for (online answers, its picture's frame, a dialog's answer): the
    // callbacks it guards and the requests it tracks end when the stack lets the popup go (before
    // onPop, also while it moves out), or with the popup when it was never pushed.
    ScreenScope& scope() { return screenScope; }

    // ---- closing ----
    // Closes this popup when it is the top of the running scene's stack; otherwise
    // only logs (it closes later, once it is on top again).
    void close();
    // The Back key (Escape) while this is the top popup of the scene and the scene lets Back
    // leave it: what the popup's own Back button does. Closing, unless a screen's Back does more.
    virtual void onBackKey() { close(); }
    // Binds the panel's close cross ("center/MainPanel/ButtonClose") to onBackKey when the
    // screen's setup left it without an action (run after setup).
    void bindUnboundClose();
    // Closes every popup of the running scene at once.
    static void closeAll();
    // The text field being typed into (keys go to it alone), or none.
    static void setEditingTextField(cocos2d::ui::Widget* field);
    static cocos2d::Scene* getRunningScene();

    // ---- state ----
    const std::string& getLoadedLayout() const { return loadedLayout; }
    bool isEnabled() const { return enabled; }
    void setEnabled(bool value) { enabled = value; }
    float getDimOpacity() const { return dimOpacity; }
    // The dim's current opacity, written into the layer's four corner alphas too.
    void setDimOpacity(float opacity);
    // The opacity the dim fades to while the popup is the top, without touching the layer now:
    // a dim fade that runs goes on towards the new value.
    void setDimOpacityTarget(float opacity);
    // The tag of the popup stack's dim fade on the popup.
    static constexpr int kDimFadeTag = 0x44494d;
    const std::string& getScreenName() const { return screenName; }
    int32_t getFocusId() const { return focusId; }
    const WidgetBindings& getWidgetCallbacks() const { return widgetCallbacks; }
    cocos2d::EventListenerTouchOneByOne* getBlockingListener() const { return blockingListener; }
    cocos2d::EventListenerTouchOneByOne* getDragListener() const { return dragListener; }

    // The touch handler of every bound widget.
    void onWidgetTouched(cocos2d::Ref* sender, cocos2d::ui::Widget::TouchEventType eventType);
    // End and cancel handler of the drag watcher.
    void checkDrag(cocos2d::Touch* touch, cocos2d::Event* event);

protected:
    // Loads the layout; called by init only.
    void loadCocos();

    int32_t focusId = 0;
    // The layout name used for the file, the focus list and "popupOpened_" (the
    // layout name unless a subclass set another before init).
    std::string loadedLayout;
    cocos2d::Node* initialFocus = nullptr;
    bool enabled = true;
    // Opacity 0..1 of the black dim while this is the top popup.
    float dimOpacity = 0.0f;
    std::string screenName;
    cocos2d::EventListenerTouchOneByOne* blockingListener = nullptr;
    // When true, a touch that moved further than dragThreshold fires no button.
    bool dragCancel = false;
    bool clickSuppressed = false;
    cocos2d::EventListenerTouchOneByOne* dragListener = nullptr;
    WidgetBindings widgetCallbacks;
    float dragThreshold = 64.0f;

private:
    ScreenScope screenScope;
};
