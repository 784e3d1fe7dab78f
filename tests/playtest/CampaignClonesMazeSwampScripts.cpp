// "16 - Clones" played level by level from the menu's Play screen at a person's pace
// (PacedPlayer.h: the routes see the screen a reaction time late and press at most five keys or
// buttons a second), each level won with the quick bar and clicks on the workers, and the first
// level lost once:
//   1 the pit: Build chosen and a worker clicked a little before the water (lost: nobody helps,
//     the workers drown);
//   2 the ice hill: Dig clicked on a worker walking up to the hill;
//   3 the cellar: the workers gather in the dip over the cellar's shaft, Drill clicked on one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "PacedPlayer.h"

namespace {

using namespace playtest::paced;
using playtest::playCampaignLevel;

const char* const kClones = "16 - Clones";

bool ended(const Screen& seen)
{
    return seen.endScreen();
}

// ---------------------------------------------------------------- Clones

const SeenControl* hudButton(const Screen& seen, const std::string& caption)
{
    for (const SeenControl& control : seen.hud)
        if (control.kind == SeenControl::Kind::Button && control.text == caption) return &control;
    return nullptr;
}

// The quick bar's button of a powder, by the name under it, pressed.
void choosePowder(PacedPlayer& player, const char* name)
{
    const SeenControl* button = hudButton(player.screen(), name);
    ASSERT_NE(button, nullptr) << "the quick bar shows no " << name;
    player.click(*button);
    player.wait(10);
}

// The workers as seen: drawn boxes of the type "Lemming".
std::vector<Box> workersSeen(const Screen& seen)
{
    std::vector<Box> boxes;
    for (const SeenEntity* worker : seen.all("Lemming")) boxes.push_back(worker->box);
    return boxes;
}

// The counter of workers at the exit ("2/3").
std::string arrivals(const Screen& seen)
{
    return seen.hudText("FinishHumanCounter_0/Counter");
}

// A worker seen walking: where it was drawn in two frames a few frames apart, so its pace shows.
struct Walker {
    Box box;
    float speed = 0.0f; // cells a frame, + to the right
};

// The workers on the ground between rows `low` and `high` seen walking in the direction `dir`
// in both of the last two looks (`before`, `now`), matched by the nearest box.
std::vector<Walker> walkersSeen(const std::vector<Box>& before, int beforeFrame, const Screen& now, int dir, float low,
                                float high)
{
    std::vector<Walker> found;
    const int frames = std::max(1, now.frame - beforeFrame);
    for (const Box& box : workersSeen(now)) {
        if (box.y < low || box.y > high) continue;
        const Box* best = nullptr;
        for (const Box& old : before)
            if (std::fabs(old.y - box.y) < 0.5f &&
                (best == nullptr || std::fabs(old.x - box.x) < std::fabs(best->x - box.x)))
                best = &old;
        if (best == nullptr) continue;
        const float speed = (box.x - best->x) / float(frames);
        if (speed * float(dir) > 0.05f && std::fabs(speed) < 1.5f) found.push_back({box, speed});
    }
    return found;
}

// Clicks on a worker walking along the ground (rows `low` to `high`, facing `dir`) as it comes
// to the column `at`: the player sees it a reaction time late, so he clicks where it has got to
// by the time the button comes up, as one leads a moving thing. False when none came within
// maxFrames.
bool clickWorkerAt(PacedPlayer& player, float at, int dir, float low, float high, int maxFrames)
{
    std::vector<Box> before = workersSeen(player.screen());
    int beforeFrame = player.screen().frame;
    const int until = player.now() + maxFrames;
    while (player.now() < until && !ended(player.screen())) {
        player.wait(4);
        const Screen& seen = player.screen();
        if (seen.covered()) {
            player.readOn(60 * 3);
            before = workersSeen(player.screen());
            beforeFrame = player.screen().frame;
            continue;
        }
        const std::vector<Walker> walkers = walkersSeen(before, beforeFrame, seen, dir, low, high);
        before = workersSeen(seen);
        beforeFrame = seen.frame;
        for (const Walker& walker : walkers) {
            // Where it is now, the press coming on it.
            const float middle = walker.box.centerX() + walker.speed * float(player.now() - seen.frame + 1);
            if ((middle - at) * float(dir) < 0.0f || (middle - at) * float(dir) > 3.0f) continue;
            player.click(Cell{middle, walker.box.centerY()});
            return true;
        }
    }
    return false;
}

int countSeen(const Screen& seen, const char* element)
{
    return seen.count(element, seen.view);
}

// ---- 1: the pit

// The stairs seen reaching over the pit's far rim (column 69).
bool bridged(const Screen& seen)
{
    for (int y = 4; y < 30; ++y)
        for (int x = 69; x < 75; ++x)
            if (seen.cell(x, y) == "LemmingStair") return true;
    return false;
}

// Build chosen, a worker walking right clicked a little before the water (columns 50 to 69);
// the builder lays stairs up over the pit and the workers behind walk over them. Another worker
// is given the job while the stairs are seen not to reach over the pit.
void bridgeThePit(PacedPlayer& player)
{
    player.readOn();
    ASSERT_TRUE(player.waitReadingOn([](const Screen& seen) { return seen.first("Lemming") != nullptr; }, 60 * 8))
        << "no worker came out of the door";
    EXPECT_EQ(arrivals(player.screen()), "0/3");
    choosePowder(player, "Build");
    if (::testing::Test::HasFatalFailure()) return;
    bool pictured = false;
    for (int drop = 0; drop < 4 && !ended(player.screen()) && !bridged(player.screen()); ++drop) {
        if (!clickWorkerAt(player, 43.0f, +1, 4.0f, 6.0f, 60 * 30)) break;
        const int stairs = countSeen(player.screen(), "LemmingStair");
        // The builder at work: stairs seen growing.
        if (player.waitUntil([stairs](const Screen& seen) { return countSeen(seen, "LemmingStair") > stairs; },
                             60 * 2) &&
            !pictured) {
            player.wait(40);
            player.picture("play");
            pictured = true;
        }
        // The builder lays a step a second or so: the player waits while the stairs are seen to grow.
        int last = countSeen(player.screen(), "LemmingStair");
        int grown = player.now();
        player.waitUntil(
            [&](const Screen& seen) {
                const int now = countSeen(seen, "LemmingStair");
                if (now != last) grown = seen.frame;
                last = now;
                return bridged(seen) || ended(seen) || seen.frame - grown > 60 * 3;
            },
            60 * 40);
    }
    EXPECT_TRUE(pictured) << "no worker laid stairs";
    ASSERT_TRUE(player.waitReadingOn(ended, 60 * 60)) << "the level did not end; " << arrivals(player.screen());
}

// Nobody helps the workers: they walk into the pit, drown one after another, and once too few
// are left to reach the exit the level is lost.
void letThemDrown(PacedPlayer& player)
{
    player.readOn();
    const int first = player.now();
    bool pictured = false;
    ASSERT_TRUE(player.waitReadingOn(
        [&](const Screen& seen) {
            if (!pictured)
                for (const Box& worker : workersSeen(seen))
                    if (worker.x > 50.0f && worker.x < 68.0f && seen.count("Water", worker) > 0) {
                        player.picture("play");
                        pictured = true;
                        break;
                    }
            return ended(seen);
        },
        60 * 90))
        << "the level did not end with its workers in the water";
    EXPECT_TRUE(pictured) << "no worker was seen in the water";
    EXPECT_EQ(arrivals(player.screen()).substr(0, 2), "0/");
    std::printf("[PlayTest] clones: lost after %.1f s of play\n", double(player.now() - first) / 60.0);
}

// ---- 2: the ice hill

// Dig chosen and clicked on a worker walking up to the hill (its face at column 50): it digs a
// tunnel through, and the workers behind walk through it to the exit.
void tunnelThroughTheHill(PacedPlayer& player)
{
    player.readOn();
    ASSERT_TRUE(player.waitReadingOn([](const Screen& seen) { return seen.first("Lemming") != nullptr; }, 60 * 8))
        << "no worker came out of the door";
    EXPECT_EQ(arrivals(player.screen()), "0/5");
    const int ice = countSeen(player.screen(), "Ice");
    ASSERT_GT(ice, 100) << "no hill of ice is seen";
    choosePowder(player, "Dig");
    if (::testing::Test::HasFatalFailure()) return;
    bool digging = false;
    for (int drop = 0; drop < 4 && !digging && !ended(player.screen()); ++drop) {
        if (!clickWorkerAt(player, 40.0f, +1, 4.0f, 6.0f, 60 * 30)) break;
        digging = player.waitUntil([ice](const Screen& seen) { return countSeen(seen, "Ice") < ice - 10; }, 60 * 4);
    }
    ASSERT_TRUE(digging) << "no worker dug into the hill";
    player.waitSeconds(2.0f);
    player.picture("play");
    ASSERT_TRUE(player.waitReadingOn(ended, 60 * 90)) << "the level did not end; " << arrivals(player.screen());
}

// ---- 3: the cellar

// The ice seen in the ground (the cellar's shaft): its columns.
Box shaftSeen(const Screen& seen)
{
    int left = 1 << 20, right = -1, top = -1;
    for (int y = 0; y < 30; ++y)
        for (int x = int(seen.view.x); x < int(seen.view.right()); ++x)
            if (seen.cell(x, y) == "Ice") {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::max(top, y);
            }
    if (right < 0) return Box{};
    return Box{float(left), 0.0f, float(right - left + 1), float(top + 1)};
}

// Drill chosen; the workers walk into the dip over the cellar's shaft, where they turn at its
// sides; one of them clicked there drills down through the ice and the others drop after it.
void drillDownToTheCellar(PacedPlayer& player)
{
    player.readOn();
    ASSERT_TRUE(player.waitReadingOn([](const Screen& seen) { return seen.first("Lemming") != nullptr; }, 60 * 8))
        << "no worker came out of the door";
    EXPECT_EQ(arrivals(player.screen()), "0/5");
    const Box shaft = shaftSeen(player.screen());
    ASSERT_GT(shaft.width, 0.0f) << "no ice over the cellar";
    const int ice = countSeen(player.screen(), "Ice");
    choosePowder(player, "Drill");
    if (::testing::Test::HasFatalFailure()) return;
    bool drilling = false;
    for (int drop = 0; drop < 4 && !drilling && !ended(player.screen()); ++drop) {
        // A worker seen down in the dip, over the shaft.
        const bool inDip = player.waitReadingOn(
            [&shaft](const Screen& seen) {
                for (const Box& worker : workersSeen(seen))
                    if (worker.x >= shaft.x - 0.5f && worker.right() <= shaft.right() + 0.5f &&
                        worker.y < shaft.top() + 1.0f)
                        return true;
                return false;
            },
            60 * 30);
        ASSERT_TRUE(inDip) << "no worker came down into the dip over the cellar";
        for (const Box& worker : workersSeen(player.screen()))
            if (worker.x >= shaft.x - 0.5f && worker.right() <= shaft.right() + 0.5f && worker.y < shaft.top() + 1.0f) {
                // It turns to and fro within the dip: its middle is the dip's.
                player.click(Cell{shaft.centerX(), worker.centerY()});
                break;
            }
        drilling = player.waitUntil([ice](const Screen& seen) { return countSeen(seen, "Ice") < ice - 4; }, 60 * 3);
    }
    ASSERT_TRUE(drilling) << "no worker drilled into the ice";
    player.waitSeconds(1.0f);
    player.picture("play");
    ASSERT_TRUE(player.waitReadingOn(ended, 60 * 90)) << "the level did not end; " << arrivals(player.screen());
    EXPECT_LT(countSeen(player.screen(), "Ice"), ice / 2) << "the shaft was not drilled down";
}

} // namespace

TEST(CampaignClones, Level1IsWonByClickingABuilderBeforeThePit)
{
    playCampaignLevel(kClones, 1, bridgeThePit);
}

TEST(CampaignClones, Level1IsLostWhenTheWorkersDrownInThePit)
{
    playCampaignLevel(kClones, 1, letThemDrown, playtest::LevelEnd::Defeat);
}

TEST(CampaignClones, Level2IsWonByTunnellingThroughTheIceHill)
{
    playCampaignLevel(kClones, 2, tunnelThroughTheHill);
}

TEST(CampaignClones, Level3IsWonByDrillingDownToTheCellar)
{
    playCampaignLevel(kClones, 3, drillDownToTheCellar);
}
