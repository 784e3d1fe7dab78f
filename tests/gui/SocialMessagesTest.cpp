// Messages and leaderboards with a fake transport that keeps every request and answers it by
// hand: the inbox's pages, dates and previews, the compose screen's limit, counter and errors,
// the message screen of one's own and a received message, the confirmation popups, the
// find-friends popup with its invitation reward, and the leaderboard's tabs, own line and
// countdown.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GuiFixture.h"
#include "foundation/Device.h"
#include "foundation/Localization.h"
#include "gui/PopupStack.h"
#include "gui/ScreenFactory.h"
#include "gui/dialogs/GenericPopup4.h"
#include "gui/social/AddFriendsPopup.h"
#include "gui/social/InboxViewController.h"
#include "gui/social/LeaderboardScreen.h"
#include "gui/social/MessageScreens.h"
#include "gui/social/SocialConfirmations.h"
#include "gui/social/SocialMainScreen.h"
#include "gui/social/SocialScreens.h"
#include "online/OnlineManager.h"
#include "online/api/Api.h"
#include "online/api/requests/LeaderboardRequests.h"
#include "online/api/requests/MessagingRequests.h"
#include "online/api/requests/SocialRequests.h"
#include "online/requests/TextMessage.h"
#include "progress/Leaderboard.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "support/ApiRequests.h"
#include "ui/UIText.h"
#include "ui/UITextField.h"

namespace {

using qz::api::RequestPtr;
namespace messaging = qz::api::requests::messaging;

// Adds a fixed clock to the login switch, so that ages of messages come out the same on every run.
class Online : public OnlineManager {
public:
    bool isLoggedIn() const override { return online; }
    bool isAccountCreated() const override { return true; }
    std::string getUserId() const override { return "me-1"; }
    bool promptAccountCreation() override { return false; }
    int64_t getServerTime() const override { return now; }
    bool online = true;
    // In seconds, while message dates are in milliseconds; the date test multiplies by 1000 for
    // that reason.
    int64_t now = 1000000;
};

// Builds a message from the service's JSON, so the real parser is used. The content is a JSON
// document inside a JSON string, hence the doubled quoting; the text passes through both levels
// unescaped and must hold no quotes or backslashes. The sender's name is "Pat" whatever id is
// given. The result is null if parsing fails.
std::shared_ptr<messaging::MessageBase> received(const std::string& id, const std::string& from,
                                                 const std::string& text, bool unread)
{
    std::unique_ptr<qz::tools::JSONNode> node(
        qz::tools::JSONNode::parse(R"({"id":")" + id + R"(","from":")" + from +
                                   R"(","to":"me-1","outgoing":0,"unread":)" + (unread ? "true" : "false") +
                                   R"(,"date":0,"content":"{\"senderName\":\"Pat\",\"recipientName\":\"Me\",)"
                                   R"(\"subject\":\"\",\"content\":\")" +
                                   text + R"(\"}"})"));
    auto message = qz::api::TextMessage::fromJson(node.get());
    // Fixes the direction by hand, so the message counts as received whatever the parser made of
    // the field.
    if (message != nullptr) message->outgoing = 0;
    return message;
}

// The total is independent of the rows listed, as in a paged answer: pageJson(40, 15, 15) lists
// m15 to m29 and reports 40. A count of 0 gives an empty list.
std::string pageJson(int total, int first, int count)
{
    std::string list;
    for (int i = first; i < first + count; ++i) {
        if (!list.empty()) list += ",";
        list += R"({"id":"m)" + std::to_string(i) +
                R"(","from":"u1","to":"me-1","outgoing":0,"unread":false,)"
                R"("date":0,"content":"{\"senderName\":\"Pat\",\"recipientName\":\"Me\",\"subject\":\"\",)"
                R"(\"content\":\"Hello )" +
                std::to_string(i) + R"(\"}"})";
    }
    return R"({"result":true,"total":)" + std::to_string(total) + R"(,"messages":[)" + list + "]}";
}

// Opens a scene on real localized texts with the network replaced by a list. The inbox cache, the
// screen registry, the current profile and the service instances outlive a test, so they are put
// back at the end.
class SocialMessagesTest : public guitest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        Localization::getInstance().addStringsFromBundle(repository + "/GameResources/Localization/gui.str");
        // Several tests compare with literal English texts such as "2 days ago", so the language
        // must not depend on the machine.
        Localization::getInstance().setLanguage("en");
        OnlineManager::setInstance(&online);
        qz::api::Api::getInstance()->setTransport([this](const RequestPtr& request) { sent.push_back(request); });
        // Starts from an empty registry, so that only the social screens are registered here and
        // nothing remains from another fixture.
        screens::clearRegistry();
        registerSocialScreens();
        InboxViewController::messages().clear();
        // Opened last, when texts, transport and registry are ready for the screens it will show.
        scene = openScene();
    }
    void TearDown() override
    {
        // Popups leave while their services still exist. After that the transport goes, because
        // its lambda holds a pointer to this fixture, and then the manager, which is a member of
        // it.
        if (scene != nullptr) scene->getPopupStack().closeAll();
        step(3);
        qz::api::Api::getInstance()->setTransport(nullptr);
        OnlineManager::setInstance(nullptr);
        ProfileManager::getInstance().setCurrentProfile(nullptr);
        InboxViewController::messages().clear();
        screens::clearRegistry();
        GuiFixture::TearDown();
    }
    // Shows a screen and lets a second pass for its opening. A null screen is recorded as a
    // failure but doesn't stop the test, since EXPECT goes on; callers that use the result further
    // check it with ASSERT_NE.
    template <class Screen>
    Screen* push(Screen* screen)
    {
        EXPECT_NE(screen, nullptr);
        if (screen != nullptr) scene->getPopupStack().push(screen);
        advance(1.0f);
        return screen;
    }
    // Picks the requests to one path, starting at an index. A test notes sent.size() before an
    // action and passes it here, which leaves out whatever opening the screen had sent. The result
    // is a copy, so requests sent later don't change it.
    std::vector<RequestPtr> sentTo(const std::string& path, size_t from = 0) const
    {
        std::vector<RequestPtr> found;
        for (size_t i = from; i < sent.size(); ++i) {
            if (testsupport::pathOf(sent[i]) == path) found.push_back(sent[i]);
        }
        return found;
    }
    // Completes one chosen request, so a test decides the order of answers and can leave some of
    // them open.
    void answer(const RequestPtr& request, int status, const std::string& body)
    {
        qz::api::Api::getInstance()->complete(request, qz::api::Response{status, body});
    }
    static std::string label(BasePopup* popup, const std::string& path)
    {
        auto* text = popup->getControl<cocos2d::ui::Text>(path);
        return text != nullptr ? text->getString() : "<none>";
    }
    BasePopup* top() const { return scene->getPopupStack().getTop(); }

    Online online;
    std::vector<RequestPtr> sent;
    guitest::TestScene* scene = nullptr;
};

// ---- the inbox -------------------------------------------------------------------------------------

TEST_F(SocialMessagesTest, RowsReadTheirDateAndPreviewAsPlainText)
{
    struct Case {
        int64_t elapsed;
        const char* text;
    };
    // Only the largest whole unit is told: 90000 s is a day and an hour and reads "1 day ago",
    // 200000 s is 2.3 days and reads "2 days ago". 59 and 60 stand on either side of the first
    // minute. The -30 is a message dated after the server's clock, which must not give a negative
    // age.
    for (const Case& c :
         {Case{90000, "1 day ago"}, Case{200000, "2 days ago"}, Case{7200, "2 hours ago"}, Case{3600, "1 hour ago"},
          Case{60, "1 minute ago"}, Case{59, "just now"}, Case{-30, "just now"}})
        EXPECT_EQ(InboxViewController::relativeDate(online.now, double(online.now - c.elapsed) * 1000.0), c.text)
            << c.elapsed;
    const std::string sixty(60, 'a');
    // Two limits apply. With 169 the cap of 50 characters decides; with 43, two lines further on,
    // the second argument does and leaves 42. A text of exactly 50 stays whole and gets no dots.
    EXPECT_EQ(InboxViewController::preview(sixty, 169), std::string(50, 'a') + "...");
    EXPECT_EQ(InboxViewController::preview(std::string(50, 'b'), 169), std::string(50, 'b'));
    EXPECT_EQ(InboxViewController::preview(sixty, 43), std::string(42, 'a') + "...");
    // A cut never splits a character.
    std::string accents;
    // Each of these characters takes two bytes in UTF-8, so the 30 of them make 60 bytes and a cut
    // at byte 50 falls neatly after the 25th.
    for (int i = 0; i < 30; ++i) accents += "\xC3\xA9";
    const std::string cut = InboxViewController::preview(accents, 169);
    EXPECT_EQ(cut, accents.substr(0, 50) + "...");
    // The single-byte "x" shifts the pairs by one, so byte 50 would now fall inside a character.
    // The cut steps back to 49 bytes: the "x" and 24 whole characters.
    const std::string odd = "x" + accents;
    EXPECT_EQ(InboxViewController::preview(odd, 169), odd.substr(0, 49) + "...");
}

TEST_F(SocialMessagesTest, TheInboxShowsTheCacheAtOnceAndPagesOlderMessagesInFifteens)
{
    SocialMainScreen* hub = push(SocialMainScreen::create());
    ASSERT_NE(hub, nullptr);
    // Opening the hub may already have sent requests; counting from here keeps only those caused
    // by choosing the tab.
    const size_t before = sent.size();
    hub->getTabs().select(SocialMainScreen::TAB_MESSAGES);
    auto pages = sentTo("/message/list", before);
    ASSERT_EQ(pages.size(), 1u);
    auto* first = dynamic_cast<messaging::Retrieve*>(pages[0].get());
    EXPECT_EQ(first->from, 0);
    // The page size is checked on the request itself, because the answer is written by the test
    // and would prove nothing about it.
    EXPECT_EQ(first->count, 15);
    answer(pages[0], 200, pageJson(40, 0, 15));
    ASSERT_EQ(InboxViewController::messages().size(), 15u);
    // The rows ask for more as they near the end of the cache: the next page, after the first.
    advance(0.5f);
    // Nothing was scrolled or pressed: letting time pass is enough for the rows to ask for the
    // second page. Searching from the same index returns both requests, the new one at position 1.
    pages = sentTo("/message/list", before);
    ASSERT_EQ(pages.size(), 2u);
    auto* second = dynamic_cast<messaging::Retrieve*>(pages[1].get());
    EXPECT_EQ(second->from, 15);
    EXPECT_EQ(second->count, 15);
    answer(pages[1], 200, pageJson(40, 15, 15));
    EXPECT_EQ(InboxViewController::messages().size(), 30u);
    // The total is the service's 40, not the 30 loaded so far; the difference is what tells that
    // older messages remain.
    EXPECT_EQ(hub->getInbox().getTotal(), 40);

    // Leaving and coming back shows the cache and goes on after it.
    hub->getTabs().select(SocialMainScreen::TAB_FRIENDS);
    // Hides the inbox explicitly, so that the next selection is a real return to it.
    hub->getInbox().hide();
    const size_t again = sent.size();
    hub->getTabs().select(SocialMainScreen::TAB_MESSAGES);
    pages = sentTo("/message/list", again);
    ASSERT_FALSE(pages.empty());
    // Starts at 30, the size of the cache. A start at 0 would mean that the cached pages were
    // thrown away and loaded again.
    EXPECT_EQ(dynamic_cast<messaging::Retrieve*>(pages[0].get())->from, 30);
}

TEST_F(SocialMessagesTest, AnEmptyInboxSaysSoAndNewMessagesComeFirst)
{
    SocialMainScreen* hub = push(SocialMainScreen::create());
    ASSERT_NE(hub, nullptr);
    const size_t before = sent.size();
    hub->getTabs().select(SocialMainScreen::TAB_MESSAGES);
    // at(0) throws if the tab sent no request, which ends the test here rather than answering
    // nothing.
    answer(sentTo("/message/list", before).at(0), 200, R"({"result":true,"total":0,"messages":[]})");
    EXPECT_TRUE(hub->getControl("top_left/EmptyStates/EmptyMessages")->isVisible());
    // A message sent meanwhile: the inbox asks for the newest one and puts it at the top.
    InboxViewController::messages().push_back(received("old", "u2", "Old", false));
    const size_t sentBefore = sent.size();
    // The request is looked for right after this call with no frame between, so the event has to
    // reach the inbox at once.
    qz::tools::GlobalNotifier::getInstance().sendEvent(MessageComposeScreen::SENT_EVENT);
    const auto newest = sentTo("/message/list", sentBefore);
    ASSERT_EQ(newest.size(), 1u);
    // Asks for one message only. A full page would bring back rows that are already in the cache.
    EXPECT_EQ(dynamic_cast<messaging::Retrieve*>(newest[0].get())->count, 1);
    // One row, m7, out of a total of 2. The cache must grow to two with m7 in front, so the older
    // row is kept and not replaced.
    answer(newest[0], 200, pageJson(2, 7, 1));
    ASSERT_EQ(InboxViewController::messages().size(), 2u);
    EXPECT_EQ(InboxViewController::messages().front()->id, "m7");
}

TEST_F(SocialMessagesTest, ADeleteTheServiceRefusesKeepsTheMessageAndOnlyADoneOneTellsItsPosition)
{
    // Collects the positions carried by the deleted event. Data of another type gives a null
    // pointer and is passed over.
    struct Listener : qz::tools::GlobalListener {
        std::vector<int32_t> positions;
        void onEvent(const std::string&, const qz::tools::Any& data) override
        {
            if (const int32_t* index = data.getIf<int32_t>()) positions.push_back(*index);
        }
    } listener;
    qz::tools::GlobalNotifier::getInstance().addListener(&listener, DeleteMessageScreen::DELETED_EVENT);
    auto message = received("d1", "u1", "Bye", false);
    // The order matters: "k0" takes position 0 and "d1" position 1, which is the index given to
    // the popup and expected back in the event.
    InboxViewController::messages().push_back(received("k0", "u1", "Keep", false));
    InboxViewController::messages().push_back(message);
    struct Answer {
        int status;
        const char* body;
        bool deleted;
    };
    // The refusals come first and the success last, because the success removes the message that
    // the other rounds need. A status of 200 is not enough: with "result" false the message has to
    // stay.
    const Answer answers[] = {
        {500, R"({"result":false,"err":"internal error"})", false},
        {404, R"({"result":false,"err":"no such message"})", false},
        {200, R"({"result":false})", false},
        {0, "", false},
        {200, R"({"result":true})", true},
    };
    for (const Answer& reply : answers) {
        SCOPED_TRACE(std::to_string(reply.status) + " " + reply.body);
        DeleteMessageScreen* confirm = push(DeleteMessageScreen::create());
        ASSERT_NE(confirm, nullptr);
        confirm->setMessage(1, message);
        const size_t before = sent.size();
        // Called twice to imitate a double press; the second call must not send another request.
        confirm->onDelete();
        confirm->onDelete();
        const auto deletes = sentTo("/message/delete", before);
        ASSERT_EQ(deletes.size(), 1u) << "the buttons are dead while the request runs";
        EXPECT_TRUE(confirm->isWaiting());
        answer(deletes[0], reply.status, reply.body);
        // Delivers queued events now, so the check below doesn't depend on a frame running.
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
        // The list is not emptied between rounds, so the single 1 after the last answer also
        // proves that the refusals before it told nothing.
        EXPECT_EQ(listener.positions, reply.deleted ? std::vector<int32_t>{1} : std::vector<int32_t>{});
        // The cache holds two messages after a refusal and one after the success, and "k0" is in
        // front either way, so the right one was removed.
        ASSERT_EQ(InboxViewController::messages().size(), reply.deleted ? 1u : 2u);
        EXPECT_EQ(InboxViewController::messages().front()->id, "k0");
    }
    // The listener is a local variable registered by address, so it has to be taken off before it
    // goes out of scope.
    qz::tools::GlobalNotifier::getInstance().removeListener(&listener, DeleteMessageScreen::DELETED_EVENT);
}

// ---- compose and read ------------------------------------------------------------------------------

TEST_F(SocialMessagesTest, TheComposeScreenCountsDownFrom200AndRefusesA197thCharacter)
{
    MessageComposeScreen* compose = push(MessageComposeScreen::create("u-5", "Robin"));
    ASSERT_NE(compose, nullptr);
    EXPECT_EQ(label(compose, "center/UserID"), "Robin");
    cocos2d::ui::TextField* field = compose->getTextField();
    ASSERT_NE(field, nullptr);
    field->setString("0123456789");
    // The handler is called by hand after setString to bring the counter up to date: 200 less the
    // 10 characters typed gives 190.
    compose->onTextChanged();
    EXPECT_EQ(label(compose, "center/CharsNumber"), "190");
    // One character over the limit: the field itself drops the 197th, so the screen needs no check
    // of its own for this at sending.
    field->setString(std::string(197, 'x'));
    EXPECT_EQ(field->getStringLength(), 196) << "the field never holds more than 196 characters";

    // Markup, quotes, a line break and a control character: the quotes and the last two must be
    // escaped in JSON, and the tags must be neither stripped nor interpreted.
    field->setString("<b>Hi</b> \"there\"\n\x01");
    // The second call comes while the first request is still open and must be ignored; the count
    // of one below proves it.
    compose->onSend();
    compose->onSend();
    const auto sends = sentTo("/message/send");
    ASSERT_EQ(sends.size(), 1u);
    const auto* send = dynamic_cast<messaging::Send*>(sends[0].get());
    ASSERT_NE(send, nullptr);
    EXPECT_EQ(send->message->to, "u-5");
    // The text travels inside the content's JSON, escaped, as typed.
    std::unique_ptr<qz::tools::JSONNode> content(qz::tools::JSONNode::parse(send->message->content));
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->get("content")->as_string(), "<b>Hi</b> \"there\"\n\x01");

    struct Case {
        int status;
        const char* title;
    };
    // 404 must stay first, because it answers the request left open above. The status chooses the
    // title: 404 for an unknown recipient, 403 for a ban, and 500 gets the general one.
    for (const Case& c : {Case{404, "MessageSendError/TitleNotFound"}, Case{403, "MessageSendError/TitleBan"},
                          Case{500, "MessageSendError/Title"}}) {
        const size_t before = sent.size();
        // The other rounds need a request of their own. They can send again only because the
        // failure before ended the sending state.
        if (c.status != 404) compose->onSend();
        // For 404 the search starts at 0, since that request was made before this loop; for the
        // others it starts at the index noted in this round. back() takes the newest match.
        const auto send = sentTo("/message/send", c.status == 404 ? 0 : before).back();
        answer(send, c.status, R"({"result":false})");
        advance(0.5f);
        auto* error = dynamic_cast<SendErrorScreen*>(top());
        ASSERT_NE(error, nullptr) << c.status;
        EXPECT_EQ(label(error, "center/MainPanel/LabelInfoA"), Localization::getInstance().get(c.title));
        // If the sending state outlasted the failure, the player could not try again, and the next
        // round would find no new request.
        EXPECT_FALSE(compose->isSending());
        // Closed before the next round, so that the popup found on top there is the new one and
        // not this one.
        error->close();
        advance(0.5f);
        EXPECT_EQ(top(), compose) << "the compose screen stays with the text";
    }
}

TEST_F(SocialMessagesTest, ASentMessageClosesTheComposeScreenAndShowsTheSentPopup)
{
    MessageComposeScreen* compose = push(MessageComposeScreen::create("u-5", "Robin"));
    ASSERT_NE(compose, nullptr);
    compose->onSend();
    // The fixture starts with an empty list, so the first request to this path is the one just
    // sent.
    answer(sentTo("/message/send").at(0), 200, R"({"result":true})");
    // Leaves time for one popup to go and the other to come before the top of the stack is read.
    advance(1.0f);
    EXPECT_NE(dynamic_cast<MessageSentScreen*>(top()), nullptr);
}

TEST_F(SocialMessagesTest, AReceivedMessageCanBeAnsweredAndItsSenderBlockedAnOwnOneNeither)
{
    auto message = received("r1", "u-7", "Nice world!", true);
    MessageDetailScreen* detail = push(MessageDetailScreen::create());
    ASSERT_NE(detail, nullptr);
    // The message is given to the screen directly and isn't in the inbox cache, so this test needs
    // no loaded page.
    detail->setMessage(0, message);
    // The name comes from "senderName" inside the content; the id "u-7" is used for blocking and
    // answering.
    EXPECT_EQ(label(detail, "center/MainPanel/UserID"), "Pat");
    EXPECT_EQ(label(detail, "center/MainPanel/Preview"), "Nice world!");
    EXPECT_TRUE(detail->getControl("center/MainPanel/ButtonBlock")->isVisible());
    detail->onBlock();
    advance(0.5f);
    auto* ban = dynamic_cast<BanUserScreen*>(top());
    ASSERT_NE(ban, nullptr);
    // The block popup must carry the sender's id, as this is the user it will ask the service to
    // ban.
    EXPECT_EQ(ban->userId, "u-7");
    ban->onBan();
    const auto bans = sentTo("/message/ban");
    ASSERT_EQ(bans.size(), 1u);
    // The popup stays until the service has agreed; only this answer closes it.
    answer(bans[0], 200, R"({"result":true})");
    advance(0.5f);
    EXPECT_EQ(top(), detail) << "the block popup closes itself, the message stays";

    detail->onReply();
    advance(0.5f);
    auto* reply = dynamic_cast<MessageComposeScreen*>(top());
    ASSERT_NE(reply, nullptr);
    // An answer goes to the sender of the message, so id and name are handed over from the detail
    // screen and the player types neither.
    EXPECT_EQ(reply->getRecipientId(), "u-7");
    EXPECT_EQ(reply->getRecipientName(), "Pat");

    // The reverse case: "me-1" is the sender and Kim the recipient, so the other party has to be
    // read from the recipient's side.
    std::unique_ptr<qz::tools::JSONNode> own(qz::tools::JSONNode::parse(
        R"({"id":"o1","from":"me-1","to":"u-8","outgoing":1,"unread":false,"date":0,)"
        R"("content":"{\"senderName\":\"Me\",\"recipientName\":\"Kim\",\"subject\":\"\",\"content\":\"Hi\"}"})"));
    MessageDetailScreen* mine = push(MessageDetailScreen::create());
    auto ownMessage = qz::api::TextMessage::fromJson(own.get());
    ASSERT_NE(ownMessage, nullptr);
    ownMessage->outgoing = 1;
    mine->setMessage(2, ownMessage);
    EXPECT_EQ(label(mine, "center/MainPanel/UserID"), "Kim");
    EXPECT_FALSE(mine->getControl("center/MainPanel/ButtonReply")->isVisible());
    EXPECT_FALSE(mine->getControl("center/MainPanel/ButtonBlock")->isVisible());
    // For an own message the other user is the one in "to"; for a received one it was the one in
    // "from".
    EXPECT_EQ(mine->getOtherUserId(), "u-8");
}

// ---- find friends ----------------------------------------------------------------------------------

TEST_F(SocialMessagesTest, InvitationsAreRewardedUpToTheLimitAndSteamFriendsAreFollowedInOneRequest)
{
    // Three invitations are already counted, which leaves room for two below the limit of five.
    auto profile = std::make_shared<Profile>();
    for (int i = 0; i < 3; ++i) profile->incrementInvitationsSent();
    // The popup counts on the current profile, so it has to be set before the invitations are
    // reported.
    ProfileManager::getInstance().setCurrentProfile(profile);
    AddFriendsPopup* popup = push(AddFriendsPopup::create());
    ASSERT_NE(popup, nullptr);
    // Four are reported at once to cross the limit in a single step: 3 + 4 would be 7, but the
    // count has to stop at 5.
    popup->onInvitationsSent(4);
    advance(0.5f);
    EXPECT_EQ(profile->getInvitationsSent(), 5u) << "two of the four fit below the limit of five";
    EXPECT_NE(dynamic_cast<GenericPopup4*>(top()), nullptr);
    // The two invitations over the limit are dropped and not kept for a later reward.
    EXPECT_EQ(popup->getPendingInvitations(), 0);

    AddFriendsPopup* second = push(AddFriendsPopup::create());
    // The list is passed to the callback directly, so no Steam client is needed. The ids are
    // strings and travel unchanged, in the same order.
    second->onFriendsList({"76561198000000001", "76561198000000002"});
    const auto follows = sentTo("/user/autofollow");
    ASSERT_EQ(follows.size(), 1u);
    const auto* bulk = dynamic_cast<qz::api::requests::social::BulkFollow*>(follows[0].get());
    ASSERT_NE(bulk, nullptr);
    EXPECT_EQ(bulk->network, "steam");
    EXPECT_EQ(bulk->users, (std::vector<std::string>{"76561198000000001", "76561198000000002"}));
}

// ---- leaderboards ----------------------------------------------------------------------------------

TEST_F(SocialMessagesTest, TheOwnLineAndTheCountdownReadAsTheBoardSays)
{
    Localization& texts = Localization::getInstance();
    texts.addStringsFromBundle("GameResources/Localization/gui.str");
    // A rank of -1 means no rank, and the score of 50 is then left out of the line.
    EXPECT_EQ(LeaderboardScreen::ownLine(-1, 50), "Not ranked yet");
    // The rank and the score told apart, not read as a range ("Rank 1 - 2").
    EXPECT_EQ(LeaderboardScreen::ownLine(0, 2), "Your rank: 1 · score 2");
    // The score is grouped by the shared number formatter, so the expected text uses it too rather
    // than fixing a separator here.
    EXPECT_EQ(LeaderboardScreen::ownLine(0, 1200), "Your rank: 1 · score " + qz::tools::strings::formatNumber(1200));
    // In the player's language, as every text of the board.
    texts.setLanguage("de");
    EXPECT_EQ(LeaderboardScreen::ownLine(-1, 50), "Noch kein Rang");
    // The rank counts from 0 and is shown from 1, so 4 reads as 5.
    EXPECT_EQ(LeaderboardScreen::ownLine(4, 30), "Dein Rang: 5 · Punkte 30");
    // The localization is shared, so the language is set back once the German lines are done.
    texts.setLanguage("en");
    // 3660 s is one hour and one minute. The seconds come out as 0 and are left out entirely.
    EXPECT_EQ(LeaderboardScreen::countdownText(3660), texts.format("Timer/Hour", 1) + texts.format("Timer/Minute", 1));
    // 25 hours is a day and an hour; only the hour that remains is shown.
    EXPECT_EQ(LeaderboardScreen::countdownText(25 * 3600), texts.format("Timer/Hour", 1)) << "whole days are not shown";
    // Two hours, five minutes and seven seconds are 7507 s. Amounts above one use the plural keys,
    // where the cases before took "Timer/Hour" and "Timer/Minute".
    EXPECT_EQ(LeaderboardScreen::countdownText(2 * 3600 + 5 * 60 + 7),
              texts.format("Timer/Hours", 2) + texts.format("Timer/Minutes", 5) + texts.format("Timer/Seconds", 7));
}

TEST_F(SocialMessagesTest, TheCupsBoardOpensOnItsDailyBoardAndTheFansBoardOnAllTime)
{
    LeaderboardScreen* cups = push(LeaderboardScreen::create(Leaderboard::CUPS));
    ASSERT_NE(cups, nullptr);
    auto boards = sentTo("/leaderboard/entries");
    ASSERT_EQ(boards.size(), 1u);
    // Gives null for a request of another type, so it is used only on requests already picked by
    // the leaderboard path.
    auto boardOf = [](const RequestPtr& request) {
        return dynamic_cast<qz::api::requests::leaderboard::GetEntries*>(request.get());
    };
    EXPECT_EQ(boardOf(boards[0])->boardId, "cups_daily");
    EXPECT_EQ(boardOf(boards[0])->count, 15);
    // The time left is in milliseconds: 3660000 is 3660 s, shown as one hour and one minute. Ranks
    // count from 0, so "rank":1 puts the player second.
    answer(boards[0], 200,
           R"({"result":true,"total":2,"expire":3660000,"me":{"rank":1,"score":40},"entries":[)"
           R"({"rank":0,"score":90,"player_id":"a-1","player_name":"Ann"},)"
           R"({"rank":1,"score":40,"player_id":"me-1","player_name":"Me"}]})");
    EXPECT_EQ(label(cups, "top/LabelScore"), LeaderboardScreen::ownLine(1, 40));
    EXPECT_TRUE(cups->getControl("top/ButtonLastMonth/ContainerCount")->isVisible());
    const Localization& texts = Localization::getInstance();
    EXPECT_EQ(label(cups, "top/ButtonLastMonth/ContainerCount/Timer"),
              texts.format("Timer/Hour", 1) + texts.format("Timer/Minute", 1));
    auto* list = cups->getControl<cocos2d::ui::ScrollView>("center/MainPanel/ContainerLeaders/ScrollView");
    // One row for each of the two entries; the player's own line at the top is a label and not
    // counted here.
    ASSERT_EQ(list->getChildrenCount(), 2);
    // The first row is Ann's, whose rank 0 is shown as "1.".
    EXPECT_EQ(label(cups, "center/MainPanel/ContainerLeaders/ScrollView/Layer/LabelRankPosition"), "1.");
    // The same tab again sends nothing; the other tab asks for 30 of the all-time board.
    cups->onTabSelected(LeaderboardScreen::Daily);
    // Still the one request from opening, because the daily tab was already current.
    EXPECT_EQ(sentTo("/leaderboard/entries").size(), 1u);
    cups->onTabSelected(LeaderboardScreen::AllTime);
    boards = sentTo("/leaderboard/entries");
    ASSERT_EQ(boards.size(), 2u);
    EXPECT_EQ(boardOf(boards[1])->boardId, "cups");
    EXPECT_EQ(boardOf(boards[1])->count, 30);
    // Closed before the next board opens, so the two leaderboard screens don't share the stack.
    cups->close();
    advance(1.0f);

    LeaderboardScreen* fans = push(LeaderboardScreen::create(Leaderboard::FANS));
    // The fans board has no daily tab to start on, so the button that leads to it, with its
    // countdown, is hidden as well.
    EXPECT_EQ(fans->getCurrentTab(), LeaderboardScreen::AllTime);
    EXPECT_FALSE(fans->getControl("top/ButtonLastMonth")->isVisible());

    // Switched off only now, because the boards above had to load; the screen created next is the
    // first to find the player offline.
    online.online = false;
    LeaderboardScreen* offline = push(LeaderboardScreen::create(Leaderboard::SHOES));
    // Offline, the board shows its connection message in the place of the list.
    EXPECT_TRUE(offline->getControl("center/MainPanel/ContainerLeaders/WrongConection")->isVisible());
}

} // namespace
