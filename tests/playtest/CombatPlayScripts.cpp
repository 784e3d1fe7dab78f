// A fight played as the player plays it: the menu's Create, the "Game" preset, a long touch on
// its swordsman takes it over, and beside a brute the attack key swings until the brute's hit
// flashes show and it dies. Pictures go to build/screenshots/play-test/combat/.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PlaySession.h"
#include "PlaySteps.h"
#include "components/combat/Component_Attack.h"
#include "entities/Component_Defense.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "gui/BasePopup.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "gui/menu/MainMenu.h"
#include "modes/GameMode.h"
#include "support/TempStorage.h"
#include "world/GameBoard.h"

namespace {

namespace stdfs = std::filesystem;
using cocos2d::EventKeyboard;
using cocos2d::Vec2;
using namespace playtest;

const char* const kPictures = "play-test/combat";

EntityManager* entities()
{
    GameMode* mode = currentMode();
    return mode != nullptr ? mode->getBoard()->getEntityManager() : nullptr;
}

Entity* firstOf(const char* type)
{
    EntityManager* manager = entities();
    if (manager == nullptr) return nullptr;
    const std::vector<Entity*> found = manager->getEntitiesByType(StringHash(type));
    return found.empty() ? nullptr : found.front();
}

size_t hitFlashes()
{
    EntityManager* manager = entities();
    if (manager == nullptr) return 0;
    return manager
        ->getEntitiesByTypes({StringHash("Effect_Hit1"), StringHash("Effect_Hit2"), StringHash("Effect_Hit3")}, true)
        .size();
}

void swordsmanFightsABrute(PlaySession& session)
{
    reachMainMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    session.frames(30);
    createGameWorldFromTheMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    closeTheHelp(session);
    ASSERT_EQ(topPopup(), nullptr);

    Entity* hero = firstOf("Swordsman");
    ASSERT_NE(hero, nullptr) << "the Game world's hero is the swordsman";
    ASSERT_NE(firstOf("Brute"), nullptr) << "the Game world has brutes";
    ASSERT_NE(firstOf("Shellbug"), nullptr);
    ASSERT_NE(firstOf("SpikeTrap"), nullptr);
    ASSERT_NE(firstOf("BounceBlock"), nullptr);
    session.screenshot("game-world-with-enemies");

    // A long touch on the swordsman takes it over.
    Player player(session);
    const Vec2 at = player.cell(hero->x + hero->width / 2.0f, hero->y + hero->height / 2.0f);
    session.moveTo(at);
    session.buttonDown(0);
    session.frames(45);
    session.buttonUp(0);
    ASSERT_TRUE(session.waitUntil([hero] { return controlling(hero); }, 30)) << "the long touch did not take it over";
    session.frames(30);
    closeTheHelp(session);
    session.screenshot("swordsman-taken-over");

    // Beside the first brute, facing it.
    Entity* brute = firstOf("Brute");
    auto* bruteDefense = dynamic_cast<Component_Defense*>(brute->getComponent("Defense"));
    ASSERT_NE(bruteDefense, nullptr);
    const uint32_t bruteId = brute->getUID();
    hero->setPosition(brute->x - hero->width - 0.5f, brute->y);
    session.frames(5);
    const float fullHealth = bruteDefense->getHealth();

    bool flashed = false;
    auto bruteGone = [bruteId] {
        EntityManager* manager = entities();
        for (Entity* e : manager->getLiveEntities())
            if (e->getUID() == bruteId) return false;
        return true;
    };
    auto bruteDown = [&] { return bruteGone() || bruteDefense->isDead(); };
    for (int swing = 0; swing < 20 && !bruteDown(); ++swing) {
        // Turn to the brute, then the attack key.
        const bool bruteRight = brute->x > hero->x;
        session.key(bruteRight ? EventKeyboard::KeyCode::KEY_D : EventKeyboard::KeyCode::KEY_A);
        session.key(EventKeyboard::KeyCode::KEY_K);
        for (int i = 0; i < 30 && !bruteDown(); ++i) {
            session.frames(1);
            if (!flashed && hitFlashes() > 0) {
                flashed = true;
                session.screenshot("hit-flash-on-the-brute");
            }
        }
        // Stay close: the hits push it back.
        if (!bruteDown() && std::abs(brute->x - hero->x) > 8.0f) {
            hero->setPosition(brute->x + (bruteRight ? -hero->width - 0.5f : brute->width + 0.5f), brute->y);
        }
    }
    EXPECT_TRUE(flashed) << "no hit flash showed";
    ASSERT_TRUE(bruteDown()) << "the brute still has " << bruteDefense->getHealth() << " of " << fullHealth;
    session.frames(120);
    EXPECT_TRUE(bruteGone()) << "its death sequence removes it";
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
