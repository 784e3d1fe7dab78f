/*
 * Checks what a hit does to an entity with a Defense component, from the damage sum through stun,
 * invulnerability and lives to the death sequence that removes, revives or transforms it. A test
 * builds an entity from a template made on the spot, hits it with applyDamage or hurt, and
 * advances time in small steps. Simplified neighbour components such as Attack, Guard, Motion and
 * Physics record what Defense asks of them, and recording hosts and logs catch sounds, controls
 * and game events. Damage is settled at once, but the outcome of a death comes only when its
 * sequence has run its time, so those tests count steps around that moment.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SpriteSheetFixture.h"
#include "entities/Component_Defense.h"
#include "entities/DeathSequence.h"
#include "support/GameEventLog.h"
#include "support/RecordingBoardHost.h"
#include "support/RecordingEntityHost.h"

using namespace entitytest;

namespace {

// Counts the entity events of a few names sent to an entity.
class EventCounter : public EntityEventListener {
public:
    void watch(Entity* entity)
    {
        // These are the names the counter hears; an event of any other name leaves no trace in the
        // list.
        for (const StringHash& name : {entity_events::Hurt, entity_events::BeginDie, entity_events::MovedExt})
            entity->addListener(this, name);
    }
    void onEntityEvent(const EntityEvent& event) override
    {
        if (const auto* hurt = dynamic_cast<const EventHurt*>(&event)) lastDamage = hurt->damage;
        names.push_back(event.name.text());
    }
    int count(const char* name) const
    {
        int n = 0;
        for (const std::string& each : names) n += each == name ? 1 : 0;
        return n;
    }
    std::vector<std::string> names;
    float lastDamage = 0.0f;
};

// Without a source the damage has no originating entity, so rules that look at the source's
// categories do not match.
DamageInfo physical(float amount, Entity* source = nullptr)
{
    return DamageInfo{amount, damage_types::Physical, source};
}

class DefenseFixture : public SpriteFixture {
protected:
    void SetUp() override
    {
        SpriteFixture::SetUp();
        // The sequences create these effects by name, so both templates have to exist before an
        // entity dies or is cured.
        for (const char* effect : {"Effect_DyingPuff", "Effect_CureZombie"})
            addTemplate(std::string(R"({"type": ")") + effect +
                        R"(", "components": [{"type": "TestProbe", "boxW": 2, "boxH": 2}, {"type": "FollowEntity"}]})");
        // The game has its own zombie components; these tests watch what the sequences ask.
        replaceTestComponent("Zombie", [] { return new ZombieStandIn(); });
        replaceTestComponent("ZombieAttacker", [] { return new ZombieAttackerStandIn(); });
        addTemplate(R"({"type": "Zombie", "components": [{"type": "TestProbe", "boxW": 2, "boxH": 2},
            {"type": "Zombie"}, {"type": "ZombieAttacker"}]})");
    }
    void TearDown() override { SpriteFixture::TearDown(); }
    // A target with a Render of the test sheet (no "Dead" or "Hurt" frames) and the given
    // Defense settings.
    Entity* target(const std::string& defense, const std::string& extra = "", const char* categories = "\"ANIMAL\"")
    {
        // Static, so the number keeps rising over all tests of the run and no two targets share a
        // type name.
        static int counter = 0;
        const std::string type = "Target" + std::to_string(++counter);
        // The pieces are pasted in as text: defense must hold at least one setting because a comma
        // precedes it, extra must begin with a comma if it is not empty, and categories are names
        // that carry their own quotes.
        addTemplate(R"({"type": ")" + type + R"(", "properties": {"categories": [)" + categories +
                    R"(]}, "components": [{"type": "Render", "pfg": ")" + SHEET +
                    R"(", "frame": "Stand"}, {"type": "Defense", )" + defense + "}" + extra + "]}");
        return place(type.c_str(), 30, 20);
    }
    static Component_Defense* defenseOf(Entity* entity) { return componentOf<Component_Defense>(*entity, "Defense"); }
};

TEST_F(DefenseFixture, ResistanceDefenceAndTheThresholdDecideWhatAHitDoes)
{
    struct Row {
        float amount, resistance, defence;
        bool landed;
        float health;
    };
    const Row rows[] = {
        {2.0f, 0.0f, 0.0f, true, 3.0f},   {2.0f, 0.5f, 0.0f, true, 4.0f},     {2.0f, 1.0f, 0.0f, false, 5.0f},
        {2.0f, 1.5f, 0.0f, false, 5.0f},  {2.0f, 0.0f, 0.5f, true, 3.5f},     {2.0f, 0.5f, 0.5f, true, 4.5f},
        {0.05f, 0.0f, 0.0f, true, 4.95f}, {0.0499f, 0.0f, 0.0f, false, 5.0f}, {1.0f, 0.0f, 2.0f, false, 5.0f},
    };
    // The resistance scales the damage first, then the defence is subtracted: 2 * (1 - 0.5) - 0.5
    // = 0.5, leaving 4.5 of 5. A hit needs at least 0.05 to land. A resistance of 1.5 or a defence
    // above the damage gives a negative sum, which does not heal.
    for (const Row& row : rows) {
        Entity* entity =
            target(R"("maxHealth": 5, "invulnTime": 1, "stunTime": 0.5, "defense": )" + std::to_string(row.defence) +
                   R"(, "resistances": [{"type": "Type", "types": ["Physical"],
                                "amount": )" +
                   std::to_string(row.resistance) + R"(}, {"type": "Sideways", "amount": 1}])");
        Component_Defense* defense = defenseOf(entity);
        ASSERT_EQ(defense->countResistances(), 1u) << "an entry of no known kind is skipped";
        EventCounter events;
        events.watch(entity);
        const std::string what = "amount " + std::to_string(row.amount) + " resistance " +
                                 std::to_string(row.resistance) + " defence " + std::to_string(row.defence);
        EXPECT_EQ(defense->applyDamage(physical(row.amount), false, false), row.landed) << what;
        EXPECT_NEAR(defense->getHealth(), row.health, 1e-5) << what;
        // Hurt is sent for landed hits alone, so listeners do not react to damage that was
        // absorbed.
        EXPECT_EQ(events.count("Hurt"), row.landed ? 1 : 0) << what;
        // A hit that does not land leaves no invulnerability and no stun behind.
        EXPECT_EQ(defense->invulnCount, row.landed ? 1.0f : 0.0f) << what;
        EXPECT_EQ(defense->stunCount, row.landed ? 0.5f : 0.0f) << what;
        // Other damage types pass the resistance untouched.
        if (!row.landed && row.resistance >= 1.0f) {
            // This hit directly follows the one that was resisted, so it could not land if that
            // one had started the invulnerability.
            EXPECT_TRUE(defense->applyDamage(DamageInfo{2.0f, damage_types::Heat, nullptr}, false, false)) << what;
        }
    }
}

TEST_F(DefenseFixture, InvulnerableGuardingAndTankingHitsLandNothing)
{
    Entity* entity = target(R"("maxHealth": 5, "invulnTime": 1, "tankWhileAttaking": 1)",
                            R"(, {"type": "Attack"}, {"type": "Guard"}, {"type": "Physics"})");
    Component_Defense* defense = defenseOf(entity);
    auto* attack = componentOf<AttackStandIn>(*entity, "Attack");
    auto* physics = componentOf<PhysicsStandIn>(*entity, "Physics");
    EventCounter events;
    events.watch(entity);

    defense->setGuarding(true);
    // The guard takes the blow: hurt reports false, no event goes out, and the Guard component is
    // told once.
    EXPECT_FALSE(defense->hurt(physical(2), 3.0f, 4.0f, false, false));
    EXPECT_EQ(componentOf<GuardStandIn>(*entity, "Guard")->deflected, 1);
    EXPECT_TRUE(events.names.empty());
    defense->setGuarding(false);

    attack->running = 0.3f; // inside the tank window (0.1, 0.5)
    // Tanking counts as landed and starts the invulnerability, yet it costs no health and does not
    // break off the attack.
    EXPECT_TRUE(defense->applyDamage(physical(2), false, false));
    EXPECT_EQ(defense->getHealth(), 5.0f);
    EXPECT_EQ(defense->invulnCount, 1.0f);
    EXPECT_EQ(attack->stopped, 0);

    // Invulnerable: nothing lands, but a forced hurt still pushes.
    EXPECT_FALSE(defense->hurt(physical(2), 3.0f, 4.0f, false, false, true));
    EXPECT_TRUE(physics->pending);
    EXPECT_EQ(physics->pendingX, 3.0f);
    EXPECT_EQ(physics->pendingY, 4.0f);
    EXPECT_EQ(events.count("MovedExt"), 1);
    EXPECT_EQ(events.count("Hurt"), 0);

    // Otherwise the 1 s of invulnerability from the tanked hit would still block the next one.
    defense->clearInvulnerability();
    attack->running = 0.5f; // the window's end is outside it
    // Outside the window the hit costs its 2 health and stops the attack.
    EXPECT_TRUE(defense->applyDamage(physical(2), false, false));
    EXPECT_EQ(attack->stopped, 1);
    EXPECT_EQ(defense->getHealth(), 3.0f);

    defense->clearInvulnerability();
    EXPECT_TRUE(defense->applyDamage(physical(2), false, true)) << "ignoreAttack leaves the attack alone";
    EXPECT_EQ(attack->stopped, 1);
}

TEST_F(DefenseFixture, AHitStunsWithARedTintThatIsWhiteAgainInTheStepTheStunEnds)
{
    // With no invulnerability time there is no blinking, and the stun tint is the sole change to
    // the colour.
    Entity* entity =
        target(R"("maxHealth": 5, "invulnTime": 0, "stunTime": 0.5)", R"(, {"type": "Motion"}, {"type": "Physics"})");
    Component_Defense* defense = defenseOf(entity);
    auto* motion = componentOf<MotionStandIn>(*entity, "Motion");
    Component_Render* render = renderOf(entity);
    EventCounter events;
    events.watch(entity);

    EXPECT_TRUE(defense->hurt(physical(1), -2.0f, 1.0f, false, false));
    // Motion receives both the length of the stun and the push, and MovedExt is still sent once.
    EXPECT_EQ(motion->stuns, 1);
    EXPECT_EQ(motion->stunTime, 0.5f);
    EXPECT_EQ(motion->stunVx, -2.0f);
    EXPECT_EQ(events.count("MovedExt"), 1);
    EXPECT_FALSE(componentOf<PhysicsStandIn>(*entity, "Physics")->pending) << "Motion takes the knock-back";

    step(0.01f);
    EXPECT_EQ(render->color.r, 255);
    EXPECT_LT(render->color.g, 5) << "red at the start of the stun";
    EXPECT_EQ(render->color.g, render->color.b);
    step(0.24f);
    EXPECT_NEAR(render->color.g, 127, 3) << "half way";
    // These bring the total to 0.01 + 0.24 + 0.23 = 0.48 s, just short of the 0.5 s. The next step
    // of 0.03 s passes the end.
    for (int i = 0; i < 23; ++i) step(0.01f);
    EXPECT_GT(defense->stunCount, 0.0f);
    EXPECT_EQ(motion->resumes, 0);
    step(0.03f);
    // The rest is cut to exactly zero instead of going negative. Tint, resume and clearing the
    // stun all belong to this one step, or the entity would show a leftover red for a frame.
    EXPECT_EQ(defense->stunCount, 0.0f);
    EXPECT_EQ(render->color, cocos2d::Color4B(255, 255, 255, 255));
    EXPECT_EQ(motion->resumes, 1);
    EXPECT_EQ(motion->stunClears, 1);
}

TEST_F(DefenseFixture, InvulnerabilityBlinksThenEndsAtFullAlpha)
{
    // Without a stun the alpha can be watched alone.
    Entity* entity = target(R"("maxHealth": 5, "invulnTime": 1, "stunTime": 0)");
    Component_Defense* defense = defenseOf(entity);
    Component_Render* render = renderOf(entity);
    ASSERT_TRUE(defense->applyDamage(physical(1), false, false));
    step(1.0f / 6.0f); // 5/6 s left: cos(5 pi) = -1
    // Both values fit 175 + 80 * cos(6 pi * time left), so one blink takes a third of a second and
    // the alpha stays between 95 and 255.
    EXPECT_EQ(render->color.a, 95);
    step(1.0f / 6.0f); // 4/6 s left: cos(4 pi) = 1
    EXPECT_NEAR(render->color.a, 255, 1);
    // Longer than the 4/6 s that remain. The count stops at 0 and the alpha is put back to full,
    // wherever in the blink the end falls.
    step(1.0f);
    EXPECT_EQ(defense->invulnCount, 0.0f);
    EXPECT_EQ(render->color.a, 255);
}

TEST_F(DefenseFixture, AFatalHitWithLivesLeftKeepsFullHealthAndTheArcadeScreenRevivesAfterTheSequence)
{
    Entity* entity = target(R"("maxHealth": 3, "invulnTime": 0, "lives": 3, "persistence": 0.5)",
                            R"(, {"type": "Controllable"}, {"type": "Physics"})", R"("HUMAN", "RESTORABLE")");
    Component_Defense* defense = defenseOf(entity);
    ASSERT_TRUE(defense->usesLivesSystem()) << "\"lives\" above 1 switches the lives system on";
    auto* physics = componentOf<PhysicsStandIn>(*entity, "Physics");
    // A speed to lose: dying has to bring the body to rest.
    physics->vx = 4.0f;
    EventCounter events;
    events.watch(entity);
    testsupport::RecordingEntityHost host;
    host.arcadeOnTop = true;
    // Takes the game's part: when the host is asked to restore, it broadcasts the event that
    // revives the entity. Without it the entity would stay dead.
    host.onRestore = [&] { manager->broadcast(EntityEvent(entity_events::EventRestoreState)); };
    // References, so later checks see what the host has recorded by then.
    const float& pausedFor = host.restorePause;
    std::vector<std::string>& shown = host.shownControls;
    testsupport::GameEventLog posted;

    EXPECT_TRUE(defense->applyDamage(physical(5), false, false));
    EXPECT_TRUE(defense->isDead());
    // The life is taken at once, at the moment of the hit, while the revival waits for the
    // sequence. Health is left at 3 although the hit was 5.
    EXPECT_EQ(defense->getLives(), 2);
    EXPECT_EQ(defense->getHealth(), 3.0f);
    EXPECT_EQ(events.count("BeginDie"), 1);
    EXPECT_EQ(events.count("Hurt"), 0) << "a fatal hit is no hurt";
    EXPECT_EQ(physics->vx, 0.0f);

    // 29 steps make about 0.483 s. The thirtieth reaches about 0.5 s, where rounding decides
    // whether that is past the end, so two more steps follow before the check.
    for (int i = 0; i < 29; ++i) step(1.0f / 60.0f);
    EXPECT_TRUE(defense->isDead()) << "the sequence runs its 0.5 s";
    EXPECT_LT(pausedFor, 0.0f);
    step(1.0f / 60.0f);
    step(1.0f / 60.0f);
    EXPECT_FALSE(defense->isDead());
    EXPECT_EQ(pausedFor, 2.0f);
    EXPECT_EQ(defense->getHealth(), 3.0f);
    EXPECT_EQ(posted.count("deadControlling"), 0);
    // One life icon for each life beyond the current one.
    shown.clear();
    step();
    // Two lives remain: one in use and one icon.
    EXPECT_NE(std::find(shown.begin(), shown.end(), "/PacmanLife01"), shown.end());
    EXPECT_EQ(std::find(shown.begin(), shown.end(), "/PacmanLife02"), shown.end());
    EXPECT_EQ(countOf(entity->getType().c_str()), 1u);

    // The last lives: dead for good, "deadControlling" at every step after the sequence.
    defense->lives = 1;
    defense->clearInvulnerability();
    EXPECT_TRUE(defense->applyDamage(physical(5), false, false));
    EXPECT_EQ(defense->getLives(), 0);
    for (int i = 0; i < 31; ++i) step(1.0f / 60.0f);
    EXPECT_TRUE(defense->isDead());
    // How many posts fall within the 31 steps depends on rounding at the end of the sequence, so
    // the following check counts from here.
    const int soFar = posted.count("deadControlling");
    EXPECT_GE(soFar, 1);
    step();
    step();
    EXPECT_EQ(posted.count("deadControlling"), soFar + 2) << "posted again at every step";
    EXPECT_TRUE(defense->isDead());
    // Even without lives this entity is not removed.
    EXPECT_EQ(countOf(entity->getType().c_str()), 1u);
}

TEST_F(DefenseFixture, WithoutLivesTheEntityIsRemovedAfterItsSequenceAndAKillThatDropsIsPosted)
{
    Entity* entity = target(R"("maxHealth": 1, "persistence": 0.09, "alwaysDrop": 1)", R"(, {"type": "Drop"})");
    // A copy of the text, since the entity itself is gone by the time the name is needed.
    const std::string type = entity->getType().text();
    RemovalRecorder removals;
    removals.watch(entity);
    testsupport::GameEventLog posted;
    Component_Defense* defense = defenseOf(entity);
    EventCounter events;
    events.watch(entity);
    // Kills directly, whatever the amount: 0 is enough. The second call finds the entity already
    // dying and sends no second BeginDie.
    defense->die(physical(0));
    defense->die(physical(0)); // nothing more
    EXPECT_EQ(events.count("BeginDie"), 1);
    // The total is shared by all Drop components of the run, so the difference is what counts.
    const int dropsBefore = DropStandIn::total;
    // Five steps make 0.083 s, below the 0.09 s of persistence; the sixth makes 0.1 s and removes
    // the entity.
    for (int i = 0; i < 5; ++i) step(1.0f / 60.0f);
    EXPECT_TRUE(removals.seen.empty());
    step(1.0f / 60.0f);
    ASSERT_EQ(removals.seen.size(), 1u);
    EXPECT_EQ(removals.seen[0].cause, removal_causes::died);
    EXPECT_EQ(DropStandIn::total, dropsBefore + 1);
    // Posted once in general and once with the type appended, although the fatal damage names no
    // source.
    EXPECT_EQ(posted.count("killedByPlayer"), 1);
    EXPECT_EQ(posted.count("killedByPlayer_" + type), 1);
    EXPECT_EQ(countOf("Effect_DyingPuff"), 1u);
}

TEST_F(DefenseFixture, SavedFormRoundTripsAndNamesTheSequence)
{
    // The underscore keys can differ per entity and are saved; the resistances are fixed by the
    // type. An unknown sequence name gives the default one, and "_lives" of 2 switches the lives
    // system on.
    Entity* entity = target(R"("_deathSeq": "Whatever", "_lives": 2, "resistances": [
        {"type": "Category", "categories": ["ENEMY"], "amount": 0.5}, {"type": "Type", "types": ["Heat"]}])");
    Component_Defense* defense = defenseOf(entity);
    EXPECT_TRUE(defense->usesLivesSystem());
    EXPECT_EQ(defense->getMaxHealth(), 1.0f);
    EXPECT_EQ(defense->getHealth(), 1.0f) << "health starts at the maximum just read";
    EXPECT_EQ(defense->invulnTime, 0.6f);
    EXPECT_TRUE(defense->stopOnHurt);
    ASSERT_NE(defense->getDeathSequence(), nullptr);
    EXPECT_EQ(defense->getDeathSequence()->typeName().text(), "Default");
    EXPECT_EQ(defense->getDeathDuration(), 1.6f);
    // Damaged by hand, so that the save and the copy have something other than the maximum to
    // carry.
    defense->healthCount = 0.5f;
    defense->setDeathSequence(StringHash("Zombie"));
    EXPECT_EQ(defense->getDeathDuration(), 1.6f) << "the new sequence takes over the settings";

    std::unique_ptr<JSONNode> saved(entity->serialize());
    // Points into the saved tree and is valid as long as that is.
    const JSONNode* savedDefense = nullptr;
    for (const JSONNode* each : saved->get("components")->as_array())
        if (qz::tools::json::getStringOrDefault(each->get("type"), "") == "Defense") savedDefense = each;
    ASSERT_NE(savedDefense, nullptr);
    const std::string text = print(savedDefense);
    EXPECT_NE(text.find("\"deathSeq\":\"Zombie\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"healthCount\":0.5"), std::string::npos) << text;
    EXPECT_EQ(text.find("\"resistances\""), std::string::npos) << "the template fixes the resistances: " << text;

    Entity* copy = manager->createCopy(entity);
    manager->flushPending();
    Component_Defense* copied = defenseOf(copy);
    // The copy takes over the current state, with its 0.5 health and the sequence set at run time,
    // and not the values an entity of this type starts with.
    EXPECT_EQ(copied->getHealth(), 0.5f);
    EXPECT_EQ(copied->getDeathSequence()->typeName().text(), "Zombie");
    // Although the save leaves them out, the copy has both rules, the one without an amount
    // included.
    EXPECT_EQ(copied->countResistances(), 2u);
    Entity* enemy = target("\"maxHealth\": 1", "", "\"ENEMY\"");
    // A category rule looks at the entity the damage comes from: an ENEMY source gives 0.5, no
    // source gives 0.
    EXPECT_EQ(copied->findResistance(physical(1, enemy)), 0.5f);
    EXPECT_EQ(copied->findResistance(DamageInfo{1, damage_types::Heat, nullptr}), 0.0f) << "no amount reads 0";
    EXPECT_EQ(copied->findResistance(physical(1)), 0.0f);
}

TEST_F(DefenseFixture, ResistanceRulesReplaceEqualOnes)
{
    Entity* entity = target("\"maxHealth\": 1");
    Component_Defense* defense = defenseOf(entity);
    auto* rule = new Damage::MatchType(StringHash("Virus"));
    rule->types.emplace_back("Heat");
    defense->setResistance(rule, 0.3f);
    // Holds the same two types in the opposite order and counts as equal, so the amount goes from
    // 0.3 to 1.0 and no second rule is added.
    auto* same = new Damage::MatchType(StringHash("Heat"));
    same->types.emplace_back("Virus");
    defense->setResistance(same, 1.0f);
    EXPECT_EQ(defense->countResistances(), 1u);
    EXPECT_EQ(defense->findResistance(DamageInfo{1, StringHash("Virus"), nullptr}), 1.0f);
    defense->setResistance(new Damage::MatchCategory(categories::ENEMY), 0.2f);
    EXPECT_EQ(defense->countResistances(), 2u);
    // A rule for Virus alone is not the rule for Virus and Heat, so nothing is removed, even
    // though that rule covers Virus.
    defense->removeResistance(Damage::MatchType(StringHash("Virus")));
    EXPECT_EQ(defense->countResistances(), 2u) << "a rule of another set stays";
    const Damage::MatchCategory enemies(categories::ENEMY);
    // Rules are compared by content: this object was never added, but an equal one was.
    defense->removeResistance(enemies);
    EXPECT_EQ(defense->countResistances(), 1u);
}

TEST_F(DefenseFixture, TheHurtSoundComesFromTheTemplatesListAndDrowningControlledEntitiesGasp)
{
    testsupport::RecordingBoardHost host;
    board->setHost(&host);
    struct Row {
        const char* sfx;
        const char* categories;
        StringHash damage;
        std::vector<std::string> played;
    };
    // The list must be an array, as a bare name plays nothing. Drowning replaces the list's sound
    // for a CONTROLLED entity, but not if it is a VEHICLE as well.
    const Row rows[] = {
        {R"({"on_get_hurt": ["ouch.ogg"]})", "\"ANIMAL\"", damage_types::Physical, {"ouch.ogg"}},
        {R"({"on_get_hurt": []})", "\"ANIMAL\"", damage_types::Physical, {}},
        {R"({"on_get_hurt": "ouch.ogg"})", "\"ANIMAL\"", damage_types::Physical, {}},
        {R"({"on_get_hurt": ["ouch.ogg"]})",
         "\"CONTROLLED\"",
         damage_types::Drown,
         {Component_Defense::OXYGEN_HURT_SOUND}},
        {R"({"on_get_hurt": ["ouch.ogg"]})", "\"CONTROLLED\", \"VEHICLE\"", damage_types::Drown, {"ouch.ogg"}},
    };
    int index = 0;
    for (const Row& row : rows) {
        const std::string type = "Noisy" + std::to_string(index++);
        addTemplate(R"({"type": ")" + type + R"(", "sfx": )" + row.sfx + R"(, "properties": {"categories": [)" +
                    row.categories + R"(]}, "components": [{"type": "TestProbe", "boxW": 2, "boxH": 2},
                    {"type": "Defense", "maxHealth": 5}]})");
        Entity* entity = place(type.c_str(), 30, 20);
        // Drops whatever earlier rows or the placing have played, so the comparison sees this hit
        // alone.
        host.effects.clear();
        // 1 damage out of 5 health: the hit must be survived, because a fatal one is no hurt.
        ASSERT_TRUE(defenseOf(entity)->applyDamage(DamageInfo{1.0f, row.damage, nullptr}, false, false)) << row.sfx;
        EXPECT_EQ(host.effects, row.played) << row.sfx << " " << row.categories;
    }
    // The host is a local of this test and must not be left behind on the board.
    board->setHost(nullptr);
}

// ---------------------------------------------------------------- death sequences

TEST(DeathSequence, FinishesAtTheFirstStepPastItsDuration)
{
    registerGameFactories(); // the sequences by name, as at launch
    std::unique_ptr<DeathSequence> sequence(DeathSequence::create(StringHash("CureZombie")));
    // No entity is attached; the timing can be checked without one.
    sequence->duration = 1.0f;
    int steps = 0;
    while (!sequence->update(1.0f / 64.0f)) ++steps; // exact binary steps: reaching 1.0 is not enough
    // After 64 updates of 1/64 s the elapsed time equals 1.0 exactly and the sequence is still
    // running; the 65th update passes it and ends the loop uncounted.
    EXPECT_EQ(steps, 64);
    EXPECT_TRUE(sequence->update(1.0f / 64.0f)) << "and keeps reporting finished";
    EXPECT_EQ(std::unique_ptr<DeathSequence>(DeathSequence::create(StringHash("")))->typeName().text(), "Default");
    EXPECT_EQ(std::unique_ptr<DeathSequence>(DeathSequence::create(StringHash("Zombie")))->typeName().text(), "Zombie");
}

TEST_F(DefenseFixture, TheDefaultSequencePulsesAndEndsAtOnceWithoutDeadFrames)
{
    Entity* entity = target(R"("maxHealth": 1, "persistence": 2)", R"(, {"type": "Animation"})");
    auto* sequence = defenseOf(entity)->getDeathSequence();
    Component_Render* render = renderOf(entity);
    // An odd colour, so that the reset to white by start can be seen.
    render->color = cocos2d::Color4B(200, 100, 50, 10);
    sequence->start();
    EXPECT_EQ(render->color, cocos2d::Color4B(255, 255, 255, 255));
    // The 2 s of persistence are dropped, so the first update with any time at all finishes the
    // sequence.
    EXPECT_EQ(sequence->duration, 0.0f) << "the sheet has neither \"Dead0\" nor \"Dead\"";
    EXPECT_TRUE(sequence->update(1.0f / 60.0f));

    const struct {
        float elapsed;
        int alpha;
    } rows[] = {{0.0f, 255}, {0.25f, 128}, {0.5f, 255}, {1.0f, 255}};
    for (const auto& row : rows) {
        sequence->elapsed = row.elapsed;
        // Long enough to keep the sequence running for each row, since start has set the duration
        // to 0.
        sequence->duration = 10.0f;
        // A step of no time recomputes the alpha for the elapsed time set by hand. The pulse
        // repeats every half second, with 128 in the middle.
        sequence->update(0.0f);
        EXPECT_EQ(render->color.a, row.alpha) << row.elapsed;
    }
}

TEST_F(DefenseFixture, PuffAndZombieAppearAtTheBottomEdgeForAnEntityBelowIt)
{
    Entity* puffing = target(R"("maxHealth": 1)");
    puffing->setPosition(10.0f, -3.0f);
    auto* standard = dynamic_cast<DefaultDeathSequence*>(defenseOf(puffing)->getDeathSequence());
    ASSERT_NE(standard, nullptr);
    EXPECT_TRUE(standard->showDyingPuff);
    // Called directly, without waiting for the sequence to run out.
    standard->finish();
    auto puffs = manager->getEntitiesByTypes({StringHash("Effect_DyingPuff")}, true);
    ASSERT_EQ(puffs.size(), 1u);
    EXPECT_EQ(puffs[0]->getX(), 10.0f);
    // The height is raised from -3 to 0, while the x of 10 is kept.
    EXPECT_EQ(puffs[0]->getY(), 0.0f);

    Entity* turning = target(R"("maxHealth": 1, "deathSeq": "Zombie", "persistence": 1)");
    // Turns the entity to the left; the zombie must take over that direction, checked below as a
    // facing of -1.
    renderOf(turning)->setFlipX(!renderOf(turning)->faceRightFlipX);
    turning->setPosition(-2.0f, -1.0f);
    DeathSequence* zombie = defenseOf(turning)->getDeathSequence();
    zombie->elapsed = 0.5f;
    zombie->update(0.0f);
    // 0.5 s of 1 s is half the way from white, so the full tint lies near (177, 199, 139).
    EXPECT_EQ(renderOf(turning)->color, cocos2d::Color4B(216, 227, 197, 255)) << "half way to the zombie tint";
    zombie->finish();
    auto zombies = manager->getEntitiesByTypes({StringHash("Zombie")}, true);
    ASSERT_EQ(zombies.size(), 1u);
    // The position was (-2, -1), and both coordinates are raised to 0.
    EXPECT_EQ(zombies[0]->getX(), 0.0f);
    EXPECT_EQ(zombies[0]->getY(), 0.0f);
    // The zombie remembers what it was, because the cure needs that type to bring the entity back.
    EXPECT_EQ(componentOf<ZombieStandIn>(*zombies[0], "Zombie")->former, turning->getType());
    auto* attacker = componentOf<ZombieAttackerStandIn>(*zombies[0], "ZombieAttacker");
    EXPECT_TRUE(attacker->started);
    EXPECT_EQ(attacker->facing, -1);

    // Curing the zombie brings back the kept type, cured.
    addTemplate(
        R"({"type": "Villager", "components": [{"type": "TestProbe", "boxW": 2, "boxH": 3}, {"type": "Human"}]})");
    manager->flushPending();
    // Swaps in a type that has a Human component, on which the cure can leave its mark.
    componentOf<ZombieStandIn>(*zombies[0], "Zombie")->former = StringHash("Villager");
    std::unique_ptr<DeathSequence> cure(DeathSequence::create(StringHash("CureZombie")));
    // A sequence made by name has no entity yet, and start needs one for the effect to follow.
    cure->entity = zombies[0];
    cure->start();
    EXPECT_FLOAT_EQ(cure->duration, 0.24f) << "the cure effect was created";
    auto effects = manager->getEntitiesByTypes({StringHash("Effect_CureZombie")}, true);
    ASSERT_EQ(effects.size(), 1u);
    // The effect is bound to the zombie rather than to a fixed place, so it moves along with it.
    EXPECT_EQ(componentOf<FollowStandIn>(*effects[0], "FollowEntity")->target, zombies[0]);
    // The new entity appears here and not at start: the zombie's kept type is created and its
    // Human component marked as cured.
    cure->finish();
    auto villagers = manager->getEntitiesByTypes({StringHash("Villager")}, true);
    ASSERT_EQ(villagers.size(), 1u);
    EXPECT_TRUE(componentOf<HumanStandIn>(*villagers[0], "Human")->cured);
}

} // namespace
