// The cell carrier played as the player plays it: the menu's Create, the "Brainiac" preset, a
// long touch on its carrier takes it over, "M" grabs the raft of blocks beside it and the right
// key carries the raft along. Pictures go to build/screenshots/play-test/carrier/.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PlaySession.h"
#include "PlaySteps.h"
#include "components/creatures/Component_Brainiac.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "gui/BasePopup.h"
#include "gui/editor/CreateWorld.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "gui/menu/MainMenu.h"
#include "modes/GameMode.h"
#include "support/TempStorage.h"
#include "ui/UILayout.h"
#include "world/GameBoard.h"

namespace {

namespace stdfs = std::filesystem;
using cocos2d::EventKeyboard;
using namespace playtest;

const char* const kCarrierPictures = "play-test/carrier";
// The Brainiac preset's place in the Create list.
const int kCarrierPresetIndex = 12;

Entity* firstCarrier()
{
    GameMode* mode = currentMode();
    EntityManager* manager = mode != nullptr ? mode->getBoard()->getEntityManager() : nullptr;
    if (manager == nullptr) return nullptr;
    const std::vector<Entity*> found = manager->getEntitiesByType(StringHash("Brainiac"));
    return found.empty() ? nullptr : found.front();
}

void carrierCarriesTheRaft(PlaySession& session)
{
    reachMainMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    session.frames(30);
    createPresetWorld(session, kCarrierPresetIndex, "Brainiac");
    if (::testing::Test::HasFatalFailure()) return;

    Entity* carrier = firstCarrier();
    ASSERT_NE(carrier, nullptr) << "the Brainiac world has a carrier";
    auto* brainiac = dynamic_cast<Component_Brainiac*>(carrier->getComponent(StringHash("Brainiac")));
    ASSERT_NE(brainiac, nullptr);
    session.screenshot("brainiac-world-with-the-carrier");

    takeOverByLongTouch(session, carrier);
    if (::testing::Test::HasFatalFailure()) return;
    session.frames(30);
    closeTheHelp(session);
    session.screenshot("carrier-taken-over");

    session.key(EventKeyboard::KeyCode::KEY_M);
    ASSERT_TRUE(session.waitUntil([brainiac] { return !brainiac->attached.empty(); }, 30)) << "M grabbed nothing";
    const std::size_t body = brainiac->attached.size();
    EXPECT_GE(body, 20u) << "the raft, its pulser and its switch";
    session.screenshot("raft-grabbed");

    const float startX = carrier->getX();
    session.holdKey(EventKeyboard::KeyCode::KEY_D, 30);
    session.frames(10);
    EXPECT_GT(carrier->getX(), startX + 1.0f) << "the carrier moved right";
    EXPECT_EQ(brainiac->attached.size(), body) << "no block was lost on the way";
    EXPECT_TRUE(brainiac->isBodyIntact());
    // The raft's first cell is where the carrier now is, not where the raft started.
    const Component_Brainiac::Cell origin = brainiac->lastGridPosition;
    EXPECT_GT(origin.x, 40);
    session.screenshot("raft-carried-right");
}

TEST(CarrierPlay, TheBrainiacPresetsCarrierGrabsTheRaftAndCarriesIt)
{
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage("42");
    const std::string pictures = screenshotFolder(repository, kCarrierPictures);
    removeOldPictures(pictures);
    const RunResult run =
        playOnce(repository, storage.storageBase(), pictures, carrierCarriesTheRaft, RunEnd::CloseWindow);
    if (cannotDraw(run)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(run, "the carrying");
    expectStepPictures(pictures, 4);
}

} // namespace
