// The dinosaurs of the open world: the charge at one target, grazing on mud, heavy steps, the
// spinosaurus's brain, and the triceratops and brachiosaurus that fight back.
#include <gtest/gtest.h>

#include "DinoTestSupport.h"
#include "components/body/Component_MovementH.h"
#include "components/combat/Component_Attack.h"
#include "components/creatures/Component_WalkAndAttackTarget.h"
#include "components/dinosaurs/Component_DinoCharge.h"
#include "components/dinosaurs/Component_DinoPasture.h"
#include "components/dinosaurs/Component_MonsterStep.h"
#include "components/dinosaurs/Component_Spinosaurus.h"
#include "components/dinosaurs/DinoFighters.h"
#include "entities/Component_Removal.h"
#include "support/LogCapture.h"
#include "world/GridTypes.h"

namespace {

using dinotest::componentOf;
using dinotest::DinoBoard;
using dinotest::JSONNode;

// Builds small dinosaurs from templates on a test board and drives their components by hand
// instead of letting a game loop run. Tests place an entity, dispatch the events that would come
// from animations, sensors, collisions or hits, call update with chosen times, and then read the
// component's state. The charge, the pasture and the fighters share one entity, so an event sent
// to it can switch one component off and another on. Removing a target takes effect only after the
// manager flushes its pending removals.
class DinoGrazers : public DinoBoard {
protected:
    void SetUp() override
    {
        DinoBoard::SetUp();
        // The attack component is registered as the real class before the templates are added,
        // because the spinosaurus tests read and clear the attacking flag of its Bite and Tail
        // attacks.
        entitytest::replaceTestComponent("Attack", [] { return new Component_Attack(); });
        // The box is 4 cells wide, so the centre lies 2 cells right of the position; the expected
        // charge and pasture numbers below depend on that. DinoCharge and its "Charge" sensor
        // start disabled and are switched on by setTarget and by the charge itself, while
        // DinoPasture starts enabled.
        addTemplate(R"({"type": "TestTrike", "properties": {"categories": ["ANIMAL"]},
            "components": [{"type": "HitBox", "rect": [0, 0, 4, 3]}, {"type": "Physics", "canBeBuried": 0},
                {"type": "Motion", "canWalk": 1, "groundMaxSpeed": 0.5},
                {"type": "Render", "pfg": "GameResources/Graphics/Entities/Triceratops.pfg", "frame": "Walk0",
                 "scale": 0.125},
                {"type": "Animation"},
                {"type": "Defense", "maxHealth": 5, "invulnTime": 0}, {"type": "Animal", "enabled": 0},
                {"type": "Sensor", "id": "Charge", "enabled": 0, "rectShaped": 1, "offsetX": 1, "offsetY": 0,
                 "width": 0.25, "height": 1, "categories": ["HUMAN", "ANIMAL"]},
                {"type": "Sensor", "id": "DetectVegetal", "rectShaped": 1, "offsetX": 0, "offsetY": 0,
                 "width": 1, "height": 1, "categories": ["VEGETAL"]},
                {"type": "DinoCharge", "enabled": 0, "maxChargeDist": 20, "cooldownTime": 2, "damage": 2},
                {"type": "DinoPasture"}, {"type": "Triceratops"}]})");
        // WalkAttackTarget starts disabled and gets its target from the hit that Brachyosaurus
        // handles; grazing is on until then.
        addTemplate(R"({"type": "TestBrachio", "properties": {"categories": ["ANIMAL"]},
            "components": [{"type": "HitBox", "rect": [0, 0, 4, 6]}, {"type": "Physics", "canBeBuried": 0},
                {"type": "Motion", "canWalk": 1}, {"type": "Animation"}, {"type": "Animal", "enabled": 0},
                {"type": "Defense", "maxHealth": 8, "invulnTime": 0},
                {"type": "WalkAttackTarget", "enabled": 0}, {"type": "DinoPasture"}, {"type": "Brachyosaurus"}]})");
        // Damage is 0 so that a step shows up purely as a push, and the knockback predicate
        // accepts ANIMAL alone, which lets one test tell an accepted entity from a refused one
        // under the same foot.
        addTemplate(R"({"type": "TestStepper", "components": [{"type": "HitBox", "rect": [0, 0, 26, 8]},
                {"type": "Animation"}, {"type": "MonsterStep", "damage": 0, "knockback": [2, 1],
                 "canKnockback": {"type": "HasCategory", "categories": ["ANIMAL"]}}]})");
        // The walking speed of 0.2 differs on purpose from the pursuit speed of 0.5 expected
        // later, so a change of speed is visible. The sensor ids must match the names in the two
        // Attack entries, and the "Detect" sensor starts disabled because the brain turns it on
        // while watching.
        addTemplate(R"({"type": "TestSpino", "properties": {"categories": ["ENEMY"]},
            "components": [{"type": "HitBox", "rect": [0, 0, 8, 5]}, {"type": "Physics", "canBeBuried": 0},
                {"type": "Motion", "canWalk": 1, "groundMaxSpeed": 0.2}, {"type": "MovementH"},
                {"type": "Render", "pfg": "GameResources/Graphics/Entities/Spinosaurus.pfg", "frame": "Walk0",
                 "scale": 0.125},
                {"type": "Animation", "frameRate": 0.1}, {"type": "Defense", "maxHealth": 10, "invulnTime": 0},
                {"type": "Sensor", "id": "Detect", "enabled": 0, "rectShaped": 1, "offsetX": -2, "offsetY": 0,
                 "width": 5, "height": 1, "categories": ["HUMAN", "ANIMAL"]},
                {"type": "Sensor", "id": "BiteSensorL", "enabled": 0, "rectShaped": 1, "offsetX": -0.25,
                 "offsetY": 0, "width": 0.25, "height": 1, "categories": ["HUMAN", "ANIMAL"]},
                {"type": "Sensor", "id": "BiteSensorR", "enabled": 0, "rectShaped": 1, "offsetX": 1,
                 "offsetY": 0, "width": 0.25, "height": 1, "categories": ["HUMAN", "ANIMAL"]},
                {"type": "Sensor", "id": "TailSensorL", "enabled": 0, "rectShaped": 1, "offsetX": -1,
                 "offsetY": 0, "width": 1, "height": 1, "categories": ["HUMAN", "ANIMAL"]},
                {"type": "Sensor", "id": "TailSensorR", "enabled": 0, "rectShaped": 1, "offsetX": 1,
                 "offsetY": 0, "width": 1, "height": 1, "categories": ["HUMAN", "ANIMAL"]},
                {"type": "Attack", "attackID": "Bite", "leftSensorId": "BiteSensorL",
                 "rightSensorId": "BiteSensorR", "attackRange": 2, "attackTimeStart": 0.1,
                 "attackTimeEnd": 0.5},
                {"type": "Attack", "attackID": "Tail", "leftSensorId": "TailSensorL",
                 "rightSensorId": "TailSensorR", "attackRange": 6, "attackTimeStart": 0.1,
                 "attackTimeEnd": 0.5},
                {"type": "MonsterStep", "enabled": 0}, {"type": "Spinosaurus"}]})");
    }
    static Component_DinoCharge* chargeOf(Entity* e) { return componentOf<Component_DinoCharge>(*e, "DinoCharge"); }
    static Component_DinoPasture* pastureOf(Entity* e) { return componentOf<Component_DinoPasture>(*e, "DinoPasture"); }
    // Stands in for the end of an animation. The charge and the pasture move on by animation name,
    // so passing "PreCharge", "EndCharge" or "Pasture" steps their state machines without playing
    // any frames.
    static void ended(Entity* e, const char* name)
    {
        EventAnimationEnded event;
        event.animID = name;
        e->dispatch(event);
    }
    // The floor from x0 to x1 as dark stone, a solid element that heavy steps land on.
    void solidFloor(int x0, int x1)
    {
        // Both ends are included: solidFloor(18, 27) fills ten columns, the exact width of the
        // footprint tested with it. Rows 0 and 1 are filled, so an entity placed at y 2 stands
        // right on top. The old cell is cleared before the new material is painted.
        for (int x = x0; x <= x1; ++x)
            for (int y = 0; y <= 1; ++y) {
                grid->removeParticleAt(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
                paint(x, y, x, y, "DarkStone");
            }
    }
    // Sends the hurt event straight to the entity, with no attack or projectile involved, so a
    // test decides exactly when a hit arrives and who is named as its source.
    static void hurtBy(Entity* e, Entity* source)
    {
        EventHurt hit;
        hit.damage = 1.0f;
        hit.source = source;
        e->dispatch(hit);
    }
};

// ---------------------------------------------------------------- the charge

TEST_F(DinoGrazers, ChargeRunsFromPreChargeToCooldownAgainstOneTarget)
{
    Entity* trike = place("TestTrike", 20.0f, 2.0f);
    Entity* hero = place("DinoTestHero", 40.0f, 2.0f);
    Component_DinoCharge* charge = chargeOf(trike);
    // Setting the target is what starts the cycle: it enables the component, enters FacingTarget
    // and switches "Animal" off, so the ordinary animal behaviour does not run during the charge.
    charge->setTarget(hero);
    EXPECT_TRUE(charge->isEnabled());
    EXPECT_EQ(charge->state, Component_DinoCharge::FacingTarget);
    EXPECT_FALSE(trike->getComponent(StringHash("Animal"))->isEnabled());
    // The huge count makes the dinosaur practically invulnerable from the first phase on; it is
    // taken back when "EndCharge" finishes, as checked further down.
    EXPECT_GT(defenseOf(trike)->invulnCount, 1.0e6f);
    // Hits while facing the target are not counted.
    hurtBy(trike, hero);
    EXPECT_EQ(charge->hurtCount, 0);
    ended(trike, "PreCharge");
    ASSERT_EQ(charge->state, Component_DinoCharge::Charging);
    EXPECT_EQ(charge->chargeDir, 1.0f);
    // The trike's centre is 20 + 2 = 22, and maxChargeDist 20 gives 22 + 20 = 42. The charge
    // therefore aims past the hero at 40 and does not stop at its position.
    EXPECT_FLOAT_EQ(charge->chargeXDestination, 42.0f);
    EXPECT_TRUE(Component_Sensor::findById(trike, StringHash("Charge"))->isEnabled());
    // The hit is delivered by the sensor event, matched by the id "Charge". Touching the target
    // deals the template's damage of 2, leaving 3 health, and ends the run at once: the state
    // becomes Waiting and the sensor goes off, so one charge cannot hit again.
    EventSensed sensed;
    sensed.id = StringHash("Charge");
    sensed.entity = hero;
    trike->dispatch(sensed);
    EXPECT_FLOAT_EQ(defenseOf(hero)->getHealth(), 3.0f);
    EXPECT_EQ(charge->state, Component_DinoCharge::Waiting);
    EXPECT_FALSE(Component_Sensor::findById(trike, StringHash("Charge"))->isEnabled());
    ended(trike, "EndCharge");
    EXPECT_EQ(charge->state, Component_DinoCharge::Cooldown);
    EXPECT_FALSE(defenseOf(trike)->isInvulnerable());
    // The cooldown is 2 seconds: after 1.0 it still holds, and after 1.0 + 1.1 = 2.1 it has run
    // out. The target is still there, so the next cycle begins by facing it again.
    charge->update(1.0f);
    EXPECT_EQ(charge->state, Component_DinoCharge::Cooldown);
    charge->update(1.1f);
    EXPECT_EQ(charge->state, Component_DinoCharge::FacingTarget);
}

TEST_F(DinoGrazers, HitsWhileWaitingStartTheNextChargeAtOnce)
{
    Entity* trike = place("TestTrike", 20.0f, 2.0f);
    Entity* hero = place("DinoTestHero", 40.0f, 2.0f);
    Component_DinoCharge* charge = chargeOf(trike);
    charge->setTarget(hero);
    ended(trike, "PreCharge");
    // A wall cell on the right stops the charge.
    EventCollision wall;
    // The particle only has to be an existing floor cell; what decides is the side. The charge
    // runs to the right, so a contact on the left is ignored and one on the right ends it.
    wall.particle = grid->getParticle(0, 0);
    wall.side = EventCollision::Left;
    trike->dispatch(wall);
    EXPECT_EQ(charge->state, Component_DinoCharge::Charging);
    wall.side = EventCollision::Right;
    trike->dispatch(wall);
    ASSERT_EQ(charge->state, Component_DinoCharge::Waiting);
    // Hits are counted in Waiting, unlike in FacingTarget. The first leaves the state alone and
    // the second starts a new cycle, skipping both the "EndCharge" animation and the cooldown.
    hurtBy(trike, hero);
    EXPECT_EQ(charge->state, Component_DinoCharge::Waiting);
    hurtBy(trike, hero);
    EXPECT_EQ(charge->state, Component_DinoCharge::FacingTarget);
}

TEST_F(DinoGrazers, ChargeDestinationStaysOnTheBoardAndCoincidingCentresGiveNoDirection)
{
    Entity* trike = place("TestTrike", 86.0f, 2.0f);
    Entity* hero = place("DinoTestHero", 92.0f, 2.0f);
    Component_DinoCharge* charge = chargeOf(trike);
    charge->setTarget(hero);
    ended(trike, "PreCharge");
    // The centre is 86 + 2 = 88, so the full distance would lead to 108; the destination is
    // limited to 96 instead.
    EXPECT_FLOAT_EQ(charge->chargeXDestination, 96.0f);
    ended(trike, "EndCharge");
    Entity* trike2 = place("TestTrike", 50.0f, 2.0f);
    // The trike's centre is 50 + 2 = 52, and the hero at 51 is placed so that its centre falls on
    // the same point. The difference is zero, so the direction is 0 rather than an arbitrary side,
    // and an update in that condition must leave the state at Charging.
    Entity* hero2 = place("DinoTestHero", 51.0f, 2.0f);
    chargeOf(trike2)->setTarget(hero2);
    ended(trike2, "PreCharge");
    EXPECT_EQ(chargeOf(trike2)->chargeDir, 0.0f);
    chargeOf(trike2)->update(DT);
    EXPECT_EQ(chargeOf(trike2)->state, Component_DinoCharge::Charging);
}

TEST_F(DinoGrazers, TriceratopsChargesItsAttackerAndGrazesAgainAfterwards)
{
    Entity* trike = place("TestTrike", 20.0f, 2.0f);
    Entity* hero = place("DinoTestHero", 40.0f, 2.0f);
    Entity* other = place("DinoTestHero", 60.0f, 2.0f);
    Component_DinoPasture* pasture = pastureOf(trike);
    ASSERT_TRUE(pasture->isEnabled());
    // The hit reaches the Triceratops component, which stops the grazing and hands the attacker to
    // the charge. The two behaviours must not both be on, since each of them moves the same body.
    hurtBy(trike, hero);
    EXPECT_FALSE(pasture->isEnabled());
    EXPECT_EQ(chargeOf(trike)->getTarget(), hero);
    // A second attacker during the cycle does not take the charge over.
    pasture->setEnabled(true);
    // Grazing was switched back on by hand just before, so this shows that a hit during a running
    // cycle turns it off again even though the charge keeps its first target.
    hurtBy(trike, other);
    EXPECT_FALSE(pasture->isEnabled());
    EXPECT_EQ(chargeOf(trike)->getTarget(), hero);
    // The target goes while the dinosaur cools down: the cycle ends and the grazing resumes.
    ended(trike, "PreCharge");
    EventCollision wall;
    wall.particle = grid->getParticle(0, 0);
    wall.side = EventCollision::Right;
    trike->dispatch(wall);
    ended(trike, "EndCharge");
    ASSERT_EQ(chargeOf(trike)->state, Component_DinoCharge::Cooldown);
    hero->remove(removal_causes::died);
    // Removal is only queued by the call before; the flush carries it out, and only then does the
    // charge learn that its target is gone.
    manager->flushPending();
    EXPECT_FALSE(chargeOf(trike)->isEnabled());
    EXPECT_TRUE(pasture->isEnabled());
    // Grazing starts over from Searching instead of resuming an old walk, because the charge may
    // have carried the dinosaur away from its former range.
    EXPECT_EQ(pasture->state, Component_DinoPasture::Searching);
    // A projectile without a shooter changes nothing.
    EXPECT_EQ(attackerOf(nullptr), nullptr);
}

TEST_F(DinoGrazers, BrachiosaurusWalksToItsNewestAttacker)
{
    Entity* brachio = place("TestBrachio", 20.0f, 2.0f);
    Entity* hero = place("DinoTestHero", 40.0f, 2.0f);
    Entity* other = place("DinoTestHero", 10.0f, 2.0f);
    hurtBy(brachio, hero);
    auto* walker = Component_WalkAndAttackTarget::get(brachio);
    ASSERT_NE(walker, nullptr);
    EXPECT_EQ(walker->getTarget(), hero);
    EXPECT_FALSE(pastureOf(brachio)->isEnabled());
    // Unlike the triceratops, which keeps its first target for the whole cycle, the brachiosaurus
    // replaces the target with each new attacker tested here.
    hurtBy(brachio, other);
    EXPECT_EQ(walker->getTarget(), other);
    // The walker reports the end of its pursuit by this event, and that is the signal that turns
    // grazing back on.
    brachio->dispatch(EntityEvent(Component_WalkAndAttackTarget::END_EVENT));
    EXPECT_TRUE(pastureOf(brachio)->isEnabled());
}

// ---------------------------------------------------------------- grazing

TEST_F(DinoGrazers, MudUnderTheFeetFixesThePastureRange)
{
    // The range is the run of connected mud columns widened by 2 cells, half the box width, on
    // both sides. One cell at column 31 gives 31 - 2 = 29 and 31 + 2 = 33. Leftward, steps of
    // three rows are followed to column 29, giving 27; rightward, a step of three rows cuts the
    // run at 31, while steps of two rows reach column 33 and give 35.
    struct Case {
        const char* name;
        std::vector<std::vector<int>> mud; // cells x, y
        int from;
        int to;
    } cases[] = {
        {"one cell", {{31, 1}}, 29, 33},
        {"a slope rising three rows to the left", {{31, 1}, {30, 4}, {29, 7}}, 27, 33},
        {"a slope rising three rows to the right is cut", {{31, 1}, {32, 4}}, 29, 33},
        {"a slope rising two rows to the right", {{31, 1}, {32, 3}, {33, 5}}, 29, 35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Columns 20 to 45 are rebuilt up to row 8 for every case, since the highest mud cell lies
        // in row 7 and mud left by an earlier slope would widen the next range.
        for (int x = 20; x <= 45; ++x)
            for (int y = 0; y <= 8; ++y) {
                grid->removeParticleAt(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
                if (y <= 1) paint(x, y, x, y, "Stone");
            }
        for (const auto& m : c.mud) {
            grid->removeParticleAt(static_cast<uint32_t>(m[0]), static_cast<uint32_t>(m[1]));
            paint(m[0], m[1], m[0], m[1], "Mud");
        }
        Entity* trike = place("TestTrike", 30.0f, 2.0f);
        Component_DinoPasture* pasture = pastureOf(trike);
        ASSERT_TRUE(pasture->findGround());
        EXPECT_EQ(pasture->from, c.from);
        EXPECT_EQ(pasture->to, c.to);
        // The trike is removed and flushed before the next case, so a single grazer stands on the
        // ground when it is rebuilt.
        trike->remove(removal_causes::erased);
        manager->flushPending();
    }
}

TEST_F(DinoGrazers, GrazerWalksInsideItsRangeAndGrazesOneToThreeTimes)
{
    grid->removeParticleAt(31, 1);
    paint(31, 1, 31, 1, "Mud");
    Entity* trike = place("TestTrike", 30.0f, 2.0f);
    Component_DinoPasture* pasture = pastureOf(trike);
    // The destination is drawn at random, so it is drawn twenty times from a fresh Searching
    // state. The range 29 to 33 becomes 29.5 to 33.5 because destinations are cell centres.
    for (int run = 0; run < 20; ++run) {
        pasture->state = Component_DinoPasture::Searching;
        pasture->update(DT);
        ASSERT_EQ(pasture->state, Component_DinoPasture::Walking);
        EXPECT_GE(pasture->pastureXDestination, 29.5f);
        EXPECT_LE(pasture->pastureXDestination, 33.5f);
    }
    // Without a pasture animation the grazer arrives and stays.
    EXPECT_EQ(pasture->pastureAnimation, "Pasture");
    pasture->pastureAnimation.clear();
    // The destination is meant for the centre of the body, so subtracting half the width of 4 puts
    // the dinosaur exactly on it, and the next update counts as the arrival.
    trike->setPosition(pasture->pastureXDestination - 2.0f, 2.0f);
    pasture->update(DT);
    EXPECT_EQ(pasture->state, Component_DinoPasture::Grazing);
    // With the animation name empty, the end of "Pasture" is not taken as a finished graze, so the
    // state stays at Grazing.
    ended(trike, "Pasture");
    EXPECT_EQ(pasture->state, Component_DinoPasture::Grazing);
    // With one, the animation plays its count, then a new walk starts.
    pasture->pastureAnimation = "Pasture";
    for (int run = 0; run < 10; ++run) {
        pasture->arrive();
        // The count is read before any end event is sent, so the loop below is compared with the
        // number drawn at arrival. The limit of 5 lies above the largest allowed count of 3 and
        // keeps the loop finite if the state never changes.
        const int plays = pasture->pastureAnimCount;
        EXPECT_GE(plays, 1);
        EXPECT_LE(plays, 3);
        int ends = 0;
        while (pasture->state == Component_DinoPasture::Grazing && ends < 5) {
            ended(trike, "Pasture");
            ++ends;
        }
        EXPECT_EQ(ends, plays);
        EXPECT_EQ(pasture->state, Component_DinoPasture::Walking);
    }
    // Disabled: "Animal" keeps the entity; enabled again: searching anew.
    pasture->setEnabled(false);
    EXPECT_FALSE(Component_Sensor::findById(trike, StringHash("DetectVegetal"))->isEnabled());
    pasture->setEnabled(true);
    EXPECT_EQ(pasture->state, Component_DinoPasture::Searching);
    EXPECT_TRUE(trike->getComponent(StringHash("Animal"))->isEnabled());
}

// ---------------------------------------------------------------- heavy steps

TEST_F(DinoGrazers, FootprintIsMirroredByTheFacing)
{
    // The footprint starts 8 cells from the box's left edge and is 10 wide. Facing right its left
    // edge is 10 + 8 = 18. Facing left it is mirrored: 10 + 26 - 8 - 10 = 18, the same because a
    // box of 26 leaves 8 cells on both sides. A box of 30 is not symmetric and gives 10 + 30 - 8 -
    // 10 = 22, which proves the mirroring.
    const Component_MonsterStep::Footprint print{7, 8.0f, 0.0f, 10.0f, 6.0f};
    float r[4];
    Component_MonsterStep::placeFootprint(print, 10.0f, 2.0f, 26.0f, 1, r);
    EXPECT_FLOAT_EQ(r[0], 18.0f);
    EXPECT_FLOAT_EQ(r[1], 2.0f);
    Component_MonsterStep::placeFootprint(print, 10.0f, 2.0f, 26.0f, -1, r);
    EXPECT_FLOAT_EQ(r[0], 18.0f);
    Component_MonsterStep::placeFootprint(print, 10.0f, 2.0f, 30.0f, -1, r);
    EXPECT_FLOAT_EQ(r[0], 22.0f);
    // Stone is a powder: no ground for a step; dark stone is.
    EXPECT_FALSE(Component_MonsterStep::isSolidGround(grid, 18.0f, 2.0f, 10.0f));
    solidFloor(18, 27);
    EXPECT_TRUE(Component_MonsterStep::isSolidGround(grid, 18.0f, 2.0f, 10.0f));
    // Water fills the cells directly under a foot at y 4, so a liquid is refused just as a powder
    // is; at y 10 there is nothing below at all, which is refused too.
    paint(50, 2, 59, 3, "Water");
    EXPECT_FALSE(Component_MonsterStep::isSolidGround(grid, 50.0f, 4.0f, 10.0f));
    EXPECT_FALSE(Component_MonsterStep::isSolidGround(grid, 50.0f, 10.0f, 10.0f));
}

TEST_F(DinoGrazers, StepGainFallsWithTheDistanceFromTheViewCentre)
{
    const CellRect view{0, 0, 40, 30};
    EXPECT_FLOAT_EQ(Component_MonsterStep::gainInView(view, 20.0f, 15.0f), 1.0f);
    // The point is halfway from the centre at 20 to the right edge at 40, yet the gain is still
    // above one half.
    const float half = Component_MonsterStep::gainInView(view, 30.0f, 15.0f);
    EXPECT_GT(half, 0.5f);
    EXPECT_LT(half, 1.0f);
    EXPECT_EQ(Component_MonsterStep::gainInView(view, 40.0f, 30.0f), 0.0f);
    // A view 40 wide covers columns 0 to 39, so x 40 is already outside and silent, while the last
    // cell inside, at 39, 29, still has some gain.
    EXPECT_EQ(Component_MonsterStep::gainInView(view, 40.0f, 29.0f), 0.0f);
    EXPECT_GT(Component_MonsterStep::gainInView(view, 39.0f, 29.0f), 0.0f);
    EXPECT_EQ(Component_MonsterStep::gainInView(view, 80.0f, 15.0f), 0.0f);
}

TEST_F(DinoGrazers, StepOnFrameSevenPushesOnceThenWaitsForFrameZero)
{
    solidFloor(0, 40);
    Entity* stepper = place("TestStepper", 10.0f, 2.0f);
    auto* step = componentOf<Component_MonsterStep>(*stepper, "MonsterStep");
    auto* animation = componentOf<Component_Animation>(*stepper, "Animation");
    Entity* prey = place("DinoTestPrey", 20.0f, 2.0f);
    Entity* hero = place("DinoTestHero", 22.0f, 2.0f);
    animation->frame = 7;
    // The animation stays on frame 7 for several updates, as it does in play when a frame lasts
    // longer than a tick. The index moves to 1 on the first one and then waits for the next step's
    // frame, so the same footfall does not count three times.
    for (int i = 0; i < 3; ++i) step->update(DT);
    EXPECT_EQ(step->stepIndex, 1);
    // Damage 0 still pushes the accepted animal; the hero is not accepted.
    EXPECT_GT(physicsOf(prey)->getVelocityX(), 0.0f);
    EXPECT_FLOAT_EQ(physicsOf(hero)->getVelocityX(), 0.0f);
    animation->frame = 0;
    step->update(DT);
    // There are two steps in the cycle, at frames 7 and 0, so the index wraps back to 0 after the
    // second.
    EXPECT_EQ(step->stepIndex, 0);
    // Over empty cells the step is skipped but the index moves on.
    stepper->setPosition(10.0f, 20.0f);
    animation->frame = 7;
    // The velocity from the first push is cleared, so that any speed found afterwards could only
    // come from the step in the air.
    physicsOf(prey)->setVelocity(0.0f, 0.0f);
    step->update(DT);
    EXPECT_EQ(step->stepIndex, 1);
    EXPECT_FLOAT_EQ(physicsOf(prey)->getVelocityX(), 0.0f);
}

TEST_F(DinoGrazers, UnknownKnockbackPredicateNeverMatches)
{
    testsupport::LogCapture log;
    solidFloor(0, 40);
    Entity* stepper = place("TestStepper", 10.0f, 2.0f);
    auto* step = componentOf<Component_MonsterStep>(*stepper, "MonsterStep");
    auto* settings = JSONNode::parse(R"({"canKnockback": {"type": "Nope"}})");
    step->setTemplateNode(nullptr);
    // An unknown predicate type does not make loading fail: deserialize still returns true, logs a
    // message and leaves canKnockback null. The step then treats null as matching nobody, so the
    // prey that is pushed in the test above stays still here.
    ASSERT_TRUE(step->deserialize(settings));
    // The test owns the parsed tree and frees it before the step runs.
    delete settings;
    EXPECT_EQ(step->canKnockback, nullptr);
    EXPECT_TRUE(log.contains("[MonsterStep]"));
    Entity* prey = place("DinoTestPrey", 20.0f, 2.0f);
    componentOf<Component_Animation>(*stepper, "Animation")->frame = 7;
    step->update(DT);
    EXPECT_FLOAT_EQ(physicsOf(prey)->getVelocityX(), 0.0f);
}

// ---------------------------------------------------------------- the spinosaurus

TEST_F(DinoGrazers, SpinosaurusWalksWatchesPursuesAttacksAndPauses)
{
    Entity* spino = place("TestSpino", 20.0f, 2.0f);
    auto* brain = componentOf<Component_Spinosaurus>(*spino, "Spinosaurus");
    auto* detect = Component_Sensor::findById(spino, StringHash("Detect"));
    brain->idleWalk(1);
    EXPECT_EQ(brain->state, Component_Spinosaurus::IdleWalk);
    EXPECT_EQ(brain->hurtHandler, Component_Spinosaurus::PursueAttacker);
    // The walking time is random between 4 and 12 seconds, so the test reads the drawn value and
    // steps just past it instead of using a fixed time.
    EXPECT_GE(brain->waitTime, 4.0f);
    EXPECT_LE(brain->waitTime, 12.0f);
    EXPECT_TRUE(spino->getComponent(StringHash("MonsterStep"))->isEnabled());
    brain->update(brain->waitTime + 0.1f);
    EXPECT_EQ(brain->state, Component_Spinosaurus::Watching);
    EXPECT_TRUE(detect->isEnabled());
    // Prey seen: pursuit at its own speed.
    Entity* hero = place("DinoTestHero", 40.0f, 2.0f);
    EventSensed seen;
    seen.id = StringHash("Detect");
    seen.entity = hero;
    spino->dispatch(seen);
    ASSERT_EQ(brain->state, Component_Spinosaurus::Pursuing);
    EXPECT_EQ(brain->getTarget(), hero);
    // The hurt handler changes with the state: a hit while walking makes any attacker the target,
    // whereas in pursuit an attacker must be nearer than the current target to replace it.
    EXPECT_EQ(brain->hurtHandler, Component_Spinosaurus::CloserAttacker);
    EXPECT_FALSE(detect->isEnabled());
    EXPECT_FLOAT_EQ(Component_Motion::get(spino)->groundMaxSpeed, 0.5f);
    // A farther attacker does not turn it; a closer one does.
    Entity* far = place("DinoTestHero", 80.0f, 2.0f);
    Entity* near = place("DinoTestHero", 30.0f, 2.0f);
    // The spinosaurus's centre is 20 + 4 = 24. The attacker at 80 is much farther away than the
    // hero at 40 and is ignored; the one at 30 is closer and takes over.
    hurtBy(spino, far);
    EXPECT_EQ(brain->getTarget(), hero);
    hurtBy(spino, near);
    EXPECT_EQ(brain->getTarget(), near);
    // The attack sensor reports the target: an attack, then a pause after it ends.
    EventSensed bite;
    bite.id = StringHash("BiteSensorR");
    bite.entity = near;
    // During the attack the state is Watching again but with the CounterAttack handler, so state
    // alone does not tell an attack from plain watching. Heavy steps are switched off meanwhile.
    spino->dispatch(bite);
    EXPECT_EQ(brain->state, Component_Spinosaurus::Watching);
    EXPECT_EQ(brain->hurtHandler, Component_Spinosaurus::CounterAttack);
    EXPECT_FALSE(spino->getComponent(StringHash("MonsterStep"))->isEnabled());
    // No time passes for the attacks in this test, so both flags are cleared by hand before
    // "attackEnd" is sent; the brain then finds neither attack running and goes on to the pause.
    brain->biteAttack->attacking = false;
    brain->otherAttack->attacking = false;
    spino->dispatch(EntityEvent(StringHash("attackEnd")));
    EXPECT_EQ(brain->state, Component_Spinosaurus::Pause);
    EXPECT_EQ(brain->hurtHandler, Component_Spinosaurus::NoHandler);
    // A hit while pausing does nothing.
    hurtBy(spino, far);
    EXPECT_EQ(brain->getTarget(), near);
    // The second attack ends the series: it walks away from the target.
    brain->attackWith(brain->biteAttack);
    brain->biteAttack->attacking = false;
    spino->dispatch(EntityEvent(StringHash("attackEnd")));
    EXPECT_EQ(brain->state, Component_Spinosaurus::IdleWalk);
    // The target near stands to the right of the spinosaurus, so walking away from it means
    // direction -1.
    EXPECT_EQ(Component_MovementH::get(spino)->getDirX(), -1);
}

TEST_F(DinoGrazers, SpinosaurusTurnsAwayFromAVanishedTargetAndOnItsShooter)
{
    Entity* spino = place("TestSpino", 20.0f, 2.0f);
    auto* brain = componentOf<Component_Spinosaurus>(*spino, "Spinosaurus");
    Entity* hero = place("DinoTestHero", 40.0f, 2.0f);
    brain->idleWalk(-1);
    hurtBy(spino, hero);
    ASSERT_EQ(brain->state, Component_Spinosaurus::Pursuing);
    hero->remove(removal_causes::died);
    manager->flushPending();
    // The flush makes the brain drop its pointer to the removed hero, and it returns to walking
    // instead of pursuing an entity that no longer exists. The hero stood to the right, so the
    // walk goes left.
    EXPECT_EQ(brain->getTarget(), nullptr);
    EXPECT_EQ(brain->state, Component_Spinosaurus::IdleWalk);
    EXPECT_EQ(Component_MovementH::get(spino)->getDirX(), -1);
}

} // namespace
