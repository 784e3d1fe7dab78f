// The ghost hunt played as the player plays it: the menu's Create, the "GhostBusters" preset, a
// long touch on the ghost hunter takes him over; a wraith drifts in front of him, his beam (the
// "K" key) catches it and holds it over a ghost trap until the trap and the beam finish it.
// Then the lantern head comes: it grows its hands and starts the fight; without its hands the
// beam wears it down until it is beaten ("bossDefeated"). Pictures go to build/screenshots/play-test/ghosts/.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PlaySession.h"
#include "PlaySteps.h"
#include "components/combat/Component_RayLauncher.h"
#include "components/ghosts/Component_GhostBoss.h"
#include "components/ghosts/Component_GhostTrap.h"
#include "entities/Component_Defense.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "modes/GameMode.h"
#include "support/GameEventLog.h"
#include "support/TempStorage.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

namespace {

namespace stdfs = std::filesystem;
using cocos2d::EventKeyboard;
using namespace playtest;

const char* const kGhostPictures = "play-test/ghosts";
// The GhostBusters preset's place in the Create list.
const int kGhostPresetIndex = 4;

EntityManager* ghostEntities()
{
    GameMode* mode = currentMode();
    return mode != nullptr ? mode->getBoard()->getEntityManager() : nullptr;
}

Entity* firstOf(const char* type)
{
    EntityManager* manager = ghostEntities();
    if (manager == nullptr) return nullptr;
    const std::vector<Entity*> found = manager->getEntitiesByType(StringHash(type));
    return found.empty() ? nullptr : found.front();
}

bool isLive(const Entity* entity)
{
    EntityManager* manager = ghostEntities();
    if (manager == nullptr) return false;
    for (Entity* each : manager->getLiveEntities())
        if (each == entity) return true;
    return false;
}

// Air in a band of the board (the ruin's furniture out of the beam's way).
void clearBand(uint32_t x0, uint32_t x1, uint32_t y0, uint32_t y1)
{
    ParticleGrid* cells = grid();
    if (cells == nullptr) return;
    for (uint32_t y = y0; y <= y1; ++y)
        for (uint32_t x = x0; x <= x1; ++x) cells->removeParticleAt(x, y);
}

void hunterTrapsAWraithAndBeatsTheBoss(PlaySession& session)
{
    testsupport::GameEventLog events;
    reachMainMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    session.frames(30);
    createPresetWorld(session, kGhostPresetIndex, "GhostBusters");
    if (::testing::Test::HasFatalFailure()) return;

    Entity* hunter = firstOf("GhostHunter");
    Entity* trapEntity = firstOf("GhostTrap");
    Entity* wraith = firstOf("VioletWraith");
    ASSERT_NE(hunter, nullptr) << "the hunter waits at the ruin's door";
    ASSERT_NE(trapEntity, nullptr) << "the preset's traps";
    ASSERT_NE(wraith, nullptr) << "the preset's wraiths";
    session.screenshot("ruin-with-wraiths-and-traps");

    takeOverByLongTouch(session, hunter);
    if (::testing::Test::HasFatalFailure()) return;
    session.frames(30);
    closeTheHelp(session);

    // The hunter on the floor at the left, a trap twelve cells ahead, and the wraith drifting
    // down between them, short of the trap.
    const float floor = hunter->getY();
    clearBand(20, 70, uint32_t(floor), uint32_t(floor) + 12);
    hunter->setPosition(24.0f, floor);
    trapEntity->setPosition(36.0f, floor);
    wraith->setPosition(28.0f, floor + 20.0f);
    session.key(EventKeyboard::KeyCode::KEY_D);
    session.frames(5);
    auto* trap = dynamic_cast<Component_GhostTrap*>(trapEntity->getComponent(StringHash("GhostTrap")));
    ASSERT_NE(trap, nullptr);

    // The beam catches the wraith and brings it over the trap; a second there finishes it.
    bool held = false;
    for (int burst = 0; burst < 6 && isLive(wraith); ++burst) {
        // Right in front of the muzzle as the button goes down.
        if (!held) wraith->setPosition(28.0f, floor + 1.0f);
        session.holdKey(EventKeyboard::KeyCode::KEY_K, 90);
        auto* ray = dynamic_cast<Component_RayLauncher*>(hunter->getComponent(StringHash("RayLauncher")));
        held = held || (ray != nullptr && ray->getKillZone() == trapEntity);
        if (burst == 0) session.screenshot("after-the-first-burst");
    }
    session.frames(120);
    EXPECT_FALSE(isLive(wraith)) << "the wraith was finished over the trap";
    EXPECT_NE(trap->getState(), Component_GhostTrap::State::Holding);
    session.screenshot("wraith-trapped");

    // The lantern head floats in; once it sees the hunter it grows its hands and fights.
    EntityManager* manager = ghostEntities();
    ASSERT_NE(manager, nullptr);
    Entity* head = manager->createEntity(hunter->getX() + 14.0f, floor + 8.0f, "GhostBoss");
    ASSERT_NE(head, nullptr);
    manager->flushPending();
    head->dispatch(EventBoardReady(currentMode()->getBoard(), &board_ready_reasons::Created));
    auto* boss = dynamic_cast<Component_GhostBoss*>(head->getComponent(StringHash("GhostBoss")));
    ASSERT_NE(boss, nullptr);
    ASSERT_TRUE(session.waitUntil([boss] { return boss->countHands() == 2 && boss->getTarget() != nullptr; }, 400))
        << "the boss grew no hands or saw no hunter";
    session.screenshot("boss-fights-with-both-hands");

    // While it has hands their resistance shields it from the beam. Both hands go (as the
    // wraith went, over a trap), and the handless head is held in front of the hunter (its body
    // stopped) with little health left, so the beam growing from the muzzle reaches it and
    // beats it before its hands come back.
    auto* headDefense = dynamic_cast<Component_Defense*>(head->getComponent(StringHash("Defense")));
    ASSERT_NE(headDefense, nullptr);
    for (Entity* hand : boss->getControlledHands()) hand->remove(removal_causes::died);
    headDefense->healthCount = 1.5f;
    if (auto* hunterDefense = dynamic_cast<Component_Defense*>(hunter->getComponent(StringHash("Defense"))))
        hunterDefense->makeInvulnerableForever();
    head->setComponentEnabled(StringHash("Physics"), false);
    head->setPosition(hunter->getX() + 8.0f, hunter->getY() - 2.0f);
    session.holdKey(EventKeyboard::KeyCode::KEY_K, 150);
    // (A beaten head may be gone from the board already: its components with it.)
    EXPECT_TRUE(!isLive(head) || headDefense->isDead()) << "the beam beat the head";
    ASSERT_TRUE(session.waitUntil([&events] { return events.count("bossDefeated") > 0; }, 600))
        << "no bossDefeated after the head's death";
    session.frames(10);
    EXPECT_EQ(events.count("bossDefeated"), 1);
    EXPECT_EQ(firstOf("GhostBossHand"), nullptr) << "the hands went with the head";
    session.screenshot("boss-beaten");
}

TEST(GhostHuntPlay, TheHunterTrapsAWraithAndBeatsTheLanternHead)
{
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage("42");
    const std::string pictures = screenshotFolder(repository, kGhostPictures);
    removeOldPictures(pictures);
    const RunResult run =
        playOnce(repository, storage.storageBase(), pictures, hunterTrapsAWraithAndBeatsTheBoss, RunEnd::CloseWindow);
    if (cannotDraw(run)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(run, "the ghost hunt");
    expectStepPictures(pictures, 5);
}

} // namespace
