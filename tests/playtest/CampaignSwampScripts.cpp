// "19 - Swamp Tales" played level by level from the menu's Play screen at a person's pace
// (PacedPlayer.h: the routes see the screen a reaction time late and press at most five keys or
// buttons a second), the knight walked with A and D and striking with K, each level won and the
// last one lost once:
//   1 the gate: the knight keeps behind the battering ram until it has broken the barricade and
//     the gate, then walks into the yard;
//   2 the catapults: the knight runs from shelter to shelter, waiting under each while a stone is
//     seen in the air ahead, then on to the flower;
//   3 the princess: the knight goes out to meet the castle's men one by one as they come down the
//     road and strikes them down before they reach her (lost: nobody guards her).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "PacedPlayer.h"

namespace {

using namespace playtest::paced;
using playtest::playCampaignLevel;

const char* const kSwampTales = "19 - Swamp Tales";

bool ended(const Screen& seen)
{
    return seen.endScreen();
}

const SeenEntity* knightSeen(const Screen& seen)
{
    const SeenEntity* steered = seen.steered();
    return steered != nullptr && steered->type == "Knight" ? steered : nullptr;
}

// The level hands the knight over after a second; what it says on the way is read and closed.
void takeTheKnight(PacedPlayer& player)
{
    ASSERT_TRUE(player.waitReadingOn([](const Screen& seen) { return knightSeen(seen) != nullptr; }, 60 * 5))
        << "the level does not hand the knight over";
    // The controls help comes with him the first time.
    player.waitReadingOn([](const Screen&) { return false; }, 40);
}

// Holds the key (one of the two walking keys) and lets the other go.
void walk(PacedPlayer& player, int dir)
{
    const Key on = dir > 0 ? Key::D : Key::A;
    const Key off = dir > 0 ? Key::A : Key::D;
    if (dir == 0) {
        player.release(Key::A);
        player.release(Key::D);
        return;
    }
    player.release(off);
    player.press(on);
}

// ---------------------------------------------------------------- 1: the gate

// The cells of the castle's wooden gate seen standing (columns 110 to 115, rows 4 to 10, the way
// through as high as the ram), or -1 while the gate is out of view.
int gateSeen(const Screen& seen)
{
    if (seen.view.x > 110.0f || seen.view.right() < 116.0f) return -1;
    return seen.count("Wood", Box{110.0f, 4.0f, 6.0f, 7.0f});
}

// The knight walks behind the battering ram while he is at its back (the ram rolls on while he
// pushes) and waits when he has come level with it, until the ram has broken through the gate;
// then he walks on into the yard.
void followTheRam(PacedPlayer& player)
{
    takeTheKnight(player);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_NE(player.screen().first("BatteringRam"), nullptr) << "no battering ram is seen";
    ASSERT_NE(player.screen().first("Barricade"), nullptr) << "no barricade is seen";
    bool pictured = false;
    bool through = false;
    for (int look = 0; look < 60 * 3 && !ended(player.screen()); ++look) {
        const Screen& seen = player.screen();
        const SeenEntity* knight = knightSeen(seen);
        const SeenEntity* ram = seen.first("BatteringRam");
        const int gate = gateSeen(seen);
        if (!through && gate == 0 && seen.first("Barricade") == nullptr) through = true;
        if (!pictured && gate >= 0 && gate < 30) {
            player.picture("play");
            pictured = true;
        }
        const bool behind = knight != nullptr && ram != nullptr && knight->box.x < ram->box.right() - 2.0f;
        walk(player, through || behind ? +1 : 0);
        player.waitSeconds(0.5f);
        player.readOn(60 * 2);
    }
    walk(player, 0);
    EXPECT_TRUE(through) << "the ram did not break the barricade and the gate";
}

// ---------------------------------------------------------------- 2: the catapults

// The knight runs from shelter to shelter (the wooden roofs over cells 32-45, 62-75 and 87-100)
// and waits under the left half of each, where the stones that come down from the right do not
// reach him, while a stone is seen in the air ahead; then on to the flower.
void runUnderTheStones(PacedPlayer& player)
{
    takeTheKnight(player);
    if (::testing::Test::HasFatalFailure()) return;
    const float shelters[3] = {37.0f, 67.0f, 92.0f};
    bool pictured = false;
    int waited = 0;
    for (int look = 0; look < 60 * 9 && !ended(player.screen()); ++look) {
        if (player.screen().covered()) player.readOn(60 * 3);
        const Screen& seen = player.screen();
        const SeenEntity* knight = knightSeen(seen);
        if (knight == nullptr) {
            player.wait(10);
            continue;
        }
        const float middle = knight->box.centerX();
        bool underRoof = false;
        for (float shelter : shelters) underRoof = underRoof || std::fabs(middle - shelter) < 2.5f;
        bool stoneFlying = false;
        for (const SeenEntity* stone : seen.all("CatapultStone"))
            stoneFlying = stoneFlying || stone->box.x > middle - 4.0f;
        const bool wait = underRoof && stoneFlying && waited < 60 * 20;
        if (look % 30 == 0)
            std::fprintf(stderr, "[route] knight %.1f %.1f wait %d stones %zu hearts %d\n", knight->box.x,
                         knight->box.y, int(wait), seen.all("CatapultStone").size(), seen.hearts());
        walk(player, wait ? 0 : +1);
        player.wait(10);
        if (wait) waited += 10;
        if (!pictured && middle > 60.0f) {
            player.picture("play");
            pictured = true;
        }
    }
    walk(player, 0);
}

// ---------------------------------------------------------------- 3: the princess

// The castle's men seen on the road.
std::vector<const SeenEntity*> enemiesSeen(const Screen& seen)
{
    std::vector<const SeenEntity*> enemies = seen.all("SiegeGuard");
    for (const SeenEntity* archer : seen.all("SiegeArcher")) enemies.push_back(archer);
    return enemies;
}

// The knight goes out to meet the castle's men: he walks towards the nearest one seen, and once
// it is within his blade's reach in front of him he stands, faces it and strikes (K), a blow at a
// time, until it falls. With nobody in sight he keeps a few steps ahead of the princess, or walks
// towards the castle to meet her while she is out of sight.
void guardThePrincess(PacedPlayer& player)
{
    takeTheKnight(player);
    if (::testing::Test::HasFatalFailure()) return;
    bool pictured = false;
    int blows = 0;
    int fewestHearts = 99;
    float lastKnightX = -100.0f;
    float lastEnemyX = -100.0f;
    int lastFrame = 0;
    const int first = player.now();
    for (int look = 0; look < 60 * 12 && !ended(player.screen()); ++look) {
        if (player.screen().covered()) player.readOn(60 * 3);
        const Screen& seen = player.screen();
        const SeenEntity* knight = knightSeen(seen);
        if (knight == nullptr) {
            walk(player, 0);
            player.wait(6);
            continue;
        }
        if (seen.hearts() > 0 && seen.hearts() < fewestHearts) {
            std::fprintf(stderr, "[route] t %.1f knight at %.1f hearts %d:", double(seen.frame) / 60.0, knight->box.x,
                         seen.hearts());
            for (const SeenEntity& e : seen.entities)
                if (e.type != "Knight") std::fprintf(stderr, " %s %.1f", e.type.c_str(), e.box.x);
            std::fprintf(stderr, "\n");
        }
        if (seen.hearts() > 0) fewestHearts = std::min(fewestHearts, seen.hearts());
        // Each figure stands on the middle of its picture (the knight's is wide for the sword's
        // swing). What is seen is a reaction time old: the player reckons where each has got to
        // since by the way it was moving.
        const float lead = float(player.now() - seen.frame);
        const float knightAt = knight->box.centerX();
        const float middle = knightAt + (knightAt - lastKnightX) / float(std::max(1, seen.frame - lastFrame)) * lead;
        const SeenEntity* nearest = nullptr;
        for (const SeenEntity* enemy : enemiesSeen(seen))
            if (nearest == nullptr ||
                std::fabs(enemy->box.centerX() - knightAt) < std::fabs(nearest->box.centerX() - knightAt))
                nearest = enemy;
        const bool moving = std::fabs(knightAt - lastKnightX) > 0.05f;
        const float enemyAt = nearest != nullptr ? nearest->box.centerX() : 0.0f;
        float enemyX = enemyAt;
        if (nearest != nullptr && std::fabs(enemyAt - lastEnemyX) < 3.0f)
            enemyX += (enemyAt - lastEnemyX) / float(std::max(1, seen.frame - lastFrame)) * lead;
        lastKnightX = knightAt;
        lastEnemyX = nearest != nullptr ? enemyAt : -100.0f;
        lastFrame = seen.frame;
        if (nearest == nullptr) {
            // Nobody in sight: the knight keeps a few steps ahead of her on her way, or goes to
            // meet her while she is out of sight.
            const SeenEntity* princess = seen.first("Princess");
            const float ahead = princess != nullptr ? princess->box.centerX() - 8.0f : 1000.0f;
            walk(player, std::fabs(ahead - middle) < 2.0f ? 0 : (ahead > middle ? +1 : -1));
            player.wait(6);
            continue;
        }
        // His blade reaches three and a half cells beyond his front: seven cells between the
        // middles of the knight and a man four cells wide; they touch at three and a half, where
        // a guard strikes back.
        const float gap = enemyX - middle;
        const float between = std::fabs(gap);
        const int towards = gap > 0.0f ? +1 : -1;
        // An archer stands while it shoots: the knight runs straight at it, out of its fire the
        // sooner.
        const bool archer = nearest->type == "SiegeArcher";
        if (between > (archer ? 5.5f : 12.0f)) {
            walk(player, towards);
            player.wait(archer ? 3 : 6);
            continue;
        }
        if (moving && between > 5.0f) {
            walk(player, 0);
            player.wait(4);
            continue;
        }
        if (between > 6.0f) {
            walk(player, towards);
            player.wait(3);
            walk(player, 0);
            player.wait(4);
            continue;
        }
        // Within reach: face it and strike.
        walk(player, 0);
        if (knight->facing != towards) player.tap(towards > 0 ? Key::D : Key::A, 2);
        std::fprintf(stderr, "[route] t %.1f blow at %.1f on %s %.1f (reckoned apart %.1f)\n",
                     double(seen.frame) / 60.0, knight->box.x, nearest->type.c_str(), nearest->box.x, between);
        player.tap(Key::K, 4);
        ++blows;
        if (!pictured) {
            player.wait(4);
            player.picture("play");
            pictured = true;
        }
        // A foe just struck cannot be hurt again for half a second.
        player.wait(24);
    }
    walk(player, 0);
    std::printf("[PlayTest] swamp 3: %d blows in %.1f s, the knight down to %d hearts\n", blows,
                double(player.now() - first) / 60.0, fewestHearts);
}

// Nobody guards the princess: the knight stands where he is handed over, and the level is lost,
// though not within the first seconds.
void leaveHerUnguarded(PacedPlayer& player)
{
    takeTheKnight(player);
    if (::testing::Test::HasFatalFailure()) return;
    const int handed = player.now();
    bool pictured = false;
    ASSERT_TRUE(player.waitReadingOn(
        [&](const Screen& seen) {
            const SeenEntity* princess = seen.first("Princess");
            if (!pictured && princess != nullptr)
                for (const SeenEntity* enemy : enemiesSeen(seen))
                    if (std::fabs(enemy->box.centerX() - princess->box.centerX()) < 8.0f) {
                        player.picture("play");
                        pictured = true;
                    }
            return ended(seen);
        },
        60 * 90))
        << "the level was not lost";
    const double seconds = double(player.now() - handed) / 60.0;
    std::printf("[PlayTest] swamp 3: lost %.1f s after the knight was handed over\n", seconds);
    EXPECT_GT(seconds, 10.0) << "the level is lost before a player can act";
}

} // namespace

TEST(CampaignSwampTales, Level1IsWonBehindTheBatteringRam)
{
    playCampaignLevel(kSwampTales, 1, followTheRam);
}

TEST(CampaignSwampTales, Level2IsWonFromShelterToShelter)
{
    playCampaignLevel(kSwampTales, 2, runUnderTheStones);
}

TEST(CampaignSwampTales, Level3IsWonByFightingOffTheGuards)
{
    playCampaignLevel(kSwampTales, 3, guardThePrincess);
}

TEST(CampaignSwampTales, Level3IsLostWhenNobodyGuardsThePrincess)
{
    playCampaignLevel(kSwampTales, 3, leaveHerUnguarded, playtest::LevelEnd::Defeat);
}
