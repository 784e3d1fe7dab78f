// The ghost hunt played as the player plays it, at a person's pace (PacedPlayer.h: what the
// screen shows, a reaction time late, at most five keys or buttons a second): the menu's Create,
// the "GhostBusters" preset, a long touch on the armoured ghost hunter in the ruin's left hall
// takes him over. His beam (K, tilted up with W) catches the violet wraith and drags it over the
// ghost trap at the hall's left end until the trap takes it. Then he walks to the hall's right
// end, where the lantern head over the slime cellar sees him and comes with its two hands: each
// hovering hand is caught and dragged over a trap, and the handless head is burnt until it is
// gone with its hands. Pictures go to build/screenshots/play-test/ghosts/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "PacedPlayer.h"
#include "PacedRouteSteps.h"

namespace {

using namespace playtest::paced;
using namespace routesteps;
using playtest::playPresetWorld;

// The GhostBusters preset's place in the Create list.
const int kGhostPresetIndex = 4;
const char* const kHunter = "ArmoredGhostHunter";

// The hall's floor the hunter's middle keeps to: from the stone at its door to the edge of the slime
// cellar; he stays left of kOutOfSight until the wraith is trapped, out of the head's sight.
const float kHallLeft = 31.5f;
const float kHallRight = 54.5f;
const float kOutOfSight = 49.5f;

bool never(const Screen&)
{
    return false;
}

// The lantern head's health bar at the top of the play controls, up while the head fights.
bool bossBarShown(const Screen& seen)
{
    const SeenPopup* controls = seen.popup("ArcadeScreen");
    if (controls == nullptr) return false;
    for (const SeenControl& control : controls->controls)
        if (control.path.find("HPBoss") != std::string::npos) return true;
    return false;
}

// Neither the head nor its hands are seen, nor its health bar.
bool headGone(const Screen& seen)
{
    return seen.first("GhostBoss") == nullptr && seen.first("GhostBossHand") == nullptr && !bossBarShown(seen);
}

// The violet wraith, which patrols the hall's left half: the hunter stands to its right, facing
// left, where the tilted beam crosses its way, and drags it left over the trap at the hall's end.
void trapTheWraith(PacedPlayer& player)
{
    const std::vector<std::string> wraith = {"VioletWraith"};
    ASSERT_TRUE(anySeen(player.screen(), wraith)) << "no violet wraith is seen in the hall";
    const float trap = trapNear(player.screen(), 0.0f, false, true);
    ASSERT_LT(trap, kHallLeft + 6.5f) << "no trap is seen at the hall's left end";
    const float stands[] = {trap + 13.5f, trap + 10.5f, trap + 15.5f};
    Catch result = Catch::Missed;
    for (int attempt = 0; attempt < 6 && result == Catch::Missed; ++attempt)
        result = catchAndTrap(player, wraith, std::min(kOutOfSight, stands[attempt % 3]), false, false);
    ASSERT_EQ(result, Catch::Trapped) << "the wraith got away";
    EXPECT_FALSE(anySeen(player.screen(), wraith)) << "the trapped wraith is still seen";
}

// Where the hunter stands to catch the hand with the tilted beam (a 45-degree line up to it) and
// which way he faces: towards the trap beyond the hand. False when neither stand is on the floor.
bool standFor(const Screen& seen, const SeenEntity& hunter, const SeenEntity& hand, float& stand, bool& right)
{
    const float rise = std::max(0.0f, hand.box.centerY() - hunter.box.centerY());
    const float fromLeft = hand.box.centerX() - rise - 4.0f;
    const float fromRight = hand.box.centerX() + rise - 1.0f;
    const bool leftFits =
        fromLeft >= kHallLeft && fromLeft <= kHallRight && trapNear(seen, hand.box.centerX(), true, true) < 1.0e8f;
    const bool rightFits =
        fromRight >= kHallLeft && fromRight <= kHallRight && trapNear(seen, hand.box.centerX(), true, false) < 1.0e8f;
    if (!leftFits && !rightFits) return false;
    // The nearer stand of those that fit.
    right = leftFits &&
            (!rightFits || std::fabs(fromLeft - hunter.box.centerX()) <= std::fabs(fromRight - hunter.box.centerX()));
    stand = right ? fromLeft : fromRight;
    return true;
}

// The lantern head fought: while it has hands, a hovering hand is caught with the tilted beam and
// dragged over the trap beyond it; without hands, the head is burnt with the tilted beam while it
// hovers by the hunter.
void beatTheLanternHead(PacedPlayer& player)
{
    const std::vector<std::string> hand = {"GhostBossHand"};
    bool pictured = false;
    for (int round = 0; round < 60 && !headGone(player.screen()); ++round) {
        const Screen& seen = player.screen();
        const SeenEntity* hunter = seen.steered();
        const SeenEntity* head = seen.first("GhostBoss");
        ASSERT_NE(hunter, nullptr) << "the hunter is no longer steered";
        if (head == nullptr) {
            player.waitReadingOn(never, 20);
            continue;
        }
        const std::vector<const SeenEntity*> hands = hoveringHands(seen);
        float stand = 0.0f;
        bool right = true;
        const SeenEntity* quarry = nullptr;
        for (const SeenEntity* each : hands)
            if (standFor(seen, *hunter, *each, stand, right)) quarry = each;
        if (quarry != nullptr) {
            standFor(seen, *hunter, *quarry, stand, right);
            catchAndTrap(player, hand, stand, false, right);
        } else if (seen.all("GhostBossHand").empty()) {
            // No hands: face the head and burn it.
            burnTheHandlessHead(player, head->box.centerX() > hunter->box.centerX(), headGone);
        } else {
            // The hands swing, or hover where no stand reaches them: back to the hall's middle.
            walkTo(player, 42.5f, 2.0f, 60 * 3);
            player.waitReadingOn(never, 30);
        }
        if (round > 0 && !pictured) {
            player.picture("hunter-fights-the-head");
            pictured = true;
        }
    }
    ASSERT_TRUE(player.waitReadingOn(headGone, 60 * 10)) << "the head is not beaten";
}

void trapTheWraithAndBeatTheHead(PacedPlayer& player)
{
    // Whatever notice the new world brings is read and closed.
    player.readOn(60 * 3);
    const Screen& first = player.screen();
    ASSERT_NE(first.first(kHunter), nullptr) << "the hunter waits in the ruin's left hall";
    ASSERT_EQ(first.all("GhostTrap").size(), 2u) << "the preset's traps are seen";
    ASSERT_NE(first.first("GhostBoss"), nullptr) << "the lantern head over the cellar is seen";
    EXPECT_EQ(first.all("GhostBossHand").size(), 2u) << "the head has its hands from the start";
    const float headAt = first.first("GhostBoss")->box.centerX();
    player.picture("ruin-with-wraiths-and-traps");

    ASSERT_TRUE(takeOverByLongTouch(player, kHunter)) << "the long touch did not take the hunter over";
    const int fullHearts = player.screen().hearts();
    EXPECT_GT(fullHearts, 1) << "the preset's hunter lives through a blow";

    trapTheWraith(player);
    if (::testing::Test::HasFatalFailure()) return;
    player.picture("wraith-trapped");

    // At the hall's right end the head sees him and comes with its hands (the camera follows the
    // hunter: the head is seen once it comes near).
    walkTo(player, kHallRight, 1.0f);
    player.tap(Key::D, 1);
    ASSERT_TRUE(player.waitReadingOn(
        [headAt](const Screen& seen) {
            const SeenEntity* now = seen.first("GhostBoss");
            return now != nullptr && std::fabs(now->box.centerX() - headAt) > 4.0f;
        },
        60 * 10))
        << "the head never came at the hunter";
    EXPECT_TRUE(bossBarShown(player.screen())) << "the head's health bar shows while it fights";
    player.picture("boss-comes-with-both-hands");

    beatTheLanternHead(player);
    if (::testing::Test::HasFatalFailure()) return;
    player.waitReadingOn(never, 30);
    EXPECT_NE(player.screen().steered(), nullptr) << "the hunter lives";
    EXPECT_EQ(player.screen().first("GhostBossHand"), nullptr) << "the hands went with the head";
    player.picture("boss-beaten");
}

TEST(GhostHuntPlay, TheHunterTrapsAWraithAndBeatsTheLanternHead)
{
    playPresetWorld(kGhostPresetIndex, "GhostBusters", "play-test/ghosts", trapTheWraithAndBeatTheHead, 6,
                    "bossDefeated");
}

} // namespace
