// The food chain as a player meets it: the menu's Create, the empty "Free" world, a fox and
// three rabbits placed from the picker's creature cards; after half a minute of play the fox
// has caught at least one rabbit. Pictures go to build/screenshots/play-test/creatures/.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PlaySession.h"
#include "PlaySteps.h"
#include "entities/EntityManager.h"
#include "modes/GameMode.h"
#include "support/TempStorage.h"
#include "world/GameBoard.h"

namespace {

namespace stdfs = std::filesystem;
using namespace playtest;

const char* const kCreaturePictures = "play-test/creatures";

size_t countCreatures(const char* type)
{
    GameMode* mode = currentMode();
    if (mode == nullptr) return 0;
    return mode->getBoard()->getEntityManager()->getEntitiesByType(StringHash(type)).size();
}

void foxHuntsRabbits(PlaySession& session)
{
    Player player(session);
    reachMainMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    createWorldFromTheMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    closeTheHelp(session);

    pickElement(session, "creatures", "Fox", "creature-cards");
    if (::testing::Test::HasFatalFailure()) return;
    session.click(player.cell(100.0f, 4.0f));
    session.frames(10);
    pickElement(session, "creatures", "Rabbit");
    if (::testing::Test::HasFatalFailure()) return;
    for (float x : {114.0f, 122.0f, 130.0f}) {
        session.click(player.cell(x, 4.0f));
        session.frames(10);
    }
    ASSERT_EQ(countCreatures("Fox"), 1u) << "one fox placed from its card";
    ASSERT_EQ(countCreatures("Rabbit"), 3u) << "three rabbits placed from their card";
    session.screenshot("fox-and-rabbits-placed");

    session.seconds(30.0f);
    session.screenshot("after-half-a-minute");
    EXPECT_LT(countCreatures("Rabbit"), 3u) << "the fox caught no rabbit in 30 s";
    EXPECT_EQ(countCreatures("Fox"), 1u);
}

TEST(CreaturesPlay, AFoxPlacedAmongThreeRabbitsCatchesOneWithinHalfAMinute)
{
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage("42");
    const std::string pictures = screenshotFolder(repository, kCreaturePictures);
    removeOldPictures(pictures);
    const RunResult run = playOnce(repository, storage.storageBase(), pictures, foxHuntsRabbits, RunEnd::CloseWindow);
    if (cannotDraw(run)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(run, "the fox and the rabbits");
    expectStepPictures(pictures, 3);
}

} // namespace
