// The workers' campaign played as a player plays it: "16 - Clones", level 1, reached from the
// menu (Play, the campaign's card, its map, the first stage, the level detail's Play). Workers
// come out of the start door on the ledge and walk towards a pit of water; the player drops the
// builder's powder on the first one near the pit's edge, it lays its stairs over the water, the
// others follow it over, and the level is won when three have reached the exit. The
// finished-workers counter in the top right corner follows them.
// Pictures go to build/screenshots/play-test/workers/.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "CampaignLevels.h"
#include "PlaySession.h"
#include "PlaySteps.h"
#include "components/workers/Component_Lemming.h"
#include "components/workers/Component_LemmingLevelConditions.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "modes/GameMode.h"
#include "modes/tools/GameBoardTool.h"
#include "support/TempStorage.h"
#include "world/GameBoard.h"

namespace {

namespace stdfs = std::filesystem;
using namespace playtest;

const char* const kWorkersPictures = "play-test/workers";
const char* const kClones = "16 - Clones";

std::vector<Component_Lemming*> workers()
{
    std::vector<Component_Lemming*> found;
    if (EntityManager* entities = boardEntities())
        for (Entity* entity : entities->getEntitiesByType(StringHash("Lemming")))
            if (Component_Lemming* worker = Component_Lemming::getFrom(entity)) found.push_back(worker);
    return found;
}

void clonesLevelOneIsWonWithStairs(PlaySession& session)
{
    reachMainMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    session.frames(30);
    openLevelFromTheMenu(session, kClones, 1, [&session](const char* step, const cocos2d::Node*) {
        return std::string(step) == "level-detail" ? session.screenshot("level-detail-1") : Picture();
    });
    if (::testing::Test::HasFatalFailure()) return;
    // The goal's notice, if one is up, is pressed away.
    closePopups(session);
    EXPECT_EQ(currentMode()->getTool()->getElement(), StringHash("BuildPowder")) << "the level hands over the powder";
    Component_LemmingLevelConditions* conditions = Component_LemmingLevelConditions::get(boardEntities());
    ASSERT_NE(conditions, nullptr);
    EXPECT_EQ(conditions->getArriveTargetCount(), 3) << "the level's world sets its target";
    ASSERT_TRUE(session.waitUntil([] { return !workers().empty(); }, 60 * 6)) << "no worker came out of the door";
    session.screenshot("workers-leave-the-door");
    EXPECT_EQ(conditions->getCounterText(), "0/3");
    EXPECT_TRUE(conditions->hasCounter()) << "the counter is shown in the top right corner";

    // The player watches the first worker on the floor and drops the builder's powder on it a
    // little before the pit (columns 50 to 69); the next one gets some too, should the first
    // miss it.
    const PitBridge bridge = bridgeThePitWithStairs(
        session, 60 * 100, [&session] { session.screenshot("a-builder-lays-stairs"); },
        [conditions](int frame) {
            if (frame % (60 * 10) != 0) return;
            // Every ten seconds a look at the counter.
            EXPECT_EQ(conditions->getCounterText(), std::to_string(conditions->getArrived()) + "/" +
                                                        std::to_string(conditions->getArriveTargetCount()));
        });
    EXPECT_GT(bridge.drops, 0) << "no worker came near the pit's edge";
    EXPECT_TRUE(bridge.building) << "no worker took the builder's powder";
    EXPECT_FALSE(cellsOf("LemmingStair").at.empty()) << "no stairs were laid";
    ASSERT_TRUE(campaignLevelEnded()) << "the level did not end; " << conditions->getArrived() << " arrived";
    session.screenshot("the-counter-reads-three");
    EXPECT_GE(conditions->getArrived(), 3);
    EXPECT_EQ(conditions->getCounterText(), "3/3");
    session.seconds(1.0f);
    session.screenshot("three-workers-home");
}

TEST(WorkersPlay, CloneLevelOneIsWonByDroppingTheBuildersPowderBeforeThePit)
{
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage("42");
    const std::string pictures = screenshotFolder(repository, kWorkersPictures);
    removeOldPictures(pictures);
    const RunResult run =
        playOnce(repository, storage.storageBase(), pictures, clonesLevelOneIsWonWithStairs, RunEnd::CloseWindow);
    if (cannotDraw(run)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(run, "the first level of the workers' campaign");
    expectStepPictures(pictures, 6);
}

} // namespace
