// A tornado let loose in the "Disasters" world as a player does it: the menu's Create, the
// "Disasters" preset, a heap of sand painted by the crate of the second village, the tornado's card from
// the picker's disasters tab placed next to it. Held under the finger it pulls the sand in and
// the sand rises in its funnel; a swipe then steers it away to the right. Pictures go to
// build/screenshots/play-test/disasters/.
// The hero of the same world taken over and walked right past the volcano with the keys alone
// (D held, J where he stands still), the camera close enough that he stands tall on the screen.
// Pictures go to build/screenshots/play-test/disasters-walk/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "PlaySession.h"
#include "PlaySteps.h"
#include "PlayerPace.h"
#include "components/body/Component_Physics.h"
#include "components/disasters/Component_Tornado.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "modes/GameMode.h"
#include "support/TempStorage.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

namespace {

namespace stdfs = std::filesystem;
using namespace playtest;

const char* const kDisastersPictures = "play-test/disasters";
constexpr int kDisastersPresetIndex = 13;

void disastersPresetWorld(PlaySession& session)
{
    reachMainMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    session.frames(30);
    createPresetWorld(session, kDisastersPresetIndex, "Disasters");
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_EQ(grid()->getWidth(), 240u) << "the preset's first size";
}

// The highest row a carried particle of the tornado has reached.
int highestCarried()
{
    const Cells carried = cellsOf("TornadoCopy");
    int top = -1;
    for (const auto& cell : carried.at) top = std::max(top, int(cell.second));
    return top;
}

void tornadoLiftsSandAndIsSwiped(PlaySession& session)
{
    Player player(session);
    disastersPresetWorld(session);
    if (::testing::Test::HasFatalFailure()) return;
    session.screenshot("disasters-world");

    // A heap of sand on the ground by the crate of the second village (the crate is no cell).
    const float ground = 6.0f;
    const float heapX = 206.0f;
    pickElement(session, "powders", "Sand");
    if (::testing::Test::HasFatalFailure()) return;
    for (int stroke = 0; stroke < 10; ++stroke) {
        player.strokeAlongRow(heapX - 7.0f, heapX + 3.0f, ground + 4.0f + float(stroke), 10);
        session.frames(10);
    }
    const size_t sand = cellsOf("Sand").size();
    ASSERT_GT(sand, 20u) << "the strokes painted sand";

    pickCard(session, "disasters", "Tornado", "disaster-cards");
    if (::testing::Test::HasFatalFailure()) return;
    Entity* tornado = placeCardAt(session, "Tornado", heapX - 2.0f, ground + 12.0f);
    ASSERT_NE(tornado, nullptr);
    auto* funnel = dynamic_cast<Component_Tornado*>(tornado->getComponent(StringHash("Tornado")));
    ASSERT_NE(funnel, nullptr);
    session.frames(40);
    session.screenshot("tornado-placed-by-the-heap");
    EXPECT_EQ(highestCarried(), -1) << "nothing is carried before the finger rests on it";

    // Back to the sand brush (the card's tool would place another tornado), then the finger
    // rests on the tornado: it charges and pulls the sand up its funnel.
    pickElement(session, "powders", "Sand");
    if (::testing::Test::HasFatalFailure()) return;
    Pace pace(session);
    pace.react();
    int highest = -1;
    bool attracting = false;
    float charge = 0.0f;
    int held = 0;
    pace.hold(player.cell(tornado->getCenterX(), tornado->getCenterY()), 60 * 4, [&] {
        highest = std::max(highest, highestCarried());
        attracting = funnel->isAttracting();
        charge = funnel->getCharge();
        if (++held == 60 * 4) session.screenshot("sand-rises-in-the-funnel");
    });
    EXPECT_TRUE(attracting) << "the press reached the tornado";
    EXPECT_GT(charge, 2.0f);
    EXPECT_GT(highest, int(tornado->y) + 10) << "sand rose in the funnel";
    session.frames(10);
    EXPECT_FALSE(funnel->isAttracting());

    // A swipe to the right that starts on it steers it that way.
    pace.react();
    const float startX = tornado->x;
    const cocos2d::Vec2 from = player.cell(tornado->getCenterX(), tornado->getCenterY());
    std::vector<cocos2d::Vec2> path;
    for (int i = 0; i <= 6; ++i) path.push_back(from + cocos2d::Vec2(12.0f * float(i), 0.0f));
    pace.drag(path);
    auto* body = dynamic_cast<Component_Physics*>(tornado->getComponent(StringHash("Physics")));
    ASSERT_NE(body, nullptr);
    EXPECT_GT(body->velocity.x, 0.0f) << "the swipe pushes it right";
    session.seconds(1.5f);
    EXPECT_GT(tornado->x, startX + 1.0f) << "it moved right (up to the tree beside the heap)";
    session.screenshot("tornado-steered-by-a-swipe");
}

TEST(DisastersPlay, ATornadoFromItsCardLiftsSandAndASwipeSteersIt)
{
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage("42");
    const std::string pictures = screenshotFolder(repository, kDisastersPictures);
    removeOldPictures(pictures);
    const RunResult run =
        playOnce(repository, storage.storageBase(), pictures, tornadoLiftsSandAndIsSwiped, RunEnd::CloseWindow);
    if (cannotDraw(run)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(run, "the tornado in the Disasters world");
    expectStepPictures(pictures, 6);
}

// ---------------------------------------------------------------- the hero past the volcano

// The player's hero (a fresh copy once he has been hurt and healed is still of that type).
Entity* steeredHero()
{
    GameMode* mode = currentMode();
    if (mode == nullptr || mode->getBoard() == nullptr) return nullptr;
    for (Entity* each : mode->getBoard()->getEntityManager()->getEntitiesByType(StringHash("Hero")))
        if (controlling(each)) return each;
    return nullptr;
}

// The hero's height on the screen in window pixels.
float heroPixels(PlaySession& session, Entity* hero)
{
    Player player(session);
    return std::abs(player.cell(hero->x, hero->y + hero->height).y - player.cell(hero->x, hero->y).y);
}

void heroWalksPastTheVolcano(PlaySession& session)
{
    disastersPresetWorld(session);
    if (::testing::Test::HasFatalFailure()) return;
    GameMode* mode = currentMode();
    const std::vector<Entity*> heroes = mode->getBoard()->getEntityManager()->getEntitiesByType(StringHash("Hero"));
    ASSERT_EQ(heroes.size(), 1u) << "one hero stands between the village and the volcano";
    Entity* hero = heroes.front();
    ASSERT_LT(hero->x, 40.0f) << "he starts left of the volcano's foot";
    takeOverByLongTouch(session, hero);
    if (::testing::Test::HasFatalFailure()) return;
    session.seconds(1.5f);
    session.screenshot("the-hero-taken-over");
    EXPECT_GE(heroPixels(session, hero), 40.0f) << "the camera closes in on the hero it follows";

    // D held; where he stands still at a ledge, J.
    // The volcano stands on cells 40 to 79; the lake's dam rises at 84.
    const float pastTheVolcano = 80.0f;
    float highest = hero->y;
    holdRightOverTheRocks(
        session, hero, [&] { highest = std::max(highest, hero->y); },
        [&] { return steeredHero() != hero || hero->x > pastTheVolcano; });
    ASSERT_EQ(steeredHero(), hero) << "the hero was lost on the way; he was last at " << hero->x << ", " << hero->y;
    EXPECT_GT(highest, 20.0f) << "he went over the crater's rim";
    session.screenshot("the-hero-past-the-volcano");
    EXPECT_GT(hero->x, pastTheVolcano) << "the hero stopped at " << hero->x << ", " << hero->y;
    EXPECT_GE(heroPixels(session, hero), 40.0f) << "the camera stays close";
}

TEST(DisastersPlay, TheHeroWalksAndJumpsPastTheVolcano)
{
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage("42");
    const std::string pictures = screenshotFolder(repository, "play-test/disasters-walk");
    removeOldPictures(pictures);
    const RunResult run =
        playOnce(repository, storage.storageBase(), pictures, heroWalksPastTheVolcano, RunEnd::CloseWindow);
    if (cannotDraw(run)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(run, "the hero past the volcano");
    expectStepPictures(pictures, 2);
}

} // namespace
