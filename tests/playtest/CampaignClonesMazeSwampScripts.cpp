// Every level of two campaigns played as a player plays it, through the window's input only:
// "16 - Clones" (the job powders dropped on workers from the quick bar) and "17 - Maze Chase"
// (the runner steered with the arrow keys). Each test opens its level from the menu's Play
// screen, wins it to the victory screen and sees the next level open on the campaign's map; one
// test of each campaign loses a level and reads the defeat screen's offers. The routes look at
// the board to steer, as a player looks at the screen; nothing here moves an entity, harms an
// enemy or sets a flag. The route of the maze's level 3 does not pass yet: its test is kept,
// disabled, with what is still missing.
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
#include "components/workers/Component_Lemming.h"
#include "components/workers/Component_LemmingLevelConditions.h"
#include "entities/Component_Defense.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "gui/BasePopup.h"
#include "gui/gameplay/arcade/ArcadeScreen.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "gui/widgets/GameplayQuickBar.h"
#include "modes/GameMode.h"
#include "modes/tools/GameBoardTool.h"
#include "ui/UIText.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

namespace {

using cocos2d::Vec2;
using Key = cocos2d::EventKeyboard::KeyCode;
using namespace playtest;

const char* const kClones = "16 - Clones";
const char* const kMazeChase = "17 - Maze Chase";

// ---------------------------------------------------------------- Clones

// The quick bar's slot of a powder: its name shown under it, pressed. The tool then drops it.
void choosePowder(PlaySession& session, const char* powder, const char* name)
{
    Gameplay* gameplay = Gameplay::getCurrent();
    ASSERT_NE(gameplay, nullptr);
    QuickBarSlot* wanted = nullptr;
    for (const auto& slot : gameplay->getQuickBar().getSlots())
        if (slot->elementName == powder) wanted = slot.get();
    ASSERT_NE(wanted, nullptr) << "the quick bar has no slot of " << powder;
    auto* label = dynamic_cast<cocos2d::ui::Text*>(wanted->button->getChildByName("Label"));
    ASSERT_NE(label, nullptr) << "the slot of " << powder << " has no name under it";
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->getString(), name);
    ASSERT_TRUE(session.clickNode(wanted->button));
    session.frames(2);
    EXPECT_EQ(currentMode()->getTool()->getElement(), StringHash(powder)) << "the slot chose its powder";
}

// What one worker level asks of the player: the powder, the worker it is dropped on (walking
// right, at a place a player picks by eye) and when no more is needed.
struct PowderPlan {
    const char* powder;
    std::function<bool(const Entity& body)> dropHere;
    std::function<bool()> done;
    int mostDrops = 4;
};

// Frames until the level ends (at most `maxFrames`): each frame the workers are looked at, and
// the powder is dropped on a worker where the plan says, a stroke of the brush just above it,
// until the plan is done. `eachFrame` after every frame. Returns the drops made.
int dropPowderWhereNeeded(PlaySession& session, const PowderPlan& plan, int maxFrames,
                          const std::function<void(int)>& eachFrame)
{
    Player player(session);
    int drops = 0;
    int lastDrop = -1000;
    for (int frame = 0; frame < maxFrames && !campaignLevelEnded(); ++frame) {
        session.frames(1);
        if (drops >= plan.mostDrops || frame - lastDrop < 60 || plan.done()) {
            if (eachFrame) eachFrame(frame);
            continue;
        }
        for (Entity* body : allOf("Lemming")) {
            const Component_Lemming* worker = Component_Lemming::getFrom(body);
            if (worker == nullptr || worker->getJob() != StringHash("Walk") || worker->getWalker().dir <= 0 ||
                !plan.dropHere(*body))
                continue;
            player.strokeAlongRow(body->x + 1.0f, body->x + 5.0f, body->y + 7.0f, 4);
            ++drops;
            lastDrop = frame;
            break;
        }
        if (eachFrame) eachFrame(frame);
    }
    return drops;
}

bool anyWorkerDoing(const char* job)
{
    for (Entity* body : allOf("Lemming"))
        if (const Component_Lemming* worker = Component_Lemming::getFrom(body))
            if (worker->getJob() == StringHash(job)) return true;
    return false;
}

Component_LemmingLevelConditions* workerConditions()
{
    return Component_LemmingLevelConditions::get(boardEntities());
}

// The worker level's start: the counter shows 0 of the target, the first worker out.
void workersSetOff(PlaySession& session, int target)
{
    closePopups(session);
    Component_LemmingLevelConditions* conditions = workerConditions();
    ASSERT_NE(conditions, nullptr);
    EXPECT_EQ(conditions->getArriveTargetCount(), target);
    ASSERT_TRUE(session.waitUntil([] { return !allOf("Lemming").empty(); }, 60 * 6))
        << "no worker came out of the door";
    EXPECT_EQ(conditions->getCounterText(), "0/" + std::to_string(target));
}

// A worker level played out: the powder plan, then frames until the level ends; the counter
// at its target. `picture` is taken once the job shows.
void playWorkerLevel(PlaySession& session, const PowderPlan& plan, const char* job, int target,
                     const std::function<void()>& picture)
{
    bool pictured = false;
    const int drops = dropPowderWhereNeeded(session, plan, 60 * 120, [&](int) {
        if (!pictured && anyWorkerDoing(job)) {
            pictured = true;
            picture();
        }
    });
    EXPECT_GT(drops, 0) << "no worker came where the powder was wanted";
    EXPECT_TRUE(pictured) << "no worker took the job " << job;
    Component_LemmingLevelConditions* conditions = workerConditions();
    ASSERT_NE(conditions, nullptr);
    ASSERT_TRUE(campaignLevelEnded()) << "the level did not end; " << conditions->getArrived() << " arrived";
    EXPECT_EQ(conditions->getCounterText(), std::to_string(target) + "/" + std::to_string(target));
}

// ---------------------------------------------------------------- Clones

TEST(CampaignClones, Level1IsWonByDroppingTheBuildersPowderBeforeThePit)
{
    playCampaignLevel(kClones, 1, [](PlaySession& session) {
        workersSetOff(session, 3);
        if (::testing::Test::HasFatalFailure()) return;
        // The level hands over the builder's powder; its button is pressed all the same.
        choosePowder(session, "BuildPowder", "Build");
        if (::testing::Test::HasFatalFailure()) return;
        const PitBridge bridge =
            bridgeThePitWithStairs(session, 60 * 100, [&session] { levelPicture(session, "play"); });
        EXPECT_TRUE(bridge.building) << "no worker took the builder's powder";
        EXPECT_FALSE(cellsOf("LemmingStair").at.empty()) << "no stairs were laid";
        ASSERT_TRUE(campaignLevelEnded()) << "the level did not end";
        EXPECT_EQ(workerConditions()->getCounterText(), "3/3");
    });
}

// Nobody helps the workers: they walk into the pit, drown one after another, and once too few
// are left to reach the target the level ends lost, within seconds of the last one drowning.
TEST(CampaignClones, Level1IsLostWhenTheWorkersDrownInThePit)
{
    playCampaignLevel(
        kClones, 1,
        [](PlaySession& session) {
            workersSetOff(session, 3);
            if (::testing::Test::HasFatalFailure()) return;
            const int firstFrame = session.frameCount();
            bool pictured = false;
            ASSERT_TRUE(session.waitUntil(
                [&] {
                    if (!pictured && !cellsOf("Water").at.empty()) {
                        for (Entity* body : allOf("Lemming"))
                            if (body->x > 50.0f && body->x < 68.0f && body->y < 4.0f) pictured = true;
                        if (pictured) levelPicture(session, "play");
                    }
                    return campaignLevelOver();
                },
                60 * 90))
                << "the level did not end with its workers in the water; " << workerConditions()->getCounterText();
            EXPECT_TRUE(pictured) << "no worker was seen in the water";
            EXPECT_EQ(workerConditions()->getArrived(), 0);
            std::printf("[PlayTest] clones: lost after %.1f s of play\n",
                        double(session.frameCount() - firstFrame) / 60.0);
        },
        LevelEnd::Defeat);
}

// The miner digs a cell a tenth of a second: its tunnel through the hill takes about half a
// minute, and the workers behind it walk through to the exit.
TEST(CampaignClones, Level2IsWonByTunnellingThroughTheIceHill)
{
    playCampaignLevel(kClones, 2, [](PlaySession& session) {
        workersSetOff(session, 5);
        if (::testing::Test::HasFatalFailure()) return;
        choosePowder(session, "DigSidePowder", "Dig");
        if (::testing::Test::HasFatalFailure()) return;
        const size_t ice = cellsOf("Ice").size();
        // The miner's powder on a worker walking up to the hill (its face at column 50); once a
        // tunnel runs through the hill no more is needed.
        const PowderPlan plan{"DigSidePowder",
                              [](const Entity& body) { return body.y < 7.0f && body.x > 42.0f && body.x < 47.0f; },
                              [] {
                                  if (anyWorkerDoing("Miner")) return true;
                                  // A tunnel through: the hill's row 6 open from face to face.
                                  ParticleGrid* cells = grid();
                                  for (uint32_t x = 50; x <= 75 && cells != nullptr; ++x)
                                      if (cells->getParticle(x, 6) != nullptr) return false;
                                  return cells != nullptr;
                              }};
        playWorkerLevel(session, plan, "Miner", 5, [&session] { levelPicture(session, "play"); });
        EXPECT_LT(cellsOf("Ice").size(), ice) << "the hill was not dug";
    });
}

// The ground has a shaft of ice over the cellar's exit: one driller opens it and the workers
// behind it drop down to the exit.
TEST(CampaignClones, Level3IsWonByDrillingDownToTheCellar)
{
    playCampaignLevel(kClones, 3, [](PlaySession& session) {
        workersSetOff(session, 5);
        if (::testing::Test::HasFatalFailure()) return;
        choosePowder(session, "DigBelowPowder", "Drill");
        if (::testing::Test::HasFatalFailure()) return;
        // The cellar's shaft: the ice in the ground, looked for as a player sees it.
        const Cells ice = cellsOf("Ice");
        ASSERT_GT(ice.size(), 0u) << "no ice over the cellar";
        const uint32_t left = std::min_element(ice.at.begin(), ice.at.end())->first;
        // The driller's powder on a worker walking the ground towards the shaft, so that it
        // stops with its whole body over the ice; once a driller is at work no more is needed.
        const PowderPlan plan{"DigBelowPowder",
                              [left](const Entity& body) {
                                  return body.y >= 20.5f && body.x > float(left) - 3.2f && body.x < float(left) - 2.0f;
                              },
                              [] { return anyWorkerDoing("Driller"); }};
        playWorkerLevel(session, plan, "Driller", 5, [&session] { levelPicture(session, "play"); });
        EXPECT_LT(cellsOf("Ice").size(), ice.size() / 2) << "the shaft was not drilled down";
    });
}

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
// three times.
TEST(CampaignMazeChase, Level1IsLostWhenTheGhostsCatchTheRunnerThreeTimes)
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
            EXPECT_EQ(lives, 3);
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
