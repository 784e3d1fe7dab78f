/*
 * Follow and unfollow popups hand the decision back through a callback the opener sets, while the
 * ban and delete popups send the request themselves and stay open until it is answered. Those two
 * share one sequence: a waiting flag blocks a second request and the Maybe button, the buttons
 * stop taking touches, an hourglass appears, and the answer clears the flag and the hourglass
 * before it closes the popup. The popup retains itself across the request, so the answer must end
 * with exactly one release. A successful delete also goes to InboxViewController and is posted as
 * an event carrying the message's index.
 */
#include "gui/social/SocialConfirmations.h"

#include "foundation/GlobalNotifier.h"
#include "foundation/Log.h"
#include "gui/InterfaceSounds.h"
#include "gui/BaseScene.h"
#include "gui/PopupStack.h"
#include "gui/social/InboxViewController.h"
#include "gui/social/SocialTiles.h"
#include "online/api/Api.h"

namespace {

// stopConfirmWaiting finds the hourglass by this name, so it must match the one set in
// startConfirmWaiting.
const char* const kConfirmWait = "waitAnim";

// A waiting popup answers only while it is the top of its stack, so that a late answer never
// closes another popup.
bool isTopPopup(BasePopup* popup)
{
    BaseScene* scene = BaseScene::getCurrent();
    if (scene == nullptr) return false;
    const PopupStack& stack = scene->getPopupStack();
    // Emptiness is tested first so that getTop is not asked of an empty stack.
    return !stack.empty() && stack.getTop() == popup;
}

// The confirm argument is a bare control name: "ButtonBan" becomes "center/MainPanel/ButtonBan".
void startConfirmWaiting(BasePopup* popup, const char* confirm)
{
    social::setTouchable(popup->getControl(std::string("center/MainPanel/") + confirm), false);
    social::setTouchable(popup->getControl("center/MainPanel/ButtonMaybe"), false);
    cocos2d::Node* center = popup->getControl("center");
    if (center == nullptr) return;
    // The hourglass is optional: when the animation cannot be created, the buttons are still
    // turned off and the request goes ahead.
    if (cocos2d::Node* hourglass = BasePopup::createLoopingAnimation("zAnimations/AniSmallHourglass")) {
        hourglass->setName(kConfirmWait);
        center->addChild(hourglass, 10);
    }
}

// Does nothing when no hourglass was added, so an answer may call it in any case.
void stopConfirmWaiting(BasePopup* popup)
{
    if (cocos2d::Node* center = popup->getControl("center")) {
        if (cocos2d::Node* hourglass = center->getChildByName(kConfirmWait)) hourglass->removeFromParent();
    }
}

// Closes, then runs the action while the popup is still alive.
void closeConfirmAndRun(BasePopup* popup, const std::function<void()>& action)
{
    // The action is a reference to a member of the popup, and closing may drop the last reference
    // to it. Without the retain, the function could be destroyed before it runs.
    popup->retain();
    popup->close();
    // An empty callback is skipped, and the popup then simply closes.
    if (action) action();
    popup->release();
}

} // namespace

// ---- unfollow ------------------------------------------------------------------------------

UnfollowScreen* UnfollowScreen::create()
{
    return createPopup<UnfollowScreen>();
}

const std::string& UnfollowScreen::layoutName()
{
    // The string is static because the method returns a reference that must outlive the call.
    static const std::string name = "UnfollowScreen";
    return name;
}

void UnfollowScreen::setup()
{
    dimOpacity = 0.75f;
    addTouchCallbackByName(
        "center/MainPanel/ButtonUnfollow", [this] { onUnfollow(); }, nullptr);
    addTouchCallbackByName(
        "center/MainPanel/ButtonMaybe", [this] { close(); }, nullptr);
    dumpControls();
}

// Sends nothing itself: the unfollowing is whatever the opener put in confirmCallback.
void UnfollowScreen::onUnfollow()
{
    closeConfirmAndRun(this, confirmCallback);
}

// ---- follow --------------------------------------------------------------------------------

FollowUserScreen* FollowUserScreen::create()
{
    return createPopup<FollowUserScreen>();
}

const std::string& FollowUserScreen::layoutName()
{
    // The layout's name differs from the class name here, so renaming one does not follow from the
    // other.
    static const std::string name = "FollowUserConfirm";
    return name;
}

void FollowUserScreen::setup()
{
    dimOpacity = 0.7f;
    addTouchCallbackByName(
        "center/MainPanel/ButtonFollow", [this] { onFollow(); }, audio::getButtonSound());
    // Maybe and Close both refuse, and neither runs confirmCallback.
    addTouchCallbackByName(
        "center/MainPanel/ButtonMaybe", [this] { close(); }, audio::getCloseSound());
    addTouchCallbackByName(
        "center/MainPanel/ButtonClose", [this] { close(); }, audio::getCloseSound());
}

void FollowUserScreen::onFollow()
{
    closeConfirmAndRun(this, confirmCallback);
}

// ---- ban -----------------------------------------------------------------------------------

BanUserScreen* BanUserScreen::create()
{
    return createPopup<BanUserScreen>();
}

const std::string& BanUserScreen::layoutName()
{
    static const std::string name = "BanUserScreen";
    return name;
}

void BanUserScreen::setup()
{
    dimOpacity = 0.7f;
    addTouchCallbackByName(
        "center/MainPanel/ButtonBan", [this] { onBan(); }, audio::getButtonSound());
    addTouchCallbackByName(
        "center/MainPanel/ButtonMaybe",
        [this] {
            // Once the request is out, this button no longer dismisses the popup; onBanAnswered
            // closes it.
            if (!waiting) close();
        },
        audio::getCloseSound());
}

// Uses userId as it stands at the press, so the opener must fill it before the player can confirm.
void BanUserScreen::onBan()
{
    if (waiting) return;
    // Set before the request goes out, so that even an immediate answer finds the flag set and its
    // reset is not overwritten.
    waiting = true;
    startConfirmWaiting(this, "ButtonBan");
    // The answer holds the popup until it comes, whatever closed it meanwhile.
    retain();
    qz::api::Api::call<qz::api::requests::messaging::BanUser>(
        userId, 0, [this](const qz::api::RequestPtr&, const qz::api::Response&) {
            onBanAnswered();
            // Pairs with the retain above and comes last, because it may destroy this popup.
            release();
        });
}

void BanUserScreen::onBanAnswered()
{
    waiting = false;
    stopConfirmWaiting(this);
    if (isTopPopup(this)) close();
}

// ---- delete a message ----------------------------------------------------------------------

DeleteMessageScreen* DeleteMessageScreen::create()
{
    return createPopup<DeleteMessageScreen>();
}

const std::string& DeleteMessageScreen::layoutName()
{
    static const std::string name = "DeleteMessageScreen";
    return name;
}

void DeleteMessageScreen::setup()
{
    dimOpacity = 0.7f;
    addTouchCallbackByName(
        "center/MainPanel/ButtonDelete", [this] { onDelete(); }, audio::getButtonSound());
    addTouchCallbackByName(
        "center/MainPanel/ButtonMaybe",
        [this] {
            if (!waiting) close();
        },
        audio::getCloseSound());
}

// Must run before the player confirms: with no message, onDelete returns at once. The index is
// kept only to be reported back in DELETED_EVENT and the log.
void DeleteMessageScreen::setMessage(int32_t index, qz::api::requests::messaging::MessagePtr value)
{
    messageIndex = index;
    message = std::move(value);
}

void DeleteMessageScreen::onDelete()
{
    if (waiting || message == nullptr) return;
    waiting = true;
    startConfirmWaiting(this, "ButtonDelete");
    retain();
    qz::api::Api::call<qz::api::requests::messaging::Delete>(
        message->id, [this](const qz::api::RequestPtr& request, const qz::api::Response&) {
            // The cast gives null for a missing request or one of another type, and both count as
            // not deleted.
            const auto* answered = dynamic_cast<const qz::api::ApiRequest*>(request.get());
            onDeleteAnswered(answered != nullptr && answered->state == qz::api::ApiRequest::OK);
            release();
        });
}

void DeleteMessageScreen::onDeleteAnswered(bool deleted)
{
    waiting = false;
    stopConfirmWaiting(this);
    if (deleted) {
        // The removal comes before the event, so a listener that reacts to it finds the message
        // already handed to InboxViewController::removeMessage.
        InboxViewController::removeMessage(message);
        // The payload must stay an int32_t, since the hub's handler asks for that type and ignores
        // anything else.
        qz::tools::GlobalNotifier::getInstance().postEvent(DELETED_EVENT, qz::tools::Any(messageIndex));
    } else {
        // The service still holds the message: the inbox keeps showing it.
        qz::tools::log("[DeleteMessageScreen] the service did not delete message %d; it stays in the inbox",
                       messageIndex);
    }
    // Both outcomes close the popup, provided nothing has been pushed over it meanwhile.
    if (isTopPopup(this)) close();
}

// ---- results of sending --------------------------------------------------------------------

MessageSentScreen* MessageSentScreen::create()
{
    return createPopup<MessageSentScreen>();
}

const std::string& MessageSentScreen::layoutName()
{
    static const std::string name = "SendMessage";
    return name;
}

void MessageSentScreen::setup()
{
    dimOpacity = 0.7f;
    addTouchCallbackByName(
        "center/MainPanel/ButtonOk", [this] { close(); }, audio::getButtonSound());
    addTouchCallbackByName(
        "center/MainPanel/ButtonClose", [this] { close(); }, audio::getCloseSound());
}

SendErrorScreen* SendErrorScreen::create()
{
    return createPopup<SendErrorScreen>();
}

const std::string& SendErrorScreen::layoutName()
{
    static const std::string name = "SendMessageError";
    return name;
}

void SendErrorScreen::setup()
{
    dimOpacity = 0.75f;
    addTouchCallbackByName(
        "center/MainPanel/ButtonClose", [this] { close(); }, nullptr);
}

// The label is looked up at each call, not kept, so the path must match the layout's control name.
void SendErrorScreen::setInfoA(const std::string& text)
{
    setText(getControl("center/MainPanel/LabelInfoA"), text);
}

void SendErrorScreen::setInfoB(const std::string& text)
{
    setText(getControl("center/MainPanel/LabelInfoB"), text);
}
