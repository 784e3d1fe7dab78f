// A fight played as the player plays it: the menu's Create, the "Game" preset, a long touch on
// its swordsman takes it over; the way of the first screen walked with the keys (the key from the
// ruins, over the pond, through the key door), then facing the brute behind the door the attack
// key swings until the brute's hit flashes show and it dies. Keys only, at a person's pace
// (GameWorldHero). Pictures go to build/screenshots/play-test/combat/.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CampaignLevels.h"
#include "GameWorldHero.h"
#include "PlayerPace.h"
#include "PlaySession.h"
#include "PlaySteps.h"
#include "entities/Component_Defense.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "gui/BasePopup.h"
#include "support/TempStorage.h"

namespace {

namespace stdfs = std::filesystem;
using namespace playtest;

const char* const kPictures = "play-test/combat";

size_t hitFlashes()
{
    EntityManager* manager = boardEntities();
    if (manager == nullptr) return 0;
    return manager
        ->getEntitiesByTypes({StringHash("Effect_Hit1"), StringHash("Effect_Hit2"), StringHash("Effect_Hit3")}, true)
        .size();
}

bool onTheBoard(uint32_t id)
{
    EntityManager* manager = boardEntities();
    for (Entity* e : manager != nullptr ? manager->getLiveEntities() : std::vector<Entity*>())
        if (e->getUID() == id) return true;
    return false;
}

void swordsmanFightsABrute(PlaySession& session)
{
    Pace pace(session);
    reachTheMenuAtPace(session, pace);
    if (::testing::Test::HasFatalFailure()) return;
    session.frames(30);
    createGamePresetWorld(session);
    if (::testing::Test::HasFatalFailure()) return;
    closeTheHelpAtPace(session, pace);
    ASSERT_EQ(topPopup(), nullptr);

    Entity* hero = firstOf("Swordsman");
    ASSERT_NE(hero, nullptr) << "the Game world's hero is the swordsman";
    ASSERT_NE(firstOf("Brute"), nullptr) << "the Game world has brutes";
    ASSERT_NE(firstOf("Shellbug"), nullptr);
    ASSERT_NE(firstOf("SpikeTrap"), nullptr);
    ASSERT_NE(firstOf("BounceBlock"), nullptr);
    session.screenshot("game-world-with-enemies");

    // A long touch on the swordsman takes it over.
    takeOverAtPace(session, pace, hero);
    if (::testing::Test::HasFatalFailure()) return;
    session.screenshot("swordsman-taken-over");

    // The way to the brute: the key from the ruins, over the pond, through the door.
    GameWorldHero walk(session, pace, hero);
    walk.walkToTheOpenDoor();
    if (::testing::Test::HasFatalFailure()) return;

    // Facing the brute behind the door, the sword as it comes.
    Entity* brute = GameWorldHero::theBruteBehindTheDoor();
    ASSERT_NE(brute, nullptr);
    auto* bruteDefense = dynamic_cast<Component_Defense*>(brute->getComponent("Defense"));
    ASSERT_NE(bruteDefense, nullptr);
    const uint32_t bruteId = brute->getUID();
    const float fullHealth = bruteDefense->getHealth();
    bool flashed = false;
    float healthLeft = fullHealth;
    walk.fightTheBrute(brute, 20, [&] {
        if (!onTheBoard(bruteId)) return;
        healthLeft = bruteDefense->getHealth();
        if (!flashed && hitFlashes() > 0) {
            flashed = true;
            session.screenshot("hit-flash-on-the-brute");
        }
    });
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_TRUE(flashed) << "no hit flash showed";
    ASSERT_TRUE(!onTheBoard(bruteId) || bruteDefense->isDead())
        << "the brute still has " << healthLeft << " of " << fullHealth;
    session.frames(120);
    EXPECT_FALSE(onTheBoard(bruteId)) << "its death sequence removes it";
    session.screenshot("brute-defeated");
    EXPECT_TRUE(controlling(hero)) << "the swordsman is still the player's";
}

TEST(CombatPlay, ASwordsmanTakenOverInTheGameWorldDefeatsABrute)
{
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage("42");
    const std::string pictures = screenshotFolder(repository, kPictures);
    removeOldPictures(pictures);
    const RunResult run =
        playOnce(repository, storage.storageBase(), pictures, swordsmanFightsABrute, RunEnd::CloseWindow);
    if (cannotDraw(run)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(run, "the fight");
    expectStepPictures(pictures, 4);
}

} // namespace
