#pragma once
// The small popups of the social screens: following and unfollowing a player (they only ask;
// the opener gives the action), banning the sender of a message and deleting a message (they
// send their request and wait for its answer behind a small hourglass), and the two results of
// sending a message. The opener fills the fields and pushes the popup.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "gui/BasePopup.h"
#include "online/api/requests/MessagingRequests.h"

class UnfollowScreen : public BasePopup {
public:
    static UnfollowScreen* create();
    const std::string& layoutName() override;
    void setup() override;
    void onUnfollow();

    std::function<void()> confirmCallback;
};

class FollowUserScreen : public BasePopup {
public:
    static FollowUserScreen* create();
    const std::string& layoutName() override;
    void setup() override;
    void onFollow();

    std::function<void()> confirmCallback;
};

class BanUserScreen : public BasePopup {
public:
    static BanUserScreen* create();
    const std::string& layoutName() override;
    void setup() override;
    void onBan();
    bool isWaiting() const { return waiting; }

    std::string userId;

private:
    void onBanAnswered();
    bool waiting = false;
};

class DeleteMessageScreen : public BasePopup {
public:
    // Posted with the message's inbox position (an int32_t) once the delete has been answered.
    static constexpr const char* DELETED_EVENT = "MESSAGE_DELETED";

    static DeleteMessageScreen* create();
    const std::string& layoutName() override;
    void setup() override;
    void setMessage(int32_t index, qz::api::requests::messaging::MessagePtr message);
    void onDelete();
    bool isWaiting() const { return waiting; }

private:
    void onDeleteAnswered(bool deleted);
    int32_t messageIndex = 0;
    qz::api::requests::messaging::MessagePtr message;
    bool waiting = false;
};

class MessageSentScreen : public BasePopup {
public:
    static MessageSentScreen* create();
    const std::string& layoutName() override;
    void setup() override;
};

class SendErrorScreen : public BasePopup {
public:
    static SendErrorScreen* create();
    const std::string& layoutName() override;
    void setup() override;
    void setInfoA(const std::string& text);
    void setInfoB(const std::string& text);
};
