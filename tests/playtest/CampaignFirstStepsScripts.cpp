// "1 - First Steps" played level by level from the menu's Play screen at a person's pace
// (PacedPlayer.h: the routes see the screen a reaction time late and press at most five keys or
// buttons a second), each level won with the mouse and the keys, and the first level lost once:
//   1 the stone basin: sand poured over the basin until it is full (lost: sand in the pond);
//   2 tools and elements: a line of water drawn over each of the two shelves;
//   3 the valley: the hero walked right to the flower, the gate blowing open on the way;
//   4 the lamp: a metal wire drawn from the battery over the wall to the lamp;
//   5 the bridge: the plank laid over the pool, the hero walked across.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "PacedPlayer.h"

namespace {

using namespace playtest::paced;
using playtest::playCampaignLevel;

const char* const kFirstSteps = "1 - First Steps";

bool ended(const Screen& seen)
{
    return seen.endScreen();
}

// ---------------------------------------------------------------- 1: the stone basin

// Sand strokes along row 16 over the basin (columns 41 to 58) until it is full.
void fillTheBasin(PacedPlayer& player)
{
    player.readOn();
    for (int stroke = 0; stroke < 14 && !ended(player.screen()); ++stroke) {
        player.drag({Cell{58.0f, 16.0f}, Cell{41.0f, 16.0f}}, 36);
        player.waitSeconds(1.0f);
        if (stroke == 1) player.picture("play");
        player.readOn(60 * 3);
    }
}

// The sand poured over the left half of the pond instead (its water seen between columns 75 and
// 90): the water it lifts runs over the right rim onto the ground.
void floodThePond(PacedPlayer& player)
{
    player.readOn();
    const Screen& seen = player.screen();
    int left = 1000, right = -1;
    for (int x = int(seen.view.x); x < int(seen.view.right()); ++x)
        if (seen.cell(x, 5) == "Water") {
            left = std::min(left, x);
            right = std::max(right, x);
        }
    ASSERT_LT(left, right) << "no pond is seen";
    const float middle = float(left + right) * 0.5f;
    for (int stroke = 0; stroke < 30 && !ended(player.screen()); ++stroke) {
        player.drag({Cell{float(left) + 0.5f, 16.0f}, Cell{middle, 16.0f}}, 24);
        player.waitSeconds(1.0f);
        if (stroke == 0) player.picture("play");
    }
}

// ---------------------------------------------------------------- 2: tools and elements

// The tour's words and notices read; then the line tool with water draws a line above each
// shelf's tray, the water falls into it.
void catchWaterOnTheShelves(PacedPlayer& player)
{
    player.readOn();
    for (int round = 0; round < 6 && !ended(player.screen()); ++round) {
        player.drag({Cell{13.0f, 27.0f}, Cell{36.0f, 27.0f}}, 20);
        // The first shelf's water falling while the second shelf waits: a full round wins.
        if (round == 0) player.picture("play");
        player.readOn();
        player.drag({Cell{74.0f, 42.0f}, Cell{105.0f, 42.0f}}, 20);
        player.waitSeconds(1.5f);
        player.readOn();
    }
}

// ---------------------------------------------------------------- 3: the valley

bool never(const Screen&)
{
    return false;
}

void walkTheValley(PacedPlayer& player)
{
    // The level hands the hero over after a second; the controls help comes with him.
    ASSERT_TRUE(player.waitReadingOn([](const Screen& seen) { return seen.steered() != nullptr; }, 60 * 4))
        << "the level does not hand the hero over";
    player.waitReadingOn(never, 60);
    player.press(Key::D);
    // On the way: by four seconds the hero has reached the flower and the level is won.
    player.waitSeconds(2.0f);
    player.picture("play");
    player.waitReadingOn(ended, 60 * 30);
    player.release(Key::D);
}

// ---------------------------------------------------------------- 4: the lamp

// Up from the battery, over the wall (cells 48 to 51, up to row 11) and down to the lamp, a
// line a stroke, each starting where the last one ended (the first cell under a press is not
// drawn).
void wireTheLamp(PacedPlayer& player)
{
    player.readOn();
    const std::vector<Cell> corners = {Cell{22.0f, 3.5f},  Cell{47.0f, 3.5f}, Cell{47.0f, 12.5f},
                                       Cell{52.0f, 12.5f}, Cell{52.0f, 3.5f}, Cell{77.0f, 3.5f}};
    for (size_t leg = 0; leg + 1 < corners.size(); ++leg) {
        const float length =
            std::fabs(corners[leg + 1].x - corners[leg].x) + std::fabs(corners[leg + 1].y - corners[leg].y);
        player.drag({corners[leg], corners[leg + 1]}, int(length));
    }
    player.wait(30);
    player.picture("play");
    // The lamp lit: the closing words come.
    ASSERT_TRUE(player.waitUntil([](const Screen& seen) { return seen.covered(); }, 60 * 10))
        << "the lamp did not light";
}

// ---------------------------------------------------------------- 5: the bridge

// Frames until the first drawn entity of the type stays where it is drawn over `frames` seen
// frames in a row (at most maxFrames).
bool liesStill(PacedPlayer& player, const char* type, int frames, int maxFrames)
{
    Box last{-1.0f, -1.0f, 0.0f, 0.0f};
    int still = 0;
    return player.waitUntil(
        [&](const Screen& seen) {
            const SeenEntity* shown = seen.first(type);
            if (shown == nullptr) return false;
            still = (shown->box.x == last.x && shown->box.y == last.y) ? still + 1 : 0;
            last = shown->box;
            return still >= frames;
        },
        maxFrames);
}

// The plank laid over the pool, its top flush with the banks (cells 47 to 63, the banks' top at
// row 20); once it lies still and the hero stands on the bank, the hero is walked across to the
// flower, jumping where he stalls, and stopped there.
void bridgeThePool(PacedPlayer& player)
{
    player.readOn();
    player.click(Cell{55.5f, 18.5f});
    ASSERT_TRUE(liesStill(player, "FloatingPlank", 30, 60 * 4)) << "the touch laid no plank that lies still";
    const Screen& laid = player.screen();
    ASSERT_EQ(laid.all("FloatingPlank").size(), 1u);
    const Box plank = laid.first("FloatingPlank")->box;
    EXPECT_GE(plank.x, 45.0f);
    EXPECT_LE(plank.right(), 66.0f);
    EXPECT_NEAR(plank.top(), 20.0f, 1.5f) << "the plank's top is not level with the banks";

    ASSERT_TRUE(player.waitUntil(
        [](const Screen& seen) { return seen.steered() != nullptr || (seen.covered() && !seen.endScreen()); }, 60 * 5))
        << "the level does not hand the hero over";
    player.readOn(60 * 3);
    ASSERT_TRUE(liesStill(player, "Hero", 20, 60 * 5)) << "the hero does not stand on the bank";
    player.readOn(60 * 3);
    player.picture("play");
    const SeenEntity* flower = player.screen().first("GoalFlower");
    ASSERT_NE(flower, nullptr) << "no flower is seen";
    const float flowerX = flower->box.centerX();
    player.press(Key::D);
    float lastX = -1.0f;
    int stalled = 0;
    for (int frame = 0; frame < 60 * 30 && !ended(player.screen()); ++frame) {
        player.wait(1);
        const SeenEntity* hero = player.screen().steered();
        if (hero == nullptr || hero->box.centerX() > flowerX) break;
        stalled = hero->box.x > lastX + 0.01f ? 0 : stalled + 1;
        lastX = hero->box.x;
        if (stalled > 20) {
            player.tap(Key::W);
            stalled = 0;
        }
    }
    player.release(Key::D);
}

} // namespace

TEST(CampaignFirstSteps, Level1IsWonByFillingTheBasinWithSand)
{
    playCampaignLevel(kFirstSteps, 1, fillTheBasin);
}

TEST(CampaignFirstSteps, Level1IsLostBySandInThePond)
{
    playCampaignLevel(kFirstSteps, 1, floodThePond, playtest::LevelEnd::Defeat);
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
