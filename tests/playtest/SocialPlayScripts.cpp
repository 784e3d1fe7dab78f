// The social side as a player meets it, with the local service running and another player
// already there: the player opens the author of a shared world (as the gallery's author name
// does), follows them and sees the world on their profile, then finds them among the Friends
// of the hub the main menu's Friends button opens. A second run writes to that player from
// their profile, reads their answer in the hub's Messages tab and opens the leaderboard.
// Pictures go to build/screenshots/play-test/social/.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "PlaySession.h"
#include "PlaySteps.h"
#include "gui/BaseScene.h"
#include "gui/PopupStack.h"
#include "gui/ScreenFactory.h"
#include "gui/menu/MainMenu.h"
#include "gui/social/InboxViewController.h"
#include "gui/social/LeaderboardScreen.h"
#include "gui/social/MessageScreens.h"
#include "gui/social/ProfileScreen.h"
#include "gui/social/SocialConfirmations.h"
#include "gui/social/SocialMainScreen.h"
#include "online/OnlineManager.h"
#include "online/api/Api.h"
#include "server/ServiceOptions.h"
#include "support/ServiceClient.h"
#include "support/ServiceProcess.h"
#include "support/TempStorage.h"
#include "ui/UIText.h"
#include "ui/UITextField.h"

namespace {

namespace stdfs = std::filesystem;
using playtest::PlaySession;
using playtest::RunResult;

// Frames enough for a login or an answer on a loaded machine (they run in real time).
constexpr int kOnlineFrames = 60 * 60;

struct SocialRun {
    testsupport::ServiceProcess service;
    std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage{"42"};
    std::string pictures;
    std::unique_ptr<testsupport::ServiceClient> author;

    explicit SocialRun(const char* folder) : pictures(playtest::screenshotFolder(repository, folder)) {}

    bool start(const std::string& nickname)
    {
        if (!service.start()) return false;
        storage.writeStorageFile(qz::api::CONFIG_FILE, "{\"base-url\": \"" + service.baseUrl() +
                                                           "\", \"handshake-salt\": \"" +
                                                           service::defaultHandshakeSalt() + "\"}");
        playtest::removeOldPictures(pictures);
        author = std::make_unique<testsupport::ServiceClient>(service);
        if (!author->signUp()) return false;
        return author
            ->post("/createaccount", "{\"nickname\":\"" + nickname + "\",\"email\":\"" + nickname + "@example.org\"}")
            .ok();
    }
};

BasePopup* top()
{
    return playtest::topPopup();
}

std::string textOf(cocos2d::Node* node)
{
    auto* text = dynamic_cast<cocos2d::ui::Text*>(node);
    return text != nullptr ? text->getString() : std::string();
}

void waitForLogin(PlaySession& session)
{
    playtest::reachMainMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    OnlineManager* online = OnlineManager::getInstance();
    ASSERT_TRUE(session.waitUntil([online] { return online->isLoggedIn(); }, kOnlineFrames))
        << "the game never logged in";
}

// The author's profile, as the gallery's author name opens it.
ProfileScreen* openAuthor(PlaySession& session, const std::string& id, const std::string& name)
{
    MainMenu* menu = playtest::runningMenu();
    if (menu == nullptr) return nullptr;
    screens::open(*menu, "ProfileScreen",
                  qz::tools::Any(std::map<std::string, std::string>{{"id", id}, {"name", name}}));
    auto* profile = dynamic_cast<ProfileScreen*>(top());
    if (profile == nullptr) return nullptr;
    session.waitUntil([profile] { return textOf(profile->getControl("top_left/UserPanel/LabelName")) != ""; },
                      kOnlineFrames);
    return profile;
}

TEST(SocialPlay, FollowingTheAuthorOfASharedWorldShowsTheWorldOnTheirProfileAndTheAuthorAmongFriends)
{
    SocialRun run("play-test/social");
    ASSERT_TRUE(run.start("Rocky")) << run.service.getError();
    const std::string picture =
        testsupport::TempStorage::readAll(run.repository + "/GameResources/GUI/LoadScreen/NoThumbnail.png");
    ASSERT_TRUE(run.author->upload("rock-1.map", "map of the rock garden").ok());
    const testsupport::ServiceReply image = run.author->upload("rock-1.png", picture, "image/png");
    ASSERT_TRUE(image.ok());
    const std::string owner = image.text("path").substr(0, image.text("path").find('/'));
    const testsupport::ServiceReply shared =
        run.author->post("/query", "{\"action\":\"create\",\"entity\":\"public_worlds\",\"game_version\":\"1.0.0(1)\","
                                   "\"id\":\"rock-1\",\"body\":{\"title\":"
                                   "\"Rock garden\",\"blob\":\"" +
                                       owner + "/rock-1.map\",\"image\":\"" + image.text("path") +
                                       "\",\"tags\":[],\"public\":1,\"revision\":2,\"version\":\"1.0.0(1)\"}}");
    ASSERT_EQ(shared.status, 200) << shared.body;
    const std::string authorId = run.author->kivid;

    const RunResult result = playtest::playOnce(
        run.repository, run.storage.storageBase(), run.pictures,
        [authorId](PlaySession& session) {
            waitForLogin(session);
            if (::testing::Test::HasFatalFailure()) return;
            ProfileScreen* profile = openAuthor(session, authorId, "Rocky");
            ASSERT_NE(profile, nullptr) << "no profile screen";
            ASSERT_TRUE(session.waitUntil([profile] { return profile->getWorlds().size() == 1; }, kOnlineFrames))
                << "the author's world never reached the profile";
            session.frames(30);
            session.screenshot("author-profile");
            cocos2d::Node* follow = profile->getControl("top_left/UserPanel/ButtonFollow");
            ASSERT_TRUE(session.waitUntil([follow] { return follow->isVisible(); }, kOnlineFrames));
            ASSERT_TRUE(session.clickNode(follow)) << "no Follow button";
            ASSERT_TRUE(session.waitUntil([profile] { return profile->viewerFollowsPlayer(); }, kOnlineFrames))
                << "the follow was not answered";
            ASSERT_TRUE(session.waitUntil(
                [profile] { return profile->getControl("top_left/UserPanel/ButtonUnfollow")->isVisible(); }, 60));
            // The world's tile carries its title.
            cocos2d::Node* tile = profile->getScroll()->getChildren().front();
            EXPECT_EQ(textOf(layouttree::getControl(tile, "ButtonWorld/LabelName")), "Rock garden");
            session.frames(30);
            session.screenshot("followed");

            ASSERT_TRUE(session.clickNode(profile->getControl("top/Node/ButtonBack")));
            ASSERT_TRUE(session.waitUntil([] { return top() == nullptr; }, 120));
            MainMenu* menu = playtest::runningMenu();
            ASSERT_TRUE(session.clickNode(menu->getControl("bottom/ButtonSocial"))) << "no Friends button";
            ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<SocialMainScreen*>(top()) != nullptr; }, 120))
                << "the Friends button did not open the hub";
            auto* hub = dynamic_cast<SocialMainScreen*>(top());
            ASSERT_TRUE(session.waitUntil(
                [hub, authorId] { return hub->getScroll()->getChildByName(authorId) != nullptr; }, kOnlineFrames))
                << "the author is not among the Friends";
            session.frames(30);
            session.screenshot("hub-friends");
        },
        playtest::RunEnd::CloseWindow);
    if (playtest::cannotDraw(result)) GTEST_SKIP() << "no off-screen GL context on this machine";
    playtest::expectCleanEnd(result, "following an author");
}

TEST(SocialPlay, AMessageGoesToAnotherPlayerTheirAnswerArrivesAndTheLeaderboardOpens)
{
    SocialRun run("play-test/social-messages");
    ASSERT_TRUE(run.start("Pebble")) << run.service.getError();
    const std::string authorId = run.author->kivid;
    testsupport::ServiceClient* author = run.author.get();

    const RunResult result = playtest::playOnce(
        run.repository, run.storage.storageBase(), run.pictures,
        [authorId, author](PlaySession& session) {
            waitForLogin(session);
            if (::testing::Test::HasFatalFailure()) return;
            ProfileScreen* profile = openAuthor(session, authorId, "Pebble");
            ASSERT_NE(profile, nullptr);
            cocos2d::Node* follow = profile->getControl("top_left/UserPanel/ButtonFollow");
            ASSERT_TRUE(session.waitUntil([follow] { return follow->isVisible(); }, kOnlineFrames));
            ASSERT_TRUE(session.clickNode(follow));
            ASSERT_TRUE(session.waitUntil([profile] { return profile->viewerFollowsPlayer(); }, kOnlineFrames));
            ASSERT_TRUE(session.clickNode(profile->getControl("top_left/TabsOtherPlayer/ButtonSentMessages")))
                << "no Write button";
            ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<MessageComposeScreen*>(top()) != nullptr; }, 120))
                << "Write did not open the compose screen";
            session.typeText("Nice rocks! <b>Hi</b>");
            session.frames(10);
            session.screenshot("compose");
            ASSERT_TRUE(session.clickNode(top()->getControl("center/ButtonSend")));
            ASSERT_TRUE(
                session.waitUntil([] { return dynamic_cast<MessageSentScreen*>(top()) != nullptr; }, kOnlineFrames))
                << "the message was not sent";
            session.screenshot("sent");
            // The other player reads it and answers.
            const testsupport::ServiceReply inbox = author->post("/message/list", "{\"from\":0,\"count\":10}");
            EXPECT_NE(inbox.body.find("Nice rocks! <b>Hi</b>"), std::string::npos) << inbox.body;
            const std::string me = qz::api::getKivId();
            ASSERT_TRUE(author
                            ->post("/message/send",
                                   "{\"kivid\":\"" + me + "\",\"content\":" +
                                       testsupport::jsonText(R"({"senderName":"Pebble","recipientName":"You",)"
                                                             R"("subject":"","content":"Thanks, come again!"})") +
                                       "}")
                            .ok());
            ASSERT_TRUE(session.clickNode(top()->getControl("center/MainPanel/ButtonOk")));
            ASSERT_TRUE(session.waitUntil([profile] { return top() == profile; }, 120));
            ASSERT_TRUE(session.clickNode(profile->getControl("top/Node/ButtonBack")));
            ASSERT_TRUE(session.waitUntil([] { return top() == nullptr; }, 120));

            ASSERT_TRUE(session.clickNode(playtest::runningMenu()->getControl("bottom/ButtonSocial")));
            ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<SocialMainScreen*>(top()) != nullptr; }, 120));
            auto* hub = dynamic_cast<SocialMainScreen*>(top());
            ASSERT_TRUE(session.clickNode(hub->getControl("top_left/TabsPlayerProfile/ButtonMessages")));
            ASSERT_TRUE(session.waitUntil([] { return InboxViewController::messages().size() >= 2; }, kOnlineFrames))
                << "the inbox did not show both messages";
            EXPECT_EQ(InboxViewController::messages().front()->from, authorId) << "the newest first";
            session.frames(30);
            session.screenshot("inbox");

            ASSERT_TRUE(session.clickNode(hub->getControl("top_left/UserPanel_0/ButtonScoreCup")));
            ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<LeaderboardScreen*>(top()) != nullptr; }, 120))
                << "the cups button did not open the leaderboard";
            session.frames(60);
            session.screenshot("leaderboard");
        },
        playtest::RunEnd::CloseWindow);
    if (playtest::cannotDraw(result)) GTEST_SKIP() << "no off-screen GL context on this machine";
    playtest::expectCleanEnd(result, "messages and the leaderboard");
}

} // namespace
