/*
 * Checks how an attacker chooses a target, walks to it, strikes and falls back to idle, and how a
 * plain follower keeps up with its leader. Most tests send sensing, hurt or dying events to the
 * attacker by hand, then compare its target with the state of the walker, the detector, the idle
 * movement and the attack. Those parts switch together, so a change to one transition shows up in
 * several of them. Ticks are run where walking, waiting or a moving notice is concerned. The
 * walker plans on a graph made from painted cells, so the ground comes before buildGraph().
 */
#include <memory>

#include "PlatfinderWalkerSupport.h"
#include "components/body/BodyComponents.h"
#include "components/body/Component_FollowEntity.h"
#include "components/body/Component_Physics.h"
#include "entities/ComponentRegistry.h"
#include "entities/Component_Defense.h"
#include "entities/Component_Sensor.h"

using namespace walkertest;

namespace {

// A follower whose own operations only count (the controls built on it give their own).
class FollowerProbe : public Component_PfFollowEntity {
public:
    void goIdle() override
    {
        ++idles;
        if (movement != nullptr) movement->stop();
    }
    void setTarget(Entity* entity) override
    {
        ++targetsSet;
        // Stores the target without starting a trip, so a target seen in the movement was not put
        // there by this override.
        target = entity;
    }
    void onArrived() override { ++arrivals; }
    int idles = 0, targetsSet = 0, arrivals = 0;
};

} // namespace

TEST(PlatfinderRegistration, TheWalkerAndTheAttackerAreMadeByNameAndTheControlBasesAreNot)
{
    entitytest::registerTestComponents();
    std::unique_ptr<Component> movement(ComponentRegistry::getInstance().create("PlatfinderMovement"));
    EXPECT_NE(dynamic_cast<Component_PlatfinderMovement*>(movement.get()), nullptr);
    std::unique_ptr<Component> attacker(ComponentRegistry::getInstance().create("PfAttacker"));
    EXPECT_NE(dynamic_cast<Component_PfAttacker*>(attacker.get()), nullptr);
    for (const char* name : {"BasePlatfinderControl", "PfFollowEntity"}) {
        // create() answers with a null pointer for a name it makes nothing from.
        std::unique_ptr<Component> made(ComponentRegistry::getInstance().create(name));
        EXPECT_EQ(made, nullptr) << name;
    }
}

class PfAttacker : public WalkerWorld {
protected:
    void SetUp() override
    {
        WalkerWorld::SetUp();
        paint(0, 0, 63, 2, "Wood");
        attacker = place("PfBrute", 5.0f, 3.0f);
        ASSERT_NE(attacker, nullptr);
        // The graph reflects the cells painted so far; a test that paints more has to call this
        // again before it expects paths around the new cells.
        buildGraph();
        settle();
        control = componentOf<Component_PfAttacker>(*attacker, "PfAttacker");
        attack = componentOf<MeleeStandIn>(*attacker, "Attack");
        idle = componentOf<entitytest::ProbeComponent>(*attacker, "IdleWander");
        detector = Component_Sensor::findById(attacker, StringHash("targetDetectArea"));
        ASSERT_TRUE(control != nullptr && attack != nullptr && idle != nullptr && detector != nullptr);
        movement = movementOf(attacker);
    }
    // What the attacker's sensor with the id reports about an entity.
    void sense(Entity* entity, const char* sensorId = "targetDetectArea")
    {
        // A report made by hand reaches the control as an event on its entity. The id tells the
        // wide detector apart from the attack sensors.
        EventSensed sensed;
        sensed.id = StringHash(sensorId);
        sensed.entity = entity;
        attacker->dispatch(sensed);
    }
    // Entities that the attacker's detector does not sense by itself (no HUMAN category).
    Entity* bystander(float x) { return place("PfGoal", x, 3.0f); }
    std::vector<Entity*> notices() { return manager->getEntitiesByTypes({StringHash("Effect_NoticeTarget")}, true); }

    Entity* attacker = nullptr;
    Component_PfAttacker* control = nullptr;
    MeleeStandIn* attack = nullptr;
    entitytest::ProbeComponent* idle = nullptr;
    Component_Sensor* detector = nullptr;
    Component_PlatfinderMovement* movement = nullptr;
};

TEST_F(PfAttacker, IdleAfterBoardReadyWithItsIdleMovementOnAndTheDetectorSensingOften)
{
    EXPECT_EQ(control->getTarget(), nullptr);
    // Idle and chase are opposite settings: idle movement on, walker off and the slower detector
    // delay here, the reverse once there is a target.
    EXPECT_TRUE(idle->isEnabled());
    EXPECT_TRUE(detector->isEnabled());
    EXPECT_FLOAT_EQ(detector->getDelay(), Component_PfAttacker::IDLE_SENSING_DELAY);
    EXPECT_FALSE(movement->isEnabled());
}

TEST_F(PfAttacker, AReachableDetectedEntityBecomesTheTargetWithANoticeOverTheAttackersHead)
{
    Entity* victim = bystander(20.0f);
    settle();
    sense(victim);
    EXPECT_EQ(control->getTarget(), victim);
    EXPECT_EQ(movement->getTarget(), victim);
    EXPECT_TRUE(movement->isEnabled());
    EXPECT_FALSE(idle->isEnabled());
    EXPECT_FLOAT_EQ(detector->getDelay(), Component_PfAttacker::CHASE_SENSING_DELAY);
    ASSERT_EQ(notices().size(), 1u);
    Entity* notice = notices().front();
    tick();
    tick();
    // The attacker is on its way during the two ticks, so a match with its present position shows
    // that the notice moves along.
    EXPECT_FLOAT_EQ(notice->x, attacker->x + (attacker->width - notice->width) * 0.5f);
    EXPECT_FLOAT_EQ(notice->y, attacker->y + notice->height * 0.25f + attacker->height);

    // Arrival attacks: the walker halts and swings toward the target.
    ASSERT_TRUE(tickUntil([&] { return attack->starts > 0; }));
    // 1 is a swing to the right: the victim stands at x 20 and the attacker came from x 5.
    EXPECT_EQ(attack->directions, std::vector<int>{1});
    EXPECT_FALSE(movement->isEnabled());
    EXPECT_FALSE(detector->isEnabled());
    EXPECT_FLOAT_EQ(physicsOf(attacker)->velocity.x, 0.0f);
}

TEST_F(PfAttacker, OfTwoDetectedEntitiesALaterOneReplacesTheTargetOnlyWhenStrictlyNearerAndReachable)
{
    paint(0, 3, 3, 9, "Wood"); // a pillar behind the attacker that it cannot climb
    buildGraph();
    // From the attacker at x 5, the first stands 25 cells away, the farther one 30, asNear again
    // 25 and nearer 15. The one on the pillar is just 5 away, so what rules it out is that no path
    // leads there.
    Entity* first = bystander(30.0f);
    Entity* farther = bystander(35.0f);
    Entity* asNear = bystander(30.0f);
    Entity* nearer = bystander(20.0f);
    Entity* unreachable = place("PfGoal", 0.0f, 10.0f); // on the pillar
    settle();
    sense(first);
    ASSERT_EQ(control->getTarget(), first);
    // The count has to stand still below: a candidate that is turned down must not disturb the
    // trip under way.
    const uint32_t plans = movement->getPlanCount();
    sense(farther);
    sense(asNear);
    sense(unreachable);
    EXPECT_EQ(control->getTarget(), first);
    EXPECT_EQ(movement->getPlanCount(), plans);
    sense(nearer);
    EXPECT_EQ(control->getTarget(), nearer);
    EXPECT_EQ(movement->getTarget(), nearer);
    EXPECT_EQ(notices().size(), 1u) << "a switch shows no new notice";
    // The old target's removal no longer concerns the attacker.
    first->remove(removal_causes::arbitrary);
    EXPECT_EQ(control->getTarget(), nearer);
    EXPECT_TRUE(movement->isEnabled());
}

TEST_F(PfAttacker, ATargetAlreadyInAnAttackSensorIsAttackedWithoutWalking)
{
    Entity* victim = bystander(8.0f);
    settle();
    attack->inReach = {victim};
    sense(victim, "AttackSensorR");
    EXPECT_EQ(control->getTarget(), victim);
    EXPECT_EQ(attack->starts, 1);
    EXPECT_EQ(attack->directions, std::vector<int>{1});
    EXPECT_FALSE(movement->isEnabled()) << "no trip";
    EXPECT_FALSE(detector->isEnabled());
    EXPECT_TRUE(notices().empty());
    // Out of reach, an attack sensor's report changes nothing.
    Entity* other = bystander(3.0f);
    // The reach is emptied and the swing ended before the report arrives, so the attacker is
    // neither in the middle of a swing nor able to hit.
    attack->inReach.clear();
    attack->endSwing();
    sense(other, "AttackSensorL");
    EXPECT_NE(control->getTarget(), other);
}

TEST_F(PfAttacker, TheEndOfASwingAttacksAgainChasesOrGoesIdle)
{
    paint(44, 8, 63, 14, "Wood"); // a tunnel too low for a platform
    buildGraph();
    Entity* victim = bystander(8.0f);
    settle();
    attack->inReach = {victim};
    sense(victim, "AttackSensorR");
    ASSERT_EQ(attack->starts, 1);

    // Still in reach: at once again, without detecting anew.
    const uint32_t plans = movement->getPlanCount();
    // The end of a swing makes the attacker choose anew, in this order: its target if in reach,
    // another entity in reach, a path to the target, and last idle. The steps below go down that
    // list.
    attack->endSwing();
    EXPECT_EQ(attack->starts, 2);
    EXPECT_EQ(movement->getPlanCount(), plans);
    EXPECT_FALSE(detector->isEnabled());

    // Another entity in the attack sensors is taken next.
    Entity* next = bystander(2.0f);
    attack->inReach = {};
    // With inReach empty, the entity in nearest is the one left to take. It stands at x 2, left of
    // the attacker, hence the direction -1.
    attack->nearest = next;
    attack->endSwing();
    EXPECT_EQ(attack->starts, 3);
    EXPECT_EQ(attack->directions.back(), -1);
    EXPECT_EQ(control->getTarget(), next);

    // Nothing in reach: the target is chased again and the detector is back on.
    attack->nearest = nullptr;
    next->setPosition(25.0f, 3.0f);
    attack->endSwing();
    EXPECT_EQ(control->getTarget(), next);
    EXPECT_TRUE(movement->isEnabled());
    EXPECT_TRUE(detector->isEnabled());
    EXPECT_FLOAT_EQ(detector->getDelay(), Component_PfAttacker::CHASE_SENSING_DELAY);

    // A target that cannot be reached any more: idle.
    attack->starts = 0;
    ASSERT_TRUE(tickUntil([&] { return attack->starts > 0; }));
    next->setPosition(52.0f, 3.0f); // into the tunnel: no platform
    attack->endSwing();
    EXPECT_EQ(control->getTarget(), nullptr);
    EXPECT_TRUE(idle->isEnabled());
    EXPECT_TRUE(detector->isEnabled());
}

TEST_F(PfAttacker, AShooterNearerThanTheTargetBecomesTheTarget)
{
    detector->setEnabled(false); // the shooters would be sensed by themselves: only the shot tells here
    Entity* victim = bystander(30.0f);
    Entity* shooter = place("PfVillager", 15.0f, 3.0f);
    Entity* farShooter = place("PfVillager", 45.0f, 3.0f);
    Entity* arrow = place("PfArrow", 10.0f, 10.0f);
    settle();
    sense(victim);
    ASSERT_EQ(control->getTarget(), victim);
    auto* projectile = componentOf<ProjectileStandIn>(*arrow, "Proyectile");

    EventHurt hurt;
    // The event names the arrow, not who shot it; the attacker gets to the shooter through the
    // arrow's projectile component.
    hurt.source = arrow;
    // Seen from x 5, the victim is 25 cells away, this shooter 40 and the other one 10.
    projectile->shooter = farShooter;
    attacker->dispatch(hurt);
    EXPECT_EQ(control->getTarget(), victim) << "the target is nearer than that shooter";

    projectile->shooter = shooter;
    attacker->dispatch(hurt);
    EXPECT_EQ(control->getTarget(), shooter);
    EXPECT_EQ(movement->getTarget(), shooter);
    // One notice comes from the detection and one from the shot: a switch to a shooter shows a
    // notice, unlike a switch made by the detector.
    EXPECT_EQ(notices().size(), 2u);

    // A shooter the detector would not sense is ignored, however near.
    Entity* stranger = bystander(7.0f);
    // At 2 cells it is nearer than the shooter at 10, so distance is not what rules it out.
    projectile->shooter = stranger;
    attacker->dispatch(hurt);
    EXPECT_EQ(control->getTarget(), shooter);
}

TEST_F(PfAttacker, AShooterInReachIsAttackedAtOnce)
{
    detector->setEnabled(false);
    Entity* shooter = place("PfVillager", 8.0f, 3.0f);
    Entity* arrow = place("PfArrow", 10.0f, 10.0f);
    settle();
    componentOf<ProjectileStandIn>(*arrow, "Proyectile")->shooter = shooter;
    // There is no target before the shot, so the hurt event alone supplies one, and being in reach
    // it is struck without a trip.
    attack->inReach = {shooter};
    EventHurt hurt;
    hurt.source = arrow;
    attacker->dispatch(hurt);
    EXPECT_EQ(control->getTarget(), shooter);
    EXPECT_EQ(attack->starts, 1);
    EXPECT_FALSE(movement->isEnabled());
}

TEST_F(PfAttacker, AnAttackerBelowTheBoardShowsItsNoticeAtRowZero)
{
    attacker->setPosition(5.0f, -2.5f);
    // Called directly and without a tick, so the position checked is the one the notice is created
    // with: the attacker's x, and a y of 0 although the attacker stands at -2.5.
    control->noticeTarget();
    ASSERT_EQ(notices().size(), 1u);
    EXPECT_FLOAT_EQ(notices().front()->y, 0.0f);
    EXPECT_FLOAT_EQ(notices().front()->x, 5.0f);
}

TEST_F(PfAttacker, ALostTargetSendsTheAttackerIdleUnlessItIsDead)
{
    Entity* victim = bystander(20.0f);
    settle();
    sense(victim);
    ASSERT_EQ(control->getTarget(), victim);
    victim->remove(removal_causes::died);
    // No tick is needed: the removal itself reaches the control.
    EXPECT_EQ(control->getTarget(), nullptr);
    EXPECT_FALSE(movement->isEnabled());
    EXPECT_TRUE(idle->isEnabled());

    // Dying, the attacker stops its swing and its detector.
    Entity* next = bystander(8.0f);
    settle();
    attack->inReach = {next};
    sense(next, "AttackSensorR");
    ASSERT_TRUE(attack->attacking);
    EventBeginDie dying;
    dying.dying = attacker;
    attacker->dispatch(dying);
    EXPECT_FALSE(attack->attacking);
    EXPECT_FALSE(detector->isEnabled());
}

// When the target stands where there is no platform the trip waits: the attacker stands still
// with its detector off, and goes idle when the wait runs out.
TEST_F(PfAttacker, WaitingForPlatformsTheAttackerStandsStillAndIsIdleWhenTheWaitRunsOut)
{
    paint(44, 8, 63, 14, "Wood");
    buildGraph();
    Entity* victim = bystander(30.0f);
    settle();
    sense(victim);
    ASSERT_EQ(control->getTarget(), victim);
    victim->setPosition(52.0f, 3.0f); // into the low tunnel
    tick();
    // Waiting lies between chase and idle: the attacker stands, its detector and its idle movement
    // are both off, yet the target is kept.
    ASSERT_TRUE(movement->isWaiting());
    EXPECT_FALSE(detector->isEnabled());
    EXPECT_FALSE(idle->isEnabled());
    EXPECT_FLOAT_EQ(physicsOf(attacker)->velocity.x, 0.0f);
    EXPECT_EQ(control->getTarget(), victim);
    // 3.2 seconds outlast the wait, which then ends in the same state as a lost target.
    run(3.2f);
    EXPECT_EQ(control->getTarget(), nullptr);
    EXPECT_TRUE(idle->isEnabled());
    EXPECT_FALSE(movement->isEnabled());
}

TEST_F(PfAttacker, SavesItsIdleMovementAndCopiesOnlyOntoAnAttacker)
{
    std::unique_ptr<JSONNode> saved(control->serialize());
    ASSERT_NE(saved, nullptr);
    ASSERT_NE(saved->get("idleMovement"), nullptr);
    // The save holds the name of the component to switch on when idle, not the component itself.
    EXPECT_EQ(saved->get("idleMovement")->as_string(), "IdleWander");
    Entity* other = place("PfBrute", 30.0f, 3.0f);
    auto* copy = componentOf<Component_PfAttacker>(*other, "PfAttacker");
    control->idleMovement = "Patrol";
    ASSERT_TRUE(control->copyTo(copy));
    EXPECT_EQ(copy->idleMovement, "Patrol");
    // Copying needs an attacker on the other side; the walker is refused with false.
    EXPECT_FALSE(control->copyTo(movement));
}

class PfFollowEntity : public WalkerWorld {
protected:
    void SetUp() override
    {
        WalkerWorld::SetUp();
        // PfFollowEntity cannot be made by name, so a concrete probe is registered under a name
        // that the template can use. This has to come before the follower is placed.
        entitytest::registerTestComponent("PfFollowProbe", [] { return new FollowerProbe(); });
        addTemplate(R"({"type": "PfFollower",
            "components": [{"type": "HitBox", "rect": [0, 0, 2, 3]},
                {"type": "Physics", "canBeBuried": 0, "slopeClimbHeight": 1}, {"type": "CollisionResponse"},
                {"type": "Motion", "canWalk": 1}, {"type": "PlatfinderMovement", "walkSpeed": 0.25},
                {"type": "PfFollowProbe", "followXOffset": 3}]})");
        paint(0, 0, 63, 2, "Wood");
        follower = place("PfFollower", 5.0f, 3.0f);
        leader = place("PfGoal", 30.0f, 3.0f);
        buildGraph();
        settle();
        probe = componentOf<FollowerProbe>(*follower, "PfFollowProbe");
        ASSERT_NE(probe, nullptr);
        movement = movementOf(follower);
        // The setup may already have sent the follower idle, so the tests count from zero.
        probe->idles = 0;
    }
    Entity* follower = nullptr;
    Entity* leader = nullptr;
    FollowerProbe* probe = nullptr;
    Component_PlatfinderMovement* movement = nullptr;
};

TEST_F(PfFollowEntity, AFollowerFartherThanItsDistanceWalksUpAndArrives)
{
    probe->setFollowed(leader);
    tick();
    EXPECT_EQ(probe->targetsSet, 1);
    EXPECT_EQ(movement->getTarget(), leader);
    ASSERT_TRUE(tickUntil([&] { return probe->arrivals > 0; }));
    // The distance is taken between the centres of the boxes and has to be below the followXOffset
    // of 3.
    EXPECT_LT(std::fabs(leader->getCenterX() - follower->getCenterX()), 3.0f);
    EXPECT_EQ(probe->idles, 0);
    // Within the distance it stays where it is.
    const int sets = probe->targetsSet;
    run(0.5f);
    EXPECT_EQ(probe->targetsSet, sets);
}

TEST_F(PfFollowEntity, TheNearestPointEndsInIdleAndACancelledTripToo)
{
    paint(40, 3, 48, 20, "Wood"); // a pillar nobody climbs
    buildGraph();
    // The pillar's top row is 20, so y 21 stands the leader on it, where the follower cannot get.
    leader->setPosition(43.0f, 21.0f);
    settle();
    probe->setFollowed(leader);
    tick();
    ASSERT_EQ(movement->getResultCode(), Component_PlatfinderMovement::TO_NEAREST);
    // A trip to the nearest point does not count as an arrival: it ends in goIdle(), and
    // onArrived() is not called.
    ASSERT_TRUE(tickUntil([&] { return probe->idles > 0; }));
    EXPECT_EQ(probe->arrivals, 0);

    // With nobody followed, the trip below is the one that goTo() starts.
    probe->setFollowed(nullptr);
    movement->goTo(follower, 2.0f);
    // Read after goTo(), so the difference of one comes from cancel() alone.
    const int idles = probe->idles;
    movement->cancel();
    EXPECT_EQ(probe->idles, idles + 1);
}
