// The quests, missions and the victory of a world of the player's own, as a player meets them
// with the local service running: after the Create step of the first-run tutorial the menu
// points at the quests; the quests screen holds the tutorial quest in its first slot, which
// plays and is won by walking the hero to the flower. The mission list opens from the menu's
// level button and a completed mission is collected. A new world with a victory element wired
// to a battery is won: the victory popup of worlds shows, and its Share asks for the world's
// name first; the share popup of the gameplay scene takes its 480 x 320 picture. Pictures go to
// build/screenshots/play-test/quests/. Then a daily quest of the service (a world another player
// shared and a curator made a quest) is played from the quests screen through its detail, won
// by walking the hero onto the sensor of its goal and left by the victory popup's close button;
// the mission "Win a daily quest" is collected and the gallery counts the play.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>

#include "PlaySession.h"
#include "PlaySteps.h"
#include "foundation/FileSystem.h"
#include "gui/BasePopup.h"
#include "gui/MainMenuLink.h"
#include "gui/ScreenFactory.h"
#include "gui/campaign/DialogScreen.h"
#include "gui/campaign/NewVictoryScreen.h"
#include "gui/editor/WorldNameScreen.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "gui/menu/MainMenu.h"
#include "gui/quests/DailyQuestsScreen.h"
#include "gui/quests/MissionTrackerPopup.h"
#include "gui/quests/ShareScreen.h"
#include "gui/quests/VictoryScreen.h"
#include "gui/gameplay/popups/SkinScreen.h"
#include "gui/online/WorldDetailScreen.h"
#include "gui/online/WorldsGallery.h"
#include "foundation/Localization.h"
#include "online/OnlineManager.h"
#include "support/ServiceClient.h"
#include "ui/UIText.h"
#include "modes/GameMode.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"
#include "elements/ElectroField.h"
#include "platform/Image.h"
#include "progress/Mission.h"
#include "progress/MissionTracking.h"
#include "progress/Profile.h"
#include "progress/ProfileHost.h"
#include "progress/ProfileManager.h"
#include "server/ServiceOptions.h"
#include "online/api/Api.h"
#include "support/ServiceProcess.h"
#include "support/TempStorage.h"
#include "2d/Transition.h"
#include "base/Director.h"

namespace {

namespace stdfs = std::filesystem;
using playtest::PlaySession;
using playtest::RunResult;

template <class T>
T* shown()
{
    return dynamic_cast<T*>(playtest::topPopup());
}

std::string textOf(cocos2d::Node* node)
{
    auto* label = dynamic_cast<cocos2d::ui::Text*>(node);
    return label != nullptr ? label->getString() : std::string("(no label)");
}

void questsStep(PlaySession& session)
{
    using namespace playtest;
    reachMainMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile();
    ASSERT_NE(profile, nullptr);
    // The Create step of the tutorial is behind the player: the menu's next step is the quests,
    // and the tutorial as a whole is not over.
    profile->getFlags().setBool("FTUE_MAIN_MENU_CREATE_DONE", true);
    profile->getFlags().setBool("FTUE_MAIN_MENU_PLAY_DONE", false);
    profile->getFlags().setBool("FLAG_FTUE_MAIN_MENU_WORLD_DONE", false);
    profile->getFlags().setBool("FLAG_FTUE_FINISHED", false);
    closePopups(session);
    cocos2d::Director::getInstance()->replaceScene(mainmenu::create());
    ASSERT_TRUE(session.waitUntil([] { return runningMenu() != nullptr; }, 120));
    session.frames(60);
    if (auto* dialog = shown<DialogScreen>()) {
        session.screenshot("menu-points-at-quests");
        for (int i = 0; i < 6 && shown<DialogScreen>() != nullptr; ++i) {
            session.click(cocos2d::Vec2(576.0f, 324.0f));
            session.frames(40);
        }
        (void)dialog;
    }
    closePopups(session);
    ASSERT_TRUE(session.clickNode(runningMenu()->getControl("bottom/ButtonQuests"))) << "no quests button";
    ASSERT_TRUE(session.waitUntil([] { return shown<DailyQuestsScreen>() != nullptr; }, 120))
        << "the quests did not open from the menu";
    session.frames(90);
    // The quests' own dialogue points at the first slot.
    for (int i = 0; i < 6 && shown<DialogScreen>() != nullptr; ++i) {
        session.click(cocos2d::Vec2(576.0f, 324.0f));
        session.frames(40);
    }
    DailyQuestsScreen* quests = shown<DailyQuestsScreen>();
    ASSERT_NE(quests, nullptr);
    ASSERT_NE(quests->getQuestWorld(0), nullptr) << "the tutorial quest in slot 0";
    EXPECT_EQ(quests->getQuestWorld(0)->getFolder(), DailyQuestsScreen::TUTORIAL_FOLDER);
    EXPECT_EQ(quests->getQuestWorld(0)->getTitle(), "The Golden Flower") << "the tutorial quest's own title";
    session.screenshot("quests-tutorial");
    const std::string offered =
        textOf(quests->getControl(DailyQuestsScreen::slotPath(0, "Container/LabelReward/AnchorPoint/LabelAmount")));
    const uint32_t manaBefore = profile->getMana();
    ASSERT_TRUE(session.clickNode(quests->getControl(DailyQuestsScreen::slotPath(0, "ButtonCampaign"))));
    ASSERT_TRUE(session.waitUntil([] { return Gameplay::getCurrent() != nullptr && currentMode() != nullptr; }, 300))
        << "the tutorial quest did not start";
    session.frames(90);
    session.screenshot("quest-playing");
    EntityManager* entities = currentMode()->getBoard()->getEntityManager();
    ASSERT_NE(entities, nullptr);
    EXPECT_TRUE(entities->hasControlledEntity()) << "the quest's script gives the hero to the player";
    // The player takes the hero over as in any world, then walks.
    if (Entity* hero = entities->getControlledEntity()) {
        if (!controlling(hero)) takeOverByLongTouch(session, hero);
        if (::testing::Test::HasFatalFailure()) return;
    }
    // The hero walks right to the flower.
    for (int i = 0; i < 40 && shown<NewVictoryScreen>() == nullptr; ++i)
        session.holdKey(cocos2d::EventKeyboard::KeyCode::KEY_D, 20);
    if (Entity* hero = entities->getControlledEntity())
        std::printf("[QuestsPlay] the hero is at %.1f, %.1f\n", double(hero->x), double(hero->y));
    session.screenshot("quest-walked");
    ASSERT_TRUE(session.waitUntil([] { return shown<NewVictoryScreen>() != nullptr; }, 600))
        << "the tutorial quest was not won";
    session.frames(90);
    session.screenshot("quest-won");
    EXPECT_TRUE(profile->getFlags().getBool("FTUE_MAIN_MENU_PLAY_DONE", false))
        << "the tutorial quest's win ends the menu's Play step";
    EXPECT_EQ(std::to_string(profile->getMana() - manaBefore), offered) << "the win pays what the quest's card shows";
}

// The hero of a quest played again is walked right until the quest is won.
bool walkToTheFlower(PlaySession& session)
{
    using namespace playtest;
    for (int i = 0; i < 40 && shown<VictoryScreen>() == nullptr && shown<NewVictoryScreen>() == nullptr; ++i)
        session.holdKey(cocos2d::EventKeyboard::KeyCode::KEY_D, 20);
    if (Entity* hero = currentMode()->getBoard()->getEntityManager()->getControlledEntity())
        std::printf("[QuestsPlay] the hero is at %.1f, %.1f\n", double(hero->x), double(hero->y));
    return session.waitUntil([] { return shown<VictoryScreen>() != nullptr; }, 600);
}

// Played again (the won quest's Replay, then the victory popup's Play again), still during the
// tutorial: each run opens the look chooser, whose close button or Back keeps the hero's look
// and hands the hero over; each run is won again, pays nothing more and does not call the
// tutorial's world the player's own level.
void replayStep(PlaySession& session)
{
    using namespace playtest;
    std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile();
    const uint32_t mana = profile->getMana();
    NewVictoryScreen* won = shown<NewVictoryScreen>();
    ASSERT_NE(won, nullptr);
    ASSERT_TRUE(session.clickNode(won->getControl("center/MainPanel/NewVictory/ButtonsPlayOnly/ButtonReplay")));
    for (int run = 2; run <= 3; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        ASSERT_TRUE(session.waitUntil([] { return shown<SkinScreen>() != nullptr; }, 120))
            << "the look chooser did not open; on top: " << (topPopup() ? topPopup()->getLoadedLayout() : "-");
        session.frames(30);
        session.screenshot(("replay-" + std::to_string(run) + "-looks").c_str());
        if (run == 2)
            ASSERT_TRUE(session.clickNode(shown<SkinScreen>()->getControl("center/MainPanel/ButtonClose")));
        else
            session.key(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE);
        session.frames(60);
        EXPECT_EQ(shown<SkinScreen>(), nullptr) << "the look chooser opened again";
        Entity* hero = currentMode()->getBoard()->getEntityManager()->getControlledEntity();
        ASSERT_NE(hero, nullptr);
        EXPECT_EQ(hero->getType().text(), "Hero") << "the hero keeps its look";
        ASSERT_TRUE(session.waitUntil([hero] { return controlling(hero); }, 60)) << "the hero was not handed over";
        closeTheHelp(session);
        ASSERT_TRUE(walkToTheFlower(session)) << "the quest played again was not won";
        session.frames(90);
        session.screenshot(("replay-" + std::to_string(run) + "-won").c_str());
        VictoryScreen* victory = shown<VictoryScreen>();
        EXPECT_EQ(profile->getMana(), mana) << "the tutorial's reward is paid once";
        EXPECT_EQ(textOf(victory->getControl("center/MainPanel/Victory/LabelInfo")),
                  Localization::getInstance().get("VictoryScreenV76/MessageWorldWon"));
        EXPECT_FALSE(victory->getControl("center/MainPanel/Share")->isVisible())
            << "the tutorial's world is not the player's own level to share";
        if (run == 2)
            ASSERT_TRUE(
                session.clickNode(victory->getControl("center/MainPanel/Victory/ButtonsPlayOnly/ButtonReload")));
    }
}

void missionsStep(PlaySession& session)
{
    using namespace playtest;
    closePopups(session);
    cocos2d::Director::getInstance()->replaceScene(mainmenu::create());
    ASSERT_TRUE(session.waitUntil([] { return runningMenu() != nullptr; }, 240));
    session.frames(60);
    // The Play step is behind the player: the menu no longer points at the quests.
    EXPECT_EQ(shown<DialogScreen>(), nullptr) << "the menu still shows the Play step";
    EXPECT_TRUE(ProfileManager::getInstance().getCurrentProfile()->getFlags().getBool("FLAG_FTUE_FINISHED", false));
    session.screenshot("menu-after-the-tutorial-quest");
    closePopups(session);
    MissionTracking* tracking = ProfileHost::get().getMissionTracking();
    ASSERT_NE(tracking, nullptr);
    std::vector<Mission*> active = tracking->getActiveMissions("create");
    ASSERT_FALSE(active.empty()) << "no mission on offer";
    Mission* mission = active.front();
    tracking->addProgress(mission->getId(), mission->getGoal(), true);
    ASSERT_TRUE(session.clickNode(runningMenu()->getControl("top_right/Level")));
    ASSERT_TRUE(session.waitUntil([] { return shown<MissionTrackerPopup>() != nullptr; }, 120))
        << "the mission list did not open from the menu";
    session.frames(90);
    session.screenshot("missions");
    MissionTrackerPopup* tracker = shown<MissionTrackerPopup>();
    ASSERT_FALSE(tracker->getItems().empty());
    std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile();
    const uint32_t mana = profile->getMana();
    cocos2d::Node* collect =
        tracker->getItems()[0]->getChildByName("ContainerMission")->getChildByName("ButtonCollect");
    ASSERT_TRUE(session.clickNode(collect)) << "no Collect button";
    ASSERT_TRUE(session.waitUntil([&] { return profile->getMana() > mana; }, 240)) << "the reward did not come";
    session.frames(60);
    session.screenshot("mission-collected");
    closePopups(session);
}

// The painted circuit around the given row: element initials, the wire's field values as digits.
void printCircuit(int fromX, int toX, int row)
{
    GameBoard* board = playtest::currentMode()->getBoard();
    ParticleGrid* grid = board->getGrid();
    ElectroField* field = board->getElectroField();
    for (int y = row + 4; y >= row - 4; --y) {
        std::string line;
        for (int x = fromX; x <= toX; ++x) {
            if (x < 0 || y < 0 || x >= int(grid->getWidth()) || y >= int(grid->getHeight())) {
                line += ' ';
                continue;
            }
            const Particle* p = grid->getParticle(uint32_t(x), uint32_t(y));
            const std::string type = p != nullptr && p->hasType() ? p->getType().text() : std::string();
            if (type.empty())
                line += '.';
            else if (type == "Metal" && field != nullptr)
                line += char('0' + field->getCell(uint32_t(x), uint32_t(y)));
            else
                line += type == "E.Victory" ? 'V' : type[0];
        }
        std::printf("[QuestsPlay] %4d %s\n", y, line.c_str());
    }
}

void victoryStep(PlaySession& session)
{
    using namespace playtest;
    std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile();
    profile->setLevel(2);
    closePopups(session);
    createWorldFromTheMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    Player player(session);
    const float row = player.visibleTopRow() - 20.0f;
    pickElement(session, "electricity", "E.Victory");
    if (::testing::Test::HasFatalFailure()) return;
    session.click(player.cell(60.0f, row));
    session.frames(10);
    pickElement(session, "solids", "Metal");
    if (::testing::Test::HasFatalFailure()) return;
    player.strokeAlongRow(30.0f, 60.0f, row, 16);
    pickElement(session, "electricity", "Battery");
    if (::testing::Test::HasFatalFailure()) return;
    player.strokeAlongRow(24.0f, 30.0f, row, 6);
    session.frames(30);
    printCircuit(18, 66, int(row));
    ASSERT_TRUE(session.waitUntil([] { return shown<VictoryScreen>() != nullptr; }, 900))
        << "the powered victory element did not win the world";
    session.frames(90);
    VictoryScreen* victory = shown<VictoryScreen>();
    EXPECT_EQ(victory->getVariant(), VictoryScreen::Variant::Share);
    session.screenshot("world-won");
    ASSERT_TRUE(session.clickNode(victory->getControl("center/MainPanel/Share/ButtonShare")));
    ASSERT_TRUE(session.waitUntil([] { return shown<WorldNameScreen>() != nullptr; }, 120))
        << "an untitled world is named before it is shared";
    session.frames(60);
    session.screenshot("share-names-the-world");
    closePopups(session);

    // The share popup over the gameplay scene takes the world's picture while the next frame
    // is drawn.
    ASSERT_NE(screens::open(*Gameplay::getCurrent(), "ShareScreen"), nullptr);
    ASSERT_TRUE(session.waitUntil(
        [] { return shown<ShareScreen>() != nullptr && shown<ShareScreen>()->getCaptureCount() > 0; }, 120));
    session.frames(60);
    session.screenshot("share-popup");
    const std::string picture = ShareScreen::getScreenshotPath(true);
    ASSERT_TRUE(stdfs::exists(picture)) << picture;
    const cocos2d::Image* image = shown<ShareScreen>()->getCapturedImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), ShareScreen::PICTURE_WIDTH);
    EXPECT_EQ(image->getHeight(), ShareScreen::PICTURE_HEIGHT);
    closePopups(session);
    session.frames(30);
    EXPECT_FALSE(stdfs::exists(picture)) << "the picture goes with the popup";
}

// One run of the game against a local service, playing the given steps.
void playWithService(const char* folder, const std::function<void(PlaySession&)>& steps)
{
    testsupport::ServiceProcess service;
    ASSERT_TRUE(service.start()) << service.getError();
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage{"42"};
    const std::string pictures = playtest::screenshotFolder(repository, folder);
    storage.writeStorageFile(qz::api::CONFIG_FILE, "{\"base-url\": \"" + service.baseUrl() +
                                                       "\", \"handshake-salt\": \"" + service::defaultHandshakeSalt() +
                                                       "\"}");
    playtest::removeOldPictures(pictures);
    const RunResult result =
        playtest::playOnce(repository, storage.storageBase(), pictures, steps, playtest::RunEnd::CloseWindow);
    if (playtest::cannotDraw(result)) GTEST_SKIP() << "no off-screen GL context on this machine";
    playtest::expectCleanEnd(result, folder);
}

TEST(QuestsPlay, TheTutorialQuestIsPlayedFromTheMenuAndAMissionCollected)
{
    playWithService("play-test/quests", [](PlaySession& session) {
        questsStep(session);
        if (::testing::Test::HasFatalFailure()) return;
        replayStep(session);
        if (::testing::Test::HasFatalFailure()) return;
        missionsStep(session);
    });
}

// The circuit is printed to the log, so that a world that is not won shows what was painted.
TEST(QuestsPlay, AWorldWonByItsVictoryElementIsSharedFromTheVictoryPopup)
{
    playWithService("play-test/quests-victory", [](PlaySession& session) {
        playtest::reachMainMenu(session);
        if (::testing::Test::HasFatalFailure()) return;
        if (auto profile = ProfileManager::getInstance().getCurrentProfile()) {
            for (const char* flag : {"FTUE_MAIN_MENU_CREATE_DONE", "FTUE_MAIN_MENU_PLAY_DONE"})
                profile->getFlags().setBool(flag, true);
        }
        victoryStep(session);
    });
}

// ---------------------------------------------------------------- a daily quest of the service

constexpr const char* kQuestTitle = "Sensor Walk";

std::string repositoryFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Another player shares the quest world (tests/playtest/data/QuestWalk, written by the preset
// world tool) and a curator marks it as a quest; false when the service refused a step.
bool shareTheQuest(testsupport::ServiceProcess& service, const std::string& repository)
{
    using testsupport::jsonText;
    const auto query = [](const char* action, const char* entity, const std::string& rest) {
        return "{\"action\":" + jsonText(action) + ",\"entity\":" + jsonText(entity) +
               ",\"game_version\":\"1.0.0(1)\"," + rest + "}";
    };
    testsupport::ServiceClient author(service);
    if (!author.signUp()) return false;
    const std::string map = repositoryFile(repository + "/tests/playtest/data/QuestWalk.map");
    const std::string picture = repositoryFile(repository + "/GameResources/Graphics/MenuWorlds/DefaultThumbnail.png");
    if (map.empty() || picture.empty()) return false;
    const std::string mapPath = author.upload("QuestWalk.map", map).text("path");
    const std::string picturePath = author.upload("QuestWalk.png", picture, "image/png").text("path");
    const std::string body = "{\"title\":" + jsonText(kQuestTitle) + ",\"blob\":" + jsonText(mapPath) +
                             ",\"image\":" + jsonText(picturePath) +
                             ",\"tags\":[],\"revision\":1,\"public\":1,\"play_only\":1,\"version\":\"1.0.0(1)\"}";
    const std::string id = author.post("/query", query("create", "world", "\"body\":" + body)).text("_id");
    if (id.empty()) return false;
    if (!author.post("/query", query("create", "public_worlds", "\"id\":" + jsonText(id) + ",\"body\":" + body)).ok())
        return false;
    if (!service.administer({"--grant-editor", author.kivid})) return false;
    return author
        .post("/world/editorialupdate",
              "{\"id\":" + jsonText(id) +
                  ",\"op\":\"update\",\"content\":{\"special_tags\":[\"quest100\"],\"_difficulty\":\"easy\"}}")
        .ok();
}

void dailyQuestStep(PlaySession& session)
{
    using namespace playtest;
    reachTheMenuLoggedIn(session);
    if (::testing::Test::HasFatalFailure()) return;
    std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile();
    ASSERT_NE(profile, nullptr);
    profile->getFlags().setBool("FLAG_FTUE_MAIN_MENU_WORLD_DONE", true);
    runningMenu()->setupButtons();
    closePopups(session);

    ASSERT_TRUE(session.clickNode(runningMenu()->getControl("bottom/ButtonQuests"))) << "no quests button";
    ASSERT_TRUE(session.waitUntil([] { return shown<DailyQuestsScreen>() != nullptr; }, 120));
    ASSERT_TRUE(session.waitUntil(
        [] { return shown<DailyQuestsScreen>() != nullptr && shown<DailyQuestsScreen>()->hasQuestWorld(0); },
        kServiceFrames))
        << "the service's quest did not come to the first slot";
    session.frames(60);
    session.screenshot("daily-quests");
    DailyQuestsScreen* quests = shown<DailyQuestsScreen>();
    EXPECT_EQ(quests->getQuestWorld(0)->getTitle(), kQuestTitle);
    ASSERT_TRUE(session.clickNode(quests->getControl(DailyQuestsScreen::slotPath(0, "ButtonCampaign"))));
    ASSERT_TRUE(session.waitUntil([] { return shown<WorldDetailQuestScreen>() != nullptr; }, 120))
        << "the slot did not open the quest's detail";
    session.frames(40);
    session.screenshot("quest-detail");
    auto* name = shown<WorldDetailQuestScreen>()->getControl<cocos2d::ui::Text>(
        "center/MainPanel/ContainerDescription/LabelName");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getString(), kQuestTitle) << "the detail shows the slot's quest";

    // Play: the quest's own world opens, its hero given to the player.
    ASSERT_TRUE(session.clickNode(shown<WorldDetailQuestScreen>()->getControl("center/MainPanel/ButtonPlay")));
    ASSERT_TRUE(session.waitUntil(
        [] {
            return Gameplay::getCurrent() != nullptr && currentMode() != nullptr &&
                   currentMode()->getBoard()->getWorldModel().getTitle() == kQuestTitle;
        },
        kServiceFrames))
        << "the quest's world did not start";
    session.frames(60);
    closeTheHelp(session);
    EntityManager* entities = currentMode()->getBoard()->getEntityManager();
    ASSERT_TRUE(entities->hasControlledEntity()) << "the quest gives the hero to the player";
    session.screenshot("quest-playing");
    for (int i = 0; i < 30 && shown<NewVictoryScreen>() == nullptr; ++i)
        session.holdKey(cocos2d::EventKeyboard::KeyCode::KEY_D, 20);
    ASSERT_TRUE(session.waitUntil([] { return shown<NewVictoryScreen>() != nullptr; }, 600))
        << "the hero on the sensor did not win the quest";
    session.frames(120);
    NewVictoryScreen* victory = shown<NewVictoryScreen>();
    EXPECT_EQ(victory->getMode(), "daily_quest");
    cocos2d::Node* close = victory->getControl("center/MainPanel/ButtonClose");
    session.screenshot("quest-won");
    ASSERT_TRUE(session.clickNode(close)) << "the victory popup has no close button";
    ASSERT_TRUE(session.waitUntil([] { return runningMenu() != nullptr; }, 240))
        << "the close button did not lead back to the menu";
    session.frames(60);
    closePopups(session);

    // The mission "Win a daily quest" is complete; its reward is collected from the list.
    ASSERT_TRUE(session.clickNode(runningMenu()->getControl("top_right/Level")));
    ASSERT_TRUE(session.waitUntil([] { return shown<MissionTrackerPopup>() != nullptr; }, 120));
    session.frames(60);
    MissionTrackerPopup* tracker = shown<MissionTrackerPopup>();
    const std::vector<Mission*>& listed = tracker->getListedMissions();
    size_t index = listed.size();
    for (size_t i = 0; i < listed.size(); ++i)
        if (listed[i]->getDescription() == "Missions/WinDailyQuest") index = i;
    ASSERT_LT(index, listed.size()) << "\"Win a daily quest\" is not in the list";
    EXPECT_TRUE(listed[index]->isCompleted()) << "the won quest did not count";
    session.screenshot("quest-mission-complete");
    const uint32_t mana = profile->getMana();
    cocos2d::Node* collect =
        tracker->getItems()[index]->getChildByName("ContainerMission")->getChildByName("ButtonCollect");
    ASSERT_TRUE(session.clickNode(collect)) << "no Collect button on \"Win a daily quest\"";
    ASSERT_TRUE(session.waitUntil([&] { return profile->getMana() > mana; }, 240)) << "the reward did not come";
    session.frames(30);
    closePopups(session);

    // The gallery counts the play.
    openTheGallery(session);
    if (::testing::Test::HasFatalFailure()) return;
    searchTheGallery(session, "sensor walk");
    openTheOnlyResult(session, kQuestTitle, nullptr);
    if (::testing::Test::HasFatalFailure()) return;
    auto* played = topPopup()->getControl<cocos2d::ui::Text>("center/MainPanel/ContainerStats/LabelPlayed");
    ASSERT_NE(played, nullptr);
    EXPECT_EQ(played->getString(), Localization::getInstance().format("DetailWorldScreen/WorldPlayCount", 1));
    session.screenshot("quest-played-in-the-gallery");
}

TEST(QuestsPlay, ADailyQuestIsWonFromTheQuestsScreenAndCounted)
{
    testsupport::ServiceProcess service;
    ASSERT_TRUE(service.start()) << service.getError();
    const std::string repository = stdfs::current_path().string();
    ASSERT_TRUE(shareTheQuest(service, repository)) << "the quest could not be prepared on the service";
    testsupport::TempStorage storage{"42"};
    const std::string pictures = playtest::screenshotFolder(repository, "play-test/daily-quest");
    storage.writeStorageFile(qz::api::CONFIG_FILE, "{\"base-url\": \"" + service.baseUrl() +
                                                       "\", \"handshake-salt\": \"" + service::defaultHandshakeSalt() +
                                                       "\"}");
    playtest::removeOldPictures(pictures);
    const RunResult result =
        playtest::playOnce(repository, storage.storageBase(), pictures, dailyQuestStep, playtest::RunEnd::CloseWindow);
    if (playtest::cannotDraw(result)) GTEST_SKIP() << "no off-screen GL context on this machine";
    playtest::expectCleanEnd(result, "the daily quest");
}

} // namespace
