#pragma once
// The message list of the social hub's Messages tab: the player's messages, received and sent,
// newest first, from a cache that lives as long as the program. The controller is a plain
// object embedded in its host screen; it builds its list in a panel of the host's layout and
// reaches the host only through its Delegate. Main thread only.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "online/api/Request.h"
#include "online/api/requests/MessagingRequests.h"

namespace cocos2d {
class Node;
namespace ui {
class Widget;
}
} // namespace cocos2d
class BasePopup;

class InboxViewController {
public:
    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual void bindButton(cocos2d::ui::Widget* widget, std::function<void()> action) = 0;
        virtual void localize(const std::string& prefix, cocos2d::Node* node) = 0;
        // True when the user's picture has been put into the icon; false when a placeholder
        // was put there and the picture asked for (onAvatarLoaded follows).
        virtual bool loadAvatar(const std::string& userId, cocos2d::Node* icon) = 0;
        virtual void pushPopup(BasePopup* popup) = 0;
        virtual void refreshNotifications() = 0;
        virtual void showEmptyInbox() = 0;
        virtual void hideEmptyInbox() = 0;
    };

    using MessagePtr = qz::api::requests::messaging::MessagePtr;

    static constexpr int32_t kPageSize = 15;

    InboxViewController() = default;
    ~InboxViewController();
    InboxViewController(const InboxViewController&) = delete;
    InboxViewController& operator=(const InboxViewController&) = delete;

    void setContainer(cocos2d::Node* panel) { container = panel; }
    void setDelegate(Delegate* host) { delegate = host; }
    void show();
    void hide();
    void cancelRequest();
    void reload();
    void loadNewest(int32_t count);
    void onMessageDeleted(int32_t index);
    void onAvatarLoaded(const std::string& userId, bool found);
    // The row actions: open (marks a received message read), reply, delete, the other party's
    // profile.
    void onItemOpen(int32_t index, const MessagePtr& message);
    void onItemReply(int32_t index, const MessagePtr& message);
    void onItemDelete(int32_t index, const MessagePtr& message);
    void onItemProfile(const std::string& userId, const std::string& name);
    bool isActive() const { return active; }
    int32_t getTotal() const { return total; }

    // "Message/Day" ... "Message/Seconds" of the time between a message's date (ms) and now (s).
    static std::string relativeDate(int64_t now, double dateMs);
    // The start of a message's text for its row (50, 42 or 35 bytes by the screen ratio, then
    // "..."; a cut never splits a character).
    static std::string preview(const std::string& content, int32_t ratioCode);

    // The process-wide cache of messages, newest first.
    static std::deque<MessagePtr>& messages();
    static void removeMessage(const MessagePtr& message);
    // Fills the cache with the newest messages (the main menu asks for it before the hub opens).
    static void prefetch();

private:
    void rebuild();
    void loadOlder(int32_t from, int32_t count);
    void loadNewer(int32_t from, int32_t count);
    void onPage(const qz::api::RequestPtr& request, const qz::api::Response& response, bool newer);
    void fillRow(cocos2d::Node* row, int32_t index);
    void showWaitIcon();
    void hideWaitIcon();
    bool markRead(const MessagePtr& message);

    cocos2d::Node* container = nullptr;
    cocos2d::Node* list = nullptr;
    Delegate* delegate = nullptr;
    qz::api::RequestPtr request;
    int32_t total = -1;
    std::map<std::string, std::vector<int32_t>> waitingAvatars;
    std::unordered_set<std::string> usersWithoutAvatar;
    bool waitIconShown = false;
    bool active = false;
    // The frame in which a button of a row (its picture, reply, delete) was pressed: the row
    // itself, under them, gets the same press and must not open the message over their screen.
    unsigned int rowButtonFrame = 0;
    bool rowButtonPressed = false;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
