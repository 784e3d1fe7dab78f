/*
 * Runs the life of a popup: a dimmable layer that blocks touches to what lies below, with a loaded
 * layout whose widgets are bound to callbacks. init() sets defaults and listeners and then calls
 * loadCocos(), which loads the layout, lets the subclass bind its widgets in setup() and passes
 * the bindings on to the focus manager. A touch is seen first by the drag listener, which may mark
 * it as a drag, and then by the widget, whose callback runs only if it was not marked. Closing
 * goes through the current scene's popup stack and works only for its top popup.
 */
#include "gui/BasePopup.h"

#include "foundation/GameEvents.h"
#include "foundation/Log.h"
#include "foundation/audio/Sound.h"
#include "gui/BaseScene.h"
#include "gui/InterfaceSounds.h"
#include "gui/LayoutTree.h"
#include "gui/ScreenEvents.h"
#include "gui/input/FocusManager.h"
#include "modes/GameMode.h"
#include "2d/Action.h"
#include "2d/ActionInterval.h"
#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/EventListener.h"
#include "base/Touch.h"
#include "editor/CSLoader.h"
#include "renderer/RenderCommand.h"
#include "ui/UIButton.h"
#include "ui/UITextField.h"
#include "ui/UIWidget.h"

namespace {

// The drag watcher sees every touch before the scene-graph listeners.
constexpr int kDragListenerPriority = -1;
constexpr int kTouchNotifierPriority = 0;

} // namespace

BasePopup::BasePopup() = default;

BasePopup::~BasePopup()
{
    TouchNotifier::getInstance()->unregisterListener(this);
    if (cocos2d::EventDispatcher* dispatcher = getEventDispatcher()) {
        if (blockingListener != nullptr) dispatcher->removeEventListener(blockingListener);
        // A listener with fixed priority is not tied to a node, so the dispatcher would keep it,
        // and its lambdas would keep using this popup after its end.
        if (dragListener != nullptr) dispatcher->removeEventListener(dragListener);
    }
    FocusManager::getInstance()->popButtonList(focusId, loadedLayout);
}

bool BasePopup::init()
{
    // These defaults must be set before loadCocos(), which calls the subclass's setup(). Set
    // later, they would wipe out its choices, such as the dim opacity of 0.75 in AlertOk.
    enabled = true;
    dimOpacity = 0.0f;
    dragThreshold = 64.0f;
    dragCancel = false;
    clickSuppressed = false;
    focusId = 0;
    initialFocus = nullptr;

    const bool layerReady = cocos2d::LayerColor::initWithColor(cocos2d::Color4B(0, 0, 0, 0));
    initScreenName();
    if (!layerReady) return false;
    // Transparent black: the corner alphas alone carry the dim the stack fades in.
    setOpacity(255);
    for (int corner = 0; corner < 4; ++corner) setVertexColor(corner, cocos2d::Color4F(0, 0, 0, 0));

    blockingListener = cocos2d::EventListenerTouchOneByOne::create();
    // Claims and swallows each touch that reaches it, so nothing beneath the popup reacts.
    // Scene-graph priority lets the popup's own widgets, drawn above the layer, have the touch
    // first.
    blockingListener->onTouchBegan = [](cocos2d::Touch*, cocos2d::Event*) { return true; };
    blockingListener->setSwallowTouches(true);
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(blockingListener, this);

    dragListener = cocos2d::EventListenerTouchOneByOne::create();
    dragListener->onTouchBegan = [this](cocos2d::Touch*, cocos2d::Event*) {
        // A new touch starts clean, so a drag that ended over no widget cannot suppress the next
        // click. Returning true is needed to receive the later moved, ended and cancelled events.
        clickSuppressed = false;
        return true;
    };
    dragListener->onTouchMoved = [this](cocos2d::Touch* touch, cocos2d::Event* event) { onTouchMoved(touch, event); };
    dragListener->onTouchEnded = [this](cocos2d::Touch* touch, cocos2d::Event* event) { checkDrag(touch, event); };
    dragListener->onTouchCancelled = [this](cocos2d::Touch* touch, cocos2d::Event* event) { checkDrag(touch, event); };
    // Only watches: swallowing here would keep the touch from the widgets.
    dragListener->setSwallowTouches(false);
    // Running ahead of the scene-graph listeners matters at the end of a touch: checkDrag() must
    // have set clickSuppressed by the time onWidgetTouched() reads it.
    getEventDispatcher()->addEventListenerWithFixedPriority(dragListener, kDragListenerPriority);

    loadCocos();

    TouchNotifier::getInstance()->registerListener(this, kTouchNotifierPriority);
    return true;
}

void BasePopup::loadCocos()
{
    // A layout name that is already set is kept; layoutName() then serves only the log line and
    // the text prefix.
    if (loadedLayout.empty()) loadedLayout = layoutName();
    qz::tools::log("[BasePopup::loadCocos] loading '%s'", layoutName().c_str());

    root = cocos2d::CSLoader::createNode(layouttree::layoutPath(loadedLayout));
    if (root != nullptr)
        addChild(root);
    else
        qz::tools::log("[BasePopup::loadCocos] layout '%s' could not be loaded", loadedLayout.c_str());

    layoutAnchors();
    layouttree::useCrispGuiAtlas();
    // The order matters from here on. bindUnboundClose() must see what setup() has bound, and
    // updateButtonList() needs the finished widgetCallbacks.
    setup();
    bindUnboundClose();
    localize(layoutName() + "/", root);
    afterLocalize();
    updateButtonList();
    postGameEvent(StringHash(screen_events::game::loaded(loadedLayout)));
}

void BasePopup::bindUnboundClose()
{
    // Every popup can be left: a close cross its screen did not bind does what Back does.
    // Looked up quietly: most popups without a panel cross are not missing anything.
    cocos2d::Node* node = root;
    // Goes down one level per name. A missing step leaves node null, which passes through the rest
    // of the loop and the cast to the check below.
    for (const char* name : {"center", "MainPanel", "ButtonClose"})
        node = node != nullptr ? node->getChildByName(name) : nullptr;
    auto* cross = dynamic_cast<cocos2d::ui::Widget*>(node);
    // A cross that setup() has bound keeps its own callback, as in AlertOk, where it does the same
    // as OK.
    if (cross == nullptr || widgetCallbacks.count(cross) != 0) return;
    addTouchCallback(
        cross, [this] { onBackKey(); }, audio::getCloseSound());
}

bool BasePopup::onTouchEvent(TouchEvent)
{
    return true;
}

bool BasePopup::onKeyEvent(KeyEvent)
{
    return false;
}

void BasePopup::localize(const std::string& prefix, cocos2d::Node* node)
{
    layouttree::localize(prefix, node);
}

void BasePopup::setDimOpacity(float opacity)
{
    dimOpacity = opacity;
    setVertexAlpha(opacity);
}

void BasePopup::setDimOpacityTarget(float opacity)
{
    cocos2d::Action* fade = getActionByTag(kDimFadeTag);
    dimOpacity = opacity;
    // With no fade running only the value is stored, and the corners are not redrawn.
    if (fade == nullptr) return;
    auto* interval = dynamic_cast<cocos2d::ActionInterval*>(fade);
    // The new fade takes just the time the old one had left: 0.1 seconds into a fade of 0.4, it
    // runs for 0.3. It begins at the alpha now on screen, so the dim does not jump.
    const float left = interval != nullptr ? std::max(0.0f, interval->getDuration() - interval->getElapsed()) : 0.0f;
    const float from = getVertexColor(0).a;
    // Stopping may release the action, so its remaining time has to be read before this.
    stopAction(fade);
    auto* rest = cocos2d::ActionFloat::create(left, from, opacity, [this](float value) { setDimOpacity(value); });
    // The same tag lets a further call find this fade and redirect it in turn.
    rest->setTag(kDimFadeTag);
    runAction(rest);
}

void BasePopup::addTouchCallback(cocos2d::ui::Button* button, std::function<void()> callback,
                                 qz::tools::Sound* clickSound)
{
    // The cast selects the Widget overload; without it this function would call itself without
    // end.
    addTouchCallback(static_cast<cocos2d::ui::Widget*>(button), std::move(callback), clickSound);
}

void BasePopup::addTouchCallback(cocos2d::ui::Widget* widget, std::function<void()> callback,
                                 qz::tools::Sound* clickSound)
{
    // A null widget is ignored, so a caller may pass the result of a failed lookup.
    if (widget == nullptr) return;
    using Type = cocos2d::ui::Widget::TouchEventType;
    auto handler = [this](cocos2d::Ref* sender, Type type) { onWidgetTouched(sender, type); };
    layouttree::bindWidget(widgetCallbacks, widget, handler, WidgetBinding{std::move(callback), clickSound});
    if (auto* field = dynamic_cast<cocos2d::ui::TextField*>(widget)) {
        field->setCursorEnabled(true);
        field->setCursorChar('|');
    }
}

void BasePopup::reportTextFieldEditing(cocos2d::ui::TextField* field)
{
    if (field == nullptr) return;
    using Type = cocos2d::ui::TextField::EventType;
    // Captures the field and not the popup. The field holds this listener itself, so the pointer
    // is good whenever the listener is called.
    field->addEventListener([field](cocos2d::Ref*, Type type) {
        if (type == Type::ATTACH_WITH_IME)
            FocusManager::getInstance()->setEditingTextField(field);
        else if (type == Type::DETACH_WITH_IME)
            FocusManager::getInstance()->setEditingTextField(nullptr);
    });
}

void BasePopup::onWidgetTouched(cocos2d::Ref* sender, cocos2d::ui::Widget::TouchEventType eventType)
{
    if (!enabled || eventType != cocos2d::ui::Widget::TouchEventType::ENDED) return;
    const bool suppressed = clickSuppressed;
    // Reset before the callback runs, since the callback may close this popup. A mark counts for
    // one release only.
    clickSuppressed = false;
    if (!suppressed) layouttree::fireBinding(widgetCallbacks, sender);
}

void BasePopup::checkDrag(cocos2d::Touch* touch, cocos2d::Event*)
{
    // Measures the straight line from where the touch began, and only for popups that turn
    // dragCancel on. With the default threshold of 64, a release 60 units away still clicks and
    // one 70 away does not; exactly 64 clicks.
    if (dragCancel && touch != nullptr &&
        touch->getStartLocationInView().distance(touch->getLocationInView()) > dragThreshold)
        clickSuppressed = true;
}

void BasePopup::selectFocusButton(const char* name)
{
    // Does nothing when the focus manager has no menu under this id.
    if (FocusMenu* menu = FocusManager::getInstance()->findMenu(focusId)) menu->selectButtonByName(name);
}

void BasePopup::updateButtonList()
{
    FocusManager::getInstance()->updateButtonList(focusId, root, widgetCallbacks,
                                                  dynamic_cast<cocos2d::ui::Widget*>(initialFocus), loadedLayout);
    defaultFocus();
}

void BasePopup::close()
{
    BaseScene* scene = BaseScene::getCurrent();
    if (scene == nullptr || scene->getPopupStack().getTop() != this) {
        // Only the top popup closes; this one closes later by its own means.
        qz::tools::log("[BasePopup::close] '%s' is not the top popup of the running scene; not closed",
                       loadedLayout.c_str());
        return;
    }
    FocusManager::getInstance()->setEditingTextField(nullptr);
    // The layout name is handed over while the popup is sure to exist, before the pop.
    FocusManager::getInstance()->setClosingMenuName(loadedLayout);
    // The pop may release this popup, so the lines after it use only the scene and global state,
    // no members.
    scene->getPopupStack().pop(false);

    // Checked after the pop, so the hook runs only when no popup is left and a game mode is
    // current. Closing an alert that lies over another popup does not call it.
    if (scene->getPopupStack().empty() && GameMode::getCurrent() != nullptr && sceneHooks().lastPopupClosedInGame)
        sceneHooks().lastPopupClosedInGame();
}

void BasePopup::setEditingTextField(cocos2d::ui::Widget* field)
{
    FocusManager::getInstance()->setEditingTextField(field);
}

void BasePopup::closeAll()
{
    // Goes straight to the stack, without the top-popup check and the hook call that close()
    // makes.
    if (BaseScene* scene = BaseScene::getCurrent()) scene->getPopupStack().closeAll();
}

cocos2d::Scene* BasePopup::getRunningScene()
{
    return cocos2d::Director::getInstance()->getRunningScene();
}
