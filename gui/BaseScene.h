#pragma once

#include <functional>
#include <map>
#include <string>

#include "gui/Create.h"
#include "gui/LayoutTree.h"
#include "2d/Scene.h"
#include "base/Event.h"
#include "foundation/Any.h"
#include "foundation/GlobalNotifier.h"
#include "gui/PopupStack.h"
#include "gui/ScreenScope.h"
#include "gui/input/FocusMenu.h"

namespace cocos2d {
class GLProgram;
class GLProgramState;
class RenderTexture;
class Renderer;
class Sprite;
} // namespace cocos2d
namespace cocostudio::timeline {
class ActionTimeline;
}
namespace qz::tools {
class Sound;
}

class BasePopup;
class OverlayPopup;

// Base of every scene: the loading scene, the main menu and the gameplay scene.
//
// A scene loads one full-screen layout the way a popup does (same file scheme,
// anchors and automatic localisation), owns the screen's popup stack on a child
// layer named "PopupsLayer" above the layout and a non-blocking overlay popup, turns
// the window's mouse and keyboard events into the game's own input path, handles
// back and Escape, saves the user's settings whenever it is left, and can darken
// everything but an ellipse (the tutorial highlight) by drawing itself through a
// post-processing shader.
class BaseScene : public cocos2d::Scene, public qz::tools::GlobalListener, public LayoutOwner {
public:
    using ActionParams = std::map<std::string, qz::tools::Any>;

    // Allocates T with the arguments, runs init and autoreleases it; null (and the
    // object deleted) when init fails.
    template <class T, class... Args>
    static T* createScene(Args&&... args)
    {
        return gui::create<T>(std::forward<Args>(args)...);
    }

    // Buys a store item started by a marketing action and shows its progress and
    // result on the owner's popup stack. State 0 idle, 1 running, 2 finished.
    class LeanplumDirectBuyController : public qz::tools::GlobalListener {
    public:
        void start(const std::string& itemId, const std::string& kind);
        void setState(int32_t state);
        int32_t getState() const { return state; }
        const std::string& getItemId() const { return itemId; }
        void onEvent(const std::string& name, const qz::tools::Any& data) override;

        std::string itemId;
        // Set by the concrete scene once it has entered.
        BaseScene* owner = nullptr;
        int32_t state = 0;

    private:
        void closeWaitingScreen();
    };

    BaseScene();
    ~BaseScene() override;

    // The running scene when it is a BaseScene (or the scene a running transition
    // brings in); else null.
    static BaseScene* getCurrent();
    // Writes the player's render options ("rendering-user") when they are loaded; a write
    // that fails is told by the main menu (the scene is leaving).
    static void saveRenderOptions();

    bool init() override;
    void update(float dt) override;
    void onExitTransitionDidStart() override;
    // The scene is leaving for good (replaced, or the game closing): its popups close now,
    // while the whole scene is still there for what their closing calls back.
    void cleanup() override;
    void visit(cocos2d::Renderer* renderer, const cocos2d::Mat4& parentTransform, uint32_t parentFlags) override;
    // Named events reach scenes that registered for them; the base ignores them.
    void onEvent(const std::string& /*name*/, const qz::tools::Any& /*data*/) override {}

    // ---- hooks ----
    virtual void onFirstPopupOpened() {}
    virtual void onLastPopupClosed() {}
    // A popup has come onto the stack or left it.
    virtual void onPopupsChanged() {}
    const std::string& layoutName() override = 0;
    virtual void onKeyPressed(cocos2d::EventKeyboard::KeyCode /*keyCode*/, cocos2d::Event* /*event*/) {}
    // Escape goes to onBack.
    virtual void onKeyReleased(cocos2d::EventKeyboard::KeyCode keyCode, cocos2d::Event* event);
    // Back and Escape: the top popup's Back (BasePopup::onBackKey: closing, or what its own
    // Back button does) unless it is one that cannot be left that way; with no popup,
    // onBackWithoutPopup.
    virtual void onBack();
    // Runs a marketing custom action (deep link) on this scene.
    virtual void customAction(const ActionParams& params) = 0;
    // After the screen size changed.
    virtual void relayout();
    // Binds a widget: its release calls `callback` after playing `clickSound` (may be
    // null). A second binding of the same widget replaces the first.
    virtual void addTouchCallback(cocos2d::ui::Widget* widget, std::function<void()> callback,
                                  qz::tools::Sound* clickSound);
    virtual void onWidgetTouched(cocos2d::Ref* sender, cocos2d::ui::Widget::TouchEventType eventType);
    virtual void onBackWithoutPopup() {}
    // Leaves this scene for the main menu (the exit question's Yes). A scene with work to
    // keep asks first.
    virtual void leaveToMainMenu();
    // The layout and its anchors are in place; bind controls here (before localisation).
    virtual void afterLayout() {}

    // ---- layout (control lookup, anchors and dump: LayoutOwner) ----
    void removeTouchCallback(cocos2d::ui::Widget* widget);
    // Registers the bound widgets with the focus navigation again.
    void refreshFocusList();
    // Plays a looping timeline of this scene's layout on `node` and keeps its sprite
    // frames loaded while it is the scene's looping timeline.
    void runLoopingTimeline(cocos2d::Node* node, const std::string& name);

    // ---- tutorial highlight ----
    // Darkens everything but the ellipse centred at (x, y) with extents scale x width and
    // scale x height; the edge fades over min(width, height) x gradientFactor.
    void highlightArea(float x, float y, float width, float height, float scale, float gradientFactor);
    void clearHighlight();
    void enablePostProcess(const std::string& vertexShader, const std::string& fragmentShader);

    // ---- state ----
    PopupStack& getPopupStack() { return popupStack; }
    const PopupStack& getPopupStack() const { return popupStack; }
    OverlayPopup* getOverlay() const { return overlay; }
    bool isEnabled() const { return enabled; }
    void setEnabled(bool value) { enabled = value; }
    const WidgetBindings& getWidgetCallbacks() const { return widgetCallbacks; }
    LeanplumDirectBuyController& getDirectBuy() { return directBuy; }
    // What the scene waits for (online answers and the like): the callbacks it guards and the
    // requests it tracks end with the scene.
    ScreenScope& scope() { return screenScope; }
    int32_t getFocusId() const { return focusId; }
    cocos2d::Sprite* getPostSprite() const { return postSprite; }
    cocos2d::GLProgramState* getPostProgramState() const { return postProgramState; }
    const cocos2d::Vec2& getTexSize() const { return texSize; }
    const cocos2d::Vec4& getEllipse() const { return ellipse; }
    float getGradientSize() const { return gradientSize; }

    // The layouts that back and Escape do not close.
    static bool isClosableByBack(const std::string& layout);

    // Input from the window, as the scene's listeners receive it.
    void onMouse(cocos2d::EventMouse* event);
    void onKey(cocos2d::EventKeyboard::KeyCode keyCode, cocos2d::Event* event);
    // A key (an engine key code) as the window last told of it, whichever popup took it: held
    // down, let go, or not pressed since the current scene began.
    enum class KeyState { Unknown, Up, Down };
    static KeyState keyState(int32_t keyCode);

protected:
    void loadLayout();

    OverlayPopup* overlay = nullptr;
    PopupStack popupStack;
    bool enabled = true;
    WidgetBindings widgetCallbacks;
    LeanplumDirectBuyController directBuy;
    cocos2d::RenderTexture* postTexture = nullptr;
    cocos2d::Sprite* postSprite = nullptr;
    cocos2d::GLProgram* postProgram = nullptr;
    cocos2d::GLProgram* previousProgram = nullptr;
    cocos2d::GLProgramState* postProgramState = nullptr;
    cocos2d::Vec2 texSize;
    cocos2d::Vec4 ellipse;
    float gradientSize = 0.0f;
    cocos2d::Node* initialFocus = nullptr;
    int32_t focusId = 0;
    cocostudio::timeline::ActionTimeline* loopTimeline = nullptr;

private:
    ScreenScope screenScope;

    void pinTimelineFrames(cocostudio::timeline::ActionTimeline* timeline, cocos2d::Node* node, bool pin);
};

// The hooks through which the scene framework reaches parts of the game built
// elsewhere: the arcade head-up display, which takes the scene's input while it
// exists, the gameplay scene's tool button, reselected when its last popup closes,
// and the store services of a direct purchase.
struct SceneHooks {
    // Answer true when the arcade display exists and took the event.
    std::function<bool(cocos2d::EventKeyboard*)> arcadeKey;
    std::function<bool(cocos2d::EventMouse*)> arcadeMouse;
    // Called when the last popup of the running scene closed while a game mode exists;
    // the gameplay scene reselects its tool button there.
    std::function<void()> lastPopupClosedInGame;

    // The store, the online login and the popups a direct purchase shows; until they
    // are installed a direct purchase does nothing.
    std::function<bool(const std::string& itemId)> storeCanSell;
    std::function<void(const std::string& itemId, const std::string& payload)> storeBuy;
    std::function<bool()> isLoggedIn;
    std::function<BasePopup*(const std::string& text)> makeLoadingScreen;
    std::function<BasePopup*(const std::string& itemId)> makePromoConfirmation;
    std::function<BasePopup*(const std::string& title, const std::string& info)> makeOnlineError;
};
SceneHooks& sceneHooks();
