// "17 - Maze Chase" level 3 played from the menu's Play screen by the maze bot of MazeRoute.h,
// the runner steered with the arrow keys (levels 1 and 2 are played at a person's pace in
// CampaignMazeChaseScripts.cpp).
#include <gtest/gtest.h>

#include <string>

#include "CampaignLevels.h"
#include "MazeRoute.h"
#include "PlaySession.h"
#include "BoardObjects.h"
#include "PlaySteps.h"

namespace {

using namespace playtest;

void chaseEveryPellet(PlaySession& session, int maxSeconds)
{
    eatEveryPellet(
        session,
        [&session](const char* step) {
            if (std::string(step) == "half-the-pellets-eaten") levelPicture(session, "play");
        },
        maxSeconds);
}

// Both keys are picked up on the way; when the house ghosts close the way to the last pellets of
// the left-hand part, the runner opens a gate, and eats the pellets behind the gates past the
// watching ghost and the sleeper.
TEST(CampaignMazeChase, Level3IsWonWithTheKeysThroughTheGates)
{
    playCampaignLevel("17 - Maze Chase", 3, [](PlaySession& session) {
        chaseEveryPellet(session, 200);
        EXPECT_TRUE(allOf("PacKey").empty()) << "the keys were picked up";
    });
}

} // namespace
