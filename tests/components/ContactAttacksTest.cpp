/*
 * Puts the attack component and three contact attackers (jumping on things, timed spikes, touching
 * at speed) on a CombatBoard and checks what their hits do. Collisions and sensor contacts are
 * built by hand and dispatched straight to the attacking entity, so no test waits for real
 * movement to cause one. Timers, velocities and flags are often written directly for the same
 * reason: each case starts at the exact moment it is about. Each fixture registers its templates
 * on top of the CombatBoard setup, and the tests read the result from health, velocity,
 * categories, action lists and recorded events.
 */
#include <memory>

#include "CombatTestSupport.h"
#include "components/combat/Component_AttackOnEnter.h"
#include "components/combat/Component_JumpAttack.h"
#include "components/combat/Component_RitmicAttack.h"

using namespace combattest;

namespace {

// The edge is always the top of the other entity, whatever side is given: a box at y 10 with
// height 2 gives 12. The landing tests compare it with the jumper's bottom; the side only labels
// the contact.
EventCollision collisionWith(Entity* other, int32_t side)
{
    EventCollision hit;
    hit.other = other;
    hit.side = side;
    hit.edge = other->y + other->height;
    return hit;
}

// The id is hashed here, so tests can pass the same plain text that the template gives as its
// sensor id.
EventSensed sensedBy(const char* id, Entity* entity)
{
    EventSensed sensed;
    sensed.id = StringHash(id);
    sensed.entity = entity;
    return sensed;
}

} // namespace

class AttackActions : public CombatBoard {};

TEST_F(AttackActions, TheSoundRunsOnTheFirstStepPastItsTimeAndShortSwingsLeaveItArmed)
{
    Component_Attack* attack = knight(10.0f, 3.0f, R"({"attackSoundTime": 0.3})");
    // The sound time alone makes exactly one action, so the counts below follow that single action
    // between the idle and the armed list.
    ASSERT_EQ(attack->getIdleActions().size(), 1u);
    attack->startAttack(1.0f, 0.0f, DT);
    runTo(attack, 0.25f);
    EXPECT_EQ(attack->getArmedActions().size(), 1u);
    // One step beyond 0.3 s is enough to run the sound, and the action leaves the armed list when
    // it runs.
    runTo(attack, 0.3f + DT);
    EXPECT_EQ(attack->getArmedActions().size(), 0u);

    // A swing cut before 0.3 s never plays; the next start arms it again (still one action).
    runTo(attack, 2.0f);
    attack->startAttack(1.0f, 0.0f, DT);
    attack->update(DT);
    attack->stopAttack();
    // Stopping does not put the action back among the idle ones; it stays armed although the swing
    // is over.
    EXPECT_EQ(attack->getArmedActions().size(), 1u);
    attack->startAttack(1.0f, 0.0f, DT);
    // The sum over both lists shows that the restart neither loses the action nor adds a second
    // one, whichever list holds it at this moment.
    EXPECT_EQ(attack->getArmedActions().size() + attack->getIdleActions().size(), 1u);
}

TEST_F(AttackActions, SoundFileFallsBackFromOnAttackToTheAttackIdToTheGenericSound)
{
    struct Case {
        const char* sfx;
        const char* file;
    };
    // The cases take away one source at a time. With both keys present "on_attack" wins, then
    // "on_slash" matches the attackID "Slash", and an empty sfx object leaves the generic sound.
    const Case cases[] = {
        {R"({"on_attack": ["SFX/a.ogg"], "on_slash": ["SFX/b.ogg"]})", "SFX/a.ogg"},
        {R"({"on_slash": ["SFX/b.ogg"]})", "SFX/b.ogg"},
        {R"({})", SoundAttackAction::GENERIC_SOUND},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A new type name for each case (Slasher0, Slasher1, Slasher2) keeps one case's template
        // from standing in the way of the next.
        const std::string type = "Slasher" + std::to_string(n++);
        addTemplate(R"({"type": ")" + type + R"(", "sfx": )" + c.sfx +
                    R"(, "components": [{"type": "Attack", "attackID": "Slash"}]})");
        Entity* entity = place(type.c_str(), 5.0f, 5.0f);
        auto* attack = componentOf<Component_Attack>(*entity, "Attack");
        ASSERT_FALSE(attack->getIdleActions().empty());
        // The templates set no attackSoundTime, yet the first idle action has to be the sound, so
        // an attack gets one without asking for it.
        auto* sound = dynamic_cast<SoundAttackAction*>(attack->getIdleActions()[0].get());
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->getSound().getFile(), c.file) << c.sfx;
    }
}

TEST_F(AttackActions, CategoriesComeBackOnlyWhenASwingEndsByItself)
{
    Component_Attack* attack = knight(10.0f, 3.0f, R"({"removeCategories": ["STOMPABLE"]})");
    Entity* entity = attack->getOwner();
    // The category is given first so that the swing has something to take away.
    entity->addCategories(categories::STOMPABLE);
    attack->startAttack(1.0f, 0.0f, DT);
    attack->update(DT);
    EXPECT_FALSE(entity->hasAnyCategory(categories::STOMPABLE));
    attack->stopAttack();
    // Running on to 3 s, long after the stop, shows that the category is not merely late: a
    // stopped swing does not give it back.
    runTo(attack, 3.0f);
    EXPECT_FALSE(entity->hasAnyCategory(categories::STOMPABLE)) << "cut short: no attackEnd";
    // The category is already missing when this second swing starts, and still it is there after
    // the swing has run out. What comes back is therefore not just what this swing itself took
    // off.
    attack->startAttack(1.0f, 0.0f, DT);
    runTo(attack, 1.0f);
    EXPECT_TRUE(entity->hasAnyCategory(categories::STOMPABLE));
}

TEST_F(AttackActions, ASoundTimeBelowOneHundredthIsNotWrittenAndCopiesCarryTheActions)
{
    Component_Attack* attack = knight(10.0f, 3.0f, R"({"attackSoundTime": 0.005, "removeCategories": ["ALL"]})");
    std::unique_ptr<JSONNode> saved(attack->serialize());
    // 0.005 lies under the 0.01 limit, so the key is left out of the saved node altogether instead
    // of being written as a small number.
    EXPECT_EQ(saved->get("attackSoundTime"), nullptr);
    ASSERT_NE(saved->get("removeCategories"), nullptr);
    // The saved value is read back through the entity's own category reader, so the test depends
    // on the meaning of the mask and not on how it is spelled in JSON.
    EXPECT_EQ(Entity::categoriesFromJSON(saved->get("removeCategories")), categories::ALL);

    Component_Attack* copy = knight(20.0f, 3.0f);
    copy->onDetach();
    copy->onAttach();
    ASSERT_TRUE(attack->copyTo(copy));
    // Two actions are expected: the sound and the category removal that came over from the source.
    ASSERT_EQ(copy->getIdleActions().size(), 2u);
    copy->startAttack(1.0f, 0.0f, DT);
    copy->update(DT);
    // Either form passes: a mask with nothing in it, or one that shares no bit with ALL.
    EXPECT_TRUE(copy->getOwner()->getCategories().isEmpty() || !copy->getOwner()->hasAnyCategory(categories::ALL));
}

// Jumper has Physics and Motion while Hopper has neither, which separates what needs a moving body
// from what does not. The targets split the two categories: Shell can only be stomped, Block only
// activated, ShellBlock both. The shells have no invulnerability time, so an earlier hit cannot
// hide a later one.
class JumpAttack : public CombatBoard {
protected:
    void SetUp() override
    {
        CombatBoard::SetUp();
        addTemplate(R"({"type": "Jumper",
            "components": [{"type": "HitBox", "rect": [0, 0, 2, 3]}, {"type": "Physics", "canBeBuried": 0},
                {"type": "Motion", "_canWalk": 1, "_facingRight": 1}, {"type": "JumpAttack"}]})");
        addTemplate(R"({"type": "Hopper",
            "components": [{"type": "HitBox", "rect": [0, 0, 2, 3]}, {"type": "JumpAttack"}]})");
        addTemplate(R"({"type": "Shell", "properties": {"categories": ["STOMPABLE"]},
            "components": [{"type": "HitBox", "rect": [0, 0, 2, 2]}, {"type": "Defense", "_maxHealth": 3,
             "_invulnTime": 0}]})");
        addTemplate(R"({"type": "Block", "properties": {"categories": ["ACTIVABLE"]},
            "components": [{"type": "HitBox", "rect": [0, 0, 2, 2]}]})");
        addTemplate(R"({"type": "ShellBlock", "properties": {"categories": ["STOMPABLE", "ACTIVABLE"]},
            "components": [{"type": "HitBox", "rect": [0, 0, 2, 2]}, {"type": "Defense", "_maxHealth": 3,
             "_invulnTime": 0}]})");
    }
};

TEST_F(JumpAttack, FallingOntoAStompableAndActivableEntityBouncesTwiceActivatesAndHurts)
{
    Entity* jumper = place("Jumper", 10.0f, 12.5f);
    Entity* other = place("ShellBlock", 10.0f, 10.0f);
    ActivationLog log;
    log.watch(other);
    Component_Physics* physics = physicsOf(jumper);
    physics->velocity.y = -1.0f;
    // A single bottom contact has to do everything: one activation, one point of damage and the
    // bounce.
    jumper->dispatch(collisionWith(other, EventCollision::Bottom));
    EXPECT_EQ(log.activators.size(), 1u);
    EXPECT_FLOAT_EQ(componentOf<Component_Defense>(*other, "Defense")->getHealth(), 2.0f);
    // The jumper's bottom is at 12.5 and the top of the block at 10 + 2 = 12, so the fall of -1 is
    // cut to the remaining gap, 12 - 12.5 = -0.5.
    EXPECT_FLOAT_EQ(physics->velocity.y, -0.5f) << "slowed to the contact";
    // The bounce does not overwrite the current velocity. It waits in nextVel, with refreshVelY
    // marking it as pending, so this step can still close the gap.
    EXPECT_TRUE(physics->refreshVelY);
    EXPECT_FLOAT_EQ(physics->nextVel.y, 1.0f) << "bounced up at the plain speed";
}

TEST_F(JumpAttack, OnlyALandingFromAboveCountsAndAFallIsSlowedToTheContact)
{
    Entity* jumper = place("Jumper", 10.0f, 12.5f);
    Entity* shell = place("Shell", 10.0f, 10.0f);
    auto* defense = componentOf<Component_Defense>(*shell, "Defense");
    // The jumper is above the shell in all three rounds, so the side alone decides that nothing is
    // hurt.
    for (int32_t side : {EventCollision::Left, EventCollision::Right, EventCollision::Top}) {
        jumper->dispatch(collisionWith(shell, side));
        EXPECT_FLOAT_EQ(defense->getHealth(), 3.0f) << side;
    }
    // The shell's top sits 0.5 below the jumper: a -3 fall is slowed to -0.5 before the bounce.
    auto* jump = componentOf<Component_JumpAttack>(*jumper, "JumpAttack");
    // With both bounce speeds at zero, the check below is about the slowed fall and not about the
    // jump that follows it.
    jump->speedSimple = 0.0f;
    jump->speedJumping = 0.0f;
    Component_Physics* physics = physicsOf(jumper);
    physics->velocity.y = -3.0f;
    jumper->dispatch(collisionWith(shell, EventCollision::Bottom));
    EXPECT_FLOAT_EQ(defense->getHealth(), 2.0f);
    EXPECT_FLOAT_EQ(physics->velocity.y, -0.5f);

    // A shell whose top is even slightly above the jumper's bottom is not hurt.
    jumper->y = shell->y + shell->height - 0.01f;
    // The jumper's bottom is now at 10 + 2 - 0.01 = 11.99, just under the shell's top at 12. Even
    // a contact reported as Bottom then does not count as a landing from above.
    jumper->dispatch(collisionWith(shell, EventCollision::Bottom));
    EXPECT_FLOAT_EQ(defense->getHealth(), 2.0f);
}

TEST_F(JumpAttack, WithoutMotionItStillActivatesButNeitherBouncesNorStomps)
{
    Entity* hopper = place("Hopper", 10.0f, 12.0f);
    Entity* block = place("Block", 10.0f, 10.0f);
    Entity* shell = place("Shell", 14.0f, 10.0f);
    ActivationLog log;
    log.watch(block);
    // Activation needs only the landing and the category, so it works for an entity without
    // Physics or Motion.
    hopper->dispatch(collisionWith(block, EventCollision::Bottom));
    hopper->dispatch(collisionWith(shell, EventCollision::Bottom));
    EXPECT_EQ(log.activators.size(), 1u);
    // The shell got the same kind of bottom contact as the block but keeps its full health of 3.
    EXPECT_FLOAT_EQ(componentOf<Component_Defense>(*shell, "Defense")->getHealth(), 3.0f);
}

// The spikes run a cycle of three phases of 0.2 s: waiting until 0.2, hurting until 0.4 and
// recovering until 0.6. The tests place attackCount inside this cycle by hand. Only entities with
// the ENEMY category are targets.
class RhythmicAttack : public CombatBoard {
protected:
    void SetUp() override
    {
        CombatBoard::SetUp();
        addTemplate(R"({"type": "Spikes", "properties": {"categories": ["HAZARD"]},
            "components": [{"type": "HitBox", "rect": [0, 0, 2, 1]},
                {"type": "Defense", "_maxHealth": 1},
                {"type": "RitmicAttack", "_sensorID": "spikes", "_categories": ["ENEMY"], "_startTime": 0.2,
                 "_hurtTime": 0.2, "_recoverTime": 0.2}]})");
    }
    // Every call places another trap, so a test keeps the returned pointer instead of calling this
    // twice.
    Component_RitmicAttack* spikes()
    {
        return componentOf<Component_RitmicAttack>(*place("Spikes", 5.0f, 3.0f), "RitmicAttack");
    }
};

TEST_F(RhythmicAttack, HurtsOnlyInsideTheHurtingPhaseBothEndsIncluded)
{
    struct Case {
        float timer;
        bool hurts;
    };
    Component_RitmicAttack* trap = spikes();
    // 0.2 and 0.4 are the two ends of the hurting phase and both hurt; 0.1 is still waiting and
    // 0.5 is already recovering.
    for (const Case& c : {Case{0.1f, false}, Case{0.2f, true}, Case{0.4f, true}, Case{0.5f, false}}) {
        SCOPED_TRACE(c.timer);
        Component_Defense* victim = dummy(12.0f);
        trap->attackCount = c.timer;
        trap->getOwner()->dispatch(sensedBy("spikes", victim->getOwner()));
        EXPECT_EQ(victim->getHealth() < 5.0f, c.hurts);
        victim->getOwner()->remove(removal_causes::arbitrary);
        // The removal is carried out before the next round, so the next victim at the same spot is
        // the only one there and starts with full health.
        manager->flushPending();
    }
    // Exactly at the cycle's length it does not restart yet.
    trap->attackCount = 0.6f - DT;
    // This step brings the count to 0.6, the full cycle, and the count stays there. Only the next
    // step, which goes past it, restarts the cycle, and it restarts at 0 without carrying the
    // extra time over.
    trap->update(DT);
    EXPECT_GT(trap->attackCount, 0.5f);
    trap->update(DT);
    EXPECT_FLOAT_EQ(trap->attackCount, 0.0f);
}

TEST_F(RhythmicAttack, HazardHitsAreForcedThroughABlockAndADeadTrapHurtsNobody)
{
    Component_RitmicAttack* trap = spikes();
    Component_Attack* tank = knight(12.0f);
    // The trap looks for ENEMY, so without this category the knight would be passed over and the
    // test would say nothing about blocking.
    tank->getOwner()->addCategories(categories::ENEMY);
    auto* defense = componentOf<Component_Defense>(*tank->getOwner(), "Defense");
    defense->tankWhileAttaking = true;
    // The blocking window runs from 0 to 1 and attackCount is set to 0.5, so the knight is in the
    // middle of a blocking swing when the spikes reach it.
    tank->tankTimeStart = 0.0f;
    tank->tankTimeEnd = 1.0f;
    tank->attacking = true;
    tank->attackCount = 0.5f;
    trap->attackCount = 0.3f;
    trap->getOwner()->dispatch(sensedBy("spikes", tank->getOwner()));
    EXPECT_FLOAT_EQ(defense->getHealth(), 4.0f);

    // Without this, invulnerability from the first hit could also explain why the second contact
    // takes nothing. Once it is cleared, the dead trap is the reason left.
    defense->clearInvulnerability();
    componentOf<Component_Defense>(*trap->getOwner(), "Defense")
        ->die(DamageInfo{1.0f, damage_types::Physical, nullptr});
    trap->getOwner()->dispatch(sensedBy("spikes", tank->getOwner()));
    EXPECT_FLOAT_EQ(defense->getHealth(), 4.0f);
}

TEST_F(RhythmicAttack, WithoutCategoriesNothingIsHurt)
{
    Component_RitmicAttack* trap = spikes();
    trap->categories = CategoryMask();
    Component_Defense* victim = dummy(12.0f);
    // 0.3 lies within the hurting phase, so it is the empty mask, not the timing, that spares the
    // victim: no categories means no targets, not all targets.
    trap->attackCount = 0.3f;
    trap->getOwner()->dispatch(sensedBy("spikes", victim->getOwner()));
    EXPECT_FLOAT_EQ(victim->getHealth(), 5.0f);
}

// Snapper has a minimum speed and no sensor, so it hurts through collisions. Thorn names a sensor
// and has neither Physics nor a minimum speed. Blob has a particle body, which is the exception
// that a sensor attacker still hurts by collision.
class ContactAttack : public CombatBoard {
protected:
    void SetUp() override
    {
        CombatBoard::SetUp();
        addTemplate(R"({"type": "Snapper",
            "components": [{"type": "HitBox", "rect": [0, 0, 2, 1]}, {"type": "Physics", "canBeBuried": 0},
                {"type": "AttackOnEnter", "_categories": ["ENEMY"], "_minSpeed": 2}]})");
        addTemplate(R"({"type": "Thorn",
            "components": [{"type": "HitBox", "rect": [0, 0, 2, 1]},
                {"type": "AttackOnEnter", "_sensorID": "thorn", "_categories": ["ENEMY"]}]})");
        addTemplate(R"({"type": "Blob", "properties": {"categories": ["ENEMY", "HAS_PARTICLE_BODY"]},
            "components": [{"type": "HitBox", "rect": [0, 0, 2, 3]}, {"type": "Defense", "_maxHealth": 5,
             "_invulnTime": 0}]})");
    }
};

TEST_F(ContactAttack, MinSpeedTwoCountsOnlyAboveFourSquared)
{
    Entity* snapper = place("Snapper", 5.0f, 3.0f);
    Component_Defense* victim = dummy(7.0f);
    EventCounter hits;
    hits.watch(snapper, Component_AttackOnEnter::HIT_EVENT);
    Component_Physics* physics = physicsOf(snapper);
    // The squared speed is 2 * 2 = 4, equal to the squared minimum, and equal is not enough.
    physics->velocity = cocos2d::Vec2(2.0f, 0.0f);
    snapper->dispatch(collisionWith(victim->getOwner(), EventCollision::Right));
    EXPECT_FLOAT_EQ(victim->getHealth(), 5.0f);
    // A small sideways part lifts the squared speed to 4 + 0.01 = 4.01, which is past the limit.
    // The whole velocity counts, not only its part towards the victim.
    physics->velocity = cocos2d::Vec2(2.0f, 0.1f);
    snapper->dispatch(collisionWith(victim->getOwner(), EventCollision::Right));
    EXPECT_FLOAT_EQ(victim->getHealth(), 4.0f);
    // The hit event came only with the contact that hurt; the one that was too slow sent none.
    EXPECT_EQ(hits.seen, 1);

    // After "BeginDie" nothing more is hurt.
    snapper->dispatch(EventBeginDie());
    // The velocity is still the one that hurt a moment ago, so speed is not what stops this
    // contact.
    snapper->dispatch(collisionWith(victim->getOwner(), EventCollision::Right));
    EXPECT_FLOAT_EQ(victim->getHealth(), 4.0f);
}

TEST_F(ContactAttack, WithASensorCollisionsHurtOnlyParticleBodies)
{
    Entity* thorn = place("Thorn", 5.0f, 3.0f);
    auto* contact = componentOf<Component_AttackOnEnter>(*thorn, "AttackOnEnter");
    // Naming a sensor in the template is enough to turn ordinary collisions off.
    EXPECT_FALSE(contact->useCollision);
    Component_Defense* plain = dummy(7.0f);
    Component_Defense* blob = dummy(9.0f, 3.0f, "Blob");
    thorn->dispatch(collisionWith(plain->getOwner(), EventCollision::Right));
    EXPECT_FLOAT_EQ(plain->getHealth(), 5.0f);
    thorn->dispatch(collisionWith(blob->getOwner(), EventCollision::Right));
    EXPECT_FLOAT_EQ(blob->getHealth(), 4.0f);
    thorn->dispatch(sensedBy("thorn", plain->getOwner()));
    EXPECT_FLOAT_EQ(plain->getHealth(), 4.0f);
    // The sensor's id has to match the one in the template; a contact from another sensor on the
    // same entity is ignored.
    thorn->dispatch(sensedBy("other", plain->getOwner()));
    EXPECT_FLOAT_EQ(plain->getHealth(), 4.0f);
}
