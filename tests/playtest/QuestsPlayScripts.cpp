// The quests, missions and the victory of a world of the player's own, as a player meets them
// with the local service running, at a person's pace (PlayerPace.h). What a script needs in the
// profile is in a save written before the program starts, holding what a player earns by
// playing: the tutorial's Create step done, the whole tutorial done, or a player level.
//
// - The tutorial's quest: after the Create step the menu points at the quests; the quests screen
//   holds the tutorial quest in its first slot, which plays and is won by walking the hero to
//   the flower, then again twice. The mission list opens from the menu's level button, which
//   completes "Open the missions", and its reward is collected.
// - A world of the player's own with a victory element wired to a battery is won: the victory
//   popup of worlds shows, and its Share asks for the world's name first.
// - On a fresh service: the quests screen lists the daily quests the service offers out of the
//   box (the game's own quest worlds); each is played through its detail and won by walking the
//   hero to the sensor of its goal. The first one's victory popup shares a picture of the world;
//   "Win a daily quest" is collected from the mission list, and the gallery counts the play.
// Pictures go to build/screenshots/play-test/quests*/ and play-test/daily-quest/.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "CampaignLevels.h"
#include "PlaySession.h"
#include "PlaySteps.h"
#include "PlayerPace.h"
#include "elements/ElectroField.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "foundation/JSONNode.h"
#include "foundation/Localization.h"
#include "gui/BasePopup.h"
#include "gui/campaign/DialogScreen.h"
#include "gui/campaign/NewVictoryScreen.h"
#include "gui/dialogs/ExitScreen.h"
#include "gui/editor/WorldNameScreen.h"
#include "gui/gameplay/popups/SkinScreen.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "gui/menu/MainMenu.h"
#include "gui/online/WorldDetailScreen.h"
#include "gui/online/WorldsGallery.h"
#include "gui/quests/DailyQuestsScreen.h"
#include "gui/quests/MissionTrackerPopup.h"
#include "gui/quests/ShareScreen.h"
#include "gui/quests/VictoryScreen.h"
#include "modes/GameMode.h"
#include "online/OnlineManager.h"
#include "online/api/Api.h"
#include "platform/Image.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "server/ServiceOptions.h"
#include "support/ServiceProcess.h"
#include "support/TempStorage.h"
#include "ui/UIText.h"
#include "ui/UITextField.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"
#include "world/WorldModel.h"

namespace {

namespace stdfs = std::filesystem;
using Key = cocos2d::EventKeyboard::KeyCode;
using playtest::Pace;
using playtest::PlaySession;
using playtest::RunResult;

template <class T>
T* shown()
{
    return dynamic_cast<T*>(playtest::topPopup());
}

template <class T>
bool isA(BasePopup* popup)
{
    return dynamic_cast<T*>(popup) != nullptr;
}

std::string textOf(const cocos2d::Node* node)
{
    auto* label = dynamic_cast<const cocos2d::ui::Text*>(node);
    return label != nullptr ? label->getString() : std::string("(no label)");
}

bool visible(const cocos2d::Node* node)
{
    for (const cocos2d::Node* at = node; at != nullptr; at = at->getParent())
        if (!at->isVisible()) return false;
    return node != nullptr;
}

// ---------------------------------------------------------------- saves written before the start

// The tutorial's first step (a world of one's own) is behind the player; the quests are next.
const char* const kCreateStepDone =
    R"("flags": {"FTUE_MAIN_MENU_CREATE_DONE": true, "FTUE_MAIN_MENU_PLAY_DONE": false,)"
    R"( "FLAG_FTUE_MAIN_MENU_WORLD_DONE": false, "FLAG_FTUE_FINISHED": false})";
// The whole tutorial is.
const char* const kTutorialDone = playtest::kTutorialDoneFlags;

// ---------------------------------------------------------------- one run against a service

struct Run {
    const char* pictures;
    // The save before the start ("" for a new player).
    std::string profile;
    std::function<void(PlaySession&)> steps;
    testsupport::ServiceProcess::Options service;
};

void playWithService(const Run& run)
{
    testsupport::ServiceProcess service(run.service);
    ASSERT_TRUE(service.start()) << service.getError();
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage{"42"};
    const std::string pictures = playtest::screenshotFolder(repository, run.pictures);
    storage.writeStorageFile(qz::api::CONFIG_FILE, "{\"base-url\": \"" + service.baseUrl() +
                                                       "\", \"handshake-salt\": \"" + service::defaultHandshakeSalt() +
                                                       "\"}");
    if (!run.profile.empty()) playtest::writeProfileSave(storage.storage(), run.profile);
    playtest::removeOldPictures(pictures);
    const RunResult result =
        playtest::playOnce(repository, storage.storageBase(), pictures, run.steps, playtest::RunEnd::CloseWindow);
    if (playtest::cannotDraw(result)) GTEST_SKIP() << "no off-screen GL context on this machine";
    playtest::expectCleanEnd(result, run.pictures);
}

// ---------------------------------------------------------------- the menu and its popups

void openTheQuests(PlaySession& session, Pace& pace)
{
    using namespace playtest;
    pace.react();
    ASSERT_TRUE(pace.click(runningMenu()->getControl("bottom/ButtonQuests"))) << "no quests button";
    ASSERT_NE(waitForPopup(session, isA<DailyQuestsScreen>, 120), nullptr) << "the quests did not open from the menu";
    session.frames(60);
}

MissionTrackerPopup* openTheMissions(PlaySession& session, Pace& pace)
{
    using namespace playtest;
    pace.react();
    EXPECT_TRUE(pace.click(runningMenu()->getControl("top_right/Level"))) << "no level button";
    auto* tracker = dynamic_cast<MissionTrackerPopup*>(waitForPopup(session, isA<MissionTrackerPopup>, 120));
    EXPECT_NE(tracker, nullptr) << "the mission list did not open from the menu";
    session.frames(60);
    return tracker;
}

// The item of the mission list that shows the text, or null.
cocos2d::Node* missionItem(MissionTrackerPopup* tracker, const std::string& text)
{
    for (cocos2d::Node* item : tracker->getItems()) {
        cocos2d::Node* mission = item->getChildByName("ContainerMission");
        if (mission != nullptr && textOf(mission->getChildByName("LabelInfo")) == text) return mission;
    }
    return nullptr;
}

// The mission's Collect pressed: its reward reaches the player's mana.
void collect(PlaySession& session, Pace& pace, MissionTrackerPopup* tracker, const std::string& text,
             const char* picture)
{
    cocos2d::Node* mission = missionItem(tracker, text);
    ASSERT_NE(mission, nullptr) << "\"" << text << "\" is not in the list";
    cocos2d::Node* button = mission->getChildByName("ButtonCollect");
    ASSERT_TRUE(visible(button)) << "\"" << text << "\" shows no Collect";
    session.screenshot(picture);
    std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile();
    const uint32_t mana = profile->getMana();
    pace.react();
    ASSERT_TRUE(pace.click(button));
    ASSERT_TRUE(session.waitUntil([&] { return profile->getMana() > mana; }, 240)) << "the reward did not come";
    session.frames(60);
}

// Closes the popups on top by their OK or close button (Back where they have neither).
void closePopupsAtPace(PlaySession& session, Pace& pace)
{
    using namespace playtest;
    for (int i = 0; i < 4 && topPopup() != nullptr; ++i) {
        BasePopup* popup = topPopup();
        cocos2d::Node* ok = popup->getControl("center/MainPanel/ButtonOK");
        if (ok == nullptr) ok = popup->getControl("center/MainPanel/ButtonClose");
        pace.react();
        if (!pace.click(ok)) pace.tap(Key::KEY_ESCAPE);
        session.frames(30);
    }
}

// ---------------------------------------------------------------- the hero's way

// The hero walked right with D held until `done` (at most `seconds`); where it stands still for
// half a second, a jump (J) to get up or over what stops it. D is let go at the end.
bool walkRight(PlaySession& session, Pace& pace, Entity* hero, const std::function<bool()>& done, int seconds)
{
    pace.press(Key::KEY_D);
    float lastX = hero->x;
    int still = 0;
    for (int frame = 0; frame < 60 * seconds && !done(); ++frame) {
        session.frames(1);
        still = hero->x > lastX + 0.01f ? 0 : still + 1;
        lastX = hero->x;
        if (still >= 30) {
            pace.tap(Key::KEY_J);
            still = 0;
        }
    }
    pace.release(Key::KEY_D);
    session.frames(2);
    return done();
}

// ---------------------------------------------------------------- the tutorial's quest

void tutorialQuestStep(PlaySession& session, Pace& pace)
{
    using namespace playtest;
    reachTheMenuAtPace(session, pace);
    if (::testing::Test::HasFatalFailure()) return;
    std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile();
    ASSERT_NE(profile, nullptr);
    // The menu's guide points at the quests.
    ASSERT_NE(waitForPopup(session, isA<DialogScreen>, 240), nullptr) << "the menu shows no step of the tutorial";
    session.frames(40);
    session.screenshot("menu-points-at-quests");
    readTheDialogues(session, pace);
    openTheQuests(session, pace);
    if (::testing::Test::HasFatalFailure()) return;
    // The quests' own guide points at the first slot.
    readTheDialogues(session, pace);
    DailyQuestsScreen* quests = shown<DailyQuestsScreen>();
    ASSERT_NE(quests, nullptr);
    EXPECT_EQ(textOf(quests->getControl(DailyQuestsScreen::slotPath(0, "LabelTitle"))), "The Golden Flower")
        << "the tutorial quest in the first slot";
    session.screenshot("quests-tutorial");
    const std::string offered =
        textOf(quests->getControl(DailyQuestsScreen::slotPath(0, "Container/LabelReward/AnchorPoint/LabelAmount")));
    const uint32_t manaBefore = profile->getMana();
    pace.react();
    ASSERT_TRUE(pace.click(quests->getControl(DailyQuestsScreen::slotPath(0, "ButtonCampaign"))));
    ASSERT_TRUE(session.waitUntil([] { return Gameplay::getCurrent() != nullptr && currentMode() != nullptr; }, 300))
        << "the tutorial quest did not start";
    session.frames(90);
    session.screenshot("quest-playing");
    EntityManager* entities = currentMode()->getBoard()->getEntityManager();
    ASSERT_TRUE(entities->hasControlledEntity()) << "the quest's script gives the hero to the player";
    // The player takes the hero over as in any world, then walks to the flower.
    Entity* hero = entities->getControlledEntity();
    if (!controlling(hero)) takeOverAtPace(session, pace, hero);
    if (::testing::Test::HasFatalFailure()) return;
    closeTheHelpAtPace(session, pace);
    const bool won = walkRight(
        session, pace, hero, [] { return shown<NewVictoryScreen>() != nullptr; }, 40);
    std::printf("[QuestsPlay] the hero is at %.1f, %.1f\n", double(hero->x), double(hero->y));
    ASSERT_TRUE(won) << "the tutorial quest was not won";
    session.frames(90);
    session.screenshot("quest-won");
    EXPECT_TRUE(profile->getFlags().getBool("FTUE_MAIN_MENU_PLAY_DONE", false))
        << "the tutorial quest's win ends the menu's Play step";
    EXPECT_EQ(std::to_string(profile->getMana() - manaBefore), offered) << "the win pays what the quest's card shows";
}

// Played again (the won quest's Replay, then the victory popup's Play again), still during the
// tutorial: each run opens the look chooser, whose close button or Back keeps the hero's look
// and hands the hero over; each run is won again, pays nothing more and does not call the
// tutorial's world the player's own level.
void replayStep(PlaySession& session, Pace& pace)
{
    using namespace playtest;
    std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile();
    const uint32_t mana = profile->getMana();
    NewVictoryScreen* won = shown<NewVictoryScreen>();
    ASSERT_NE(won, nullptr);
    pace.react();
    ASSERT_TRUE(pace.click(won->getControl("center/MainPanel/NewVictory/ButtonsPlayOnly/ButtonReplay")));
    for (int run = 2; run <= 3; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        ASSERT_NE(waitForPopup(session, isA<SkinScreen>, 120), nullptr)
            << "the look chooser did not open; on top: " << (topPopup() ? topPopup()->getLoadedLayout() : "-");
        session.frames(30);
        session.screenshot(("replay-" + std::to_string(run) + "-looks").c_str());
        if (run == 2) {
            ASSERT_TRUE(pace.click(shown<SkinScreen>()->getControl("center/MainPanel/ButtonClose")));
        } else {
            pace.tap(Key::KEY_ESCAPE);
        }
        session.frames(60);
        EXPECT_EQ(shown<SkinScreen>(), nullptr) << "the look chooser opened again";
        Entity* hero = currentMode()->getBoard()->getEntityManager()->getControlledEntity();
        ASSERT_NE(hero, nullptr);
        EXPECT_EQ(hero->getType().text(), "Hero") << "the hero keeps its look";
        ASSERT_TRUE(session.waitUntil([hero] { return controlling(hero); }, 60)) << "the hero was not handed over";
        closeTheHelpAtPace(session, pace);
        const bool won = walkRight(
            session, pace, hero, [] { return shown<VictoryScreen>() != nullptr; }, 40);
        ASSERT_TRUE(won) << "the quest played again was not won";
        session.frames(90);
        session.screenshot(("replay-" + std::to_string(run) + "-won").c_str());
        VictoryScreen* victory = shown<VictoryScreen>();
        EXPECT_EQ(profile->getMana(), mana) << "the tutorial's reward is paid once";
        EXPECT_EQ(textOf(victory->getControl("center/MainPanel/Victory/LabelInfo")),
                  Localization::getInstance().get("VictoryScreenV76/MessageWorldWon"));
        EXPECT_FALSE(victory->getControl("center/MainPanel/Share")->isVisible())
            << "the tutorial's world is not the player's own level to share";
        EXPECT_TRUE(visible(victory->getControl("center/MainPanel/Victory/WonAgain/LabelPaid")))
            << "the panel does not say why nothing more is paid";
        pace.react();
        if (run == 2) {
            ASSERT_TRUE(pace.click(victory->getControl("center/MainPanel/Victory/ButtonsPlayOnly/ButtonReload")));
        }
    }
}

// The victory popup's close button leads straight to the menu, where the tutorial is over; the mission
// list opens from the level button, which is a mission of its own, and that one is collected.
void missionsStep(PlaySession& session, Pace& pace)
{
    using namespace playtest;
    // The tutorial's world is not one the player made: the victory popup's close leaves it for
    // the menu, as any world played, without going back into it or asking first.
    ASSERT_TRUE(pace.click(shown<VictoryScreen>()->getControl("center/MainPanel/ButtonClose")));
    ASSERT_TRUE(session.waitUntil([] { return runningMenu() != nullptr; }, 240))
        << "the close led to no menu; on top: " << topPopupLayout();
    EXPECT_EQ(shown<SkinScreen>(), nullptr) << "the close went back into the world";
    EXPECT_EQ(shown<ExitScreen>(), nullptr) << "the close asked whether to leave";
    session.frames(60);
    // The Play step is behind the player: the menu no longer points at the quests.
    EXPECT_EQ(shown<DialogScreen>(), nullptr) << "the menu still shows the Play step";
    EXPECT_TRUE(ProfileManager::getInstance().getCurrentProfile()->getFlags().getBool("FLAG_FTUE_FINISHED", false));
    session.screenshot("menu-after-the-tutorial-quest");
    closePopupsAtPace(session, pace);
    MissionTrackerPopup* tracker = openTheMissions(session, pace);
    if (::testing::Test::HasFatalFailure() || tracker == nullptr) return;
    session.screenshot("missions");
    // The tutorial's quest is no daily quest: "Win a daily quest" waits for one.
    cocos2d::Node* daily = missionItem(tracker, Localization::getInstance().get("Missions/WinDailyQuest"));
    ASSERT_NE(daily, nullptr) << "\"Win a daily quest\" is not in the list";
    EXPECT_FALSE(visible(daily->getChildByName("ButtonCollect"))) << "the tutorial's quest counted as a daily quest";
    collect(session, pace, tracker, Localization::getInstance().get("Missions/OpenMissions"), "mission-complete");
    if (::testing::Test::HasFatalFailure()) return;
    session.screenshot("mission-collected");
    closePopupsAtPace(session, pace);
}

TEST(QuestsPlay, TheTutorialQuestIsPlayedFromTheMenuAndAMissionCollected)
{
    playWithService({"play-test/quests",
                     kCreateStepDone,
                     [](PlaySession& session) {
                         Pace pace(session);
                         tutorialQuestStep(session, pace);
                         if (::testing::Test::HasFatalFailure()) return;
                         replayStep(session, pace);
                         if (::testing::Test::HasFatalFailure()) return;
                         missionsStep(session, pace);
                     },
                     {}});
}

// ---------------------------------------------------------------- a world of the player's own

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

void victoryStep(PlaySession& session, Pace& pace)
{
    using namespace playtest;
    reachTheMenuAtPace(session, pace);
    if (::testing::Test::HasFatalFailure()) return;
    closePopupsAtPace(session, pace);
    createWorldAtPace(session, pace);
    if (::testing::Test::HasFatalFailure()) return;
    Player player(session);
    const float row = player.visibleTopRow() - 20.0f;
    pickElementAtPace(session, pace, "electricity", "E.Victory");
    if (::testing::Test::HasFatalFailure()) return;
    pace.react();
    pace.clickAt(player.cell(60.0f, row));
    session.frames(10);
    pickElementAtPace(session, pace, "solids", "Metal");
    if (::testing::Test::HasFatalFailure()) return;
    strokeAlongRowAtPace(session, pace, 30.0f, 60.0f, row, 16);
    pickElementAtPace(session, pace, "electricity", "Battery");
    if (::testing::Test::HasFatalFailure()) return;
    strokeAlongRowAtPace(session, pace, 24.0f, 30.0f, row, 6);
    session.frames(30);
    printCircuit(18, 66, int(row));
    ASSERT_NE(waitForPopup(session, isA<VictoryScreen>, 900), nullptr)
        << "the powered victory element did not win the world";
    session.frames(90);
    VictoryScreen* victory = shown<VictoryScreen>();
    EXPECT_EQ(victory->getVariant(), VictoryScreen::Variant::Share);
    session.screenshot("world-won");
    pace.react();
    ASSERT_TRUE(pace.click(victory->getControl("center/MainPanel/Share/ButtonShare")));
    ASSERT_NE(waitForPopup(session, isA<WorldNameScreen>, 120), nullptr)
        << "an untitled world is named before it is shared";
    session.frames(60);
    session.screenshot("share-names-the-world");
    closePopupsAtPace(session, pace);
}

// The circuit is printed to the log, so that a world that is not won shows what was painted. The
// elements of the circuit come with the third player level.
TEST(QuestsPlay, AWorldWonByItsVictoryElementIsSharedFromTheVictoryPopup)
{
    playWithService({"play-test/quests-victory",
                     std::string(kTutorialDone) + R"(, "level": 2)",
                     [](PlaySession& session) {
                         Pace pace(session);
                         victoryStep(session, pace);
                     },
                     {}});
}

// ---------------------------------------------------------------- daily quests of a fresh service

// The titles of the game's own quest worlds, which a fresh service offers.
std::set<std::string> gameQuestTitles(const std::string& repository)
{
    std::set<std::string> titles;
    const stdfs::path folder = stdfs::path(repository) / "GameResources/QuestWorlds";
    const auto read = [](const stdfs::path& path) {
        std::ifstream in(path, std::ios::binary);
        bool error = false;
        return std::unique_ptr<qz::tools::JSONNode>(qz::tools::JSONNode::parse(
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), &error));
    };
    const std::unique_ptr<qz::tools::JSONNode> list = read(folder / "quest_worlds.json");
    if (list == nullptr || list->get("worlds") == nullptr) return titles;
    for (const qz::tools::JSONNode* entry : list->get("worlds")->as_array()) {
        const std::unique_ptr<qz::tools::JSONNode> meta = read(folder / (entry->get("file")->as_string() + ".meta"));
        if (meta != nullptr && meta->get("title") != nullptr) titles.insert(meta->get("title")->as_string());
    }
    return titles;
}

// A slot's quest as its card shows it: a title, and a button that can be pressed.
bool slotShowsAQuest(int slot)
{
    DailyQuestsScreen* quests = shown<DailyQuestsScreen>();
    if (quests == nullptr) return false;
    const cocos2d::Node* title = quests->getControl(DailyQuestsScreen::slotPath(slot, "LabelTitle"));
    auto* button = dynamic_cast<const cocos2d::ui::Widget*>(
        quests->getControl(DailyQuestsScreen::slotPath(slot, "ButtonCampaign")));
    return visible(title) && !textOf(title).empty() && button != nullptr && button->isEnabled() &&
           button->isTouchEnabled();
}

// From the quests screen: the slot's card, the detail's Play, and the quest's world with its
// hero; the hero walked to the goal: the daily quest's victory popup on top.
void winTheQuestOfSlot(PlaySession& session, Pace& pace, int slot, const std::string& title)
{
    using namespace playtest;
    SCOPED_TRACE(title);
    DailyQuestsScreen* quests = shown<DailyQuestsScreen>();
    ASSERT_NE(quests, nullptr);
    pace.react();
    ASSERT_TRUE(pace.click(quests->getControl(DailyQuestsScreen::slotPath(slot, "ButtonCampaign"))));
    auto* detail = dynamic_cast<WorldDetailQuestScreen*>(waitForPopup(session, isA<WorldDetailQuestScreen>, 120));
    ASSERT_NE(detail, nullptr) << "the slot did not open the quest's detail";
    session.frames(40);
    session.screenshot("quest-detail-" + std::to_string(slot));
    EXPECT_EQ(textOf(detail->getControl("center/MainPanel/ContainerDescription/LabelName")), title)
        << "the detail shows the slot's quest";

    // Play: the quest's own world opens, its hero given to the player.
    pace.react();
    ASSERT_TRUE(pace.click(detail->getControl("center/MainPanel/ButtonPlay")));
    ASSERT_TRUE(session.waitUntil(
        [&title] {
            return Gameplay::getCurrent() != nullptr && currentMode() != nullptr &&
                   currentMode()->getBoard()->getWorldModel().getTitle() == title;
        },
        kServiceFrames))
        << "the quest's world did not start";
    session.frames(60);
    closeTheHelpAtPace(session, pace);
    EntityManager* entities = currentMode()->getBoard()->getEntityManager();
    ASSERT_TRUE(entities->hasControlledEntity()) << "the quest gives the hero to the player";
    Entity* hero = entities->getControlledEntity();
    session.screenshot("quest-playing-" + std::to_string(slot));
    const bool won = walkRight(
        session, pace, hero, [] { return shown<NewVictoryScreen>() != nullptr; }, 60);
    std::printf("[QuestsPlay] %s: the hero is at %.1f, %.1f\n", title.c_str(), double(hero->x), double(hero->y));
    ASSERT_TRUE(won) << "the hero did not reach the sensor of the quest's goal";
    session.frames(120);
    EXPECT_EQ(shown<NewVictoryScreen>()->getMode(), "daily_quest");
    session.screenshot("quest-won-" + std::to_string(slot));
}

// The victory popup's Share: the share popup takes its picture of the world while the next frame
// is drawn, and the picture goes with the popup.
void shareThePicture(PlaySession& session, Pace& pace)
{
    using namespace playtest;
    NewVictoryScreen* victory = shown<NewVictoryScreen>();
    ASSERT_NE(victory, nullptr);
    pace.react();
    ASSERT_TRUE(pace.click(victory->getControl("center/MainPanel/NewVictory/ButtonsPlayOnly/ButtonShare")))
        << "the daily quest's victory popup has no Share";
    ASSERT_TRUE(session.waitUntil(
        [] { return shown<ShareScreen>() != nullptr && shown<ShareScreen>()->getCaptureCount() > 0; }, 120))
        << "no share popup with its picture";
    session.frames(60);
    session.screenshot("share-popup");
    const std::string picture = ShareScreen::getScreenshotPath(true);
    ASSERT_TRUE(stdfs::exists(picture)) << picture;
    const cocos2d::Image* image = shown<ShareScreen>()->getCapturedImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), ShareScreen::PICTURE_WIDTH);
    EXPECT_EQ(image->getHeight(), ShareScreen::PICTURE_HEIGHT);
    pace.react();
    ASSERT_TRUE(pace.click(shown<ShareScreen>()->getControl("center/MainPanel/ButtonClose")));
    session.frames(30);
    EXPECT_FALSE(stdfs::exists(picture)) << "the picture goes with the popup";
    EXPECT_NE(shown<NewVictoryScreen>(), nullptr) << "the victory popup is back on top";
}

// The victory popup's close button: the menu.
void leaveTheVictory(PlaySession& session, Pace& pace)
{
    using namespace playtest;
    pace.react();
    ASSERT_TRUE(pace.click(shown<NewVictoryScreen>()->getControl("center/MainPanel/ButtonClose")))
        << "the victory popup has no close button";
    ASSERT_TRUE(session.waitUntil([] { return runningMenu() != nullptr; }, 240))
        << "the close button did not lead back to the menu";
    session.frames(60);
    closePopupsAtPace(session, pace);
}

// The gallery's search for the title (typed at a person's pace) finds the quest alone, whose
// detail counts one play.
void expectOnePlayInTheGallery(PlaySession& session, Pace& pace, const std::string& title)
{
    using namespace playtest;
    pace.react();
    ASSERT_TRUE(pace.click(runningMenu()->getControl("center/ButtonWorlds"))) << "no gallery button";
    ASSERT_TRUE(session.waitUntil([] { return galleryOnTop() != nullptr && galleryOnTop()->isEntered(); }, 120))
        << "the gallery did not open";
    ASSERT_TRUE(session.waitUntil([] { return !galleryOnTop()->isWaitingShown(); }, kServiceFrames))
        << "the gallery's first page never came";
    pace.react();
    ASSERT_TRUE(pace.click(galleryOnTop()->getControl("top/Node/Container/Search/Container/TextField")));
    session.frames(10);
    pace.type(title);
    pace.tap(Key::KEY_ENTER);
    const auto onlyResult = [] {
        WorldsGallery* gallery = galleryOnTop();
        return gallery != nullptr && gallery->getLoadedWorlds().size() == 1 ? galleryCell(gallery, 0) : nullptr;
    };
    ASSERT_TRUE(session.waitUntil([&] { return onlyResult() != nullptr; }, kServiceFrames))
        << "the search did not find the quest alone";
    session.frames(20);
    EXPECT_EQ(textOf(onlyResult()->getChildByName("LabelName")), title);
    pace.react();
    ASSERT_TRUE(pace.click(onlyResult()));
    ASSERT_NE(waitForPopup(session, isA<WorldDetailScreen>, 120), nullptr) << "no detail popup";
    session.frames(30);
    EXPECT_EQ(textOf(topPopup()->getControl("center/MainPanel/ContainerStats/LabelPlayed")),
              Localization::getInstance().formatCounted("DetailWorldScreen/WorldPlayCount", 1, 1));
    session.screenshot("quest-played-in-the-gallery");
}

void dailyQuestsStep(PlaySession& session, Pace& pace, const std::set<std::string>& shipped)
{
    using namespace playtest;
    reachTheMenuAtPace(session, pace);
    if (::testing::Test::HasFatalFailure()) return;
    OnlineManager* online = OnlineManager::getInstance();
    ASSERT_TRUE(session.waitUntil([online] { return online->isLoggedIn(); }, kServiceFrames))
        << "the game never logged in (state " << online->getState() << ")";
    closePopupsAtPace(session, pace);
    openTheQuests(session, pace);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(session.waitUntil([] { return slotShowsAQuest(0) && slotShowsAQuest(1) && slotShowsAQuest(2); },
                                  kServiceFrames))
        << "the service's quests did not come to the three slots";
    session.frames(60);
    session.screenshot("daily-quests");
    std::vector<std::string> titles;
    for (int slot = 0; slot < DailyQuestsScreen::SLOT_COUNT; ++slot) {
        titles.push_back(
            textOf(shown<DailyQuestsScreen>()->getControl(DailyQuestsScreen::slotPath(slot, "LabelTitle"))));
        EXPECT_EQ(shipped.count(titles.back()), 1u) << titles.back() << " is not one of the game's quests";
    }
    EXPECT_EQ(std::set<std::string>(titles.begin(), titles.end()).size(), titles.size()) << "a quest a slot";

    for (int slot = 0; slot < DailyQuestsScreen::SLOT_COUNT; ++slot) {
        if (slot > 0) {
            openTheQuests(session, pace);
            if (::testing::Test::HasFatalFailure()) return;
            // The won quests' slots count down to their next quest.
            for (int won = 0; won < slot; ++won) EXPECT_FALSE(slotShowsAQuest(won)) << "slot " << won;
            ASSERT_TRUE(slotShowsAQuest(slot));
        }
        winTheQuestOfSlot(session, pace, slot, titles[slot]);
        if (::testing::Test::HasFatalFailure()) return;
        if (slot == 0) {
            shareThePicture(session, pace);
            if (::testing::Test::HasFatalFailure()) return;
        }
        leaveTheVictory(session, pace);
        if (::testing::Test::HasFatalFailure()) return;
        if (slot == 0) {
            // "Win a daily quest" is complete; its reward is collected from the list.
            MissionTrackerPopup* tracker = openTheMissions(session, pace);
            if (::testing::Test::HasFatalFailure() || tracker == nullptr) return;
            collect(session, pace, tracker, Localization::getInstance().get("Missions/WinDailyQuest"),
                    "quest-mission-complete");
            if (::testing::Test::HasFatalFailure()) return;
            closePopupsAtPace(session, pace);
        }
    }

    expectOnePlayInTheGallery(session, pace, titles[0]);
}

TEST(QuestsPlay, OnAFreshServiceTheDailyQuestsAreListedWonAndCounted)
{
    const std::set<std::string> shipped = gameQuestTitles(stdfs::current_path().string());
    ASSERT_GE(shipped.size(), 3u) << "the game ships a daily quest for each slot";
    testsupport::ServiceProcess::Options fresh;
    fresh.gameQuestWorlds = true;
    playWithService({"play-test/daily-quest", kTutorialDone,
                     [&shipped](PlaySession& session) {
                         Pace pace(session);
                         dailyQuestsStep(session, pace, shipped);
                     },
                     fresh});
}

} // namespace
