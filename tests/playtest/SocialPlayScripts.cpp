// The social side as a player meets it, with the local service running and another player
// already there: the player finds that player's shared world in the gallery, opens its author
// from the world's detail popup, follows them and sees the world on their profile, then finds
// them among the Friends of the hub the main menu's Friends button opens. A second run writes to that player from
// their profile, reads their answer in the hub's Messages tab and opens the leaderboard.
// Pictures go to build/screenshots/play-test/social/.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CampaignLevels.h"
#include "PlaySession.h"
#include "PlaySteps.h"
#include "gui/BaseScene.h"
#include "gui/PopupStack.h"
#include "gui/menu/MainMenu.h"
#include "gui/online/WorldDetailScreen.h"
#include "gui/online/WorldsGallery.h"
#include "gui/social/InboxViewController.h"
#include "gui/social/LeaderboardScreen.h"
#include "gui/social/MessageScreens.h"
#include "gui/social/ProfileScreen.h"
#include "gui/social/SocialConfirmations.h"
#include "gui/social/SocialMainScreen.h"
#include "gui/widgets/KRVScrollView.h"
#include "online/OnlineManager.h"
#include "online/api/Api.h"
#include "progress/Profile.h"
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

// Everything one run needs, with the service and the files alive until the test ends. Members are
// built in the order they are declared and destroyed in reverse, so the author's client goes
// before the service it was made with. start() must have succeeded before shareAWorld() or any use
// of author, which is null until then.
struct SocialRun {
    testsupport::ServiceProcess service;
    std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage{"42"};
    std::string pictures;
    std::unique_ptr<testsupport::ServiceClient> author;

    // The folder's path is built from repository, which is ready here only because it is declared
    // before pictures; swapping the two would read a string that is not yet constructed.
    explicit SocialRun(const char* folder) : pictures(playtest::screenshotFolder(repository, folder)) {}

    // The service with the other player's account (`nickname`) on it; this player has an account
    // of their own and is past the tutorial, so that every button of the menu answers.
    bool start(const std::string& nickname)
    {
        // The service comes first: its address goes into the config below, and both accounts are
        // made on it. A false return stops the test through its ASSERT_TRUE.
        if (!service.start()) return false;
        // The salt is taken from the service's own default, so that the game and the service work
        // from the same one. The name before :: is looked up among namespaces and types only, so
        // service:: means the namespace although a member has the same name.
        storage.writeStorageFile(qz::api::CONFIG_FILE, "{\"base-url\": \"" + service.baseUrl() +
                                                           "\", \"handshake-salt\": \"" +
                                                           service::defaultHandshakeSalt() + "\"}");
        playtest::removeOldPictures(pictures);
        if (!playtest::writeAccountHolder(storage, service, "Visitor")) return false;
        playtest::writeProfileSave(storage.storage(), playtest::kTutorialDoneFlags);
        // Made only now because it is built from the running service. The sign-up has to come
        // before /createaccount, which is posted through the same client.
        author = std::make_unique<testsupport::ServiceClient>(service);
        if (!author->signUp()) return false;
        // The nickname is pasted into the JSON as it is, unlike the titles, which go through
        // jsonText; it also becomes the first part of the email. It must therefore be a plain word
        // such as Rocky, without quotes, backslashes or spaces.
        return author
            ->post("/createaccount", "{\"nickname\":\"" + nickname + "\",\"email\":\"" + nickname + "@example.org\"}")
            .ok();
    }

    // A world of the other player's, saved in their list and then published under the same id,
    // as the game's share does; empty when the service refused a step.
    std::string shareAWorld(const std::string& title)
    {
        const std::string picture =
            testsupport::TempStorage::readAll(repository + "/GameResources/GUI/LoadScreen/NoThumbnail.png");
        // The stored map is just a short text, for example "map of Rock garden". That is enough
        // for the gallery, the detail popup and the profile, which these tests open, but such a
        // world is not meant to be played. The picture is a real PNG of the game's.
        const testsupport::ServiceReply map = author->upload(title + ".map", "map of " + title);
        const testsupport::ServiceReply image = author->upload(title + ".png", picture, "image/png");
        // Checked before the paths in the replies are used, so that no world is made pointing at a
        // file the service did not take.
        if (!map.ok() || !image.ok()) return "";
        // The text is left open after "public": on purpose, and each caller closes it: body + "0}"
        // makes the private copy and body + "1}" the public one. Everything else stays the same in
        // both.
        const std::string body = "{\"title\":" + testsupport::jsonText(title) +
                                 ",\"blob\":" + testsupport::jsonText(map.text("path")) +
                                 ",\"image\":" + testsupport::jsonText(image.text("path")) +
                                 ",\"tags\":[],\"revision\":2,\"version\":\"1.0.0(1)\",\"public\":";
        // Wraps one create request and adds the closing brace itself, so rest must be complete
        // members without one. For "world" the result reads
        // {"action":"create","entity":"world","game_version":"1.0.0(1)","body":{...,"public":0}}.
        auto query = [](const std::string& entity, const std::string& rest) {
            return "{\"action\":\"create\",\"entity\":\"" + entity + "\",\"game_version\":\"1.0.0(1)\"," + rest + "}";
        };
        // The private copy is made first because its reply brings the id that the public one has
        // to carry. A reply without an id stops here.
        const std::string id = author->post("/query", query("world", "\"body\":" + body + "0}")).text("_id");
        if (id.empty()) return "";
        const testsupport::ServiceReply shared = author->post(
            "/query", query("public_worlds", "\"id\":" + testsupport::jsonText(id) + ",\"body\":" + body + "1}"));
        return shared.status == 200 ? id : "";
    }
};

// Null when no popup is shown, which the tests use to tell that the player is back on the bare
// menu.
BasePopup* top()
{
    return playtest::topPopup();
}

// A null node or one that is not a Text gives an empty string, so a missing label shows up as a
// failed comparison instead of a crash.
std::string textOf(cocos2d::Node* node)
{
    auto* text = dynamic_cast<cocos2d::ui::Text*>(node);
    return text != nullptr ? text->getString() : std::string();
}

void waitForLogin(PlaySession& session)
{
    playtest::reachMainMenu(session);
    // A failed ASSERT in a helper leaves only that helper. Each caller has to ask for the fatal
    // failure itself, here and after waitForLogin, or the script would go on without a menu or a
    // login.
    if (::testing::Test::HasFatalFailure()) return;
    OnlineManager* online = OnlineManager::getInstance();
    // The wait is up to 3600 frames, a minute at sixty frames a second, and ends as soon as the
    // login is there.
    ASSERT_TRUE(session.waitUntil([online] { return online->isLoggedIn(); }, kOnlineFrames))
        << "the game never logged in";
}

// The profile has arrived (its scores are known), and the popup has slid in.
ProfileScreen* settledProfile(PlaySession& session)
{
    auto* profile = dynamic_cast<ProfileScreen*>(top());
    if (profile == nullptr) return nullptr;
    // The "cups" entry is the sign that the data has come. The wait's outcome is not looked at:
    // when it runs out the profile is returned all the same, and null means only that the top
    // popup is not a profile.
    session.waitUntil([profile] { return profile->getData().count("cups") != 0; }, kOnlineFrames);
    session.frames(60);
    return profile;
}

// Null also while another popup lies over the gallery, so waiting for it after a Back press waits
// until the gallery is on top again.
WorldsGallery* shownGallery()
{
    return dynamic_cast<WorldsGallery*>(top());
}

// From the menu: the gallery, a search for the world's title, its only result's detail popup,
// and the author button there, which opens the author's profile.
ProfileScreen* openAuthorFromTheGallery(PlaySession& session, const std::string& title)
{
    // This function returns a pointer, and the ASSERT macros need a void function. Steps that must
    // not be passed over therefore use ADD_FAILURE and return nullptr, which the tests then assert
    // on.
    EXPECT_TRUE(session.clickNode(playtest::runningMenu()->getControl("center/ButtonWorlds"))) << "no gallery button";
    if (!session.waitUntil([] { return shownGallery() != nullptr && shownGallery()->isEntered(); }, 120)) {
        ADD_FAILURE() << "the gallery did not open";
        return nullptr;
    }
    session.frames(5);
    // The click puts the typing into the search field. The title is typed in lower case, "rock
    // garden" for "Rock garden", so the test also needs a search that ignores case.
    EXPECT_TRUE(session.clickNode(shownGallery()->getControl("top/Node/Container/Search/Container/TextField")));
    session.frames(2);
    session.typeText(title);
    session.key(cocos2d::EventKeyboard::KeyCode::KEY_ENTER);
    // Gives the button of the single result, or null while the answer is not in. It asks for the
    // gallery and its grid afresh on every call, as it is polled frame after frame and either may
    // not be there yet.
    auto onlyResult = []() -> cocos2d::Node* {
        WorldsGallery* gallery = shownGallery();
        if (gallery == nullptr || gallery->getGrid() == nullptr || gallery->getLoadedWorlds().size() != 1)
            return nullptr;
        // The list of loaded worlds can be ready before a cell shows it, so the cell must also be
        // bound, and bound to item 0, before its button is worth clicking.
        for (const KRVScrollView::CellRecord& record : gallery->getGrid()->getCells())
            if (record.bound && record.item == 0) return record.cell->getChildByName("ButtonWorld");
        return nullptr;
    };
    if (!session.waitUntil([&onlyResult] { return onlyResult() != nullptr; }, kOnlineFrames)) {
        ADD_FAILURE() << "the search did not find the world alone";
        return nullptr;
    }
    session.frames(10);
    // Looked up again after the ten frames instead of being kept from the wait, so the click goes
    // to the cell that shows the world now.
    EXPECT_TRUE(session.clickNode(onlyResult()));
    if (!session.waitUntil([] { return dynamic_cast<WorldDetailScreen*>(top()) != nullptr; }, 120)) {
        ADD_FAILURE() << "no detail popup";
        return nullptr;
    }
    session.frames(30);
    cocos2d::Node* author = top()->getControl("center/MainPanel/ButtonUser");
    EXPECT_TRUE(author != nullptr && author->isVisible()) << "no author button";
    EXPECT_TRUE(session.clickNode(author));
    if (!session.waitUntil([] { return dynamic_cast<ProfileScreen*>(top()) != nullptr; }, 120)) {
        ADD_FAILURE() << "the author button did not open the profile";
        return nullptr;
    }
    return settledProfile(session);
}

// The world is shared before the game starts, so the gallery has it from the first search. Each
// step waits for its own result, as answers from the service come some frames after the click.
TEST(SocialPlay, FollowingTheAuthorOfASharedWorldShowsTheWorldOnTheirProfileAndTheAuthorAmongFriends)
{
    SocialRun run("play-test/social");
    ASSERT_TRUE(run.start("Rocky")) << run.service.getError();
    ASSERT_FALSE(run.shareAWorld("Rock garden").empty());
    const std::string authorId = run.author->kivid;

    const RunResult result = playtest::playOnce(
        run.repository, run.storage.storageBase(), run.pictures,
        [authorId](PlaySession& session) {
            waitForLogin(session);
            if (::testing::Test::HasFatalFailure()) return;
            ProfileScreen* profile = openAuthorFromTheGallery(session, "rock garden");
            ASSERT_NE(profile, nullptr) << "no profile screen";
            // Ties the open profile to the account that shared the world; the screen's type alone
            // would also fit the player's own profile.
            EXPECT_EQ(profile->getData().at("id"), authorId);
            // The worlds are waited for apart from the scores that settledProfile waits for.
            // Exactly one is expected because the author shared one.
            ASSERT_TRUE(session.waitUntil([profile] { return profile->getWorlds().size() == 1; }, kOnlineFrames))
                << "the author's world never reached the profile";
            session.frames(30);
            session.screenshot("author-profile");
            cocos2d::Node* follow = profile->getControl("top_left/UserPanel/ButtonFollow");
            // The button exists before it is shown, so the click waits until it is visible.
            ASSERT_TRUE(session.waitUntil([follow] { return follow->isVisible(); }, kOnlineFrames));
            ASSERT_TRUE(session.clickNode(follow)) << "no Follow button";
            // The long wait is for the service's answer. The swap to the Unfollow button, checked
            // next, is the screen's own work and gets only 60 frames.
            ASSERT_TRUE(session.waitUntil([profile] { return profile->viewerFollowsPlayer(); }, kOnlineFrames))
                << "the follow was not answered";
            ASSERT_TRUE(session.waitUntil(
                [profile] { return profile->getControl("top_left/UserPanel/ButtonUnfollow")->isVisible(); }, 60));
            // The world's tile carries its title.
            cocos2d::Node* tile = profile->getScroll()->getChildren().front();
            EXPECT_EQ(textOf(layouttree::getControl(tile, "ButtonWorld/LabelName")), "Rock garden");
            session.frames(30);
            session.screenshot("followed");

            // Back to the gallery below the profile, and from there to the menu.
            ASSERT_TRUE(session.clickNode(profile->getControl("top/Node/ButtonBack")));
            // The profile is left behind here, so its pointer and follow are not used past this
            // step.
            ASSERT_TRUE(session.waitUntil([] { return shownGallery() != nullptr; }, 120));
            session.frames(30);
            ASSERT_TRUE(session.clickNode(shownGallery()->getControl("top/Node/ButtonBack")));
            // Both halves are needed: no popup on top, and the main menu as the running scene,
            // since the next click takes its button from that menu.
            ASSERT_TRUE(session.waitUntil([] { return top() == nullptr && playtest::runningMenu() != nullptr; }, 240));
            session.frames(30);
            MainMenu* menu = playtest::runningMenu();
            ASSERT_TRUE(session.clickNode(menu->getControl("bottom/ButtonSocial"))) << "no Friends button";
            ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<SocialMainScreen*>(top()) != nullptr; }, 120))
                << "the Friends button did not open the hub";
            auto* hub = dynamic_cast<SocialMainScreen*>(top());
            // The rows of the hub's scroll are named by account id, so finding a child called
            // authorId is finding the author among the Friends.
            ASSERT_TRUE(session.waitUntil(
                [hub, authorId] { return hub->getScroll()->getChildByName(authorId) != nullptr; }, kOnlineFrames))
                << "the author is not among the Friends";
            session.frames(30);
            session.screenshot("hub-friends");
        },
        playtest::RunEnd::CloseWindow);
    // GTEST_SKIP leaves the test, so a machine that cannot draw is reported as skipped and the end
    // of the run is not judged.
    if (playtest::cannotDraw(result)) GTEST_SKIP() << "no off-screen GL context on this machine";
    playtest::expectCleanEnd(result, "following an author");
}

TEST(SocialPlay, AMessageGoesToAnotherPlayerTheirAnswerArrivesAndTheLeaderboardOpens)
{
    // A folder of its own, as start() clears the old pictures from the folder it is given and
    // would otherwise do so to those of the test above.
    SocialRun run("play-test/social-messages");
    ASSERT_TRUE(run.start("Pebble")) << run.service.getError();
    // The player comes to Pebble through a world of theirs in the gallery.
    ASSERT_FALSE(run.shareAWorld("Pebble beach").empty());
    const std::string authorId = run.author->kivid;
    // A plain pointer for the script to copy, since a unique_ptr cannot be copied into it. The run
    // keeps the ownership and outlives playOnce.
    testsupport::ServiceClient* author = run.author.get();

    const RunResult result = playtest::playOnce(
        run.repository, run.storage.storageBase(), run.pictures,
        [authorId, author](PlaySession& session) {
            waitForLogin(session);
            if (::testing::Test::HasFatalFailure()) return;
            ProfileScreen* profile = openAuthorFromTheGallery(session, "pebble beach");
            ASSERT_NE(profile, nullptr) << "no profile screen";
            EXPECT_EQ(profile->getData().at("id"), authorId);
            cocos2d::Node* follow = profile->getControl("top_left/UserPanel/ButtonFollow");
            ASSERT_TRUE(session.waitUntil([follow] { return follow->isVisible(); }, kOnlineFrames));
            ASSERT_TRUE(session.clickNode(follow));
            ASSERT_TRUE(session.waitUntil([profile] { return profile->viewerFollowsPlayer(); }, kOnlineFrames));
            ASSERT_TRUE(session.clickNode(profile->getControl("top_left/TabsOtherPlayer/ButtonSentMessages")))
                << "no Write button";
            ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<MessageComposeScreen*>(top()) != nullptr; }, 120))
                << "Write did not open the compose screen";
            // Typed without a click on a field first, so the compose screen has to take the
            // keyboard by itself when it opens. The tags are there to show that markup in a
            // message travels as ordinary text.
            session.typeText("Nice rocks! <b>Hi</b>");
            session.frames(10);
            session.screenshot("compose");
            ASSERT_TRUE(session.clickNode(top()->getControl("center/ButtonSend")));
            ASSERT_TRUE(
                session.waitUntil([] { return dynamic_cast<MessageSentScreen*>(top()) != nullptr; }, kOnlineFrames))
                << "the message was not sent";
            session.frames(40);
            session.screenshot("sent");
            // The other player reads it and answers.
            const testsupport::ServiceReply inbox = author->post("/message/list", "{\"from\":0,\"count\":10}");
            // Compares with the raw reply, so the text has to arrive character for character; tags
            // stripped or turned into entities on the way would fail here.
            EXPECT_NE(inbox.body.find("Nice rocks! <b>Hi</b>"), std::string::npos) << inbox.body;
            // Asked inside the session, after the login, because this is the id of the player the
            // game is logged in as, to whom the answer is addressed.
            const std::string me = qz::api::getKivId();
            // The content is itself a JSON object sent as a string. The two raw literals join into
            // one text, and jsonText quotes and escapes it, so the outer body stays valid JSON.
            ASSERT_TRUE(author
                            ->post("/message/send",
                                   "{\"kivid\":\"" + me + "\",\"content\":" +
                                       testsupport::jsonText(R"({"senderName":"Pebble","recipientName":"You",)"
                                                             R"("subject":"","content":"Thanks, come again!"})") +
                                       "}")
                            .ok());
            ASSERT_TRUE(session.clickNode(top()->getControl("center/MainPanel/ButtonOk")));
            // Compared by pointer: the profile opened earlier must be on top again, with both the
            // notice and the compose screen gone.
            ASSERT_TRUE(session.waitUntil([profile] { return top() == profile; }, 120));
            // Back to the gallery below the profile, and from there to the menu.
            ASSERT_TRUE(session.clickNode(profile->getControl("top/Node/ButtonBack")));
            ASSERT_TRUE(session.waitUntil([] { return shownGallery() != nullptr; }, 120));
            session.frames(30);
            ASSERT_TRUE(session.clickNode(shownGallery()->getControl("top/Node/ButtonBack")));
            ASSERT_TRUE(session.waitUntil([] { return top() == nullptr && playtest::runningMenu() != nullptr; }, 240));
            session.frames(30);

            ASSERT_TRUE(session.clickNode(playtest::runningMenu()->getControl("bottom/ButtonSocial")));
            ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<SocialMainScreen*>(top()) != nullptr; }, 120));
            auto* hub = dynamic_cast<SocialMainScreen*>(top());
            session.frames(60);
            ASSERT_TRUE(session.clickNode(hub->getControl("top_left/TabsPlayerProfile/ButtonMessages")));
            ASSERT_TRUE(session.waitUntil(
                [hub] {
                    // The tab being chosen is not enough; the inbox must also be active before its
                    // messages are waited for.
                    return hub->getTabs().current == SocialMainScreen::TAB_MESSAGES && hub->getInbox().isActive();
                },
                120))
                << "the Messages tab did not open";
            // Two at least: the message written above and the answer to it. The wait also makes
            // the front() below valid, as the list is then not empty.
            ASSERT_TRUE(session.waitUntil([] { return InboxViewController::messages().size() >= 2; }, kOnlineFrames))
                << "the inbox did not show both messages";
            // The answer was sent last, so with the newest first the front message comes from the
            // author and not from the player.
            EXPECT_EQ(InboxViewController::messages().front()->from, authorId) << "the newest first";
            session.frames(30);
            session.screenshot("inbox");

            // The other player has a score on today's cups board.
            ASSERT_TRUE(
                author->post("/leaderboard/submitscore", R"({"ids":["cups","cups_daily"],"score":420,"op":"set"})")
                    .ok());
            // Pressed only after the author's score is accepted, so the board has a row to show
            // when it opens.
            ASSERT_TRUE(session.clickNode(hub->getControl("top_left/UserPanel_0/ButtonScoreCup")));
            ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<LeaderboardScreen*>(top()) != nullptr; }, 120))
                << "the cups button did not open the leaderboard";
            auto* board = dynamic_cast<LeaderboardScreen*>(top());
            ASSERT_TRUE(session.waitUntil(
                [board] {
                    // The container is looked up on each try and may still be null; an empty one
                    // does not count either, as the rows come with the service's answer.
                    auto* rows = board->getControl("center/MainPanel/ContainerLeaders/ScrollView");
                    return rows != nullptr && rows->getChildrenCount() > 0;
                },
                kOnlineFrames))
                << "the board's rows never came";
            session.frames(60);
            session.screenshot("leaderboard");
        },
        playtest::RunEnd::CloseWindow);
    if (playtest::cannotDraw(result)) GTEST_SKIP() << "no off-screen GL context on this machine";
    playtest::expectCleanEnd(result, "messages and the leaderboard");
}

} // namespace
