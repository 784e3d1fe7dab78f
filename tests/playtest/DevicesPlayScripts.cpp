// The Game world's portals and sign as the player meets them: the menu's Create, the "Game"
// preset, a long touch on its swordsman takes it over; walked into the green portal on the
// wooden ledge it comes out of the other green one on the lowest island, where the sign beside
// it opens its message. Pictures go to build/screenshots/play-test/devices/.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "PlaySession.h"
#include "PlaySteps.h"
#include "components/devices/Component_Sign.h"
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

const char* const kDevicePictures = "play-test/devices";

Entity* firstDevice(const char* type)
{
    GameMode* mode = currentMode();
    EntityManager* manager = mode != nullptr ? mode->getBoard()->getEntityManager() : nullptr;
    if (manager == nullptr) return nullptr;
    const std::vector<Entity*> found = manager->getEntitiesByType(StringHash(type));
    return found.empty() ? nullptr : found.front();
}

Component_Sign* signNear(const Entity& hero)
{
    GameMode* mode = currentMode();
    if (mode == nullptr) return nullptr;
    for (Entity* entity : mode->getBoard()->getEntityManager()->getEntitiesByType(StringHash("Sign"))) {
        if (std::abs(entity->getCenterX() - hero.getCenterX()) < 16.0f &&
            std::abs(entity->getCenterY() - hero.getCenterY()) < 16.0f)
            return dynamic_cast<Component_Sign*>(entity->getComponent(StringHash("Sign")));
    }
    return nullptr;
}

void heroTakesThePortalToTheSign(PlaySession& session)
{
    reachMainMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    session.frames(30);
    createGamePresetWorld(session);
    if (::testing::Test::HasFatalFailure()) return;
    closeTheHelp(session);
    ASSERT_EQ(topPopup(), nullptr);

    Entity* hero = firstDevice("Swordsman");
    ASSERT_NE(hero, nullptr);
    // The green pair: the entry on the ledge and the exit up on the island.
    const std::vector<Entity*> greens =
        currentMode()->getBoard()->getEntityManager()->getEntitiesByType(StringHash("PortalGreen"));
    ASSERT_EQ(greens.size(), 2u) << "the Game world has a pair of green portals";
    Entity* green = greens[0]->y < greens[1]->y ? greens[0] : greens[1];
    Entity* exit = green == greens[0] ? greens[1] : greens[0];
    ASSERT_NE(firstDevice("Sign"), nullptr);
    session.screenshot("game-world-with-portals");

    // A long touch on the swordsman takes it over.
    takeOverByLongTouch(session, hero);
    if (::testing::Test::HasFatalFailure()) return;

    // On the ledge left of the green portal, then walking right into it.
    hero->setPosition(green->x - hero->width - 0.5f, green->y);
    session.frames(10);
    session.screenshot("beside-the-green-portal");
    bool through = false;
    for (int i = 0; i < 8 && !through; ++i) {
        session.holdKey(EventKeyboard::KeyCode::KEY_D, 15);
        through = std::abs(hero->getCenterX() - exit->getCenterX()) < 10.0f &&
                  std::abs(hero->getCenterY() - exit->getCenterY()) < 10.0f;
    }
    ASSERT_TRUE(through) << "the hero did not come out of the island's portal: at " << hero->x << ", " << hero->y;
    session.frames(20);

    // The sign beside the exit shows its message.
    Component_Sign* sign = signNear(*hero);
    ASSERT_NE(sign, nullptr) << "no sign by the island's portal";
    ASSERT_TRUE(session.waitUntil([sign] { return sign->isPlayerDetected(); }, 60));
    ASSERT_NE(sign->getMessageNode(), nullptr);
    EXPECT_TRUE(sign->getMessageNode()->isVisible()) << "the message box is up";
    session.screenshot("sign-message-by-the-island-portal");
    EXPECT_TRUE(controlling(hero));
}

TEST(DevicesPlay, TheHeroTakesTheGreenPortalUpToTheIslandAndReadsTheSignThere)
{
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage("42");
    const std::string pictures = screenshotFolder(repository, kDevicePictures);
    removeOldPictures(pictures);
    const RunResult run =
        playOnce(repository, storage.storageBase(), pictures, heroTakesThePortalToTheSign, RunEnd::CloseWindow);
    if (cannotDraw(run)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(run, "the portal walk");
    expectStepPictures(pictures, 4);
}

} // namespace
