// The ghost boss and its hands on the game's own templates, under the scripted 60 Hz clock:
// the hands' arrival and return, the attack cycle with alternating hands, the "Ethereal"
// resistance, the fight's bar and music, "bossDefeated", saving by ids.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "GhostHuntTestSupport.h"
#include "components/combat/Component_RayLauncher.h"
#include "entities/Component_Render.h"
#include "foundation/JSONNode.h"
#include "support/GameEventLog.h"
#include "support/HostScope.h"
#include "world/Particle.h"

using ghosttest::componentOf;
using qz::tools::JSONNode;

namespace {

// Serves both as the damage kind of the hits dealt below and as the kind whose resistance is
// looked up, so the two cannot drift apart.
const StringHash kEthereal("Ethereal");
// The tests recognise a state by comparing these ids with getCurrentState()->id(); kClose means
// watching for a victim, kWait covers both the telegraph and the rest after an attack.
const int32_t kClose = Component_StateMachine::CheckCloseState::stateId();
const int32_t kWait = Component_StateMachine::WaitState::stateId();

// A boss (12 x 12) at (50, 30) with a recording bar and music; its victim waits out of reach.
class GhostBossBoard : public ghosttest::GhostBoard {
protected:
    // The recording host goes in before the boss is placed, so its bar and music calls are
    // recorded from the first one on. The victim stands 60 cells to the right of the boss, which
    // keeps the fight from starting until a test moves it.
    void SetUp() override
    {
        GhostBoard::SetUp();
        hudScope = std::make_unique<testsupport::HostScope<BossHudHost>>(hud);
        head = place("GhostBoss", 50.0f, 30.0f);
        ASSERT_NE(head, nullptr);
        boss = bossOf(head);
        victim = place("Victim", 110.0f, 2.0f);
    }
    // The scope ends while hud still exists and before the base fixture takes the board down.
    void TearDown() override
    {
        hudScope.reset();
        GhostBoard::TearDown();
    }
    // Asks the head's defense with a probe of 1 Ethereal damage and applies nothing, so health
    // stays as it was. The tests expect 0.66 with both hands and 0 without them.
    float resistance() const { return defenseOf(head)->findResistance(DamageInfo{1.0f, kEthereal, nullptr}); }
    // The boss with both hands, fighting the victim (brought close).
    void fighting()
    {
        // Just over the 3 s respawn time, so both hands are there before the victim comes into
        // reach. The helper returns void because the ASSERT macros need that.
        run(3.1f);
        ASSERT_EQ(boss->getControlledHands().size(), 2u);
        victim->setPosition(70.0f, 20.0f);
        // Gives the boss time to notice the victim, now 20 cells to its right, and to change from
        // watching to Pursue.
        run(0.3f);
        ASSERT_EQ(boss->getTarget(), victim);
        ASSERT_EQ(boss->getCurrentState()->id(), Component_GhostBoss::Pursue::stateId());
    }
    // Telegraph and launch: the hand that attacks.
    Entity* attackOnce()
    {
        // Drives one attack by events instead of by time: SteerDone ends the approach and starts
        // the telegraph, the end of HeadTelegraph makes the attack pending, and the end of
        // HeadAttack launches the hand. The boss must be in Pursue when this is called. Checks
        // here are EXPECT, as ASSERT cannot be used in a function that returns a value.
        head->dispatch(EntityEvent(StringHash("SteerDone")));
        EXPECT_EQ(boss->getCurrentState()->id(), kWait);
        animationEnded(head, "HeadTelegraph");
        EXPECT_TRUE(boss->isAttackPending());
        animationEnded(head, "HeadAttack");
        EXPECT_FALSE(boss->isAttackPending());
        // A hand carries RAY_IGNORE from the start of its attack until it recovers. The first one
        // found is returned, so an earlier attacker must have recovered before the next call, or
        // it could be taken for the new one.
        for (Entity* hand : boss->getControlledHands())
            if (hand->hasAnyCategory(categories::RAY_IGNORE)) return hand;
        return nullptr;
    }

    // Declared before hudScope, which refers to it: members are destroyed in reverse order, so the
    // scope goes first even if TearDown did not run.
    ghosttest::RecordingHud hud;
    std::unique_ptr<testsupport::HostScope<BossHudHost>> hudScope;
    Entity* head = nullptr;
    Component_GhostBoss* boss = nullptr;
    Entity* victim = nullptr;
};

} // namespace

// Brackets the 3 s respawn time from both sides: no hands at 2.9 s, two at 2.9 + 0.2 = 3.1 s. The
// victim is out of reach throughout, which shows that hands grow without a fight.
TEST_F(GhostBossBoard, ANewBossGrowsItsTwoHandsAfterTheRespawnTime)
{
    run(2.9f);
    EXPECT_EQ(boss->countHands(), 0u);
    EXPECT_EQ(boss->getCurrentState()->id(), kClose) << "it waits for a victim";
    run(0.2f);
    const std::vector<Entity*> hands = boss->getControlledHands();
    ASSERT_EQ(hands.size(), 2u);
    // With two hands, a set equal to {Swipe, Slam} proves there is one of each; two hands of the
    // same mode would leave a single entry.
    std::set<std::string> modes;
    for (Entity* hand : hands) {
        modes.insert(handOf(hand)->getMode().text());
        EXPECT_EQ(handOf(hand)->getBoss(), head);
        EXPECT_EQ(handOf(hand)->getTargetCategories(), categories::CONTROLLED) << "the boss's close categories";
    }
    EXPECT_EQ(modes, (std::set<std::string>{"Swipe", "Slam"}));
    EXPECT_FLOAT_EQ(resistance(), 0.66f);
    EXPECT_TRUE(hud.songs.empty()) << "no fight yet";
}

// Follows two full attacks and then a third with one hand missing, to show that the order of the
// hand list decides whose turn it is.
TEST_F(GhostBossBoard, TheFightShowsTheBarPlaysTheMusicAndTheHandsTakeTurns)
{
    fighting();
    // Comparing whole lists also checks the number of calls: showing the bar or starting the music
    // twice would add an entry and fail.
    ASSERT_EQ(hud.shownFor, std::vector<std::string>{"GhostBoss"});
    EXPECT_EQ(hud.songs, std::vector<std::string>{Component_GhostBoss::BOSS_MUSIC});

    Entity* first = attackOnce();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(Component_GhostTrap::isTrappable(*first)) << "an attacking hand cannot be caught";
    EXPECT_EQ(boss->getControlledHands().back(), first) << "it goes to the end of the line";
    // Its attack ends: the boss rests, then engages again.
    boss->afterAttack();
    // The test ends the attack by calling afterAttack itself, so it need not wait for the hand to
    // finish its movement.
    EXPECT_EQ(boss->getCurrentState()->id(), kWait);
    run(1.6f);
    EXPECT_EQ(boss->getCurrentState()->id(), Component_GhostBoss::Pursue::stateId());
    // The first hand has recovered within the same 1.6 s. The next attackOnce depends on this,
    // since it finds the attacker by this category.
    EXPECT_FALSE(first->hasAnyCategory(categories::RAY_IGNORE));

    Entity* second = attackOnce();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first) << "the other hand's turn";
    // Follows from one hand being Swipe and the other Slam, so taking turns also alternates the
    // kind of attack.
    EXPECT_NE(handOf(second)->getMode(), handOf(first)->getMode());

    // With one hand left, it attacks every time.
    boss->afterAttack();
    first->remove(removal_causes::died);
    manager->flushPending();
    // Long enough for the rest to end, yet shorter than the 3 s respawn time, so the removed hand
    // has not been replaced when the count is checked.
    run(1.6f);
    ASSERT_EQ(boss->getControlledHands().size(), 1u);
    // In a line of one, the hand sent to the end is also the next at the front.
    EXPECT_EQ(attackOnce(), second);
}

// Nothing reports the end of the launched attack here, neither afterAttack nor an event sent by
// the test, so the boss has to leave it by its own time limit.
TEST_F(GhostBossBoard, ATwelveSecondAttackWithoutNewsEndsByItself)
{
    fighting();
    ASSERT_NE(attackOnce(), nullptr);
    EXPECT_EQ(boss->getCurrentState()->id(), kWait);
    // Passes the 12 s limit by a tenth of a second. What the boss does next may vary, so the
    // checks rule out watching instead of naming one state.
    run(12.1f);
    EXPECT_NE(boss->getCurrentState()->id(), kClose) << "still fighting";
    // rfind with position 0 can match only at the start, so a result of 0 means the animation name
    // begins with "Head".
    EXPECT_EQ(animationOf(head).rfind("Head", 0), 0u);
}

// Covers a hand being caught between the telegraph's start and the launch, then let go again. The
// boss keeps caught hands in a list apart from the controlled ones.
TEST_F(GhostBossBoard, CatchingAHandDuringTheTelegraphCancelsTheAttack)
{
    fighting();
    Entity* trap = place("GhostTrap", 10.0f, 2.0f);
    head->dispatch(EntityEvent(StringHash("SteerDone")));
    ASSERT_EQ(boss->getCurrentState()->id(), kWait);
    // The front of the line is the hand whose turn it is, so the catch hits the very attack being
    // announced.
    Entity* hand = boss->getControlledHands().front();
    hold(hand, trap, true);
    EXPECT_EQ(boss->getCurrentState()->id(), Component_GhostBoss::Pursue::stateId()) << "it engages again";
    EXPECT_EQ(boss->getTrappedHands(), std::vector<Entity*>{hand});
    EXPECT_EQ(animationOf(hand), "Captured");
    hold(hand, trap, false);
    EXPECT_TRUE(boss->getTrappedHands().empty());
    // A released hand joins at the back although it was at the front when caught, so the other
    // hand attacks before it.
    EXPECT_EQ(boss->getControlledHands().back(), hand);
}

// Checks both ways the hands come back, by time and by damage, and that the resistance follows
// their presence each time.
TEST_F(GhostBossBoard, WithoutHandsTheBossTakesFullEtherealDamageUntilTheyReturn)
{
    run(3.1f);
    // By time: both destroyed, back 3 s later.
    for (Entity* hand : boss->getControlledHands()) hand->remove(removal_causes::died);
    manager->flushPending();
    EXPECT_EQ(boss->countHands(), 0u);
    EXPECT_FLOAT_EQ(resistance(), 0.0f);
    // The wait is counted from the loss of the hands, not from the boss's creation: 2.9 s later
    // there are still none, and 0.2 s more brings both.
    run(2.9f);
    EXPECT_EQ(boss->countHands(), 0u);
    run(0.2f);
    EXPECT_EQ(boss->countHands(), 2u);
    EXPECT_FLOAT_EQ(resistance(), 0.66f);

    // By damage: more than 2 health lost brings them back at once.
    for (Entity* hand : boss->getControlledHands()) hand->remove(removal_causes::died);
    manager->flushPending();
    Component_Defense* defense = defenseOf(head);
    const float before = defense->getHealth();
    // With no resistance 1.5 damage costs exactly 1.5 health, which stays below the limit of 2.
    // The next hit makes it 1.5 + 1.0 = 2.5, and the hands are back without a step of the clock
    // between.
    defense->applyDamage(DamageInfo{1.5f, kEthereal, nullptr}, false, false);
    EXPECT_FLOAT_EQ(defense->getHealth(), before - 1.5f) << "full damage";
    EXPECT_EQ(boss->countHands(), 0u);
    defense->applyDamage(DamageInfo{1.0f, kEthereal, nullptr}, false, false);
    EXPECT_EQ(boss->countHands(), 2u);
    EXPECT_FLOAT_EQ(resistance(), 0.66f);
}

// The log starts before the fight and keeps counting over both bosses, so the final 1 means the
// second removal added nothing.
TEST_F(GhostBossBoard, BossDefeatedIsPostedOnceAndOnlyForADeath)
{
    testsupport::GameEventLog events;
    fighting();
    const std::vector<Entity*> hands = boss->getControlledHands();
    defenseOf(head)->die(DamageInfo{100.0f, kEthereal, nullptr});
    manager->flushPending();
    EXPECT_EQ(boss->countHands(), 0u);
    for (Entity* hand : hands) EXPECT_FALSE(alive(hand));
    // Longer than the 3 s respawn time and enough for the head to go too; a second post of the
    // event in that time would show in the count.
    run(5.0f);
    EXPECT_EQ(events.count("bossDefeated"), 1);
    EXPECT_FALSE(alive(head));
    EXPECT_GE(hud.hidden, 1);
    EXPECT_GE(hud.previous, 1);

    Entity* other = place("GhostBoss", 50.0f, 30.0f);
    run(0.1f);
    other->remove(removal_causes::erased);
    manager->flushPending();
    EXPECT_EQ(events.count("bossDefeated"), 1) << "an erased boss was not defeated";
}

// One save is read by three further bosses, and the world changes between the reads: first all its
// ids still lead to the right entities, then the hands are gone, and last the target as well.
TEST_F(GhostBossBoard, ASavedFightResumesOnlyWithItsTargetAndItsOwnHands)
{
    fighting();
    std::unique_ptr<JSONNode> saved(boss->serialize());
    ASSERT_NE(saved->get("controlled"), nullptr);
    EXPECT_EQ(saved->get("controlled")->as_array().size(), 2u);
    // The target is saved as a uid. The JSON integer is cast back to unsigned before comparing, as
    // uids are unsigned.
    EXPECT_EQ(static_cast<uint32_t>(saved->get("target")->as_int()), victim->getUID());

    // A second boss reads the save while the hands live: it takes them and fights on.
    hud.songs.clear();
    Entity* twin = place("GhostBoss", 50.0f, 30.0f);
    Component_GhostBoss* resumed = bossOf(twin);
    ASSERT_TRUE(resumed->deserialize(saved.get()));
    // The checks wait for one step after loading, when the saved ids have been matched with living
    // entities.
    step(DT);
    EXPECT_EQ(resumed->getTarget(), victim);
    EXPECT_EQ(resumed->getControlledHands().size(), 2u);
    EXPECT_EQ(hud.songs.size(), 1u) << "the fight's music again";

    // The hands go; an entity that happens to carry one of their ids is never taken for one.
    const uint32_t handId = static_cast<uint32_t>(saved->get("controlled")->as_array()[0]->as_int());
    for (Entity* hand : resumed->getControlledHands()) hand->remove(removal_causes::died);
    manager->flushPending();
    Entity* stranger = place("Crate9", 20.0f, 40.0f);
    // Done after the flush has taken the old hands away, so the id is not carried by two entities
    // at once. A crate has no hand component, so finding it by id must not be enough.
    stranger->setUID(handId);
    Entity* late = place("GhostBoss", 50.0f, 30.0f);
    Component_GhostBoss* third = bossOf(late);
    ASSERT_TRUE(third->deserialize(saved.get()));
    step(DT);
    EXPECT_EQ(third->countHands(), 0u);
    // The timer began at zero on loading and has seen one step, hence exactly DT; both hands will
    // have to be waited for anew.
    EXPECT_FLOAT_EQ(third->getRespawnTimer(), DT) << "the hands' timer restarted";

    // Without its target the loaded boss watches again and plays no music.
    hud.songs.clear();
    victim->remove(removal_causes::erased);
    manager->flushPending();
    Entity* fourth = place("GhostBoss", 50.0f, 30.0f);
    Component_GhostBoss* idle = bossOf(fourth);
    ASSERT_TRUE(idle->deserialize(saved.get()));
    step(DT);
    EXPECT_EQ(idle->getTarget(), nullptr);
    EXPECT_EQ(idle->getCurrentState()->id(), kClose);
    EXPECT_TRUE(hud.songs.empty());
}

// Left to itself, the boss keeps fighting the victim its hands have hit: it hovers back beside
// it and attacks again and again, never going back to watching.
TEST_F(GhostBossBoard, AfterAHitTheBossKeepsFightingTheSameVictim)
{
    fighting();
    // It stands its ground (this board has no floor to stop a push).
    victim->setComponentEnabled(StringHash("Physics"), false);
    Component_Defense* defense = defenseOf(victim);
    const float full = defense->getHealth();
    int attacks = 0;
    bool attacking = false;
    // Stops at the fourth attack, with 40 s as the limit so that a boss that gave up cannot keep
    // the test running.
    for (float t = 0.0f; t < 40.0f && attacks < 4; t += DT) {
        step(DT);
        bool swinging = false;
        for (Entity* hand : boss->getControlledHands())
            swinging = swinging || hand->hasAnyCategory(categories::RAY_IGNORE);
        // Counts the moment a swing begins, not the steps it lasts: no, yes, yes, no, yes gives 2.
        attacks += swinging && !attacking ? 1 : 0;
        attacking = swinging;
        ASSERT_EQ(boss->getTarget(), victim) << "after " << attacks << " attacks, at " << t << " s";
        ASSERT_NE(boss->getCurrentState()->id(), kClose) << "it went back to watching after " << attacks << " attacks";
    }
    EXPECT_EQ(attacks, 4);
    // A swipe can cost 1 and a slam 2, so three alternating attacks can take at least 4. The bound
    // of 3 leaves room for a miss and for the fourth attack, which has just begun when the loop
    // ends.
    EXPECT_LE(defense->getHealth(), full - 3.0f) << "its hands hit again and again";
}

// The fight ends with the removal itself, with no step afterwards. Bar and music were started
// once, so each is expected to be taken back exactly once.
TEST_F(GhostBossBoard, LosingTheTargetEndsTheFight)
{
    fighting();
    victim->remove(removal_causes::erased);
    manager->flushPending();
    EXPECT_EQ(boss->getTarget(), nullptr);
    EXPECT_EQ(boss->getCurrentState()->id(), kClose);
    EXPECT_EQ(hud.hidden, 1);
    EXPECT_EQ(hud.previous, 1);
}

// ---------------------------------------------------------------- the hands

TEST_F(GhostBossBoard, AHandsModeChoosesItsAttackAndItsCollisionResponse)
{
    struct Case {
        const char* entry;
        const char* mode;
        bool response;
    };
    // A missing mode and an unknown one both fall back to Slam, which keeps its collision response
    // because it must land on cells; Swipe switches it off.
    for (const Case& c : {Case{R"({"type": "GhostBossHand"})", "Slam", true},
                          Case{R"({"type": "GhostBossHand", "mode": "Nope"})", "Slam", true},
                          Case{R"({"type": "GhostBossHand", "mode": "Swipe"})", "Swipe", false}}) {
        SCOPED_TRACE(c.entry);
        Entity* hand = place("GhostBossHand", 20.0f, 40.0f);
        std::unique_ptr<JSONNode> entry(JSONNode::parse(c.entry));
        ASSERT_TRUE(handOf(hand)->deserialize(entry.get()));
        EXPECT_EQ(handOf(hand)->getMode().text(), c.mode);
        EXPECT_EQ(hand->getComponent(StringHash("CollisionResponse"))->isEnabled(), c.response);
        // None of the entries gives a swipeDamage, so reading them must leave the value from the
        // template alone.
        EXPECT_FLOAT_EQ(handOf(hand)->swipeDamage, 1.0f) << "the template's";
    }
}

// The clock does not run after startAttack, so the collisions sent by hand are the only ones and
// the health can be compared exactly.
TEST_F(GhostBossBoard, AnAttackHurtsOneVictimOnceAndThenTheHandCanBeCaughtAgain)
{
    run(3.1f);
    // Sets the target directly, so the victim can stay far away at x = 110 where no hand touches
    // it by chance.
    boss->engageTarget(victim);
    Entity* swipe = nullptr;
    for (Entity* hand : boss->getControlledHands())
        if (handOf(hand)->getMode() == Component_GhostBossHand::SWIPE) swipe = hand;
    ASSERT_NE(swipe, nullptr);
    Component_GhostBossHand* hand = handOf(swipe);
    hand->startAttack();
    EXPECT_TRUE(swipe->hasAnyCategory(categories::RAY_IGNORE));
    // The active damage is what a touch would cost now: 1 during the sweep, and negative while the
    // hand hurts nobody.
    EXPECT_FLOAT_EQ(hand->getActiveDamage(), 1.0f);

    Entity* bystander = place("Crate9", 30.0f, 40.0f);
    EventCollision touch;
    touch.other = bystander;
    swipe->dispatch(touch);
    EXPECT_TRUE(alive(bystander)) << "not of the target categories";
    const float health = defenseOf(victim)->getHealth();
    touch.other = victim;
    swipe->dispatch(touch);
    swipe->dispatch(touch);
    EXPECT_FLOAT_EQ(defenseOf(victim)->getHealth(), health - 1.0f) << "one hit per attack";

    // The sweep reaches the far side: the hand recovers and may be caught again.
    swipe->dispatch(EntityEvent(StringHash("SteerDone")));
    EXPECT_FALSE(swipe->hasAnyCategory(categories::RAY_IGNORE));
    EXPECT_FLOAT_EQ(hand->getActiveDamage(), -1.0f);
    EXPECT_TRUE(Component_GhostTrap::isTrappable(*swipe));
    // The test did not call afterAttack here; the hand's recovery brought the boss to its rest.
    EXPECT_EQ(boss->getCurrentState()->id(), kWait) << "the boss rests after the attack";
}

// For a slam the first SteerDone means the top is reached and starts the drop, while for a swipe
// it ends the attack. Damage is therefore off while rising, 2 while falling and off again on the
// ground.
TEST_F(GhostBossBoard, ASlamRisesDropsAndEndsOnTheGround)
{
    run(3.1f);
    boss->engageTarget(victim);
    Entity* slam = nullptr;
    for (Entity* hand : boss->getControlledHands())
        if (handOf(hand)->getMode() == Component_GhostBossHand::SLAM) slam = hand;
    ASSERT_NE(slam, nullptr);
    Component_GhostBossHand* hand = handOf(slam);
    hand->startAttack();
    EXPECT_LT(hand->getActiveDamage(), 0.0f) << "rising hurts nobody";
    slam->dispatch(EntityEvent(StringHash("SteerDone"))); // risen: the drop
    EXPECT_FLOAT_EQ(hand->getActiveDamage(), 2.0f);

    // A side bump does not end it; landing on cells does.
    grid->addParticle(5, 5, StringHash("Sand"));
    EventCollision ground;
    // A real cell from the grid stands in for the ground; the event names a particle and no other
    // entity, which is how landing differs from touching a victim.
    ground.particle = grid->getParticle(5, 5);
    ground.side = EventCollision::Left;
    slam->dispatch(ground);
    EXPECT_FLOAT_EQ(hand->getActiveDamage(), 2.0f);
    ground.side = EventCollision::Bottom;
    slam->dispatch(ground);
    EXPECT_FLOAT_EQ(hand->getActiveDamage(), -1.0f);
    EXPECT_TRUE(hand->isHitDone());
}

// The boss is new and the clock has not run, so the head has no hands when firing starts.
TEST_F(GhostBossBoard, TheHuntersBeamHurtsTheHeadOnlyWhileItHasNoHands)
{
    // The hunter's real ray gun, fired straight ahead at the head (held in place).
    Entity* hunter = place("GhostHunter", 20.0f, 2.0f);
    ASSERT_NE(hunter, nullptr);
    auto* ray = componentOf<Component_RayLauncher>(*hunter, "RayLauncher");
    ASSERT_NE(ray, nullptr);
    ray->facingRight = true;
    // Nobody steers him: his buttons would let go of the beam at once.
    hunter->setComponentEnabled(StringHash("Controllable"), false);
    hunter->setComponentEnabled(StringHash("Physics"), false);
    head->setComponentEnabled(StringHash("Physics"), false);
    // Eight cells to the right of the hunter and near his height, in the direction facingRight
    // gives the beam.
    head->setPosition(28.0f, 0.0f);
    Component_Defense* defense = defenseOf(head);
    const float before = defense->getHealth();
    ray->startFiring();
    // Handless, it takes the beam fully, until it has lost more than 2 health: then its hands
    // come back at once, well before their 3 seconds.
    float waited = 0.0f;
    // Ends as soon as hands appear. A wait below 2.9 s proves the damage brought them back, since
    // time alone would need 3 s.
    for (; waited < 3.0f && boss->countHands() == 0; waited += DT) step(DT);
    ASSERT_EQ(boss->countHands(), 2u);
    EXPECT_LT(waited, 2.9f);
    EXPECT_LT(defense->getHealth(), before - 2.0f) << "a handless head takes the beam fully";
    const float shielded = defense->getHealth();
    // The beam is never stopped, so half a second of unchanged health shows the resistance at work
    // and not a pause in firing.
    run(0.5f);
    EXPECT_FLOAT_EQ(defense->getHealth(), shielded) << "its hands' resistance leaves the beam's touch too weak";
}
