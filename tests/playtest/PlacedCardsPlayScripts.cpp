// Cards of the picker placed in a "Free" world as a player places them: the menu's Create on its
// first preset, a card picked from its tab, a click on the board with the entity tool.
// - Reactions: a metal robot on a wooden floor, acid painted on it: it melts away under its
//   mask. Pictures go to build/screenshots/play-test/reactions/.
// - Presentation: a knight, a jukebox and a rainbow placed, rain painted over the rainbow,
//   the knight taken over: the jukebox's track replaces the music and the rainbow comes out
//   over the rain. Pictures go to build/screenshots/play-test/presentation/.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "CampaignLevels.h"
#include "PlaySession.h"
#include "PlaySteps.h"
#include "components/presentation/Component_MusicOverride.h"
#include "components/presentation/Component_Rainbow.h"
#include "components/reactions/Component_Melt.h"
#include "entities/Component_Render.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "foundation/audio/Sound.h"
#include "gui/BasePopup.h"
#include "gui/editor/ElementScreen.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "modes/GameMode.h"
#include "modes/tools/GameBoardTool.h"
#include "support/PickerTabs.h"
#include "support/TempStorage.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

namespace {

namespace stdfs = std::filesystem;
using namespace playtest;

const char* const kReactionPictures = "play-test/reactions";
const char* const kPresentationPictures = "play-test/presentation";

// ---------------------------------------------------------------- the robot in acid

void robotMeltsInAcid(PlaySession& session)
{
    Player player(session);
    const float floorTop = freeWorldWithAWoodenFloor(session, 0.35f, 0.65f);
    if (::testing::Test::HasFatalFailure()) return;
    const float width = float(grid()->getWidth());

    pickCard(session, "reactions", "MetalRobot", "reaction-cards");
    if (::testing::Test::HasFatalFailure()) return;
    Entity* robot = placeCardAt(session, "MetalRobot", width * 0.5f, floorTop + 3.0f);
    ASSERT_NE(robot, nullptr);
    const uint32_t robotId = robot->getUID();
    auto robotThere = [robotId] {
        for (Entity* e : currentMode()->getBoard()->getEntityManager()->getLiveEntities())
            if (e->getUID() == robotId) return true;
        return false;
    };
    session.seconds(1.0f);
    ASSERT_TRUE(robotThere());
    EXPECT_NEAR(robot->y, floorTop, 1.5f) << "it stands on the floor";
    session.screenshot("robot-on-the-floor");

    // Acid poured onto the robot, a few strokes over its head (this player has reached the level
    // that brings acid).
    pickElement(session, "liquids", "Acid");
    if (::testing::Test::HasFatalFailure()) return;
    auto* melt = dynamic_cast<Component_Melt*>(robot->getComponent(StringHash("Melt")));
    ASSERT_NE(melt, nullptr);
    bool maskShown = false;
    for (int pour = 0; pour < 40 && robotThere(); ++pour) {
        const float head = robot->y + robot->height + 1.5f;
        player.strokeAlongRow(robot->x - 1.0f, robot->x + robot->width + 1.0f, head, 4);
        for (int i = 0; i < 30 && robotThere(); ++i) {
            session.frames(1);
            if (!maskShown && robotThere() && melt->meltLevel >= 1) {
                maskShown = true;
                session.screenshot("robot-melting-under-the-acid");
            }
        }
    }
    EXPECT_TRUE(maskShown) << "the robot showed no melt frame";
    ASSERT_TRUE(session.waitUntil([&] { return !robotThere(); }, 60 * 10)) << "the robot did not melt away";
    session.frames(30);
    session.screenshot("robot-melted-away");
}

TEST(ReactionsPlay, AMetalRobotPlacedFromItsCardMeltsAwayInPaintedAcid)
{
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage("42");
    // A player of level 3, as the missions bring one there, has acid among the liquids.
    writeProfileSave(storage.storage(), R"("level": 3)");
    const std::string pictures = screenshotFolder(repository, kReactionPictures);
    removeOldPictures(pictures);
    const RunResult run = playOnce(repository, storage.storageBase(), pictures, robotMeltsInAcid, RunEnd::CloseWindow);
    if (cannotDraw(run)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(run, "the robot in acid");
    expectStepPictures(pictures, 5);
}

// ---------------------------------------------------------------- the jukebox and the rainbow

bool playingTheJukebox()
{
    qz::tools::Sound* sound = Component_MusicOverride::getOverrideSound();
    if (!Component_MusicOverride::isPlaying() || sound == nullptr) return false;
    return sound->getFile().find("m_jukebox.ogg") != std::string::npos;
}

void jukeboxAndRainbow(PlaySession& session)
{
    Player player(session);
    const float floorTop = freeWorldWithAWoodenFloor(session, 0.05f, 0.8f);
    if (::testing::Test::HasFatalFailure()) return;
    const float width = float(grid()->getWidth());
    EXPECT_FALSE(Component_MusicOverride::isPlaying());

    // The knight: the swordsman's card is sold in the store, and this player owns nothing.
    pickCard(session, "combat", "Knight");
    if (::testing::Test::HasFatalFailure()) return;
    Entity* hero = placeCardAt(session, "Knight", width * 0.1f, floorTop + 2.0f);
    ASSERT_NE(hero, nullptr);
    pickCard(session, "wonders", "Jukebox", "wonder-cards");
    if (::testing::Test::HasFatalFailure()) return;
    Entity* jukebox = placeCardAt(session, "Jukebox", width * 0.2f, floorTop + 2.0f);
    ASSERT_NE(jukebox, nullptr);
    ASSERT_TRUE(session.waitUntil(playingTheJukebox, 60)) << "the jukebox's track does not play";
    pickCard(session, "wonders", "Rainbow");
    if (::testing::Test::HasFatalFailure()) return;
    Entity* rainbow = placeCardAt(session, "Rainbow", width * 0.6f, floorTop + 12.0f);
    ASSERT_NE(rainbow, nullptr);
    auto* arc = dynamic_cast<Component_Rainbow*>(rainbow->getComponent(StringHash("Rainbow")));
    ASSERT_NE(arc, nullptr);
    session.frames(30);
    session.screenshot("knight-jukebox-and-rainbow-placed");

    // Rain painted through the rainbow's box, stroke after stroke at a person's pace, for some
    // seconds (not so long that the floor floods and the knight drowns): the rainbow comes out
    // while it rains.
    pickElement(session, "liquids", "Raindrop");
    if (::testing::Test::HasFatalFailure()) return;
    const float top = std::min(rainbow->y + rainbow->height + 2.0f, player.visibleTopRow() - 1.0f);
    for (int shower = 0; shower < 12; ++shower) {
        player.strokeAlongRow(rainbow->x + 1.0f, rainbow->x + rainbow->width - 1.0f, top, 6);
        session.frames(14);
        if (shower == 8) session.screenshot("rain-over-the-rainbow");
    }
    EXPECT_EQ(arc->getState(), Component_Rainbow::State::Raining) << "the rainbow saw the rain";
    const Picture shown = session.screenshot("rainbow-over-the-rain");
    EXPECT_GT(shown.distinctColours(), 20);

    // The knight taken over: the jukebox's track goes on in place of the level music.
    takeOverByLongTouch(session, hero);
    if (::testing::Test::HasFatalFailure()) return;
    session.frames(60);
    EXPECT_TRUE(controlling(hero));
    EXPECT_TRUE(playingTheJukebox()) << "the music is the jukebox's";
    session.screenshot("knight-taken-over-to-the-jukebox");
}

TEST(PresentationPlay, AJukeboxPlaysItsTrackForTheTakenOverHeroAndRainBringsOutTheRainbow)
{
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage("42");
    const std::string pictures = screenshotFolder(repository, kPresentationPictures);
    removeOldPictures(pictures);
    const RunResult run = playOnce(repository, storage.storageBase(), pictures, jukeboxAndRainbow, RunEnd::CloseWindow);
    if (cannotDraw(run)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(run, "the jukebox and the rainbow");
    expectStepPictures(pictures, 7);
}

} // namespace
