// The whole game walked through, four of its campaigns: machines, the swamp tales, the caveman
// and the ghost hunt. Each chapter starts the program on a fresh storage folder with the local
// online service running, goes from the main menu to Play, the campaign's card, its map and the
// first level (a fresh player has only that one open), wins the level with the keys as a
// player does, sees the victory screen and goes back to the campaign's map, where the second
// level is open now, and from there to the Play screen. Pictures go to
// build/screenshots/whole-game/<NN>-<chapter>/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CampaignLevels.h"
#include "PlaySession.h"
#include "PlaySteps.h"
#include "WholeGame.h"
#include "components/ghosts/Component_GhostTrap.h"
#include "components/vehicles/Component_Vehicle.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "gui/BasePopup.h"
#include "gui/campaign/CampaignMap.h"
#include "gui/campaign/PlayModeScreen.h"
#include "gui/gameplay/arcade/ArcadeScreen.h"
#include "gui/gameplay/arcade/ControllersScreen.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "gui/menu/MainMenu.h"
#include "modes/GameMode.h"
#include "online/api/Api.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "support/RestClientHarness.h"
#include "support/ServiceProcess.h"
#include "support/TempStorage.h"
#include "ui/UILayout.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

namespace {

namespace stdfs = std::filesystem;
using cocos2d::Vec2;
using Key = cocos2d::EventKeyboard::KeyCode;
using namespace playtest;

const char* const kMachines = "9 - Machines";
const char* const kSwampTales = "19 - Swamp Tales";
const char* const kCaveman = "4 - Caveman";
const char* const kGhostHunt = "10 - Ghost Hunt";

// ---------------------------------------------------------------- what the game holds

std::string onTop()
{
    BasePopup* top = topPopup();
    return top != nullptr ? top->layoutName() : "nothing";
}

bool shownOnTop(const char* layout)
{
    BasePopup* top = topPopup();
    return top != nullptr && top->layoutName() == layout;
}

bool won()
{
    return shownOnTop("NewVictoryScreen");
}

bool lost()
{
    return shownOnTop("DefeatScreen");
}

int32_t progressOf(const char* campaign)
{
    std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile();
    return profile != nullptr ? profile->getCampaignProgress(campaign) : -2;
}

// A control of the popup on top, or null.
cocos2d::Node* topControl(const std::string& path)
{
    BasePopup* top = topPopup();
    return top != nullptr ? top->getControl(path) : nullptr;
}

// The Play screen's card of a campaign, or null.
cocos2d::Node* cardOf(const char* campaign)
{
    auto* playScreen = dynamic_cast<PlayModeScreen*>(topPopup());
    if (playScreen == nullptr) return nullptr;
    for (cocos2d::Node* each : playScreen->getCards())
        if (each->getChildByName(campaign) != nullptr) return each;
    return nullptr;
}

// A node's box in window pixels.
cocos2d::Rect windowBox(PlaySession& session, const cocos2d::Node* node)
{
    const cocos2d::Size size = node->getContentSize();
    const Vec2 a = session.windowPointOf(node, Vec2::ZERO);
    const Vec2 b = session.windowPointOf(node, Vec2(size.width, size.height));
    return cocos2d::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// ---------------------------------------------------------------- the way in and out

// The level's own help and notices a player reads and closes once the level hands the body
// over; the arcade screen under them is how the player steers, it stays.
void closeTheLevelsNotices(PlaySession& session)
{
    for (int i = 0; i < 4; ++i) {
        session.frames(40);
        BasePopup* popup = topPopup();
        if (popup == nullptr || dynamic_cast<ArcadeScreen*>(popup) != nullptr) continue;
        if (popup->layoutName() == "NotificationsPopupIntro")
            session.clickNode(popup->getControl("top/AniNotifyPopupIntro/NotificationPanel/ButtonDone"));
        else if (dynamic_cast<ControllersScreen*>(popup) != nullptr)
            closeTheHelp(session);
        else
            closePopups(session);
    }
}

// From the program's start to the campaign's first level: the main menu, Play, the campaign's
// card (the gallery scrolled to it), the campaign's detail and its free button, the map with
// only the first stage open, the first stage's level detail and its Play; then frames until
// `started` holds.
void menuToTheFirstLevel(PlaySession& session, const char* campaign, const std::function<bool()>& started)
{
    reachMainMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    session.frames(30);
    MainMenu* menu = runningMenu();
    ASSERT_NE(menu, nullptr);
    screenStep(session, "main-menu", menu->getControl("center/ButtonPlay/Text"));

    ASSERT_TRUE(session.clickNode(menu->getControl("center/ButtonPlay"))) << "no Play on the menu";
    ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<PlayModeScreen*>(topPopup()) != nullptr; }, 180))
        << "Play opened " << onTop();
    session.frames(60);
    auto* playScreen = dynamic_cast<PlayModeScreen*>(topPopup());
    cocos2d::Node* card = cardOf(campaign);
    ASSERT_NE(card, nullptr) << "the Play screen offers " << campaign;
    scrollCardIntoView(session, playScreen, card);
    screenStep(session, "play-screen", card->getChildByName("LabelTitle"));

    ASSERT_TRUE(session.clickNode(card->getChildByName(campaign))) << "the card of " << campaign << " is hidden";
    bool detailShown = false;
    for (int round = 0; round < 30 && dynamic_cast<CampaignMap*>(topPopup()) == nullptr; ++round) {
        session.frames(30);
        BasePopup* top = topPopup();
        if (top == nullptr || dynamic_cast<PlayModeScreen*>(top) != nullptr) continue;
        if (top->layoutName() == "CampaignDetail") {
            if (!detailShown) {
                screenStep(session, "campaign-detail",
                           top->getControl("center/MainPanel/ContainerDescription/LabelName"));
            }
            detailShown = true;
            for (const char* button : {"ButtonBuyMarket", "ButtonBuyMana", "ButtonBuyKarma"})
                if (session.clickNode(top->getControl(std::string("center/MainPanel/") + button))) break;
        } else {
            session.clickNode(top->getControl("center/MainPanel/ButtonClose"));
        }
    }
    ASSERT_NE(dynamic_cast<CampaignMap*>(topPopup()), nullptr) << "the map did not open; on top: " << onTop();
    session.frames(60);
    cocos2d::Node* first = topControl("center/Map/Stage01");
    cocos2d::Node* second = topControl("center/Map/Stage02");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(first->isVisible()) << "a fresh player has the first level open";
    EXPECT_FALSE(second->isVisible()) << "the second level waits for the first";
    screenStep(session, "map-first-level-open", first);

    ASSERT_TRUE(session.clickNode(first)) << "Stage01 is not on the map";
    ASSERT_TRUE(session.waitUntil([] { return shownOnTop("LevelDetail") || shownOnTop("CampaignLevelDetail"); }, 180))
        << "the first stage opened " << onTop();
    session.frames(40);
    screenStep(session, "level-detail", topControl("center/MainPanel/LabelTitle"));
    ASSERT_TRUE(session.clickNode(topControl("center/MainPanel/ButtonPlay"))) << "no Play on the level detail";
    ASSERT_TRUE(session.waitUntil([&] { return Gameplay::getCurrent() != nullptr && started(); }, 600))
        << "the first level of " << campaign << " did not start";
}

// The victory screen read, its campaign's levels: the map again with the second stage open,
// then its back button: the Play screen.
void victoryToThePlayScreen(PlaySession& session, const char* campaign)
{
    ASSERT_TRUE(session.waitUntil([] { return won(); }, 600)) << "no victory screen; on top: " << onTop();
    EXPECT_TRUE(session.waitUntil([campaign] { return progressOf(campaign) >= 0; }, 600))
        << "the first level is not recorded as won";
    session.frames(90);
    const Picture victory = screenStep(session, "level-won", topControl("center/MainPanel/LabelTitle"));
    cocos2d::Node* levels = topControl("center/MainPanel/NewVictory/ButtonPanelLevel/ButtonLevels");
    ASSERT_NE(levels, nullptr);
    EXPECT_TRUE(glyphsShown(session, victory, levels->getChildByName("Text"))) << "the Levels button's caption";
    cocos2d::Node* ranking = topControl("center/MainPanel/RankPanel/Back");
    if (ranking != nullptr && ranking->getParent()->isVisible()) {
        EXPECT_FALSE(windowBox(session, ranking).intersectsRect(windowBox(session, levels)))
            << "the ranking lies over the Levels button";
    }
    ASSERT_TRUE(session.clickNode(levels)) << "no button to the campaign's levels on the victory screen";
    ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<CampaignMap*>(topPopup()) != nullptr; }, 300))
        << "the levels button opened " << onTop();
    session.frames(60);
    cocos2d::Node* second = topControl("center/Map/Stage02");
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isVisible()) << "the won level opens the second";
    screenStep(session, "map-second-level-open", second);

    ASSERT_TRUE(session.clickNode(topControl("top/Node/ButtonBack"))) << "no back button on the map";
    ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<PlayModeScreen*>(topPopup()) != nullptr; }, 180))
        << "back from the map shows " << onTop();
    session.frames(40);
    cocos2d::Node* card = cardOf(campaign);
    ASSERT_NE(card, nullptr);
    screenStep(session, "back-on-the-play-screen", card->getChildByName("LabelTitle"));
}

// ---------------------------------------------------------------- the chapters' runs

// A chapter's start of the program: a fresh storage folder whose configuration names the local
// service, running for the chapter.
struct ChapterRun {
    std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage{"42"};
    std::unique_ptr<testsupport::ServiceProcess> service;

    ChapterRun()
    {
        testsupport::ServiceProcess::Options options;
        options.arguments = testsupport::RestClientHarness::serviceArguments();
        service = std::make_unique<testsupport::ServiceProcess>(options);
        EXPECT_TRUE(service->start()) << service->getError();
        storage.writeStorageFile(qz::api::CONFIG_FILE,
                                 "{\"base-url\": \"" + service->baseUrl() +
                                     "\", \"certs-file\": \"cacert.pem\", \"handshake-salt\": \"" +
                                     testsupport::RestClientHarness::SALT + "\"}");
    }
};

// ---------------------------------------------------------------- 08: machines

void down(PlaySession& session, Key key)
{
    session.view()->injectKey(key, true);
}

void up(PlaySession& session, Key key)
{
    session.view()->injectKey(key, false);
}

// The hero walks right into the tank and drives it (the jump key where a rock stops it) to the
// golden flower.
void heroDrivesTheTankToTheFlower(PlaySession& session)
{
    menuToTheFirstLevel(session, kMachines, [] { return firstOf("Hero") != nullptr && firstOf("Tank") != nullptr; });
    if (::testing::Test::HasFatalFailure()) return;
    Entity* hero = firstOf("Hero");
    Entity* tank = firstOf("Tank");
    ASSERT_TRUE(session.waitUntil([hero] { return controlling(hero); }, 240))
        << "the level does not hand the hero over; on top: " << onTop();
    closeTheLevelsNotices(session);
    ASSERT_NE(dynamic_cast<ArcadeScreen*>(topPopup()), nullptr) << "the arcade screen is not on top: " << onTop();
    Component_Vehicle* seat = Component_Vehicle::get(tank);
    ASSERT_NE(seat, nullptr);
    screenStep(session, "the-hero-and-the-tank");

    ASSERT_TRUE(walkIntoTheVehicle(session, seat, Key::KEY_D, 60 * 6)) << "the hero never got into the tank";
    ASSERT_TRUE(session.waitUntil([tank] { return controlling(tank); }, 60)) << "the tank is steered now";
    session.seconds(0.5f);
    screenStep(session, "the-hero-in-the-tank");

    const float startX = tank->x;
    bool halfway = false;
    holdRightOverTheRocks(session, tank, [&] {
        if (!halfway && tank->x > startX + 45.0f) {
            halfway = true;
            screenStep(session, "the-tank-on-its-way");
        }
    });
    EXPECT_GT(tank->x, startX + 80.0f) << "the tank was driven to the right";
    victoryToThePlayScreen(session, kMachines);
}

TEST(WholeGame, 08_MachinesLevelOneIsWonFromThePlayScreen)
{
    ChapterRun run;
    if (!run.service->isRunning()) return;
    const std::string pictures = wholeGameChapter(run.repository, 8, "machines");
    const RunResult result = playOnce(run.repository, run.storage.storageBase(), pictures, heroDrivesTheTankToTheFlower,
                                      RunEnd::CloseWindow);
    if (cannotDraw(result)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(result, "the machines' first level");
    writeWholeGameIndex(run.repository);
    expectStepPictures(pictures, 12);
}

// ---------------------------------------------------------------- 09: the swamp tales

// The knight walks behind the battering ram (the right key held a second at a time, as long as
// he is at the ram's back) until the ram has broken the barricade and the gate, then through
// the gate into the castle's yard.
void knightFollowsTheRam(PlaySession& session)
{
    menuToTheFirstLevel(session, kSwampTales, [] { return firstOf("BatteringRam") != nullptr; });
    if (::testing::Test::HasFatalFailure()) return;
    Entity* ram = firstOf("BatteringRam");
    Entity* knight = firstOf("Knight");
    ASSERT_NE(knight, nullptr);
    ASSERT_TRUE(session.waitUntil([knight] { return controlling(knight); }, 240))
        << "the level does not hand the knight over; on top: " << onTop();
    closeTheLevelsNotices(session);
    ASSERT_NE(firstOf("Barricade"), nullptr);
    const int gate = castleGateCells();
    EXPECT_GT(gate, 0) << "the gate stands";
    screenStep(session, "the-ram-sets-off");

    bool gatePicture = false;
    for (int stretch = 0; stretch < 150 && !won() && !lost(); ++stretch) {
        if (castleGateCells() == 0 || knight->x < ram->x + ram->width - 2.0f) {
            session.holdKey(Key::KEY_D, 60);
        } else {
            session.frames(60);
        }
        if (!gatePicture && castleGateCells() < gate) {
            gatePicture = true;
            screenStep(session, "the-ram-knocks-at-the-gate");
        }
    }
    EXPECT_EQ(firstOf("Barricade"), nullptr) << "the ram knocked the barricade down";
    EXPECT_EQ(castleGateCells(), 0) << "a way through the gate";
    victoryToThePlayScreen(session, kSwampTales);
}

TEST(WholeGame, 09_SwampTalesLevelOneIsWonFromThePlayScreen)
{
    ChapterRun run;
    if (!run.service->isRunning()) return;
    const std::string pictures = wholeGameChapter(run.repository, 9, "swamp-tales");
    const RunResult result =
        playOnce(run.repository, run.storage.storageBase(), pictures, knightFollowsTheRam, RunEnd::CloseWindow);
    if (cannotDraw(result)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(result, "the swamp tales' first level");
    writeWholeGameIndex(run.repository);
    expectStepPictures(pictures, 11);
}

// ---------------------------------------------------------------- 10: the caveman

// The share of an entity's box in the picture whose pixels pass the test.
double boxShare(const Player& player, const Picture& picture, const Entity* entity, bool (*test)(const Pixel&))
{
    const Vec2 a = player.cell(entity->x, entity->y);
    const Vec2 b = player.cell(entity->x + entity->getWidth(), entity->y + entity->getHeight());
    const int left = int(std::min(a.x, b.x)), top = int(std::min(a.y, b.y));
    const int w = int(std::fabs(b.x - a.x)), h = int(std::fabs(b.y - a.y));
    if (w < 2 || h < 2 || left < 0 || top < 0 || left + w > picture.getWidth() || top + h > picture.getHeight())
        return 0.0;
    return double(picture.count(left, top, w, h, test)) / double(w * h);
}

bool dinosaurGreen(const Pixel& p)
{
    return p.g > p.r + 15 && p.g > p.b + 15;
}

// The cave hero walks right down the valley, past the grazing dinosaurs (they leave a walker
// alone; the jump key where one stands in his way), to the golden flower at its far end. The
// picture past them is taken once he is clear of the last one: both green grazers are drawn on
// his left.
void caveHeroWalksToTheFlower(PlaySession& session)
{
    menuToTheFirstLevel(session, kCaveman, [] { return firstOf("CaveHero") != nullptr; });
    if (::testing::Test::HasFatalFailure()) return;
    Entity* hero = firstOf("CaveHero");
    ASSERT_NE(hero, nullptr);
    ASSERT_TRUE(session.waitUntil([hero] { return controlling(hero); }, 240))
        << "the level does not hand the cave hero over; on top: " << onTop();
    closeTheLevelsNotices(session);
    ASSERT_EQ(allOf("Triceratops").size(), 2u);
    ASSERT_NE(firstOf("Brachiosaurus"), nullptr);
    screenStep(session, "the-grazing-valley");

    const auto lastDinosaurEnd = [] {
        float end = 0.0f;
        for (const char* kind : {"Triceratops", "Brachiosaurus"})
            for (const Entity* dinosaur : allOf(kind)) end = std::max(end, dinosaur->x + dinosaur->getWidth());
        return end;
    };
    Player player(session);
    bool past = false;
    holdRightOverTheRocks(
        session, hero,
        [&] {
            // The grazers' heads are drawn a few cells past their boxes.
            if (past || hero->x < lastDinosaurEnd() + 6.0f) return;
            past = true;
            const Picture picture = screenStep(session, "past-the-grazing-dinosaurs");
            if (picture.empty()) return;
            const float heroLeft = player.cell(hero->x, hero->y).x;
            for (const Entity* grazer : allOf("Triceratops")) {
                EXPECT_LT(player.cell(grazer->x + grazer->getWidth(), grazer->y).x, heroLeft + 1.0f)
                    << "a grazer is not behind the hero";
                EXPECT_GT(boxShare(player, picture, grazer, dinosaurGreen), 0.2)
                    << "the grazer at " << grazer->x << " is not drawn behind the hero at " << hero->x;
            }
        },
        [] { return won() || lost(); });
    EXPECT_TRUE(past) << "the hero is at " << hero->x;
    EXPECT_FALSE(lost()) << "the dinosaurs left the walker alone";
    victoryToThePlayScreen(session, kCaveman);
}

TEST(WholeGame, 10_CavemanLevelOneIsWonFromThePlayScreen)
{
    ChapterRun run;
    if (!run.service->isRunning()) return;
    const std::string pictures = wholeGameChapter(run.repository, 10, "caveman");
    const RunResult result =
        playOnce(run.repository, run.storage.storageBase(), pictures, caveHeroWalksToTheFlower, RunEnd::CloseWindow);
    if (cannotDraw(result)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(result, "the caveman's first level");
    writeWholeGameIndex(run.repository);
    expectStepPictures(pictures, 11);
}

// ---------------------------------------------------------------- 11: the ghost hunt

void hunterTrapsTheWraiths(PlaySession& session)
{
    menuToTheFirstLevel(session, kGhostHunt, [] { return firstOf("GhostHunter") != nullptr; });
    if (::testing::Test::HasFatalFailure()) return;
    Entity* hunter = firstOf("GhostHunter");
    ASSERT_NE(hunter, nullptr);
    ASSERT_TRUE(session.waitUntil([hunter] { return controlling(hunter); }, 240))
        << "the level does not hand the hunter over; on top: " << onTop();
    closeTheLevelsNotices(session);
    ASSERT_EQ(allOf("VioletWraith").size(), 2u);
    ASSERT_EQ(allOf("GhostTrap").size(), 2u);
    screenStep(session, "the-ruin-and-its-wraiths");

    // Played at a person's pace from what the screen shows, as the level's own play test does.
    playAtPace(
        session, [](paced::PacedPlayer& player) { routesteps::catchTheTwoWraiths(player, false); },
        [&session](const char*) { screenStep(session, "the-first-wraith-trapped"); });
    if (::testing::Test::HasFatalFailure() || lost()) FAIL() << "the hunter is lost; on top: " << onTop();
    victoryToThePlayScreen(session, kGhostHunt);
}

TEST(WholeGame, 11_GhostHuntLevelOneIsWonFromThePlayScreen)
{
    ChapterRun run;
    if (!run.service->isRunning()) return;
    const std::string pictures = wholeGameChapter(run.repository, 11, "ghost-hunt");
    const RunResult result =
        playOnce(run.repository, run.storage.storageBase(), pictures, hunterTrapsTheWraiths, RunEnd::CloseWindow);
    if (cannotDraw(result)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(result, "the ghost hunt's first level");
    writeWholeGameIndex(run.repository);
    expectStepPictures(pictures, 11);
}

} // namespace
