/*
 * Checks a game board as a whole: its size rules, what a reset keeps, how a step moves particles,
 * clock and countdown, and what copies and queries return. Tests make a bare board, or take one
 * from a game mode when pausing or a host matters, and drive it with update. Particles added or
 * removed between steps are partly pending until the next update, so several tests step once
 * before they look. Campaign and profile are held by global managers, and the time gathered for
 * the reduced step is kept per class, so that state reaches beyond a single board.
 */
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "BoardTestSupport.h"
#include "components/pathfinding/PlatfinderCartographer.h"
#include "entities/EntityManager.h"
#include "entities/OmniLight.h"
#include "progress/Profile.h"
#include "render/KRVCamera.h"
#include "support/RenderingConfig.h"
#include "story/StoryManager.h"
#include "support/EventRecorder.h"
#include "support/GameEventLog.h"
#include "support/LogCapture.h"
#include "support/RecordingBoardHost.h"
#include "world/GlobalBehaviour.h"
#include "world/TemperatureBehaviour.h"

using namespace boardtest;

namespace {

class GameBoardTest : public BoardFixture {
protected:
    void TearDown() override
    {
        // Both managers outlive the test. A campaign left behind would add its bonus to countdowns
        // in later tests, and a profile would change which elements count as locked.
        StoryManager::getInstance().setCurrentCampaign(nullptr);
        ProfileManager::getInstance().setCurrentProfile(nullptr);
        BoardFixture::TearDown();
    }

    // The game events posted while the test runs.
    testsupport::GameEventLog gameEvents;
};

TEST_F(GameBoardTest, WideBoardsAreAtLeastEightyCellsHigh)
{
    // The rule starts at a width of exactly 600: 600x50 is raised to 80, while 599x50 stays at 50.
    // Heights of 80 or more are kept, and the minimum does not grow with the width, as 2400x50
    // shows.
    const struct {
        uint32_t w, h, expectedH;
    } cases[] = {{600, 50, 80}, {599, 50, 50}, {800, 100, 100}, {700, 50, 80}, {600, 79, 80}, {2400, 50, 80}};
    for (const auto& c : cases) {
        GameBoard board;
        ASSERT_TRUE(board.reset(c.w, c.h)) << c.w << "x" << c.h;
        EXPECT_EQ(board.getWidth(), c.w);
        EXPECT_EQ(board.getHeight(), c.expectedH) << c.w << "x" << c.h;
        // Grid and temperature field must take the corrected height too, or cells in the added
        // rows would have no counterpart.
        EXPECT_EQ(board.getGrid()->getHeight(), c.expectedH);
        EXPECT_EQ(board.getTemperature()->getHeight(), c.expectedH);
    }
}

TEST_F(GameBoardTest, SizesThatCannotBeHeldAreRefusedAndTheBoardStaysAsItWas)
{
    auto board = makeBoard(40, 30);
    board->getGrid()->addParticle(3, 4, "Rock");
    // Zero in either direction is refused, and so are sizes that are too large. 16385x1 has far
    // fewer cells than the accepted 16000x120, so its width alone rules it out.
    const std::pair<uint32_t, uint32_t> refused[] = {{0, 10}, {10, 0}, {70000, 10}, {16384, 1025}, {16385, 1}};
    for (const auto& [w, h] : refused) {
        // Made anew for each size, so a message from an earlier round cannot satisfy the check.
        testsupport::LogCapture log;
        EXPECT_FALSE(board->reset(w, h)) << w << "x" << h;
        EXPECT_TRUE(log.contains("[GameBoard::reset] invalid size")) << w << "x" << h;
        EXPECT_EQ(board->getWidth(), 40u);
        EXPECT_EQ(board->getHeight(), 30u);
        // The old particle is still there, so the size is checked before any part of the old world
        // is dropped.
        ASSERT_NE(board->getGrid()->getParticle(3, 4), nullptr);
    }
    EXPECT_TRUE(GameBoard::isValidSize(16000, 120));
    EXPECT_FALSE(GameBoard::isValidSize(16384, 1024)) << "far beyond any world the game makes";
    EXPECT_FALSE(board->resize(0, 0));
}

TEST_F(GameBoardTest, ANewBoardStartsAtNoonWithNoGridAndTheDefaultLookUpTable)
{
    // The recorder has to exist before the board, because the constructor itself causes the clock
    // event.
    testsupport::EventRecorder events({GameClock::STATE_CHANGE_EVENT});
    GameBoard board;
    EXPECT_EQ(board.getGrid(), nullptr);
    EXPECT_EQ(board.getWidth(), 0u);
    EXPECT_EQ(board.getClock().getHour(), 12u);
    EXPECT_EQ(board.getClock().getState(), 2u);
    EXPECT_EQ(board.getLutTableID(), "LUTTable");
    EXPECT_FALSE(board.getIsCountdownTimerRunning());
    // Events wait in a queue, so nothing can be counted until they are dispatched.
    events.dispatch();
    ASSERT_EQ(events.count(GameClock::STATE_CHANGE_EVENT), 1);
    const auto& change = events.received()[0].data.get<GameClock::StateChange>();
    // The state goes from 0 to 2 once, straight to noon without passing through state 1.
    EXPECT_EQ(std::make_pair(change.previous, change.next), (std::pair<uint32_t, uint32_t>(0, 2)));
    EXPECT_EQ(change.clock, &board.getClock());
    // Stepping or reading entities of a board without a grid does nothing.
    board.update(0.1f);
    board.settleAfterLoad();
}

TEST_F(GameBoardTest, ResetReplacesTheWorldButKeepsClockFlagsAndConstants)
{
    // Everything from here to the reset is moved away from its default, so that each later check
    // can tell a value that was reset from one that was kept.
    auto board = makeBoard(50, 40);
    board->getGrid()->addParticle(1, 1, "Rock");
    board->addLight(std::make_unique<OmniLight>());
    board->getOrCreateGlobalBehaviour("Platfinder");
    board->setCountdownTotalTime(10.0f);
    board->setCountdownRemainingTime(5.0f);
    board->startCountdownTimer();
    KRVCamera camera;
    board->setCamera(&camera);
    board->hasForeground = true;
    board->limitParticleSystems = true;
    board->loaded = true;
    board->setLutTableID("LUTTableNight");
    board->getClock().setHour(3);
    // Cleared so that the reset can be seen setting it again.
    board->getBackground().changed = false;

    ASSERT_TRUE(board->reset(60, 30));
    EXPECT_EQ(board->getGrid()->getParticle(1, 1), nullptr);
    EXPECT_TRUE(board->getLights().empty());
    EXPECT_TRUE(board->getGlobalBehaviours().empty());
    EXPECT_EQ(board->getCountdownTotalTime(), 0.0f);
    EXPECT_EQ(board->getCountdownRemainingTime(), 0.0f);
    EXPECT_FALSE(board->getIsCountdownTimerRunning());
    EXPECT_EQ(board->getCamera(), nullptr);
    EXPECT_FALSE(board->hasForeground);
    EXPECT_EQ(board->getLutTableID(), "LUTTable");
    EXPECT_TRUE(board->getBackground().changed);
    EXPECT_EQ(board->getTemperature()->roomTemp, board->getTweaks().getValue("Normal Temp"));
    // The reset makes a new grid. It has to know its board, and the entity manager has to be
    // pointed at it, or it would go on using the old one.
    EXPECT_EQ(board->getGrid()->getBoard(), board.get());
    EXPECT_EQ(board->getEntityManager()->getGrid(), board->getGrid());
    // Not touched by a reset:
    EXPECT_TRUE(board->limitParticleSystems);
    EXPECT_TRUE(board->loaded);
    EXPECT_EQ(board->getClock().getHour(), 3u);
}

TEST_F(GameBoardTest, AFullStepRunsTheParticlesThenTheClock)
{
    auto board = makeBoard(20, 20);
    Particle* faller = board->getGrid()->addParticle(5, 10, "Faller");
    ASSERT_NE(faller, nullptr);
    const float before = board->getClock().getTimeAcc();
    board->update(1.0f / 22.0f); // the new particle joins its cell
    board->update(1.0f / 22.0f);
    board->update(1.0f / 22.0f);
    // Only the direction of the fall is checked, not the distance, so the test does not depend on
    // how fast a Faller moves.
    EXPECT_LT(faller->cell.y, 10u);
    EXPECT_GT(board->getClock().getTimeAcc(), before);
}

TEST_F(GameBoardTest, APausedBoardOnlyAppliesPendingAdditionsAndRemovals)
{
    GameMode* mode = makeMode(20, 20);
    EXPECT_EQ(&mode->getBoard()->getHost(), mode) << "the mode hosts its board";
    GameBoard* board = mode->getBoard();
    board->setCountdownTotalTime(3.0f);
    board->resetCountdownTimer();
    board->startCountdownTimer();
    Particle* faller = board->getGrid()->addParticle(5, 10, "Faller");
    // Two steps, so that the faller has joined its cell and is in motion before the pause.
    board->update(0.1f);
    board->update(0.1f);
    // The faller has moved by now, so its current row is needed to find it again for the removal.
    const uint32_t yBefore = faller->cell.y;
    const float clockBefore = board->getClock().getTimeAcc();
    const float countdownBefore = board->getCountdownRemainingTime();

    mode->pause();
    Particle* added = board->getGrid()->addParticle(1, 1, "Rock");
    Particle* removed = board->getGrid()->getParticle(5, yBefore);
    board->getGrid()->removeParticle(removed);
    SpatialHashCell& cellOfAdded = board->getGrid()->getSpatialCell(board->getGrid()->spatialCellIndex(1, 1));
    // A new particle is not listed in its spatial cell until the next update, which is what the
    // paused board still has to do.
    EXPECT_EQ(cellOfAdded.particles.count(added), 0u);
    // This is 2.5 s of paused time. About 2.8 s remain on the countdown, so any counting would
    // show as a change and not be hidden by the timer running out.
    for (int i = 0; i < 5; ++i) {
        board->update(0.5f);
    }
    EXPECT_EQ(cellOfAdded.particles.count(added), 1u) << "the pending addition is applied";
    EXPECT_TRUE(board->getGrid()->getRemovedParticles().empty()) << "the pending removal is applied";
    EXPECT_EQ(board->getClock().getTimeAcc(), clockBefore);
    EXPECT_EQ(board->getCountdownRemainingTime(), countdownBefore);

    // Shows that the countdown was merely held: the next step after the pause lowers it again.
    mode->resume();
    board->update(0.5f);
    EXPECT_LT(board->getCountdownRemainingTime(), countdownBefore);
}

TEST_F(GameBoardTest, TheCountdownFiresOnceAtItsEnd)
{
    const auto finished = [this] { return gameEvents.count(GameBoard::COUNTDOWN_FINISHED_EVENT); };
    auto board = makeBoard(10, 10);
    // The order matters: the reset copies the total into the remaining time, and starting has no
    // effect while nothing remains.
    board->setCountdownTotalTime(2.0f);
    board->resetCountdownTimer();
    board->startCountdownTimer();
    // Three steps of 0.5 s use 1.5 of the 2 s; the fourth reaches exactly 0 and posts the event.
    for (int step = 1; step <= 3; ++step) {
        board->update(0.5f);
        EXPECT_EQ(finished(), 0) << "step " << step;
    }
    board->update(0.5f);
    EXPECT_EQ(finished(), 1);
    EXPECT_EQ(board->getCountdownRemainingTime(), 0.0f);
    EXPECT_TRUE(board->getIsCountdownTimerRunning()) << "expired, still marked running";
    // The timer still counts as running at zero, so these further steps make sure that the event
    // is not posted on every update.
    for (int i = 0; i < 10; ++i) {
        board->update(0.5f);
    }
    EXPECT_EQ(finished(), 1);

    // A stopped countdown does not count down.
    board->resetCountdownTimer();
    board->stopCountdownTimer();
    board->update(0.5f);
    EXPECT_EQ(board->getCountdownRemainingTime(), 2.0f);
}

TEST_F(GameBoardTest, CountdownStartAndResetRules)
{
    auto board = makeBoard(10, 10);
    // The remaining time of a new board is 0, so the call is ignored.
    board->startCountdownTimer();
    EXPECT_FALSE(board->getIsCountdownTimerRunning()) << "nothing left: stays idle";

    board->setCountdownTotalTime(30.0f);
    board->resetCountdownTimer();
    EXPECT_EQ(board->getCountdownRemainingTime(), 30.0f);
    auto campaign = std::make_unique<StoryCampaign>("Some Campaign");
    campaign->setExtraCountdownSeconds(15);
    StoryManager::getInstance().setCurrentCampaign(std::move(campaign));
    board->resetCountdownTimer();
    EXPECT_EQ(board->getCountdownRemainingTime(), 30.0f) << "a board nobody runs has no campaign";
    GameModeCreate editor;
    // The bonus is reached through the host, so the same reset now gives 30 + 15 = 45.
    board->setHost(&editor);
    board->resetCountdownTimer();
    EXPECT_EQ(board->getCountdownRemainingTime(), 45.0f) << "the campaign's bonus, through the mode";
    // The editor is declared after the board and so is destroyed before it; detaching it leaves
    // the board no pointer to a dead host. The 45 s remain, so the timer can still start.
    board->setHost(nullptr);
    board->startCountdownTimer();
    EXPECT_TRUE(board->getIsCountdownTimerRunning());
}

TEST_F(GameBoardTest, TheReducedStepRunsParticlesOnceASecondWithTheGatheredTime)
{
    auto board = makeBoard(20, 40);
    board->limitParticleSystems = true;
    testsupport::setCameraWidths(20.0f, 1000.0f, 1.0f);
    KRVCamera camera;
    testsupport::showWholeBoard(camera, 20, 40);
    board->setCamera(&camera);
    Particle* faller = board->getGrid()->addParticle(5, 30, "Faller");
    // Twenty-two steps of 1/22 s gather about one second, which does not yet trigger a particle
    // run. Step 23 does: the faller drops one cell, from 30 to 29, and the gathered time starts
    // over at dt instead of 0.
    const float dt = 1.0f / 22.0f;
    for (int step = 1; step <= 22; ++step) {
        board->update(dt);
        EXPECT_EQ(faller->cell.y, 30u) << "step " << step;
        EXPECT_FALSE(board->getGrid()->visibleCells.empty()) << "the visible pass runs every step";
    }
    // The value is read from the class and not from this board, so the expectation needs it to be
    // zero when the test begins. The tolerance covers the rounding of 22 float additions.
    EXPECT_NEAR(GameBoard::getLimitedStepTime(), 1.0f, 1e-4f);
    board->update(dt);
    EXPECT_EQ(faller->cell.y, 29u);
    EXPECT_NEAR(GameBoard::getLimitedStepTime(), dt, 1e-6f) << "restarts from this step's time";
    EXPECT_GT(board->getClock().getTimeAcc(), 0.5f) << "the clock runs in the reduced step too";
}

TEST_F(GameBoardTest, GlobalBehavioursAreMadeOnceAndSteppedByTheBoard)
{
    auto board = makeBoard(10, 10);
    GlobalBehaviour* first = board->getOrCreateGlobalBehaviour("Platfinder");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(board->getOrCreateGlobalBehaviour("Platfinder"), first);
    EXPECT_EQ(board->getGlobalBehaviours().size(), 1u);
    EXPECT_EQ(first->getBoard(), board.get());
    EXPECT_EQ(board->getGlobalBehaviour("Platfinder"), first);
    EXPECT_EQ(board->getGlobalBehaviour("Other"), nullptr);
    testsupport::LogCapture log;
    // An unknown name gives nullptr and must not leave an empty entry in the list.
    EXPECT_EQ(board->getOrCreateGlobalBehaviour("Other"), nullptr);
    EXPECT_EQ(board->getGlobalBehaviours().size(), 1u);
    // Nothing is compared after these two calls; they only have to run with a behaviour present.
    board->update(0.1f);
    board->bringGlobalBehavioursUpToDate();
}

TEST_F(GameBoardTest, ACopyIsExactAndLeavesTheSourceAndTheBusAlone)
{
    auto source = makeBoard(30, 20);
    source->getGrid()->addParticle(2, 3, "Sand");
    source->getGrid()->addParticle(7, 0, "Rock");
    auto state = parse(R"({"graph":[1,2]})");
    source->getOrCreateGlobalBehaviour("Platfinder")->deserialize(state.get());
    source->setCountdownTotalTime(9.0f);
    source->setCountdownRemainingTime(4.0f);
    source->limitParticleSystems = true;
    source->setLutTableID("LUTTableDusk");
    source->getWorldModel().addTag("Runner");
    source->loaded = true;
    source->getClock().setHour(20);
    // Steps once so that the particles have joined their cells before the state is written out.
    source->update(0.1f);

    auto target = makeBoard(30, 20);
    // A leftover that must be gone after the copy, which replaces the target's content and does
    // not merge with it.
    target->getGrid()->addParticle(9, 9, "Water");
    testsupport::EventRecorder events({GameClock::STATE_CHANGE_EVENT, "start_game_mode"});
    // The document is sorted, so two boards with equal content give equal text whatever order
    // their containers use. It is taken before the copy to show that the source is not changed
    // either.
    const std::string sourceBefore = sortedDocumentOf(*source);
    testsupport::RecordingBoardHost runner;
    // Gives the source a host of its own, so that a copy which took the host along would be
    // noticed.
    source->setHost(&runner);
    ASSERT_TRUE(source->copyTo(*target));
    EXPECT_EQ(&target->getHost(), &BoardHost::silent()) << "a copy keeps its own, silent host";
    EXPECT_EQ(sortedDocumentOf(*target), sourceBefore);
    EXPECT_EQ(sortedDocumentOf(*source), sourceBefore);
    EXPECT_EQ(target->getGrid()->getParticle(9, 9), nullptr);
    // The tag was added as Runner, so the lookup does not depend on that capital letter.
    EXPECT_TRUE(target->getWorldModel().hasTag("runner"));
    EXPECT_TRUE(target->loaded);
    EXPECT_EQ(target->getClock().getHour(), 20u);
    ASSERT_EQ(target->getGlobalBehaviours().size(), 1u);
    // The behaviour must be a separate object that refers to the target; a shared one would keep
    // working on the source.
    EXPECT_NE(target->getGlobalBehaviours()[0].get(), source->getGlobalBehaviours()[0].get());
    EXPECT_EQ(target->getGlobalBehaviours()[0]->getBoard(), target.get());
    events.dispatch();
    EXPECT_TRUE(events.received().empty()) << "copies are silent";

    // The copy lives on its own.
    source->getGrid()->removeParticleAt(2, 3);
    EXPECT_NE(target->getGrid()->getParticle(2, 3), nullptr);
}

TEST_F(GameBoardTest, ACopyIntoABoardOfAnotherSizeResizesItFirst)
{
    auto source = makeBoard(30, 20);
    // This is the last cell of a 30x20 board and lies far outside 5x5, so it can only arrive if
    // the target is resized before the particles are copied.
    source->getGrid()->addParticle(29, 19, "Rock");
    auto target = makeBoard(5, 5);
    testsupport::LogCapture log;
    ASSERT_TRUE(source->copyTo(*target));
    EXPECT_TRUE(log.contains("[GameBoard::copyTo]"));
    EXPECT_EQ(target->getWidth(), 30u);
    EXPECT_NE(target->getGrid()->getParticle(29, 19), nullptr);
}

TEST_F(GameBoardTest, LockedElementsAreTheUsedTypesTheProfileLacks)
{
    GameBoard* board = makeMode(20, 20)->getBoard();
    board->getGrid()->addParticle(1, 0, "Sand");
    board->getGrid()->addParticle(2, 0, "Sand");
    board->getGrid()->addParticle(3, 0, "Rock");
    board->getGrid()->addParticle(4, 0, "Water");
    board->update(0.1f);
    auto profile = std::make_shared<Profile>();
    profile->unlockElement("Sand", false);
    // The manager refers to the same profile object, so the elements unlocked further down take
    // effect without setting it again.
    ProfileManager::getInstance().setCurrentProfile(profile);
    std::vector<StringHash> locked = board->getLockedElements();
    // Sand is used twice but unlocked. Rock and Water are each reported once, in alphabetical
    // order here, although the check depends on that order.
    ASSERT_EQ(locked.size(), 2u);
    EXPECT_EQ(locked[0].text(), "Rock");
    EXPECT_EQ(locked[1].text(), "Water");

    profile->unlockElement("Rock", false);
    profile->unlockElement("Water", false);
    EXPECT_TRUE(board->getLockedElements().empty());
}

TEST_F(GameBoardTest, TypeQueriesFindTheParticlesOnTheBoard)
{
    auto board = makeBoard(20, 20);
    Particle* placed = board->getGrid()->addParticle(1, 1, "Water");
    ASSERT_NE(placed, nullptr);
    // Asked before a step has listed it, as the editor asks when a cell has just been painted.
    EXPECT_TRUE(board->hasParticlesOfTypes({"Water"}));
    board->getGrid()->removeParticle(placed);
    // A removal counts at once, with no step in between.
    EXPECT_FALSE(board->hasParticlesOfTypes({"Water"}));
    board->getGrid()->addParticle(1, 1, "Sand");
    board->update(0.1f);
    // One matching type is enough: there is Sand but no Water. An empty list matches nothing.
    EXPECT_TRUE(board->hasParticlesOfTypes({"Water", "Sand"}));
    EXPECT_FALSE(board->hasParticlesOfTypes({"Water"}));
    EXPECT_FALSE(board->hasParticlesOfTypes({}));
    EXPECT_FALSE(board->hasPlayOnlyParticles());
    EXPECT_FALSE(board->isPlayOnlyEnabled());
    EXPECT_FALSE(board->hasEntitiesOfTypes({"Mover"}));
}

TEST_F(GameBoardTest, LightsAreOwnedByTheBoardAndRemovedOnce)
{
    auto board = makeBoard(10, 10);
    // The board takes ownership; the returned pointer serves only to name the light later.
    OmniLight* a = board->addLight(std::make_unique<OmniLight>());
    OmniLight* b = board->addLight(std::make_unique<OmniLight>());
    board->removeLight(a);
    // The light no longer exists here, so removeLight may compare the address but must not read
    // through it.
    board->removeLight(a);
    ASSERT_EQ(board->getLights().size(), 1u);
    EXPECT_EQ(board->getLights()[0].get(), b);
    board->reset(10, 10);
    board->removeLight(b); // already gone with the reset
    EXPECT_TRUE(board->getLights().empty());
}

} // namespace
