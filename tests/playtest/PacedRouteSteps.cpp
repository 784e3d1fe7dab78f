/*
 * Steers routes by feedback from a screen that is already kReactionFrames old: each step looks,
 * presses, waits for a seen result, then looks again. Moving bodies are tracked through a trail of
 * seen positions, whose recent travel tells how early a key must go up. The walking and waiting
 * helpers at the top carry the ghost catch, which in turn carries the whole two-wraith level. No
 * state is kept between calls; everything is read from the player's current screen, so a step must
 * let the reaction time pass before it trusts what it sees.
 */
#include "PacedRouteSteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace routesteps {

using playtest::paced::Key;

namespace {

// Turns waitReadingOn into a plain wait: the test does not pass, so the frames run out while
// notices that come up are still closed. The waits of 20 or more frames after a key change outlast
// the 15-frame reaction time, so the next look shows the change's effect.
bool never(const Screen&)
{
    return false;
}

bool ended(const Screen& seen)
{
    return seen.endScreen();
}

} // namespace

bool startsWith(const std::string& text, const char* prefix)
{
    // Searching backwards from position 0 leaves only the start of the text to match, so the rest
    // is not scanned.
    return text.rfind(prefix, 0) == 0;
}

void takeOver(PacedPlayer& player)
{
    ASSERT_TRUE(player.waitReadingOn([](const Screen& seen) { return seen.steered() != nullptr; }, 60 * 8))
        << "the level does not hand anything over to steer";
    player.waitReadingOn(never, 60);
}

float steeredX(const Screen& seen)
{
    const SeenEntity* body = seen.steered();
    return body != nullptr ? body->box.centerX() : 1.0e9f;
}

// Up to six attempts, each either one long walk or one short tap, with a fresh look before each.
// maxFrames is checked between attempts and bounds the long walk; the taps and settling waits may
// run a little past it.
bool walkTo(PacedPlayer& player, float x, float tolerance, int maxFrames)
{
    const int until = player.now() + maxFrames;
    for (int attempt = 0; attempt < 6 && player.now() < until; ++attempt) {
        const float start = steeredX(player.screen());
        // steeredX gives 1.0e9 when nothing is steered; comparing with 1.0e8 tells that apart from
        // a column of the board.
        if (start > 1.0e8f) return false;
        if (std::fabs(start - x) <= tolerance) return true;
        const bool right = start < x;
        const Key key = right ? Key::D : Key::A;
        if (std::fabs(start - x) < 3.0f) {
            // Near: a short tap, then a look.
            player.tap(key, 2);
            player.waitReadingOn(never, 25);
            continue;
        }
        std::vector<float> trail;
        player.press(key);
        player.waitReadingOn(
            [&](const Screen& seen) {
                const float now = steeredX(seen);
                if (now > 1.0e8f || seen.endScreen()) return true;
                trail.push_back(now);
                // The way covered in the last 15 frames seen estimates how far the body has gone
                // since, and half a cell is added. At 0.1 cells a frame the lead is 1.5 + 0.5 = 2,
                // so a walk right to x = 50 lets go when the body is seen at 48. With fewer
                // samples the trail reaches back only to its first one.
                const size_t back = std::min<size_t>(trail.size() - 1, size_t(PacedPlayer::kReactionFrames));
                const float lead = std::fabs(now - trail[trail.size() - 1 - back]) + 0.5f;
                return right ? now >= x - lead : now <= x + lead;
            },
            until - player.now());
        player.release(key);
        player.waitReadingOn(never, 30);
    }
    return std::fabs(steeredX(player.screen()) - x) <= tolerance;
}

bool heldLooking(const SeenEntity& ghost)
{
    return startsWith(ghost.frame, "Captured") || startsWith(ghost.frame, "OverKillZone");
}

// With `ahead`, a trap up to 4 cells behind x still counts: looking right from x = 20, a middle at
// 17 is kept and one at 15 passed over. On equal distances the first drawn stays.
float trapNear(const Screen& seen, float x, bool ahead, bool right)
{
    float best = 1.0e9f;
    for (const SeenEntity* trap : seen.all("GhostTrap")) {
        const float middle = trap->box.centerX();
        // Ahead: not behind the point by more than half a trap.
        if (ahead && (right ? middle < x - 4.0f : middle > x + 4.0f)) continue;
        if (best > 1.0e8f || std::fabs(middle - x) < std::fabs(best - x)) best = middle;
    }
    return best;
}

// The result points into the entities of `seen`, so it must not be used after that Screen is gone.
const SeenEntity* ghostSeen(const Screen& seen, const std::vector<std::string>& types, bool held)
{
    for (const SeenEntity& each : seen.entities)
        if (std::find(types.begin(), types.end(), each.type) != types.end() && (!held || heldLooking(each)))
            return &each;
    return nullptr;
}

bool anySeen(const Screen& seen, const std::vector<std::string>& types)
{
    return ghostSeen(seen, types, false) != nullptr;
}

// Adds up the types one by one, so a type listed twice is counted twice.
size_t howManySeen(const Screen& seen, const std::vector<std::string>& types)
{
    size_t count = 0;
    for (const std::string& type : types) count += seen.all(type).size();
    return count;
}

// Lost means there is no hunter to go on with or he did not reach his place; Missed means the try
// may be repeated, and callers loop on it. Each return after the beam is fired lets K go first, so
// no key stays down for the next try.
Catch catchAndTrap(PacedPlayer& player, const std::vector<std::string>& quarry, float standX, bool letGoEarly,
                   bool right)
{
    if (!walkTo(player, standX, 1.5f)) return Catch::Lost;
    const SeenEntity* hunter = player.screen().steered();
    if (hunter == nullptr) return Catch::Lost;
    const Key ahead = right ? Key::D : Key::A;
    if (hunter->facing != (right ? 1 : -1)) {
        player.tap(ahead, 1);
        player.waitReadingOn(never, 20);
    }
    // What the beam may catch on its way: the quarry, or the little imp when it hovers in the way
    // (it is taken to the trap as well, and the quarry tried for again).
    std::vector<std::string> catchable = quarry;
    catchable.push_back(kImp);
    player.press(Key::K);
    player.press(Key::W);
    const bool caught = player.waitReadingOn(
        [&](const Screen& seen) { return seen.endScreen() || ghostSeen(seen, catchable, true) != nullptr; }, 60 * 14);
    player.release(Key::W);
    if (!caught || ended(player.screen())) {
        player.release(Key::K);
        player.waitReadingOn(never, 20);
        return Catch::Missed;
    }
    // Narrowed to the one type that was caught, so an imp is not mixed up with the quarry. The
    // dereference holds because the wait above ended without an end screen, which leaves a held
    // ghost in view as its reason.
    const std::vector<std::string> types = {ghostSeen(player.screen(), catchable, true)->type};
    const bool caughtTheQuarry = types.front() != kImp;
    // Taken before the drag, so that a lower count later shows one gone even with others of its
    // type about: two wraiths seen now, the catch is over at one.
    const size_t before = howManySeen(player.screen(), types);
    // The beam levels: the ghost comes down ahead of the hunter.
    player.waitReadingOn(never, 40);
    const SeenEntity* ghost = ghostSeen(player.screen(), types, false);
    const SeenEntity* body = player.screen().steered();
    if (ghost == nullptr || body == nullptr) {
        // The hunter is gone, or what looked held was a trap's and is finished there.
        player.release(Key::K);
        return body == nullptr ? Catch::Lost : Catch::Missed;
    }
    // Looked for from the ghost, not the hunter, since the ghost hangs ahead of him and is what
    // must come over the trap.
    const float trap = trapNear(player.screen(), ghost->box.centerX(), true, right);
    if (trap > 1.0e8f) {
        player.release(Key::K);
        return Catch::Missed;
    }
    // The floor the trap stands on.
    float floor = 0.0f;
    // No frame has run since trapNear looked, so the same trap gives the same middle; the small
    // tolerance only picks it out from the others.
    for (const SeenEntity* each : player.screen().all("GhostTrap"))
        if (std::fabs(each->box.centerX() - trap) < 0.01f) floor = each->box.y;
    // In the trap: low, its middle over the trap's.
    const auto inTheTrap = [&](const Screen& seen) {
        // A ghost no longer seen counts as in the trap, so the waits also end when it vanishes
        // between two looks.
        const SeenEntity* held = ghostSeen(seen, types, false);
        return held == nullptr || (std::fabs(held->box.centerX() - trap) < 2.0f && held->box.y < floor + 2.0f);
    };
    player.press(ahead);
    std::vector<float> trail;
    player.waitReadingOn(
        [&](const Screen& seen) {
            if (seen.endScreen() || inTheTrap(seen)) return true;
            const SeenEntity* held = ghostSeen(seen, types, false);
            if (held == nullptr) return true;
            trail.push_back(held->box.centerX());
            // The same early release as in walkTo, but measured on the ghost and aimed 3 cells
            // short of the trap. With the trap at 40 and the ghost moving right 0.1 cells a frame,
            // the lead is 1.5 and the key goes up when it is seen at 35.5.
            const size_t back = std::min<size_t>(trail.size() - 1, size_t(PacedPlayer::kReactionFrames));
            const float lead = std::fabs(trail.back() - trail[trail.size() - 1 - back]);
            return right ? held->box.centerX() >= trap - 3.0f - lead : held->box.centerX() <= trap + 3.0f + lead;
        },
        60 * 10);
    player.release(ahead);
    // The trap pulls it in.
    const bool trapped =
        player.waitReadingOn([&](const Screen& seen) { return seen.endScreen() || inTheTrap(seen); }, 60 * 4);
    if (trapped && letGoEarly && caughtTheQuarry) {
        player.release(Key::K);
        return Catch::Trapped;
    }
    // K stays down here, also for an imp when letGoEarly is set, until fewer of the type are seen
    // or the level ends.
    const bool gone = player.waitReadingOn(
        [&](const Screen& seen) { return seen.endScreen() || howManySeen(seen, types) < before; }, 60 * 6);
    player.release(Key::K);
    player.waitReadingOn(never, 20);
    // A trapped imp is reported as Missed, which makes the caller try again for the quarry.
    return gone && caughtTheQuarry ? Catch::Trapped : Catch::Missed;
}

std::vector<const SeenEntity*> hoveringHands(const Screen& seen)
{
    std::vector<const SeenEntity*> hands;
    for (const SeenEntity* hand : seen.all("GhostBossHand"))
        if (startsWith(hand->frame, "HandIdle")) hands.push_back(hand);
    return hands;
}

void burnTheHandlessHead(PacedPlayer& player, bool right, const std::function<bool(const Screen&)>& over)
{
    player.tap(right ? Key::D : Key::A, 1);
    player.press(Key::K);
    player.press(Key::W);
    // Hands in any pose end the burning, not only the hovering ones that hoveringHands picks.
    player.waitReadingOn([&over](const Screen& now) { return over(now) || !now.all("GhostBossHand").empty(); }, 60 * 5);
    player.release(Key::W);
    player.release(Key::K);
}

std::string scoreSeen(const Screen& seen)
{
    return seen.hudText("LabelScoreValue");
}

void catchTheTwoWraiths(PacedPlayer& player, bool letTheFirstGoEarly)
{
    takeOver(player);
    // A failed ASSERT in takeOver returns only from takeOver, so the failure has to be asked for
    // here.
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_EQ(player.screen().all("VioletWraith").size(), 2u);
    const std::vector<std::string> wraith = {"VioletWraith"};
    // The traps nearest to columns 0 and 1000 are the leftmost and rightmost for a board lying
    // between those columns.
    const float firstTrap = trapNear(player.screen(), 0.0f, false, true);
    const float secondTrap = trapNear(player.screen(), 1000.0f, false, true);
    // Also fails with a single trap, found by both searches, and with none, when both are the same
    // huge number.
    ASSERT_LT(firstTrap + 10.0f, secondTrap) << "two traps are seen";
    EXPECT_EQ(scoreSeen(player.screen()), "00000000");
    for (int k = 0; k < 2 && !ended(player.screen()); ++k) {
        // Where the tilted beam crosses the wraith's way well short of the trap, from 24 cells
        // before the trap's middle.
        const float stand = (k == 0 ? firstTrap : secondTrap) - 24.0f;
        const bool early = k == 0 && letTheFirstGoEarly;
        Catch result = Catch::Missed;
        // Only a Missed try is repeated, four in all; Lost leaves the loop at once and fails the
        // assertion below.
        for (int attempt = 0; attempt < 4 && result == Catch::Missed; ++attempt)
            result = catchAndTrap(player, wraith, stand, early);
        ASSERT_EQ(result, Catch::Trapped) << "wraith " << k << " got away";
        if (early) {
            // Let go as soon as the trap had it: the hunter walks off, and the wraith still
            // counts as caught: it goes, and its hundred points show.
            walkTo(player, stand, 2.0f);
            ASSERT_TRUE(player.waitReadingOn(
                [](const Screen& seen) { return int(seen.all("VioletWraith").size()) < 2; }, 60 * 6))
                << "the wraith let go in the trap is still about";
            EXPECT_TRUE(player.waitReadingOn([](const Screen& seen) { return scoreSeen(seen) == "00000100"; }, 60 * 4))
                << "the score shows " << scoreSeen(player.screen());
            EXPECT_FALSE(ended(player.screen())) << "the level ended with a wraith left";
        }
        if (k == 0) player.picture("play");
    }
    ASSERT_TRUE(player.waitReadingOn(ended, 60 * 5)) << player.screen().all("VioletWraith").size() << " wraiths left";
}

bool takeOverByLongTouch(PacedPlayer& player, const char* type)
{
    // The box the screen gives a figure is its picture's frame, which may reach well past the
    // figure drawn in it; the figure stands on the frame's middle: the touch goes to the middle,
    // then lower, nearer its feet.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const SeenEntity* body = player.screen().first(type);
        if (body == nullptr) return false;
        // For a box at y = 10 and 12 high, the three touches go to y = 16, 12 and 11. The figure
        // is looked up again each time, as it may have moved.
        const Cell at{body->box.centerX(), attempt == 0 ? body->box.centerY() : body->box.y + 3.0f - float(attempt)};
        player.moveTo(at);
        player.buttonDown();
        player.wait(45);
        player.buttonUp();
        // Any steered body passes this test, so the touch proves something only when nothing was
        // steered before it.
        if (player.waitUntil([](const Screen& seen) { return seen.steered() != nullptr; }, 60)) {
            player.waitReadingOn(never, 60);
            // Asked again because the body may have been lost during the second spent closing the
            // help.
            return player.screen().steered() != nullptr;
        }
    }
    return false;
}

} // namespace routesteps
