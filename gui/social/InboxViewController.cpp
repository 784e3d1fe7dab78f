/*
 * Holds the player's messages in a cache and shows them in a scrolling list that loads page by
 * page. show() builds the list and asks for what follows the cached messages; as the list checks
 * indexes near the end, it asks for older pages, and onPage() merges each reply into the cache by
 * message id. The cache is static and outlives a controller, while the list, the current request
 * and the wait icon belong to one controller. Replies carry a weak token and do nothing once their
 * controller is gone. Row presses go through the delegate, which binds buttons, pushes popups and
 * loads avatars.
 */
#include "gui/social/InboxViewController.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "foundation/Strings.h"
#include "gui/BasePopup.h"
#include "gui/LayoutTree.h"
#include "gui/ScreenFactory.h"
#include "gui/social/SocialConfirmations.h"
#include "gui/social/SocialTiles.h"
#include "gui/widgets/KRVScrollView.h"
#include "online/OnlineManager.h"
#include "online/api/Api.h"
#include "online/api/JsonBody.h"
#include "online/requests/TextMessage.h"
#include "render/KRVASpectRatio.h"
#include "2d/Sprite.h"
#include "base/Director.h"
#include "editor/CSLoader.h"
#include "renderer/Texture2D.h"
#include "ui/UIText.h"
#include "ui/UIWidget.h"

using cocos2d::Node;
using qz::api::TextMessage;
namespace messaging = qz::api::requests::messaging;

namespace {

const char* const kInboxWaitIcon = "waitIcon";

// Null when the message is of another type; fillRow() then falls back to the plain content.
const TextMessage* inboxText(const InboxViewController::MessagePtr& message)
{
    return dynamic_cast<const TextMessage*>(message.get());
}

// The other party of a message: the recipient of one's own, the sender of a received one.
std::pair<std::string, std::string> inboxOtherParty(const messaging::MessageBase& message)
{
    const auto* text = dynamic_cast<const TextMessage*>(&message);
    if (message.outgoing != 0) return {message.to, text != nullptr ? text->recipientName : std::string()};
    return {message.from, text != nullptr ? text->senderName : std::string()};
}

} // namespace

// Takes now in seconds and the message's date in milliseconds. Only the largest unit that is not
// zero is shown, rounded down: 93784 seconds are 1 day, 2 hours, 3 minutes and 4 seconds, and give
// "Message/Day" with 1. One and several have separate texts.
std::string InboxViewController::relativeDate(int64_t now, double dateMs)
{
    const int64_t elapsed = now - static_cast<int64_t>(dateMs / 1000.0);
    int64_t rest = elapsed;
    const int64_t days = rest / 86400;
    rest -= days * 86400;
    const int64_t hours = rest / 3600;
    rest -= hours * 3600;
    const int64_t minutes = rest / 60;
    const int64_t seconds = rest - minutes * 60;
    const Localization& texts = Localization::getInstance();
    if (days == 1) return texts.format("Message/Day", 1);
    if (days > 1) return texts.format("Message/Days", days);
    if (hours == 1) return texts.format("Message/Hour", 1);
    if (hours > 1) return texts.format("Message/Hours", hours);
    if (minutes == 1) return texts.format("Message/Minute", 1);
    if (minutes > 1) return texts.format("Message/Minutes", minutes);
    return texts.format("Message/Seconds", seconds);
}

// The limit counts bytes, not characters, and the dots come on top of it. With a limit of 35 and a
// two-byte character in bytes 34 and 35, the cut moves back to 34, so 34 bytes and the dots
// remain.
std::string InboxViewController::preview(const std::string& content, int32_t ratioCode)
{
    const size_t limit = ratioCode == 169 ? 50 : ratioCode == 43 ? 42 : 35;
    if (content.size() <= limit) return content;
    // The cut goes back to the start of a character, so that no half character is shown.
    size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(content[cut]) & 0xC0) == 0x80) --cut;
    return content.substr(0, cut) + "...";
}

// One cache for all controllers, made on first use and ordered newest first. Callers get a
// reference, so their changes show everywhere.
std::deque<InboxViewController::MessagePtr>& InboxViewController::messages()
{
    static std::deque<MessagePtr> cache;
    return cache;
}

// hide() returns at once when the list is not shown, but loadNewest() can start a request even
// then, so the request is cancelled separately.
InboxViewController::~InboxViewController()
{
    hide();
    cancelRequest();
}

// Compares pointers, not ids, so it needs the pointer taken from the cache. Neither the total nor
// the list is changed here; onMessageDeleted() does that.
void InboxViewController::removeMessage(const MessagePtr& message)
{
    auto& cache = messages();
    const auto found = std::find(cache.begin(), cache.end(), message);
    if (found != cache.end()) cache.erase(found);
}

void InboxViewController::prefetch()
{
    qz::api::Api::call<messaging::Retrieve>(messaging::MessageFactory(TextMessage::fromJson), 0, 10,
                                            [](const qz::api::RequestPtr& request, const qz::api::Response&) {
                                                // This reply replaces the cache instead of merging
                                                // into it. The clearing comes before the state is
                                                // tested, so a failed request leaves the cache
                                                // empty.
                                                messages().clear();
                                                auto* page = dynamic_cast<messaging::Retrieve*>(request.get());
                                                if (page == nullptr || page->state != qz::api::ApiRequest::OK) return;
                                                for (const auto& message : *page->getMessages())
                                                    messages().push_back(message);
                                            });
}

void InboxViewController::cancelRequest()
{
    if (request) request->cancel();
    request.reset();
}

// ---- the list ------------------------------------------------------------------------------------

void InboxViewController::show()
{
    // The order matters: the wait icon and older pages are refused while active is false, and
    // reload() needs the list that rebuild() makes to put the icon on.
    active = true;
    rebuild();
    reload();
}

void InboxViewController::rebuild()
{
    // A list that exists is kept, so repeated calls to show() do not stack a second one.
    if (list != nullptr || container == nullptr) return;
    Node* placeholder = container->getChildByName("MessagesScroll");
    Node* parent = placeholder != nullptr ? placeholder->getParent() : container;
    const int32_t ratio = KRVASpectRatio().calculateRatio();
    std::weak_ptr<bool> token = alive;
    KRVScrollView* view = KRVScrollView::create(nullptr);
    if (view == nullptr) return;
    const cocos2d::Size visible = cocos2d::Director::getInstance()->getVisibleSize();
    const float sx = visible.width / 480.0f;
    const float sy = visible.height / 320.0f;
    const float m = std::min(sx, sy);
    const cocos2d::Size area = placeholder != nullptr ? placeholder->getContentSize() : container->getContentSize();
    // Widens the list on screens wider than 480 by 320 in proportion. At 640 by 320, sx is 1.33
    // and m is 1, so the factor is 0.17 + 1.33 = 1.5. Where sx is not above sy, m equals sx and
    // the width stays as it is.
    view->setContentSize(cocos2d::Size(((sx - m) * 0.5f + sx / m) * area.width, area.height));
    if (placeholder != nullptr) {
        view->setAnchorPoint(placeholder->getAnchorPoint());
        view->setPosition(placeholder->getPosition());
    }
    view->setDirection(KRVScrollView::VERTICAL);
    view->spacingX = 0.0f;
    view->spacingY = 4.0f;
    view->columns = 1;
    view->poolLines = 10;
    view->setCallbacks([this](Node* row, int32_t index) { fillRow(row, index); },
                       [this](int32_t index) {
                           const int32_t size = static_cast<int32_t>(messages().size());
                           // While a page is on its way, the answer comes from the cache alone and
                           // no further request is tried.
                           if (request && !request->finished) return index >= 0 && index < size;
                           // Loads ahead, before the end is reached. If a page were 10 and 20
                           // messages were cached, index 10 would be 9 from the last and ask for
                           // more, while index 9 would not. The cache size is the offset of the
                           // next older message.
                           if (size > 0 && std::abs(size - 1 - index) < kPageSize) loadOlder(size, kPageSize);
                           return index >= 0 && index < static_cast<int32_t>(messages().size());
                       },
                       [](Node* row, int32_t) {
                           social::showNode(layouttree::getControl(row, "Container/Selected"), false);
                           social::showNode(row->getChildByName("IconCheckMessageOn"), false);
                       },
                       nullptr);
    // Each ratio code has its own row layout: code 169 gives "ButtonMessage169.csb".
    const std::string layout = "GameResources/GUI/MyWallScreen2/ButtonMessage" + std::to_string(ratio) + ".csb";
    // The layout name is captured by value, because the factory is still used after this method
    // has returned.
    view->setCellFactory([this, layout] {
        Node* row = cocos2d::CSLoader::createNode(layout);
        if (row != nullptr && delegate != nullptr) delegate->localize("ButtonMessage", row);
        return row;
    });
    view->setClippingEnabled(true);
    // The controller holds its own reference besides the parent's. hide() gives it back after
    // taking the list out of the parent; without it the pointer could die with the parent.
    view->retain();
    parent->addChild(view);
    list = view;
    (void)token;
}

// Undoes show() but leaves the cache, so the next show() starts with the messages already loaded.
// The wait icon goes first, because it is looked up as a child of the list.
void InboxViewController::hide()
{
    if (!active) return;
    if (delegate != nullptr) delegate->hideEmptyInbox();
    hideWaitIcon();
    active = false;
    cancelRequest();
    if (list != nullptr) {
        list->removeFromParentAndCleanup(true);
        list->release();
        list = nullptr;
    }
}

void InboxViewController::reload()
{
    hideWaitIcon();
    if (auto* view = dynamic_cast<KRVScrollView*>(list)) view->reset();
    // The waiting entries hold row indexes from before the reset, so they are dropped; fillRow()
    // enters them again as needed.
    waitingAvatars.clear();
    // Must come before loadOlder(), which returns without asking while a request is unfinished.
    cancelRequest();
    // Continues after the cached messages: with 10 in the cache it asks from offset 10. The wait
    // icon appears only if there is nothing to show yet.
    const int32_t from = static_cast<int32_t>(messages().size());
    if (from == 0) showWaitIcon();
    loadOlder(from, kPageSize);
}

void InboxViewController::loadNewest(int32_t count)
{
    hideWaitIcon();
    cancelRequest();
    showWaitIcon();
    loadNewer(0, count);
}

void InboxViewController::loadOlder(int32_t from, int32_t count)
{
    if (request && !request->finished) return;
    request.reset();
    // Everything is loaded once the cache is as long as the server's total. A total of 0 may just
    // mean that no page has come yet, so it does not stop the request.
    if (total == static_cast<int32_t>(messages().size()) && total != 0) return;
    // The callback holds a bare this, so it tests the token first; the token expires when the
    // controller's alive flag is destroyed.
    std::weak_ptr<bool> token = alive;
    request = qz::api::Api::call<messaging::Retrieve>(
        messaging::MessageFactory(TextMessage::fromJson), from, count,
        [this, token](const qz::api::RequestPtr& done, const qz::api::Response& response) {
            if (!token.expired()) onPage(done, response, false);
        });
}

void InboxViewController::loadNewer(int32_t from, int32_t count)
{
    // Newer messages take priority: a running request is cancelled here, whereas loadOlder() gives
    // way to it.
    cancelRequest();
    std::weak_ptr<bool> token = alive;
    request = qz::api::Api::call<messaging::Retrieve>(
        messaging::MessageFactory(TextMessage::fromJson), from, count,
        [this, token](const qz::api::RequestPtr& done, const qz::api::Response& response) {
            if (!token.expired()) onPage(done, response, true);
        });
}

void InboxViewController::onPage(const qz::api::RequestPtr& done, const qz::api::Response& response, bool newer)
{
    qz::tools::log("[InboxViewController] response: %d", static_cast<int>(response.status));
    auto* page = dynamic_cast<messaging::Retrieve*>(done.get());
    const bool ok = page != nullptr && page->state == qz::api::ApiRequest::OK;
    // Only the request that has just answered is cleared; one started since then must stay. A
    // finished older page may remain, as loadOlder() tests its finished flag.
    if (newer && done == request) request.reset();
    // A page of older messages is dropped once the list is hidden. A page of newer ones still goes
    // into the cache, so it is there at the next show().
    if (!ok || (!newer && !active)) return;
    hideWaitIcon();
    total = page->total;
    if (active && delegate != nullptr) {
        if (total == 0)
            delegate->showEmptyInbox();
        else
            delegate->hideEmptyInbox();
    }
    auto& cache = messages();
    if (newer) {
        // The page (newest first) goes to the front as it is, so the newest stays at index 0; a
        // message the cache holds already is not listed twice.
        const auto& fresh = *page->getMessages();
        // Walks the page from its oldest message, since each push goes to the front. For a page of
        // 5, 4, 3 and a cache of 3, 2, it skips 3 and pushes 4, then 5, which gives 5, 4, 3, 2.
        for (auto message = fresh.rbegin(); message != fresh.rend(); ++message) {
            const bool known = std::any_of(cache.begin(), cache.end(), [&message](const MessagePtr& cached) {
                return cached->id == (*message)->id;
            });
            if (!known) cache.push_front(*message);
        }
        // Messages put in front move the others to higher indexes, so all rows have to be filled
        // again.
        if (auto* view = dynamic_cast<KRVScrollView*>(list)) view->refreshAll();
    } else {
        for (const auto& message : *page->getMessages()) {
            // Server offsets shift when a message arrives between two pages. With 10 cached and
            // one new on the server, offset 10 brings the message already held at index 9 again,
            // so it is skipped by id.
            const bool known = std::any_of(cache.begin(), cache.end(),
                                           [&message](const MessagePtr& cached) { return cached->id == message->id; });
            if (!known) cache.push_back(message);
        }
    }
}

void InboxViewController::fillRow(Node* row, int32_t index)
{
    auto& cache = messages();
    if (index < 0 || static_cast<size_t>(index) >= cache.size()) {
        qz::tools::log("[InboxViewController] loadItem overflow");
        return;
    }
    // A copy of the pointer, which the button actions below capture too: they keep their message
    // even when the cache changes. The index they capture is the one from this filling.
    const MessagePtr message = cache[size_t(index)];
    const TextMessage* text = inboxText(message);
    auto* container = dynamic_cast<cocos2d::ui::Widget*>(row->getChildByName("Container"));
    if (container == nullptr) return;
    container->setSwallowTouches(false);
    Node* selected = container->getChildByName("Selected");
    if (auto* widget = dynamic_cast<cocos2d::ui::Widget*>(selected)) widget->setSwallowTouches(false);
    Node* info = container->getChildByName("Info");
    auto child = [info](const char* name) { return info != nullptr ? info->getChildByName(name) : nullptr; };
    const bool own = message->outgoing != 0;
    const Localization& texts = Localization::getInstance();
    social::showNode(child("From"), false);
    // A received message offers the reply button and one's own the delete button. The selection
    // mark remains only on a received, unread message, as the read case below hides it again.
    social::showNode(selected, !own);
    social::showNode(child("ButtonReply"), !own);
    social::showNode(child("ButtonDelete"), own);
    const auto [otherId, otherName] = inboxOtherParty(*message);
    social::setLabel(child("UserName"), own ? texts.format("Message/To", otherName) : otherName);
    if (message->unread) {
        social::showNode(row->getChildByName("IconCheckMessageOn"), false);
    } else {
        social::showNode(selected, false);
        social::showNode(row->getChildByName("IconCheckMessageOn"), true);
    }
    social::setLabel(child("Preview"),
                     preview(text != nullptr ? text->text : message->content, KRVASpectRatio().calculateRatio()));
    // The age is measured by the server's time, so a wrong clock on the device does not change it.
    social::setLabel(child("LabelDate"), relativeDate(OnlineManager::getInstance()->getServerTime(), message->date));
    if (delegate != nullptr) {
        // The list lets every widget of a row see a press (none swallows it, so the list can
        // scroll): a press on one of the row's buttons reaches the row too, after the button.
        auto frame = [] { return cocos2d::Director::getInstance()->getTotalFrames(); };
        auto rowButton = [this, frame](std::function<void()> action) {
            return [this, frame, action] {
                rowButtonPressed = true;
                rowButtonFrame = frame();
                action();
            };
        };
        delegate->bindButton(container, [this, frame, index, message] {
            // The frame number limits the block to the press that hit the button. A button pressed
            // in frame 900 stops the row's action in frame 900, but a row press in frame 950 opens
            // the message, although the flag is still set.
            if (rowButtonPressed && rowButtonFrame == frame()) return;
            onItemOpen(index, message);
        });
        delegate->bindButton(dynamic_cast<cocos2d::ui::Widget*>(child("ButtonDelete")),
                             rowButton([this, index, message] { onItemDelete(index, message); }));
        delegate->bindButton(dynamic_cast<cocos2d::ui::Widget*>(child("ButtonReply")),
                             rowButton([this, index, message] { onItemReply(index, message); }));
        // Plain copies, because a lambda cannot capture structured bindings before C++20.
        const std::string id = otherId;
        const std::string name = otherName;
        delegate->bindButton(dynamic_cast<cocos2d::ui::Widget*>(container->getChildByName("Thumbnail")),
                             rowButton([this, id, name] { onItemProfile(id, name); }));
    }
    Node* thumbnail = container->getChildByName("Thumbnail");
    Node* icon = thumbnail != nullptr ? thumbnail->getChildByName("Icon") : nullptr;
    if (icon == nullptr) return;
    // A user already found to have no picture gets the default at once, without another load.
    if (usersWithoutAvatar.count(otherId) != 0) {
        social::setDefaultAvatar(false, icon);
    } else if (delegate != nullptr && !delegate->loadAvatar(otherId, icon)) {
        // The picture is not there yet, so the row's index waits for onAvatarLoaded(). Several
        // rows can wait for one user: rows 2 and 5 from the same sender are both listed under that
        // id.
        waitingAvatars[otherId].push_back(index);
    }
}

// ---- row actions ---------------------------------------------------------------------------------

bool InboxViewController::markRead(const MessagePtr& message)
{
    // True only when a received message goes from unread to read, which tells the caller to redraw
    // its row. For null, one's own or an already read message nothing is sent.
    if (message == nullptr || message->outgoing != 0 || !message->unread) return false;
    // Changed before the server answers, so the row can be redrawn as read at once and a second
    // press sends no second request.
    message->unread = false;
    std::weak_ptr<bool> token = alive;
    qz::api::Api::call<messaging::MarkRead>(message->id,
                                            [this, token](const qz::api::RequestPtr&, const qz::api::Response&) {
                                                if (!token.expired() && delegate != nullptr)
                                                    delegate->refreshNotifications();
                                            });
    return true;
}

void InboxViewController::onItemOpen(int32_t index, const MessagePtr& message)
{
    if (markRead(message)) {
        if (auto* view = dynamic_cast<KRVScrollView*>(list)) view->reloadItem(index);
    }
    if (delegate == nullptr) return;
    BasePopup* detail = screens::create("MessageDetailScreen", qz::tools::Any(std::make_pair(index, message)));
    if (detail != nullptr) delegate->pushPopup(detail);
}

void InboxViewController::onItemReply(int32_t index, const MessagePtr& message)
{
    if (markRead(message)) {
        if (auto* view = dynamic_cast<KRVScrollView*>(list)) view->reloadItem(index);
    }
    if (delegate == nullptr) return;
    BasePopup* compose = screens::create("MessageComposeScreen", qz::tools::Any(message));
    if (compose != nullptr) delegate->pushPopup(compose);
}

void InboxViewController::onItemDelete(int32_t index, const MessagePtr& message)
{
    markRead(message);
    // Nothing is deleted at this point. The confirmation gets the message and its index, the same
    // index that onMessageDeleted() needs afterwards.
    DeleteMessageScreen* confirm = DeleteMessageScreen::create();
    if (confirm == nullptr || delegate == nullptr) return;
    confirm->setMessage(index, message);
    delegate->pushPopup(confirm);
}

void InboxViewController::onItemProfile(const std::string& userId, const std::string& name)
{
    if (delegate == nullptr) return;
    BasePopup* profile = screens::create(
        "ProfileScreen", qz::tools::Any(std::map<std::string, std::string>{{"id", userId}, {"name", name}}));
    if (profile != nullptr) delegate->pushPopup(profile);
    // Sent even if the profile popup could not be made. No callback is given, so the outcome is
    // not looked at.
    qz::api::Api::call("/user/notifications/clear", qz::api::JsonBody().text("userid", userId).str(), nullptr);
}

void InboxViewController::onMessageDeleted(int32_t index)
{
    // Kept in step with the cache, because loadOlder() compares the two: after a deletion from 25
    // loaded of 25, both must be 24 for it to see that nothing is left to load.
    --total;
    auto* view = dynamic_cast<KRVScrollView*>(list);
    if (view == nullptr) return;
    view->refreshItem(index);
    // Expects the message to have left the cache already. If the last of 5 is deleted, index 4 is
    // no longer below the size of 4, so the list is reset before the refresh.
    if (index >= static_cast<int32_t>(messages().size())) view->reset();
    view->refreshAll();
}

void InboxViewController::onAvatarLoaded(const std::string& userId, bool found)
{
    const auto waiting = waitingAvatars.find(userId);
    if (waiting == waitingAvatars.end()) return;
    // Noted before the rows are reloaded, so that fillRow() uses the default picture instead of
    // asking again.
    if (!found) usersWithoutAvatar.insert(userId);
    // The rows are copied and the entry erased before the reload, since filling a row can add a
    // new entry for the same user, which a later erase would lose.
    const std::vector<int32_t> rows = waiting->second;
    waitingAvatars.erase(waiting);
    if (auto* view = dynamic_cast<KRVScrollView*>(list)) {
        for (const int32_t index : rows) view->reloadItem(index);
    }
}

// ---- hourglass -----------------------------------------------------------------------------------

void InboxViewController::showWaitIcon()
{
    // Needs a shown list to hang on, so loadNewest() on a hidden inbox shows no icon. The flag
    // also prevents a second one.
    if (waitIconShown || !active || list == nullptr) return;
    if (delegate != nullptr) delegate->hideEmptyInbox();
    waitIconShown = true;
    Node* hourglass = BasePopup::createLoopingAnimation("zAnimations/AniBigHourglass");
    list->setVisible(true);
    if (hourglass == nullptr) return;
    hourglass->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    // The icon is a child of the list, so half the list's size puts it in the middle.
    const cocos2d::Size size = list->getBoundingBox().size;
    hourglass->setPosition(cocos2d::Vec2(size.width * 0.5f, size.height * 0.5f));
    list->addChild(hourglass, 0, kInboxWaitIcon);
}

void InboxViewController::hideWaitIcon()
{
    if (!waitIconShown) return;
    // The list may be gone or the animation may never have been made; the flag is cleared in
    // either case, so the icon can be shown again.
    if (list != nullptr) {
        if (Node* hourglass = list->getChildByName(kInboxWaitIcon)) hourglass->removeFromParentAndCleanup(true);
    }
    waitIconShown = false;
}
