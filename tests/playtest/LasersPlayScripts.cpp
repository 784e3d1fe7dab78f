// The laser pieces played as a player plays them, by clicks on the board through the window's
// input queue. The laser campaign "12 - Laser" from the menu, its three labs in a row: lab 1 is
// won by turning its emitter towards the sensor, lab 2 by turning the mirror over the emitter and
// then the lens upright, lab 3 by turning the emitter at the elbow and the elbow up to the sensor
// bar; after each victory its Levels button leads back to the map, where the next lab's stage
// opens its level detail. The "Laser" preset's lab in the editor: two taps turn the first emitter
// at the sensor on the right wall; a victory cell painted in a corner brings up the stopwatch,
// which gives the world a countdown of a minute; a long touch on the emitter starts the laser
// puzzle (its script charges the beams, the charged beam on the sensor lights the lamp and the
// scene starts the countdown), a second one stops it and gives the world back as it was.
// Pictures go to build/screenshots/play-test/lasers/ and .../play-test/laser-preset/.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CampaignLevels.h"
#include "PlayerPace.h"
#include "PlaySession.h"
#include "PlaySteps.h"
#include "components/laser/Component_LaserEmitter.h"
#include "components/laser/LaserInteractors.h"
#include "components/laser/LaserRay.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/OmniLight.h"
#include "gui/BasePopup.h"
#include "gui/campaign/CampaignLevelDetail.h"
#include "gui/campaign/CampaignMap.h"
#include "gui/gameplay/popups/TimerScreen.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "modes/GameMode.h"
#include "modes/tools/GameBoardTool.h"
#include "support/TempStorage.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

namespace {

namespace stdfs = std::filesystem;
using namespace playtest;

const char* const kLasersPictures = "play-test/lasers";
const char* const kLaserCampaign = "12 - Laser";
constexpr int kLaserPresetIndex = 5;

std::vector<Entity*> entitiesOf(const char* type)
{
    GameMode* mode = currentMode();
    if (mode == nullptr || mode->getBoard() == nullptr) return {};
    return mode->getBoard()->getEntityManager()->getEntitiesByType(StringHash(type));
}

Component_LaserEmitter* emitterOf(Entity* entity)
{
    return entity != nullptr ? dynamic_cast<Component_LaserEmitter*>(entity->getComponent(StringHash("LaserEmitter")))
                             : nullptr;
}

int directionOf(Entity* emitter)
{
    Component_LaserEmitter* laser = emitterOf(emitter);
    return laser != nullptr && laser->getBeam() != nullptr ? laser->getBeam()->dirIndex : -1;
}

// A click on the middle of an entity, then the beams' time to settle.
void tapOn(PlaySession& session, Entity* entity, float settle = 1.5f)
{
    Player player(session);
    session.click(player.cell(entity->getCenterX(), entity->getCenterY()));
    session.seconds(settle);
}

// Taps on the piece until the level ends (at most eight: a whole turn).
int tapUntilWon(PlaySession& session, Entity* piece)
{
    int taps = 0;
    while (!campaignLevelEnded() && taps < 8) {
        tapOn(session, piece, 2.0f);
        ++taps;
    }
    return taps;
}

// Back on the map after a victory: the stage of the level (from 1), its level detail (picture
// "level-detail-<level>"), Play.
void playTheStageOnTheMap(PlaySession& session, int level)
{
    ASSERT_NE(dynamic_cast<CampaignMap*>(topPopup()), nullptr) << "not on the map";
    ASSERT_TRUE(session.clickNode(topPopup()->getControl("center/Map/" + CampaignMap::stageName(level - 1))))
        << "the map shows no stage of lab " << level;
    ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<CampaignLevelDetail*>(topPopup()) != nullptr; }, 600))
        << "the stage of lab " << level << " opened no level detail";
    session.frames(30);
    session.screenshot("level-detail-" + std::to_string(level));
    ASSERT_TRUE(session.clickNode(topPopup()->getControl("center/MainPanel/ButtonPlay")));
    ASSERT_TRUE(session.waitUntil([level] { return campaignLevelRuns(level - 1); }, 600))
        << "Play did not start lab " << level;
    session.seconds(1.0f);
}

void theThreeLabs(PlaySession& session)
{
    reachMainMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    session.frames(30);

    // Lab 1: the emitter points up; two taps turn it right, at the sensor.
    openLevelFromTheMenu(session, kLaserCampaign, 1, [&session](const char* step, const cocos2d::Node*) {
        return std::string(step) == "level-detail" ? session.screenshot("level-detail-1") : Picture();
    });
    if (::testing::Test::HasFatalFailure()) return;
    closePopups(session);
    std::vector<Entity*> emitters = entitiesOf("LaserEmitter");
    ASSERT_EQ(emitters.size(), 1u);
    ASSERT_NE(emitterOf(emitters[0]), nullptr);
    EXPECT_TRUE(emitterOf(emitters[0])->isCharged()) << "the lab's beams are on";
    session.screenshot("lab-1-the-beam-points-up");
    EXPECT_EQ(tapUntilWon(session, emitters[0]), 2) << "up, up-right, right";
    EXPECT_TRUE(campaignLevelEnded()) << "lab 1 is won";
    session.screenshot("lab-1-won");
    takeTheVictoryOn(session, kLaserCampaign, 1, {});
    if (::testing::Test::HasFatalFailure()) return;

    // Lab 2: the emitter is fixed under a mirror; the mirror is turned until the beam goes right
    // into the lens, which holds it back until it is turned upright and splits it: the upper
    // beam goes over the wall to the sensor high on the right.
    playTheStageOnTheMap(session, 2);
    if (::testing::Test::HasFatalFailure()) return;
    closePopups(session);
    emitters = entitiesOf("LaserEmitter");
    const std::vector<Entity*> mirrors = entitiesOf("LaserMirror");
    const std::vector<Entity*> lenses = entitiesOf("LaserMagnifier");
    ASSERT_EQ(emitters.size(), 1u);
    ASSERT_EQ(mirrors.size(), 1u);
    ASSERT_EQ(lenses.size(), 1u);
    const int fixed = directionOf(emitters[0]);
    session.screenshot("lab-2-the-mirror");
    tapOn(session, emitters[0]);
    EXPECT_EQ(directionOf(emitters[0]), fixed) << "the lab's emitter does not turn";
    // The mirror turned until it sends the beam right, at the lens.
    auto* mirror = dynamic_cast<Component_LaserMirror*>(mirrors[0]->getComponent(StringHash("Mirror")));
    ASSERT_NE(mirror, nullptr);
    const auto beamGoesRight = [mirror] {
        for (const auto& ray : mirror->getRays())
            if (ray != nullptr && ray->dirIndex == 2) return true;
        return false;
    };
    int taps = 0;
    for (; taps < 8 && !beamGoesRight(); ++taps) tapOn(session, mirrors[0]);
    EXPECT_TRUE(beamGoesRight()) << "a whole turn of the mirror never sent the beam right";
    EXPECT_FALSE(campaignLevelEnded()) << "the mirror alone won lab 2";
    const int lensTaps = tapUntilWon(session, lenses[0]);
    EXPECT_TRUE(campaignLevelEnded()) << "lab 2 is won after " << taps << " taps on the mirror and " << lensTaps
                                      << " on the lens";
    session.screenshot("lab-2-won");
    takeTheVictoryOn(session, kLaserCampaign, 2, {});
    if (::testing::Test::HasFatalFailure()) return;

    // Lab 3: the emitter is turned right at the elbow, and the elbow until the beam reaches the
    // sensor bar under the ceiling.
    playTheStageOnTheMap(session, 3);
    if (::testing::Test::HasFatalFailure()) return;
    closePopups(session);
    emitters = entitiesOf("LaserEmitter");
    const std::vector<Entity*> elbows = entitiesOf("LaserElbow");
    ASSERT_EQ(emitters.size(), 1u);
    ASSERT_EQ(elbows.size(), 1u);
    for (int i = 0; i < 8 && directionOf(emitters[0]) != 2; ++i) tapOn(session, emitters[0]);
    EXPECT_EQ(directionOf(emitters[0]), 2) << "the emitter points right, at the elbow";
    session.screenshot("lab-3-the-beam-at-the-elbow");
    const int elbowTaps = tapUntilWon(session, elbows[0]);
    EXPECT_TRUE(campaignLevelEnded()) << "lab 3 is won after " << elbowTaps << " taps on the elbow";
    session.screenshot("lab-3-won");
    // The last lab: the campaign is completed and its victory leads to the Play screen.
    takeTheVictoryOn(session, kLaserCampaign, 3, {});
}

TEST(LasersPlay, TheThreeLabsAreWonByTurningTheirPieces)
{
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage("42");
    const std::string pictures = screenshotFolder(repository, kLasersPictures);
    removeOldPictures(pictures);
    const RunResult run = playOnce(repository, storage.storageBase(), pictures, theThreeLabs, RunEnd::CloseWindow);
    if (cannotDraw(run)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(run, "the laser campaign's three labs");
    expectStepPictures(pictures, 10);
}

bool shownOnScreen(const cocos2d::Node* node)
{
    for (const cocos2d::Node* up = node; up != nullptr; up = up->getParent())
        if (!up->isVisible()) return false;
    return node != nullptr;
}

// The lowest-left cell of an empty five-by-five square in the lab's upper left, as a player sees
// a free place to paint: no cell and no entity in it.
std::pair<uint32_t, uint32_t> emptyCorner(const Player& player)
{
    ParticleGrid* cells = grid();
    EntityManager* entities = currentMode()->getBoard()->getEntityManager();
    const float shownTop = std::min(float(cells->getHeight()), player.visibleTopRow());
    for (uint32_t y = uint32_t(shownTop) - 8; y > 10; --y)
        for (uint32_t x = 4; x < cells->getWidth() / 2; ++x) {
            bool empty = entities->getEntitiesInRect(float(x) - 1.0f, float(y) - 1.0f, 7.0f, 7.0f).empty();
            for (uint32_t j = 0; j < 5 && empty; ++j)
                for (uint32_t i = 0; i < 5 && empty; ++i) empty = cells->getParticle(x + i, y + j) == nullptr;
            if (empty) return {x + 2, y + 2};
        }
    ADD_FAILURE() << "the lab has no empty corner";
    return {4, 4};
}

Entity* lowestEmitter()
{
    Entity* lowest = nullptr;
    for (Entity* emitter : entitiesOf("LaserEmitter"))
        if (lowest == nullptr || emitter->y < lowest->y) lowest = emitter;
    return lowest;
}

// Whether a lamp of the board gives light.
bool lampLit()
{
    GameMode* mode = currentMode();
    if (mode == nullptr || mode->getBoard() == nullptr) return false;
    for (const auto& light : mode->getBoard()->getLights())
        if (light->active) return true;
    return false;
}

// The cells of the lab's line from the sensor to the lamp (116, rows 6 to 22, and row 6 from 112
// to 115) that show a pulse (yellow) in a picture.
int pulsesOnTheLine(PlaySession& session, const Picture& picture)
{
    Player player(session);
    std::vector<std::pair<int, int>> line;
    for (int y = 6; y <= 22; ++y) line.emplace_back(116, y);
    for (int x = 112; x <= 115; ++x) line.emplace_back(x, 6);
    int pulses = 0;
    for (const auto& [x, y] : line) {
        const Pixel p = picture.at(player.cell(float(x) + 0.5f, float(y) + 0.5f));
        if (p.r > 170 && p.g > 150 && p.b < 110) ++pulses;
    }
    return pulses;
}

void theLabPreset(PlaySession& session)
{
    reachMainMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    session.frames(30);
    createPresetWorld(session, kLaserPresetIndex, "Laser");
    if (::testing::Test::HasFatalFailure()) return;
    closePopups(session);
    ASSERT_EQ(grid()->getWidth(), 120u) << "the lab's size";
    // The lab's first emitter is the low one beside the girder, aimed up.
    Entity* first = lowestEmitter();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(directionOf(first), 0) << "aimed up";
    session.seconds(1.0f);
    session.screenshot("the-lab");

    // Two taps: up-right, then right, at the sensor on the right wall.
    tapOn(session, first);
    tapOn(session, first);
    EXPECT_EQ(directionOf(first), 2);
    // The beam runs across the lab to the sensor on the right wall (cells 115 to 117).
    const LaserRay* beam = emitterOf(first)->getBeam();
    ASSERT_NE(beam, nullptr);
    EXPECT_GE(beam->endPoint()[0], 114.0f) << "the beam ends at " << beam->endPoint()[0] << ", " << beam->endPoint()[1];
    EXPECT_FALSE(emitterOf(first)->isCharged()) << "in the editor the beams are charged by the puzzle";
    session.seconds(1.0f);
    const Picture unlit = session.screenshot("the-beam-reaches-the-sensor");
    EXPECT_FALSE(lampLit()) << "an uncharged beam lights nothing";

    // The world is given a countdown as a player gives it one. The stopwatch on the top bar shows
    // once the world has a goal: a victory cell from the picker's electricity, painted in an empty
    // corner of the lab; then the stopwatch, a minute, OK. A long touch on the emitter then starts
    // the puzzle from a checkpoint, and the scene starts the countdown.
    Pace pace(session);
    pickElementAtPace(session, pace, "electricity", "E.Victory");
    if (::testing::Test::HasFatalFailure()) return;
    Player player(session);
    const std::pair<uint32_t, uint32_t> corner = emptyCorner(player);
    pace.react();
    pace.clickAt(player.cell(float(corner.first) + 0.5f, float(corner.second) + 0.5f));
    ASSERT_TRUE(session.waitUntil([] { return cellsOf("E.Victory").size() > 0; }, 60)) << "no victory cell was painted";
    Gameplay* gameplay = Gameplay::getCurrent();
    ASSERT_NE(gameplay, nullptr);
    cocos2d::Node* stopwatch = gameplay->getControl("top/CountdownStopwatch/CountdownTimerButton");
    ASSERT_TRUE(session.waitUntil([stopwatch] { return shownOnScreen(stopwatch); }, 60))
        << "the stopwatch did not show";
    pace.react();
    ASSERT_TRUE(pace.click(stopwatch));
    ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<TimerScreen*>(topPopup()) != nullptr; }, 60))
        << "the stopwatch opened no timer screen";
    pace.react();
    ASSERT_TRUE(pace.click(topPopup()->getControl("center/MainPanel/ToggleTime3"))) << "no minute to choose";
    pace.react();
    ASSERT_TRUE(pace.click(topPopup()->getControl("center/MainPanel/ButtonOK")));
    ASSERT_TRUE(session.waitUntil([] { return topPopup() == nullptr; }, 120)) << "the timer screen stayed";
    EXPECT_EQ(currentMode()->getBoard()->getCountdownTotalTime(), 60.0f) << "a minute was chosen";
    session.moveTo(player.cell(first->getCenterX(), first->getCenterY()));
    session.buttonDown(0);
    session.frames(45);
    session.buttonUp(0);
    ASSERT_TRUE(session.waitUntil([] { return Component_LaserEmitter::isLaserControlRunning(); }, 60))
        << "the long touch did not start the puzzle";
    EXPECT_TRUE(session.waitUntil([] { return currentMode()->getBoard()->getIsCountdownTimerRunning(); }, 30))
        << "the scene starts the countdown when the puzzle starts";
    session.frames(30);
    closeTheHelp(session);
    EXPECT_TRUE(emitterOf(lowestEmitter())->isCharged()) << "the puzzle's script charges the beams";
    // The charged beam on the sensor pulses along the line to the lamp on the pad.
    EXPECT_TRUE(session.waitUntil(lampLit, 60 * 3)) << "the lamp does not light";
    session.frames(10);
    const Picture lit = session.screenshot("the-puzzle-runs");
    EXPECT_EQ(pulsesOnTheLine(session, unlit), 0) << "no pulse runs on the line before";
    EXPECT_GT(pulsesOnTheLine(session, lit), 0) << "the sensor's pulses are seen on the line to the lamp";

    // Played: the emitter turned once more. A second long touch stops the puzzle and gives the
    // world back as it was when the puzzle started; the countdown stops and is reset.
    Entity* playing = lowestEmitter();
    ASSERT_NE(playing, nullptr);
    tapOn(session, playing);
    EXPECT_EQ(directionOf(playing), 3);
    session.moveTo(player.cell(playing->getCenterX(), playing->getCenterY()));
    session.buttonDown(0);
    session.frames(45);
    session.buttonUp(0);
    ASSERT_TRUE(session.waitUntil([] { return !Component_LaserEmitter::isLaserControlRunning(); }, 60))
        << "the second long touch did not stop the puzzle";
    session.frames(30);
    EXPECT_FALSE(currentMode()->getBoard()->getIsCountdownTimerRunning());
    Entity* restored = lowestEmitter();
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(directionOf(restored), 2) << "the emitter as it was when the puzzle started";
    session.screenshot("the-lab-given-back");
}

TEST(LasersPlay, TheLabPresetsEmitterIsAimedAtTheSensorAndALongTouchPlaysThePuzzle)
{
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage("42");
    const std::string pictures = screenshotFolder(repository, "play-test/laser-preset");
    removeOldPictures(pictures);
    const RunResult run = playOnce(repository, storage.storageBase(), pictures, theLabPreset, RunEnd::CloseWindow);
    if (cannotDraw(run)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(run, "the Laser preset's lab");
    expectStepPictures(pictures, 4);
}

} // namespace
