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
#include "gui/editor/ElementScreen.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "modes/GameMode.h"
#include "modes/tools/GameBoardTool.h"
#include "PlayerPace.h"
#include "support/TempStorage.h"
#include "world/GameBoard.h"

namespace {

namespace stdfs = std::filesystem;
using namespace playtest;

const char* const kCreaturePictures = "play-test/creatures";

// The top bar's element button, the creatures tab, then the creature's card (swiped into
// view): the brush places that creature and the picker closes.
void pickCreature(PlaySession& session, const char* creature, const char* picture = "")
{
    Pace pace(session);
    cocos2d::Node* button = pickerCardAtPace(session, pace, "creatures", creature);
    ASSERT_NE(button, nullptr) << "no card for " << creature;
    ASSERT_EQ(ElementScreen::s_selectedCategory, "creatures");
    if (*picture != '\0') session.screenshot(picture);
    ASSERT_TRUE(pace.click(button)) << "the card of " << creature << " is hidden";
    ASSERT_TRUE(session.waitUntil([] { return topPopup() == nullptr; }, 60)) << "the picker stayed open";
    ASSERT_EQ(currentMode()->getTool()->getElement(), StringHash(creature)) << "the brush places " << creature;
}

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

    pickCreature(session, "Fox", "creature-cards");
    if (::testing::Test::HasFatalFailure()) return;
    session.click(player.cell(100.0f, 4.0f));
    session.frames(10);
    pickCreature(session, "Rabbit");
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
