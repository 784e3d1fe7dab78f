/*
 * Lets the player write a message and read a single one. Composing locks its buttons while a
 * request runs; the answer either closes the screen, opens the sent popup and posts SENT_EVENT, or
 * opens an error popup and unlocks the buttons. The reading screen hands deletion and blocking to
 * confirmation popups and a reply to a new compose screen. It does not close itself when delete is
 * pressed but waits for DELETED_EVENT. Popups go onto the stack of the current scene.
 */
#include "gui/social/MessageScreens.h"

#include "foundation/Localization.h"
#include "foundation/Strings.h"
#include "gui/BaseScene.h"
#include "gui/InterfaceSounds.h"
#include "gui/PopupStack.h"
#include "gui/input/FocusManager.h"
#include "gui/social/SocialConfirmations.h"
#include "gui/social/SocialTiles.h"
#include "online/api/Api.h"
#include "online/requests/TextMessage.h"
#include "2d/Sprite.h"
#include "ui/UITextField.h"

namespace messaging = qz::api::requests::messaging;

namespace {

// The node name that links the hourglass added in onSend() with its removal in
// removeComposeWait().
const char* const kComposeWait = "waitAnim";

// Accepts null, so the result of a create call can be passed in unchecked. Without a current scene
// nothing is opened.
void pushMessagePopup(BasePopup* popup)
{
    if (BaseScene* scene = BaseScene::getCurrent(); scene != nullptr && popup != nullptr)
        scene->getPopupStack().push(popup);
}

// Finding no hourglass is fine: the animation may not have been created.
void removeComposeWait(BasePopup* popup)
{
    if (cocos2d::Node* center = popup->getControl("center")) {
        if (cocos2d::Node* hourglass = center->getChildByName(kComposeWait))
            hourglass->removeFromParentAndCleanup(true);
    }
}

} // namespace

// ---- compose ---------------------------------------------------------------------------------------

MessageComposeScreen* MessageComposeScreen::create(const std::string& recipientId, const std::string& recipientName)
{
    return createPopup<MessageComposeScreen>(recipientId, recipientName);
}

// The reply goes to the message's sender, so this suits received messages; the reading screen
// hides its reply button on sent ones. A message that is not a TextMessage carries no sender name
// here, and the name stays empty.
MessageComposeScreen* MessageComposeScreen::createReply(const messaging::MessagePtr& message)
{
    if (message == nullptr) return nullptr;
    const auto* text = dynamic_cast<const qz::api::TextMessage*>(message.get());
    return create(message->from, text != nullptr ? text->senderName : std::string());
}

MessageComposeScreen::MessageComposeScreen(std::string recipientId, std::string recipientName)
    : recipientId(std::move(recipientId)), recipientName(std::move(recipientName))
{
}

const std::string& MessageComposeScreen::layoutName()
{
    static const std::string name = "MessageTo";
    return name;
}

void MessageComposeScreen::setup()
{
    dimOpacity = 0.75f;
    addTouchCallbackByName(
        "center/MainPanel/ButtonClose",
        [this] {
            // A message on its way keeps the screen open, so that its answer can still be shown.
            if (!sending) close();
        },
        nullptr);
    addTouchCallbackByName(
        "center/ButtonSend", [this] { onSend(); }, nullptr);
    textField = getControl<cocos2d::ui::TextField>("center/MainPanel/ContainerMessageTo/TextField");
    if (textField != nullptr) {
        cocos2d::ui::TextField* field = textField;
        using Type = cocos2d::ui::TextField::EventType;
        // The focus manager has to know which field is being edited, and is told null when the
        // keyboard goes. The remaining events are text changes and update the counter. The
        // listener is set before attachWithIME() below, so it also hears of that first attachment.
        field->addEventListener([this, field](cocos2d::Ref*, Type type) {
            if (type == Type::ATTACH_WITH_IME)
                FocusManager::getInstance()->setEditingTextField(field);
            else if (type == Type::DETACH_WITH_IME)
                FocusManager::getInstance()->setEditingTextField(nullptr);
            else
                onTextChanged();
        });
        addTouchCallback(
            static_cast<cocos2d::ui::Widget*>(field), [field] { field->attachWithIME(); }, audio::getButtonSound());
        field->setString("");
        field->setPlaceHolder("");
        field->setMaxLength(kMaxLength);
        // cocos2d ignores the maximum length unless the limit is switched on as well.
        field->setMaxLengthEnabled(true);
        field->setEnabled(true);
        field->attachWithIME();
    }
    setText(getControl("center/UserID"), recipientName);
}

// Shows the characters left, not the characters typed: the counter falls by one for each unit of
// length.
void MessageComposeScreen::onTextChanged()
{
    if (textField == nullptr) return;
    setText(getControl("center/CharsNumber"),
            qz::tools::strings::Formatter("#1").format(kCounterBase - textField->getStringLength()));
}

void MessageComposeScreen::setButtonsTouchable(bool touchable)
{
    social::setTouchable(getControl("center/ButtonSend"), touchable);
    social::setTouchable(getControl("center/MainPanel/ButtonClose"), touchable);
}

void MessageComposeScreen::onSend()
{
    // The flag is set before anything else, so a second press cannot send the message twice. Only
    // onSendAnswered() clears it.
    if (sending) return;
    sending = true;
    setButtonsTouchable(false);
    // Without a text field the message is sent with an empty text.
    text = textField != nullptr ? textField->getString() : std::string();
    auto message = std::make_shared<qz::api::TextMessage>(recipientId, recipientName, subject, text);
    // The answer reaches the screen only while it is open.
    auto request = qz::api::Api::call<messaging::Send>(
        messaging::MessagePtr(message),
        scope().guard([this](const qz::api::RequestPtr& done, const qz::api::Response&) { onSendAnswered(done); }));
    scope().track(request);
    if (cocos2d::Node* center = getControl("center")) {
        if (cocos2d::Node* hourglass = createLoopingAnimation("zAnimations/AniSmallHourglass")) {
            hourglass->setName(kComposeWait);
            center->addChild(hourglass, 0);
        }
    }
}

// Codes 1 and 2 have their own title and text; any other code gets the general pair.
std::pair<std::string, std::string> MessageComposeScreen::errorKeys(int32_t errorCode)
{
    if (errorCode == 1) return {"MessageSendError/TitleNotFound", "MessageSendError/MessageNotFound"};
    if (errorCode == 2) return {"MessageSendError/TitleBan", "MessageSendError/MessageBan"};
    return {"MessageSendError/Title", "MessageSendError/Message"};
}

// Ends the waiting state for success and failure alike, then decides. An answer that is not a Send
// request counts as a failure.
void MessageComposeScreen::onSendAnswered(const qz::api::RequestPtr& request)
{
    sending = false;
    removeComposeWait(this);
    auto* send = dynamic_cast<messaging::Send*>(request.get());
    if (send != nullptr && send->state == qz::api::ApiRequest::OK) {
        // close() may drop the last reference to this screen while its own method is still
        // running. The extra reference keeps it alive until release(), after which no member may
        // be touched.
        retain();
        close();
        pushMessagePopup(MessageSentScreen::create());
        qz::tools::GlobalNotifier::getInstance().postEvent(SENT_EVENT);
        release();
        return;
    }
    // After a failure the screen stays open with its text, so the player can try again.
    setButtonsTouchable(true);
    // The 3 stands in when there is no Send request to read a code from; errorKeys() maps it to
    // the general error.
    const auto [title, info] = errorKeys(send != nullptr ? send->errorCode : 3);
    if (SendErrorScreen* error = SendErrorScreen::create()) {
        const Localization& texts = Localization::getInstance();
        error->setInfoA(texts.get(title));
        error->setInfoB(texts.get(info));
        pushMessagePopup(error);
    }
}

// ---- one message -------------------------------------------------------------------------------------

MessageDetailScreen* MessageDetailScreen::create()
{
    return createPopup<MessageDetailScreen>();
}

// Registered for as long as the object lives; the destructor takes the listener out again so that
// the manager keeps no pointer to a destroyed screen.
MessageDetailScreen::MessageDetailScreen()
{
    if (SocialProfileManager::exists()) SocialProfileManager::getInstance().addListener(this);
}

MessageDetailScreen::~MessageDetailScreen()
{
    if (SocialProfileManager::exists()) SocialProfileManager::getInstance().removeListener(this);
}

const std::string& MessageDetailScreen::layoutName()
{
    static const std::string name = "MessageFrom";
    return name;
}

void MessageDetailScreen::setup()
{
    dimOpacity = 0.5f;
    addTouchCallbackByName(
        "center/MainPanel/ButtonClose", [this] { close(); }, nullptr);
    addTouchCallbackByName(
        "center/MainPanel/ButtonDelete", [this] { onDelete(); }, nullptr);
    addTouchCallbackByName(
        "center/MainPanel/ButtonBlock", [this] { onBlock(); }, nullptr);
    addTouchCallbackByName(
        "center/MainPanel/ButtonReply", [this] { onReply(); }, nullptr);
    // The deletion is reported by event, because the confirmation popup works on its own after it
    // has been opened.
    notifier().addListener(this, DeleteMessageScreen::DELETED_EVENT);
}

// Fills the screen for one message and keeps what the buttons need later: the position and message
// for deleting, the other party's id for blocking. A null message leaves the controls as they are.
// The reply and block buttons are only ever hidden here, so the layout has to start with them
// visible.
void MessageDetailScreen::setMessage(int32_t position, const messaging::MessagePtr& shown)
{
    index = position;
    message = shown;
    if (message == nullptr) return;
    const auto* text = dynamic_cast<const qz::api::TextMessage*>(message.get());
    cocos2d::Node* preview = getControl("center/MainPanel/Preview");
    if (auto* field = dynamic_cast<cocos2d::ui::TextField*>(preview)) {
        field->setString(" ");
        field->setPlaceHolder(" ");
        // A message that is not a TextMessage has no separate text, so its raw content is shown.
        field->setString(text != nullptr ? text->text : message->content);
    } else {
        setText(preview, text != nullptr ? text->text : message->content);
    }
    // For a sent message the other party is the recipient, for a received one the sender. Replying
    // and blocking are offered only for received messages.
    if (message->outgoing != 0) {
        setText(getControl("center/MainPanel/UserID"), text != nullptr ? text->recipientName : std::string());
        social::showNode(getControl("center/MainPanel/ButtonReply"), false);
        social::showNode(getControl("center/MainPanel/ButtonBlock"), false);
        otherUserId = message->to;
    } else {
        setText(getControl("center/MainPanel/UserID"), text != nullptr ? text->senderName : std::string());
        otherUserId = message->from;
    }
    // The loading picture is set before the request; the other way round it could cover an avatar
    // that arrives at once.
    social::showAvatarLoading(getControl("center/MainPanel/Thumbnail/Icon"));
    if (SocialProfileManager::exists()) SocialProfileManager::getInstance().requestAvatar(otherUserId);
}

void MessageDetailScreen::onAvatarReceived(const std::string& userId, bool, cocos2d::Sprite* sprite)
{
    // The manager reports other users' avatars too, and under sanitized ids, so the stored id is
    // converted before comparing. Without a sprite the loading picture stays.
    if (SocialProfileManager::sanitizeUserId(otherUserId) != userId || sprite == nullptr) return;
    cocos2d::Node* icon = getControl("center/MainPanel/Thumbnail/Icon");
    if (icon == nullptr) return;
    social::setAvatarIcon(icon, sprite);
}

// Only opens the confirmation; this screen stays beneath it, so a player who declines is back at
// the message.
void MessageDetailScreen::onDelete()
{
    DeleteMessageScreen* confirm = DeleteMessageScreen::create();
    if (confirm == nullptr) return;
    confirm->setMessage(index, message);
    pushMessagePopup(confirm);
}

void MessageDetailScreen::onBlock()
{
    BanUserScreen* confirm = BanUserScreen::create();
    if (confirm == nullptr) return;
    // The id set by setMessage(), which here is the sender's, as the button is hidden on sent
    // messages.
    confirm->userId = otherUserId;
    pushMessagePopup(confirm);
}

void MessageDetailScreen::onReply()
{
    // The reply is built while the message is surely still held, then this screen closes before
    // the new one opens. The extra reference keeps the object valid until release(). If no compose
    // screen could be made, this one closes all the same.
    MessageComposeScreen* compose = MessageComposeScreen::createReply(message);
    retain();
    close();
    pushMessagePopup(compose);
    release();
}

// The payload is not examined: any reported deletion closes the screen.
void MessageDetailScreen::onEvent(const std::string& name, const qz::tools::Any&)
{
    if (name == DeleteMessageScreen::DELETED_EVENT) close();
}
