// The ghost hunt played as the player plays it: the menu's Create, the "GhostBusters" preset, a
// long touch on the armoured ghost hunter in the ruin's left hall takes him over. His beam (K,
// tilted up with W) catches the violet wraith and drags it over the ghost trap nearest to it
// until the trap takes it. Then he walks to the hall's right end, where the lantern head over
// the slime cellar sees him and comes with its two hands: the hands are caught and dragged over
// the traps, and the handless head is burnt until it is beaten ("bossDefeated"). Keys only; the
// board is read to steer. Pictures go to build/screenshots/play-test/ghosts/.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "CampaignLevels.h"
#include "GhostHuntSteps.h"
#include "PlaySession.h"
#include "PlaySteps.h"
#include "components/ghosts/Component_GhostBoss.h"
#include "entities/Component_Defense.h"
#include "entities/Entity.h"
#include "gui/gameplay/arcade/ArcadeScreen.h"
#include "support/GameEventLog.h"
#include "support/TempStorage.h"

namespace {

namespace stdfs = std::filesystem;
using namespace playtest;

const char* const kGhostPictures = "play-test/ghosts";
// The GhostBusters preset's place in the Create list.
const int kGhostPresetIndex = 4;

// How many pixels of the middle of the lantern head's health bar (at the top of the arcade
// screen) are red in the picture: the bar is up while the head fights.
int redInTheBossBar(PlaySession& session, const Picture& picture)
{
    ArcadeScreen* arcade = ArcadeScreen::getCurrent();
    cocos2d::Node* bar = arcade != nullptr ? arcade->getControl("top/HPBoss") : nullptr;
    if (bar == nullptr || picture.empty()) return 0;
    const cocos2d::Vec2 middle = session.windowPointOf(bar);
    return picture.count(int(middle.x) - 40, int(middle.y) - 3, 80, 6,
                         [](const Pixel& p) { return p.r > 150 && p.g < 90 && p.b < 90; });
}

std::string fightState(Entity* hunter, Entity* head)
{
    char line[200];
    const bool hunterLive = isOnTheBoard(hunter);
    const bool headLive = isOnTheBoard(head);
    std::snprintf(line, sizeof line, " hunter %s@%.0f,%.0f health %.1f; head %s@%.0f,%.0f health %.1f, %zu hands",
                  hunterLive ? "" : "gone ", hunterLive ? double(hunter->getCenterX()) : 0.0,
                  hunterLive ? double(hunter->getCenterY()) : 0.0, double(hunterLive ? healthOf(hunter) : 0.0f),
                  headLive ? "" : "gone ", headLive ? double(head->getCenterX()) : 0.0,
                  headLive ? double(head->getCenterY()) : 0.0, double(headLive ? healthOf(head) : 0.0f),
                  headLive ? bossOf(head)->countHands() : size_t(0));
    return line;
}

void hunterTrapsAWraithAndBeatsTheBoss(PlaySession& session)
{
    testsupport::GameEventLog events;
    reachMainMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    session.frames(30);
    createPresetWorld(session, kGhostPresetIndex, "GhostBusters");
    if (::testing::Test::HasFatalFailure()) return;

    Entity* hunter = firstOf("ArmoredGhostHunter");
    Entity* wraith = firstOf("VioletWraith");
    Entity* head = firstOf("GhostBoss");
    ASSERT_NE(hunter, nullptr) << "the hunter waits in the ruin's left hall";
    ASSERT_NE(wraith, nullptr) << "the preset's wraiths";
    ASSERT_NE(head, nullptr) << "the lantern head over the cellar";
    ASSERT_EQ(allOf("GhostTrap").size(), 2u) << "the preset's traps";
    Component_GhostBoss* boss = bossOf(head);
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->countHands(), 2u) << "the head has its hands from the start";
    session.screenshot("ruin-with-wraiths-and-traps");

    takeOverByLongTouch(session, hunter);
    if (::testing::Test::HasFatalFailure()) return;
    const float fullHealth = healthOf(hunter);
    EXPECT_GT(fullHealth, 1.0f) << "the preset's hunter lives through a blow";

    // The left hall: from the stone at its door to the edge of the slime cellar.
    GhostArena hall;
    hall.left = 33.0f;
    hall.right = 57.0f;
    hall.openLeft = 44.0f;
    hall.openRight = 54.0f;
    hall.over = [&events, hunter] { return events.count("bossDefeated") > 0 || !isOnTheBoard(hunter); };

    // The wraith patrols the hall's left half; the hunter keeps out of the head's sight until it
    // is trapped.
    GhostArena leftHalf = hall;
    leftHalf.right = 52.0f;
    EXPECT_TRUE(trapTheGhost(session, leftHalf, hunter, wraith, nearestTrap(wraith), 6)) << "the wraith got away";
    EXPECT_EQ(boss->getTarget(), nullptr) << "the head saw the hunter too early";
    session.screenshot("wraith-trapped");

    // At the hall's right end the head sees him and comes with its hands.
    walkTo(session, hall, hunter, hall.right, true);
    ASSERT_TRUE(session.waitUntil([&] { return boss->getTarget() == hunter || hall.over(); }, 60 * 10))
        << "the head never saw the hunter:" << fightState(hunter, head);
    ASSERT_TRUE(isOnTheBoard(hunter));
    const Picture fight = session.screenshot("boss-comes-with-both-hands");
    EXPECT_GT(redInTheBossBar(session, fight), 200) << "the head's health bar shows while it fights";

    bool pictured = false;
    fightTheLanternHead(session, hall, hunter, head, [&] {
        if (!pictured) session.screenshot("hunter-fights-the-head");
        pictured = true;
    });
    ASSERT_TRUE(session.waitUntil([&events] { return events.count("bossDefeated") > 0; }, 60 * 10))
        << "the head is not beaten:" << fightState(hunter, head);
    session.frames(10);
    EXPECT_EQ(events.count("bossDefeated"), 1);
    EXPECT_TRUE(isOnTheBoard(hunter)) << "the hunter lives";
    EXPECT_EQ(firstOf("GhostBossHand"), nullptr) << "the hands went with the head";
    const Picture beaten = session.screenshot("boss-beaten");
    EXPECT_EQ(redInTheBossBar(session, beaten), 0) << "the health bar went with the head";
}

TEST(GhostHuntPlay, TheHunterTrapsAWraithAndBeatsTheLanternHead)
{
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage("42");
    const std::string pictures = screenshotFolder(repository, kGhostPictures);
    removeOldPictures(pictures);
    const RunResult run =
        playOnce(repository, storage.storageBase(), pictures, hunterTrapsAWraithAndBeatsTheBoss, RunEnd::CloseWindow);
    if (cannotDraw(run)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(run, "the ghost hunt");
    expectStepPictures(pictures, 6);
}

} // namespace
