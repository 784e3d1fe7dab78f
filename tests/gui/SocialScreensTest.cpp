// The social screens with a fake transport that keeps every request and answers it by hand: the
// tab group, the player profile (counters, follow buttons, the lists' pages, the worlds feed)
// and the social hub (the notification poll and its badge, the Friends and Fans pages, the
// worlds saved on this computer, the connection states).
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GuiFixture.h"
#include "foundation/Localization.h"
#include "foundation/Preferences.h"
#include "gui/PopupStack.h"
#include "gui/ScreenFactory.h"
#include "gui/editor/DeleteWorldScreens.h"
#include "gui/editor/SaveDialogs.h"
#include "gui/social/ProfileScreen.h"
#include "gui/social/ProfileWorlds.h"
#include "gui/social/SocialConfirmations.h"
#include "gui/social/SocialMainScreen.h"
#include "gui/social/TabGroup.h"
#include "online/OnlineManager.h"
#include "online/SocialProfileManager.h"
#include "online/UserProfile.h"
#include "online/api/Api.h"
#include "online/api/requests/MessagingRequests.h"
#include "online/api/requests/SocialRequests.h"
#include "online/requests/GetNotifications.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "support/ApiRequests.h"
#include "ui/UILayout.h"
#include "ui/UIText.h"

namespace {

using qz::api::RequestPtr;
namespace social_requests = qz::api::requests::social;

// Stands in for the account service. The account exists and has the id "me-1" throughout; a test
// varies just the login state, through the public flag, and mostly before it opens a screen,
// because the screens look at the state while they open.
class LoggedIn : public OnlineManager {
public:
    bool isLoggedIn() const override { return online; }
    bool isAccountCreated() const override { return true; }
    std::string getUserId() const override { return "me-1"; }
    bool promptAccountCreation() override { return false; }
    bool online = true;
};

// A feed that keeps what the profile asks of it.
class RecordingFeed : public ProfileWorldsFeed {
public:
    void attach(ProfileWorldsView* v) override { view = v; }
    void release(ProfileWorldsView* v) override
    {
        // Lets go of the view only if it is still the attached one, so a screen that closes after
        // another has attached itself does not cut off the newer one.
        if (view == v) view = nullptr;
    }
    // Requests are written down and never answered. A test plays the answer itself by calling
    // addWorld(), onPageReceived() or onGalleryState() on the screen.
    void startAuthorSearch(const std::string& id) override { authors.push_back(id); }
    void requestPage(int32_t from, int32_t count) override { pages.emplace_back(from, count); }
    bool isBusy() const override { return false; }
    void restoreSearch() override { ++restores; }

    ProfileWorldsView* view = nullptr;
    std::vector<std::string> authors;
    std::vector<std::pair<int32_t, int32_t>> pages;
    int restores = 0;
};

// One player as the service describes it. The id and the name are pasted in without escaping, so
// neither may hold a quote or a backslash.
std::string profileJson(const std::string& id, const std::string& name, int newWorlds = 0)
{
    return R"({"userid":")" + id + R"(","nickname":")" + name + R"(","new_worlds":)" + std::to_string(newWorlds) + "}";
}

// An answer to a list request with the players p<first> to p<first+count-1>. The total is first +
// count, so the page presents itself as the end of the list: pageJson(100, 3) holds p100, p101 and
// p102 and gives a total of 103, not 3.
std::string pageJson(int first, int count, int newWorlds = 0)
{
    std::string list;
    for (int i = first; i < first + count; ++i) {
        // The comma goes in front of each player but the first, so count 0 gives a valid empty
        // array.
        if (!list.empty()) list += ",";
        list += profileJson("p" + std::to_string(i), "Player " + std::to_string(i), newWorlds);
    }
    return R"({"result":true,"total":)" + std::to_string(first + count) + R"(,"profiles":[)" + list + "]}";
}

// A world of the online gallery. Map and thumbnail paths are derived from the id, so two calls
// with the same arguments describe the same world; the duplicate checks for the Worlds tab rely on
// that.
WorldModel onlineWorld(const std::string& id, double timestamp, const std::string& title)
{
    WorldModel world;
    world.setId(id);
    world.timestamp = timestamp;
    world.setTitle(title);
    world.setMapFile("author/" + id + ".map");
    world.setThumbnail("author/" + id + ".png");
    return world;
}

// Puts fakes behind the global services, which take plain pointers to members of this fixture.
// Every one of them has to be taken back in TearDown before the fixture is destroyed. A test then
// works in steps: act on a screen, find the request in `sent`, answer it, look at the screen.
class SocialScreensTest : public guitest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        Localization::getInstance().addStringsFromBundle(repository + "/GameResources/Localization/gui.str");
        Localization::getInstance().setLanguage("en");
        OnlineManager::setInstance(&online);
        ProfileWorldsFeed::set(&feed);
        // The transport only keeps the request; nothing is answered until a test calls answer().
        // That is what lets a test look at the screen between a request and its answer, or have
        // answers arrive late.
        qz::api::Api::getInstance()->setTransport([this](const RequestPtr& request) { sent.push_back(request); });
        // Screens registered by an earlier test would otherwise carry over. A test that needs
        // registered screens registers them itself.
        screens::clearRegistry();
        scene = openScene();
    }
    void TearDown() override
    {
        // The screens close first, while the transport, the feed and the login state they may
        // still call are in place. The scene is null if SetUp did not get as far as opening it.
        if (scene != nullptr) scene->getPopupStack().closeAll();
        // A few frames let the closing finish before the services below are taken away.
        step(3);
        qz::api::Api::getInstance()->setTransport(nullptr);
        ProfileWorldsFeed::set(nullptr);
        OnlineManager::setInstance(nullptr);
        ProfileManager::getInstance().setCurrentProfile(nullptr);
        // The interval is static and one test shortens it to half a second, so it is put back for
        // whichever test runs next.
        SocialMainScreen::setPollInterval(60.0f);
        // The inbox's messages are shared by all its instances and outlive the screens, so they
        // are emptied here.
        InboxViewController::messages().clear();
        GuiFixture::TearDown();
    }

    // Shows a screen and lets a second pass so that its opening is over before the test looks at
    // it. Returns the same pointer with its own type. A null screen is reported and returned as
    // null, so callers check the result with ASSERT_NE before they use it.
    template <class Screen>
    Screen* push(Screen* screen)
    {
        // EXPECT rather than ASSERT, because the ASSERT macros of GoogleTest return without a
        // value and cannot be used in a function that returns one.
        EXPECT_NE(screen, nullptr);
        if (screen == nullptr) return nullptr;
        scene->getPopupStack().push(screen);
        advance(1.0f);
        return screen;
    }

    // The requests sent to a path since `from`.
    std::vector<RequestPtr> sentTo(const std::string& path, size_t from = 0) const
    {
        // `from` is an index into `sent`, which only grows. A test notes sent.size() before an
        // action and passes it here to see just what that action sent; with 0 the requests made
        // while the screen opened are counted too.
        std::vector<RequestPtr> found;
        for (size_t i = from; i < sent.size(); ++i) {
            if (testsupport::pathOf(sent[i]) == path) found.push_back(sent[i]);
        }
        return found;
    }
    // Completes the request on the spot: the screen's handlers have run when this returns, so
    // tests check the result without advancing time. Requests that the handlers send are then
    // already in `sent`.
    void answer(const RequestPtr& request, int status, const std::string& body)
    {
        qz::api::Api::getInstance()->complete(request, qz::api::Response{status, body});
    }
    static std::string label(BasePopup* popup, const std::string& path)
    {
        auto* text = popup->getControl<cocos2d::ui::Text>(path);
        return text != nullptr ? text->getString() : "<none>";
    }
    static bool shown(BasePopup* popup, const std::string& path)
    {
        cocos2d::Node* node = popup->getControl(path);
        // Reads the node's own flag only; a visible node under a hidden parent still counts as
        // shown. A missing node counts as hidden, so an expectation of false also holds for a path
        // that does not exist.
        return node != nullptr && node->isVisible();
    }
    // The list page request's offset and count.
    static std::pair<int32_t, int32_t> window(const RequestPtr& request)
    {
        // Used for the pages of both lists, since the requests to /user/following are GetFollowers
        // objects as well. Any other request gives (-1, -1), which no real page matches.
        auto* page = dynamic_cast<social_requests::GetFollowers*>(request.get());
        return page != nullptr ? std::make_pair(page->from, page->count) : std::make_pair(-1, -1);
    }

    LoggedIn online;
    RecordingFeed feed;
    std::vector<RequestPtr> sent;
    guitest::TestScene* scene = nullptr;
};

// ---- tab group -------------------------------------------------------------------------------------

TEST_F(SocialScreensTest, TabGroupShowsExactlyTheSelectedTabsPanelsAndMovesTheHighlight)
{
    // Builds a tab button, with or without the child named "Selected" that serves as its
    // highlight. The highlight starts hidden, so one that is visible later was switched on by the
    // group.
    auto makeButton = [](bool highlight) {
        auto* button = cocos2d::ui::Layout::create();
        if (highlight) {
            cocos2d::Node* selected = cocos2d::Node::create();
            selected->setName("Selected");
            selected->setVisible(false);
            button->addChild(selected);
        }
        // create() returns an autoreleased object and these buttons have no parent to hold them,
        // so the test keeps a reference until the end.
        button->retain();
        return button;
    };
    std::vector<cocos2d::Node*> nodes;
    for (int i = 0; i < 4; ++i) {
        nodes.push_back(cocos2d::Node::create());
        // Held for the same reason as the buttons, and released together with them.
        nodes.back()->retain();
    }
    cocos2d::Node* shared = nodes[0];
    cocos2d::Node* fansOnly = nodes[1];
    cocos2d::Node* messages = nodes[2];
    cocos2d::Node* orphan = nodes[3];
    // The last button has no highlight, to cover a tab whose button lacks that child.
    std::vector<cocos2d::ui::Widget*> buttons = {makeButton(true), makeButton(true), makeButton(true), makeButton(true),
                                                 makeButton(false)};
    // Counted by tab index, not by button position. Index 3 belongs to no tab, so its entry stays
    // 0.
    std::vector<int> runs(6, 0);
    {
        // The group lives in an inner block so that it is gone before the panels and buttons it
        // points to are released.
        TabGroup tabs;
        // The group gets every panel here, also the orphan that no tab lists. That is how it can
        // hide panels that belong to none of its tabs.
        tabs.setPanels(nodes);
        tabs.addTab(0, buttons[0], [&] { ++runs[0]; }, {shared});
        tabs.addTab(1, buttons[1], [&] { ++runs[1]; }, {shared, fansOnly});
        tabs.addTab(2, buttons[2], [&] { ++runs[2]; }, {shared});
        // The first argument is the tab's index and need not follow the order of the calls: button
        // 3 belongs to tab 4, and there is no tab 3.
        tabs.addTab(4, buttons[3], [&] { ++runs[4]; }, {messages});
        tabs.addTab(5, buttons[4], [&] { ++runs[5]; }, {});
        // Starts on an index that no tab has, so the first selection has no earlier tab to leave.
        tabs.current = tabs.initial = 6;

        // `index` is what is asked for, `selected` is what the group should hold afterwards. They
        // differ when the index has no tab.
        struct Case {
            int32_t index;
            int32_t selected;
            std::vector<bool> visible; // shared, fansOnly, messages, orphan
        };
        // The cases run one after another on the same group, so each also checks that the panels
        // of the one before are hidden. 7 and -3 have no tab and fall back to tab 0, not to the
        // initial 6.
        const Case cases[] = {
            {1, 1, {true, true, false, false}},  {0, 0, {true, false, false, false}},
            {7, 0, {true, false, false, false}}, {-3, 0, {true, false, false, false}},
            {4, 4, {false, false, true, false}}, {5, 5, {false, false, false, false}},
        };
        for (const Case& c : cases) {
            tabs.select(c.index);
            EXPECT_EQ(tabs.current, c.selected) << "index " << c.index;
            for (size_t i = 0; i < 4; ++i) EXPECT_EQ(nodes[i]->isVisible(), c.visible[i]) << "index " << c.index;
        }
        // Tab 5's button has no highlight; the others' highlights follow the selection.
        EXPECT_FALSE(buttons[3]->getChildByName("Selected")->isVisible());
        tabs.select(1);
        tabs.select(1);
        EXPECT_TRUE(buttons[1]->getChildByName("Selected")->isVisible());
        EXPECT_FALSE(buttons[0]->getChildByName("Selected")->isVisible());
        // Once in the table and twice just above makes 3.
        EXPECT_EQ(runs[1], 3) << "reselecting the current tab runs its action again";
        // Tab 0 ran for index 0 and for the two fallbacks, 7 and -3. A fallback therefore runs the
        // tab's action like a direct choice.
        EXPECT_EQ(runs[0], 3);
        EXPECT_FALSE(orphan->isVisible()) << "a panel of no tab is hidden by every selection";
    }
    // Gives back the references taken with retain() above.
    for (auto* node : nodes) node->release();
    for (auto* button : buttons) button->release();
}

// ---- the player profile --------------------------------------------------------------------------

TEST_F(SocialScreensTest, AProfileOpensWithZerosAsksForBothListsAndReadsTheProfileOfItsPlayerOnly)
{
    ProfileScreen* screen = push(ProfileScreen::create({{"id", "ab__cd"}}));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getData().at("id"), "ab-cd") << "a \"__\" of the id becomes \"-\"";
    for (const char* path :
         {"top_left/UserPanel/LabelFollowersValue", "top_left/UserPanel/LabelFollowingValue",
          "top_left/UserPanel/LabelWorldsValue", "top_left/UserPanel/ButtonScoreCup/LabelScore",
          "top_left/UserPanel/ButtonScoreShoe/LabelScore", "top_left/UserPanel/ButtonScoreFans/LabelScore"})
        EXPECT_EQ(label(screen, path), "0") << path;
    // Both lists are asked for while the profile opens, before any tab is chosen. Nothing has
    // answered yet, which is why the labels above still read "0".
    const auto followers = sentTo("/user/followers");
    const auto followingPages = sentTo("/user/following");
    ASSERT_EQ(followers.size(), 1u);
    ASSERT_EQ(followingPages.size(), 1u);
    EXPECT_EQ(window(followers[0]), std::make_pair(0, 28));
    EXPECT_EQ(dynamic_cast<social_requests::GetFollowers*>(followers[0].get())->userId, "ab-cd");
    EXPECT_EQ(feed.view, screen) << "the worlds feed reports to the shown profile";

    std::unique_ptr<qz::tools::JSONNode> otherJson(
        qz::tools::JSONNode::parse(R"({"userid":"zz","nickname":"Someone else"})"));
    UserProfile other(otherJson.get());
    // The id is what decides: "zz" is not the "ab-cd" this screen was opened with, so the profile
    // is ignored and no author search starts.
    screen->onProfileReceived("zz", true, "", &other);
    EXPECT_TRUE(feed.authors.empty()) << "another screen's profile changes nothing";

    std::unique_ptr<qz::tools::JSONNode> json(qz::tools::JSONNode::parse(
        R"({"userid":"ab-cd","nickname":"Builder Bob","followers_count":12,"following_count":3,"worlds_shared":7,
            "scores":{"cups":1500,"shoes":2,"fans":12},"has_relation":true})"));
    UserProfile bob(json.get());
    // Taken after the opening, which already sent one request to /user/following for the player's
    // own list. Without the mark the check further down would find two.
    const size_t before = sent.size();
    screen->onProfileReceived("ab-cd", true, "", &bob);
    EXPECT_EQ(label(screen, "top_left/UserPanel/LabelName"), "Builder Bob");
    EXPECT_EQ(label(screen, "top_left/UserPanel/LabelFollowersValue"), "12");
    EXPECT_EQ(label(screen, "top_left/UserPanel/LabelWorldsValue"), "7");
    EXPECT_EQ(label(screen, "top_left/UserPanel/ButtonScoreShoe/LabelScore"), "2");
    EXPECT_TRUE(screen->viewerFollowsPlayer()) << "\"has_relation\" lets the message button write at once";
    // Receiving the profile starts the search for its worlds and then asks for the first 20 of
    // them.
    ASSERT_EQ(feed.authors, std::vector<std::string>{"ab-cd"});
    ASSERT_FALSE(feed.pages.empty());
    EXPECT_EQ(feed.pages.back(), std::make_pair(0, 20));
    const auto check = sentTo("/user/following", before);
    ASSERT_EQ(check.size(), 1u) << "the viewer's own following list is checked";
    // The path is the same as for the player's list; the user id tells them apart: "me" asks whom
    // the viewer follows, "ab-cd" whom the player follows.
    EXPECT_EQ(dynamic_cast<social_requests::GetFollowers*>(check[0].get())->userId, "me");
    // The player is in the viewer's following list, so the screen settles on the unfollow button.
    // This confirms what "has_relation" had already suggested.
    answer(check[0], 200, R"({"result":true,"total":1,"profiles":[{"userid":"ab-cd","nickname":"Builder Bob"}]})");
    EXPECT_TRUE(shown(screen, "top_left/UserPanel/ButtonUnfollow"));
    EXPECT_FALSE(shown(screen, "top_left/UserPanel/ButtonFollow"));
}

TEST_F(SocialScreensTest, TheOwnProfileOrAGuestsShowsNoFollowOrMessageButtonAndChecksNothing)
{
    // Makes "me-1" the stored id of the viewer, so the first profile is the viewer's own. The
    // second, "g-2", is somebody else's and loses its buttons only because of "is_anonymous".
    preferences::saveInPreferences(qz::api::KEY_KIVID, "me-1", true);
    for (const char* json :
         {R"({"userid":"me-1","nickname":"Me"})", R"({"userid":"g-2","nickname":"Guest","is_anonymous":true})"}) {
        std::unique_ptr<qz::tools::JSONNode> node(qz::tools::JSONNode::parse(json));
        UserProfile profile(node.get());
        // Opened with the profile's own id, since a profile received under another id is ignored
        // and the checks below would say nothing.
        ProfileScreen* screen = push(ProfileScreen::create({{"id", profile.userId}}));
        ASSERT_NE(screen, nullptr);
        // Taken after the push, so that the list page requested at opening does not count as a
        // check of the relation.
        const size_t before = sent.size();
        screen->onProfileReceived(profile.userId, true, "", &profile);
        EXPECT_FALSE(shown(screen, "top_left/UserPanel/ButtonFollow")) << json;
        EXPECT_FALSE(shown(screen, "top_left/UserPanel/ButtonUnfollow")) << json;
        EXPECT_FALSE(shown(screen, "top_left/TabsOtherPlayer/ButtonSentMessages")) << json;
        EXPECT_TRUE(sentTo("/user/following", before).empty()) << json;
        // Closed completely before the next round, so that two profiles are never open at once.
        screen->close();
        advance(1.0f);
    }
}

TEST_F(SocialScreensTest, WritingWithoutFollowingAsksToFollowAndAnAnsweredFollowRefreshesTheLists)
{
    ProfileScreen* screen = push(ProfileScreen::create({{"id", "ab-cd"}, {"name", "Bob"}}));
    ASSERT_NE(screen, nullptr);
    // No answer has said that the viewer follows this player, so the message button leads to the
    // question and not to the compose screen.
    screen->onSendMessage();
    advance(1.0f);
    auto* confirm = dynamic_cast<FollowUserScreen*>(scene->getPopupStack().getTop());
    ASSERT_NE(confirm, nullptr) << "the viewer must follow before writing";
    const size_t before = sent.size();
    // Sends the follow request and closes the question; the second that follows lets the profile
    // become the top popup again.
    confirm->onFollow();
    advance(1.0f);
    const auto follows = sentTo("/user/follow", before);
    ASSERT_EQ(follows.size(), 1u);
    EXPECT_EQ(dynamic_cast<social_requests::Follow*>(follows[0].get())->userId, "ab-cd");
    EXPECT_EQ(scene->getPopupStack().getTop(), screen) << "confirming follows but opens no compose screen";

    // A second mark, after the follow request went out. It shows that both lists are read again
    // because of the answer and not already on confirming.
    const size_t beforeAnswer = sent.size();
    answer(follows[0], 200, R"({"result":true})");
    EXPECT_TRUE(screen->viewerFollowsPlayer());
    EXPECT_TRUE(shown(screen, "top_left/UserPanel/ButtonUnfollow"));
    EXPECT_EQ(sentTo("/user/followers", beforeAnswer).size(), 1u);
    EXPECT_EQ(sentTo("/user/following", beforeAnswer).size(), 1u);
    EXPECT_EQ(label(screen, "top_left/UserPanel/LabelFollowersValue"), "0") << "the counters are not guessed";
}

TEST_F(SocialScreensTest, AFollowOrUnfollowShowsThePlayersNewCountersAndReadsTheFansAgainFromTheirStart)
{
    ProfileScreen* screen = push(ProfileScreen::create({{"id", "ab-cd"}, {"name", "Bob"}}));
    ASSERT_NE(screen, nullptr);
    std::unique_ptr<qz::tools::JSONNode> json(qz::tools::JSONNode::parse(
        R"({"userid":"ab-cd","nickname":"Bob","followers_count":3,"following_count":1,"worlds_shared":2})"));
    UserProfile bob(json.get());
    screen->onProfileReceived("ab-cd", true, "", &bob);
    // Three fans, p100 to p102, arrive while no tab is chosen. The list keeps them, and selecting
    // the Fans tab below draws them.
    answer(sentTo("/user/followers")[0], 200, pageJson(100, 3));
    screen->getTabs().select(ProfileScreen::TAB_FANS);
    ASSERT_EQ(screen->getScroll()->getChildrenCount(), 3);
    const std::string counter = "top_left/UserPanel/LabelFollowersValue";
    ASSERT_EQ(label(screen, counter), "3");

    // The service's counts after each change, and the fans as it lists them (newest first).
    const std::string viewerFirst = R"({"result":true,"total":4,"profiles":[)" + profileJson("me-1", "Me") + "," +
                                    profileJson("p100", "Player 100") + "," + profileJson("p101", "Player 101") + "," +
                                    profileJson("p102", "Player 102") + "]}";
    // `followers` and `tiles` are the values expected after the change, `fans` is the body the
    // service answers with when the list is read again.
    struct Change {
        const char* what;
        bool follow;
        int followers;
        std::string fans;
        int tiles;
    };
    // The rounds build on each other: the first takes the player from 3 fans to 4, the second back
    // from 4 to 3. They cannot be reordered, because unfollowing needs the follow before it.
    const std::vector<Change> changes = {
        {"follow", true, 4, viewerFirst, 4},
        {"unfollow", false, 3, pageJson(100, 3), 3},
    };
    for (const Change& change : changes) {
        const size_t before = sent.size();
        // Following is sent at once. Unfollowing first opens a question, and the request goes out
        // only when that is confirmed.
        if (change.follow) {
            screen->onFollow();
        } else {
            screen->onUnfollow();
            advance(1.0f);
            auto* confirm = dynamic_cast<UnfollowScreen*>(scene->getPopupStack().getTop());
            ASSERT_NE(confirm, nullptr) << change.what;
            confirm->onUnfollow();
            advance(1.0f);
        }
        const auto sentChange = sentTo(change.follow ? "/user/follow" : "/user/unfollow", before);
        ASSERT_EQ(sentChange.size(), 1u) << change.what;
        // This answer makes the screen ask for the counters and the fans again. Both requests stay
        // open for now, so the screen can be checked in the state between.
        answer(sentChange[0], 200, R"({"result":true})");
        EXPECT_EQ(screen->viewerFollowsPlayer(), change.follow) << change.what;
        // Works out the count before the change: 4 - 1 = 3 after a follow and 3 + 1 = 4 after an
        // unfollow. The label must keep that number until the service has sent a new one.
        EXPECT_EQ(label(screen, counter), std::to_string(change.followers + (change.follow ? -1 : 1)))
            << change.what << ": the counters are not guessed";

        const auto counters = sentTo("/profile/public", before);
        ASSERT_EQ(counters.size(), 1u) << change.what << ": the player's counters are asked for again";
        answer(counters[0], 200,
               R"({"result":true,"profile":{"userid":"ab-cd","nickname":"Bob","followers_count":)" +
                   std::to_string(change.followers) + R"(,"following_count":1,"worlds_shared":2}})");
        EXPECT_EQ(label(screen, counter), std::to_string(change.followers)) << change.what;
        // The two other counters come in the same answer and have to survive the refresh with
        // their values.
        EXPECT_EQ(label(screen, "top_left/UserPanel/LabelFollowingValue"), "1") << change.what;
        EXPECT_EQ(label(screen, "top_left/UserPanel/LabelWorldsValue"), "2") << change.what;

        const auto fans = sentTo("/user/followers", before);
        ASSERT_EQ(fans.size(), 1u) << change.what;
        // The list already holds fans, and scrolling would ask for what comes after them, at
        // offset 3 in the first round. A page from there would miss the viewer, who is listed
        // first.
        EXPECT_EQ(window(fans[0]), std::make_pair(0, 28)) << change.what << ": from the start, where the viewer is";
        answer(fans[0], 200, change.fans);
        // The new page replaces the old list. If it were appended, the first round would end with
        // 3 + 4 = 7 fans instead of 4.
        EXPECT_EQ(screen->getFollowers().size(), size_t(change.tiles)) << change.what;
        EXPECT_EQ(screen->getScroll()->getChildrenCount(), change.tiles) << change.what;
        // Tiles carry the player's id as their name, so the viewer's own tile can be looked up:
        // there after the follow, gone after the unfollow.
        EXPECT_EQ(screen->getScroll()->getChildByName("me-1") != nullptr, change.follow) << change.what;
    }

    // The fans read again come back as none: the Fans tab shows its empty state, not the tiles
    // it held.
    const size_t before = sent.size();
    screen->onUnfollow();
    advance(1.0f);
    auto* confirm = dynamic_cast<UnfollowScreen*>(scene->getPopupStack().getTop());
    ASSERT_NE(confirm, nullptr);
    confirm->onUnfollow();
    advance(1.0f);
    // at() throws when no request was sent, which fails the test instead of reading past the end
    // of an empty vector.
    answer(sentTo("/user/unfollow", before).at(0), 200, R"({"result":true})");
    // Must come second: the request for the fans is sent only by the answer to the unfollow
    // request above.
    answer(sentTo("/user/followers", before).at(0), 200, R"({"result":true,"total":0,"profiles":[]})");
    EXPECT_EQ(screen->getScroll()->getChildrenCount(), 0);
    EXPECT_TRUE(shown(screen, "top_left/EmptyStates/EmptyOtherProfile"));
}

TEST_F(SocialScreensTest, ProfileListsKeepPagesThatArriveOnAnotherTabAndTheWorldsTabOpensWithItsFirstPage)
{
    ProfileScreen* screen = push(ProfileScreen::create({{"id", "ab-cd"}}));
    ASSERT_NE(screen, nullptr);
    // Both answers come before any tab is chosen. The players are stored, but their arrival does
    // not open a tab.
    answer(sentTo("/user/following")[0], 200, pageJson(0, 9));
    answer(sentTo("/user/followers")[0], 200, pageJson(100, 3));
    EXPECT_EQ(screen->getFollowing().size(), 9u);
    EXPECT_EQ(screen->getTabs().current, ProfileScreen::TAB_NONE) << "the player lists choose no tab";

    // Worlds: a world already shown is not taken again; two copies before a rebuild are kept.
    screen->addWorld(onlineWorld("w1", 10, "Castle"));
    screen->addWorld(onlineWorld("w2", 20, "A very very long title of a world that does not fit"));
    // addWorld() only collects the worlds. This call moves them into the shown list, and since no
    // tab is chosen yet it also opens the Worlds tab.
    screen->onPageReceived();
    EXPECT_EQ(screen->getTabs().current, ProfileScreen::TAB_WORLDS);
    ASSERT_EQ(screen->getWorlds().size(), 2u);
    EXPECT_EQ(screen->getScroll()->getChildrenCount(), 2);
    // Tiles stand in the order of the worlds, so the second child belongs to "w2", the one whose
    // title is too long and gets shortened.
    auto* title = dynamic_cast<cocos2d::ui::Text*>(
        layouttree::getControl(screen->getScroll()->getChildren()[1], "ButtonWorld/LabelName"));
    ASSERT_NE(title, nullptr);
    EXPECT_NE(title->getString().find("..."), std::string::npos) << title->getString();
    screen->addWorld(onlineWorld("w1", 10, "Castle"));
    EXPECT_TRUE(screen->getIncomingWorlds().empty());
    screen->addWorld(onlineWorld("w3", 30, "Cave"));
    screen->addWorld(onlineWorld("w3", 30, "Cave"));
    EXPECT_EQ(screen->getIncomingWorlds().size(), 2u);

    // The Fans tab shows the page it holds; scrolling asks for the next one after it.
    screen->getTabs().select(ProfileScreen::TAB_FANS);
    EXPECT_EQ(screen->getScroll()->getChildrenCount(), 3);
    const size_t before = sent.size();
    // Sent twice on purpose. The second event comes while the page asked for by the first is still
    // unanswered, and must not send another request.
    screen->onScrollEvent(static_cast<int32_t>(cocos2d::ui::ScrollView::EventType::SCROLLING_BEGAN));
    screen->onScrollEvent(static_cast<int32_t>(cocos2d::ui::ScrollView::EventType::SCROLLING_BEGAN));
    const auto next = sentTo("/user/followers", before);
    ASSERT_EQ(next.size(), 1u) << "one page at a time";
    // The offset is the number of fans held, 3, so the next page continues right behind them.
    EXPECT_EQ(window(next[0]), std::make_pair(3, 28));
    // It arrives after the player went to the Friends tab: kept, not drawn, and no page more.
    screen->getTabs().select(ProfileScreen::TAB_FRIENDS);
    answer(next[0], 200, pageJson(103, 2));
    // The 3 fans held and the 2 that just came make 5, while the scroll view still has the 9 tiles
    // of the Friends tab.
    EXPECT_EQ(screen->getFollowers().size(), 5u);
    EXPECT_EQ(screen->getScroll()->getChildrenCount(), 9);
    EXPECT_TRUE(screen->isFollowersLoading());
    // The Worlds tab shows the worlds that came meanwhile first.
    screen->getTabs().select(ProfileScreen::TAB_WORLDS);
    // The 2 worlds shown before and the 2 copies of "w3" that were waiting. The waiting ones go in
    // front, so index 0 is "w3" and not "w1".
    EXPECT_EQ(screen->getWorlds().size(), 4u);
    EXPECT_EQ(screen->getWorlds()[0].getId(), "w3");
}

TEST_F(SocialScreensTest, AProfileOpenedOfflineShowsTheConnectionStateOverItsLists)
{
    // Set before the screen is created, because it has to find the player offline while it opens.
    online.online = false;
    ProfileScreen* screen = push(ProfileScreen::create({{"id", "ab-cd"}}));
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->isErrorShown());
    EXPECT_EQ(screen->getControl("top_left/EmptyStates/EmptyErrors")->getChildrenCount(), 1)
        << "the gallery's connection-lost message";
    EXPECT_FALSE(screen->getScroll()->isTouchEnabled());
    // A second state does not stack on the first.
    screen->onGalleryState(ProfileWorldsView::STATE_ERROR);
    EXPECT_EQ(screen->getControl("top_left/EmptyStates/EmptyErrors")->getChildrenCount(), 1);
    // The event alone brings the profile back: the login flag is still false here. The screen
    // drops its error state, takes touches again and asks for the first page of worlds.
    qz::tools::GlobalNotifier::getInstance().sendEvent("network_enabled_event");
    EXPECT_FALSE(screen->isErrorShown());
    EXPECT_TRUE(screen->getScroll()->isTouchEnabled());
    ASSERT_FALSE(feed.pages.empty());
    EXPECT_EQ(feed.pages.back(), std::make_pair(0, 20));
}

TEST_F(SocialScreensTest, APlayerWhoSharesNoWorldShowsTheEmptyWorldsTabNotAnError)
{
    ProfileScreen* screen = push(ProfileScreen::create({{"id", "ab-cd"}}));
    ASSERT_NE(screen, nullptr);
    // The author search finds nothing: the Worlds tab opens on its empty state.
    screen->onGalleryState(ProfileWorldsView::STATE_NO_RESULT);
    EXPECT_FALSE(screen->isErrorShown()) << "no world is no error";
    EXPECT_EQ(screen->getTabs().current, ProfileScreen::TAB_WORLDS);
    cocos2d::Node* empty = screen->getControl("top_left/EmptyStates/EmptyOtherProfile");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisible());
    // This local name hides the fixture's label() helper for the rest of the test, so the text is
    // read from the control directly.
    auto* label = dynamic_cast<cocos2d::ui::Text*>(empty->getChildByName("Label"));
    ASSERT_NE(label, nullptr);
    // Compared with the string table and not with fixed words, so a change of the wording does not
    // break the test.
    EXPECT_EQ(label->getString(), Localization::getInstance().get("ProfileScreen/EmptyOtherProfile.NoWorlds.Label"));
    // A failed search still says so.
    screen->onGalleryState(ProfileWorldsView::STATE_ERROR);
    EXPECT_TRUE(screen->isErrorShown());
}

// ---- the social hub ------------------------------------------------------------------------------

class SocialHubTest : public SocialScreensTest {
protected:
    SocialMainScreen* openHub()
    {
        SocialMainScreen* hub = push(SocialMainScreen::create());
        return hub;
    }
    // The newest request to a path, or null if there was none. It says nothing about whether that
    // request has been answered already.
    RequestPtr lastTo(const std::string& path) const
    {
        const auto found = sentTo(path);
        return found.empty() ? nullptr : found.back();
    }
    // Answers the newest poll with the given counts; the counts are totals, not additions to the
    // last ones. A new poll has to go out between two calls, otherwise the same request would be
    // completed twice. An ASSERT that fails in here leaves only this helper, and the test goes on.
    void notify(int followers, int worlds, int messages)
    {
        const RequestPtr request = lastTo("/user/notifications");
        ASSERT_NE(request, nullptr);
        answer(request, 200,
               R"({"result":true,"notifications":{"new_followers":)" + std::to_string(followers) + R"(,"new_worlds":)" +
                   std::to_string(worlds) + R"(,"unfollows":0,"messages":)" + std::to_string(messages) + "}}");
    }
};

TEST_F(SocialHubTest, TheHubPollsTheNotificationsAndItsBadgeCountsTheUnreadMessages)
{
    // Set before the hub is created, so that its polling uses the short interval from the start.
    SocialMainScreen::setPollInterval(0.5f);
    SocialMainScreen* hub = SocialMainScreen::create();
    ASSERT_NE(hub, nullptr);
    // Pushed by hand, not with push(): the second that push() lets pass is longer than two
    // intervals here, and the first poll could not be looked at alone.
    scene->getPopupStack().push(hub);
    step(2);
    ASSERT_EQ(sentTo("/user/notifications").size(), 1u) << "the first poll goes out at once";
    advance(0.3f);
    EXPECT_TRUE(hub->isPollScheduled());
    notify(0, 0, 1);
    EXPECT_TRUE(shown(hub, "top_left/TabsPlayerProfile/ButtonMessages/Notification"));
    EXPECT_EQ(label(hub, "top_left/TabsPlayerProfile/ButtonMessages/Notification/Label"), "1");

    // 0.6 seconds are more than one interval of 0.5 and less than two, so just one more poll goes
    // out.
    advance(0.6f);
    EXPECT_EQ(sentTo("/user/notifications").size(), 2u) << "the next poll after the set interval";
    // Three unread after one, on another tab: only the badge changes.
    size_t before = sent.size();
    notify(0, 0, 3);
    EXPECT_EQ(label(hub, "top_left/TabsPlayerProfile/ButtonMessages/Notification/Label"), "3");
    EXPECT_TRUE(sentTo("/message/list", before).empty());

    // On the Messages tab the inbox asks for the two newest.
    hub->getTabs().select(SocialMainScreen::TAB_MESSAGES);
    // Waits for a new poll, so that the next notify() does not answer the one already answered.
    // The mark is taken after the wait, so only requests caused by the notification are counted.
    advance(0.6f);
    before = sent.size();
    notify(0, 0, 5);
    const auto newest = sentTo("/message/list", before);
    ASSERT_EQ(newest.size(), 1u);
    auto* retrieve = dynamic_cast<qz::api::requests::messaging::Retrieve*>(newest[0].get());
    ASSERT_NE(retrieve, nullptr);
    EXPECT_EQ(retrieve->from, 0);
    EXPECT_EQ(retrieve->count, 2);

    // A new follower reloads both lists after what they hold and starts the poll again.
    hub->getTabs().select(SocialMainScreen::TAB_FRIENDS);
    advance(0.6f);
    before = sent.size();
    // The message count stays at 5, so the follower is the only news in this answer.
    notify(1, 0, 5);
    EXPECT_EQ(sentTo("/user/followers", before).size(), 1u);
    EXPECT_EQ(sentTo("/user/following", before).size(), 1u);
    EXPECT_TRUE(hub->isPollScheduled());

    hub->close();
    advance(1.0f);
    before = sent.size();
    // Three intervals of 0.5 seconds. The mark was taken after the closing had finished, so any
    // poll still scheduled would show up here.
    advance(1.5f);
    EXPECT_TRUE(sentTo("/user/notifications", before).empty()) << "no poll after the hub closed";
}

TEST_F(SocialHubTest, FriendsArriveInPagesOf28WithNewWorldCountersAndTheFirstPageOpensTheFriendsTab)
{
    SocialMainScreen* hub = openHub();
    ASSERT_NE(hub, nullptr);
    const RequestPtr first = lastTo("/user/following");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(window(first), std::make_pair(0, 28));
    EXPECT_EQ(dynamic_cast<social_requests::GetFollowers*>(first.get())->userId, "me");
    // No tab is chosen while the first page is on its way; its arrival opens the Friends tab and
    // draws one tile per player.
    answer(first, 200, pageJson(0, 28));
    EXPECT_EQ(hub->getTabs().current, SocialMainScreen::TAB_FRIENDS);
    EXPECT_EQ(hub->getScroll()->getChildrenCount(), 28);

    // A drag that begins away from the end asks for nothing; at the end it asks for the next page.
    size_t before = sent.size();
    // The list stands at its top with 28 tiles, more than fit on the screen, so the start of a
    // drag is not yet a reason to load more.
    hub->onScrollEvent(static_cast<int32_t>(cocos2d::ui::ScrollView::EventType::SCROLLING_BEGAN));
    EXPECT_TRUE(sentTo("/user/following", before).empty());
    hub->getScroll()->jumpToBottom();
    hub->onScrollEvent(static_cast<int32_t>(cocos2d::ui::ScrollView::EventType::SCROLLING_BEGAN));
    const RequestPtr second = lastTo("/user/following");
    EXPECT_EQ(window(second), std::make_pair(28, 28));
    // p28 and p29, with 3 new worlds each. The players of the first page have none.
    answer(second, 200, pageJson(28, 2, 3));
    ASSERT_EQ(hub->getFollowing().size(), 30u);
    int tiles = 0;
    // The scroll view can also hold the loading icon, which is a child like any other and has to
    // be left out of the count.
    for (cocos2d::Node* child : hub->getScroll()->getChildren()) tiles += child->getName() == "waitIcon" ? 0 : 1;
    // Seven tiles to a row: 4 full rows make 28, and the 2 left over begin the fifth.
    EXPECT_EQ(tiles, 30) << "five rows, the last with two tiles";
    cocos2d::Node* last = hub->getScroll()->getChildByName("p29");
    ASSERT_NE(last, nullptr) << "tiles are named after their player";
    EXPECT_TRUE(last->getChildByName("ContainerValue")->isVisible());
    auto* counter = dynamic_cast<cocos2d::ui::Text*>(last->getChildByName("ContainerValue")->getChildByName("Label"));
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->getString(), "3");
    EXPECT_FALSE(hub->getScroll()->getChildByName("p0")->getChildByName("ContainerValue")->isVisible());
    // The sum over all followed players: 28 with 0 and two with 3 make 6.
    EXPECT_EQ(hub->countNewWorlds(), 6);

    // More new worlds than the list knows, on the Friends tab: the followed list is refreshed.
    notify(0, 9, 0);
    const RequestPtr refresh = lastTo("/user/following");
    // 9 new worlds reported against the 6 counted from the list, so the list is out of date. It is
    // read again from the start and as far as it already reached, 30 players, instead of one page
    // of 28.
    EXPECT_EQ(window(refresh), std::make_pair(0, 30));
}

TEST_F(SocialHubTest, TheWorldsTabListsTheSavedWorldsWithTutorialArrowsUntilTheTutorialIsDone)
{
    auto profile = std::make_shared<Profile>();
    // A fresh profile has no tutorial flag set, so the Worlds tab opens in its tutorial form. The
    // test keeps its own pointer to the same profile and sets the flag there later.
    ProfileManager::getInstance().setCurrentProfile(profile);
    for (int i = 0; i < 6; ++i) {
        const std::string title = "World " + std::to_string(i);
        storage->writeStorageFile("Worlds/" + title + ".meta", R"({"version":"1.0.0","title":")" + title +
                                                                   R"(","image":")" + title + R"(.png","blob":")" +
                                                                   title + R"(.map"})");
    }
    // A record that cannot be parsed. It must not stop the others from being listed.
    storage->writeStorageFile("Worlds/Broken.meta", "{not json");
    SocialMainScreen* hub = openHub();
    ASSERT_NE(hub, nullptr);
    hub->getTabs().select(SocialMainScreen::TAB_WORLDS);
    cocos2d::ui::ScrollView* scroll = hub->getScroll();
    // Six readable records and the broken one.
    ASSERT_EQ(scroll->getChildrenCount(), 7) << "a grid for every record; the broken one stays blank";
    int arrows = 0;
    int deletes = 0;
    for (cocos2d::Node* tile : scroll->getChildren()) {
        cocos2d::Node* button = tile->getChildByName("ButtonWorld");
        // The arrow is the button's fourth child, after the thumbnail, the title and the delete button.
        arrows += button->getChildrenCount() > 3 ? 1 : 0;
        deletes += button->getChildByName("ButtonDelete")->isVisible() ? 1 : 0;
    }
    // A button without an arrow has exactly three children. The blank tile stays at three, so only
    // the six readable worlds count.
    EXPECT_EQ(arrows, 6);
    // During the tutorial the six filled tiles hide their delete button. The blank tile is never
    // filled in, so its button stays visible as the layout has it.
    EXPECT_EQ(deletes, 1) << "only the blank tile keeps the layout's look";

    profile->getFlags().setBool("FTUE_MAIN_MENU_PLAY_DONE", true);
    // The flag is read while the tiles are built, so the tab has to be selected again to show its
    // effect.
    hub->getTabs().select(SocialMainScreen::TAB_WORLDS);
    deletes = 0;
    for (cocos2d::Node* tile : scroll->getChildren())
        deletes += tile->getChildByName("ButtonWorld")->getChildByName("ButtonDelete")->isVisible() ? 1 : 0;
    // The six filled tiles now show their delete button as well, next to the blank one.
    EXPECT_EQ(deletes, 7);

    online.online = false;
    // Selecting the tab looks at the login state too, although the worlds are stored on this
    // computer.
    hub->getTabs().select(SocialMainScreen::TAB_WORLDS);
    EXPECT_EQ(scroll->getChildrenCount(), 0) << "not logged in, the tab shows the error state";
    EXPECT_TRUE(shown(hub, "top_left/EmptyStates/EmptyErrors"));
}

// The ✕ of a world opens the game's own question, about that world and named after it.
TEST_F(SocialHubTest, TheWorldsTabsDeleteAsksAboutThatWorldByName)
{
    // SetUp emptied the screen registry, so the screens this test opens are registered here.
    registerSaveScreens();
    auto profile = std::make_shared<Profile>();
    // Until the tutorial is done the tiles hide their delete button, and there would be nothing to
    // tap.
    profile->getFlags().setBool("FTUE_MAIN_MENU_PLAY_DONE", true);
    ProfileManager::getInstance().setCurrentProfile(profile);
    storage->writeStorageFile("Worlds/Dunes.meta",
                              R"({"version":"1.0.0","title":"Dunes","image":"Dunes.png","blob":"Dunes.map"})");
    SocialMainScreen* hub = openHub();
    ASSERT_NE(hub, nullptr);
    hub->getTabs().select(SocialMainScreen::TAB_WORLDS);
    ASSERT_EQ(hub->getScroll()->getChildrenCount(), 1);
    cocos2d::Node* remove =
        hub->getScroll()->getChildren().at(0)->getChildByName("ButtonWorld")->getChildByName("ButtonDelete");
    ASSERT_TRUE(remove->isVisible());
    const cocos2d::Size size = remove->getContentSize();
    // The centre of the button in its own coordinates, turned into scene coordinates. The tap goes
    // through the normal touch handling and so also proves that the button can be reached inside
    // the scroll view.
    tapAt(remove->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2)));
    advance(1.0f);
    auto* question = dynamic_cast<DeleteWorldConfirmationScreen*>(scene->getPopupStack().getTop());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->getModel().getTitle(), "Dunes");
    // The path comes from the record's "blob" with the worlds' folder in front: "Dunes.map"
    // becomes "Worlds/Dunes.map".
    EXPECT_EQ(question->getModel().getMapPath(), "Worlds/Dunes.map");
    EXPECT_EQ(label(question, "center/MainPanel/LabelInfo1"), "Delete Dunes for good? This cannot be undone.");
}

TEST_F(SocialHubTest, ConnectionLossShowsTheErrorOnceButNeverOverTheMessagesAndAGuestStaysInTheHub)
{
    SocialMainScreen* hub = openHub();
    ASSERT_NE(hub, nullptr);
    hub->getTabs().select(SocialMainScreen::TAB_MESSAGES);
    // Only the event tells of the lost network; the login flag stays true during the whole test.
    qz::tools::GlobalNotifier::getInstance().sendEvent("network_disabled_event");
    EXPECT_FALSE(hub->isErrorShown());
    EXPECT_EQ(hub->getTabs().current, SocialMainScreen::TAB_MESSAGES);

    hub->getTabs().select(SocialMainScreen::TAB_FANS);
    qz::tools::GlobalNotifier::getInstance().sendEvent("network_disabled_event");
    // The second event finds the error already shown and must not add another message to it, hence
    // the single child expected below.
    qz::tools::GlobalNotifier::getInstance().sendEvent("network_disabled_event");
    EXPECT_TRUE(hub->isErrorShown());
    // The error takes the hub from the Fans tab to the Friends tab, while the Messages tab above
    // was left as it was.
    EXPECT_EQ(hub->getTabs().current, SocialMainScreen::TAB_FRIENDS);
    EXPECT_EQ(hub->getControl("top_left/EmptyStates/EmptyErrors")->getChildrenCount(), 1);

    // The account put off: the hub stays.
    qz::tools::GlobalNotifier::getInstance().sendEvent("account_create_later");
    advance(1.0f);
    EXPECT_EQ(scene->getPopupStack().getTop(), hub);
}

// The header names the screen as the main menu's button that opens it does ("Social"), whichever
// tab is shown; the tabs name themselves.
TEST_F(SocialHubTest, TheHeaderNamesTheSocialScreenOnEveryTab)
{
    SocialMainScreen* hub = openHub();
    ASSERT_NE(hub, nullptr);
    const std::string social = Localization::getInstance().get("MainMenuPC/bottom.ButtonSocial.Text");
    // Pins the text itself. Without this the loop could pass with a wrong string on both sides.
    ASSERT_EQ(social, "Social");
    for (const int32_t tab : {SocialMainScreen::TAB_FRIENDS, SocialMainScreen::TAB_FANS, SocialMainScreen::TAB_WORLDS,
                              SocialMainScreen::TAB_MESSAGES}) {
        hub->getTabs().select(tab);
        EXPECT_EQ(label(hub, "top/Node/LabelTitle"), social) << "tab " << tab;
    }
}

// "Worlds in the gallery" counts the player's worlds in the gallery as the service tells them in
// the player's own profile ("worlds_shared"): shown when the hub opens, not reset when it has
// come in, and the next count that arrives (after the player shared one more) replaces it.
TEST_F(SocialHubTest, WorldsInTheGalleryCountsThePlayersSharedWorldsAsTheServiceTellsThem)
{
    // Builds the player's own profile with a given number of shared worlds.
    // SocialProfileManager::ownProfile has the same name but is the static that the hub reads, so
    // it is written with its class.
    const auto ownProfile = [](int shared) {
        std::unique_ptr<qz::tools::JSONNode> json(qz::tools::JSONNode::parse(
            R"({"userid":"me-1","nickname":"Ann","worlds_shared":)" + std::to_string(shared) + "}"));
        return std::make_shared<UserProfile>(json.get());
    };
    ProfileManager::getInstance().setCurrentProfile(std::make_shared<Profile>());
    // Static, so a profile left by an earlier test would show its count instead of the 0 expected
    // first.
    SocialProfileManager::ownProfile = nullptr;
    SocialMainScreen* hub = openHub();
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(label(hub, "top_left/UserPanel_0/LabelWorldsValue"), "0") << "before the service has answered";
    hub->close();
    advance(1.0f);

    // In place before the hub is created, so the count shows from the opening on, without an
    // answer having to arrive.
    SocialProfileManager::ownProfile = ownProfile(2);
    hub = openHub();
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(label(hub, "top_left/UserPanel_0/LabelWorldsValue"), "2");
    SocialProfileManager::ownProfile = ownProfile(3);
    // The id must be the viewer's own in its sanitized form for the hub to take the profile as its
    // own. The static keeps the object alive while the plain pointer is in use.
    hub->onProfileReceived(SocialProfileManager::sanitizeUserId(qz::api::getKivId()), true, "",
                           SocialProfileManager::ownProfile.get());
    EXPECT_EQ(label(hub, "top_left/UserPanel_0/LabelWorldsValue"), "3");
    EXPECT_EQ(label(hub, "top_left/UserPanel_0/LabelWinValue"), "0") << "the shares counted on this computer";
    // TearDown does not clear this one, so the test does it itself.
    SocialProfileManager::ownProfile = nullptr;
}

TEST_F(SocialHubTest, PagesThatArriveAfterTheHubFoundThePlayerOfflineLeaveTheConnectionStateOverTheLists)
{
    online.online = false;
    // With no profile from the service, the saved nickname is the only source for the name on the
    // panel.
    preferences::saveInPreferences(qz::api::KEY_PLAYER_NICK, "Builder Ann", true);
    SocialProfileManager::ownProfile = nullptr;
    SocialMainScreen* hub = openHub();
    ASSERT_NE(hub, nullptr);
    ASSERT_TRUE(hub->isErrorShown());
    // Without the service the account's own nickname stays on its panel.
    EXPECT_TRUE(shown(hub, "top_left/UserPanel_0/LabelName"));
    EXPECT_EQ(label(hub, "top_left/UserPanel_0/LabelName"), "Builder Ann");
    // The hub asked for both lists while it was built; their answers come after it showed.
    const RequestPtr followingPage = lastTo("/user/following");
    const RequestPtr followersPage = lastTo("/user/followers");
    ASSERT_NE(followingPage, nullptr);
    ASSERT_NE(followersPage, nullptr);
    // Both pages succeed although the hub has already found the player offline. Either could draw
    // its tiles or open a tab, and neither may do so over the error.
    answer(followersPage, 200, pageJson(100, 3));
    answer(followingPage, 200, pageJson(0, 5));
    EXPECT_TRUE(hub->isErrorShown());
    EXPECT_TRUE(shown(hub, "top_left/EmptyStates/EmptyErrors"));
    EXPECT_EQ(hub->getControl("top_left/EmptyStates/EmptyErrors")->getChildrenCount(), 1);
    int tiles = 0;
    for (cocos2d::Node* child : hub->getScroll()->getChildren()) tiles += child->getName() == "waitIcon" ? 0 : 1;
    EXPECT_EQ(tiles, 0) << "no players drawn under the connection state";
    EXPECT_EQ(hub->getFollowing().size(), 5u) << "the page is kept for when the network is back";

    // Back online: the state goes and the kept players show.
    online.online = true;
    // The login flag is already true again at this point, so a hub that checks it while handling
    // the event finds the player online.
    qz::tools::GlobalNotifier::getInstance().sendEvent("network_enabled_event");
    EXPECT_FALSE(hub->isErrorShown());
    EXPECT_EQ(hub->getTabs().current, SocialMainScreen::TAB_FRIENDS);
    // p4 is the last of the five players kept from the late page. They are drawn from what the hub
    // holds; the test answers no further request.
    EXPECT_NE(hub->getScroll()->getChildByName("p4"), nullptr);
}

} // namespace
