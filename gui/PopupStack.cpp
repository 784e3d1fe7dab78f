/*
 * Runs a scene's stack of popups: opening, covering, moving in and out, and closing. The popups
 * vector gives the order from bottom to top, and top follows its last entry. A pushed popup
 * becomes a child of the container, and one that pop takes off stays alive through an extra
 * reference until its closing is finished. Popups still moving out wait in leaving; those closed
 * by closeAll wait in closing. covered remembers which popups were hidden, so that dropTop shows
 * only those again. init has to run before the first push.
 */
#include "gui/PopupStack.h"

#include <algorithm>

#include "foundation/GameEvents.h"
#include "foundation/GlobalNotifier.h"
#include "gui/BasePopup.h"
#include "gui/BaseScene.h"
#include "gui/ScreenEvents.h"
#include "gui/KRVRecordingManager.h"
#include "2d/Action.h"
#include "2d/ActionEase.h"
#include "2d/ActionInstant.h"
#include "2d/ActionInterval.h"
#include "2d/ClippingNode.h"
#include "base/Director.h"
#include "base/EventDispatcher.h"

namespace {

const char* const kLoadingScreen = "LoadingScreen";
// Popups that scale in grow from a fifth of their size; those that scale out shrink to it.
constexpr float kScaleFrom = 0.2f;

bool isLoadingScreen(BasePopup* popup)
{
    return popup != nullptr && popup->layoutName() == kLoadingScreen;
}

// Start position and movement of transitions 1-4 when entering; leaving starts at
// (0, 0) and moves the other way.
cocos2d::Vec2 enterDelta(int32_t type)
{
    const cocos2d::Size visible = cocos2d::Director::getInstance()->getVisibleSize();
    switch (type) {
    case 1:
        return {visible.width, 0.0f}; // in from the left
    case 2:
        return {-visible.width, 0.0f}; // in from the right
    case 3:
        return {0.0f, -visible.height}; // in from the top
    case 4:
        return {0.0f, visible.height}; // in from the bottom
    default:
        return {0.0f, 0.0f};
    }
}

// Both callers run the fade on the popup it captures, so the bare pointer is used only by that
// popup's own action.
cocos2d::ActionFloat* dimFade(BasePopup* popup, float duration, float from, float to)
{
    auto* fade =
        cocos2d::ActionFloat::create(duration, from, to, [popup](float value) { popup->setDimOpacity(value); });
    fade->setTag(BasePopup::kDimFadeTag);
    return fade;
}

} // namespace

PopupStack::~PopupStack()
{
    // Comes before the releases, because closing popups removes them from the container.
    closeForGood();
    CC_SAFE_RELEASE_NULL(clipper);
    CC_SAFE_RELEASE_NULL(container);
    CC_SAFE_RELEASE_NULL(stencil);
}

void PopupStack::init(cocos2d::Node* popupsLayer)
{
    layer = popupsLayer;
    container = cocos2d::Node::create();
    // create returns an autoreleased node. This reference keeps the container alive even without a
    // layer, and while the stencil functions move it between parents.
    container->retain();
    if (layer != nullptr) layer->addChild(container);
    clipper = cocos2d::ClippingNode::create();
    clipper->retain();
    // Inverted clipping draws the popups everywhere except where the stencil has pixels, so nodes
    // added to the stencil cut holes. The threshold makes only stencil pixels with an alpha above
    // 0.5 count.
    clipper->setInverted(true);
    clipper->setAlphaThreshold(0.5f);
    stencil = cocos2d::Node::create();
    stencil->retain();
    clipper->setStencil(stencil);
    currentParent = container;
    recordingPauser = nullptr;
}

void PopupStack::push(BasePopup* popup)
{
    if (popup == nullptr || container == nullptr) return;

    // The first popup that wants recording paused holds the pause; others opened above it do not
    // pause again.
    if (recordingPauser == nullptr && popup->pausesRecording()) {
        KRVRecordingManager::getInstance()->pauseRecording();
        recordingPauser = popup;
    }

    if (top == nullptr) {
        if (scene != nullptr) scene->onFirstPopupOpened();
    } else {
        // Only the top popup shows a dim; a loading screen keeps its own.
        if (!isLoadingScreen(top) && popup->getDimOpacity() > 0.0f) top->setVertexAlpha(0.0f);
        top->setActive(false);
        // A dimmed popup covers what it opens over: the popup below the old top would otherwise
        // show its buttons through two dims and between the panels above it. A screen that
        // fills the window stays with the dialogs opened over it: those are its own.
        if (popup->getDimOpacity() > 0.0f) {
            // The new popup is not in the vector yet, so size() - 1 is the old top. With A, B and
            // C open and none filling the window, the result is 2, and A and B are hidden. If B
            // fills the window it is 1, and only A is hidden.
            const size_t shownFrom = lowestShown(popups.size() - 1);
            for (size_t below = 0; below < shownFrom; ++below) {
                BasePopup* under = popups[below];
                // A popup that is already hidden is not noted again, so covered holds no
                // duplicates and none that were hidden for another reason.
                if (!under->isVisible()) continue;
                under->setVisible(false);
                covered.push_back(under);
            }
        }
    }

    const int32_t type = popup->enterTransition();
    const float dim = popup->getDimOpacity();
    top = popup;

    // The popup is not in the running scene yet; cocos2d keeps the action paused until the node
    // enters it.
    if (dim > 0.0f) popup->runAction(dimFade(popup, type == 5 ? kDimFadeInAtOnce : kDimFadeIn, 0.0f, dim));

    // The vector holds bare pointers; it is the container, as the parent, that keeps the popup
    // alive while it is open.
    popups.push_back(popup);
    container->addChild(popup);

    runEnterTransition(popup, type);

    if (scene != nullptr) scene->onPopupsChanged();
    const std::string& name = popup->layoutName();
    // Sent once the vector, the top and the node tree agree, so listeners can ask about the new
    // popup.
    qz::tools::GlobalNotifier::getInstance().postEvent(screen_events::POPUP_PUSHED, qz::tools::Any(name));
    postGameEvent(StringHash(screen_events::game::opened(name)));
}

void PopupStack::runEnterTransition(BasePopup* popup, int32_t type)
{
    const bool fills = popup->fillsTheWindow();
    // Type 5 has no movement: onShown runs inside push, before the pushed event goes out. For the
    // other types it runs when the movement ends.
    if (type == 5) {
        if (fills) coverBelow(popup);
        popup->onShown();
        return;
    }
    cocos2d::ActionInterval* movement = nullptr;
    if (type >= 1 && type <= 4) {
        const cocos2d::Vec2 delta = enterDelta(type);
        // Starts one delta away, so the movement ends at (0, 0): type 1 on a 960 wide view starts
        // at x = -960 and moves by +960.
        popup->setPosition(-delta.x, -delta.y);
        movement = cocos2d::MoveBy::create(kMoveTime, delta);
    } else {
        // The layout's own scale is the target, so it has to be read before the small starting
        // scale replaces it.
        const float scale = popup->getScale();
        popup->setScale(kScaleFrom);
        movement = cocos2d::ScaleTo::create(kMoveTime, scale);
    }
    popup->runAction(cocos2d::Sequence::create(cocos2d::EaseBackOut::create(movement),
                                               cocos2d::CallFunc::create([this, popup, fills]() {
                                                   // Waits for the end of the movement, because until
                                                   // then the popups below can still be seen around the
                                                   // moving screen.
                                                   if (fills) coverBelow(popup);
                                                   popup->onShown();
                                               })));
}

// Hides everything below the given screen and notes it in covered. If the screen is not in the
// stack, the loop does nothing.
void PopupStack::coverBelow(BasePopup* screen)
{
    const auto at = std::find(popups.begin(), popups.end(), screen);
    for (auto below = popups.begin(); below != at && at != popups.end(); ++below) {
        BasePopup* under = *below;
        if (!under->isVisible()) continue;
        under->setVisible(false);
        covered.push_back(under);
    }
}

void PopupStack::pop(bool immediate)
{
    if (top == nullptr) return;
    BasePopup* leavingPopup = top;
    postGameEvent(StringHash(screen_events::game::closed(leavingPopup->layoutName())));

    // The popup that paused recording also ends the pause. The holder is cleared even if the popup
    // does not want recording resumed, so a later popup can pause again.
    if (!immediate && recordingPauser == leavingPopup) {
        if (leavingPopup->resumesRecording()) KRVRecordingManager::getInstance()->resumeRecording();
        recordingPauser = nullptr;
    }

    // What the popup still waits for ends here: it has left the stack, even while it moves out.
    leavingPopup->scope().close();
    leavingPopup->onPop();
    // Removal from the container drops the parent's reference. This one keeps the popup valid
    // through its closing and is given back by a release or autorelease after onClosed.
    leavingPopup->retain();

    if (immediate) {
        leavingPopup->removeFromParentAndCleanup(true);
        dropTop();
        if (closingAll) {
            // closeAll calls onClosed for these only after the whole stack is empty.
            closing.push_back(leavingPopup);
        } else {
            // Closed on its own: nothing else would ever let it go, and a popup kept alive
            // would go on hearing the game's notices after its scene is gone.
            leavingPopup->onClosed();
            leavingPopup->autorelease();
        }
    } else {
        // The stack is updated before the movement starts, so the popup below is active again
        // while this one is still leaving.
        dropTop();
        runExitTransition(leavingPopup);
    }
}

void PopupStack::dropTop()
{
    popups.pop_back();
    if (scene != nullptr) scene->onPopupsChanged();
    if (popups.empty()) {
        // Holds bare pointers to popups of this stack, so nothing may stay in it once the stack is
        // empty.
        covered.clear();
        top = nullptr;
        if (scene != nullptr) scene->onLastPopupClosed();
    } else {
        top = popups.back();
        top->setActive(true);
        top->setVertexAlpha(top->getDimOpacity());
        // The new top, the popup right below it and the dialogs over the screen they belong to
        // show again; under a screen that fills the window nothing does.
        const size_t lowest =
            top->fillsTheWindow() ? popups.size() - 1 : lowestShown(popups.size() >= 2 ? popups.size() - 2 : 0);
        // With A, B and C left after a pop and none filling the window, lowest is 1: B and C show
        // again if they were covered, and A stays hidden.
        for (size_t from = lowest; from < popups.size(); ++from) {
            auto hidden = std::find(covered.begin(), covered.end(), popups[from]);
            if (hidden == covered.end()) continue;
            popups[from]->setVisible(true);
            covered.erase(hidden);
        }
    }
}

// Finds the nearest popup at or below the index that fills the window, or returns the index itself
// if there is none. It must be a valid index.
size_t PopupStack::lowestShown(size_t under) const
{
    // Starts one too high and decrements inside the test, so index 0 is still visited and the
    // unsigned counter does not wrap before the loop ends.
    for (size_t at = under + 1; at-- > 0;) {
        if (popups[at]->fillsTheWindow()) return at;
    }
    return under;
}

void PopupStack::runExitTransition(BasePopup* popup)
{
    // Ends an entry that is still running, so its onShown can no longer come after the popup has
    // left the stack.
    popup->stopAllActions();
    // A popup that has left the stack only moves out: it no longer takes touches, so a click
    // made while it leaves reaches the screen below it, the new top.
    if (cocos2d::EventDispatcher* dispatcher = popup->getEventDispatcher())
        dispatcher->pauseEventListenersForTarget(popup, true);
    const int32_t type = popup->exitTransition();
    if (type == 5) {
        popup->removeFromParentAndCleanup(true);
        popup->onClosed();
        popup->autorelease();
        return;
    }

    cocos2d::FiniteTimeAction* place = nullptr;
    cocos2d::ActionInterval* movement = nullptr;
    if (type >= 1 && type <= 4) {
        const cocos2d::Vec2 delta = enterDelta(type);
        // An interrupted entry can leave the popup halfway, so it is put at (0, 0) before moving
        // out by the full distance.
        place = cocos2d::Place::create(cocos2d::Vec2::ZERO);
        // The entry movement reversed: a popup that came in by +960 leaves by -960, to the side it
        // came from.
        movement = cocos2d::MoveBy::create(kMoveTime, cocos2d::Vec2(-delta.x, -delta.y));
    } else {
        movement = cocos2d::ScaleTo::create(kMoveTime, kScaleFrom);
    }
    auto* finish = cocos2d::CallFunc::create([this, popup]() {
        // Taken off the list first, so closeForGood cannot finish the same popup a second time.
        leaving.erase(std::remove(leaving.begin(), leaving.end(), popup), leaving.end());
        popup->removeFromParentAndCleanup(true);
        popup->onClosed();
        // This runs inside the popup's own action, so autorelease puts off the last release until
        // that action has returned.
        popup->autorelease();
    });

    // The steps run one after another: the dim fades out from its current value, and only then
    // does the popup move.
    std::vector<cocos2d::FiniteTimeAction*> steps{dimFade(popup, kDimFadeOut, popup->getDimOpacity(), 0.0f)};
    if (place != nullptr) steps.push_back(place);
    steps.push_back(cocos2d::EaseBackIn::create(movement));
    steps.push_back(finish);
    leaving.push_back(popup);
    popup->runAction(cocos2d::Sequence::create(steps));
}

void PopupStack::closeForGood()
{
    // Cleared first, so the scene gets no more calls about popups while they are being closed.
    scene = nullptr;
    closeAll();
    // Popups still moving out would otherwise never finish once the container is gone.
    std::vector<BasePopup*> moving;
    moving.swap(leaving);
    for (BasePopup* popup : moving) {
        // Also stops the finish step, which would otherwise close the popup and give up its
        // reference again.
        popup->stopAllActions();
        popup->removeFromParentAndCleanup(true);
        popup->onClosed();
        popup->release();
    }
}

void PopupStack::closeAll()
{
    closing.clear();
    closingAll = true;
    while (!popups.empty()) pop(true);
    // Reset before onClosed runs, so a popup closed from there takes the ordinary path.
    closingAll = false;
    // Moved out of the member first: onClosed may open or close popups.
    std::vector<BasePopup*> closed;
    closed.swap(closing);
    for (BasePopup* popup : closed) {
        popup->onClosed();
        popup->autorelease();
    }
    // Immediate pops leave the recording pause alone, so it is ended here once for the whole
    // stack. The autorelease above keeps a popup closed in this call alive long enough to be
    // asked.
    if (recordingPauser != nullptr) {
        if (recordingPauser->resumesRecording()) KRVRecordingManager::getInstance()->resumeRecording();
        recordingPauser = nullptr;
    }
}

bool PopupStack::isPausingGame() const
{
    for (BasePopup* popup : popups)
        if (popup->pausesGame()) return true;
    return false;
}

BasePopup* PopupStack::getTopHolding() const
{
    // Searches from the top down, so the result can lie below popups that let play go on.
    for (auto popup = popups.rbegin(); popup != popups.rend(); ++popup)
        if (!(*popup)->letsPlayThrough()) return *popup;
    return nullptr;
}

size_t PopupStack::holdingCount() const
{
    return static_cast<size_t>(
        std::count_if(popups.begin(), popups.end(), [](const BasePopup* popup) { return !popup->letsPlayThrough(); }));
}

BasePopup* PopupStack::getPrevious() const
{
    return popups.size() < 2 ? nullptr : popups[popups.size() - 2];
}

bool PopupStack::isLayoutAbove(const std::string& below, const std::string& above) const
{
    bool found = false;
    // Goes from bottom to top and reports true only if the second name turns up at or after the
    // first. With "Shop" below "Confirm", ("Shop", "Confirm") gives true and the reverse false;
    // the same name twice matches a single popup.
    for (BasePopup* popup : popups) {
        if (!found && popup->layoutName() == below) found = true;
        if (found && popup->layoutName() == above) return true;
    }
    return false;
}

std::string PopupStack::screenNameOf(BasePopup* popup)
{
    // A popup with no screen name is reported by its layout, for example "Others - Overlay".
    return popup->getScreenName().empty() ? "Others - " + popup->layoutName() : popup->getScreenName();
}

std::string PopupStack::getScreenName() const
{
    // A frozen name goes before anything on the stack. Otherwise a loading screen on top is looked
    // through, and the popup right below it gives the name.
    if (!screenNameOverride.empty()) return screenNameOverride;
    if (top == nullptr) return {};
    if (!isLoadingScreen(top)) return screenNameOf(top);
    BasePopup* below = getPrevious();
    return below != nullptr ? screenNameOf(below) : std::string();
}

void PopupStack::freezeScreenName()
{
    // An empty stack clears the frozen name, while a loading screen on top leaves the earlier one
    // in place.
    if (top == nullptr)
        screenNameOverride.clear();
    else if (!isLoadingScreen(top))
        screenNameOverride = screenNameOf(top);
}

void PopupStack::addToStencil(cocos2d::Node* node)
{
    if (stencil != nullptr && node != nullptr) stencil->addChild(node);
}

void PopupStack::clearStencil()
{
    if (stencil != nullptr) stencil->removeAllChildren();
}

void PopupStack::enableStencils()
{
    if (currentParent == clipper || container == nullptr) return;
    // No cleanup, because cleanup would stop the actions of the popups inside the container during
    // the move.
    container->removeFromParentAndCleanup(false);
    clipper->addChild(container);
    if (layer != nullptr) layer->addChild(clipper);
    currentParent = clipper;
}

// Also works when stencils are off: the container goes back to the layer and the stencil is
// emptied, so old holes do not return at the next enableStencils.
void PopupStack::disableStencils()
{
    if (container == nullptr) return;
    container->removeFromParentAndCleanup(false);
    clipper->removeFromParentAndCleanup(false);
    if (layer != nullptr) layer->addChild(container);
    clearStencil();
    currentParent = container;
}
