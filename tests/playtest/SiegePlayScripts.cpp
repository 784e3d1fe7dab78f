// The swamp campaign's first level played as the player plays it: the menu's Play, the swamp
// campaign's card, its map's first stage and the level's Play. The knight, the player's from the
// start, walks right behind the battering ram (the right key held); the ram knocks down the
// barricade on the road and the castle's wooden gate, the knight walks through into the yard and
// the level is won. The way through is as high as the ram (rows 4 to 10); the lintel above
// stays. Pictures go to build/screenshots/play-test/siege/.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CampaignLevels.h"
#include "PlaySession.h"
#include "PlaySteps.h"
#include "components/siege/Component_BatteringRam.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "gui/BasePopup.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "modes/GameMode.h"
#include "story/StoryManager.h"
#include "support/TempStorage.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

namespace {

namespace stdfs = std::filesystem;
using cocos2d::EventKeyboard;
using namespace playtest;

const char* const kPictures = "play-test/siege";
const char* const kSwampCampaign = "19 - Swamp Tales";

bool won()
{
    BasePopup* top = topPopup();
    return top != nullptr && top->layoutName() == "NewVictoryScreen";
}

void knightFollowsTheRamThroughTheGate(PlaySession& session)
{
    reachMainMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    openCampaignLevel(session, kSwampCampaign, "Stage01", "swamp", [] { return firstOf("BatteringRam") != nullptr; });
    if (::testing::Test::HasFatalFailure()) return;
    session.frames(30);

    Entity* ram = firstOf("BatteringRam");
    Entity* knight = firstOf("Knight");
    ASSERT_NE(ram, nullptr);
    ASSERT_NE(knight, nullptr);
    if (session.waitUntil([&] { return controlling(knight); }, 240)) {
        // The controls help a player sees when first taking a body over.
        session.frames(30);
        closeTheHelp(session);
    } else {
        session.screenshot("level-one-waiting-for-the-knight");
        FAIL() << "the level does not hand the knight over; on top: "
               << (topPopup() != nullptr ? topPopup()->layoutName() : "nothing") << "; the world is "
               << (currentMode()->isPaused() ? "paused" : "running") << ", the ram at " << ram->x << ", level "
               << (StoryManager::getInstance().getCurrentCampaign() != nullptr ? "running" : "none");
    }
    ASSERT_NE(firstOf("Barricade"), nullptr);
    const int gate = castleGateCells();
    EXPECT_EQ(gate, 6 * 7) << "the gate stands whole";
    session.screenshot("level-one-the-ram-sets-off");

    auto* cycle = dynamic_cast<Component_BatteringRam*>(ram->getComponent(StringHash("BatteringRam")));
    ASSERT_NE(cycle, nullptr);
    bool barricadePicture = false, gatePicture = false;
    // The right key held in stretches of a second, the knight a little behind the ram's back
    // until the gate is open.
    for (int stretch = 0; stretch < 150 && !won(); ++stretch) {
        const bool gateOpen = castleGateCells() == 0;
        if (gateOpen || knight->x < ram->x + ram->width - 2.0f) {
            session.holdKey(EventKeyboard::KeyCode::KEY_D, 60);
        } else {
            session.frames(60);
        }
        if (!barricadePicture && firstOf("Barricade") == nullptr) {
            barricadePicture = true;
            session.screenshot("the-barricade-knocked-down");
        }
        if (!gatePicture && castleGateCells() < gate) {
            gatePicture = true;
            session.screenshot("the-ram-knocks-at-the-gate");
        }
    }
    EXPECT_TRUE(barricadePicture) << "the barricade still stands";
    EXPECT_GE(cycle->getKnockCount(), 2) << "the barricade and the gate";
    EXPECT_EQ(castleGateCells(), 0) << "a way through the gate";
    ASSERT_TRUE(won()) << "the knight is at " << knight->x << ", the ram at " << ram->x;
    EXPECT_GT(knight->x, 120.0f) << "the knight is in the yard";
    session.screenshot("level-one-won");
}

TEST(SiegePlay, TheKnightFollowsTheRamThroughTheCastleGateAndWinsLevelOne)
{
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage("42");
    const std::string pictures = screenshotFolder(repository, kPictures);
    removeOldPictures(pictures);
    const RunResult run =
        playOnce(repository, storage.storageBase(), pictures, knightFollowsTheRamThroughTheGate, RunEnd::CloseWindow);
    if (cannotDraw(run)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(run, "the siege");
    expectStepPictures(pictures, 6);
}

} // namespace
