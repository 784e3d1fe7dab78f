// The profile and the social hub against the real service on loopback (SQLite, and PostgreSQL
// when the tests have one): following and unfollowing from a profile changes both players'
// counters, the hub pages through 60 followers without repeats, a world shared by a followed
// player raises its counter at the next poll, and a player's shared worlds reach their profile.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "SocialServiceSupport.h"
#include "gui/social/InboxViewController.h"
#include "gui/social/LeaderboardScreen.h"
#include "gui/social/MessageScreens.h"
#include "gui/social/ProfileScreen.h"
#include "gui/social/SocialConfirmations.h"
#include "gui/social/SocialMainScreen.h"
#include "online/UserProfile.h"
#include "online/requests/GetNotifications.h"
#include "online/requests/TextMessage.h"
#include "online/api/requests/LeaderboardRequests.h"
#include "online/api/requests/SocialRequests.h"
#include "progress/Leaderboard.h"
#include "support/ServiceFixture.h"
#include "ui/UILayout.h"
#include "ui/UIText.h"

namespace {

using socialtest::SocialService;
namespace social_requests = qz::api::requests::social;

// Each test gets its own SocialService, bound to the fixture's service process, with the viewer
// logged in and a headless view. A test drives a screen by calling its handlers directly, runs
// frames until the answer shows, then checks the result on the screen or by asking the service
// separately.
class SocialServiceTest : public testsupport::ServiceFixture {
protected:
    void SetUp() override
    {
        // The base comes first because it provides the service dereferenced below. A fatal
        // assertion or a skip in there only returns from that function, so both states are checked
        // here before going on.
        ServiceFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The layouts and texts are loaded relative to the working directory, so the tests have to
        // be started from the root of the source tree.
        world = std::make_unique<SocialService>(std::filesystem::current_path().string(), *service, true);
        ASSERT_TRUE(world->loggedIn) << "the game's client did not log in";
    }
    // The screens go here, while the service that world refers to still exists. The test framework
    // also calls this after a skipped SetUp, when world is null and the reset does nothing.
    void TearDown() override { world.reset(); }

    // A player's public profile as the viewer's client reads it.
    std::shared_ptr<UserProfile> profileOf(const std::string& id)
    {
        // A request of its own, apart from any open screen, so the counters compared are those the
        // service holds and not numbers a screen adjusted locally.
        auto request = qz::api::Api::call<social_requests::GetPublicProfile>(
            id, social_requests::ProfileFactory(UserProfile::fromJson), nullptr);
        // ASSERT macros return without a value and so can't be used in a function that returns
        // one; the same holds for the other helpers here that return a result.
        EXPECT_TRUE(world->harness->runUntilDone(request));
        return std::dynamic_pointer_cast<UserProfile>(request->getProfile());
    }
    static std::string label(BasePopup* popup, const std::string& path)
    {
        auto* text = popup->getControl<cocos2d::ui::Text>(path);
        return text != nullptr ? text->getString() : "<none>";
    }

    std::unique_ptr<SocialService> world;
};

TEST_P(SocialServiceTest, FollowingAndUnfollowingFromAProfileChangesBothPlayersCounters)
{
    auto author = world->newPlayer("Marla");
    ASSERT_NE(author, nullptr);
    const std::string viewer = qz::api::getKivId();

    ProfileScreen* profile = world->push(ProfileScreen::create({{"id", author->kivid}}));
    ASSERT_NE(profile, nullptr);
    // Only the id was passed to the screen, so the name can come from nowhere but the service's
    // answer. Seeing it means the labels read next are filled from that answer.
    ASSERT_TRUE(world->pumpUntil([&] { return label(profile, "top_left/UserPanel/LabelName") == "Marla"; }))
        << "the profile never arrived";
    EXPECT_EQ(label(profile, "top_left/UserPanel/LabelFollowersValue"), "0");
    // The button is waited for on its own, as the name being there does not prove that the follow
    // state is known too.
    ASSERT_TRUE(world->pumpUntil([&] { return profile->getControl("top_left/UserPanel/ButtonFollow")->isVisible(); }));

    profile->onFollow();
    ASSERT_TRUE(world->pumpUntil([&] { return profile->viewerFollowsPlayer(); })) << "the follow was not answered";
    EXPECT_TRUE(profile->getControl("top_left/UserPanel/ButtonUnfollow")->isVisible());
    // Both ends of the relation are checked: the author gains one follower and the viewer follows
    // one player.
    EXPECT_EQ(profileOf(author->kivid)->followers, 1);
    EXPECT_EQ(profileOf(viewer)->following, 1);
    // The profile's own lists see the new follower once the page after the first comes.
    ASSERT_TRUE(world->pumpUntil([&] { return profile->getFollowers().size() == 1; }));
    EXPECT_EQ(profile->getFollowers()[0]->userId, viewer);

    // This only opens the confirmation. The relation stays as it is until the confirmation's own
    // onUnfollow runs, which is why the popup on top is fetched and called next.
    profile->onUnfollow();
    world->pump(30);
    auto* confirm = dynamic_cast<UnfollowScreen*>(world->top());
    ASSERT_NE(confirm, nullptr) << "unfollowing asks first";
    confirm->onUnfollow();
    ASSERT_TRUE(world->pumpUntil([&] { return !profile->viewerFollowsPlayer(); }));
    EXPECT_TRUE(profile->getControl("top_left/UserPanel/ButtonFollow")->isVisible());
    EXPECT_EQ(profileOf(author->kivid)->followers, 0);
    EXPECT_EQ(profileOf(viewer)->following, 0);

    // A profile opened again reads the counters of now.
    profile->close();
    // The frames let the closing finish before the same profile is opened again; the old pointer
    // is not used after this.
    world->pump(40);
    ProfileScreen* again = world->push(ProfileScreen::create({{"id", author->kivid}}));
    ASSERT_TRUE(world->pumpUntil([&] { return label(again, "top_left/UserPanel/LabelName") == "Marla"; }));
    EXPECT_EQ(label(again, "top_left/UserPanel/LabelFollowersValue"), "0");
    EXPECT_EQ(label(again, "top_left/UserPanel/LabelFollowingValue"), "0");
}

TEST_P(SocialServiceTest, TheHubPagesThroughSixtyFollowersWithoutRepeats)
{
    const std::string viewer = qz::api::getKivId();
    std::set<std::string> expected;
    for (int i = 0; i < 60; ++i) {
        // No nickname, so these are guests, which is enough to follow someone. The client is
        // dropped at the end of each pass and only its id is kept for the comparison.
        auto fan = world->newPlayer();
        ASSERT_NE(fan, nullptr);
        ASSERT_TRUE(fan->post("/user/follow", "{\"userid\":\"" + viewer + "\"}").ok());
        expected.insert(fan->kivid);
    }
    SocialMainScreen* hub = world->push(SocialMainScreen::create());
    ASSERT_NE(hub, nullptr);
    ASSERT_TRUE(world->pumpUntil([&] { return hub->getFollowers().size() == 28; })) << "the first page of 28";
    hub->getTabs().select(SocialMainScreen::TAB_FANS);
    EXPECT_EQ(hub->getScroll()->getChildrenCount(), 28);
    // With 28 loaded, a second page of the same size would give 56 and a third the last 4. The
    // limit of five passes ends the loop even if pages come smaller; a list still short of 60 then
    // fails the comparison of ids below.
    for (int page = 0; page < 5 && hub->getFollowers().size() < 60; ++page) {
        const size_t before = hub->getFollowers().size();
        // The jump alone is not relied on to load anything: the scroll event is what a finger
        // would cause, and the hub is told of it by hand.
        hub->getScroll()->jumpToBottom();
        hub->onScrollEvent(static_cast<int32_t>(cocos2d::ui::ScrollView::EventType::SCROLLING_BEGAN));
        ASSERT_TRUE(world->pumpUntil([&] { return hub->getFollowers().size() > before; })) << "page " << page;
    }
    std::set<std::string> seen;
    // insert reports false for an id already in the set, so a follower delivered on two pages
    // fails here with the id printed.
    for (const auto& fan : hub->getFollowers()) EXPECT_TRUE(seen.insert(fan->userId).second) << fan->userId;
    // Equal sets mean that nobody is missing and nobody foreign slipped in, which the count of 60
    // alone would not show.
    EXPECT_EQ(seen, expected);
    int tiles = 0;
    // The loading icon can be a child of the same scroll view, so it is left out of the count of
    // tiles.
    for (cocos2d::Node* child : hub->getScroll()->getChildren()) tiles += child->getName() == "waitIcon" ? 0 : 1;
    EXPECT_EQ(tiles, 60);
    // Read to its end, the list asks for nothing more.
    hub->getScroll()->jumpToBottom();
    hub->onScrollEvent(static_cast<int32_t>(cocos2d::ui::ScrollView::EventType::SCROLLING_BEGAN));
    // That nothing happens can't be waited for with a condition, so a fixed number of frames gives
    // an unwanted request time to show itself.
    world->pump(60);
    EXPECT_EQ(hub->getFollowers().size(), 60u);
}

TEST_P(SocialServiceTest, ANewWorldOfAFollowedPlayerRaisesItsCounterAtTheNextPoll)
{
    auto author = world->newPlayer("Dunes");
    ASSERT_NE(author, nullptr);
    // The viewer follows before the hub opens, so the author is already in the first list it
    // loads.
    auto follow = qz::api::Api::call<social_requests::Follow>(author->kivid, nullptr);
    ASSERT_TRUE(world->harness->runUntilDone(follow));

    // Set before the hub is created, so that the test need not wait for the normal interval. The
    // value is shared by all hubs; the destructor of SocialService puts it back to 60 seconds.
    SocialMainScreen::setPollInterval(0.5f);
    SocialMainScreen* hub = world->push(SocialMainScreen::create());
    ASSERT_NE(hub, nullptr);
    cocos2d::Node* tile = nullptr;
    ASSERT_TRUE(world->pumpUntil([&] {
        // Tiles carry the player's id as their node name, which is how the test finds the right
        // one.
        tile = hub->getScroll()->getChildByName(author->kivid);
        return tile != nullptr;
    })) << "the followed player's tile";
    EXPECT_EQ(hub->getTabs().current, SocialMainScreen::TAB_FRIENDS);
    // The starting state matters: with the counter hidden now, its later appearance can only come
    // from the world shared below.
    EXPECT_FALSE(tile->getChildByName("ContainerValue")->isVisible());

    ASSERT_FALSE(socialtest::shareWorld(*author, "Dunes", "\x89PNG not a picture").empty());
    ASSERT_TRUE(world->pumpUntil([&] {
        // The tile is looked up again in each frame instead of using the pointer from above, so
        // the check holds even when a poll rebuilds the list.
        cocos2d::Node* shown = hub->getScroll()->getChildByName(author->kivid);
        return shown != nullptr && shown->getChildByName("ContainerValue")->isVisible();
    })) << "the counter never rose";
    auto* counter = dynamic_cast<cocos2d::ui::Text*>(
        hub->getScroll()->getChildByName(author->kivid)->getChildByName("ContainerValue")->getChildByName("Label"));
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->getString(), "1");
}

TEST_P(SocialServiceTest, APlayersSharedWorldsReachTheirProfileInPagesOfTwenty)
{
    auto author = world->newPlayer("Castles");
    ASSERT_NE(author, nullptr);
    for (int i = 0; i < 3; ++i)
        ASSERT_FALSE(socialtest::shareWorld(*author, "Castle " + std::to_string(i), "\x89PNG not a picture").empty());
    ProfileScreen* profile = world->push(ProfileScreen::create({{"id", author->kivid}, {"name", "Castles"}}));
    ASSERT_NE(profile, nullptr);
    // Three worlds fit in one page, so they arrive without any scrolling.
    ASSERT_TRUE(world->pumpUntil([&] { return profile->getWorlds().size() == 3; })) << "the worlds never came";
    EXPECT_EQ(profile->getTabs().current, ProfileScreen::TAB_WORLDS);
    EXPECT_EQ(profile->getScroll()->getChildrenCount(), 3);
}

// ---- messages and leaderboards ---------------------------------------------------------------------

// A message of the game from a player who speaks to the service directly.
bool sendFrom(testsupport::ServiceClient& sender, const std::string& senderName, const std::string& to,
              const std::string& text)
{
    // The message is JSON inside JSON. The object built here is quoted once more by jsonText when
    // it goes into the request, so the service receives content as one string and the reader has
    // to parse it again.
    const std::string content =
        "{\"senderName\":" + testsupport::jsonText(senderName) +
        ",\"recipientName\":\"You\",\"subject\":\"\",\"content\":" + testsupport::jsonText(text) + "}";
    return sender
        .post("/message/send",
              "{\"kivid\":" + testsupport::jsonText(to) + ",\"content\":" + testsupport::jsonText(content) + "}")
        .ok();
}

TEST_P(SocialServiceTest, MessagesArriveNewestFirstAreMarkedReadWhenOpenedAndDeletedOnTheReceiversSideOnly)
{
    auto friendly = world->newPlayer("Quill");
    ASSERT_NE(friendly, nullptr);
    const std::string viewer = qz::api::getKivId();
    // The cache is static and outlives a test, so messages left by an earlier one would upset the
    // counts below.
    InboxViewController::messages().clear();

    // The viewer writes first, from the compose screen.
    MessageComposeScreen* compose = world->push(MessageComposeScreen::create(friendly->kivid, "Quill"));
    ASSERT_NE(compose, nullptr);
    // The markup is there to show that the text is neither stripped nor escaped on its way to the
    // other player.
    compose->getTextField()->setString("Hello <i>Quill</i>!");
    compose->onSend();
    ASSERT_TRUE(world->pumpUntil([&] { return dynamic_cast<MessageSentScreen*>(world->top()) != nullptr; }));
    const testsupport::ServiceReply inbox = friendly->post("/message/list", R"({"type":"in","from":0,"count":10})");
    ASSERT_TRUE(inbox.ok()) << inbox.body;
    EXPECT_NE(inbox.body.find("Hello <i>Quill</i>!"), std::string::npos) << "the text arrives as typed";
    world->top()->close();
    world->pump(30);

    ASSERT_TRUE(sendFrom(*friendly, "Quill", viewer, "First"));
    ASSERT_TRUE(sendFrom(*friendly, "Quill", viewer, "Second"));
    SocialMainScreen* hub = world->push(SocialMainScreen::create());
    hub->getTabs().select(SocialMainScreen::TAB_MESSAGES);
    // Three because the list holds both directions: the two messages received and the one the
    // viewer sent.
    ASSERT_TRUE(world->pumpUntil([] { return InboxViewController::messages().size() == 3; }));
    const auto& cache = InboxViewController::messages();
    auto textOf = [](const InboxViewController::MessagePtr& message) {
        return dynamic_cast<const qz::api::TextMessage*>(message.get())->text;
    };
    EXPECT_EQ(textOf(cache[0]), "Second") << "the newest first";
    EXPECT_EQ(textOf(cache[1]), "First");
    EXPECT_EQ(cache[2]->outgoing, 1) << "the viewer's own message";
    ASSERT_TRUE(cache[0]->unread);
    auto unreadCount = [&] {
        auto counters = qz::api::Api::call<qz::api::GetNotifications>(nullptr);
        EXPECT_TRUE(world->harness->runUntilDone(counters));
        return counters->messages;
    };
    // Two, not three: the viewer's own message does not count as unread.
    EXPECT_EQ(unreadCount(), 2);

    // Opening the newest from its row marks it read, once.
    const InboxViewController::MessagePtr newest = cache[0];
    // The message was copied out of the cache as a pointer, so it can still be checked and opened
    // again after the cache changes.
    hub->getInbox().onItemOpen(0, newest);
    EXPECT_FALSE(newest->unread);
    // The local flag changes at once, but the service learns of it by a request, so its counter is
    // polled. Each check is a full request of its own.
    ASSERT_TRUE(world->pumpUntil([&] { return unreadCount() == 1; })) << "the service never heard it was read";
    hub->getInbox().onItemOpen(0, newest);
    world->pump(10);
    EXPECT_EQ(unreadCount(), 1) << "opening it again sends nothing";
    // The message was opened twice, so two detail screens are stacked. This closes the second, and
    // the first is the one used for the delete below.
    world->top()->close();
    world->pump(30);
    world->pump(10);

    // Deleting on the receiver's side leaves the sender's copy.
    auto* detail = dynamic_cast<MessageDetailScreen*>(world->top());
    ASSERT_NE(detail, nullptr);
    detail->onDelete();
    world->pump(10);
    auto* confirm = dynamic_cast<DeleteMessageScreen*>(world->top());
    ASSERT_NE(confirm, nullptr);
    confirm->onDelete();
    // The cache shrinks from three to two, with only the deleted message gone.
    ASSERT_TRUE(world->pumpUntil([] { return InboxViewController::messages().size() == 2; }));
    world->pump(30);
    EXPECT_NE(dynamic_cast<SocialMainScreen*>(world->top()), nullptr) << "the message screen closed with its delete";
    const testsupport::ServiceReply senderCopy =
        friendly->post("/message/list", R"({"type":"out","from":0,"count":10})");
    EXPECT_NE(senderCopy.body.find("Second"), std::string::npos) << "the sender keeps the message";
    auto list = qz::api::Api::call<qz::api::requests::messaging::Retrieve>(
        qz::api::requests::messaging::MessageFactory(qz::api::TextMessage::fromJson), 0, 10, nullptr);
    ASSERT_TRUE(world->harness->runUntilDone(list));
    // The service agrees with the cache: "First" and the viewer's own greeting remain on this
    // side.
    EXPECT_EQ(list->total, 2);
}

TEST_P(SocialServiceTest, ABanStopsFurtherMessagesAndFortyMessagesPageInFifteensWithoutRepeats)
{
    const std::string viewer = qz::api::getKivId();
    auto first = world->newPlayer("Wren");
    auto second = world->newPlayer("Moss");
    auto third = world->newPlayer("Fern");
    ASSERT_TRUE(first != nullptr && second != nullptr && third != nullptr);
    // Three writers, each below the service's limit of 20 messages a minute.
    for (int i = 0; i < 15; ++i) {
        ASSERT_TRUE(sendFrom(*first, "Wren", viewer, "W" + std::to_string(i)));
        ASSERT_TRUE(sendFrom(*second, "Moss", viewer, "M" + std::to_string(i)));
        // 15 and 15 and 10 make the 40 messages that the paging below expects.
        if (i < 10) {
            ASSERT_TRUE(sendFrom(*third, "Fern", viewer, "F" + std::to_string(i)));
        }
    }
    InboxViewController::messages().clear();
    SocialMainScreen* hub = world->push(SocialMainScreen::create());
    hub->getTabs().select(SocialMainScreen::TAB_MESSAGES);
    // The steps are the running totals of pages of 15, 15 and 10. Hiding and showing the inbox
    // asks for the next page; after the last step it does so once more, and the checks below prove
    // that this adds nothing.
    for (size_t expected : {15u, 30u, 40u}) {
        ASSERT_TRUE(world->pumpUntil([expected] { return InboxViewController::messages().size() >= expected; }))
            << expected;
        // Coming back to the tab goes on after what the cache holds.
        hub->getInbox().hide();
        hub->getInbox().show();
    }
    world->pump(30);
    std::set<std::string> ids;
    for (const auto& message : InboxViewController::messages()) EXPECT_TRUE(ids.insert(message->id).second);
    EXPECT_EQ(ids.size(), 40u);
    EXPECT_EQ(hub->getInbox().getTotal(), 40);

    // The viewer blocks Wren from one of her messages: her next message is refused.
    MessageDetailScreen* detail = world->push(MessageDetailScreen::create());
    InboxViewController::MessagePtr fromWren;
    for (const auto& message : InboxViewController::messages())
        if (message->from == first->kivid) fromWren = message;
    ASSERT_NE(fromWren, nullptr);
    detail->setMessage(0, fromWren);
    detail->onBlock();
    world->pump(10);
    auto* ban = dynamic_cast<BanUserScreen*>(world->top());
    ASSERT_NE(ban, nullptr);
    ban->onBan();
    // The detail screen being on top again is the sign that the ban dialog has closed, and only
    // then is the refusal tested.
    ASSERT_TRUE(world->pumpUntil([&] { return world->top() == detail; }));
    EXPECT_EQ(first->post("/message/send", "{\"kivid\":\"" + viewer + "\",\"content\":\"x\"}").status, 403);
    // This is Moss's sixteenth message, still below the limit of 20, so a refusal here could not
    // be blamed on the rate.
    EXPECT_TRUE(sendFrom(*second, "Moss", viewer, "I can still write")) << "others still can";
}

TEST_P(SocialServiceTest, TheLeaderboardListsSubmittedScoresInRankOrderWithTheOwnRankAndTheDailyCountdown)
{
    // The scores are deliberately out of order, so the board can't pass by listing them as they
    // were submitted.
    const std::vector<std::pair<std::string, int>> others = {{"Ash", 300}, {"Birch", 900}, {"Cedar", 500}};
    for (const auto& [name, score] : others) {
        auto player = world->newPlayer(name);
        ASSERT_NE(player, nullptr);
        ASSERT_TRUE(player
                        ->post("/leaderboard/submitscore", "{\"ids\":[\"cups\",\"cups_daily\"],\"score\":" +
                                                               std::to_string(score) + ",\"op\":\"set\"}")
                        .ok());
    }
    // The viewer's 700 falls between 900 and 500, which puts the own row in the middle of the
    // board and not at an end.
    auto own = qz::api::Api::call<qz::api::requests::leaderboard::SubmitScore>(
        std::vector<std::string>{"cups", "cups_daily"}, 700, nullptr);
    ASSERT_TRUE(world->harness->runUntilDone(own));

    LeaderboardScreen* board = world->push(LeaderboardScreen::create(Leaderboard::CUPS));
    ASSERT_NE(board, nullptr);
    auto* list = board->getControl<cocos2d::ui::ScrollView>("center/MainPanel/ContainerLeaders/ScrollView");
    ASSERT_TRUE(world->pumpUntil([&] { return list->getChildrenCount() == 4; })) << "four players on the board";
    std::vector<std::string> names;
    for (cocos2d::Node* row : list->getChildren())
        names.push_back(dynamic_cast<cocos2d::ui::Text*>(row->getChildByName("LabelRankPosition"))->getString() +
                        dynamic_cast<cocos2d::ui::Text*>(row->getChildByName("LabelXpValue"))->getString());
    EXPECT_EQ(names, (std::vector<std::string>{"1.900", "2.700", "3.500", "4.300"}));
    // The rank passed here counts from zero: second place, shown as "2." in the list, is 1.
    EXPECT_EQ(label(board, "top/LabelScore"), LeaderboardScreen::ownLine(1, 700));
    EXPECT_TRUE(board->getControl("top/ButtonLastMonth/ContainerCount")->isVisible());
    EXPECT_FALSE(label(board, "top/ButtonLastMonth/ContainerCount/Timer").empty()) << "time to the daily reset";
    // The end time is compared with the server's clock, in seconds; a daily board has at most one
    // day left, which is 86400.
    const double left = board->getEndTime() - double(OnlineManager::getInstance()->getServerTime());
    EXPECT_GT(left, 0.0);
    EXPECT_LE(left, 86400.0);

    board->onTabSelected(LeaderboardScreen::AllTime);
    // Four rows were already there from the daily board, so the count alone would prove nothing.
    // The end time dropping to zero or below shows that the board without a countdown has taken
    // over.
    ASSERT_TRUE(world->pumpUntil([&] { return list->getChildrenCount() == 4 && board->getEndTime() <= 0.0; }));
    // The same line as before, because every score was submitted to both boards.
    EXPECT_EQ(label(board, "top/LabelScore"), LeaderboardScreen::ownLine(1, 700));
}

// Parameterized tests run only when instantiated; this runs each of the tests above once per
// storage backend.
INSTANTIATE_SERVICE_BACKENDS(SocialServiceTest);

} // namespace
