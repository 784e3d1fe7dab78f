// The daily quests screen against the game's own service on loopback: an editor marks shared
// worlds as quests, the screen asks for a quest per slot, caches its description, fetches its
// map and thumbnail, counts down a won quest's renewal on a scripted server clock, refuses a
// quest id that cannot name a file, starts a quest 0.2 s after the waiting screen when its map
// is here, and offers the retry dialog when the map cannot come.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "gui/DialogFixture.h"
#include "foundation/FileSystem.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/Localization.h"
#include "gui/editor/SaveDialogs.h"
#include "gui/dialogs/GenericDialogs.h"
#include "gui/online/WorldsGallery.h"
#include "gui/quests/DailyQuestsScreen.h"
#include "online/OnlineManager.h"
#include "online/api/Api.h"
#include "online/api/ApiRequest.h"
#include "online/api/requests/SendFile.h"
#include "online/api/Authorizer.h"
#include "online/transport/RequestCoordinator.h"
#include "progress/Profile.h"
#include "server/ServiceOptions.h"
#include "progress/ProfileHost.h"
#include "progress/ProfileManager.h"
#include "support/EventRecorder.h"
#include "support/HostScope.h"
#include "support/RestClientHarness.h"
#include "support/ServiceClient.h"
#include "support/ServiceProcess.h"
#include "world/WorldModel.h"

namespace {

constexpr int64_t kNow = 1'800'000'000;

// The server's clock as the test sets it.
class QuestClock : public ProfileHost {
public:
    int64_t getServerTime() const override { return now; }
    int64_t now = kNow;
};

// Logged in to the service (the REST client of the harness is).
class LoggedIn : public OnlineManager {
public:
    bool isLoggedIn() const override { return true; }
};

std::string fileText(const std::string& path)
{
    return testsupport::TempStorage::readAll(path);
}

class DailyQuestsServiceTest : public guitest::DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        service = std::make_unique<testsupport::ServiceProcess>(testsupport::ServiceProcess::Options{
            testsupport::ServiceBackend::Sqlite, false, testsupport::RestClientHarness::serviceArguments(), ""});
        ASSERT_TRUE(service->start()) << service->getError();
        client = std::make_unique<testsupport::RestClientHarness>(service->baseUrl());
        ASSERT_EQ(client->login(), qz::api::AuthStatus::Authorized);
        // The player of this installation is also the quests' author and their editor.
        ASSERT_TRUE(service->administer({"--grant-editor", qz::api::getKivId()}));
        OnlineManager::setInstance(&online);
        profile = Profile::createDefault();
        for (const char* flag : {"FTUE_MAIN_MENU_PLAY_DONE", "FTUE_MAIN_MENU_CREATE_DONE"})
            profile->getFlags().setBool(flag, true);
        ProfileManager::getInstance().setCurrentProfile(profile);
    }
    void TearDown() override
    {
        stack().closeAll();
        step(30);
        ProfileManager::getInstance().setCurrentProfile(nullptr);
        OnlineManager::setInstance(nullptr);
        WorldsGallery::services() = saved;
        client.reset();
        service.reset();
        DialogFixture::TearDown();
    }

    // A request of the game's client, run to its answer; its answer's object.
    const qz::tools::JSONNode* ask(const std::string& path, const std::string& body)
    {
        lastAnswer = qz::api::Api::call(path, body, qz::api::Completion());
        EXPECT_TRUE(client->runUntilDone(lastAnswer)) << path;
        EXPECT_EQ(lastAnswer->state, qz::api::ApiRequest::OK) << path << " " << body;
        return lastAnswer->response.get();
    }
    std::string upload(std::string name, const std::string& bytes)
    {
        // Stored names are file names: no blanks.
        for (char& c : name) {
            if (c == ' ') c = '_';
        }
        client->storage.writeStorageFile("uploads/" + name, bytes);
        auto send = qz::api::Api::call<qz::api::requests::files::SendFile>(fs::getStoragePath("uploads/" + name), name,
                                                                           "bytes/octetstream", qz::api::Completion());
        EXPECT_TRUE(client->runUntilDone(send));
        EXPECT_FALSE(send->storedPath.empty()) << name;
        return send->storedPath;
    }
    // A world shared by the player and marked as a quest by the editor; returns its id.
    std::string shareQuest(const std::string& title, const std::string& map, const std::string& picture,
                           const std::string& difficulty = "easy")
    {
        const std::string body = "{\"title\":" + testsupport::jsonText(title) +
                                 ",\"blob\":" + testsupport::jsonText(upload(title + ".map", map)) +
                                 ",\"image\":" + testsupport::jsonText(upload(title + ".png", picture)) +
                                 ",\"tags\":[],\"revision\":1,\"public\":1,\"version\":\"1.0.0(1)\"}";
        const qz::tools::JSONNode* saved =
            ask("/query", "{\"action\":\"create\",\"entity\":\"world\",\"body\":" + body + "}");
        const std::string id =
            saved != nullptr && saved->contains_node_at_key("_id") ? saved->get("_id")->as_string() : "";
        EXPECT_FALSE(id.empty());
        ask("/query", "{\"action\":\"create\",\"entity\":\"public_worlds\",\"id\":" + testsupport::jsonText(id) +
                          ",\"body\":" + body + "}");
        ask("/world/editorialupdate", "{\"id\":" + testsupport::jsonText(id) +
                                          ",\"op\":\"update\",\"content\":{\"special_tags\":[\"quest100\"],"
                                          "\"_difficulty\":" +
                                          testsupport::jsonText(difficulty) + "}}");
        return id;
    }

    // Runs game ticks and the REST client until the condition holds or the time is up.
    bool pump(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(30))
    {
        qz::api::Api* api = qz::api::Api::getInstance();
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            api->update();
            qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
            step(1);
            if (done()) return true;
            if (api->getCoordinator().inFlightCount() > 0)
                api->getCoordinator().waitForFinishedTransfer(std::chrono::milliseconds(50));
        }
        return done();
    }
    // The client's requests all answered.
    bool settle()
    {
        return pump([] { return qz::api::Api::getInstance()->pendingCount() == 0; });
    }

    DailyQuestsScreen* openQuests()
    {
        DailyQuestsScreen* screen = open(DailyQuestsScreen::create(1));
        return screen;
    }

    std::unique_ptr<testsupport::ServiceProcess> service;
    std::unique_ptr<testsupport::RestClientHarness> client;
    std::shared_ptr<qz::api::ApiRequest> lastAnswer;
    LoggedIn online;
    QuestClock clock;
    testsupport::HostScope<ProfileHost> clockScope{clock};
    std::shared_ptr<Profile> profile;
    WorldsGallery::Services saved = WorldsGallery::services();
};

TEST_F(DailyQuestsServiceTest, EmptySlotsGetQuestsOnceAndAWonQuestCountsDownToTheNextOne)
{
    const std::string a = shareQuest("Quest A", "map A", "\x89PNG not a picture");
    const std::string b = shareQuest("Quest B", "map B", "\x89PNG not a picture", "hard");
    const std::string c = shareQuest("Quest C", "map C", "\x89PNG not a picture", "medium");
    // One more than the slots: a won quest always has a successor.
    const std::string d = shareQuest("Quest D", "map D", "\x89PNG not a picture");
    DailyQuestsScreen* screen = openQuests();
    ASSERT_NE(screen, nullptr);
    // One request per slot, however often a slot is loaded while it is in flight.
    EXPECT_TRUE(screen->isQuestRequested(1));
    const size_t pending = screen->getPendingRequestCount();
    screen->loadSlot(1);
    screen->requestNewQuest(1);
    EXPECT_EQ(screen->getPendingRequestCount(), pending);
    ASSERT_TRUE(pump([&] { return screen->hasQuestWorld(0) && screen->hasQuestWorld(1) && screen->hasQuestWorld(2); }));

    for (int slot = 0; slot < 3; ++slot) {
        SCOPED_TRACE(slot);
        const std::string id = profile->getDailyQuestId(static_cast<Profile::DailyQuestSlot>(slot));
        EXPECT_TRUE(id == a || id == b || id == c || id == d) << id;
        EXPECT_TRUE(fs::existsInStorage("Quests/" + id + ".meta"));
        EXPECT_FALSE(screen->isQuestRequested(slot));
        const std::string title = textAt(screen, DailyQuestsScreen::slotPath(slot, "LabelTitle"));
        EXPECT_EQ(title.rfind("Quest ", 0), 0u) << title;
    }
    // The maps are fetched ahead, nothing waiting on them.
    ASSERT_TRUE(settle());
    const WorldModel* first = screen->getQuestWorld(0);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(fs::existsInStorage(first->getMapPath())) << first->getMapPath();

    // Slot 0's quest won: its renewal lies an hour ahead. The next visit asks for the next
    // quest and shows it under the countdown.
    const std::string won = profile->getDailyQuestId(Profile::DailyQuestSlot::Slot0);
    profile->setLevelFinished(*first);
    clock.now = kNow + 3600;
    stack().closeAll();
    step(30);
    DailyQuestsScreen* again = openQuests();
    ASSERT_TRUE(pump([&] { return !again->isQuestRequested(0); }));
    EXPECT_NE(profile->getDailyQuestId(Profile::DailyQuestSlot::Slot0), won);
    advance(1.1f);
    EXPECT_EQ(textAt(again, DailyQuestsScreen::slotPath(0, "Container/NextLevel/LabelCountdown")), "01:00:00");
    auto* button = again->getControl<cocos2d::ui::Widget>(DailyQuestsScreen::slotPath(0, "ButtonCampaign"));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isEnabled());
    // At the reset time the slot becomes playable.
    clock.now = kNow + 7200;
    advance(1.1f);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(again->getControl(DailyQuestsScreen::slotPath(0, "Container/NextLevel"))->isVisible());
}

TEST_F(DailyQuestsServiceTest, AThumbnailThatIsNoPictureIsAskedForAtMostFiveTimes)
{
    shareQuest("Broken picture", "map", "\x89PNG this is text");
    DailyQuestsScreen* screen = openQuests();
    ASSERT_TRUE(pump([&] { return screen->hasQuestWorld(0); }));
    // Back-off 2, 4, 8, 16 s: the fifth try comes 30 s after the first failure; none after it.
    for (int second = 0; second < 200; ++second) {
        advance(1.0f);
        settle();
    }
    for (int slot = 0; slot < 3; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(screen->getThumbnailTries(slot), DailyQuestsScreen::RETRY_LIMIT);
    }
    EXPECT_EQ(screen->getPendingRequestCount(), 0u);
}

TEST_F(DailyQuestsServiceTest, AQuestIdThatCannotNameAFileTouchesNoFile)
{
    shareQuest("Quest", "map", "\x89PNG x");
    const std::string outside = std::filesystem::path(fs::getStoragePath("x.meta")).string();
    client->storage.writeStorageFile("x.meta", "{\"title\":\"kept\"}");
    WorldModel bad;
    bad.setId("../x");
    profile->setDailyQuestId(bad, Profile::DailyQuestSlot::Slot1);
    EXPECT_EQ(DailyQuestsScreen::questMetaPath("../x"), "");
    DailyQuestsScreen* screen = openQuests();
    settle();
    EXPECT_FALSE(screen->hasQuestWorld(1));
    EXPECT_EQ(screen->getMetaTries(1), 0) << "no description fetched for it";
    EXPECT_EQ(fileText(outside), "{\"title\":\"kept\"}");
    EXPECT_FALSE(std::filesystem::exists(fs::getStoragePath("Quests/../x.meta.tmp")));
    EXPECT_EQ(profile->getDailyQuestId(Profile::DailyQuestSlot::Slot1), "../x");
}

TEST_F(DailyQuestsServiceTest, AQuestWithItsMapHereStartsAfterTheShortWaitAndAMissingMapOffersARetry)
{
    const std::string map = fileText(repository + "/GameResources/PresetWorlds/OnCreate.map");
    ASSERT_FALSE(map.empty());
    shareQuest("Playable", map, "\x89PNG x");
    std::vector<std::string> started;
    WorldsGallery::services().destroyGameMode = [] {};
    WorldsGallery::services().startPuzzleMode = [](const WorldModel&, const std::string&, bool) {};
    WorldsGallery::services().startPlatformerMode = [&started](const WorldModel& world, const std::string&,
                                                               bool quest) {
        started.push_back(world.getTitle() + (quest ? " (quest)" : ""));
    };
    DailyQuestsScreen* screen = openQuests();
    ASSERT_TRUE(pump([&] { return screen->hasQuestWorld(0); }));
    ASSERT_TRUE(settle());
    const WorldModel quest = *screen->getQuestWorld(0);
    ASSERT_TRUE(fs::existsInStorage(quest.getMapPath()));

    testsupport::EventRecorder events({"world_map_downloaded"});
    qz::tools::GlobalNotifier::getInstance().postEvent("load_and_play_world", qz::tools::Any(quest));
    qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    step(1);
    ASSERT_NE(dynamic_cast<WaitingScreen*>(stack().getTop()), nullptr);
    advance(0.1f);
    events.dispatch();
    EXPECT_EQ(events.count("world_map_downloaded"), 0) << "not before 0.2 s";
    advance(0.15f);
    events.dispatch();
    EXPECT_EQ(events.count("world_map_downloaded"), 1);
    qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    EXPECT_EQ(started, std::vector<std::string>{"Playable (quest)"});

    // A map that cannot come: the waiting screen goes and the retry dialog offers the flow again.
    stack().closeAll();
    step(30);
    DailyQuestsScreen* second = openQuests();
    settle();
    WorldModel missing = quest;
    missing.setMapFile("nobody/missing.map");
    qz::tools::GlobalNotifier::getInstance().postEvent("load_and_play_world", qz::tools::Any(missing));
    ASSERT_TRUE(pump([&] { return dynamic_cast<UploadFailedScreen*>(stack().getTop()) != nullptr; }));
    auto* retry = dynamic_cast<UploadFailedScreen*>(stack().getTop());
    EXPECT_EQ(stack().getPrevious(), second) << "the waiting screen is gone";
    retry->retry();
    step(30);
    EXPECT_TRUE(pump([&] {
        return dynamic_cast<WaitingScreen*>(stack().getTop()) != nullptr ||
               dynamic_cast<UploadFailedScreen*>(stack().getTop()) != nullptr;
    }));
}

// The service answers a slot it has no quest for with none (no world is marked as a quest, or
// the player has had them all): the slot says so instead of showing its hourglass forever, and
// with no quest in any slot the screen says so. A quest that comes later takes its slot.
TEST_F(DailyQuestsServiceTest, WithoutAQuestToGiveTheSlotsAndTheScreenSaySoInsteadOfWaiting)
{
    const auto waiting = [](DailyQuestsScreen* screen, int slot) {
        return screen->getControl(DailyQuestsScreen::slotPath(slot, "Container/Thumbnail"))
                   ->getChildByName("waitIcon") != nullptr;
    };
    const std::string noQuest = Localization::getInstance().get("DailyQuestScreen/NoQuestInSlot");

    // No world is a quest.
    DailyQuestsScreen* screen = openQuests();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(pump([&] { return screen->hasNoQuest(0) && screen->hasNoQuest(1) && screen->hasNoQuest(2); }));
    EXPECT_TRUE(screen->isMessageShown());
    EXPECT_TRUE(screen->getControl("center/MainPanel/Container/Empty")->isVisible());
    EXPECT_EQ(textAt(screen, "center/MainPanel/Container/Empty/Label"),
              Localization::getInstance().get("DailyQuestScreen/NoQuest"));
    for (int slot = 0; slot < 3; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_FALSE(waiting(screen, slot));
        EXPECT_FALSE(screen->isQuestRequested(slot));
    }

    // One quest, already in slot 0: the two other slots have none to get.
    const std::string only = shareQuest("Only quest", "map", "\x89PNG x");
    stack().closeAll();
    step(30);
    WorldModel quest;
    quest.setId(only);
    profile->setDailyQuestId(quest, Profile::DailyQuestSlot::Slot0);
    screen = openQuests();
    ASSERT_TRUE(pump([&] { return screen->hasQuestWorld(0) && screen->hasNoQuest(1) && screen->hasNoQuest(2); }));
    advance(1.1f);
    EXPECT_FALSE(screen->isMessageShown()) << "the quest there is shown";
    EXPECT_EQ(textAt(screen, DailyQuestsScreen::slotPath(0, "LabelTitle")), "Only quest");
    for (int slot = 1; slot < 3; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_FALSE(waiting(screen, slot));
        EXPECT_EQ(textAt(screen, DailyQuestsScreen::slotPath(slot, "LabelTitle")), noQuest);
        EXPECT_TRUE(screen->getControl(DailyQuestsScreen::slotPath(slot, "LabelTitle"))->isVisible());
        EXPECT_FALSE(screen->getControl(DailyQuestsScreen::slotPath(slot, "Container/LabelReward"))->isVisible());
        auto* button = screen->getControl<cocos2d::ui::Widget>(DailyQuestsScreen::slotPath(slot, "ButtonCampaign"));
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->isEnabled()) << "nothing to open";
    }
    EXPECT_TRUE(screen->getControl<cocos2d::ui::Widget>(DailyQuestsScreen::slotPath(0, "ButtonCampaign"))->isEnabled());

    // A quest given later to a slot that had none takes its place.
    WorldModel later;
    later.setId(only);
    later.setTitle("Later quest");
    screen->onNewQuest(1, later);
    EXPECT_FALSE(screen->hasNoQuest(1));
}

TEST_F(DailyQuestsServiceTest, WithTheServiceStoppedTheSlotsGiveWayToTheLostConnectionMessage)
{
    service->stop();
    OnlineManager::setInstance(nullptr);
    DailyQuestsScreen* screen = openQuests();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->isMessageShown());
    EXPECT_TRUE(screen->getControl("center/MainPanel/Container/Empty")->isVisible());
    EXPECT_FALSE(screen->getControl(DailyQuestsScreen::slotPath(0))->isVisible());
    EXPECT_NE(textAt(screen, "center/MainPanel/Container/Empty/Label").find("connection"), std::string::npos);
    // A second message while it shows changes nothing; coming back online shows the slots again.
    screen->showMessage("LostConnection");
    qz::tools::GlobalNotifier::getInstance().postEvent("network_enabled_event");
    qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    EXPECT_FALSE(screen->isMessageShown());
    EXPECT_TRUE(screen->getControl(DailyQuestsScreen::slotPath(0))->isVisible());
}

} // namespace
