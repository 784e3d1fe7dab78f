/*
 * Checks the melee swing from its start to its end: which targets it strikes, what it does to them
 * and which effects appear. A typical test starts a swing with startAttack(), sets its timer
 * attackCount to the moment of interest and then reports a target through a named sensor, so no
 * real contact has to be arranged. Tests about the timeline let the clock run with runTo()
 * instead. Tables of cases share one board, so each row removes its entities before the next
 * begins. The later tests cover saving in mid-swing, actions tied to a swing, the player's buttons
 * and templates with missing parts.
 */
#include <memory>

#include "CombatTestSupport.h"
#include "components/combat/AttackButtonHandlers.h"
#include "foundation/Random.h"
#include "support/LogCapture.h"

using namespace combattest;

namespace {

// A seed after which the next rand() gives exactly the value.
uint32_t seedGiving(int value)
{
    // Tries seeds one after another until the first draw matches. The search leaves the generator
    // used up, so the caller has to seed again with the result just before the draw it wants to
    // control.
    for (uint32_t seed = 1; seed < 50000000u; ++seed) {
        qz::tools::srand(seed);
        if (qz::tools::rand() == value) return seed;
    }
    // Zero means that no seed was found; it cannot be mistaken for a result because the search
    // begins at 1.
    return 0;
}

} // namespace

// Gives the tests their suite name; the board and the helpers come from CombatBoard.
class Attack : public CombatBoard {};

// Which sensed entities a swing hits: only what the facing side's sensor reports, inside the
// hit window, of another type unless friendly fire is on.
TEST_F(Attack, HitsOnlyWhatTheFacingSensorReportsInsideTheWindow)
{
    struct Case {
        const char* what;
        float at;
        const char* sensor;
        bool sameType;
        bool friendlyFire;
        bool hits;
    };
    // The first row hits, and each refused row differs from it in one condition. The window is
    // open at 0.2, not yet at 0.05, and already closed at exactly 0.5. The last row repeats the
    // own-type case with friendly fire to show that this alone lifts the refusal.
    const Case cases[] = {
        {"in the window, facing sensor", 0.2f, "AttackSensorR", false, false, true},
        {"during the wind-up", 0.05f, "AttackSensorR", false, false, false},
        {"at the window's end", 0.5f, "AttackSensorR", false, false, false},
        {"the sensor behind", 0.2f, "AttackSensorL", false, false, false},
        {"own type", 0.2f, "AttackSensorR", true, false, false},
        {"own type with friendly fire", 0.2f, "AttackSensorR", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Component_Attack* attack = knight(10.0f, 3.0f);
        attack->friendlyFire = c.friendlyFire;
        Entity* target = c.sameType ? place("Knight", 12.0f, 3.0f) : place("Dummy", 12.0f, 3.0f);
        auto* defense = componentOf<Component_Defense>(*target, "Defense");
        const float before = defense->getHealth();
        // The direction 1 turns the knight to the right, which makes "AttackSensorR" the facing
        // sensor and "AttackSensorL" the one behind.
        attack->startAttack(1.0f, 0.0f, DT);
        ASSERT_TRUE(attack->attacking);
        // Moves the swing straight to the moment under test. It must follow startAttack(), which
        // begins the swing's timing itself.
        attack->attackCount = c.at;
        sense(attack, target, c.sensor);
        // Only whether health was lost is compared, because the two kinds of target need not start
        // with the same amount.
        EXPECT_EQ(defense->getHealth() < before, c.hits);
        // A knight left standing would still be on the board, at the same place, when the next row
        // puts down its own.
        attack->getOwner()->remove(removal_causes::arbitrary);
        target->remove(removal_causes::arbitrary);
        manager->flushPending();
    }
}

TEST_F(Attack, TheChanceDrawOfExactly32767MissesEvenAtChanceOne)
{
    Component_Attack* attack = knight();
    Component_Defense* target = dummy(12.0f);
    const uint32_t seed = seedGiving(32767);
    ASSERT_NE(seed, 0u);
    attack->startAttack(1.0f, 0.0f, DT);
    attack->attackCount = 0.2f;
    // Seeded after the swing has started and directly before the contact, so that no other draw
    // can use up the 32767 meant for the chance.
    qz::tools::srand(seed);
    sense(attack, target->getOwner());
    // 5 is the dummy's full health: the blow missed entirely, and no hit effect was shown either.
    EXPECT_FLOAT_EQ(target->getHealth(), 5.0f);
    EXPECT_EQ(hitEffects(), 0u);
}

// Knock-back pushes through the target's physics only when its squared length passes 0.1.
TEST_F(Attack, KnockbackPushesAwayFromTheAttackerAboveTheThreshold)
{
    struct Case {
        float x, y;
        bool pushes;
    };
    // 0.3 and 0.2 give 0.09 + 0.04 = 0.13, above the limit of 0.1, so the push happens. 0.2 and
    // 0.2 give 0.04 + 0.04 = 0.08, so it does not.
    for (const Case& c : {Case{0.3f, 0.2f, true}, Case{0.2f, 0.2f, false}}) {
        SCOPED_TRACE(c.x);
        Component_Attack* attack = knight(10.0f, 3.0f);
        attack->knockback = cocos2d::Vec2(c.x, c.y);
        Component_Defense* target = dummy(12.0f);
        Component_Physics* physics = physicsOf(target->getOwner());
        // Cleared so that the speed read below comes from the blow alone.
        physics->nextVel = cocos2d::Vec2(0.0f, 0.0f);
        attack->startAttack(1.0f, 0.0f, DT);
        attack->attackCount = 0.2f;
        sense(attack, target->getOwner());
        // The damage does not depend on the push: the dummy goes from 5 to 4 in both rows.
        EXPECT_FLOAT_EQ(target->getHealth(), 4.0f);
        // The target stands to the right of the attacker, so pushing away keeps the horizontal
        // part positive.
        EXPECT_FLOAT_EQ(physics->nextVel.x, c.pushes ? c.x : 0.0f);
        EXPECT_FLOAT_EQ(physics->nextVel.y, c.pushes ? c.y : 0.0f);
        attack->getOwner()->remove(removal_causes::arbitrary);
        target->getOwner()->remove(removal_causes::arbitrary);
        manager->flushPending();
    }
}

// A target that blocks while its own swing is strictly inside its tank window makes the
// attacker show the false hit; at the window's very start the hit is an ordinary one.
TEST_F(Attack, TankWindowShowsTheFalseHitOnlyStrictlyInside)
{
    struct Case {
        float targetTimer;
        bool falseHit;
    };
    // The tank window runs from 0.2 to 0.4. A timer of 0.3 lies inside it, while 0.2 is its edge
    // and does not count.
    for (const Case& c : {Case{0.3f, true}, Case{0.2f, false}}) {
        SCOPED_TRACE(c.targetTimer);
        Component_Attack* attack = knight(10.0f, 3.0f);
        Component_Attack* tank = knight(12.0f, 3.0f);
        tank->getOwner()->addCategories(categories::ENEMY);
        componentOf<Component_Defense>(*tank->getOwner(), "Defense")->tankWhileAttaking = true;
        tank->tankTimeStart = 0.2f;
        tank->tankTimeEnd = 0.4f;
        // The target's swing is set by hand and not started, so its timer stays at exactly the
        // value of the row.
        tank->attacking = true;
        tank->attackCount = c.targetTimer;
        // Attacker and target are both knights, and without this a swing passes over its own type.
        attack->friendlyFire = true;
        attack->startAttack(1.0f, 0.0f, DT);
        attack->attackCount = 0.2f;
        sense(attack, tank->getOwner());
        // The two effects exclude each other: a blocked blow shows the false hit and no ordinary
        // one, and the other way round.
        EXPECT_EQ(count({"Effect_FalseHit"}), c.falseHit ? 1u : 0u);
        EXPECT_EQ(hitEffects(), c.falseHit ? 0u : 1u);
        // The effects are removed along with the knights because they are counted over the whole
        // board; a false hit left from the first row would spoil the zero expected in the second.
        for (Entity* e : manager->getEntitiesByTypes({StringHash("Knight"), StringHash("Effect_FalseHit"),
                                                      StringHash("Effect_Hit1"), StringHash("Effect_Hit2"),
                                                      StringHash("Effect_Hit3")},
                                                     true))
            e->remove(removal_causes::arbitrary);
        manager->flushPending();
    }
}

TEST_F(Attack, ATargetThatTakesNoDamageShowsOneNoDamageEffectPerSwing)
{
    Component_Attack* attack = knight();
    Component_Defense* target = dummy(12.0f);
    // Far above the single point that a knight's blow takes from a dummy in the other tests, so
    // nothing gets through.
    target->defense = 10.0f;
    for (int swing = 1; swing <= 2; ++swing) {
        attack->startAttack(1.0f, 0.0f, DT);
        attack->attackCount = 0.2f;
        // The target is reported twice within one swing but may count only once. The effects add
        // up over the board, so one is expected after the first swing and two after the second.
        sense(attack, target->getOwner());
        sense(attack, target->getOwner());
        EXPECT_EQ(noDamageEffects(), static_cast<std::size_t>(swing));
        EXPECT_EQ(hitEffects(), 0u);
        // Runs past the end of the swing. A start while a swing is still going is ignored, so
        // without this the second round would not be a new swing.
        runTo(attack, 0.8f);
        ASSERT_FALSE(attack->attacking);
    }
}

TEST_F(Attack, ActivableTargetsAreActivatedEvenWithoutDefense)
{
    // The lever has no Defense component, which a blow would otherwise need to do anything to it.
    addTemplate(R"({"type": "Lever", "properties": {"categories": ["ACTIVABLE", "ENEMY"]},
        "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]}]})");
    Component_Attack* attack = knight();
    Entity* lever = place("Lever", 12.0f, 3.0f);
    ActivationLog log;
    log.watch(lever);
    attack->startAttack(1.0f, 0.0f, DT);
    attack->attackCount = 0.2f;
    sense(attack, lever);
    ASSERT_EQ(log.activators.size(), 1u);
    // The lever is told who struck it, and it is activated once without showing a hit or a
    // no-damage effect.
    EXPECT_EQ(log.activators[0], attack->getOwner());
    EXPECT_EQ(hitEffects() + noDamageEffects(), 0u);
}

TEST_F(Attack, TheTimelineEndsWithAttackEndAndAStartDuringASwingChangesNothing)
{
    Component_Attack* attack = knight();
    EventCounter ends;
    ends.watch(attack->getOwner(), attack_names::attackEnd);
    attack->startAttack(1.0f, 0.0f, DT);
    runTo(attack, 0.3f);
    const float t = attack->attackCount;
    // Asks for the opposite direction on purpose: neither the timer nor the facing may change
    // while the first swing is running.
    attack->startAttack(-1.0f, 0.0f, DT);
    EXPECT_FLOAT_EQ(attack->attackCount, t);
    EXPECT_TRUE(attack->getOwner()->isFacingRight());
    // The swing is still on at 0.65 and over by 0.75, so its end lies between the two, and the end
    // event comes exactly once.
    runTo(attack, 0.65f);
    EXPECT_TRUE(attack->attacking);
    runTo(attack, 0.75f);
    EXPECT_FALSE(attack->attacking);
    EXPECT_EQ(ends.seen, 1);
    // The counter is a local object that dies before the entity does, so it has to be taken off
    // the entity's listeners first.
    attack->getOwner()->removeListener(&ends);
}

TEST_F(Attack, StopAttackCutsTheSwingShortWithoutAttackEnd)
{
    Component_Attack* attack = knight();
    EventCounter ends;
    ends.watch(attack->getOwner(), attack_names::attackEnd);
    attack->startAttack(1.0f, 0.0f, DT);
    attack->stopAttack();
    EXPECT_FALSE(attack->attacking);
    // Stopping sets the timer to the end of the attack time and clears the flag together. With the
    // flag down, letting the clock run on to 2.0 does not raise the end event later.
    EXPECT_FLOAT_EQ(attack->attackCount, attack->attackTimeEnd);
    runTo(attack, 2.0f);
    EXPECT_EQ(ends.seen, 0);
    attack->getOwner()->removeListener(&ends);
}

TEST_F(Attack, AJumpAttackStartedInTheAirOnlyForgetsItsTargets)
{
    Component_Attack* attack = knight(10.0f, 12.0f);
    attack->jump = true;
    // Confirms the starting condition: at height 12 the knight is above the ground, and on the
    // ground the same call would not show this case.
    ASSERT_FALSE(Component_Motion::get(attack->getOwner())->isOnGround());
    attack->startAttack(1.0f, 0.0f, DT);
    EXPECT_FALSE(attack->attacking);
    EXPECT_TRUE(attack->getHitTargets().empty());
}

// A world saved mid-swing resumes the timer, re-arms only the actions still due and drops
// the earthquake only when its time had not come.
TEST_F(Attack, SavedMidSwingResumesWithItsArmedActionsAndPendingQuake)
{
    struct Case {
        float savedAt;
        bool soundArmed;
        bool quakePending;
    };
    // The sound is due at 0.3 and the earthquake at 0.5. Saved at 0.2 both are still to come, at
    // 0.4 only the earthquake, and at 0.6 neither.
    for (const Case& c : {Case{0.2f, true, true}, Case{0.4f, false, true}, Case{0.6f, false, false}}) {
        SCOPED_TRACE(c.savedAt);
        Component_Attack* attack =
            knight(10.0f, 3.0f,
                   R"({"attackSoundTime": 0.3, "removeCategories": ["ENEMY"], "earthquakeToDrop": "Quake",
                       "earthquakeTime": 0.5, "attackTimeEnd": 1.0, "recoverTime": 0.5})");
        attack->startAttack(1.0f, 0.0f, DT);
        runTo(attack, c.savedAt);
        std::unique_ptr<JSONNode> saved(attack->serialize());
        // The list of armed actions is written only when there is one, so its absence already says
        // that the sound has been played.
        EXPECT_EQ(saved->get("execActions") != nullptr, c.soundArmed);

        // This knight is placed without the extra settings, so its actions, its times and its
        // earthquake can only come from the saved data.
        Component_Attack* loaded = knight(20.0f, 3.0f);
        ASSERT_TRUE(loaded->deserialize(saved.get()));
        EXPECT_TRUE(loaded->attacking);
        EXPECT_FLOAT_EQ(loaded->attackCount, attack->attackCount);
        EXPECT_EQ(loaded->isEarthquakePending(), c.quakePending);
        // Only the sound can still be armed. The action that removes categories did its work at
        // the start of the swing and must not be due a second time.
        EXPECT_EQ(loaded->getArmedActions().size(), c.soundArmed ? 1u : 0u);
        if (c.soundArmed) {
            EXPECT_EQ(loaded->getArmedActions()[0]->typeName(), StringHash("Sound"));
        }
        // Both actions survive the loading in every row; what changes is whether the sound waits
        // among the armed ones or has moved to the idle ones.
        EXPECT_EQ(loaded->getIdleActions().size() + loaded->getArmedActions().size(), 2u);
        attack->getOwner()->remove(removal_causes::arbitrary);
        loaded->getOwner()->remove(removal_causes::arbitrary);
        manager->flushPending();
    }
}

// "removeCategories" (its RemoveCategoriesAttackAction) takes the categories off the attacker
// for its swing (a charging brute is no ENEMY to what senses enemies while it swings) and gives
// them back when the swing ends.
TEST_F(Attack, RemoveCategoriesTakesThemForTheSwingAndGivesThemBack)
{
    Component_Attack* attack =
        knight(10.0f, 3.0f, R"({"removeCategories": ["ENEMY"], "attackTimeEnd": 1.0, "recoverTime": 0.5})");
    ASSERT_NE(attack, nullptr);
    Entity* owner = attack->getOwner();
    std::unique_ptr<JSONNode> names(JSONNode::parse(R"(["ENEMY"])"));
    // Turns the name into a mask with the entity's own reader, so the test does not depend on the
    // value of the bit.
    const CategoryMask enemy = Entity::categoriesFromJSON(names.get());
    // The knight is given the category first, otherwise there would be nothing to take away or to
    // give back.
    owner->addCategories(enemy);
    ASSERT_TRUE(owner->hasAnyCategory(enemy));

    attack->startAttack(1.0f, 0.0f, DT);
    runTo(attack, 0.2f);
    EXPECT_TRUE(attack->attacking);
    EXPECT_TRUE(owner->hasNoCategory(enemy));
    // 1.7 is beyond the attack time of 1.0 and the recovery of 0.5 together, so the swing is
    // certainly over.
    runTo(attack, 1.7f);
    EXPECT_FALSE(attack->attacking);
    EXPECT_TRUE(owner->hasAnyCategory(enemy));

    // The action is saved with the component, under its own key.
    std::unique_ptr<JSONNode> saved(attack->serialize());
    ASSERT_NE(saved->get("removeCategories"), nullptr);
    EXPECT_EQ(Entity::categoriesFromJSON(saved->get("removeCategories")), enemy);
}

TEST_F(Attack, TheAttackButtonSwingsTheWayTheEntityFacesAndStompJumpsOnTheGround)
{
    // The handlers are made by name, and the casts below check that each name yields its own kind.
    std::unique_ptr<ControllableButtonHandler> swing = ControllableButtonHandler::create("Attack");
    std::unique_ptr<ControllableButtonHandler> stomp = ControllableButtonHandler::create("Stomp");
    ASSERT_NE(dynamic_cast<AttackButtonHandler*>(swing.get()), nullptr);
    ASSERT_NE(dynamic_cast<StompButtonHandler*>(stomp.get()), nullptr);
    Component_Attack* attack = knight();
    Component_Motion* motion = Component_Motion::get(attack->getOwner());
    // Turned to the left because a press passes no direction: the swing has to take it from the
    // entity, and a fixed "right" would be noticed.
    motion->facingRight = false;
    swing->attach(attack->getOwner());
    swing->press();
    EXPECT_TRUE(attack->attacking);
    EXPECT_FALSE(attack->getOwner()->isFacingRight());

    stomp->attach(attack->getOwner());
    // The swing of the first handler is still going on, and the stomp asks for its jump all the
    // same. The request lasts as long as the button is held and is withdrawn on release.
    stomp->press();
    EXPECT_TRUE(motion->shouldJump);
    stomp->release();
    EXPECT_FALSE(motion->shouldJump);
}

// A template whose attack names sensors it lacks, on a sheet without attack frames: one line
// for each, once; the swing then hits nothing on the side without its sensor.
TEST_F(Attack, MissingSensorsAndFramesAreReportedOnceAndThatSideHitsNothing)
{
    // The left sensor is present under the name the attack expects, while the right one is renamed
    // to "Claw", which no sensor carries. The sheet shows a run and has no "Attack0" frame.
    addTemplate(R"({"type": "Blind",
        "components": [{"type": "HitBox", "rect": [0, 0, 2, 3]}, {"type": "Physics", "canBeBuried": 0},
            {"type": "Render", "pfg": "GameResources/Graphics/Entities/Effect_Run.pfg", "frame": "Run0"},
            {"type": "Animation", "animID": "Run", "frameRate": 0.1},
            {"type": "Motion", "_facingRight": 1},
            {"type": "Sensor", "id": "AttackSensorL", "rectShaped": 1, "offsetX": -1, "offsetY": 0,
             "width": 1, "height": 1, "categories": ["ENEMY"]},
            {"type": "Attack", "rightSensorId": "Claw"}]})");
    testsupport::LogCapture log;
    Entity* blind = place("Blind", 10.0f, 3.0f);
    ASSERT_NE(blind, nullptr);
    EXPECT_EQ(log.count("[Attack] Blind: no sensor \"Claw\""), 1) << log.raw();
    // Counting by the common beginning of the message shows that "Claw" is the only sensor
    // reported.
    EXPECT_EQ(log.count("[Attack] Blind: no sensor"), 1) << "the left sensor is there";
    EXPECT_EQ(log.count("[Attack] Blind: no frame \"Attack0\""), 1) << log.raw();
    // Announces the board a second time, which must not repeat the check: the total stays at two
    // lines, one for the sensor and one for the frame.
    blind->dispatch(EventBoardReady(board.get(), &board_ready_reasons::Created));
    EXPECT_EQ(log.count("[Attack] Blind:"), 2) << "said once";

    auto* attack = componentOf<Component_Attack>(*blind, "Attack");
    Component_Defense* target = dummy(12.5f);
    attack->startAttack(1.0f, 0.0f, DT);
    runTo(attack, 0.2f);
    // Only a sensor named "Claw" could report the right side; none exists, so nothing does.
    sense(attack, target->getOwner(), "AttackSensorR");
    // The swing itself still runs without its right sensor; it just never accepts a contact on
    // that side, so the dummy keeps its full health of 5.
    EXPECT_FLOAT_EQ(target->getHealth(), 5.0f);
    EXPECT_EQ(hitEffects(), 0u);
}
