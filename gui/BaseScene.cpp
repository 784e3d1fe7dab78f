/*
 * Gives a scene its layout, overlay and popup stack, and passes input on to them. Keys go to the
 * top popup first, then to the arcade hook, then to FocusManager, and the first that takes one
 * ends its way; Back goes to the top popup or, without one, to the scene. While a highlight is
 * set, visit draws the children into a texture and shows that through a shader. The nested
 * purchase controller follows store events and opens or closes popups on its owner's stack.
 * Features kept elsewhere are reached through sceneHooks(), whose entries may be unset and are
 * tested before each call.
 */
#include "gui/BaseScene.h"

#include <algorithm>
#include <array>
#include <map>

#include "foundation/ConfigManager.h"
#include "foundation/Device.h"
#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "foundation/input/MouseManager.h"
#include "foundation/audio/Sound.h"
#include "gui/BasePopup.h"
#include "gui/LayoutTree.h"
#include "gui/MainMenuLink.h"
#include "gui/OverlayPopup.h"
#include "gui/PlayerNoticeAlerts.h"
#include "gui/SceneNavigationHost.h"
#include "gui/ScreenEvents.h"
#include "gui/input/FocusManager.h"
#include "2d/RenderTexture.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "2d/Transition.h"
#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "desktop/GLView.h"
#include "editor/ActionTimeline.h"
#include "editor/CSLoader.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"

namespace {

const char* const kHighlightVertexShader = "GameResources/Graphics/Shaders/highlightEllipse.vert";
const char* const kHighlightFragmentShader = "GameResources/Graphics/Shaders/highlightEllipse.frag";
// Compared with cocos2d's KeyCode as a plain integer, so it has to equal that enum's value for
// Escape.
constexpr int32_t kKeyEscape = 6;

// Screens that show work in progress or a result that must be acknowledged.
// The victory popups are left by Back as by their close button (their onBackKey).
const std::array<const char*, 9> kNotClosableByBack = {
    "WaitingScreen", "AccountsConflictScreen", "UploadingScreen", "SavingPopup",        "DeletingScreen",
    "LoadingScreen", "SplashScreen",           "DialogScreen",    "UpdateWarningScreen"};

// The store events the direct purchase listens to while it runs.
namespace purchase_events = screen_events::store;
// start registers for exactly these names and onEvent has a branch for each; a name added here
// needs a branch there as well.
const std::array<const char*, 6> kStoreEvents = {
    purchase_events::PURCHASE_STARTED,   purchase_events::PURCHASE_CANCELED,       purchase_events::PURCHASE_DEFERRED,
    purchase_events::PURCHASE_COMPLETED, purchase_events::ITEM_PURCHASE_COMPLETED, purchase_events::UNEXPECTED_ERROR};

// A missing key and a value that is not a string both give an empty text, so callers cannot tell
// the two apart.
std::string textOf(const BaseScene::ActionParams& map, const std::string& key)
{
    auto found = map.find(key);
    if (found == map.end()) return {};
    try {
        return found->second.get<std::string>();
    } catch (const std::bad_cast&) {
        return {};
    }
}

} // namespace

// One set of hooks for the whole program, built on first use. The reference is writable, and that
// is how the hooks get filled in.
SceneHooks& sceneHooks()
{
    static SceneHooks hooks;
    return hooks;
}

BaseScene::BaseScene() = default;

BaseScene::~BaseScene()
{
    qz::tools::GlobalNotifier::getInstance().removeListenerFromAllEvents(this);
    FocusManager::getInstance()->popButtonList(focusId, "");
    clearHighlight();
    unscheduleUpdate();
    if (loopTimeline != nullptr) {
        // Unpinning reads the frames out of the timeline, so it has to come before the timeline is
        // released.
        pinTimelineFrames(loopTimeline, nullptr, false);
        CC_SAFE_RELEASE_NULL(loopTimeline);
    }
    // Closed at cleanup when the scene ran; otherwise the popup stack closes them as it goes.
}

void BaseScene::cleanup()
{
    // The popups are closed while the tree still works; the base class then stops the actions and
    // scheduled callbacks of all nodes below the scene.
    popupStack.closeForGood();
    cocos2d::Scene::cleanup();
}

// During a transition the Director's running scene is the transition itself, so the scene coming
// in is returned, not the one leaving. The result is null when that scene is not a BaseScene.
BaseScene* BaseScene::getCurrent()
{
    cocos2d::Scene* running = cocos2d::Director::getInstance()->getRunningScene();
    if (auto* scene = dynamic_cast<BaseScene*>(running)) return scene;
    if (auto* transition = dynamic_cast<cocos2d::TransitionScene*>(running))
        return dynamic_cast<BaseScene*>(transition->getInScene());
    return nullptr;
}

namespace {

// The keys pressed on the window since the scene began, down or up, whoever took them.
std::map<int32_t, bool>& keysDown()
{
    // Shared by all scenes and emptied by init. A key that is absent has had no event since then,
    // which differs from an entry of false, a key seen going up.
    static std::map<int32_t, bool> down;
    return down;
}

} // namespace

// Only a failing cocos2d::Scene::init makes this return false. A layout that cannot be loaded is
// logged and the scene goes on without it.
bool BaseScene::init()
{
    // A new scene starts with no key known: what was held before it is let go with the old one.
    keysDown().clear();
    enabled = true;
    focusId = 0;
    initialFocus = nullptr;
    if (!cocos2d::Scene::init()) return false;

    postTexture = nullptr;
    postSprite = nullptr;
    postProgram = nullptr;
    previousProgram = nullptr;
    postProgramState = nullptr;

    SceneNavigationHost::install();
    // The layout, the overlay and the popup layer are added with the same z order, so the order of
    // these steps is the drawing order: popups over the overlay, the overlay over the layout.
    loadLayout();

    overlay = OverlayPopup::create();
    if (overlay != nullptr) addChild(overlay);

    cocos2d::Node* popupsLayer = cocos2d::Node::create();
    popupsLayer->setName("PopupsLayer");
    addChild(popupsLayer);
    popupStack.scene = this;
    popupStack.init(popupsLayer);

    scheduleUpdate();

    auto* mouse = cocos2d::EventListenerMouse::create();
    mouse->onMouseDown = [this](cocos2d::EventMouse* event) { onMouse(event); };
    mouse->onMouseUp = [this](cocos2d::EventMouse* event) { onMouse(event); };
    mouse->onMouseMove = [this](cocos2d::EventMouse* event) { onMouse(event); };
    mouse->onMouseScroll = [this](cocos2d::EventMouse* event) { onMouse(event); };
    // The listener is tied to the scene node, so the dispatcher drops it with the scene and the
    // captured pointer does not outlive its object.
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(mouse, this);

    auto* keyboard = cocos2d::EventListenerKeyboard::create();
    // Press and release share one handler, which reads from the event which of the two it was.
    keyboard->onKeyPressed = [this](cocos2d::EventKeyboard::KeyCode key, cocos2d::Event* event) { onKey(key, event); };
    keyboard->onKeyReleased = [this](cocos2d::EventKeyboard::KeyCode key, cocos2d::Event* event) { onKey(key, event); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keyboard, this);
    return true;
}

void BaseScene::loadLayout()
{
    const std::string& name = layoutName();
    root = cocos2d::CSLoader::createNode(layouttree::layoutPath(name));
    if (root != nullptr)
        addChild(root);
    else
        qz::tools::log("[BaseScene::loadLayout] layout '%s' could not be loaded", name.c_str());
    layoutAnchors();
    layouttree::useCrispGuiAtlas();
    // Runs before the texts and the focus list are done, so nodes added here below root are
    // localised and widgets bound here are in the list.
    afterLayout();
    BasePopup::localize(name + "/", root);
    // An initialFocus that is not a widget becomes null in the cast, which hands over no first
    // choice.
    FocusManager::getInstance()->updateButtonList(
        focusId, root, widgetCallbacks, dynamic_cast<cocos2d::ui::Widget*>(initialFocus), "BaseScene:" + name);
}

void BaseScene::relayout()
{
    // Only the anchors are placed again; texts, bindings and the focus list stay as they are.
    layoutAnchors();
}

// ---------------------------------------------------------------- input

void BaseScene::onMouse(cocos2d::EventMouse* event)
{
    using Type = cocos2d::EventMouse::MouseEventType;
    const Type type = event->getMouseEventType();
    if (type != Type::MOUSE_SCROLL) {
        // The game's input path works in screen pixels.
        cocos2d::GLView* view = cocos2d::Director::getInstance()->getOpenGLView();
        const device::Size screen = device::getScreenSizeInPixels();
        if (view != nullptr) {
            const cocos2d::Size design = view->getDesignResolutionSize();
            // With a design size of 960 x 540 on a screen of 1920 x 1080 pixels, a cursor at (480,
            // 270) becomes (960, 540). The event itself is changed, so the hook, FocusManager and
            // MouseManager all read pixels from here on. The check above keeps a zero design size
            // out of the division.
            if (design.width > 0 && design.height > 0)
                event->setCursorPosition(event->getCursorX() * screen.width / design.width,
                                         event->getCursorY() * screen.height / design.height);
        }
    }

    // The mouse drives the game board (and reaches the top popup) through the focus manager,
    // unless the arcade controls take it.
    if (!(sceneHooks().arcadeMouse && sceneHooks().arcadeMouse(event)))
        FocusManager::getInstance()->onMouseEvent(event);

    // MouseManager hears of each of the four event types, also when the arcade hook has taken the
    // event.
    qz::tools::MouseManager* mouse = qz::tools::MouseManager::getInstance();
    const int32_t button = event->getMouseButton();
    switch (type) {
    case Type::MOUSE_DOWN:
        mouse->onMouseDown(button, event->getCursorX(), event->getCursorY());
        break;
    case Type::MOUSE_UP:
        mouse->onMouseUp(button, event->getCursorX(), event->getCursorY());
        break;
    case Type::MOUSE_MOVE:
        mouse->onMouseMove(button, event->getCursorX(), event->getCursorY());
        break;
    case Type::MOUSE_SCROLL:
        mouse->onMouseScroll(event->getScrollX(), event->getScrollY());
        break;
    default:
        break;
    }
}

BaseScene::KeyState BaseScene::keyState(int32_t keyCode)
{
    // Looked up with find, because operator[] would add an entry and turn an unknown key into one
    // that is up.
    const auto found = keysDown().find(keyCode);
    if (found == keysDown().end()) return KeyState::Unknown;
    return found->second ? KeyState::Down : KeyState::Up;
}

void BaseScene::onKey(cocos2d::EventKeyboard::KeyCode, cocos2d::Event* event)
{
    auto* keyEvent = dynamic_cast<cocos2d::EventKeyboard*>(event);
    if (keyEvent == nullptr) return;
    // Noted before anybody can take the key, so keyState is also right for keys that a popup
    // consumes.
    keysDown()[static_cast<int32_t>(keyEvent->getKeyCode())] = keyEvent->isPressed();
    // The top popup's own key handler comes first; a popup that takes the key ends it there.
    if (BasePopup* top = popupStack.getTop();
        top != nullptr &&
        top->onKeyEvent(KeyEvent(keyEvent->isPressed() ? 1 : 0, static_cast<int32_t>(keyEvent->getKeyCode()))))
        return;
    if (sceneHooks().arcadeKey && sceneHooks().arcadeKey(keyEvent)) return;
    FocusManager::getInstance()->onKeyEvent(*keyEvent);
}

void BaseScene::onKeyReleased(cocos2d::EventKeyboard::KeyCode keyCode, cocos2d::Event*)
{
    // Acting on the release means that a held Escape goes back once, not with each key repeat.
    if (static_cast<int32_t>(keyCode) == kKeyEscape) onBack();
}

// Compares whole layout names, not classes. A name that is not listed counts as closable, so a new
// screen that must not be left by Back has to be added to the list.
bool BaseScene::isClosableByBack(const std::string& layout)
{
    return std::none_of(kNotClosableByBack.begin(), kNotClosableByBack.end(),
                        [&layout](const char* name) { return layout == name; });
}

void BaseScene::leaveToMainMenu()
{
    // When the menu cannot be created the current scene simply stays.
    if (cocos2d::Scene* menu = mainmenu::create())
        cocos2d::Director::getInstance()->replaceScene(cocos2d::TransitionFadeTR::create(1.0f, menu));
}

void BaseScene::onBack()
{
    BasePopup* topPopup = popupStack.getTop();
    if (topPopup == nullptr) {
        onBackWithoutPopup();
        return;
    }
    // A popup that may not be closed swallows Back: neither it nor the scene below reacts.
    if (!isClosableByBack(topPopup->layoutName())) return;
    topPopup->onBackKey();
}

// ---------------------------------------------------------------- buttons

void BaseScene::addTouchCallback(cocos2d::ui::Widget* widget, std::function<void()> callback,
                                 qz::tools::Sound* clickSound)
{
    if (widget == nullptr) return;
    using Type = cocos2d::ui::Widget::TouchEventType;
    // All widgets share this handler; the sender tells onWidgetTouched which entry of
    // widgetCallbacks to fire.
    auto handler = [this](cocos2d::Ref* sender, Type type) { onWidgetTouched(sender, type); };
    layouttree::bindWidget(widgetCallbacks, widget, handler, WidgetBinding{std::move(callback), clickSound});
}

void BaseScene::removeTouchCallback(cocos2d::ui::Widget* widget)
{
    if (widget == nullptr) return;
    widget->setTouchEnabled(false);
    // A widget holds one touch listener, so the empty one replaces the handler set by
    // addTouchCallback and the scene hears no more from this widget.
    widget->addTouchEventListener([](cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType) {});
    // The focus list is not rebuilt here. Call refreshFocusList after changing bindings on a scene
    // that is already loaded.
    widgetCallbacks.erase(widget);
}

void BaseScene::onWidgetTouched(cocos2d::Ref* sender, cocos2d::ui::Widget::TouchEventType eventType)
{
    // ENDED comes only when the finger or button is let go over the widget; a release elsewhere
    // arrives as CANCELED and fires nothing. Clearing enabled silences all buttons of the scene at
    // once.
    if (!enabled || eventType != cocos2d::ui::Widget::TouchEventType::ENDED) return;
    layouttree::fireBinding(widgetCallbacks, sender);
}

void BaseScene::refreshFocusList()
{
    FocusManager::getInstance()->updateButtonList(focusId, root, widgetCallbacks,
                                                  dynamic_cast<cocos2d::ui::Widget*>(initialFocus), "");
}

// ---------------------------------------------------------------- frames

void BaseScene::update(float dt)
{
    FocusManager::getInstance()->update(dt);
}

void BaseScene::onExitTransitionDidStart()
{
    cocos2d::Scene::onExitTransitionDidStart();
    // Both option files are written as the scene starts to leave, so a change made in it is stored
    // without a save of its own.
    ConfigManager::save("game", "GameResources/Config/config_game.json");
    saveRenderOptions();
}

void BaseScene::saveRenderOptions()
{
    const char* const branch = "rendering-user";
    // A branch never loaded holds nothing the player chose (save logs it).
    const bool loaded = ConfigManager::get(branch) != nullptr;
    // The player is told only when a loaded branch could not be written; a failure with nothing
    // loaded stays with the log.
    if (!ConfigManager::save(branch, "GameResources/Config/config_rendering_user.json") && loaded) {
        PlayerNoticeAlerts::tellChoiceNotSaved(nullptr);
    }
}

void BaseScene::runLoopingTimeline(cocos2d::Node* node, const std::string& name)
{
    if (node == nullptr) return;
    // The scene holds one looping timeline at a time. The old one gives back its pinned frames
    // first, while its frame list can still be read.
    if (loopTimeline != nullptr) {
        pinTimelineFrames(loopTimeline, nullptr, false);
        CC_SAFE_RELEASE_NULL(loopTimeline);
    }
    loopTimeline = cocos2d::CSLoader::createTimeline(layoutName() + "/" + name + ".csb");
    if (loopTimeline == nullptr) return;
    // The node's action manager holds a reference only while the action runs. This one keeps the
    // timeline readable until the unpinning.
    loopTimeline->retain();
    node->runAction(loopTimeline);
    loopTimeline->gotoFrameAndPlay(0, true);
    // Must follow runAction: nested timelines are found through the node of each timeline line,
    // and that link is made when the action starts.
    pinTimelineFrames(loopTimeline, node, true);
}

// Retains or releases the sprite frames a timeline switches between. SpriteFrameCache drops frames
// that nobody else holds when it is asked to remove unused ones, and a later key frame would then
// find its picture gone. The count goes per key frame: a picture used in three of them is retained
// three times, so each pin needs one matching unpin.
void BaseScene::pinTimelineFrames(cocostudio::timeline::ActionTimeline* timeline, cocos2d::Node* node, bool pin)
{
    using namespace cocostudio::timeline;
    cocos2d::SpriteFrameCache* cache = cocos2d::SpriteFrameCache::getInstance();
    for (Timeline* line : timeline->getTimelines()) {
        for (Frame* frame : line->getFrames()) {
            if (auto* texture = dynamic_cast<TextureFrame*>(frame)) {
                // A name that is not in the cache is passed over.
                if (cocos2d::SpriteFrame* sprite = cache->getSpriteFrameByName(texture->getTextureName())) {
                    if (pin)
                        sprite->retain();
                    else
                        sprite->release();
                }
            } else if (dynamic_cast<InnerActionFrame*>(frame) != nullptr) {
                cocos2d::Node* inner = line->getNode();
                if (inner == nullptr) continue;
                // The loader gives a nested node's timeline the same tag as the node, so the tag
                // finds the action.
                auto* innerTimeline = dynamic_cast<ActionTimeline*>(inner->getActionByTag(inner->getTag()));
                // The comparison with the current timeline stops it from recursing into itself.
                if (innerTimeline != nullptr && innerTimeline != timeline) pinTimelineFrames(innerTimeline, inner, pin);
            }
        }
    }
    (void)node;
}

// ---------------------------------------------------------------- highlight

void BaseScene::enablePostProcess(const std::string& vertexShader, const std::string& fragmentShader)
{
    // Lets go of an earlier highlight first; the assignments below would otherwise overwrite
    // pointers that still own a reference.
    clearHighlight();
    const cocos2d::Size visible = cocos2d::Director::getInstance()->getVisibleSize();
    postTexture = cocos2d::RenderTexture::create(static_cast<int>(visible.width), static_cast<int>(visible.height));
    if (postTexture == nullptr) return;
    // create returns an autoreleased object, but it has to last over many frames. clearHighlight
    // gives this reference back, like those taken below.
    postTexture->retain();

    cocos2d::Texture2D* texture = postTexture->getTexture();
    const cocos2d::Size size = texture != nullptr ? texture->getContentSize() : visible;
    postSprite = cocos2d::Sprite::createWithTexture(texture, cocos2d::Rect(0, 0, size.width, size.height));
    postSprite->retain();
    postSprite->setPosition(0, 0);
    // Anchor and position both at the bottom-left corner make the sprite cover the visible area
    // from the origin.
    postSprite->setAnchorPoint(cocos2d::Vec2(0, 0));
    // A render texture holds its picture upside down compared with ordinary textures, so the
    // sprite turns it back.
    postSprite->setFlippedY(true);

    postProgram = cocos2d::GLProgram::createWithFilenames(vertexShader, fragmentShader);
    if (postProgram != nullptr) {
        postProgram->retain();
        qz::tools::log("**************Post Process**************\n%s\n****************************************\n",
                       postProgram->getProgramLog().c_str());
    } else {
        qz::tools::log("[BaseScene::enablePostProcess] program '%s' / '%s' could not be built", vertexShader.c_str(),
                       fragmentShader.c_str());
    }
    // When the program could not be built the sprite keeps its default one and postProgram stays
    // null, which highlightArea checks for.
    previousProgram = postSprite->getGLProgram();
    if (postProgram != nullptr) postSprite->setGLProgram(postProgram);
    addChild(postSprite);
}

void BaseScene::highlightArea(float x, float y, float width, float height, float scale, float gradientFactor)
{
    enablePostProcess(kHighlightVertexShader, kHighlightFragmentShader);
    if (postProgram == nullptr) {
        // Without the shader the scene stays as it is.
        clearHighlight();
        return;
    }
    // A state of its own keeps these uniform values apart from other users of the same program.
    postProgramState = cocos2d::GLProgramState::create(postProgram);
    postProgramState->retain();
    const cocos2d::Size window = cocos2d::Director::getInstance()->getWinSize();
    // At least 1 in each direction, so the shader never receives a zero size.
    texSize = cocos2d::Vec2(std::max(1.0f, window.width), std::max(1.0f, window.height));
    // The scale acts on the size only. A width of 100, a height of 60 and a scale of 1.5 give 150
    // and 90, while x and y pass unchanged.
    ellipse = cocos2d::Vec4(x, y, scale * width, scale * height);
    // Taken from the shorter side before scaling: 100 x 60 with a factor of 0.25 gives 15.
    gradientSize = std::min(width, height) * gradientFactor;
    postProgramState->setUniformVec2("texSize", texSize);
    postProgramState->setUniformVec4("ellipse", ellipse);
    postProgramState->setUniformFloat("gradientSize", gradientSize);
}

void BaseScene::clearHighlight()
{
    // postSprite tells whether a highlight exists; visit tests the same pointer. Without one this
    // call does nothing, so it may be made at any time.
    if (postSprite == nullptr) return;
    cocos2d::Renderer* renderer = cocos2d::Director::getInstance()->getRenderer();
    // Draw commands already queued can still point at the sprite and the texture, so the queue is
    // emptied before they are released.
    if (renderer != nullptr) renderer->clean();
    postSprite->removeFromParent();
    // The macro also sets the pointer to null, and from then on visit takes the ordinary path.
    CC_SAFE_RELEASE_NULL(postSprite);
    CC_SAFE_RELEASE_NULL(postTexture);
    CC_SAFE_RELEASE_NULL(postProgram);
    CC_SAFE_RELEASE_NULL(postProgramState);
    previousProgram = nullptr;
    if (renderer != nullptr) renderer->clean();
}

void BaseScene::visit(cocos2d::Renderer* renderer, const cocos2d::Mat4& parentTransform, uint32_t parentFlags)
{
    if (postSprite == nullptr) {
        cocos2d::Scene::visit(renderer, parentTransform, parentFlags);
        return;
    }
    if (!isVisible()) return;
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    cocos2d::Director* director = cocos2d::Director::getInstance();
    director->pushMatrix(cocos2d::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->loadMatrix(cocos2d::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, getModelViewTransform());

    // From here to end() all drawing goes into the texture, which starts each frame fully
    // transparent.
    postTexture->beginWithClear(0, 0, 0, 0);
    // The base visit would have sorted the children by z order; this path bypasses it and has to
    // do so itself.
    sortAllChildren();
    for (cocos2d::Node* child : getChildren())
        if (child != postSprite) child->visit(renderer, getModelViewTransform(), flags);
    postTexture->end();

    if (postProgramState != nullptr) {
        // Set again each frame from the values highlightArea stored. The state is null when only
        // enablePostProcess was called, and the sprite then draws with the program it got there.
        postProgramState->setUniformVec2("texSize", texSize);
        postProgramState->setUniformVec4("ellipse", ellipse);
        postProgramState->setUniformFloat("gradientSize", gradientSize);
        postSprite->setGLProgramState(postProgramState);
    }
    // Only now is the sprite drawn, to the screen. Drawing it in the loop above would have read
    // the texture while it was being written.
    postSprite->visit(renderer, getModelViewTransform(), flags);

    // Balances the pushMatrix above; the early returns come before the push.
    director->popMatrix(cocos2d::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

// ---------------------------------------------------------------- direct purchase

void BaseScene::LeanplumDirectBuyController::start(const std::string& item, const std::string& kind)
{
    itemId = item;
    const SceneHooks& hooks = sceneHooks();
    // When the store cannot sell the item nothing is registered and the state is left alone; only
    // itemId has changed.
    if (!hooks.storeCanSell || !hooks.storeCanSell(itemId)) return;
    qz::tools::GlobalNotifier& notifier = qz::tools::GlobalNotifier::getInstance();
    // A repeated start would otherwise register twice and handle each event twice.
    notifier.removeListenerFromAllEvents(this);
    // Registered before the purchase begins, so an event sent during storeBuy itself is heard.
    for (const char* name : kStoreEvents) notifier.addListener(this, name);
    if (hooks.storeBuy) hooks.storeBuy(itemId, kind);
    state = 1;
}

void BaseScene::LeanplumDirectBuyController::setState(int32_t newState)
{
    // onEvent sets state 2 when a purchase has ended but keeps the listeners. They go with the
    // next setState, or are renewed by the next start.
    if (state == 2) qz::tools::GlobalNotifier::getInstance().removeListenerFromAllEvents(this);
    state = newState;
}

void BaseScene::LeanplumDirectBuyController::closeWaitingScreen()
{
    if (owner == nullptr) return;
    BasePopup* topPopup = owner->getPopupStack().getTop();
    // Pops only when the loading screen is on top, so an end event does not close a popup the
    // player has opened meanwhile.
    if (topPopup != nullptr && topPopup->layoutName() == "LoadingScreen") owner->getPopupStack().pop(false);
}

void BaseScene::LeanplumDirectBuyController::onEvent(const std::string& name, const qz::tools::Any& data)
{
    const SceneHooks& hooks = sceneHooks();
    // Without an owner, or when a hook made no popup, nothing is pushed.
    auto pushOnOwner = [this](BasePopup* popup) {
        if (owner != nullptr && popup != nullptr) owner->getPopupStack().push(popup);
    };
    auto payloadMap = [&data]() {
        try {
            return data.get<ActionParams>();
        } catch (const std::bad_cast&) {
            qz::tools::log("[LeanplumDirectBuyController] store event without its map");
            // An event with the wrong kind of data is treated like one with an empty map, so the
            // branches below still close the waiting screen and end the purchase.
            return ActionParams();
        }
    };

    if (name == purchase_events::PURCHASE_STARTED) {
        // This is the popup closeWaitingScreen looks for by its layout name when the purchase
        // ends.
        if (hooks.makeLoadingScreen)
            pushOnOwner(hooks.makeLoadingScreen(Localization::getInstance().get("ShopScreen/PurchaseInProgress")));
    } else if (name == purchase_events::PURCHASE_CANCELED) {
        closeWaitingScreen();
        state = 2;
    } else if (name == purchase_events::PURCHASE_COMPLETED || name == purchase_events::PURCHASE_DEFERRED ||
               name == purchase_events::ITEM_PURCHASE_COMPLETED) {
        // A deferred purchase takes the same path as a completed one: the waiting screen goes, and
        // a promo pack gets its confirmation.
        closeWaitingScreen();
        const ActionParams map = payloadMap();
        if (textOf(map, "payload") == "promo_pack" && hooks.makePromoConfirmation)
            pushOnOwner(hooks.makePromoConfirmation(textOf(map, "itemId")));
        state = 2;
    } else if (name == purchase_events::UNEXPECTED_ERROR) {
        closeWaitingScreen();
        const ActionParams map = payloadMap();
        // Stays -1 when the map has no errorCode or holds something other than an int. No code
        // text is then chosen.
        int errorCode = -1;
        if (auto found = map.find("errorCode"); found != map.end()) {
            try {
                errorCode = found->second.get<int>();
            } catch (const std::bad_cast&) {
            }
        }
        const Localization& texts = Localization::getInstance();
        std::string info;
        if (errorCode == 0) info = texts.get("Shop/GeneralError");
        if (errorCode == 3) info = texts.get("Shop/PurchaseFailed");
        // Checked last so that it overrides the code's text: code 3 while logged out shows the
        // online error, not the failed purchase. Any code other than 0 and 3 leaves the text empty
        // while logged in.
        if (hooks.isLoggedIn && !hooks.isLoggedIn()) info = texts.get("Shop/OnlineError");
        if (hooks.makeOnlineError) pushOnOwner(hooks.makeOnlineError(texts.get("Shop/ErrorTitle"), info));
        state = 2;
    }
}
