// The paced player keeps to a person's pace: in First Steps' valley, with the hero walking either
// way, what it sees of him is the rectangle his picture was drawn in a quarter of a second before,
// never where he is nor his own box; and
// twenty key changes asked for at once take the three seconds that five a second allow. The
// record both paced layers keep to lets a change through only when the second before it holds
// fewer than five.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "CampaignLevels.h"
#include "InputPace.h"
#include "PacedPlayer.h"
#include "PlaySession.h"
#include "PlaySteps.h"
#include "entities/Component_Render.h"
#include "entities/Entity.h"
#include "support/TempStorage.h"

namespace {

namespace stdfs = std::filesystem;
using namespace playtest;
using paced::Key;
using paced::PacedPlayer;
using paced::Screen;

const char* const kFirstSteps = "1 - First Steps";

// Where the hero's picture is drawn now (board cells); a zero box without one.
paced::Box drawnBox(const Entity* hero)
{
    const auto* render =
        hero != nullptr ? dynamic_cast<const Component_Render*>(hero->getComponent("Render")) : nullptr;
    float rect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (render != nullptr) render->getDrawnRect(rect);
    return {rect[0], rect[1], rect[2], rect[3]};
}

// The left of the hero's own box (moved by the render's offset), which his picture does not
// cover exactly: the picture stands on the middle of his hit box.
float boxLeft(const Entity* hero)
{
    const auto* render =
        hero != nullptr ? dynamic_cast<const Component_Render*>(hero->getComponent("Render")) : nullptr;
    float rect[4] = {-1.0f, 0.0f, 0.0f, 0.0f};
    if (render != nullptr) render->getSpriteRect(rect);
    return rect[0];
}

void walkAndPress(PlaySession& session)
{
    openLevelFromTheMenu(session, kFirstSteps, 3, {});
    if (::testing::Test::HasFatalFailure()) return;
    PacedPlayer player(session, {});
    EXPECT_EQ(player.screen().frame, player.now() - PacedPlayer::kReactionFrames)
        << "the first screen seen is not a reaction time old";
    ASSERT_TRUE(player.waitReadingOn([](const Screen& seen) { return seen.steered() != nullptr; }, 60 * 4))
        << "the level does not hand the hero over";
    player.waitReadingOn([](const Screen&) { return false; }, 60);
    Entity* hero = firstOf("Hero");
    ASSERT_NE(hero, nullptr);

    // The hero walks right, then left: each frame's seen box against the drawn one of fifteen
    // frames before, whichever way he faces.
    for (const Key key : {Key::D, Key::A}) {
        player.press(key);
        std::map<int, paced::Box> drawn;
        int compared = 0, behind = 0, offTheBox = 0;
        for (int frame = 0; frame < 90; ++frame) {
            player.wait(1);
            drawn[player.now()] = drawnBox(hero);
            const auto then = drawn.find(player.now() - PacedPlayer::kReactionFrames);
            const paced::SeenEntity* seen = player.screen().steered();
            if (then == drawn.end() || seen == nullptr) continue;
            ++compared;
            EXPECT_FLOAT_EQ(seen->box.x, then->second.x) << "at frame " << player.now();
            EXPECT_FLOAT_EQ(seen->box.y, then->second.y) << "at frame " << player.now();
            EXPECT_FLOAT_EQ(seen->box.width, then->second.width) << "at frame " << player.now();
            EXPECT_FLOAT_EQ(seen->box.height, then->second.height) << "at frame " << player.now();
            if (seen->box.x != drawn[player.now()].x) ++behind;
            if (std::abs(then->second.x - boxLeft(hero)) > 0.25f) ++offTheBox;
        }
        EXPECT_GE(compared, 60) << "the walking hero was not seen";
        EXPECT_GE(behind, 40) << "the hero is seen where he is, not where he was";
        EXPECT_GT(offTheBox, 0) << "the hero's picture is drawn on his box: nothing here tells them apart";
        player.release(key);
        player.wait(PacedPlayer::kChangeWindow);
    }

    // Twenty changes at once, a second after the last: the first five at once, then five a
    // second.
    const int before = player.now();
    const int changes = player.changes();
    for (int tap = 0; tap < 10; ++tap) player.tap(Key::S, 1);
    EXPECT_EQ(player.changes() - changes, 20);
    EXPECT_GE(player.now() - before, 3 * PacedPlayer::kChangeWindow) << "more than five changes a second";
    EXPECT_LE(player.now() - before, 3 * PacedPlayer::kChangeWindow + 20) << "slower than the pace asks";
}

} // namespace

TEST(InputPace, LetsFiveChangesThroughInAnySecond)
{
    // Changes made at these frames, then the wait from frame `now` before `count` more.
    struct Case {
        std::vector<int> made;
        int now;
        int count;
        int wait;
    };
    const Case cases[] = {
        {{}, 0, 1, 0},               // nothing yet
        {{0, 0, 0, 0}, 0, 1, 0},     // the fifth of a second
        {{0, 0, 0, 0, 0}, 0, 1, 60}, // the sixth waits for the first to leave the second
        {{0, 10, 20, 30, 40}, 45, 1, 15},
        {{0, 10, 20, 30, 40}, 45, 2, 25}, // a click's press and release: two must leave
        {{0, 10, 20, 30, 40}, 60, 1, 0},  // the first has just left
        {{0, 10, 20}, 30, 9, 50},         // more than five at once count as five
        {{0, 1, 2, 3, 4}, 200, 5, 0},     // an old second does not count
    };
    for (const Case& c : cases) {
        InputPace pace;
        for (int frame : c.made) pace.note(frame);
        EXPECT_EQ(pace.framesBefore(c.now, c.count), c.wait) << "at frame " << c.now << ", " << c.count << " more";
        EXPECT_EQ(pace.total(), int(c.made.size()));
    }
    InputPace pace;
    pace.note(0, 3);
    pace.note(30, 2);
    EXPECT_EQ(pace.recent(30), 5);
    EXPECT_EQ(pace.recent(60), 2) << "the changes of frame 0 are a second old at frame 60";
}

TEST(PacedPlayer, SeesAQuarterSecondLateAndChangesFiveTimesASecondAtMost)
{
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage("42");
    writeCampaignProgress(storage.storage(), kFirstSteps, 2);
    const std::string pictures = screenshotFolder(repository, "paced-player");
    stdfs::create_directories(pictures);
    removeOldPictures(pictures);
    const RunResult result = playOnce(
        repository, storage.storageBase(), pictures,
        [](PlaySession& session) {
            reachMainMenu(session);
            if (!::testing::Test::HasFatalFailure()) walkAndPress(session);
        },
        RunEnd::CloseWindow);
    if (cannotDraw(result)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(result, "the paced player's walk");
}
