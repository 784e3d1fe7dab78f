// The whole game walked through, the first four campaigns of the Play screen: each chapter
// starts the program on a fresh storage folder (the local online service running), goes from
// the main menu to Play, the campaign's card, its map and its first stage, wins the level the
// way a player does through the window's input only, sees the victory screen and goes back to
// the campaign's map with the victory screen's Levels button.
//   04 First Steps: sand poured over the stone basin until it is full.
//   05 Laser: the lab's emitter turned twice, at the sensor.
//   06 Maze Chase: the runner steered with the arrow keys through the maze until every pellet
//      is eaten, out of the ghosts' way.
//   07 Clones: the builder's powder dropped on the first worker before the pit, three home.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <queue>
#include <tuple>
#include <deque>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "CampaignLevels.h"
#include "PlaySession.h"
#include "PlaySteps.h"
#include "WholeGame.h"
#include "components/body/Component_Physics.h"
#include "components/laser/Component_LaserEmitter.h"
#include "components/laser/LaserRay.h"
#include "components/maze/Component_BaseGhost.h"
#include "components/maze/Component_PacmanGame.h"
#include "components/maze/Component_PacmanMotion.h"
#include "components/workers/Component_Lemming.h"
#include "components/workers/Component_LemmingLevelConditions.h"
#include "entities/Component_Defense.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "gui/BasePopup.h"
#include "gui/BaseScene.h"
#include "gui/gameplay/arcade/ArcadeScreen.h"
#include "gui/gameplay/arcade/ControllersScreen.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "modes/GameMode.h"
#include "modes/tools/GameBoardTool.h"
#include "online/api/Api.h"
#include "support/RestClientHarness.h"
#include "support/ServiceProcess.h"
#include "support/TempStorage.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

namespace {

namespace stdfs = std::filesystem;
using cocos2d::Vec2;
using namespace playtest;

// ---------------------------------------------------------------- the way to a level and back

ScreenPicture chapterPicture(PlaySession& session)
{
    return [&session](const char* step, const cocos2d::Node* title) { return screenStep(session, step, title); };
}

// ---------------------------------------------------------------- a chapter

struct ChapterRun {
    std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage{"42"};
    std::unique_ptr<testsupport::ServiceProcess> service;
};

// One start of the program on a fresh storage folder with the local service running: the
// intro skipped, the campaign's first level opened from the menu, `play` winning it, the
// victory and the way back to the map; `steps` pictures in the chapter's folder.
void playChapter(int number, const char* name, const char* campaign, const std::function<void(PlaySession&)>& play,
                 int steps)
{
    ChapterRun run;
    testsupport::ServiceProcess::Options options;
    options.arguments = testsupport::RestClientHarness::serviceArguments();
    run.service = std::make_unique<testsupport::ServiceProcess>(options);
    ASSERT_TRUE(run.service->start()) << run.service->getError();
    run.storage.writeStorageFile(qz::api::CONFIG_FILE,
                                 "{\"base-url\": \"" + run.service->baseUrl() +
                                     "\", \"certs-file\": \"cacert.pem\", \"handshake-salt\": \"" +
                                     testsupport::RestClientHarness::SALT + "\"}");
    const std::string pictures = wholeGameChapter(run.repository, number, name);
    const RunResult result = playOnce(
        run.repository, run.storage.storageBase(), pictures,
        [&](PlaySession& session) {
            reachMainMenu(session);
            if (::testing::Test::HasFatalFailure()) return;
            openLevelFromTheMenu(session, campaign, 1, chapterPicture(session));
            if (::testing::Test::HasFatalFailure()) return;
            play(session);
            if (::testing::Test::HasFatalFailure()) return;
            takeTheVictoryOn(session, campaign, 1, chapterPicture(session));
        },
        RunEnd::CloseWindow);
    if (cannotDraw(result)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(result, name);
    writeWholeGameIndex(run.repository);
    expectStepPictures(pictures, steps);
}

// ---------------------------------------------------------------- First Steps

// The level hands over the brush with sand: strokes along a row above the basin until it is
// full.
void fillTheBasin(PlaySession& session)
{
    closePopups(session);
    EXPECT_EQ(currentMode()->getTool()->getElement(), StringHash("Sand")) << "the level hands over the sand";
    screenStep(session, "the-empty-basin");
    Player player(session);
    int strokes = 0;
    for (; strokes < 14 && !campaignLevelEnded(); ++strokes) {
        player.strokeAlongRow(58.0f, 41.0f, 16.0f, 36);
        session.seconds(1.0f);
        if (strokes == 0) screenStep(session, "sand-pours-into-the-basin");
    }
    ASSERT_TRUE(session.waitUntil(campaignLevelEnded, 60 * 3))
        << "the basin is not full after " << strokes << " strokes";
}

// ---------------------------------------------------------------- Laser

Component_LaserEmitter* emitterOf(Entity* entity)
{
    return entity != nullptr ? dynamic_cast<Component_LaserEmitter*>(entity->getComponent(StringHash("LaserEmitter")))
                             : nullptr;
}

// Lab 1: the emitter points up; taps on it turn it an eighth each, until its beam reaches the
// sensor on the right.
void aimTheBeam(PlaySession& session)
{
    closePopups(session);
    const std::vector<Entity*> emitters = allOf("LaserEmitter");
    ASSERT_EQ(emitters.size(), 1u);
    ASSERT_NE(emitterOf(emitters[0]), nullptr);
    screenStep(session, "the-beam-points-up");
    Player player(session);
    int taps = 0;
    for (; taps < 8 && !campaignLevelEnded(); ++taps) {
        session.click(player.cell(emitters[0]->getCenterX(), emitters[0]->getCenterY()));
        session.seconds(2.0f);
        if (taps == 0) screenStep(session, "turned-an-eighth");
    }
    EXPECT_EQ(taps, 2) << "up, up-right, right";
    ASSERT_TRUE(campaignLevelEnded()) << "the beam on the sensor did not win the lab";
}

// ---------------------------------------------------------------- Clones

std::vector<Component_Lemming*> workers()
{
    std::vector<Component_Lemming*> found;
    for (Entity* entity : allOf("Lemming"))
        if (Component_Lemming* worker = Component_Lemming::getFrom(entity)) found.push_back(worker);
    return found;
}

// The share of the cells whose window pixel differs clearly between two pictures of one view.
double changedShare(const Player& player, const Picture& before, const Picture& after, const Cells& cells)
{
    if (cells.size() == 0) return 0.0;
    int changed = 0;
    for (const auto& [x, y] : cells.at) {
        const Vec2 at = player.cell(float(x) + 0.5f, float(y) + 0.5f);
        const Pixel a = before.at(at), b = after.at(at);
        if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60) ++changed;
    }
    return double(changed) / double(cells.size());
}

// Workers leave the door on the ledge and walk towards the pit of water (columns 50 to 69):
// the builder's powder dropped on the first one a little before the pit; its stairs bridge the
// pit and three reach the exit. The stairs' picture is taken once a dozen steps are laid, and
// their cells show something other than what the same view showed before them.
void bridgeThePit(PlaySession& session)
{
    closePopups(session);
    EXPECT_EQ(currentMode()->getTool()->getElement(), StringHash("BuildPowder")) << "the level hands over the powder";
    Component_LemmingLevelConditions* conditions = Component_LemmingLevelConditions::get(boardEntities());
    ASSERT_NE(conditions, nullptr);
    ASSERT_TRUE(session.waitUntil([] { return !workers().empty(); }, 60 * 6)) << "no worker came out of the door";
    const Picture before = screenStep(session, "workers-leave-the-door");
    Player player(session);
    const Vec2 origin = player.cell(0.0f, 0.0f);
    bool pictured = false;
    const PitBridge bridge = bridgeThePitWithStairs(session, 60 * 100, {}, [&](int) {
        if (pictured) return;
        const Cells stairs = cellsOf("LemmingStair");
        if (stairs.size() < 12) return;
        pictured = true;
        const Picture laid = screenStep(session, "a-builder-lays-stairs");
        if (laid.empty() || before.empty()) return;
        ASSERT_EQ(player.cell(0.0f, 0.0f), origin) << "the view moved between the two pictures";
        EXPECT_GT(changedShare(player, before, laid, stairs), 0.8) << "the stairs' cells are not drawn";
    });
    EXPECT_TRUE(bridge.building) << "no worker took the builder's powder";
    EXPECT_TRUE(pictured) << "no stairs were laid";
    ASSERT_TRUE(campaignLevelEnded()) << "the level did not end; " << conditions->getArrived() << " arrived";
    EXPECT_EQ(conditions->getCounterText(), "3/3");
}

} // namespace

// The maze chase's paced route (CampaignMazeChaseScripts.cpp).
namespace mazechase {
void eatEveryPellet(playtest::paced::PacedPlayer& player, int maxSeconds);
} // namespace mazechase

TEST(WholeGame, 04_FirstStepsLevelOneIsWonFromThePlayScreen)
{
    // intro, menu, Play screen, campaign detail, map, level detail, two of the level, victory, map
    playChapter(4, "first-steps", "1 - First Steps", fillTheBasin, 10);
}

TEST(WholeGame, 05_LaserLabOneIsWonByTurningTheEmitter)
{
    playChapter(5, "laser", "12 - Laser", aimTheBeam, 10);
}

TEST(WholeGame, 06_MazeChaseLevelOneIsWonByEatingEveryPellet)
{
    playChapter(
        6, "maze-chase", "17 - Maze Chase",
        [](PlaySession& session) {
            screenStep(session, "the-maze");
            paced::PacedPlayer player(session, [&session](const char* moment) {
                if (std::string(moment) == "play") screenStep(session, "half-the-pellets-eaten");
            });
            mazechase::eatEveryPellet(player, 150);
            for (const int until = player.now() + 60 * 15; player.now() < until && !player.screen().endScreen();)
                if (!player.dismiss()) player.wait(1);
        },
        10);
}

TEST(WholeGame, 07_ClonesLevelOneIsWonWithAStairOverThePit)
{
    playChapter(7, "clones", "16 - Clones", bridgeThePit, 10);
}
