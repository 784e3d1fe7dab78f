// The ghost trap and the small ghosts on the game's own templates: capture, pull, the beam's
// kill-zone handshake, switching off and on, saving; the wraith, the slime ghost and the mini
// mayhem with their trap and beam holders.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "GhostHuntTestSupport.h"
#include "components/body/Component_MovementH.h"
#include "components/body/Component_Physics.h"
#include "components/combat/Component_Attack.h"
#include "components/combat/Component_Proyectile.h"
#include "components/devices/Component_Sign.h"
#include "entities/Component_Sensor.h"
#include "foundation/JSONNode.h"
#include "support/RecordingEntityHost.h"

using ghosttest::componentOf;
using qz::tools::JSONNode;

namespace {

// A trap at (20, 2) (8 x 3; its "Trap" sensor covers (20, 2)..(28, 14); it pulls toward
// (24, 3.5)) and a violet wraith (5 x 6) inside the sensor.
class GhostTrapBoard : public ghosttest::GhostBoard {
protected:
    // The base SetUp comes first because place needs the templates it loads.
    void SetUp() override
    {
        GhostBoard::SetUp();
        trapEntity = place("GhostTrap", 20.0f, 2.0f);
        ASSERT_NE(trapEntity, nullptr);
        trap = trapOf(trapEntity);
        ASSERT_NE(trap, nullptr);
    }
    Entity* wraithAt(float x, float y, const char* type = "VioletWraith")
    {
        Entity* ghost = place(type, x, y);
        // Not a fatal check, because gtest allows those only in functions that return void, and
        // this one returns the ghost.
        EXPECT_NE(ghost, nullptr);
        return ghost;
    }
    // The trap holds the ghost (its sensor noticed it).
    void captured(Entity* ghost)
    {
        // About 15 steps, enough for the sensor to notice the ghost and well short of the hold
        // time. The fatal checks below leave only this helper, so the calling test goes on after a
        // failure.
        run(0.25f);
        ASSERT_EQ(trap->getHeld(), ghost);
        ASSERT_EQ(trap->getState(), Component_GhostTrap::State::Holding);
    }

    Entity* trapEntity = nullptr;
    Component_GhostTrap* trap = nullptr;
};

} // namespace

TEST_F(GhostTrapBoard, ASensedGhostIsTakenOverPulledInAndFinishedOnceItHasSunkIn)
{
    testsupport::RecordingEntityHost host;
    Entity* ghost = wraithAt(22.0f, 7.0f);
    captured(ghost);
    EXPECT_EQ(animationOf(ghost), "Captured");
    EXPECT_FALSE(Component_MovementH::get(ghost)->isEnabled());
    EXPECT_FALSE(ghost->getComponent(StringHash("AttackOnEnter"))->isEnabled());
    EXPECT_TRUE(ghost->hasNoCategory(categories::ETHEREAL)) << "a trapped ghost cannot be caught again";
    EXPECT_TRUE(wraithOf(ghost)->isHeldByTrap());
    EXPECT_FALSE(Component_GhostTrap::isTrappable(*ghost)) << "a second trap leaves it alone";

    run(2.0f);
    // The 5 x 6 wraith starts with its centre at (24.5, 10). Its x is nearly right from the
    // beginning, so it is the drop of about six cells in y that shows the pull.
    EXPECT_NEAR(ghost->getCenterX(), 24.0f, 1.0f);
    EXPECT_NEAR(ghost->getCenterY(), 4.0f, 1.5f) << "pulled down into the trap's mouth";
    EXPECT_TRUE(trap->sunkIn());
    // Being sunk in earns nothing yet; the score comes when the trap finishes the ghost.
    EXPECT_TRUE(host.addedScores.empty());

    // trappedTime 3 in the template: the sunk-in ghost does not break free, the trap finishes
    // it, the player gets its score, and the trap is off for 4 s.
    run(1.0f);
    EXPECT_EQ(trap->getHeld(), nullptr);
    EXPECT_EQ(trap->getState(), Component_GhostTrap::State::Off);
    EXPECT_EQ(animationOf(trapEntity), "Disabled");
    EXPECT_FALSE(killZoneOn(trapEntity));
    // The dead ghost's entity is still there and can be read. After the next run it is gone, and
    // only its address may be compared.
    EXPECT_TRUE(defenseOf(ghost)->isDead());
    EXPECT_EQ(host.addedScores, std::vector<int>{100}) << "a violet wraith is worth 100";

    run(4.1f);
    EXPECT_FALSE(alive(ghost));
    // Asks only that the off period is over, not that the trap is already Idle, since other states
    // can lie between the two.
    EXPECT_NE(trap->getState(), Component_GhostTrap::State::Off);
    EXPECT_TRUE(killZoneOn(trapEntity));
    EXPECT_EQ(host.addedScores.size(), 1u) << "counted once";
}

TEST_F(GhostTrapBoard, AGhostStillOnItsWayDownBreaksFreeAndPatrolsAgain)
{
    testsupport::RecordingEntityHost host;
    Entity* ghost = wraithAt(22.0f, 7.0f);
    // Stepping one at a time stops on the very step that takes the ghost, so the pull has hardly
    // begun. The limit of 60 steps keeps a trap that never takes it from looping forever.
    for (int n = 0; n < 60 && trap->getHeld() != ghost; ++n) step(DT);
    ASSERT_EQ(trap->getHeld(), ghost);
    EXPECT_FALSE(trap->sunkIn());
    // Its time is up before the pull has brought it in.
    trap->trappedTime = trap->timer;
    // With the limit set to the time already spent, this single step ends the hold. Waiting out
    // the real 3 s would let the ghost sink in and be finished instead.
    step(DT);
    EXPECT_EQ(trap->getHeld(), nullptr);
    EXPECT_EQ(trap->getState(), Component_GhostTrap::State::Off);
    // The category taken away at capture is back, so beams and traps can catch the ghost again.
    EXPECT_TRUE(ghost->hasAnyCategory(categories::ETHEREAL));
    EXPECT_TRUE(Component_MovementH::get(ghost)->isEnabled()) << "the freed wraith patrols again";
    EXPECT_EQ(animationOf(ghost), "Idle");
    EXPECT_FALSE(defenseOf(ghost)->isDead());
    // Going off is common to both endings; the score and the death belong only to a ghost that had
    // sunk in.
    EXPECT_TRUE(host.addedScores.empty());
}

TEST_F(GhostTrapBoard, AWraithLetGoInTheFloorFloatsBackUpToItsPatrolAndStaysOnTheBoard)
{
    // Patrolling at row 30, caught by the beam and let go in the floor far from the trap.
    Entity* ghost = wraithAt(60.0f, 30.0f);
    Entity* hunter = place("Victim", 40.0f, 4.0f);
    // The wraith patrols for a moment first, so it is caught out of a running patrol at row 30.
    run(0.5f);
    hold(ghost, hunter, true);
    // Stands in for the beam dragging its catch: 29 rows below the patrol height, and outside the
    // trap's sensor.
    ghost->setPosition(60.0f, 1.0f);
    hold(ghost, hunter, false);
    run(0.5f);
    EXPECT_GT(ghost->y, 1.5f) << "it rises at once";
    run(5.0f);
    EXPECT_NEAR(ghost->y, 30.0f, 0.05f) << "back at its patrol height";
    // And it patrols around where it was let go, on the board, for as long as one looks.
    for (int second = 0; second < 30; ++second) {
        run(1.0f);
        // Checked once a second, so the message tells when the wraith strayed. The checks are
        // fatal because one failure would otherwise repeat for the remaining seconds.
        ASSERT_GE(ghost->x, 0.0f) << "after " << second << " s";
        ASSERT_LE(ghost->x + ghost->width, float(boardWidth)) << "after " << second << " s";
        ASSERT_NEAR(ghost->y, 30.0f, 0.05f);
    }
}

TEST_F(GhostTrapBoard, ATrapWithNothingInItStaysIdleAndReady)
{
    wraithAt(60.0f, 20.0f);       // far from the sensor
    place("Victim", 22.0f, 5.0f); // in the sensor, but no ghost
    run(3.0f);
    EXPECT_EQ(trap->getState(), Component_GhostTrap::State::Idle);
    EXPECT_EQ(trap->getHeld(), nullptr);
    EXPECT_TRUE(killZoneOn(trapEntity));
}

TEST_F(GhostTrapBoard, AGhostLeavingTheSensorIsLetGoAndTheTrapIsReadyAtOnce)
{
    Entity* ghost = wraithAt(22.0f, 7.0f);
    captured(ghost);
    // Moved out of the sensor's area of (20, 2) to (28, 14) while still alive. One step is enough
    // for the trap to let go.
    ghost->setPosition(60.0f, 30.0f);
    step(DT);
    EXPECT_EQ(trap->getHeld(), nullptr);
    // Losing a ghost this way differs from one breaking free or being finished, which both switch
    // the trap off.
    EXPECT_EQ(trap->getState(), Component_GhostTrap::State::Idle) << "no off period";
    EXPECT_TRUE(killZoneOn(trapEntity));
    EXPECT_TRUE(ghost->hasAnyCategory(categories::ETHEREAL));
    EXPECT_FALSE(wraithOf(ghost)->isHeldByTrap());
}

TEST_F(GhostTrapBoard, TheBeamsKillZoneFinishesTheHeldGhostOnceAndTheTrapComesBack)
{
    Entity* ghost = wraithAt(22.0f, 7.0f);
    captured(ghost);
    run(1.0f);
    // The beam brings its catch over the trap.
    trapEntity->dispatch(EventBecameKillZone(ghost));
    // The second already spent holding is wiped, so the beam gets the full hold time to finish its
    // catch.
    EXPECT_FLOAT_EQ(trap->timer, 0.0f);
    EXPECT_NE(dynamic_cast<const NullSteer*>(trap->getPull()), nullptr) << "the beam moves the ghost now";
    EXPECT_EQ(animationOf(trapEntity), "Killing");
    // The beam moving away ends only the killing animation here; sending the event again
    // afterwards starts a new approach.
    trapEntity->dispatch(EntityEvent(ray_events::StopBeingKillZone));
    EXPECT_EQ(animationOf(trapEntity), "Idle");
    trapEntity->dispatch(EventBecameKillZone(ghost));
    // One second later the beam finishes it: the trap is told, the ghost dies.
    trapEntity->dispatch(EntityEvent(ray_events::KilledOverKillZone));
    // The trap has been told first and then the ghost dies, so the trap lets go through the beam's
    // event and not through the death.
    defenseOf(ghost)->die(DamageInfo{1.0f, StringHash("Ethereal"), nullptr});
    EXPECT_EQ(trap->getHeld(), nullptr);
    EXPECT_EQ(trap->getState(), Component_GhostTrap::State::Off);
    EXPECT_FALSE(killZoneOn(trapEntity));
    // The dying ghost still lies over the sensor, so without this rule the trap could take it a
    // second time.
    EXPECT_FALSE(Component_GhostTrap::isTrappable(*ghost)) << "a dying ghost is not taken again";

    // The off period is 4 s and began just before this run, so 4.2 s leaves room for the way back
    // to Idle.
    run(4.2f);
    EXPECT_EQ(trap->getState(), Component_GhostTrap::State::Idle);
    EXPECT_TRUE(killZoneOn(trapEntity));
    EXPECT_EQ(trap->getHeld(), nullptr);
    EXPECT_FALSE(alive(ghost));
}

TEST_F(GhostTrapBoard, TheKillZoneGivesTheBeamAtLeastASecondWhateverTheHoldTime)
{
    struct Case {
        float trappedTime;
        float expectedTimer;
    };
    // The time left is trappedTime minus timer: 5 s, 1 s, and 0.5 + 0.6 = 1.1 s. Only a hold time
    // under a second pushes the timer below zero.
    for (const Case& c : {Case{5.0f, 0.0f}, Case{1.0f, 0.0f}, Case{0.5f, -0.6f}}) {
        SCOPED_TRACE(c.trappedTime);
        Entity* ghost = wraithAt(22.0f, 7.0f, "BlueWraith");
        // Set before the ghost is taken. Even the shortest hold, 0.5 s, outlasts the 0.25 s that
        // captured runs, so the ghost is still held when the beam's event arrives.
        trap->trappedTime = c.trappedTime;
        captured(ghost);
        trapEntity->dispatch(EventBecameKillZone(ghost));
        EXPECT_NEAR(trap->timer, c.expectedTimer, 1e-5f);
        // Erasing the ghost empties the sensor for the next case, which uses the same trap and the
        // same spot.
        ghost->remove(removal_causes::erased);
        manager->flushPending();
        EXPECT_EQ(trap->getState(), Component_GhostTrap::State::Idle) << "a removed ghost only clears the trap";
    }
}

TEST_F(GhostTrapBoard, ABeamBringingAnotherGhostTradesTheHeldOneForIt)
{
    Entity* first = wraithAt(22.0f, 7.0f);
    captured(first);
    // Placed outside the sensor, and no step follows, so the trade can only come from the event
    // itself.
    Entity* second = wraithAt(40.0f, 20.0f, "GreenWraith");
    trapEntity->dispatch(EventBecameKillZone(second));
    EXPECT_EQ(trap->getHeld(), second);
    EXPECT_FALSE(wraithOf(first)->isHeldByTrap());
    EXPECT_TRUE(first->hasAnyCategory(categories::ETHEREAL));
    EXPECT_TRUE(wraithOf(second)->isHeldByTrap());
}

TEST_F(GhostTrapBoard, WithoutAReenableTimeTheTrapNeverShowsDisabled)
{
    Entity* ghost = wraithAt(22.0f, 7.0f);
    // Shorter than one step of 1/60 s, about 0.0167 s, so an off period of this length has no
    // whole step in which to show.
    trap->reenableTime = 0.01f;
    captured(ghost);
    // Together with the 0.25 s in captured this passes the 3 s hold time, so the hold has run out
    // by the time of the checks.
    run(3.0f);
    EXPECT_NE(trap->getState(), Component_GhostTrap::State::Off);
    EXPECT_NE(animationOf(trapEntity), "Disabled");
    EXPECT_TRUE(killZoneOn(trapEntity));
}

TEST_F(GhostTrapBoard, ASavedHoldingTrapSearchesOneSecondAfterLoading)
{
    Entity* ghost = wraithAt(22.0f, 7.0f);
    captured(ghost);
    // The caller owns the tree that serialize returns. deserialize takes a plain pointer, so the
    // tree stays with the test.
    std::unique_ptr<JSONNode> saved(trap->serialize());
    ASSERT_NE(saved, nullptr);
    // Holding is written as the number 1. Saved worlds depend on these numbers, so the states
    // cannot be reordered freely.
    EXPECT_EQ(saved->get("state")->as_int(), 1);

    // Read back on a trap with nothing to find: searching, then idle after a second.
    Entity* other = place("GhostTrap", 60.0f, 2.0f);
    Component_GhostTrap* loaded = trapOf(other);
    ASSERT_TRUE(loaded->deserialize(saved.get()));
    // The held ghost does not come back with the state, so a trap saved while holding has to look
    // for one again.
    EXPECT_EQ(loaded->getState(), Component_GhostTrap::State::Searching);
    EXPECT_FLOAT_EQ(loaded->timer, 0.0f);
    run(0.9f);
    EXPECT_EQ(loaded->getState(), Component_GhostTrap::State::Searching);
    run(0.3f);
    EXPECT_EQ(loaded->getState(), Component_GhostTrap::State::Idle);

    // A copy of a holding trap searches too, and finds the ghost over it.
    Entity* third = place("GhostTrap", 60.0f, 2.0f);
    Component_GhostTrap* copy = trapOf(third);
    // The state is set by hand with no ghost behind it. copyTo must turn Holding into Searching,
    // since the copy holds nothing itself.
    copy->state = Component_GhostTrap::State::Holding;
    Entity* fourth = place("GhostTrap", 80.0f, 2.0f);
    ASSERT_TRUE(copy->copyTo(trapOf(fourth)));
    EXPECT_EQ(trapOf(fourth)->getState(), Component_GhostTrap::State::Searching);
    EXPECT_EQ(trapOf(fourth)->getHeld(), nullptr);
}

TEST_F(GhostTrapBoard, AWorldEntryWithoutReenableTimeReadsZeroAndOddStatesReturnToIdle)
{
    // This trap has no sensor, animation or kill zone, so loading and stepping must also work
    // without them.
    addTemplate(R"({"type": "BareTrap", "components": [{"type": "HitBox", "rect": [0, 0, 8, 3]},
        {"type": "GhostTrap", "_reenableTime": 1, "_state": 0}]})");
    Entity* bare = place("BareTrap", 60.0f, 2.0f);
    Component_GhostTrap* loaded = trapOf(bare);
    std::unique_ptr<JSONNode> entry(JSONNode::parse(R"({"type": "GhostTrap", "state": 7})"));
    ASSERT_TRUE(loaded->deserialize(entry.get()));
    // The template says 1 and the entry says nothing. Loading gives 0, so a missing key does not
    // keep the template's value.
    EXPECT_FLOAT_EQ(loaded->reenableTime, 0.0f);
    // 7 is no state the trap knows; it becomes ReturnToIdle, and the next step brings the trap to
    // Idle.
    EXPECT_EQ(loaded->getState(), Component_GhostTrap::State::ReturnToIdle);
    step(DT);
    EXPECT_EQ(loaded->getState(), Component_GhostTrap::State::Idle);
}

// ---------------------------------------------------------------- small ghosts

TEST_F(GhostTrapBoard, AGhostHeldByTrapAndBeamStaysCapturedUntilBothLetGo)
{
    // Far from the trap's sensor, and no time passes in the loop, so the only holds are the ones
    // sent by hand.
    Entity* ghost = wraithAt(60.0f, 20.0f);
    Entity* hunter = place("Victim", 40.0f, 20.0f);
    Component_Wraith* wraith = wraithOf(ghost);
    // Both orders run on the same ghost. The second round relies on the first having freed it
    // completely, which the last checks of each round confirm.
    for (bool trapFirst : {true, false}) {
        SCOPED_TRACE(trapFirst ? "the trap lets go first" : "the beam lets go first");
        hold(ghost, hunter, true);
        hold(ghost, trapEntity, true);
        EXPECT_TRUE(wraith->getHolders().both());
        hold(ghost, trapFirst ? trapEntity : hunter, false);
        EXPECT_EQ(animationOf(ghost), "Captured");
        EXPECT_FALSE(Component_MovementH::get(ghost)->isEnabled());
        hold(ghost, trapFirst ? hunter : trapEntity, false);
        EXPECT_EQ(animationOf(ghost), "Idle");
        EXPECT_TRUE(Component_MovementH::get(ghost)->isEnabled());
        EXPECT_TRUE(ghost->getComponent(StringHash("AttackOnEnter"))->isEnabled());
    }
    // A holder that goes away lets go too.
    hold(ghost, hunter, true);
    hunter->remove(removal_causes::died);
    // The holder sends no letting-go event here. Its removal takes effect with this flush, and the
    // ghost must drop it from its holders, or it would stay captured for good.
    manager->flushPending();
    EXPECT_FALSE(wraith->getHolders().any());
    EXPECT_TRUE(Component_MovementH::get(ghost)->isEnabled());
}

TEST_F(GhostTrapBoard, AStunnedWraithPatrolsAgainAroundWhereTheStunEnded)
{
    Entity* ghost = wraithAt(60.0f, 20.0f);
    run(0.5f);
    ghost->dispatch(EventStun(2.0f));
    auto* physics = componentOf<Component_Physics>(*ghost, "Physics");
    EXPECT_FLOAT_EQ(physics->friction, 0.25f);
    EXPECT_EQ(animationOf(ghost), "Captured");
    EXPECT_FALSE(Component_MovementH::get(ghost)->isEnabled());
    ghost->setPosition(70.0f, 20.0f); // pushed while stunned
    // 1.9 s and then 0.2 s more lie on either side of the 2 s stun, so the test fails if it ends
    // too early or too late.
    run(1.9f);
    EXPECT_FALSE(Component_MovementH::get(ghost)->isEnabled());
    run(0.2f);
    Component_MovementH* patrol = Component_MovementH::get(ghost);
    EXPECT_TRUE(patrol->isEnabled());
    EXPECT_FLOAT_EQ(physics->friction, 0.0f);
    EXPECT_EQ(animationOf(ghost), "Idle");
    // The middle of the patrol range is compared with where the ghost was pushed. A value near 60
    // would mean the range was left where the stun began.
    EXPECT_NEAR((static_cast<float>(patrol->maxLeft) + static_cast<float>(patrol->maxRight)) * 0.5f, 70.0f, 2.0f);
}

TEST_F(GhostTrapBoard, TheSlimeGhostHidesItsSignWhileHeld)
{
    Entity* ghost = place("Slimer", 60.0f, 20.0f);
    auto* sign = componentOf<Component_Sign>(*ghost, "Sign");
    ASSERT_NE(sign, nullptr);
    hold(ghost, trapEntity, true);
    EXPECT_FALSE(sign->isEnabled());
    EXPECT_EQ(animationOf(ghost), "Captured");
    EXPECT_FALSE(ghost->getComponent(StringHash("AttackOnEnter"))->isEnabled());
    // Being over a kill zone changes the animation of a ghost that is already held; the hold
    // itself goes on.
    ghost->dispatch(EventOverKillZone(1));
    EXPECT_EQ(animationOf(ghost), "OverKillZone");
    hold(ghost, trapEntity, false);
    EXPECT_TRUE(sign->isEnabled());
    // Once let go, this ghost shows "DeactivatedIdle", where a wraith returns to "Idle".
    EXPECT_EQ(animationOf(ghost), "DeactivatedIdle");
    EXPECT_TRUE(ghost->getComponent(StringHash("AttackOnEnter"))->isEnabled());
}

TEST_F(GhostTrapBoard, TheMiniMayhemNoticesChasesAttacksAndGivesUp)
{
    Entity* ghost = place("MiniMayhem", 60.0f, 20.0f);
    auto* mayhem = componentOf<Component_MiniMayhem>(*ghost, "MiniMayhem");
    const int32_t close = Component_StateMachine::CheckCloseState::stateId();
    const int32_t pursue = Component_MiniMayhem::Pursue::stateId();
    const int32_t waiting = Component_StateMachine::WaitState::stateId();
    // A few steps let the state machine enter its first state before it is asked for one.
    run(0.1f);
    ASSERT_NE(mayhem->getCurrentState(), nullptr);
    EXPECT_EQ(mayhem->getCurrentState()->id(), close) << "a new ghost drifts and watches";
    EXPECT_TRUE(ghost->getComponent(StringHash("RandomFly"))->isEnabled());

    Entity* victim = place("Victim", 70.0f, 20.0f);
    run(0.5f);
    ASSERT_EQ(mayhem->getTarget(), victim);
    EXPECT_EQ(mayhem->getCurrentState()->id(), pursue);
    EXPECT_FALSE(ghost->getComponent(StringHash("RandomFly"))->isEnabled());
    // Sent by hand instead of waiting for the animation to play; its end is what switches the
    // chase to "Attack".
    animationEnded(ghost, "StartPursue");
    EXPECT_EQ(animationOf(ghost), "Attack");

    EventSensed sensed;
    sensed.id = StringHash("Victim");
    sensed.entity = victim;
    // The sensor's report is also made by hand, so the attack starts without the ghost having to
    // reach its victim.
    ghost->dispatch(sensed);
    auto* attack = componentOf<Component_Attack>(*ghost, "Attack");
    EXPECT_TRUE(attack->isAttacking());

    // The victim dies: the ghost waits its death plus a quarter, then drifts again.
    Component_Defense* victimDefense = defenseOf(victim);
    // Set before the victim dies, because the ghost's wait is worked out from this duration.
    victimDefense->setDeathDuration(2.0f);
    victimDefense->die(DamageInfo{100.0f, StringHash("Physical"), ghost});
    // The end of the attack makes the ghost react to the death at once; no step is needed for the
    // checks below.
    ghost->dispatch(EntityEvent(StringHash("attackEnd")));
    EXPECT_EQ(mayhem->getCurrentState()->id(), waiting);
    EXPECT_EQ(mayhem->getTarget(), nullptr);
    // The cast holds because the state was asked for by WaitState's own id.
    auto* wait = static_cast<Component_StateMachine::WaitState*>(mayhem->getState(waiting));
    // 2 s plus a quarter of it is 2.5 s. A fixed quarter of a second would give 2.25.
    EXPECT_FLOAT_EQ(wait->target, 2.5f);
}

TEST_F(GhostTrapBoard, AMiniMayhemHeldByTheBeamAloneDriftsAgainAfterTenSeconds)
{
    Entity* ghost = place("MiniMayhem", 60.0f, 20.0f);
    auto* mayhem = componentOf<Component_MiniMayhem>(*ghost, "MiniMayhem");
    // The holder is a crate and no victim is placed, so the ghost has nobody to chase when its
    // wait ends.
    Entity* hunter = place("Crate9", 90.0f, 40.0f);
    run(0.1f);
    hold(ghost, hunter, true);
    EXPECT_EQ(animationOf(ghost), "Captured");
    EXPECT_FALSE(ghost->getComponent(StringHash("RandomFly"))->isEnabled());
    // No letting-go event is ever sent. 9.9 s and 10.1 s lie on either side of the ten seconds
    // after which the ghost drifts again by itself.
    run(9.9f);
    EXPECT_EQ(mayhem->getCurrentState()->id(), Component_StateMachine::WaitState::stateId());
    run(0.2f);
    EXPECT_EQ(mayhem->getCurrentState()->id(), Component_StateMachine::CheckCloseState::stateId());
    EXPECT_TRUE(ghost->getComponent(StringHash("RandomFly"))->isEnabled());
}

TEST_F(GhostTrapBoard, AMiniMayhemWhoseSavedTargetIsGoneForgetsItAndDrifts)
{
    Entity* ghost = place("MiniMayhem", 60.0f, 20.0f);
    auto* mayhem = componentOf<Component_MiniMayhem>(*ghost, "MiniMayhem");
    Entity* victim = place("Victim", 70.0f, 20.0f);
    run(0.5f);
    ASSERT_EQ(mayhem->getTarget(), victim);
    std::unique_ptr<JSONNode> saved(mayhem->serialize());
    ASSERT_NE(saved->get("targetId"), nullptr);
    // The id goes through the JSON as a signed int, so it is cast back before it is compared with
    // the unsigned UID.
    EXPECT_EQ(static_cast<uint32_t>(saved->get("targetId")->as_int()), victim->getUID());

    // Loaded where the victim still is: the chase goes on.
    Entity* again = place("MiniMayhem", 60.0f, 30.0f);
    auto* resumed = componentOf<Component_MiniMayhem>(*again, "MiniMayhem");
    ASSERT_TRUE(resumed->deserialize(saved.get()));
    // The save holds an id and no pointer, so the target has to be found again on the board; it is
    // checked after one step.
    step(DT);
    EXPECT_EQ(resumed->getTarget(), victim);
    EXPECT_EQ(resumed->getCurrentState()->id(), Component_MiniMayhem::Pursue::stateId());

    // Loaded after the victim went: the id is forgotten.
    victim->remove(removal_causes::erased);
    // The victim must be off the board before the ghost below loads, or its id would still lead to
    // a live entity.
    manager->flushPending();
    Entity* late = place("MiniMayhem", 60.0f, 40.0f);
    auto* lost = componentOf<Component_MiniMayhem>(*late, "MiniMayhem");
    ASSERT_TRUE(lost->deserialize(saved.get()));
    step(DT);
    EXPECT_EQ(lost->getTarget(), nullptr);
    // The id is cleared to 0 along with the pointer, so no stale id is left behind.
    EXPECT_EQ(lost->targetId, 0);
    EXPECT_EQ(lost->getCurrentState()->id(), Component_StateMachine::CheckCloseState::stateId());
}
