// The Game world's portals and sign as the player meets them: the menu's Create, the "Game"
// preset, a long touch on its swordsman takes it over; the way of the first screen walked with
// the keys (the key from the ruins, over the pond, through the key door, past the brute), a run
// and a jump onto the stone block and another onto the wooden ledge over it, and along the ledge
// into its green portal: the hero comes out of the other green one on the lowest island, walks
// to the sign beside it and it opens its message. Keys only, at a person's pace (GameWorldHero).
// Pictures go to build/screenshots/play-test/devices/.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "CampaignLevels.h"
#include "GameWorldHero.h"
#include "PlayerPace.h"
#include "PlaySession.h"
#include "PlaySteps.h"
#include "components/devices/Component_Sign.h"
#include "entities/Entity.h"
#include "gui/BasePopup.h"
#include "support/TempStorage.h"

namespace {

namespace stdfs = std::filesystem;
using namespace playtest;

const char* const kDevicePictures = "play-test/devices";

Component_Sign* signNear(const Entity& hero)
{
    for (Entity* entity : allOf("Sign")) {
        if (std::abs(entity->getCenterX() - hero.getCenterX()) < 16.0f &&
            std::abs(entity->getCenterY() - hero.getCenterY()) < 16.0f)
            return dynamic_cast<Component_Sign*>(entity->getComponent(StringHash("Sign")));
    }
    return nullptr;
}

void heroTakesThePortalToTheSign(PlaySession& session)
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
    ASSERT_NE(hero, nullptr);
    // The green pair: the entry on the ledge and the exit up on the island.
    const std::vector<Entity*> greens = allOf("PortalGreen");
    ASSERT_EQ(greens.size(), 2u) << "the Game world has a pair of green portals";
    Entity* green = greens[0]->y < greens[1]->y ? greens[0] : greens[1];
    Entity* exit = green == greens[0] ? greens[1] : greens[0];
    ASSERT_NE(firstOf("Sign"), nullptr);
    session.screenshot("game-world-with-portals");

    // A long touch on the swordsman takes it over; the way to the ledge.
    takeOverAtPace(session, pace, hero);
    if (::testing::Test::HasFatalFailure()) return;
    GameWorldHero walk(session, pace, hero);
    walk.walkToTheOpenDoor();
    if (::testing::Test::HasFatalFailure()) return;
    walk.fightTheBrute(GameWorldHero::theBruteBehindTheDoor(), 20, {});
    if (::testing::Test::HasFatalFailure()) return;
    session.screenshot("past-the-door");

    // Onto the stone block, onto the ledge and into its portal: out of the island's.
    ASSERT_TRUE(walk.climbIntoThePortal(exit))
        << "the hero did not come out of the island's portal: at " << hero->x << ", " << hero->y;
    session.frames(20);

    // The sign beside the exit shows its message once the hero comes to it.
    Component_Sign* sign = signNear(*hero);
    ASSERT_NE(sign, nullptr) << "no sign by the island's portal";
    ASSERT_TRUE(walk.walkLeftUntil([sign] { return sign->isPlayerDetected(); }, 60 * 3))
        << "walking left, the hero never came to the sign";
    ASSERT_NE(sign->getMessageNode(), nullptr);
    ASSERT_TRUE(session.waitUntil([sign] { return sign->getMessageNode()->isVisible(); }, 60))
        << "the message box is not up";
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
