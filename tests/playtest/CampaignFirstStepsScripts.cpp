// "1 - First Steps" played level by level from the menu's Play screen, each level won with the
// mouse and the keys through the window's input queue (CampaignLevels.h), and the first level
// lost once:
//   1 the stone basin: sand poured over the basin until it is full (lost: sand in the pond);
//   2 tools and elements: a line of water drawn over each of the two shelves;
//   3 the valley: the hero walked right to the flower, the gate blowing open on the way;
//   4 the lamp: a metal wire drawn from the battery over the wall to the lamp;
//   5 the bridge: the plank laid over the pool, the hero walked across.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CampaignLevels.h"
#include "PlaySession.h"
#include "PlaySteps.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "gui/BasePopup.h"
#include "modes/GameMode.h"
#include "modes/tools/GameBoardTool.h"
#include "world/GameBoard.h"

namespace {

using cocos2d::Vec2;
using Key = cocos2d::EventKeyboard::KeyCode;
using namespace playtest;

const char* const kFirstSteps = "1 - First Steps";

size_t countOf(const char* type)
{
    GameMode* mode = currentMode();
    return mode != nullptr ? mode->getBoard()->getEntityManager()->getEntitiesByType(StringHash(type)).size() : 0u;
}

// A stroke through board points (cells), a move a frame.
void strokeThrough(PlaySession& session, const std::vector<Vec2>& cells, int movesPerLeg)
{
    Player player(session);
    std::vector<Vec2> path;
    for (size_t leg = 0; leg + 1 < cells.size(); ++leg)
        for (int i = 0; i < movesPerLeg; ++i)
            path.push_back(
                player.cell(cells[leg].x + (cells[leg + 1].x - cells[leg].x) * float(i) / float(movesPerLeg),
                            cells[leg].y + (cells[leg + 1].y - cells[leg].y) * float(i) / float(movesPerLeg)));
    path.push_back(player.cell(cells.back().x, cells.back().y));
    session.drag(0, path);
}

// ---------------------------------------------------------------- 1: the stone basin

void fillTheBasin(PlaySession& session)
{
    pressOnUntilThePlayShows(session);
    EXPECT_EQ(currentMode()->getTool()->getElement(), StringHash("Sand")) << "the level hands over the sand";
    Player player(session);
    for (int stroke = 0; stroke < 14 && !campaignLevelOver(); ++stroke) {
        player.strokeAlongRow(58.0f, 41.0f, 16.0f, 36);
        session.seconds(1.0f);
        if (stroke == 1) levelPicture(session, "play");
    }
}

void floodThePond(PlaySession& session)
{
    pressOnUntilThePlayShows(session);
    Player player(session);
    for (int stroke = 0; stroke < 30 && !campaignLevelOver(); ++stroke) {
        player.strokeAlongRow(90.0f, 78.0f, 16.0f, 24);
        session.seconds(1.0f);
        if (stroke == 0) levelPicture(session, "play");
    }
}

// ---------------------------------------------------------------- 2: tools and elements

// The tour's words and notices read; then the line tool with water draws a line above each
// shelf's tray, the water falls into it.
void catchWaterOnTheShelves(PlaySession& session)
{
    pressOnUntilThePlayShows(session);
    EXPECT_EQ(currentMode()->getTool()->getElement(), StringHash("Water")) << "the level hands over the water";
    EXPECT_EQ(currentMode()->getTool()->getKind(), GameBoardTool::Line) << "and the line tool";
    for (int round = 0; round < 6 && !campaignLevelOver(); ++round) {
        strokeThrough(session, {Vec2(13.0f, 27.0f), Vec2(36.0f, 27.0f)}, 20);
        // The first shelf's water falling while the second shelf waits: a full round wins.
        if (round == 0) levelPicture(session, "play");
        strokeThrough(session, {Vec2(74.0f, 42.0f), Vec2(105.0f, 42.0f)}, 20);
        session.seconds(1.5f);
        pressOnUntilThePlayShows(session);
    }
}

// ---------------------------------------------------------------- 3: the valley

void walkTheValley(PlaySession& session)
{
    pressOnUntilThePlayShows(session);
    ASSERT_TRUE(session.waitUntil([] { return countOf("Hero") == 1; }, 60 * 3));
    session.seconds(1.0f);
    closeTheHelp(session);
    session.view()->injectKey(Key::KEY_D, true);
    // On the way: by four seconds the hero has reached the flower and the level is won.
    session.seconds(2.0f);
    levelPicture(session, "play");
    waitForTheEnd(session, 60 * 30);
    session.view()->injectKey(Key::KEY_D, false);
}

// ---------------------------------------------------------------- 4: the lamp

// Up from the battery, over the wall (cells 48 to 51, up to row 11) and down to the lamp.
void wireTheLamp(PlaySession& session)
{
    pressOnUntilThePlayShows(session);
    EXPECT_EQ(currentMode()->getTool()->getKind(), GameBoardTool::Line) << "the level hands over the line tool";
    // Each stroke starts where the last one ended: the first cell under a press is not drawn.
    strokeThrough(session, {Vec2(22.0f, 3.5f), Vec2(47.0f, 3.5f)}, 25);
    strokeThrough(session, {Vec2(47.0f, 3.5f), Vec2(47.0f, 12.5f)}, 9);
    strokeThrough(session, {Vec2(47.0f, 12.5f), Vec2(52.0f, 12.5f)}, 5);
    strokeThrough(session, {Vec2(52.0f, 12.5f), Vec2(52.0f, 3.5f)}, 9);
    strokeThrough(session, {Vec2(52.0f, 3.5f), Vec2(77.0f, 3.5f)}, 25);
    session.frames(30);
    levelPicture(session, "play");
    ASSERT_TRUE(waitForTheEnd(session, 60 * 10)) << "the lamp did not light";
}

// ---------------------------------------------------------------- 5: the bridge

// The entity's box stays where it is over `frames` frames in a row (at most maxFrames).
bool liesStill(PlaySession& session, const char* type, int frames, int maxFrames)
{
    float lastX = -1.0f, lastY = -1.0f;
    int still = 0;
    return session.waitUntil(
        [&] {
            Entity* e = firstOf(type);
            if (e == nullptr) return false;
            still = (e->x == lastX && e->y == lastY) ? still + 1 : 0;
            lastX = e->x;
            lastY = e->y;
            return still >= frames;
        },
        maxFrames);
}

// The plank laid over the pool, its top flush with the banks (cells 47 to 63, the banks' top at
// row 20); once it lies still and the hero stands on the bank, the hero is walked across to the
// flower, jumping where he stalls, and stopped there.
void bridgeThePool(PlaySession& session)
{
    pressOnUntilThePlayShows(session);
    EXPECT_EQ(currentMode()->getTool()->getKind(), GameBoardTool::EntityPlacing) << "the level hands over the plank";
    Player player(session);
    session.click(player.cell(55.5f, 18.5f));
    ASSERT_TRUE(liesStill(session, "FloatingPlank", 30, 60 * 3)) << "the touch laid no plank that lies still";
    ASSERT_EQ(countOf("FloatingPlank"), 1u);
    Entity* plank = firstOf("FloatingPlank");
    EXPECT_GE(plank->x, 46.0f);
    EXPECT_LE(plank->x + plank->width, 65.0f);
    EXPECT_NEAR(plank->y + plank->height, 20.0f, 1.0f) << "the plank's top is not level with the banks";

    pressOnUntilThePlayShows(session, 60 * 3);
    Entity* hero = firstOf("Hero");
    ASSERT_NE(hero, nullptr);
    ASSERT_TRUE(session.waitUntil([hero] { return controlling(hero); }, 60 * 5))
        << "the level does not hand the hero over";
    ASSERT_TRUE(liesStill(session, "Hero", 20, 60 * 5)) << "the hero does not stand on the bank";
    pressOnUntilThePlayShows(session, 60 * 3);
    levelPicture(session, "play");
    const uint32_t heroId = hero->getUID();
    Entity* flower = firstOf("GoalFlower");
    ASSERT_NE(flower, nullptr);
    const float flowerX = flower->getCenterX();
    session.view()->injectKey(Key::KEY_D, true);
    float lastX = hero->x;
    int stalled = 0;
    for (int frame = 0; frame < 60 * 30 && !campaignLevelOver(); ++frame) {
        session.frames(1);
        hero = firstOf("Hero");
        if (hero == nullptr || hero->getUID() != heroId || hero->getCenterX() > flowerX) break;
        stalled = hero->x > lastX + 0.01f ? 0 : stalled + 1;
        lastX = hero->x;
        if (stalled > 20) {
            session.key(Key::KEY_W);
            stalled = 0;
        }
    }
    session.view()->injectKey(Key::KEY_D, false);
    session.frames(1);
    ASSERT_TRUE(waitForTheEnd(session, 60 * 15)) << "the hero at the flower did not win the level";
}

} // namespace

TEST(CampaignFirstSteps, Level1IsWonByFillingTheBasinWithSand)
{
    playCampaignLevel(kFirstSteps, 1, fillTheBasin);
}

TEST(CampaignFirstSteps, Level1IsLostBySandInThePond)
{
    playCampaignLevel(kFirstSteps, 1, floodThePond, LevelEnd::Defeat);
}

TEST(CampaignFirstSteps, Level2IsWonByCatchingWaterOnBothShelves)
{
    playCampaignLevel(kFirstSteps, 2, catchWaterOnTheShelves);
}

TEST(CampaignFirstSteps, Level3IsWonByWalkingTheHeroToTheFlower)
{
    playCampaignLevel(kFirstSteps, 3, walkTheValley);
}

TEST(CampaignFirstSteps, Level4IsWonByWiringTheBatteryToTheLamp)
{
    playCampaignLevel(kFirstSteps, 4, wireTheLamp);
}

TEST(CampaignFirstSteps, Level5IsWonByLayingThePlankAndCrossing)
{
    playCampaignLevel(kFirstSteps, 5, bridgeThePool);
}
