// The whole game's online chapters. With the local service running, two players on computers
// of their own (a storage folder each, one service): the first makes an account through the
// settings' screens (a password asked for by mail, read in the mail and typed), paints a world,
// saves and shares it; the second makes an account too, finds the world in the gallery from the
// main menu, plays it, rates it, and writes to its author from the author's profile; the first,
// started again, reads the message in the social hub and opens the fans' leaderboard, where the
// players stand. With the service stopped, the menu shows its offline sign and the gallery,
// quests and login methods their offline state, a world is still painted and saved, Quit ends
// the program cleanly and a second start finds the world.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "PlaySession.h"
#include "PlaySteps.h"
#include "PlayerPace.h"
#include "WholeGame.h"
#include "gui/BasePopup.h"
#include "gui/BaseScene.h"
#include "gui/LayoutTree.h"
#include "gui/PopupStack.h"
#include "gui/editor/LoadWorld.h"
#include "gui/editor/SaveWorldCoordinator.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "gui/menu/MainMenu.h"
#include "gui/online/GalleryPopups.h"
#include "gui/online/WorldDetailScreen.h"
#include "gui/online/WorldsGallery.h"
#include "gui/quests/DailyQuestsScreen.h"
#include "gui/social/InboxViewController.h"
#include "gui/social/LeaderboardScreen.h"
#include "gui/social/MessageScreens.h"
#include "gui/social/ProfileScreen.h"
#include "gui/social/SocialConfirmations.h"
#include "gui/social/SocialMainScreen.h"
#include "gui/widgets/KRVScrollView.h"
#include "modes/GameMode.h"
#include "online/OnlineManager.h"
#include "online/api/Api.h"
#include "server/ServiceOptions.h"
#include "support/ServiceClient.h"
#include "support/ServiceProcess.h"
#include "support/TempStorage.h"
#include "ui/UIText.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

namespace {

namespace stdfs = std::filesystem;
using playtest::PlaySession;
using playtest::RunResult;
using playtest::screenStep;

using playtest::kServiceFrames;

constexpr const char* kAuthorAddress = "ada@example.org";
constexpr const char* kAuthorNickname = "Ada";
constexpr const char* kVisitorAddress = "bruno@example.org";
constexpr const char* kVisitorNickname = "Bruno";
constexpr const char* kSharedTitle = "Walk dunes";
constexpr const char* kMessage = "Lovely dunes, Ada!";
constexpr const char* kOfflineTitle = "Offline garden";

// The player's configuration names the service (a stopped one's port for the offline chapter).
void nameTheService(testsupport::TempStorage& storage, const std::string& baseUrl)
{
    storage.writeStorageFile(qz::api::CONFIG_FILE, "{\"base-url\": \"" + baseUrl + "\", \"handshake-salt\": \"" +
                                                       service::defaultHandshakeSalt() + "\"}");
}

// The layouts of the open popups, bottom first.
std::string popupLayouts()
{
    std::string layouts;
    if (BaseScene* scene = playtest::currentScene())
        for (BasePopup* popup : scene->getPopupStack().getPopups()) layouts += popup->getLoadedLayout() + " ";
    return layouts;
}

// The first visible node of that name under a root (depth first), or null: a screen's title.
cocos2d::Node* visibleNamed(cocos2d::Node* root, const std::string& name)
{
    if (root == nullptr || !root->isVisible()) return nullptr;
    if (root->getName() == name) return root;
    for (cocos2d::Node* child : root->getChildren())
        if (cocos2d::Node* found = visibleNamed(child, name)) return found;
    return nullptr;
}

cocos2d::Node* titleOfTop()
{
    return visibleNamed(playtest::topPopup(), "LabelTitle");
}

std::string textOf(const cocos2d::Node* node)
{
    auto* text = dynamic_cast<const cocos2d::ui::Text*>(node);
    return text != nullptr ? text->getString() : std::string();
}

// The menu after the intro, logged in to the service.
void reachTheMenuOnline(PlaySession& session)
{
    playtest::reachTheMenuLoggedIn(session);
    if (::testing::Test::HasFatalFailure()) return;
    session.frames(30);
    screenStep(session, "menu-online", playtest::runningMenu()->getControl("center/ButtonWorlds"));
}

// From the menu, at a person's pace: the settings, Log in, the invitation's log in, e-mail, the
// address; its password asked for, a new one by mail ("Forgot it?"), read in the player's mail
// and typed, which makes the account; its nickname; back on the menu with the account made.
void makeAnAccount(PlaySession& session, const testsupport::ServiceProcess& service, const std::string& address,
                   const std::string& nickname, bool pictures)
{
    // The steps' pictures under this chapter's names (the account made is pictured always).
    const std::map<std::string, const char*> names = {{"settings", "settings"},
                                                      {"login-methods", "login-methods"},
                                                      {"address", "address-typed"},
                                                      {"password-asked", "password-asked"},
                                                      {"password-mailed", "password-mailed"},
                                                      {"password-typed", "mailed-password-typed"},
                                                      {"nickname", "nickname-typed"},
                                                      {"account-made", "account-made"}};
    const playtest::StepPicture picture = [&session, &names, pictures](const char* step, cocos2d::Node*) {
        const auto name = names.find(step);
        if (name != names.end() && (pictures || name->first == "account-made"))
            screenStep(session, name->second, titleOfTop());
    };
    playtest::Pace pace(session);
    playtest::openTheLoginMethods(session, pace, picture);
    if (::testing::Test::HasFatalFailure()) return;
    playtest::logInWithTheAddress(session, pace, address, picture);
    if (::testing::Test::HasFatalFailure()) return;
    playtest::createTheAccount(
        session, pace, [&service, address] { return service.mailedPassword(address); }, nickname, picture);
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_TRUE(OnlineManager::getInstance()->isAccountCreated());
    EXPECT_EQ(qz::api::getPlayerNickname(), nickname);
    playtest::pressOnTop(session, pace, "RegisterMailSuccessfullScreen", "center/MainPanel/ButtonContinue");
    if (::testing::Test::HasFatalFailure()) return;
    playtest::closePopups(session);
    ASSERT_TRUE(session.waitUntil([] { return playtest::topPopup() == nullptr; }, 120))
        << playtest::topPopupLayout() << " stays";
}

// The search's only result found (its tile titled, pictured under `picture` unless empty), then
// its detail popup.
void openTheOnlyResult(PlaySession& session, const char* picture)
{
    playtest::openTheOnlyResult(session, kSharedTitle, [&session, picture](const char*, cocos2d::Node* name) {
        if (*picture == '\0') return;
        EXPECT_EQ(textOf(name), kSharedTitle) << "the tile's title";
        screenStep(session, picture, name);
    });
}

// The social hub from the menu's Friends button.
SocialMainScreen* openTheHub(PlaySession& session)
{
    if (!session.clickNode(playtest::runningMenu()->getControl("bottom/ButtonSocial"))) {
        ADD_FAILURE() << "no Friends button";
        return nullptr;
    }
    if (!session.waitUntil([] { return dynamic_cast<SocialMainScreen*>(playtest::topPopup()) != nullptr; }, 120)) {
        ADD_FAILURE() << "the Friends button did not open the hub (" << popupLayouts() << ")";
        return nullptr;
    }
    session.frames(40);
    return dynamic_cast<SocialMainScreen*>(playtest::topPopup());
}

// Escape until no popup is left over the menu.
void backToTheMenu(PlaySession& session)
{
    for (int i = 0; i < 5 && playtest::topPopup() != nullptr; ++i) {
        session.key(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE);
        session.frames(40);
    }
    ASSERT_EQ(playtest::topPopup(), nullptr) << playtest::topPopupLayout() << " stays over the menu";
    ASSERT_NE(playtest::runningMenu(), nullptr);
}

// A new world with a row of sand painted and settled, saved under the title.
void paintAndSave(PlaySession& session, const std::string& title, playtest::CellMap* frozen)
{
    playtest::paintSandInANewWorld(session);
    if (::testing::Test::HasFatalFailure()) return;
    // The sand settles first, so the world that opens later holds it where it was saved.
    session.seconds(5.0f);
    screenStep(session, "painted");
    playtest::saveUnderANewTitle(session, title, "", frozen);
    if (::testing::Test::HasFatalFailure()) return;
    playtest::declineAccountInvitation(session);
    ASSERT_TRUE(session.waitUntil(playtest::saveOver, kServiceFrames)) << "the save did not end";
    session.frames(20);
    screenStep(session, "saved");
}

// ---------------------------------------------------------------- 12 online

// The author: an account made through the screens, a world painted, saved and shared; Quit.
void makeAccountAndShare(PlaySession& session, const testsupport::ServiceProcess& service)
{
    reachTheMenuOnline(session);
    if (::testing::Test::HasFatalFailure()) return;
    makeAnAccount(session, service, kAuthorAddress, kAuthorNickname, true);
    if (::testing::Test::HasFatalFailure()) return;
    paintAndSave(session, kSharedTitle, nullptr);
    if (::testing::Test::HasFatalFailure()) return;
    playtest::waitForTheCloudId(session);
    if (::testing::Test::HasFatalFailure()) return;

    // World, Share: the sharing terms are agreed to on their screen, then the upload.
    playtest::shareFromTheWorldPopup(
        session, [&session](const char* step, cocos2d::Node*) { screenStep(session, step, titleOfTop()); });
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(session.waitUntil([] { return playtest::topPopupLayout() == "DisclaimerScreen"; }, 120))
        << "no sharing terms (" << playtest::topPopupLayout() << ")";
    session.frames(30);
    screenStep(session, "sharing-terms", titleOfTop());
    ASSERT_TRUE(session.clickNode(playtest::topPopup()->getControl("center/MainPanel/ButtonAgree")));
    ASSERT_TRUE(session.waitUntil([] { return currentGameBoard()->getWorldModel().isPublic; }, kServiceFrames))
        << "the share did not end (" << playtest::topPopupLayout() << ")";
    session.frames(30);
    screenStep(session, "shared", titleOfTop());
    playtest::closePopups(session);
    playtest::leaveToTheMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    playtest::quitFromTheMenu(session);
}

// The visitor: an account of their own, the world (an author's green hills) found in the gallery, played, rated; the
// author's profile from the world's detail, followed, and a message written to them.
void findPlayRateAndWrite(PlaySession& session, const testsupport::ServiceProcess& service)
{
    reachTheMenuOnline(session);
    if (::testing::Test::HasFatalFailure()) return;
    makeAnAccount(session, service, kVisitorAddress, kVisitorNickname, false);
    if (::testing::Test::HasFatalFailure()) return;

    playtest::openTheGallery(session);
    if (::testing::Test::HasFatalFailure()) return;
    session.frames(90); // the dim over the menu fades in over a second and a half
    // The first page shows the shared world among the newest: a tile's title drawn.
    screenStep(session, "gallery", visibleNamed(playtest::galleryOnTop()->getGrid(), "LabelName"));
    playtest::searchTheGallery(session, "walk dunes");
    if (::testing::Test::HasFatalFailure()) return;
    openTheOnlyResult(session, "found");
    if (::testing::Test::HasFatalFailure()) return;
    cocos2d::Node* name = playtest::topPopup()->getControl("center/MainPanel/ContainerDescription/LabelName");
    EXPECT_EQ(textOf(name), kSharedTitle);
    screenStep(session, "world-detail", name);

    // Play: the map comes from the service and the world opens with its sand.
    playtest::playFromTheDetail(session);
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_GT(playtest::boardCells().size(), 200u) << "the shared world's ground";
    screenStep(session, "playing-the-shared-world");
    playtest::leaveToTheMenu(session);
    if (::testing::Test::HasFatalFailure()) return;

    // The gallery again (the search kept), the detail, four stars.
    playtest::openTheGallery(session);
    if (::testing::Test::HasFatalFailure()) return;
    openTheOnlyResult(session, "");
    if (::testing::Test::HasFatalFailure()) return;
    playtest::rateFromTheDetail(
        session, 4, [&session](const char*, cocos2d::Node*) { screenStep(session, "four-stars", titleOfTop()); });
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(
        session.waitUntil([] { return dynamic_cast<WorldDetailScreen*>(playtest::topPopup()) != nullptr; }, 120))
        << "the rating did not go back to the detail (" << playtest::topPopupLayout() << ")";
    session.frames(30);

    // The author's profile from the detail; Write asks to follow first.
    cocos2d::Node* author = playtest::topPopup()->getControl("center/MainPanel/ButtonUser");
    ASSERT_TRUE(session.clickNode(author)) << "no author button";
    ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<ProfileScreen*>(playtest::topPopup()) != nullptr; }, 120))
        << "the author button did not open the profile";
    auto* profile = dynamic_cast<ProfileScreen*>(playtest::topPopup());
    ASSERT_TRUE(session.waitUntil([profile] { return profile->getWorlds().size() == 1; }, kServiceFrames))
        << "the author's world never reached the profile";
    session.frames(60);
    cocos2d::Node* authorName = profile->getControl("top_left/UserPanel/LabelName");
    EXPECT_EQ(textOf(authorName), kAuthorNickname);
    screenStep(session, "author-profile", authorName);
    ASSERT_TRUE(session.clickNode(profile->getControl("top_left/TabsOtherPlayer/ButtonSentMessages")))
        << "no Write button";
    playtest::Pace pace(session);
    playtest::pressOnTop(session, pace, "FollowUserConfirm", "center/MainPanel/ButtonFollow");
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(session.waitUntil([profile] { return profile->viewerFollowsPlayer(); }, kServiceFrames))
        << "the follow was not answered";
    ASSERT_TRUE(session.waitUntil([profile] { return playtest::topPopup() == profile; }, 120));
    session.frames(30);
    ASSERT_TRUE(session.clickNode(profile->getControl("top_left/TabsOtherPlayer/ButtonSentMessages")));
    ASSERT_TRUE(
        session.waitUntil([] { return dynamic_cast<MessageComposeScreen*>(playtest::topPopup()) != nullptr; }, 120))
        << "Write did not open the compose screen";
    session.frames(30);
    session.typeText(kMessage);
    session.frames(10);
    screenStep(session, "message-written", playtest::topPopup()->getControl("center/UserID"));
    ASSERT_TRUE(session.clickNode(playtest::topPopup()->getControl("center/ButtonSend")));
    ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<MessageSentScreen*>(playtest::topPopup()) != nullptr; },
                                  kServiceFrames))
        << "the message was not sent";
    session.frames(40);
    screenStep(session, "message-sent", titleOfTop());
    ASSERT_TRUE(session.clickNode(playtest::topPopup()->getControl("center/MainPanel/ButtonOk")));
    session.frames(30);
    backToTheMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    playtest::quitFromTheMenu(session);
}

// The author: an account; the visitor follows them and writes. The hub's Messages tab, the
// message opened and read, the visitor's profile from the row and followed back; the fans'
// leaderboard shows both players.
void readTheMessageAndTheLeaderboard(PlaySession& session, const testsupport::ServiceProcess& service,
                                     testsupport::ServiceClient& visitor)
{
    reachTheMenuOnline(session);
    if (::testing::Test::HasFatalFailure()) return;
    makeAnAccount(session, service, kAuthorAddress, kAuthorNickname, false);
    if (::testing::Test::HasFatalFailure()) return;
    // Meanwhile, on the visitor's computer: a follow and a message.
    const std::string me = qz::api::getKivId();
    ASSERT_TRUE(visitor.post("/user/follow", "{\"userid\":\"" + me + "\"}").ok());
    ASSERT_TRUE(
        visitor
            .post("/message/send", "{\"kivid\":\"" + me + "\",\"content\":" +
                                       testsupport::jsonText(std::string("{\"senderName\":\"") + kVisitorNickname +
                                                             "\",\"recipientName\":\"" + kAuthorNickname +
                                                             "\",\"subject\":\"\",\"content\":\"" + kMessage + "\"}") +
                                       "}")
            .ok());
    SocialMainScreen* hub = openTheHub(session);
    ASSERT_NE(hub, nullptr);
    screenStep(session, "hub", hub->getControl("top_left/UserPanel_0/LabelName"));
    ASSERT_TRUE(session.clickNode(hub->getControl("top_left/TabsPlayerProfile/ButtonMessages")));
    ASSERT_TRUE(session.waitUntil(
        [hub] { return hub->getTabs().current == SocialMainScreen::TAB_MESSAGES && hub->getInbox().isActive(); }, 120))
        << "the Messages tab did not open";
    ASSERT_TRUE(session.waitUntil([] { return !InboxViewController::messages().empty(); }, kServiceFrames))
        << "the inbox shows no message";
    session.frames(40);
    // The message's row opens it: the inbox's list hangs in the tab's panel.
    cocos2d::Node* row = nullptr;
    if (cocos2d::Node* panel = hub->getControl("top_left/Messages"))
        for (cocos2d::Node* child : panel->getChildren())
            if (auto* list = dynamic_cast<KRVScrollView*>(child))
                for (const KRVScrollView::CellRecord& record : list->getCells())
                    if (record.bound && record.item == 0) row = record.cell->getChildByName("Container");
    ASSERT_NE(row, nullptr) << "no message row";
    screenStep(session, "inbox", layouttree::getControl(row, "Info/Preview"));
    EXPECT_TRUE(InboxViewController::messages().front()->unread) << "not read yet";
    ASSERT_TRUE(session.clickNode(row));
    ASSERT_TRUE(
        session.waitUntil([] { return dynamic_cast<MessageDetailScreen*>(playtest::topPopup()) != nullptr; }, 120))
        << "the row did not open the message";
    session.frames(40);
    auto* detail = dynamic_cast<MessageDetailScreen*>(playtest::topPopup());
    cocos2d::Node* preview = detail->getControl("center/MainPanel/Preview");
    EXPECT_NE(textOf(preview).find(kMessage), std::string::npos) << "the message's text: " << textOf(preview);
    EXPECT_EQ(textOf(detail->getControl("center/MainPanel/UserID")), kVisitorNickname);
    screenStep(session, "message-read", preview);
    EXPECT_FALSE(InboxViewController::messages().front()->unread) << "the message is read";
    ASSERT_TRUE(session.clickNode(detail->getControl("center/MainPanel/ButtonClose")));
    ASSERT_TRUE(session.waitUntil([hub] { return playtest::topPopup() == hub; }, 120));
    session.frames(20);

    // The row's picture opens the visitor's profile: followed back.
    ASSERT_TRUE(session.clickNode(row->getChildByName("Thumbnail"))) << "no picture on the row";
    ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<ProfileScreen*>(playtest::topPopup()) != nullptr; }, 120))
        << "the row's picture did not open the visitor's profile (" << popupLayouts() << ")";
    auto* profile = dynamic_cast<ProfileScreen*>(playtest::topPopup());
    cocos2d::Node* follow = profile->getControl("top_left/UserPanel/ButtonFollow");
    ASSERT_TRUE(session.waitUntil([follow] { return follow->isVisible(); }, kServiceFrames)) << "no Follow button";
    session.frames(30);
    cocos2d::Node* visitorName = profile->getControl("top_left/UserPanel/LabelName");
    EXPECT_EQ(textOf(visitorName), kVisitorNickname);
    screenStep(session, "visitor-profile", visitorName);
    ASSERT_TRUE(session.clickNode(follow));
    ASSERT_TRUE(session.waitUntil([profile] { return profile->viewerFollowsPlayer(); }, kServiceFrames))
        << "the follow was not answered";
    session.frames(30);
    ASSERT_TRUE(session.clickNode(profile->getControl("top/Node/ButtonBack")));
    ASSERT_TRUE(session.waitUntil([hub] { return playtest::topPopup() == hub; }, 120));
    session.frames(30);

    // The fans' board: the author, followed by the visitor.
    ASSERT_TRUE(session.clickNode(hub->getControl("top_left/UserPanel_0/ButtonScoreFans")));
    ASSERT_TRUE(
        session.waitUntil([] { return dynamic_cast<LeaderboardScreen*>(playtest::topPopup()) != nullptr; }, 120))
        << "the fans button did not open the leaderboard";
    auto* board = dynamic_cast<LeaderboardScreen*>(playtest::topPopup());
    ASSERT_TRUE(session.waitUntil(
        [board] {
            cocos2d::Node* rows = board->getControl("center/MainPanel/ContainerLeaders/ScrollView");
            return rows != nullptr && rows->getChildrenCount() > 0;
        },
        kServiceFrames))
        << "the board's rows never came";
    ASSERT_TRUE(session.waitUntil(
        [board] { return board->getControl("center/MainPanel/ContainerLeaders/ScrollView")->getChildrenCount() >= 2; },
        kServiceFrames))
        << "the board does not show both players";
    session.frames(60);
    screenStep(session, "leaderboard", titleOfTop());
    backToTheMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    playtest::quitFromTheMenu(session);
}

struct OnlineChapter {
    testsupport::ServiceProcess service;
    std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage{"42"};

    bool start()
    {
        if (!service.start()) return false;
        nameTheService(storage, service.baseUrl());
        return true;
    }

    // Another player on a computer of their own, with an account of that nickname.
    std::unique_ptr<testsupport::ServiceClient> otherPlayer(const std::string& nickname, const std::string& address)
    {
        auto client = std::make_unique<testsupport::ServiceClient>(service);
        if (!client->signUp()) return nullptr;
        if (!client->post("/createaccount", "{\"nickname\":\"" + nickname + "\",\"email\":\"" + address + "\"}").ok())
            return nullptr;
        return client;
    }
};

// What the service's search finds: `hit` is its only result (null, and a failure, when it finds
// not exactly one); the reply holds it.
struct FoundWorld {
    testsupport::ServiceReply reply;
    const qz::tools::JSONNode* hit = nullptr;
};

FoundWorld foundWorld(testsupport::ServiceProcess& service, const std::string& term)
{
    FoundWorld found;
    testsupport::ServiceClient reader(service);
    if (!reader.signUp()) {
        ADD_FAILURE() << "no reader";
        return found;
    }
    found.reply =
        reader.post("/world/search", "{\"term\":\"" + term + "\",\"difficulty\":\"all\",\"from\":0,\"size\":10}");
    const qz::tools::JSONNode* hits = found.reply.get("hits");
    if (found.reply.ok() && hits != nullptr && hits->as_array().size() == 1)
        found.hit = hits->as_array()[0];
    else
        ADD_FAILURE() << "the search for " << term << ": " << found.reply.body;
    return found;
}

TEST(WholeGame, 12_APlayerMakesAnAccountThroughTheScreensPaintsAWorldAndSharesIt)
{
    OnlineChapter chapter;
    ASSERT_TRUE(chapter.start()) << chapter.service.getError();
    const std::string pictures = playtest::wholeGameChapter(chapter.repository, 12, "a-online-account-and-share");
    const RunResult result = playtest::playOnce(
        chapter.repository, chapter.storage.storageBase(), pictures,
        [&chapter](PlaySession& session) { makeAccountAndShare(session, chapter.service); }, playtest::RunEnd::Finish);
    if (playtest::cannotDraw(result)) GTEST_SKIP() << "no off-screen GL context on this machine";
    playtest::expectCleanEnd(result, "the account and the share");

    // Anybody's search finds the world, under its author's nickname, with the map the game saved.
    const FoundWorld found = foundWorld(chapter.service, "walk dunes");
    if (const qz::tools::JSONNode* world = found.hit) {
        EXPECT_EQ(world->get("title")->as_string(), kSharedTitle);
        testsupport::ServiceClient reader(chapter.service);
        ASSERT_TRUE(reader.signUp());
        const testsupport::ServiceReply map = reader.get("/getplayerfile/" + world->get("blob")->as_string());
        ASSERT_EQ(map.status, 200);
        EXPECT_EQ(map.body,
                  testsupport::TempStorage::readAll(chapter.storage.storage() + "Worlds/" + kSharedTitle + ".map"));
    }
    playtest::writeWholeGameIndex(chapter.repository);
    playtest::expectStepPictures(pictures, 16);
}

TEST(WholeGame, 12b_AnotherPlayerFindsTheWorldInTheGalleryPlaysRatesItAndWritesToItsAuthor)
{
    OnlineChapter chapter;
    ASSERT_TRUE(chapter.start()) << chapter.service.getError();
    // The author on their computer has shared a world (the share itself is the chapter before).
    std::unique_ptr<testsupport::ServiceClient> author = chapter.otherPlayer(kAuthorNickname, kAuthorAddress);
    ASSERT_NE(author, nullptr);
    const std::string map =
        testsupport::TempStorage::readAll(chapter.repository + "/GameResources/PresetWorlds/OnCreate.map");
    const std::string picture =
        testsupport::TempStorage::readAll(chapter.repository + "/GameResources/GUI/LoadScreen/NoThumbnail.png");
    ASSERT_FALSE(map.empty() || picture.empty());
    const testsupport::ServiceReply mapFile = author->upload(std::string(kSharedTitle) + ".map", map);
    const testsupport::ServiceReply image = author->upload(std::string(kSharedTitle) + ".png", picture, "image/png");
    ASSERT_TRUE(mapFile.ok() && image.ok());
    const std::string body = "{\"title\":\"" + std::string(kSharedTitle) +
                             "\",\"blob\":" + testsupport::jsonText(mapFile.text("path")) +
                             ",\"image\":" + testsupport::jsonText(image.text("path")) +
                             ",\"tags\":[],\"revision\":2,\"version\":\"1.0.0(1)\",\"public\":";
    auto query = [](const std::string& entity, const std::string& rest) {
        return "{\"action\":\"create\",\"entity\":\"" + entity + "\",\"game_version\":\"1.0.0(1)\"," + rest + "}";
    };
    const std::string id = author->post("/query", query("world", "\"body\":" + body + "0}")).text("_id");
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(
        author
            ->post("/query", query("public_worlds", "\"id\":" + testsupport::jsonText(id) + ",\"body\":" + body + "1}"))
            .ok());

    const std::string pictures = playtest::wholeGameChapter(chapter.repository, 12, "b-online-gallery-rate-write");
    const RunResult result = playtest::playOnce(
        chapter.repository, chapter.storage.storageBase(), pictures,
        [&chapter](PlaySession& session) { findPlayRateAndWrite(session, chapter.service); }, playtest::RunEnd::Finish);
    if (playtest::cannotDraw(result)) GTEST_SKIP() << "no off-screen GL context on this machine";
    playtest::expectCleanEnd(result, "the gallery visit");

    // The service holds the four stars, and the author's inbox the message.
    const FoundWorld found = foundWorld(chapter.service, "walk dunes");
    if (const qz::tools::JSONNode* world = found.hit) {
        EXPECT_EQ(world->get("rating")->as_double(), 4.0);
        EXPECT_EQ(world->get("rating_count")->as_double(), 1.0);
    }
    const testsupport::ServiceReply inbox = author->post("/message/list", "{\"from\":0,\"count\":10}");
    EXPECT_NE(inbox.body.find(kMessage), std::string::npos) << inbox.body;
    playtest::writeWholeGameIndex(chapter.repository);
    playtest::expectStepPictures(pictures, 11);
}

TEST(WholeGame, 12c_TheAuthorReadsTheMessageFollowsBackAndSeesBothOnTheLeaderboard)
{
    OnlineChapter chapter;
    ASSERT_TRUE(chapter.start()) << chapter.service.getError();
    std::unique_ptr<testsupport::ServiceClient> visitor = chapter.otherPlayer(kVisitorNickname, kVisitorAddress);
    ASSERT_NE(visitor, nullptr);
    testsupport::ServiceClient* other = visitor.get();
    const std::string pictures = playtest::wholeGameChapter(chapter.repository, 12, "c-online-message-and-leaderboard");
    const RunResult result = playtest::playOnce(
        chapter.repository, chapter.storage.storageBase(), pictures,
        [&chapter, other](PlaySession& session) { readTheMessageAndTheLeaderboard(session, chapter.service, *other); },
        playtest::RunEnd::Finish);
    if (playtest::cannotDraw(result)) GTEST_SKIP() << "no off-screen GL context on this machine";
    playtest::expectCleanEnd(result, "the reading");
    playtest::writeWholeGameIndex(chapter.repository);
    playtest::expectStepPictures(pictures, 8);
}

// ---------------------------------------------------------------- 13 offline

// The menu after the intro, the login over and failed: its offline sign drawn.
void reachTheMenuOffline(PlaySession& session, const char* picture)
{
    playtest::reachMainMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    OnlineManager* online = OnlineManager::getInstance();
    ASSERT_TRUE(session.waitUntil([online] { return online->hasReportedLogin(); }, kServiceFrames))
        << "no login outcome";
    EXPECT_FALSE(online->isLoggedIn());
    session.frames(30);
    cocos2d::Node* sign = playtest::runningMenu()->getControl("top/OfflineSign/Back/Label");
    ASSERT_NE(sign, nullptr) << "the menu has no offline sign";
    EXPECT_FALSE(textOf(sign).empty()) << "the offline sign says nothing";
    screenStep(session, picture, sign);
}

// The gallery, the quests and the account's login methods, each saying it is offline, and the
// Friends hub under the account invitation a guest meets there; then a world painted and saved; Quit.
void offlineEntriesAndASave(PlaySession& session, const std::string& cellsFile)
{
    reachTheMenuOffline(session, "menu-offline");
    if (::testing::Test::HasFatalFailure()) return;

    // The gallery: its lost-connection message.
    ASSERT_TRUE(session.clickNode(playtest::runningMenu()->getControl("center/ButtonWorlds"))) << "no gallery button";
    ASSERT_TRUE(session.waitUntil(
        [] {
            return playtest::galleryOnTop() != nullptr &&
                   playtest::galleryOnTop()->getShownMessage() == "LostConectionMessage";
        },
        240))
        << "the gallery does not say it is offline";
    session.frames(40);
    cocos2d::Node* lost = visibleNamed(playtest::galleryOnTop()->getControl("center/Empty"), "LabelEmpty");
    EXPECT_FALSE(textOf(lost).empty()) << "the gallery's message";
    screenStep(session, "gallery-offline", lost);
    backToTheMenu(session);
    if (::testing::Test::HasFatalFailure()) return;

    // The Friends hub: a guest meets the account invitation over it (the hub's connection error
    // stays under the invitation: the picture shows the hub and the invitation). Declined, the
    // hub closes with the invitation.
    ASSERT_TRUE(session.clickNode(playtest::runningMenu()->getControl("bottom/ButtonSocial"))) << "no Friends button";
    ASSERT_TRUE(session.waitUntil([] { return playtest::topPopupLayout() == "CreateAccount2"; }, 120))
        << "no invitation over the hub (" << popupLayouts() << ")";
    auto* hub = dynamic_cast<SocialMainScreen*>(playtest::currentScene()->getPopupStack().getPrevious());
    ASSERT_NE(hub, nullptr) << "the invitation is not over the hub (" << popupLayouts() << ")";
    ASSERT_TRUE(session.waitUntil([hub] { return hub->isErrorShown(); }, 240)) << "the hub does not say it is offline";
    session.frames(40);
    cocos2d::Node* error = visibleNamed(hub->getControl("top_left/EmptyStates/EmptyErrors"), "LabelEmpty");
    EXPECT_FALSE(textOf(error).empty()) << "the hub's message";
    cocos2d::Node* hubTitle = playtest::titleLabel(hub);
    ASSERT_NE(hubTitle, nullptr) << "the hub has no title";
    const playtest::Picture invited = screenStep(session, "friends-hub-under-the-account-invitation", titleOfTop());
    EXPECT_TRUE(playtest::glyphsShown(session, invited, hubTitle)) << "the hub's title is not drawn";
    playtest::Pace pace(session);
    playtest::pressOnTop(session, pace, "CreateAccount2", "center/MainPanel/ButtonGuest");
    if (::testing::Test::HasFatalFailure()) return;
    session.frames(30);
    backToTheMenu(session);
    if (::testing::Test::HasFatalFailure()) return;

    // The quests: the slots give way to the lost-connection message.
    ASSERT_TRUE(session.clickNode(playtest::runningMenu()->getControl("bottom/ButtonQuests"))) << "no Quests button";
    ASSERT_TRUE(session.waitUntil(
        [] {
            auto* quests = dynamic_cast<DailyQuestsScreen*>(playtest::topPopup());
            return quests != nullptr && quests->isMessageShown();
        },
        kServiceFrames))
        << "the quests do not say they are offline (" << playtest::topPopupLayout() << ")";
    session.frames(40);
    cocos2d::Node* message = playtest::topPopup()->getControl("center/MainPanel/Container/Empty/Label");
    EXPECT_FALSE(textOf(message).empty()) << "the quests' message";
    screenStep(session, "quests-offline", message);
    backToTheMenu(session);
    if (::testing::Test::HasFatalFailure()) return;

    // The account: the settings' Log in leads to the login methods, every one disabled.
    playtest::openTheLoginMethods(session, pace, nullptr);
    if (::testing::Test::HasFatalFailure()) return;
    session.frames(10);
    BasePopup* methods = playtest::topPopup();
    cocos2d::Node* mail = methods->getControl("center/MainPanel/ButtonSocial2/Disabled");
    EXPECT_TRUE(mail != nullptr && mail->isVisible()) << "the e-mail method is not shown disabled";
    screenStep(session, "account-offline", titleOfTop());
    session.clickNode(methods->getControl("center/MainPanel/ButtonSocial2"));
    session.frames(10);
    EXPECT_EQ(playtest::topPopupLayout(), "LoginMethodScreen") << "a disabled method does nothing";
    backToTheMenu(session);
    if (::testing::Test::HasFatalFailure()) return;

    // Painting and saving still work.
    playtest::CellMap frozen;
    paintAndSave(session, kOfflineTitle, &frozen);
    if (::testing::Test::HasFatalFailure()) return;
    playtest::writeCells(cellsFile, frozen);
    playtest::leaveToTheMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    playtest::quitFromTheMenu(session);
}

// The second start: the world list holds the world, and it opens with its sand.
void findTheWorldAgain(PlaySession& session, const std::string& cellsFile)
{
    reachTheMenuOffline(session, "menu-again");
    if (::testing::Test::HasFatalFailure()) return;
    LoadWorld* list = playtest::openWorldList(session);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(session.waitUntil([list] { return playtest::tileOf(list, kOfflineTitle) != nullptr; }, 240))
        << "the world is not in the list";
    session.frames(60);
    cocos2d::Node* tile = playtest::tileOf(list, kOfflineTitle);
    screenStep(session, "world-kept", tile->getChildByName("LabelWorldName"));
    const playtest::CellMap expected = playtest::readCells(cellsFile);
    ASSERT_FALSE(expected.empty()) << "the first start left no board to compare with";
    ASSERT_TRUE(session.clickNode(tile));
    ASSERT_TRUE(session.waitUntil([] { return playtest::grid() != nullptr && Gameplay::getCurrent() != nullptr; }, 240))
        << "the world did not open";
    // The board as it opens, before its grains move on.
    const playtest::CellMap opened = playtest::boardCells();
    EXPECT_EQ(playtest::countByElement(opened), playtest::countByElement(expected));
    EXPECT_GT(playtest::sameShare(expected, opened), 0.97)
        << "saved " << playtest::describe(playtest::countByElement(expected)) << ", opened "
        << playtest::describe(playtest::countByElement(opened));
    session.frames(60);
    playtest::closePopups(session);
    ASSERT_EQ(playtest::topPopup(), nullptr) << popupLayouts();
    screenStep(session, "world-opened");
    playtest::leaveToTheMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    playtest::quitFromTheMenu(session);
}

TEST(WholeGame, 13_WithTheServiceStoppedTheOnlineEntriesSayOfflineAndAWorldIsStillSavedAndKept)
{
    // The player's configuration names a service whose port nothing listens on any more.
    testsupport::ServiceProcess service;
    ASSERT_TRUE(service.start()) << service.getError();
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage{"42"};
    nameTheService(storage, service.baseUrl());
    service.stop();
    const std::string cellsFile = storage.storage() + "saved-cells.txt";
    const std::string pictures = playtest::wholeGameChapter(repository, 13, "offline");

    const RunResult first = playtest::playOnce(
        repository, storage.storageBase(), pictures,
        [&cellsFile](PlaySession& session) { offlineEntriesAndASave(session, cellsFile); }, playtest::RunEnd::Finish);
    if (playtest::cannotDraw(first)) GTEST_SKIP() << "no off-screen GL context on this machine";
    playtest::expectCleanEnd(first, "the offline start");
    playtest::expectSavedFiles(storage.storage() + "Worlds/", kOfflineTitle);
    if (::testing::Test::HasFailure()) return;

    constexpr int kFirstStartPictures = 9;
    const RunResult second = playtest::playOnce(
        repository, storage.storageBase(), pictures,
        [&cellsFile](PlaySession& session) { findTheWorldAgain(session, cellsFile); }, playtest::RunEnd::Finish,
        kFirstStartPictures + 1);
    playtest::expectCleanEnd(second, "the second offline start");
    playtest::writeWholeGameIndex(repository);
    playtest::expectStepPictures(pictures, kFirstStartPictures + 4);
}

} // namespace
