// A level stands still while the player reads: in Clones' first level the workers walk out, the
// objectives list and then the hints list are opened from the top bar, and while either is up
// nothing on the board moves; once the list is closed the workers walk on (and, left alone,
// drown: the level is lost). In First Steps' valley the controls help that comes with the hero
// holds the rain and the hero alike, and Escape pressed while the hero is steered brings up the
// objectives list, under which the valley stands still as well; its OK gives the hero back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PacedPlayer.h"

namespace {

using namespace playtest::paced;
using playtest::LevelEnd;
using playtest::playCampaignLevel;

// What moves on the board as the player sees it: every drawn cell and every drawn entity's box.
std::vector<float> boardLooks(const Screen& seen)
{
    std::vector<float> looks;
    looks.reserve(seen.cells.size() + seen.entities.size() * 4);
    for (uint16_t cell : seen.cells) looks.push_back(float(cell));
    for (const SeenEntity& entity : seen.entities) {
        looks.push_back(entity.box.x);
        looks.push_back(entity.box.y);
        looks.push_back(entity.box.width);
        looks.push_back(entity.box.height);
    }
    return looks;
}

// The board seen over `frames` frames while the popup of that layout is seen: the same at every
// one; the frames seen.
int stillWhileShown(PacedPlayer& player, const std::string& layout, int frames)
{
    const std::vector<float> first = boardLooks(player.screen());
    int seen = 0;
    for (int frame = 0; frame < frames && player.screen().shows(layout); ++frame, ++seen) {
        EXPECT_EQ(boardLooks(player.screen()), first)
            << "the board moved under " << layout << " after " << seen << " frames";
        if (::testing::Test::HasFailure()) break;
        player.wait(1);
    }
    return seen;
}

// The board seen moving within `frames` frames.
bool moves(PacedPlayer& player, int frames)
{
    const std::vector<float> first = boardLooks(player.screen());
    return player.waitUntil([&first](const Screen& seen) { return boardLooks(seen) != first; }, frames);
}

const SeenControl* topBarButton(const Screen& seen, const std::string& name)
{
    for (const SeenControl& control : seen.hud)
        if (control.kind == SeenControl::Kind::Button && control.path.size() >= name.size() &&
            control.path.compare(control.path.size() - name.size(), name.size(), name) == 0)
            return &control;
    return nullptr;
}

void readTheHintsWhileTheWorkersWalk(PacedPlayer& player)
{
    player.readOn();
    ASSERT_TRUE(moves(player, 60 * 5)) << "nothing moves on the board";
    const SeenControl* missions = topBarButton(player.screen(), "TopBar/Missions");
    ASSERT_NE(missions, nullptr) << "the top bar shows no objectives button";
    player.click(*missions);
    ASSERT_TRUE(player.waitUntil([](const Screen& seen) { return seen.shows("MissionListScreen"); }, 60 * 2))
        << "the objectives button opened no objectives list";
    player.wait(20);
    EXPECT_GE(stillWhileShown(player, "MissionListScreen", 90), 90);

    const SeenControl* hints = player.screen().popup("MissionListScreen")->button("ButtonHint");
    ASSERT_NE(hints, nullptr) << "the objectives list offers no hints";
    player.click(*hints);
    ASSERT_TRUE(player.waitUntil([](const Screen& seen) { return seen.shows("HintListScreen"); }, 60 * 2))
        << "the hints button opened no hints list";
    player.wait(20);
    player.picture("play");
    EXPECT_GE(stillWhileShown(player, "HintListScreen", 120), 120);

    const SeenControl* close = player.screen().popup("HintListScreen")->button("ButtonClose");
    ASSERT_NE(close, nullptr);
    player.click(*close);
    ASSERT_TRUE(player.waitUntil([](const Screen& seen) { return !seen.covered(); }, 60 * 2))
        << "the hints list did not close";
    EXPECT_TRUE(moves(player, 60 * 2)) << "the board did not go on once the hints list closed";
    // Left alone, the workers walk into the pit.
    player.waitUntil([](const Screen& seen) { return seen.endScreen(); }, 60 * 60);
}

void holdTheValleyUnderTheHelp(PacedPlayer& player)
{
    ASSERT_TRUE(player.waitUntil([](const Screen& seen) { return seen.shows("Controllers"); }, 60 * 4))
        << "no controls help came with the hero";
    player.wait(20);
    player.picture("play");
    EXPECT_GE(stillWhileShown(player, "Controllers", 120), 120);
    player.readOn();
    EXPECT_TRUE(moves(player, 60 * 2)) << "the board did not go on once the help closed";
    player.press(Key::D);
    player.waitReadingOn([](const Screen& seen) { return seen.endScreen(); }, 60 * 30);
    player.release(Key::D);
}

// Escape, while the hero is steered, brings up the level's objectives list (the play is not
// ended); OK closes it, and the hero walks on to the valley's end.
void listTheObjectivesWithEscape(PacedPlayer& player)
{
    ASSERT_TRUE(player.waitUntil([](const Screen& seen) { return seen.shows("Controllers"); }, 60 * 4))
        << "no controls help came with the hero";
    player.readOn();
    ASSERT_TRUE(
        player.waitUntil([](const Screen& seen) { return !seen.covered() && seen.steered() != nullptr; }, 60 * 4))
        << "no hero is steered once the help is closed";
    player.tap(Key::Escape);
    ASSERT_TRUE(player.waitUntil([](const Screen& seen) { return seen.shows("MissionListScreen"); }, 60 * 2))
        << "Escape brought up no objectives list while the hero was steered";
    player.wait(20);
    player.picture("play");
    EXPECT_GE(stillWhileShown(player, "MissionListScreen", 90), 90);
    const SeenControl* ok = player.screen().popup("MissionListScreen")->button("ButtonOk");
    ASSERT_NE(ok, nullptr) << "the objectives list shows no OK";
    player.click(*ok);
    ASSERT_TRUE(player.waitUntil([](const Screen& seen) { return !seen.covered(); }, 60 * 2))
        << "OK did not close the objectives list";
    EXPECT_NE(player.screen().steered(), nullptr) << "the hero is no longer steered after the list";
    player.press(Key::D);
    player.waitReadingOn([](const Screen& seen) { return seen.endScreen(); }, 60 * 30);
    player.release(Key::D);
}

} // namespace

TEST(CampaignPause, Clones1StandsStillWhileTheObjectivesAndHintsAreOpen)
{
    playCampaignLevel("16 - Clones", 1, readTheHintsWhileTheWorkersWalk, LevelEnd::Defeat, 0, "pause");
}

TEST(CampaignPause, FirstSteps3StandsStillUnderTheControlsHelp)
{
    playCampaignLevel("1 - First Steps", 3, holdTheValleyUnderTheHelp, LevelEnd::Victory, 0, "pause");
}

TEST(CampaignPause, FirstSteps3ListsItsObjectivesOnEscapeWhileTheHeroIsSteered)
{
    playCampaignLevel("1 - First Steps", 3, listTheObjectivesWithEscape, LevelEnd::Victory, 0, "escape");
}
