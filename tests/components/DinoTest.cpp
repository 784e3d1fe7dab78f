// The charging dinosaur, its bombs and its boss: the look ahead of a charge, the state machine
// from idle to the vulnerable phase, saving mid-fight, the bomb row's timing and the fight's
// presentation and report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "DinoTestSupport.h"
#include "entities/Component_Removal.h"
#include "foundation/audio/SimpleSound.h"
#include "support/GameEventLog.h"
#include "support/HostScope.h"
#include "support/LogCapture.h"
#include "support/RecordingBoardHost.h"

namespace {

using dinotest::componentOf;
using dinotest::DinoBoard;
using dinotest::JSONNode;
using dinotest::RecordingHud;
using Step = DinoBrain::Step;

// ---------------------------------------------------------------- the charge's look ahead

TEST_F(DinoBoard, ObstacleCountDecidesWhetherTheChargeGoesOn)
{
    // A box of 2 x 9 at (10, 2) facing right: rows 3..11, the first column ahead is 13.
    struct Case {
        const char* name;
        std::vector<std::vector<int>> stone; // x, y0, y1
        std::vector<std::vector<int>> wall;  // x, y
        // The expected numbers fit the stone cells found plus one for every column looked at,
        // where a free column ends the look. Eight cells and two columns give 10, nine cells and
        // two columns give 11, two columns of four and a free third give 11, and a free first
        // column gives 1. A wall that is reached gives 11 however few cells were counted, which is
        // one more than the limit of 10 passed in.
        int32_t expected;
    } cases[] = {
        {"eight cells then a free column", {{13, 3, 10}}, {}, 10},
        {"nine cells", {{13, 3, 11}}, {}, 11},
        {"two columns of four then a free one", {{13, 3, 6}, {14, 3, 6}}, {}, 11},
        {"a wall in the first column", {}, {{13, 5}}, 11},
        {"a wall behind a free first column", {}, {{14, 5}}, 1},
        {"a wall behind a counted column", {{13, 3, 3}}, {{14, 5}}, 11},
        {"nothing ahead", {}, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stone and walls of the case before would add to the count, so the area ahead is emptied
        // first.
        for (int x = 13; x <= 16; ++x)
            for (int y = 2; y <= 12; ++y) grid->removeParticleAt(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
        for (const auto& s : c.stone) paint(s[0], s[1], s[0], s[2], "Stone");
        for (const auto& w : c.wall) paint(w[0], w[1], w[0], w[1], "Wall");
        EXPECT_EQ(DinoBrain::countParticlesAhead(grid, 10.0f, 2.0f, 2.0f, 9.0f, 1.0f, 10), c.expected);
    }
    // Water is no obstacle; the board's edge is.
    paint(13, 3, 13, 11, "Water");
    // The last case left the columns empty, so only the water could raise the result above 1.
    EXPECT_EQ(DinoBrain::countParticlesAhead(grid, 10.0f, 2.0f, 2.0f, 9.0f, 1.0f, 10), 1);
    // From x 0.5 facing left there is no free column before the board ends, so the result is the
    // same 11 that a wall gives.
    EXPECT_EQ(DinoBrain::countParticlesAhead(grid, 0.5f, 2.0f, 2.0f, 2.0f, -1.0f, 10), 11);
}

// Unlike the look ahead, which starts at column 13 for this box, the clearing starts at column 12,
// right at the box's edge. Its rows run from y up to and including y + h, so a height of 1 covers
// rows 2 and 3.
TEST_F(DinoBoard, FrontClearingTakesTwoColumnsUnlessTheMassIsTooBig)
{
    // Right edge at x + w = 12: columns 12 and 13 go, 11 and 14 stay.
    paint(11, 2, 14, 3, "Stone");
    // Four stone cells lie in the two columns, well below the limit of 10, so they are taken.
    DinoBrain::clearParticlesAhead(grid, 10.0f, 2.0f, 2.0f, 1.0f, 1.0f, 10);
    for (uint32_t y = 2; y <= 3; ++y) {
        EXPECT_NE(grid->getParticle(11, y), nullptr);
        EXPECT_EQ(grid->getParticle(12, y), nullptr);
        EXPECT_EQ(grid->getParticle(13, y), nullptr);
        EXPECT_NE(grid->getParticle(14, y), nullptr);
    }
    // Ten cells or more in the two columns: nothing is removed; walls are never collected.
    paint(12, 2, 13, 6, "Stone");
    // With a height of 4 the reach is rows 2 to 6, five rows in two columns. That makes exactly
    // ten cells, so this checks the limit itself: ten is already too many.
    DinoBrain::clearParticlesAhead(grid, 10.0f, 2.0f, 2.0f, 4.0f, 1.0f, 10);
    EXPECT_NE(grid->getParticle(12, 2), nullptr);
    // Column 12 keeps four stones and column 13 gets five wall cells instead of stone. Four plus
    // five is nine, below the limit even if walls were counted, so the call must take the stones
    // while the walls remain.
    grid->removeParticleAt(12, 6);
    for (uint32_t y = 2; y <= 6; ++y) grid->removeParticleAt(13, y);
    paint(13, 2, 13, 6, "Wall");
    DinoBrain::clearParticlesAhead(grid, 10.0f, 2.0f, 2.0f, 4.0f, 1.0f, 10);
    EXPECT_EQ(grid->getParticle(12, 2), nullptr);
    // An assertion rather than an expectation, because the next line reads through the pointer.
    ASSERT_NE(grid->getParticle(13, 2), nullptr);
    EXPECT_EQ(grid->getParticle(13, 2)->getType(), StringHash("Wall"));
}

// Clearing only the reach would leave the upper part of a thin wall hanging. The cases pin down
// when that rest goes too: it may be at most four cells and must not touch anything else that
// stays.
TEST_F(DinoBoard, ASmashedWallsLooseTopGoesWithItAndTheRockItHoldsOnToStays)
{
    // A box of 2 x 4 at (10, 2) facing right reaches rows 2..6 of columns 12 and 13; a thin wall
    // in column 12 from row 2 up to the row given.
    struct Case {
        const char* name;
        int top;
        // The reach ends at row 6, so what matters is which row a ledge touches. Stone at (11, 8)
        // touches the rest above the reach and holds it, while stone at (11, 5) touches only cells
        // that are removed and holds nothing.
        std::vector<std::vector<int>> beside; // x, y: stone next to the wall's top
        bool topStays;
    } cases[] = {
        {"one cell above the reach", 7, {}, false},
        {"four cells above the reach", 10, {}, false},
        {"five cells above the reach", 11, {}, true},
        {"a ledge beside its top", 9, {{11, 8}}, true},
        {"a ledge beside the reach only", 8, {{11, 5}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Column 11 is emptied too, since a ledge left there by an earlier case could hold up the
        // next wall.
        for (int x = 11; x <= 14; ++x)
            for (int y = 2; y <= 14; ++y) grid->removeParticleAt(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
        paint(12, 2, 12, c.top, "Stone");
        for (const auto& b : c.beside) paint(b[0], b[1], b[0], b[1], "Stone");
        DinoBrain::clearParticlesAhead(grid, 10.0f, 2.0f, 2.0f, 4.0f, 1.0f, 10);
        // The part within reach goes in every case, also when the rest above it stays.
        for (int y = 2; y <= 6; ++y) EXPECT_EQ(grid->getParticle(12, static_cast<uint32_t>(y)), nullptr) << y;
        // For a top at row 11 the rest is rows 7 to 11, five cells, and all of them must stay; for
        // a top at row 10 all four must go. No case allows a partly removed rest.
        for (int y = 7; y <= c.top; ++y)
            EXPECT_EQ(grid->getParticle(12, static_cast<uint32_t>(y)) != nullptr, c.topStays) << y;
        // The ledge lies in column 11, outside the two cleared columns, so it has to survive even
        // when the wall beside it is gone.
        for (const auto& b : c.beside)
            EXPECT_NE(grid->getParticle(static_cast<uint32_t>(b[0]), static_cast<uint32_t>(b[1])), nullptr);
    }
    // Under a wall the top stays: it holds on to the wall.
    for (int y = 2; y <= 14; ++y) grid->removeParticleAt(12, static_cast<uint32_t>(y));
    // Rows 7 and 8 are left above the reach. Two cells would be few enough to go, so only their
    // contact with the wall cell at row 9 can keep them.
    paint(12, 2, 12, 8, "Stone");
    paint(12, 9, 12, 9, "Wall");
    DinoBrain::clearParticlesAhead(grid, 10.0f, 2.0f, 2.0f, 4.0f, 1.0f, 10);
    EXPECT_EQ(grid->getParticle(12, 6), nullptr);
    EXPECT_NE(grid->getParticle(12, 7), nullptr);
    EXPECT_NE(grid->getParticle(12, 9), nullptr);
}

// ---------------------------------------------------------------- the dinosaur's states

TEST_F(DinoBoard, AnimalIsNoticedOnlyStrictlyInsideTheAwakeDistance)
{
    // The dinosaur's centre is (21.5, 3); the prey's centre lies 10 or 9.99 cells to the right.
    for (const auto& [x, noticed] : std::vector<std::pair<float, bool>>{{30.5f, false}, {30.49f, true}}) {
        Component_Dino* d = dino(20.0f, 2.0f);
        // The prey is 2 cells wide, so x 30.5 puts its centre at 31.5, exactly 10 from the
        // dinosaur's 21.5. That distance must not count as noticed.
        Entity* prey = place("DinoTestPrey", x, 2.0f);
        d->update(DT);
        EXPECT_EQ(d->getTarget() == prey, noticed) << x;
        EXPECT_EQ(d->stateNumber(), noticed ? DinoBrain::STATE_ANIMATION : DinoBrain::IDLE) << x;
        // Both entities are removed and the removal is carried out before the next pair, so that
        // the second round finds only its own dinosaur and prey.
        d->getOwner()->remove(removal_causes::erased);
        prey->remove(removal_causes::erased);
        manager->flushPending();
    }
}

// The whole cycle in one run. Time moves the wind-up and the vulnerable phase on, distance ends
// the charge, and the animation ends, sent by hand here, lead from "Idle" through "Select" to the
// wind-up.
TEST_F(DinoBoard, ChargeRunsFromWindUpToTheVulnerablePhaseAndBackToSelect)
{
    Component_Dino* d = dino(20.0f, 2.0f);
    Entity* self = d->getOwner();
    Entity* prey = place("DinoTestPrey", 26.0f, 2.0f);
    d->update(DT);
    ASSERT_EQ(d->getTarget(), prey);
    ASSERT_EQ(d->getCurrentAnimation()->name, "Idle");
    animationEnded(d);
    ASSERT_EQ(d->getCurrentAnimation()->name, "Select");
    animationEnded(d);
    // Wind-up: solid, facing the prey, sensors still off.
    EXPECT_EQ(d->stateNumber(), DinoBrain::WIND_UP);
    EXPECT_TRUE(self->hasAnyCategory(categories::SOLID));
    EXPECT_EQ(d->facing, 1.0f);
    EXPECT_FALSE(sensorOf(d, "FrontBottom")->isEnabled());
    // Two steps of 0.2 s bracket the wind-up: it is still running after the first and over after
    // the second.
    d->update(0.2f);
    EXPECT_EQ(d->stateNumber(), DinoBrain::WIND_UP);
    d->update(0.2f);
    ASSERT_EQ(d->stateNumber(), DinoBrain::CHARGE);
    EXPECT_TRUE(sensorOf(d, "FrontBottom")->isEnabled());
    EXPECT_TRUE(sensorOf(d, "Back")->isEnabled());
    EXPECT_FALSE(sensorOf(d, "VulnerableHead")->isEnabled());
    // A front hit hurts the animal, drops the solid categories and the sensors; the charge goes on.
    EventSensed sensed;
    sensed.id = StringHash("FrontBottom");
    sensed.entity = prey;
    // The sensor's event is sent by hand, so the hit does not depend on where the two bodies
    // really are.
    self->dispatch(sensed);
    EXPECT_LT(defenseOf(prey)->getHealth(), 5.0f);
    EXPECT_FALSE(self->hasAnyCategory(categories::SOLID));
    EXPECT_FALSE(sensorOf(d, "FrontBottom")->isEnabled());
    EXPECT_EQ(d->stateNumber(), DinoBrain::CHARGE);
    // Past the charge's distance it stops and opens up.
    self->setPosition(self->getX() + 11.0f, self->getY());
    d->update(DT);
    ASSERT_EQ(d->stateNumber(), DinoBrain::VULNERABLE);
    EXPECT_TRUE(sensorOf(d, "VulnerableHead")->isEnabled());
    EXPECT_TRUE(self->hasAnyCategory(categories::SOLID));
    // The length of the phase varies between 5 and 10 s, so the test checks the range and later
    // uses the actual value to step just past it.
    EXPECT_GE(d->targetTime, 5.0f);
    EXPECT_LE(d->targetTime, 10.0f);
    DamageInfo blow;
    blow.amount = 1.0f;
    blow.type = StringHash("Physical");
    blow.source = place("DinoTestHero", 60.0f, 2.0f);
    // The resistance to a hero's blow is the switch for the phase: 0 lets the full damage through,
    // 1 lets none through. The same blow is asked about again after the phase to see it closed.
    EXPECT_EQ(defenseOf(self)->findResistance(blow), 0.0f);
    d->update(d->targetTime + 0.01f);
    EXPECT_EQ(d->getCurrentAnimation()->name, "Select");
    EXPECT_FALSE(sensorOf(d, "VulnerableHead")->isEnabled());
    EXPECT_EQ(defenseOf(self)->findResistance(blow), 1.0f);
}

// No animal is on the board, so the patrol countdown alone can wake the dinosaur.
TEST_F(DinoBoard, WithoutPreyAPatrolChargesOnceTheCountdownRunsOut)
{
    Component_Dino* d = dino(40.0f, 2.0f);
    d->update(2.0f);
    EXPECT_EQ(d->stateNumber(), DinoBrain::IDLE);
    // In total 5.1 s have passed and the dinosaur is still idle. The step that uses up the
    // countdown does not start the charge; the next update does, however short it is.
    d->update(3.1f);
    EXPECT_EQ(d->stateNumber(), DinoBrain::IDLE);
    d->update(DT);
    ASSERT_EQ(d->stateNumber(), DinoBrain::STATE_ANIMATION);
    animationEnded(d);
    animationEnded(d);
    EXPECT_EQ(d->stateNumber(), DinoBrain::WIND_UP);
    // The countdown is full again by the time of the wind-up, so the next patrol has to wait the
    // whole interval.
    EXPECT_FLOAT_EQ(d->patrolCountdown, Component_Dino::PATROL_INTERVAL);
}

TEST_F(DinoBoard, LandingOnTheChargingDinosaurExtendsTheChargeOnce)
{
    Component_Dino* d = dino(20.0f, 2.0f);
    Entity* self = d->getOwner();
    // With the countdown at zero the next update starts a patrol at once. Several tests below use
    // this to reach a charge without prey.
    d->patrolCountdown = 0.0f;
    d->update(DT);
    animationEnded(d);
    animationEnded(d);
    d->update(0.5f);
    ASSERT_EQ(d->stateNumber(), DinoBrain::CHARGE);
    // 9.5 of 10 cells run with a body 3 cells wide.
    d->chargeStartX = self->getCenterX() - 9.5f * d->facing;
    const float start = d->chargeStartX;
    EventCollision landing;
    landing.other = self;
    landing.side = EventCollision::Bottom;
    self->dispatch(landing);
    // The start moves forward by the body's width of 3 cells, so 6.5 cells count as run instead of
    // 9.5 and 3.5 are left instead of 0.5. The factor facing keeps this right for a charge to
    // either side.
    EXPECT_FLOAT_EQ(d->chargeStartX, start + 3.0f * d->facing);
    // A second landing in the same charge must not move the start again, or repeated landings
    // could keep the charge going.
    self->dispatch(landing);
    EXPECT_FLOAT_EQ(d->chargeStartX, start + 3.0f * d->facing);
}

TEST_F(DinoBoard, LastAllowedHitEndsTheVulnerablePhaseHalfASecondLater)
{
    Component_Dino* d = dino(20.0f, 2.0f);
    Entity* self = d->getOwner();
    d->patrolCountdown = 0.0f;
    d->update(DT);
    animationEnded(d);
    animationEnded(d);
    d->update(0.5f);
    // Twenty cells are twice the charge's distance; the direction follows facing, as a patrol may
    // run either way.
    self->setPosition(self->getX() + 20.0f * d->facing, self->getY());
    d->update(DT);
    ASSERT_EQ(d->stateNumber(), DinoBrain::VULNERABLE);
    hurt(d);
    EXPECT_EQ(d->currentHitCount, 1);
    // The hit replaces the phase's remaining time by 0.5 s and starts the clock again from zero.
    // Two steps of 0.3 s then cross the end: 0.3 is still inside, 0.6 is past it.
    EXPECT_FLOAT_EQ(d->targetTime, 0.5f);
    EXPECT_FLOAT_EQ(d->elapsed, 0.0f);
    // The long invulnerability bridges the half second left, in which the dinosaur is still in its
    // vulnerable state.
    EXPECT_GT(defenseOf(self)->invulnCount, 99.0f);
    d->update(0.3f);
    EXPECT_EQ(d->stateNumber(), DinoBrain::VULNERABLE);
    d->update(0.3f);
    EXPECT_EQ(d->stateNumber(), DinoBrain::STATE_ANIMATION);
    // A second hit before the next phase counts but changes nothing more.
    hurt(d);
    EXPECT_EQ(d->currentHitCount, 2);
    EXPECT_EQ(d->stateNumber(), DinoBrain::STATE_ANIMATION);
}

// The invulnerability given by the last hit is far longer than the phase. If it were not taken
// back when the phase ends, the second round's blow would fail.
TEST_F(DinoBoard, NextVulnerablePhaseTakesHitsAgainAfterTheLastAllowedHit)
{
    Component_Dino* d = dino(48.0f, 2.0f);
    Entity* self = d->getOwner();
    Component_Defense* defense = defenseOf(self);
    DamageInfo blow;
    blow.amount = 1.0f;
    blow.type = StringHash("Physical");
    blow.source = place("DinoTestHero", 2.0f, 2.0f);
    for (int phase = 0; phase < 2; ++phase) {
        SCOPED_TRACE(phase);
        // The "Select" after a phase finds no prey: idle again, then a patrol charge ended by its
        // distance leads to the vulnerable phase.
        if (phase > 0) animationEnded(d);
        ASSERT_EQ(d->stateNumber(), DinoBrain::IDLE);
        d->patrolCountdown = 0.0f;
        d->update(DT);
        animationEnded(d);
        animationEnded(d);
        d->update(0.5f);
        self->setPosition(self->getX() + 20.0f * d->facing, self->getY());
        d->update(DT);
        ASSERT_EQ(d->stateNumber(), DinoBrain::VULNERABLE);
        // Health is read anew in each round, so the check holds whatever the round before took.
        const float before = defense->getHealth();
        ASSERT_TRUE(defense->applyDamage(blow, false, true));
        EXPECT_FLOAT_EQ(defense->getHealth(), before - 1.0f) << "the player's blow lands";
        EXPECT_GT(defense->invulnCount, 99.0f);
        EXPECT_FALSE(defense->applyDamage(blow, false, true)) << "no more blows in this phase";
        // The blow shortened the phase to 0.5 s, so 0.6 s is enough to leave it.
        d->update(0.6f);
        ASSERT_EQ(d->stateNumber(), DinoBrain::STATE_ANIMATION);
        EXPECT_EQ(defense->invulnCount, 0.0f) << "the long invulnerability ends with the phase";
        EXPECT_EQ(defense->findResistance(blow), 1.0f) << "closed to the player again";
    }
    // Two rounds with one accepted blow of 1 each: 5 falls to 3, and the refused blows took
    // nothing.
    EXPECT_FLOAT_EQ(defense->getHealth(), 3.0f);
}

TEST_F(DinoBoard, SavedMidChargeOrWindUpResumesWhereItWas)
{
    Component_Dino* d = dino(20.0f, 2.0f);
    Entity* self = d->getOwner();
    Entity* prey = place("DinoTestPrey", 28.0f, 2.0f);
    d->update(DT);
    animationEnded(d);
    animationEnded(d);
    d->update(0.23f);
    // Wind-up saved with 0.23 s run: after loading it lasts the saved elapsed more.
    {
        Entity* copy = reload(self);
        auto* loaded = componentOf<Component_Dino>(*copy, "Dino");
        EXPECT_EQ(loaded->stateNumber(), DinoBrain::WIND_UP);
        // The saved elapsed time becomes the new target time, so a wind-up saved at 0.23 s runs
        // 0.23 s after loading, not what was left of it.
        EXPECT_FLOAT_EQ(loaded->targetTime, 0.23f);
        // Right after loading the target is not yet found again; the flag leaves that to the next
        // update.
        EXPECT_TRUE(loaded->needsTarget);
        // The copy is taken away before the original goes on, as a second copy is made from the
        // charge below.
        copy->remove(removal_causes::erased);
    }
    d->update(0.2f);
    ASSERT_EQ(d->stateNumber(), DinoBrain::CHARGE);
    // The body moves 2 cells into the charge first, so a copy that took its own position as the
    // start would fail the check below.
    self->setPosition(self->getX() + 2.0f, self->getY());
    Entity* copy = reload(self);
    auto* loaded = componentOf<Component_Dino>(*copy, "Dino");
    EXPECT_EQ(loaded->stateNumber(), DinoBrain::CHARGE);
    EXPECT_FLOAT_EQ(loaded->chargeStartX, d->chargeStartX);
    EXPECT_EQ(loaded->facing, 1.0f);
    // The next update finds the prey again where it was saved.
    loaded->update(DT);
    EXPECT_EQ(loaded->getTarget(), prey);
    EXPECT_FALSE(loaded->needsTarget);
    EXPECT_EQ(loaded->stateNumber(), DinoBrain::CHARGE);
}

TEST_F(DinoBoard, AwakeDistanceIsKeptSquaredAndSavedAsItWasGiven)
{
    Component_Dino* d = dino();
    auto* settings = JSONNode::parse(R"({"awakeDistance": 7})");
    d->setTemplateNode(nullptr);
    ASSERT_TRUE(d->deserialize(settings));
    delete settings;
    // The square of 7 is kept, and saving has to turn it back: a saved 49 would be squared again
    // on the next load.
    EXPECT_EQ(d->awakeDistanceSq, 49);
    JSONNode* saved = d->serialize();
    ASSERT_NE(saved->get("awakeDistance"), nullptr);
    EXPECT_EQ(saved->get("awakeDistance")->as_int(), 7);
    EXPECT_EQ(saved->get("state")->as_int(), DinoBrain::IDLE);
    // An idle dinosaur writes no elapsed time.
    EXPECT_EQ(saved->get("elapsed"), nullptr);
    // The caller owns the node that serialize returns, just as it owns the parsed settings above.
    delete saved;
}

TEST_F(DinoBoard, DinosaurWithoutItsPartsRunsAndLogsEachMissingPartOnce)
{
    testsupport::LogCapture log;
    Component_Dino* d = dino(20.0f, 2.0f, "DinoBare");
    ASSERT_NE(d, nullptr);
    // Three rounds give each message the chance to appear repeatedly, while the log may hold it
    // only once.
    for (int cycle = 0; cycle < 3; ++cycle) {
        d->patrolCountdown = 0.0f;
        d->update(DT);
        animationEnded(d);
        animationEnded(d);
        d->update(0.5f);
        d->getOwner()->setPosition(d->getOwner()->getX() + 12.0f * d->facing, 2.0f);
        d->update(DT);
        EXPECT_EQ(d->stateNumber(), DinoBrain::VULNERABLE);
        hurt(d);
        d->update(1.0f);
    }
    EXPECT_EQ(log.count("[Dino] DinoBare has no Defense"), 1);
    EXPECT_EQ(log.count("[Dino] DinoBare has no sensor \"VulnerableHead\""), 1);
}

TEST_F(DinoBoard, CopyingIntoAnotherClassFails)
{
    Component_Dino* d = dino();
    Component_DinoBoss* b = boss(60.0f);
    EXPECT_FALSE(d->copyTo(b));
    EXPECT_FALSE(b->copyTo(d));
    EXPECT_FALSE(d->copyTo(nullptr));
}

// ---------------------------------------------------------------- bombs

TEST_F(DinoBoard, BombExplodesOnTheFirstUpdatePastItsFuse)
{
    Entity* bomb = place("DinoBomb", 30.0f, 2.0f);
    auto* fuse = componentOf<Component_DinoBomb>(*bomb, "DinoBomb");
    fuse->setTargetDelay(1.0f);
    // Steps of 0.25 add up to exactly 1.0 in a float, so after four of them the delay equals the
    // fuse. Equal is not past it, and the attack stays off until the fifth step.
    for (int i = 0; i < 4; ++i) fuse->update(0.25f);
    EXPECT_FLOAT_EQ(fuse->delay, 1.0f);
    EXPECT_FALSE(bomb->getComponent(StringHash("AttackOnEnter"))->isEnabled());
    fuse->update(0.25f);
    EXPECT_TRUE(bomb->getComponent(StringHash("AttackOnEnter"))->isEnabled());
    EXPECT_TRUE(bomb->getComponent(StringHash("Sensor"))->isEnabled());
    // "Appear" ending restarts the loop count whatever it was.
    fuse->loopPlayedCount = 5;
    EventAnimationEnded appeared;
    appeared.animID = "Appear";
    bomb->dispatch(appeared);
    EXPECT_EQ(fuse->loopPlayedCount, 0);
    // The explosion's end leaves smoke and removes the bomb as died.
    EventAnimationEnded exploded;
    exploded.animID = "Explosion";
    bomb->dispatch(exploded);
    // The smoke and the bomb's removal are looked up in the manager, so pending changes are
    // carried out first.
    manager->flushPending();
    EXPECT_EQ(manager->getEntitiesByType(StringHash("DinoBombSmoke")).size(), 1u);
    EXPECT_TRUE(manager->getEntitiesByType(StringHash("DinoBomb")).empty());
}

// A board host whose sounds belong to an engine of its own that is never started.
class PoolHost : public testsupport::RecordingBoardHost {
public:
    qz::tools::Sound* createSound() override
    {
        // The engine is created once and kept until the program ends, so a pooled sound does not
        // lose its engine when a host goes out of scope.
        static qz::tools::SoundEngine* engine = new qz::tools::SoundEngine();
        // Counts the sounds asked for, which shows whether the pool reuses them or makes new ones.
        ++made;
        return engine->createSound<qz::tools::SimpleSound>("");
    }
    int made = 0;
};

TEST_F(DinoBoard, ExplosionsShareTwoPooledSounds)
{
    PoolHost sounds;
    board->setHost(&sounds);
    std::vector<Component_DinoBomb*> bombs;
    for (int i = 0; i < 3; ++i) {
        auto* fuse = componentOf<Component_DinoBomb>(*place("DinoBomb", 30.0f + 3.0f * i, 2.0f), "DinoBomb");
        fuse->setTargetDelay(0.1f);
        bombs.push_back(fuse);
    }
    // An empty pool: silent explosions.
    bombs[0]->update(0.2f);
    EXPECT_EQ(sounds.made, 0);
    Component_DinoBomb::preloadExplosionSounds("GameResources/SFX/Entities/bomb_explosion.ogg", 2);
    // Preloading again with the same count must not let the pool grow: it stays at two, not four.
    Component_DinoBomb::preloadExplosionSounds("GameResources/SFX/Entities/bomb_explosion.ogg", 2);
    EXPECT_EQ(Component_DinoBomb::explosionSoundCount(), 2u);
    bombs[1]->update(0.2f);
    bombs[2]->update(0.2f);
    EXPECT_EQ(sounds.made, 2);
    // Two bombs have used the two sounds, so a third request is turned down instead of making
    // another sound.
    EXPECT_FALSE(Component_DinoBomb::playPooledExplosion(sounds));
    // The pool is shared by all bombs and would carry over into later tests. The host is a local
    // of this test, so the board must let go of it as well before it ends.
    Component_DinoBomb::clearExplosionSounds();
    board->setHost(nullptr);
}

// ---------------------------------------------------------------- the boss

class DinoBossFight : public DinoBoard {
protected:
    // The boss at x 20 facing a hero at x 34, through "Idle", "Select" and "PreBomb".
    Component_DinoBoss* startBombs()
    {
        // Leaves the boss at the start of its bomb row with no bomb placed yet. The order matters:
        // the update finds the hero, and the three animation ends then lead on to the row.
        Component_DinoBoss* b = boss(20.0f, 2.0f);
        hero = place("DinoTestHero", 34.0f, 2.0f);
        b->update(DT);
        EXPECT_EQ(b->getTarget(), hero);
        animationEnded(b);
        animationEnded(b);
        EXPECT_EQ(b->getCurrentAnimation()->name, "PreBomb");
        animationEnded(b);
        EXPECT_EQ(b->stateNumber(), DinoBrain::BOMB_SPAWN);
        return b;
    }
    std::vector<Component_DinoBomb*> bombs()
    {
        std::vector<Component_DinoBomb*> out;
        for (Entity* e : manager->getEntitiesByTypes({StringHash("DinoBomb")}, true))
            out.push_back(componentOf<Component_DinoBomb>(*e, "DinoBomb"));
        return out;
    }
    RecordingHud hud;
    // Members are destroyed in reverse order, so both scopes end before the hud they refer to.
    testsupport::HostScope<BossHudHost> hudScope{hud};
    testsupport::HostScope<ControlHost> cameraScope{hud};
    Entity* hero = nullptr;
};

TEST_F(DinoBossFight, BombRowExplodesInOneUpdate)
{
    Component_DinoBoss* b = startBombs();
    // A power of two, so the steps add up without rounding. Sixty of them cover 3.75 s, enough for
    // the row and its fuses.
    const float dt = 0.0625f;
    // Each bomb as it explodes: the update, its fuse and its place (the bomb goes after its blast).
    struct Blast {
        int update;
        float fuse;
        float x;
    };
    std::map<Component_DinoBomb*, Blast> blasts;
    for (int n = 1; n <= 60; ++n) {
        manager->update(dt, false);
        // The first update in which a bomb is past its fuse is kept; the count check stops later
        // updates from overwriting it.
        for (Component_DinoBomb* bomb : bombs())
            if (bomb->delay > bomb->targetDelay && blasts.count(bomb) == 0)
                blasts[bomb] = Blast{n, bomb->targetDelay, bomb->getOwner()->getX()};
    }
    // The checks below read four entries by index, so the test stops here if a bomb is missing.
    ASSERT_EQ(blasts.size(), 4u);
    std::vector<float> fuses;
    std::vector<float> xs;
    for (const auto& [bomb, blast] : blasts) {
        EXPECT_EQ(blast.update, blasts.begin()->second.update);
        fuses.push_back(blast.fuse);
        xs.push_back(blast.x);
    }
    // The map is ordered by address, which differs from run to run. Fuses and places are sorted
    // separately, so the test does not check which fuse belongs to which place.
    std::sort(fuses.begin(), fuses.end());
    std::sort(xs.begin(), xs.end());
    // The fuses differ by 0.2 s and yet end together: a bomb placed later gets a fuse shorter by
    // just the time it came later.
    const std::vector<float> expectedFuses = {1.0f, 1.2f, 1.4f, 1.6f};
    const std::vector<float> expectedX = {28.0f, 30.0f, 32.0f, 34.0f};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(fuses[i], expectedFuses[i], 1e-5f);
        EXPECT_NEAR(xs[i], expectedX[i], 1e-5f);
    }
    // 0.33 s after the fourth bomb the boss is vulnerable, its push switched off.
    EXPECT_EQ(b->stateNumber(), DinoBrain::VULNERABLE);
    EXPECT_FALSE(b->getOwner()->getComponent(StringHash("SimplePush"))->isEnabled());
    EXPECT_EQ(Component_DinoBomb::explosionSoundCount(), 2u);
}

TEST_F(DinoBossFight, ShortDelayListsReadTheirLastEntry)
{
    // An empty list gives 0, and an index past the end gives the last entry.
    EXPECT_EQ(Component_DinoBoss::delayAt({}, 3), 0.0f);
    EXPECT_EQ(Component_DinoBoss::delayAt({0.1f, 0.2f}, 3), 0.2f);
    Component_DinoBoss* b = startBombs();
    b->bombSpawnDelays = {0.1f, 0.2f};
    b->bombExplosionExtraDelays = {0.5f};
    // The spawn delays are times from the start of the row, here 0.1, 0.2, 0.2 and 0.2. The first
    // bomb has 1.0 plus the 0.1 until the last spawn plus 0.5 extra, together 1.6; the last has no
    // wait and gets 1.5.
    EXPECT_NEAR(b->fuseOf(0), 1.6f, 1e-5f);
    EXPECT_NEAR(b->fuseOf(3), 1.5f, 1e-5f);
    // Only the boss is updated, for 1.25 s. The bombs' own fuses do not run, so all four are still
    // there to be counted.
    for (int n = 0; n < 20; ++n) b->update(0.0625f);
    manager->flushPending();
    EXPECT_EQ(bombs().size(), 4u);
    EXPECT_EQ(b->stateNumber(), DinoBrain::VULNERABLE);
}

TEST_F(DinoBossFight, FightShowsBarMusicAndZoomAndReportsTheDefeatOnce)
{
    Component_DinoBoss* b = startBombs();
    ASSERT_EQ(hud.shownFor.size(), 1u);
    EXPECT_EQ(hud.shownFor[0], "DinoTestBoss");
    ASSERT_EQ(hud.songs.size(), 1u);
    EXPECT_EQ(hud.songs[0], Component_DinoBoss::BOSS_MUSIC);
    ASSERT_FALSE(hud.zooms.empty());
    EXPECT_EQ(hud.zooms.back(), 120.0f);
    testsupport::GameEventLog events;
    Entity* self = b->getOwner();
    DamageInfo blow;
    blow.amount = 100.0f;
    // Calling die directly skips resistance and invulnerability, which would stop a blow in this
    // state.
    defenseOf(self)->die(blow);
    EXPECT_EQ(hud.hidden, 1);
    EXPECT_EQ(hud.previous, 1);
    EXPECT_EQ(hud.zooms.back(), Component_DinoBoss::DEFAULT_VISIBLE_AREA);
    // The presentation ends with the death, but the defeat is reported on removal. The event is
    // sent twice to show that one fight gives one report.
    self->dispatch(EventRemoved(self, removal_causes::died));
    self->dispatch(EventRemoved(self, removal_causes::died));
    EXPECT_EQ(events.count("bossDefeated"), 1);
}

TEST_F(DinoBossFight, PlayerGoneEndsTheFightWithoutADefeat)
{
    Component_DinoBoss* b = startBombs();
    testsupport::GameEventLog events;
    // Here the hero is removed as died, not the boss. This ends the fight, so the boss's own
    // removal afterwards counts as no defeat.
    hero->remove(removal_causes::died);
    manager->flushPending();
    EXPECT_EQ(b->getTarget(), nullptr);
    EXPECT_EQ(b->stateNumber(), DinoBrain::IDLE);
    EXPECT_EQ(hud.hidden, 1);
    b->getOwner()->dispatch(EventRemoved(b->getOwner(), removal_causes::died));
    EXPECT_EQ(events.count("bossDefeated"), 0);
}

TEST_F(DinoBossFight, SavedDuringTheBombsResumesTheRow)
{
    Component_DinoBoss* b = startBombs();
    // Eight steps make 0.5 s. Two bombs are out by then and the third is due at 0.6 s, the target
    // time checked below.
    for (int n = 0; n < 8; ++n) b->update(0.0625f);
    ASSERT_EQ(b->currentBombCount, 2);
    Entity* copy = reload(b->getOwner());
    auto* loaded = componentOf<Component_DinoBoss>(*copy, "DinoBoss");
    EXPECT_EQ(loaded->stateNumber(), DinoBrain::BOMB_SPAWN);
    EXPECT_EQ(loaded->currentBombCount, 2);
    EXPECT_FLOAT_EQ(loaded->elapsed, b->elapsed);
    // Unlike a saved wind-up, the row keeps its elapsed time and its next spawn time, so the third
    // bomb comes 0.1 s after loading.
    EXPECT_FLOAT_EQ(loaded->targetTime, 0.6f);
}

TEST_F(DinoBossFight, SureChargeChanceWindsUpAndHurtsOnlyItsTarget)
{
    Component_DinoBoss* b = boss(20.0f, 2.0f);
    hero = place("DinoTestHero", 34.0f, 2.0f);
    // With a chance of 1 the end of "Select" leads to the wind-up for certain, where startBombs
    // sees it lead to "PreBomb".
    b->chargeChanceBegin = 1.0f;
    b->update(DT);
    animationEnded(b);
    animationEnded(b);
    EXPECT_EQ(b->stateNumber(), DinoBrain::WIND_UP);
    b->update(0.4f);
    ASSERT_EQ(b->stateNumber(), DinoBrain::CHARGE);
    // Sensors report only the target.
    EventSensed sensed;
    sensed.id = StringHash("FrontTop");
    sensed.entity = place("DinoTestPrey", 50.0f, 2.0f);
    b->getOwner()->dispatch(sensed);
    // The front sensor named an animal that is not the target, so its health stays at 5.
    EXPECT_EQ(defenseOf(sensed.entity)->getHealth(), 5.0f);
    sensed.entity = hero;
    b->getOwner()->dispatch(sensed);
    EXPECT_EQ(defenseOf(hero)->getHealth(), 4.0f);
}

} // namespace
