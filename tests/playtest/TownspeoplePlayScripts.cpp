// The Zombies world's townspeople as the player sees them: the menu's Create, the "Zombies"
// preset, and the townsman among the graves is bitten by a zombie and rises as one. Pictures go
// to build/screenshots/play-test/townspeople/.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PlaySession.h"
#include "PlaySteps.h"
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
using namespace playtest;

const char* const kTownspeoplePictures = "play-test/townspeople";
// The Zombies preset's place in the Create list.
const char* const kTownspeopleZombiesPreset = "center/Scroll/ButtonProfile10";

// Counts by the hash of the type's name, and gives 0 while no mode runs, so a wait can poll it at
// any frame without a null dereference.
std::size_t townspeopleCount(const char* type)
{
    GameMode* mode = currentMode();
    if (mode == nullptr) return 0;
    return mode->getBoard()->getEntityManager()->getEntitiesByType(StringHash(type)).size();
}

void townsmanTurns(PlaySession& session)
{
    reachMainMenu(session);
    // A fatal assertion inside a helper returns only from that helper, so the script has to look
    // for the failure and stop itself.
    if (::testing::Test::HasFatalFailure()) return;
    session.frames(30);
    ASSERT_TRUE(session.clickNode(runningMenu()->getControl("center/ButtonCreate")));
    session.frames(60);
    BasePopup* dialog = topPopup();
    ASSERT_NE(dialog, nullptr);
    auto* row = dynamic_cast<cocos2d::ui::ScrollView*>(dialog->getControl("center/Scroll"));
    ASSERT_NE(row, nullptr);
    // The 10 must match the number at the end of kTownspeopleZombiesPreset. The row runs from 0 to
    // PRESET_COUNT - 1, so with 21 presets it would jump to 100 * 10 / 20 = 50 percent.
    row->jumpToPercentHorizontal(100.0f * 10.0f / float(CreateWorld::PRESET_COUNT - 1));
    session.frames(2);
    ASSERT_TRUE(session.clickNode(dialog->getControl(kTownspeopleZombiesPreset))) << "no Zombies preset";
    session.frames(20);
    ASSERT_TRUE(session.clickNode(dialog->getControl("center/MainPanel/ButtonCreate")));
    ASSERT_TRUE(session.waitUntil([] { return Gameplay::getCurrent() != nullptr && currentMode() != nullptr; }, 240));
    session.frames(10);
    closeTheHelp(session);

    ASSERT_GE(townspeopleCount("MaleHuman"), 1u) << "the townsman among the graves";
    // Both counts are taken before the bite and later compared relatively, so other men or zombies
    // in the world do no harm: from 1 man and 3 zombies, the waits look for 0 men, then 4 zombies.
    const std::size_t men = townspeopleCount("MaleHuman");
    const std::size_t zombies = townspeopleCount("Zombie");
    session.screenshot("townsman-among-the-graves");
    // The limit is in frames: 2400, or 40 seconds at 60 frames a second.
    ASSERT_TRUE(session.waitUntil([&] { return townspeopleCount("MaleHuman") < men; }, 60 * 40))
        << "no zombie bit the townsman to death";
    ASSERT_TRUE(session.waitUntil([&] { return townspeopleCount("Zombie") > zombies; }, 60 * 5))
        << "the townsman did not rise as a zombie";
    session.frames(20);
    session.screenshot("townsman-risen-as-a-zombie");
}

TEST(TownspeoplePlay, TheTownsmanAmongTheGravesIsBittenAndRisesAsAZombie)
{
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage("42");
    const std::string pictures = screenshotFolder(repository, kTownspeoplePictures);
    // Cleared before the run, so pictures left by an earlier one cannot count towards the two
    // expected below.
    removeOldPictures(pictures);
    const RunResult run = playOnce(repository, storage.storageBase(), pictures, townsmanTurns, RunEnd::CloseWindow);
    // The skip returns from the test, so the checks below run only when drawing was possible.
    if (cannotDraw(run)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(run, "the bite");
    // Matches the two screenshot calls in townsmanTurns; change them together.
    expectStepPictures(pictures, 2);
}

} // namespace
