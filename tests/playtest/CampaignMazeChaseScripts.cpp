// "17 - Maze Chase" played level by level from the menu's Play screen, the runner steered with
// the arrow keys; one test loses the first level and reads the defeat screen's offers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "CampaignLevels.h"
#include "MazeRoute.h"
#include "PlaySession.h"
#include "PlaySteps.h"
#include "entities/Component_Defense.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "gui/BasePopup.h"
#include "gui/gameplay/arcade/ArcadeScreen.h"

namespace {

using Key = cocos2d::EventKeyboard::KeyCode;
using namespace playtest;

const char* const kMazeChase = "17 - Maze Chase";

// ---------------------------------------------------------------- Maze Chase

void chaseEveryPellet(PlaySession& session, int maxSeconds)
{
    eatEveryPellet(
        session,
        [&session](const char* step) {
            if (std::string(step) == "half-the-pellets-eaten") levelPicture(session, "play");
        },
        maxSeconds);
}

TEST(CampaignMazeChase, Level1IsWonByEatingEveryPellet)
{
    playCampaignLevel(kMazeChase, 1, [](PlaySession& session) { chaseEveryPellet(session, 150); });
}

TEST(CampaignMazeChase, Level2IsWonPastTheGhostsOfTheLongWalls)
{
    playCampaignLevel(kMazeChase, 2, [](PlaySession& session) { chaseEveryPellet(session, 180); });
}

// Both keys are picked up on the way; when the house ghosts close the way to the last pellets of
// the left-hand part, the runner opens a gate, and eats the pellets behind the gates past the
// watching ghost and the sleeper.
TEST(CampaignMazeChase, Level3IsWonWithTheKeysThroughTheGates)
{
    playCampaignLevel(kMazeChase, 3, [](PlaySession& session) {
        chaseEveryPellet(session, 200);
        EXPECT_TRUE(allOf("PacKey").empty()) << "the keys were picked up";
    });
}

// No arrow pressed: the runner runs on along its corridor until the ghosts have caught it
// five times, all its lives.
TEST(CampaignMazeChase, Level1IsLostWhenTheGhostsCatchTheRunnerFiveTimes)
{
    playCampaignLevel(
        kMazeChase, 1,
        [](PlaySession& session) {
            session.frames(30);
            pressNoticesAway(session);
            EntityManager* entities = boardEntities();
            ASSERT_NE(entities, nullptr);
            ASSERT_TRUE(session.waitUntil([entities] { return entities->getActiveControllable() != nullptr; }, 180));
            auto* defense = dynamic_cast<Component_Defense*>(
                entities->getActiveControllable()->getComponent(StringHash("Defense")));
            ASSERT_NE(defense, nullptr);
            const int32_t lives = defense->lives;
            EXPECT_EQ(lives, 5);
            bool pictured = false;
            ASSERT_TRUE(session.waitUntil(
                [&] {
                    Entity* runner = boardEntities() != nullptr ? boardEntities()->getActiveControllable() : nullptr;
                    const auto* now =
                        runner != nullptr
                            ? dynamic_cast<Component_Defense*>(runner->getComponent(StringHash("Defense")))
                            : nullptr;
                    if (!pictured && now != nullptr && now->lives < lives) {
                        pictured = true;
                        levelPicture(session, "play");
                    }
                    if (campaignLevelOver()) return true;
                    if (topPopup() != nullptr && dynamic_cast<ArcadeScreen*>(topPopup()) == nullptr)
                        pressNoticesAway(session);
                    return false;
                },
                60 * 120))
                << "the ghosts did not end the chase";
            EXPECT_TRUE(pictured) << "no life was seen lost";
        },
        LevelEnd::Defeat);
}

} // namespace
