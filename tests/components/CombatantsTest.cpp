// The game's own fighting templates (GameResources/Entities) on a board with the game's
// components: the brute finds its way to the swordsman and clubs it, the swordsman's attack
// button and its landings end shellbugs, a landing springs off a bounce block, the spike trap
// and the beetle hurt whoever meets them.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "CombatTestSupport.h"
#include "ControlTestSupport.h"
#include "PlatfinderWalkerSupport.h"
#include "components/body/Component_FollowEntity.h"
#include "components/body/Component_HitBox.h"
#include "components/combat/Component_Attack.h"
#include "components/control/Component_Controllable.h"
#include "components/control/PlayerControl.h"
#include "entities/Component_Render.h"
#include "entities/Component_Sensor.h"
#include "entities/EntityNodeDepot.h"

namespace {

using bodytest::componentOf;
using walkertest::WalkerWorld;

// Puts entities built from the game's own template files on a wooden floor. Tests place them, let
// time pass with tick(), run() or tickUntil(), and read the outcome from health, position and the
// entities still on the board.
class Combatants : public WalkerWorld {
protected:
    void SetUp() override
    {
        // The base set-up runs first, so the registrations below have the last word over anything
        // it registers under the same names.
        WalkerWorld::SetUp();
        // Other suites of this program put stand-ins in place of the game's components.
        entitytest::replaceTestComponent("Physics", [] { return new Component_Physics(); });
        entitytest::replaceTestComponent("HitBox", [] { return new Component_HitBox(); });
        entitytest::replaceTestComponent("FollowEntity", [] { return new Component_FollowEntity(); });
        entitytest::replaceTestComponent("Attack", [] { return new Component_Attack(); });
        entitytest::replaceTestComponent("Controllable", [] { return new Component_Controllable(); });
        // The depot is one instance shared by the whole program, so what an earlier test left in
        // it is dropped before the files are read.
        EntityNodeDepot::getInstance().clear();
        EntityNodeDepot::getInstance().loadFromDisk();
        // Rows 0 to 2 are filled, which puts the floor's surface at y = 3, the height at which the
        // tests place whatever should stand on it.
        paint(0, 0, 63, 2, "Wood");
    }

    Entity* controlledSwordsman(float x)
    {
        Entity* hero = place("Swordsman", x, 3.0f);
        if (hero == nullptr) return nullptr;
        // The event asks for control and the tick lets it take effect. Button presses in a test
        // count on both having happened.
        hero->dispatch(EntityEvent(entity_events::ControlWithNoSave));
        tick();
        // An ASSERT cannot be used in a function that returns a value, so a failure is recorded
        // here and the swordsman is returned all the same.
        EXPECT_TRUE(Component_Controllable::get(hero)->isControlling());
        return hero;
    }
    static Component_Defense* defenseOf(Entity* entity)
    {
        // A null entity gives a null component, so a caller that goes on to use the result has to
        // check the placement first.
        return entity != nullptr ? componentOf<Component_Defense>(*entity, "Defense") : nullptr;
    }
    static Component_Attack* attackOf(Entity* entity)
    {
        return entity != nullptr ? componentOf<Component_Attack>(*entity, "Attack") : nullptr;
    }
    std::size_t count(std::initializer_list<const char*> types)
    {
        std::vector<StringHash> names(types.begin(), types.end());
        return manager->getEntitiesByTypes(names, true).size();
    }
    std::size_t hitEffects() { return count({"Effect_Hit1", "Effect_Hit2", "Effect_Hit3"}); }
    // Whether the entity of that uID is still on the board.
    bool alive(uint32_t uid)
    {
        // Entities are matched by uID and not by pointer, because a pointer may dangle once its
        // entity is removed. The id has to be taken while the entity still lives. The list is
        // fetched anew on each call, so removals since the last one show.
        const std::vector<Entity*> live = manager->getLiveEntities();
        return std::any_of(live.begin(), live.end(), [uid](const Entity* e) { return e->getUID() == uid; });
    }

    // Being a member, it exists before SetUp() runs and lasts for the whole test.
    controltest::PlayerControlHost host;
};

TEST_F(Combatants, TheBruteWalksToTheSwordsmanSwingsAndTakesHealth)
{
    Entity* hero = controlledSwordsman(8.0f);
    ASSERT_NE(hero, nullptr);
    Entity* brute = place("Brute", 30.0f, 3.0f);
    ASSERT_NE(brute, nullptr);
    // The brute travels by PlatfinderMovement, which needs a graph of the painted floor, so the
    // graph comes before the time in which it should walk.
    buildGraph();
    settle();
    const float startHealth = defenseOf(hero)->getHealth();
    const float bruteStart = brute->x;
    bool swung = false;
    const bool hurt = tickUntil(
        [&] {
            // The attacking flag falls back when a swing ends, so it is gathered on each poll.
            // Doing this before the health check also catches a swing that lands in the same tick.
            swung = swung || attackOf(brute)->attacking;
            return defenseOf(hero)->getHealth() < startHealth;
        },
        15.0f);
    EXPECT_TRUE(swung) << "the brute swung its club";
    // From a start near 30 the brute has to get below about 25, with the swordsman placed at 8. A
    // swing at thin air from where it began would not pass.
    EXPECT_LT(brute->x, bruteStart - 5.0f) << "it walked over to the swordsman";
    ASSERT_TRUE(hurt) << "the swordsman kept all its health; brute at " << brute->x << ", hero at " << hero->x;
    // Waiting stops at the first loss of health, so an exact difference of one hit can be expected
    // here; a longer run might include a second blow.
    EXPECT_FLOAT_EQ(defenseOf(hero)->getHealth(), startHealth - 1.0f) << "one club hit";
    EXPECT_GE(hitEffects(), 1u) << "the hit shows";
}

TEST_F(Combatants, TheAttackButtonEndsAShellbugAndALandingStompsAnother)
{
    Entity* hero = controlledSwordsman(8.0f);
    ASSERT_NE(hero, nullptr);
    Entity* bug = place("Shellbug", 12.0f, 3.0f);
    ASSERT_NE(bug, nullptr);
    // Kept now because the bug may be gone from the board by the time it is asked about.
    const uint32_t bugId = bug->getUID();
    tick();
    ASSERT_FALSE(defenseOf(bug)->isDead());

    // The button is held through one tick so that the press is seen. The swing has to carry on
    // after the release.
    host.control.press(buttons::ACTION_1);
    tick();
    host.control.release(buttons::ACTION_1);
    EXPECT_TRUE(attackOf(hero)->attacking) << "the attack button swings";
    // The order inside the condition matters: alive() is asked first, and the short circuit keeps
    // defenseOf() from touching a bug that has already been removed.
    ASSERT_TRUE(tickUntil([&] { return !alive(bugId) || defenseOf(bug)->isDead(); }, 2.0f))
        << "one swing ends a shellbug";
    EXPECT_GE(hitEffects(), 1u);
    // Being dead and being removed are two stages: the wait above may end at the first, and this
    // run leaves time for the second.
    run(3.0f);
    EXPECT_FALSE(alive(bugId)) << "its death sequence removes it";

    // A second bug under a falling swordsman: the landing stomps it and bounces.
    Entity* other = place("Shellbug", 40.0f, 3.0f);
    ASSERT_NE(other, nullptr);
    const uint32_t otherId = other->getUID();
    // This swordsman is not put under control, so the stomp has to come from the fall alone. It
    // starts 11 units above the floor's surface.
    Entity* faller = place("Swordsman", other->x + 3.0f, 14.0f);
    ASSERT_NE(faller, nullptr);
    float lowest = faller->y;
    float risen = 0.0f;
    ASSERT_TRUE(tickUntil([&] { return !alive(otherId) || defenseOf(other)->isDead(); }, 3.0f))
        << "the landing stomps the shellbug";
    // The lowest point is updated before the rise is measured, so the rise cannot be negative and
    // the fall does not count. Heights of 4.0, 3.5 and 4.2 give a lowest of 3.5 and a rise of 0.7,
    // which is more than the 0.5 asked for.
    for (int i = 0; i < 20; ++i) {
        tick();
        lowest = std::min(lowest, faller->y);
        risen = std::max(risen, faller->y - lowest);
    }
    EXPECT_GT(risen, 0.5f) << "the stomp bounces the swordsman";
}

TEST_F(Combatants, ALandingOnABounceBlockBouncesAndActivatesIt)
{
    Entity* block = place("BounceBlock", 20.0f, 3.0f);
    ASSERT_NE(block, nullptr);
    combattest::ActivationLog activations;
    activations.watch(block);
    Entity* faller = place("Swordsman", 22.0f, 20.0f);
    ASSERT_NE(faller, nullptr);
    // An entity's y is its lower edge, so adding the height gives the surface the swordsman lands
    // on.
    const float top = block->y + block->height;
    ASSERT_TRUE(tickUntil([&] { return !activations.activators.empty(); }, 3.0f)) << "the block was not activated";
    EXPECT_EQ(activations.activators.front(), faller);
    // The hundredth of a unit allows for rounding in the contact position.
    EXPECT_GE(faller->y, top - 0.01f) << "it did not sink into the block";
    // Tracking starts at the activation, not at the drop from 20; otherwise the fall itself would
    // satisfy the check for a spring.
    float highest = faller->y;
    for (int i = 0; i < 30; ++i) {
        tick();
        highest = std::max(highest, faller->y);
    }
    EXPECT_GT(highest, top + 2.0f) << "it sprang off the block";
}

// The hazards of the preset world hurt the swordsman that meets them; a still snapper does not.
TEST_F(Combatants, TrapsAndCreaturesHurtTheSwordsmanThatMeetsThem)
{
    struct Case {
        const char* what;
        float at; // where the other stands, the swordsman at 10
        bool hurts;
    };
    const Case cases[] = {
        {"SpikeTrap", 8.0f, true},     // its spikes come up under the swordsman
        {"PatrolBeetle", 12.0f, true}, // it walks against the swordsman
        {"Snapper", 13.5f, true},      // it runs into it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a swordsman of its own, so damage from one hazard does not carry over to
        // the next.
        Entity* hero = place("Swordsman", 10.0f, 3.0f);
        ASSERT_NE(hero, nullptr);
        Entity* other = place(c.what, c.at, 3.0f);
        ASSERT_NE(other, nullptr);
        const float health = defenseOf(hero)->getHealth();
        // The wait ends at the first loss of health, or after six seconds without one, which
        // counts as unhurt.
        const bool hurt = tickUntil([&] { return defenseOf(hero)->getHealth() < health; }, 6.0f);
        EXPECT_EQ(hurt, c.hurts);
        hero->remove(removal_causes::arbitrary);
        other->remove(removal_causes::arbitrary);
        // Both entities have to be off the board before the next case puts another swordsman at
        // the same x of 10.
        manager->flushPending();
    }
}

// The counterpart to the Snapper case above. The component that moves it is disabled before time
// runs, so two seconds of standing together must leave the health unchanged.
TEST_F(Combatants, ASnapperThatStandsStillDoesNotBite)
{
    Entity* hero = place("Swordsman", 10.0f, 3.0f);
    Entity* snapper = place("Snapper", 13.0f, 3.0f);
    ASSERT_NE(snapper, nullptr);
    // Its wandering switched off: it stands touching the swordsman.
    snapper->setComponentEnabled(StringHash("MovementH"), false);
    const float health = defenseOf(hero)->getHealth();
    run(2.0f);
    EXPECT_FLOAT_EQ(defenseOf(hero)->getHealth(), health) << "\"minSpeed\" keeps a still snapper harmless";
}

// Every fighting template builds with its components, the sensors its attacks name, the
// frames they play and the sounds its hooks name.
TEST_F(Combatants, TheFightingTemplatesHaveTheirSensorsFramesAndSounds)
{
    // An empty list means there is nothing of that kind to check for the template. The frame lists
    // name samples and need not be complete.
    struct Expect {
        const char* type;
        std::vector<const char*> components;
        std::vector<const char*> sensors;
        std::vector<const char*> frames;
        std::vector<const char*> sounds;
    };
    const Expect expected[] = {
        {"Swordsman",
         {"Render", "Motion", "Defense", "Attack", "JumpAttack", "Controllable"},
         {"AttackSensorL", "AttackSensorR"},
         {"Idle0", "Walk0", "Stand0", "Attack0", "AirAttack0", "StompAttack0", "Hurt0"},
         {"on_attack", "on_attack_hit", "on_stomp_start", "on_stomp_collide", "on_die"}},
        {"Brute",
         {"Render", "Motion", "Defense", "Attack", "PlatfinderMovement", "PfAttacker", "MovementH"},
         {"AttackSensorL", "AttackSensorR", "targetDetectArea"},
         {"Idle0", "Walk0", "Stand0", "Attack0", "Hurt0"},
         {"on_attack", "on_attack_hit", "on_die"}},
        {"SpikeTrap", {"Render", "RitmicAttack"}, {"SpikeSensor"}, {"Idle0", "Attack0", "Recover0"}, {}},
        {"Snapper", {"Render", "Physics", "Defense", "AttackOnEnter"}, {}, {"Idle0", "Walk0"}, {"on_die"}},
        {"Shellbug", {"Render", "Physics", "Defense"}, {}, {"Idle0", "Walk0", "Hurt0"}, {"on_die"}},
        {"BounceBlock", {"Render", "HitBox"}, {}, {"Idle0", "Bounce0"}, {}},
        {"PatrolBeetle", {"Render", "Defense", "AttackOnEnter"}, {}, {"Idle0", "Walk0"}, {"on_die"}},
        {"Effect_FalseHit", {"Render", "Animation", "DestroyAfterAnimation"}, {}, {"FalseHit0", "FalseHit3"}, {}},
    };
    // The eight templates go at 2, 10, 18 and so on up to 58, which keeps each one over the
    // floor's columns 0 to 63.
    float x = 2.0f;
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.type);
        Entity* entity = place(e.type, x, 3.0f);
        ASSERT_NE(entity, nullptr);
        x += 8.0f;
        for (const char* component : e.components)
            EXPECT_TRUE(entity->hasComponent(StringHash(component))) << component;
        // A sensor is looked up by its id, since one entity can carry several components of type
        // Sensor.
        for (const char* sensor : e.sensors)
            EXPECT_NE(Component_Sensor::findById(entity, StringHash(sensor)), nullptr) << sensor;
        const auto* render = componentOf<Component_Render>(*entity, "Render");
        ASSERT_NE(render, nullptr);
        for (const char* frame : e.frames) EXPECT_TRUE(render->hasFrame(frame)) << frame;
        for (const char* hook : e.sounds) {
            const std::string file = entity->getSfx(hook);
            // Two failures are told apart: an empty name means the template has no sound for the
            // hook, while a name without a file means the path does not resolve. A relative path
            // is looked up from the directory the tests run in.
            EXPECT_FALSE(file.empty()) << hook;
            EXPECT_TRUE(std::filesystem::exists(file)) << hook << ": " << file;
        }
        // Removing the entity before the next round keeps the fighters from meeting and hurting
        // each other.
        entity->remove(removal_causes::arbitrary);
        manager->flushPending();
    }
    // The attack's own fallback sound, for fighters without an "on_attack" hook.
    EXPECT_TRUE(std::filesystem::exists("GameResources/SFX/Entities/generic_attack.ogg"));
}

} // namespace
