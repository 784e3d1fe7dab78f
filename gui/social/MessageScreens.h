#pragma once
// Writing and reading messages between players. MessageComposeScreen takes a short text (at
// most 196 characters; the counter shows what is left of 200) to one chosen player and sends
// it; it closes on success with the "sent" popup and "MESSAGE_SENT", or stays open with the
// send error. MessageDetailScreen shows one message of the inbox in full, with reply, delete
// and block for received messages. Texts of players are shown as plain text.

#include <cstdint>
#include <string>

#include "foundation/GlobalNotifier.h"
#include "gui/BasePopup.h"
#include "online/SocialProfileManager.h"
#include "online/api/requests/MessagingRequests.h"

namespace cocos2d::ui {
class TextField;
}

class MessageComposeScreen : public BasePopup {
public:
    static constexpr int32_t kMaxLength = 196;
    static constexpr int32_t kCounterBase = 200;
    static constexpr const char* SENT_EVENT = "MESSAGE_SENT";

    static MessageComposeScreen* create(const std::string& recipientId, const std::string& recipientName);
    // An answer to a received message: to its sender.
    static MessageComposeScreen* createReply(const qz::api::requests::messaging::MessagePtr& message);

    MessageComposeScreen(std::string recipientId, std::string recipientName);
    const std::string& layoutName() override;
    void setup() override;

    void onSend();
    void onTextChanged();
    const std::string& getRecipientId() const { return recipientId; }
    const std::string& getRecipientName() const { return recipientName; }
    bool isSending() const { return sending; }
    cocos2d::ui::TextField* getTextField() const { return textField; }

    // Title and message keys of a send error code (1 not found, 2 refused, anything else).
    static std::pair<std::string, std::string> errorKeys(int32_t errorCode);

private:
    void onSendAnswered(const qz::api::RequestPtr& request);
    void setButtonsTouchable(bool touchable);

    std::string recipientId;
    std::string recipientName;
    std::string subject;
    std::string text;
    cocos2d::ui::TextField* textField = nullptr;
    bool sending = false;
};

class MessageDetailScreen : public BasePopup,
                            public qz::tools::GlobalListener,
                            public SocialProfileManager::EventListener {
public:
    static MessageDetailScreen* create();
    MessageDetailScreen();
    ~MessageDetailScreen() override;
    const std::string& layoutName() override;
    void setup() override;

    void setMessage(int32_t index, const qz::api::requests::messaging::MessagePtr& message);
    void onDelete();
    void onBlock();
    void onReply();
    const std::string& getOtherUserId() const { return otherUserId; }

    void onEvent(const std::string& name, const qz::tools::Any& payload) override;
    void onProfileReceived(const std::string&, bool, const std::string&,
                           const qz::api::requests::social::ProfileBase*) override
    {
    }
    void onAvatarReceived(const std::string& userId, bool ok, cocos2d::Sprite* sprite) override;

private:
    int32_t index = 0;
    qz::api::requests::messaging::MessagePtr message;
    std::string otherUserId;
};
