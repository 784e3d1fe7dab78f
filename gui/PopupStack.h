#pragma once

#include <deque>
#include <string>
#include <vector>

namespace cocos2d {
class Node;
class ClippingNode;
} // namespace cocos2d

class BasePopup;
class BaseScene;

// The open popups of a scene, bottom first.
//
// push and pop run the dim fade and the enter and exit animations, deactivate the
// covered popup and reactivate it, tell the scene when the first popup opens and the
// last one closes, and report open and close as events. Only the top popup shows its
// dim; under a dimmed top only the popup right below it is drawn, with the screen filling the
// window that it belongs to and the dialogs between them (BasePopup::fillsTheWindow); those
// further down are hidden until they come back. Under a screen that fills the window nothing is
// drawn once it has come in. isPausingGame() tells the game mode whether to
// stop stepping the world.
//
// Transition types (popup's enterTransition / exitTransition; all movements 0.2 s,
// eased back-out in and back-in out):
//   0 scale from 0.2 back to the popup's scale / scale to 0.2
//   1 in from the left / out to the left     2 in from the right / out to the right
//   3 in from the top / out to the top       4 in from the bottom / out to the bottom
//   5 none: shown at once / removed at once without a dim fade
class PopupStack {
public:
    PopupStack() = default;
    ~PopupStack();
    PopupStack(const PopupStack&) = delete;
    PopupStack& operator=(const PopupStack&) = delete;

    // The owning scene sets it before init.
    BaseScene* scene = nullptr;

    // Builds the container of the popups inside `layer`, and the clipper and stencil.
    void init(cocos2d::Node* layer);

    // Opens a popup on top.
    void push(BasePopup* popup);
    // Closes the top popup; `immediate` removes it at once (closeAll uses it).
    void pop(bool immediate);
    // Closes every popup at once, top first.
    void closeAll();
    // The scene is going: every popup closes at once, those still moving out too, and the
    // scene hears nothing more of the stack (its hooks are for a scene that stays).
    void closeForGood();
    // True while closeAll empties the stack (a popup opened then would be closed at once).
    bool isClosingAll() const { return closingAll; }

    bool isPausingGame() const;
    BasePopup* getTop() const { return top; }
    // The highest popup that holds play (one that does not let it through), or null.
    BasePopup* getTopHolding() const;
    // How many open popups hold play.
    size_t holdingCount() const;
    // The popup just below the top, or null.
    BasePopup* getPrevious() const;
    size_t size() const { return popups.size(); }
    bool empty() const { return popups.empty(); }
    const std::deque<BasePopup*>& getPopups() const { return popups; }
    // Whether the lowest open popup named `below` or one above it is named `above`.
    bool isLayoutAbove(const std::string& below, const std::string& above) const;

    // Analytics name of the current screen.
    std::string getScreenName() const;
    // An override that takes precedence; empty removes it.
    void setScreenName(const std::string& name) { screenNameOverride = name; }
    // Keeps the current top's name as the override.
    void freezeScreenName();

    // Shapes cut out of the popup layer while stencils are enabled.
    void addToStencil(cocos2d::Node* node);
    void clearStencil();
    void enableStencils();
    void disableStencils();

    cocos2d::Node* getContainer() const { return container; }
    cocos2d::Node* getCurrentParent() const { return currentParent; }
    cocos2d::ClippingNode* getClipper() const { return clipper; }
    cocos2d::Node* getStencil() const { return stencil; }
    BasePopup* getRecordingPauser() const { return recordingPauser; }

    // Length of the dim fade-ins and of the movements (seconds).
    static constexpr float kDimFadeIn = 1.5f;
    static constexpr float kDimFadeInAtOnce = 0.05f;
    static constexpr float kDimFadeOut = 0.1f;
    static constexpr float kMoveTime = 0.2f;

private:
    void runEnterTransition(BasePopup* popup, int32_t type);
    void runExitTransition(BasePopup* popup);
    // Takes the popup off the top of `popups` and makes the one below the top.
    void dropTop();
    // Under a dimmed popup opened over the one at `under`: the lowest popup still shown, the
    // highest screen that fills the window at or below `under` (else `under` itself).
    size_t lowestShown(size_t under) const;
    // A screen that fills the window, once it is in: what lies under it is hidden (its gaps
    // would show it) until the screen goes.
    void coverBelow(BasePopup* screen);
    static std::string screenNameOf(BasePopup* popup);

    cocos2d::Node* layer = nullptr;
    cocos2d::Node* container = nullptr;
    cocos2d::Node* currentParent = nullptr;
    cocos2d::ClippingNode* clipper = nullptr;
    cocos2d::Node* stencil = nullptr;
    std::vector<BasePopup*> closing;
    // Popups running their exit animation (retained until it ends).
    std::vector<BasePopup*> leaving;
    std::deque<BasePopup*> popups;
    // Popups hidden because two dimmed popups, or a screen that fills the window, lie above them
    // (shown again when one of those goes).
    std::vector<BasePopup*> covered;
    BasePopup* top = nullptr;
    std::string screenNameOverride;
    bool closingAll = false;
    BasePopup* recordingPauser = nullptr;
};
