// Zombies, survivors and the rescue goal on a board of the game's components: infection and
// cure, the bloated zombie's one explosion, survivors noticing and following a leader, and the
// count of survivors brought home.
#include <algorithm>
#include <string>
#include <vector>

#include "ControlTestSupport.h"
#include "PlatfinderWalkerSupport.h"
#include "components/body/Component_FollowEntity.h"
#include "components/body/Component_HitBox.h"
#include "components/body/Component_MovementH.h"
#include "components/combat/Component_Attack.h"
#include "components/creatures/Component_Human.h"
#include "components/rescue/Component_BloatedZombie.h"
#include "components/rescue/Component_EntityCountLevelCondition.h"
#include "components/rescue/Component_RescueGoal.h"
#include "components/rescue/Component_Survivor.h"
#include "components/rescue/Component_Zombie.h"
#include "components/rescue/Component_ZombieAttacker.h"
#include "entities/Component_Defense.h"
#include "entities/EntityNodeDepot.h"
#include "foundation/JSONNode.h"
#include "support/GameEventLog.h"

namespace {

using bodytest::componentOf;

// Fixture for the zombie tests and the base of the rescue tests. It runs the real components and
// shipped templates over a wooden floor painted from (0, 0) to (63, 2), which is why the tests
// place their walkers at y 3, just above it.
class ZombieOutbreak : public walkertest::WalkerWorld {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the lines after it need its board and registry. The
        // depot is a singleton shared between tests, so it is emptied and read from disk again: a
        // template that one test adds or overrides, such as MaleCaveman, must not reach the next
        // test.
        WalkerWorld::SetUp();
        // Other suites of this program put stand-ins in place of the game's components.
        entitytest::replaceTestComponent("Physics", [] { return new Component_Physics(); });
        entitytest::replaceTestComponent("HitBox", [] { return new Component_HitBox(); });
        entitytest::replaceTestComponent("Attack", [] { return new Component_Attack(); });
        entitytest::replaceTestComponent("Human", [] { return new Component_Human(); });
        entitytest::replaceTestComponent("FollowEntity", [] { return new Component_FollowEntity(); });
        EntityNodeDepot::getInstance().clear();
        EntityNodeDepot::getInstance().loadFromDisk();
        paint(0, 0, 63, 2, "Wood");
    }
    // Asks the manager afresh at every call, so the tickUntil conditions built on it see entities
    // appear and disappear while the board runs.
    std::vector<Entity*> live(const char* type) { return manager->getEntitiesByTypes({StringHash(type)}, false); }
    Component_Defense* defenseOf(Entity* entity) { return componentOf<Component_Defense>(*entity, "Defense"); }
};

// Goes round the whole loop for each kind of person: killed by a zombie, risen as one, killed by
// an antidote, a person again. The kind survives because the risen zombie keeps it in
// originalHumanType.
TEST_F(ZombieOutbreak, AnInfectedPersonIsCuredBackIntoTheSameKindOfPerson)
{
    for (const char* type : {"MaleHuman", "FemaleHuman"}) {
        SCOPED_TRACE(type);
        // The board is shared by the rounds of the loop, so the entities of the last round have to
        // be gone before the new ones are counted.
        manager->clear();
        manager->flushPending();
        Entity* person = place(type, 30.0f, 3.0f);
        Entity* biter = place("Zombie", 10.0f, 3.0f);
        ASSERT_NE(person, nullptr);
        // The death is dealt directly, without waiting for a bite. The zombie given as the source
        // is what makes this death an infection, and it stays on the board, so success is two
        // zombies and not one.
        defenseOf(person)->die(DamageInfo{100.0f, damage_types::Physical, biter});
        ASSERT_TRUE(tickUntil([&] { return live("Zombie").size() == 2; }, 5.0f)) << "the person rose as a zombie";
        // Takes whichever zombie is not the biter, so the test does not depend on the order in
        // which the manager lists them.
        Entity* risen = live("Zombie")[0] == biter ? live("Zombie")[1] : live("Zombie")[0];
        EXPECT_EQ(Component_Zombie::get(risen)->originalHumanType, StringHash(type));

        Entity* antidote = place("AntidoteBullet", 5.0f, 20.0f);
        // The damage is plain Physical, as in the infection above, so the cure has to come from
        // the type of the source entity.
        defenseOf(risen)->die(DamageInfo{100.0f, damage_types::Physical, antidote});
        EXPECT_TRUE(tickUntil([&] { return live(type).size() == 1; }, 5.0f)) << "cured back";
        EXPECT_EQ(live("Zombie").size(), 1u);
    }
}

// A cure follows from either of two things: the type of the entity that dealt the death, or the
// kind of damage. The cases vary them separately, with a null sourceType standing for a death
// without a source entity.
TEST_F(ZombieOutbreak, OnlyAnAntidoteOrAntivirusCures)
{
    struct Case {
        const char* name;
        const char* sourceType;
        const char* kind;
        bool cured;
    };
    const Case cases[] = {
        {"antidote bullet", "AntidoteBullet", "Physical", true},
        {"antivirus damage", nullptr, "Antivirus", true},
        {"antivirus from a plain source", "Crate", "Antivirus", true},
        {"plain blow", "Crate", "Physical", false},
        {"explosion", nullptr, "Explosive", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager->clear();
        manager->flushPending();
        Entity* zombie = place("Zombie", 20.0f, 3.0f);
        // Sets the remembered kind by hand, so that a cure can give one result only and counting
        // FemaleHuman is enough.
        Component_Zombie::get(zombie)->originalHumanType = StringHash("FemaleHuman");
        Entity* source = c.sourceType != nullptr ? place(c.sourceType, 5.0f, 20.0f) : nullptr;
        defenseOf(zombie)->die(DamageInfo{100.0f, StringHash(c.kind), source});
        // Runs for a fixed time instead of waiting for a condition, because in the uncured cases
        // nothing appears that could end the wait. The zombie itself must be gone in both
        // outcomes.
        run(3.0f);
        EXPECT_EQ(live("FemaleHuman").size(), c.cured ? 1u : 0u);
        EXPECT_TRUE(live("Zombie").empty());
    }
}

TEST_F(ZombieOutbreak, AZombieReadWithoutItsHumanTypeBecomesEitherHalfTheTime)
{
    Entity* zombie = place("Zombie", 20.0f, 3.0f);
    Component_Zombie* memory = Component_Zombie::get(zombie);
    // A node with a type and nothing else, like saved data that does not tell which person the
    // zombie was. Each deserialize of it has to draw a kind anew.
    std::unique_ptr<qz::tools::JSONNode> bare(qz::tools::JSONNode::newObject());
    bare->addNodeToObject("type", qz::tools::JSONNode::newString("Zombie"));
    int male = 0;
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(memory->deserialize(bare.get()));
        male += memory->originalHumanType == StringHash("MaleHuman") ? 1 : 0;
        EXPECT_TRUE(memory->originalHumanType == StringHash("MaleHuman") ||
                    memory->originalHumanType == StringHash("FemaleHuman"));
    }
    // A fair draw gives 100 of 200 on average with a standard deviation of about 7, so the
    // accepted 71 to 129 reaches roughly four deviations to each side. A fair choice very rarely
    // fails here, while a clearly lopsided one does.
    EXPECT_GT(male, 70);
    EXPECT_LT(male, 130);
}

TEST_F(ZombieOutbreak, ANewZombieRisesFirstThenWalksAndHunts)
{
    Entity* zombie = place("Zombie", 20.0f, 3.0f);
    auto* attacker = componentOf<Component_ZombieAttacker>(*zombie, "ZombieAttacker");
    ASSERT_NE(attacker, nullptr);
    // The facing is set before the rise begins, and the last check expects a walk in direction -1,
    // so rising must not reset it.
    attacker->setFacing(-1);
    attacker->startSpawn();
    // While it rises the zombie neither looks for targets nor walks. Both parts have to be
    // switched on again when the rise ends, or it would stay where it is.
    EXPECT_FALSE(Component_Sensor::findById(zombie, StringHash("targetDetectArea"))->isEnabled());
    EXPECT_FALSE(zombie->getComponent(StringHash("MovementH"))->isEnabled());
    ASSERT_TRUE(tickUntil([&] { return zombie->getComponent(StringHash("MovementH"))->isEnabled(); }, 3.0f))
        << "walks once it has risen";
    EXPECT_TRUE(Component_Sensor::findById(zombie, StringHash("targetDetectArea"))->isEnabled());
    EXPECT_EQ(Component_MovementH::get(zombie)->getDirX(), -1);
}

TEST_F(ZombieOutbreak, ABloatedZombieDiesAtItsTargetAndExplodesOnce)
{
    // The victim has no invulnerable time after a hit. With some, a second blast right after the
    // first could go unnoticed, and the check at the end of the test would prove nothing.
    addTemplate(R"({"type": "BloatedTestVictim", "properties": {"categories": ["HUMAN"]},
        "components": [{"type": "HitBox", "rect": [0, 0, 5, 9]}, {"type": "Physics", "canBeBuried": 0},
            {"type": "Defense", "maxHealth": 20, "invulnTime": 0}]})");
    Entity* bloated = place("BloatedZombie", 20.0f, 3.0f);
    // One victim stands 3 cells from the bloated zombie and the other 25 cells away. Both come
    // from the same template, so the one starting health read below serves for both.
    Entity* near = place("BloatedTestVictim", 23.0f, 3.0f);
    Entity* far = place("BloatedTestVictim", 45.0f, 3.0f);
    auto* burst = componentOf<Component_BloatedZombie>(*bloated, "BloatedZombie");
    ASSERT_NE(burst, nullptr);
    const float health = defenseOf(near)->getHealth();
    // Attacking kills the attacker at once, but the blast comes later, so the test first checks
    // the death and then waits for isExploding.
    burst->attackTarget();
    EXPECT_TRUE(defenseOf(bloated)->isDead());
    ASSERT_TRUE(tickUntil([&] { return burst->isExploding; }, 5.0f)) << "explodes after its death animation";
    EXPECT_LT(defenseOf(near)->getHealth(), health) << "hurt by the blast";
    EXPECT_FLOAT_EQ(defenseOf(far)->getHealth(), health) << "outside the blast";
    const float after = defenseOf(near)->getHealth();
    // Calls the blast a second time by hand; the near victim's health must stay exactly as the
    // first one left it.
    burst->explode();
    EXPECT_FLOAT_EQ(defenseOf(near)->getHealth(), after) << "never twice";
}

TEST_F(ZombieOutbreak, AZombieWalkingOrChasingOverAnAntidoteMineSetsItOffAndIsCured)
{
    // The street's mine and zombie as the game has them: the trigger is a thin strip in the
    // middle of the mine, and the zombie's centre has to come within half a cell of it.
    for (const bool chasing : {false, true}) {
        SCOPED_TRACE(chasing ? "chasing a survivor" : "wandering");
        manager->clear();
        manager->flushPending();
        Entity* mine = place("AntidoteMine", 34.0f, 3.0f);
        Entity* zombie = place("Zombie", 45.0f, 3.0f);
        // The survivor stands at x 29, beyond the mine at 34, so a zombie coming from 45 has to
        // cross the mine to reach it. Without a survivor, the facing set below sends it the same
        // way.
        if (chasing) place("SurvivorGuy", 29.0f, 3.0f);
        buildGraph();
        componentOf<Component_ZombieAttacker>(*zombie, "ZombieAttacker")->setFacing(-1);
        Component_Sensor* trigger = Component_Sensor::findById(mine, StringHash("MineTrigger"));
        ASSERT_NE(trigger, nullptr);
        // A mine that has gone off disables its trigger sensor, and the tests read that as the
        // sign of it.
        ASSERT_TRUE(tickUntil([&] { return !trigger->isEnabled(); }, 5.0f))
            << "the zombie reached x " << zombie->x << " and the mine did not go off";
        ASSERT_TRUE(tickUntil([&] { return live("Zombie").empty(); }, 2.0f)) << "the antidote cures the zombie";
        // The test does not set this zombie's originalHumanType, so either kind of person counts,
        // as long as there is exactly one.
        EXPECT_EQ(live("MaleHuman").size() + live("FemaleHuman").size(), 1u) << "a person again";
    }
}

TEST_F(ZombieOutbreak, PeopleOnAnAntidoteMineLeaveItArmedForTheZombies)
{
    // Only a zombie sets an antidote mine off: the hero and the people he leads may cross it.
    for (const char* walker : {"SurvivorGuy", "SurvivorWoman", "MaleHuman", "Hero"}) {
        SCOPED_TRACE(walker);
        manager->clear();
        manager->flushPending();
        Entity* mine = place("AntidoteMine", 30.0f, 3.0f);
        Entity* person = place(walker, 30.0f, 3.0f);
        ASSERT_NE(person, nullptr);
        Component_Sensor* trigger = Component_Sensor::findById(mine, StringHash("MineTrigger"));
        float rect[4];
        trigger->getSensorRect(rect);
        // Puts the person's centre on the left edge of the trigger strip: with the strip starting
        // at 33 and a width of 4, x becomes 31 and the centre 33. The person is then close enough
        // to set the mine off if the trigger answered to people.
        person->x = rect[0] - person->width / 2.0f;
        run(0.5f);
        EXPECT_TRUE(trigger->isEnabled()) << walker << " set the mine off";
        // The counter-check: a zombie gets the same half second at the same mine. Without it, a
        // trigger that reacts to nobody would pass the test too.
        Entity* zombie = place("Zombie", rect[0] - 2.5f, 3.0f);
        ASSERT_NE(zombie, nullptr);
        EXPECT_TRUE(tickUntil([&] { return !trigger->isEnabled(); }, 0.5f)) << "a zombie on it sets it off";
    }
}

// ---------------------------------------------------------------- rescue

class SurvivorRescue : public ZombieOutbreak {
protected:
    void SetUp() override
    {
        ZombieOutbreak::SetUp();
        // The HUD hooks are one shared object, so the fixture puts its own recorders into it:
        // every icon asked for goes to icons and every text written goes to texts.
        Component_EntityCountLevelCondition::Hud& hud = Component_EntityCountLevelCondition::Hud::get();
        hud.isShown = [] { return true; };
        hud.acquireCounter = [this](const std::string& icon) -> void* {
            icons.push_back(icon);
            // The counter's handle only has to be a pointer that is not null; the other hooks here
            // ignore it.
            return &icons;
        };
        hud.setCounterText = [this](void*, const std::string& text) { texts.push_back(text); };
        hud.releaseCounter = [](void*) {};
    }
    void TearDown() override
    {
        // The entities go first, while the hooks they may still call are valid. Then the hooks are
        // reset, because they capture this fixture and would otherwise outlive it.
        manager->clear();
        Component_EntityCountLevelCondition::Hud::get() = Component_EntityCountLevelCondition::Hud();
        ZombieOutbreak::TearDown();
    }
    // Call it after the entities to be counted are placed. The types and the number needed are set
    // before setupHud, which chooses the icon from the entities present and writes the first text,
    // such as "0/3".
    Component_EntityCountLevelCondition* manage(const std::vector<StringHash>& types, int victory)
    {
        auto* condition = Component_EntityCountLevelCondition::forType(*manager, StringHash("SurvivorManager"));
        EXPECT_NE(condition, nullptr);
        condition->setEntityTypes(types);
        condition->setVictoryCount(victory);
        condition->setupHud();
        return condition;
    }
    std::vector<std::string> icons, texts;
    testsupport::GameEventLog events;
};

// A loss is reported when those arrived and those remaining together fall below the number needed.
// Here five survivors are placed and three are needed.
TEST_F(SurvivorRescue, ArrivalsAreCountedAndTooManyLossesReportedEachTime)
{
    std::vector<Entity*> survivors;
    for (int i = 0; i < 5; ++i) survivors.push_back(place("SurvivorGuy", 4.0f + 4.0f * i, 3.0f));
    Component_EntityCountLevelCondition* condition = manage({StringHash("SurvivorGuy")}, 3);
    EXPECT_EQ(condition->getRemainingCount(), 5);
    EXPECT_EQ(texts.back(), "0/3");

    survivors[0]->kill();
    survivors[1]->kill();
    EXPECT_TRUE(events.names.empty()) << "two losses of five leave three: still enough";
    Entity* truck = place("RescueTruck", 40.0f, 3.0f);
    // One arrived and two remaining still make three, so moving a survivor from one count to the
    // other must not look like a loss.
    Component_RescueGoal::get(truck)->rescue(survivors[2]);
    EXPECT_EQ(condition->getArrivedCount(), 1);
    EXPECT_EQ(condition->getRemainingCount(), 2);
    EXPECT_EQ(texts.back(), "1/3");
    manager->flushPending();
    EXPECT_TRUE(live("SurvivorGuy").size() == 2u) << "the rescued one left the level";
    EXPECT_TRUE(events.names.empty()) << "a rescue is no loss";

    // One arrived and one remaining make two, fewer than the three needed, so this loss is the
    // first to be reported.
    survivors[3]->kill();
    EXPECT_EQ(events.names, (std::vector<std::string>{"notEnoughEntities"}));
    // Brings the count to two of three with nobody left. The goal is still out of reach, but an
    // arrival does not repeat the report.
    Component_RescueGoal::get(truck)->rescue(survivors[4]);
    EXPECT_EQ(events.names.size(), 1u);
}

TEST_F(SurvivorRescue, ReachingTheNumberNeededReportsFulfilmentAtEveryArrival)
{
    std::vector<Entity*> survivors;
    for (int i = 0; i < 3; ++i) survivors.push_back(place("SurvivorWoman", 4.0f + 4.0f * i, 3.0f));
    Component_EntityCountLevelCondition* condition = manage({StringHash("SurvivorWoman")}, 2);
    Entity* truck = place("RescueTruck", 40.0f, 3.0f);
    Component_RescueGoal* goal = Component_RescueGoal::get(truck);
    goal->rescue(survivors[0]);
    EXPECT_TRUE(events.names.empty());
    // With two needed, the first arrival reports nothing, and the second and third report once
    // each. The text is not capped at the number needed, hence "3/2".
    goal->rescue(survivors[1]);
    goal->rescue(survivors[2]);
    EXPECT_EQ(events.names, (std::vector<std::string>{"entitiesCountFulfilled", "entitiesCountFulfilled"}));
    EXPECT_EQ(condition->getCounterText(), "3/2");
    Entity* crate = place("Crate", 30.0f, 3.0f);
    goal->rescue(crate);
    EXPECT_EQ(condition->getArrivedCount(), 3) << "only survivors are taken";
}

// The cave people come up to the cave all together: it takes them in half a second apart, so
// the counter counts each one as it goes in.
TEST_F(SurvivorRescue, TheCaveTakesThoseWhoComeTogetherInOneAfterAnother)
{
    std::vector<Entity*> survivors;
    for (int i = 0; i < 3; ++i) survivors.push_back(place("SurvivorGuy", 30.0f + 0.5f * i, 3.0f));
    Component_EntityCountLevelCondition* condition = manage({StringHash("SurvivorGuy")}, 3);
    Entity* cave = place("RescueCave", 30.0f, 3.0f);
    Component_RescueGoal* goal = Component_RescueGoal::get(cave);
    ASSERT_NE(goal, nullptr);
    // Those turned away are not queued: each has to be offered again later, as the repeated rescue
    // calls below do.
    for (Entity* survivor : survivors) goal->rescue(survivor);
    EXPECT_EQ(condition->getArrivedCount(), 1) << "one goes in; the others wait their turn";
    // Follows the half-second wait: after 0.25 s the second survivor is refused; after 0.25 + 0.3
    // = 0.55 s it goes in and starts a new wait that holds back the third; a further 0.5 s,
    // exactly the wait, lets the third in.
    goal->update(0.25f);
    goal->rescue(survivors[1]);
    EXPECT_EQ(condition->getArrivedCount(), 1);
    goal->update(0.3f);
    goal->rescue(survivors[1]);
    goal->rescue(survivors[2]);
    EXPECT_EQ(condition->getArrivedCount(), 2);
    goal->update(0.5f);
    goal->rescue(survivors[2]);
    // The exact list also shows that a refused survivor writes no text to the counter.
    EXPECT_EQ(texts, (std::vector<std::string>{"0/3", "1/3", "2/3", "3/3"}));
    // The truck takes them all at once, as before.
    Entity* truck = place("RescueTruck", 40.0f, 3.0f);
    Entity* more[2] = {place("SurvivorGuy", 40.0f, 3.0f), place("SurvivorGuy", 41.0f, 3.0f)};
    for (Entity* survivor : more) Component_RescueGoal::get(truck)->rescue(survivor);
    EXPECT_EQ(condition->getArrivedCount(), 5);
}

TEST_F(SurvivorRescue, TheCounterShowsTheIconOfTheKindMostCounted)
{
    struct Case {
        const char* name;
        int survivors, cavemen;
        const char* icon;
    };
    // The cave icon needs strictly more cavemen than survivors; a tie or an empty board gives the
    // survivor icon.
    const Case cases[] = {
        {"survivors", 2, 0, "SurvivorIcon.png"},
        {"cavemen", 0, 2, "zGuiAtlas/CaveSurvivorIcon.png"},
        {"more cavemen", 1, 2, "zGuiAtlas/CaveSurvivorIcon.png"},
        {"a tie", 1, 1, "SurvivorIcon.png"},
        {"nobody", 0, 0, "SurvivorIcon.png"},
    };
    // Overrides the shipped MaleCaveman for this test. Counting goes by type, so a hit box is all
    // it needs.
    addTemplate(R"({"type": "MaleCaveman", "components": [{"type": "HitBox", "rect": [0, 0, 2, 3]}]})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager->clear();
        manager->flushPending();
        icons.clear();
        for (int i = 0; i < c.survivors; ++i) place("SurvivorGuy", 4.0f + 3.0f * i, 3.0f);
        for (int i = 0; i < c.cavemen; ++i) place("MaleCaveman", 30.0f + 3.0f * i, 3.0f);
        manage({StringHash("SurvivorGuy"), StringHash("MaleCaveman")}, 1);
        // Comparing the whole list also checks that one set-up asks for exactly one counter.
        EXPECT_EQ(icons, (std::vector<std::string>{c.icon}));
    }
}

TEST_F(SurvivorRescue, ASurvivorNoticesItsLeaderOnceAndFollowsUntilTheLeaderGoes)
{
    Entity* survivor = place("SurvivorGuy", 10.0f, 3.0f);
    Entity* leader = place("MaleHuman", 30.0f, 3.0f);
    buildGraph();
    settle();
    Component_Survivor* follower = Component_Survivor::get(survivor);
    ASSERT_NE(follower, nullptr);
    follower->notice(leader);
    manager->flushPending();
    EXPECT_EQ(live("Effect_NoticeRescuer").size(), 1u);
    EXPECT_EQ(follower->getLeader(), leader);
    EXPECT_FALSE(follower->isNoticePending());
    // Waiting near the leader must not make the survivor forget it: a second notice for the same
    // leader adds no effect entity.
    follower->waitNearLeader();
    follower->notice(leader);
    manager->flushPending();
    EXPECT_EQ(live("Effect_NoticeRescuer").size(), 1u) << "no second notice for the same leader";

    // The leader leaves by going inside, not by dying, and the survivor must still drop its
    // pointer to it. The sensor has to be on afterwards so that the next leader can be found.
    leader->remove(removal_causes::gotInside);
    EXPECT_EQ(follower->getLeader(), nullptr);
    EXPECT_TRUE(follower->isNoticePending()) << "the next leader gets a notice again";
    EXPECT_TRUE(Component_Sensor::findById(survivor, StringHash("targetDetectArea"))->isEnabled());
}

TEST_F(SurvivorRescue, SurvivorsFollowingOneLeaderWaitInALineWhereEachCanBeSeen)
{
    // All of them used to stop at the same distance from the leader, one drawn over the other:
    // four survivors looked like two.
    std::vector<Entity*> survivors;
    // The two kinds alternate, so the line has to be shared between them and not kept separately
    // for each kind.
    for (int i = 0; i < 4; ++i)
        survivors.push_back(place(i % 2 == 0 ? "SurvivorGuy" : "SurvivorWoman", 2.0f + 4.0f * i, 3.0f));
    // A cave person keeps no line: it waits at its own distance whoever else follows.
    Entity* caveman = place("MaleCaveman", 20.0f, 3.0f);
    // This leader has no movement component, so the places where the survivors wait can settle
    // during the run.
    addTemplate(R"({"type": "StandingLeader", "properties": {"categories": ["CONTROLLED"]},
        "components": [{"type": "HitBox", "rect": [0, 0, 3, 6]}, {"type": "Physics", "canBeBuried": 0}]})");
    Entity* leader = place("StandingLeader", 56.0f, 3.0f);
    buildGraph();
    settle();
    // Each sees the leader, as its detection area would tell it.
    for (Entity* survivor : survivors)
        Component_Survivor::get(survivor)->onSensed(StringHash("targetDetectArea"), leader);
    Component_Survivor::get(caveman)->onSensed(StringHash("targetDetectArea"), leader);
    run(8.0f);
    EXPECT_EQ(Component_Survivor::get(caveman)->getLeader(), leader);
    EXPECT_FLOAT_EQ(Component_Survivor::get(caveman)->getFollowDistance(),
                    Component_Survivor::get(caveman)->followXOffset);
    std::vector<float> waiting;
    for (Entity* survivor : survivors) {
        EXPECT_EQ(Component_Survivor::get(survivor)->getLeader(), leader);
        waiting.push_back(survivor->x);
    }
    // Who takes which place is left open, so the positions are sorted first. Each gap between
    // neighbours must then be at least one survivor's width, so that no two overlap.
    std::sort(waiting.begin(), waiting.end());
    for (size_t i = 1; i < waiting.size(); ++i)
        EXPECT_GE(waiting[i] - waiting[i - 1], survivors[0]->width) << "survivors " << i - 1 << " and " << i;
    EXPECT_LT(waiting.back(), leader->x) << "all wait behind the leader";
    // With the leader at x 56, the whole line has to lie between x 16 and 56.
    EXPECT_GT(waiting.front(), leader->x - 40.0f) << "and near it";
}

TEST_F(SurvivorRescue, SurvivorsAndCavePeopleNoticeTheHeroOnlyWithinAFewOfTheirSizes)
{
    // Sensing areas are measured in sizes of their owner: an area written in cells spread over
    // the whole board (and off to one side), so a survivor noticed a hero far away and missed one
    // beside it.
    addTemplate(R"({"type": "SensedLeader", "properties": {"categories": ["CONTROLLED"]},
        "components": [{"type": "HitBox", "rect": [0, 0, 3, 6]}, {"type": "Physics", "canBeBuried": 0}]})");
    struct Case {
        const char* kind;
        float leaderX;
        bool noticed;
    };
    // The survivor stands at x 30. A leader 10 cells to the right or 8 to the left is noticed, and
    // one 28 cells away on either side is not, which checks the reach and that the area is not
    // shifted to one side.
    const Case cases[] = {
        {"SurvivorGuy", 40.0f, true},  {"SurvivorGuy", 22.0f, true},   {"SurvivorGuy", 2.0f, false},
        {"SurvivorGuy", 58.0f, false}, {"SurvivorWoman", 40.0f, true}, {"SurvivorWoman", 2.0f, false},
        {"MaleCaveman", 40.0f, true},  {"MaleCaveman", 22.0f, true},   {"MaleCaveman", 2.0f, false},
        {"MaleCaveman", 58.0f, false}, {"FemaleCaveman", 40.0f, true}, {"FemaleCaveman", 2.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " with the hero at " + std::to_string(c.leaderX));
        manager->clear();
        manager->flushPending();
        Entity* survivor = place(c.kind, 30.0f, 3.0f);
        Entity* leader = place("SensedLeader", c.leaderX, 3.0f);
        ASSERT_NE(survivor, nullptr);
        ASSERT_NE(leader, nullptr);
        settle();
        Component_Sensor* sensor = Component_Sensor::findById(survivor, StringHash("targetDetectArea"));
        ASSERT_NE(sensor, nullptr);
        // Asks the sensor directly, so the result depends on its area alone and not on when it
        // next looks or what the survivor does about it.
        const std::vector<Entity*> seen = sensor->queryNow();
        EXPECT_EQ(std::find(seen.begin(), seen.end(), leader) != seen.end(), c.noticed);
    }
}

TEST_F(SurvivorRescue, TheTruckOnlySensesWhileThePlayerControlsSomething)
{
    controltest::PlayerControlHost player;
    place("SurvivorGuy", 4.0f, 3.0f);
    Entity* truck = place("RescueTruck", 40.0f, 3.0f);
    // A survivor is on the board already, but nobody is controlled yet, so the truck's sensor has
    // to start switched off.
    EXPECT_FALSE(truck->getComponent(StringHash("Sensor"))->isEnabled());
    Entity* hero = place("Hero", 20.0f, 3.0f);
    player.control.setControlledEntity(hero);
    qz::tools::GlobalNotifier::getInstance().postEvent("started_control", qz::tools::Any(hero));
    endTick();
    EXPECT_TRUE(truck->getComponent(StringHash("Sensor"))->isEnabled());
    // The controlled entity is left as it is; the stop event is what switches the sensor off
    // again.
    qz::tools::GlobalNotifier::getInstance().postEvent("stopped_control", qz::tools::Any(hero));
    endTick();
    EXPECT_FALSE(truck->getComponent(StringHash("Sensor"))->isEnabled());
}

TEST_F(SurvivorRescue, TheTruckTakesInOnlyTheSurvivorsAtItsDoor)
{
    // The truck's sensing area is measured in truck sizes: the street beside it, not the
    // whole board. A survivor who has come up beside the truck, a few cells short of its side
    // (where a survivor waits behind the hero at the truck), is at its door.
    controltest::PlayerControlHost player;
    // One survivor is 36 cells from the truck and the other 9. The hero is placed and controlled
    // because the truck does not sense without a controlled entity.
    place("SurvivorGuy", 4.0f, 3.0f);
    place("SurvivorWoman", 31.0f, 3.0f);
    place("RescueTruck", 40.0f, 3.0f);
    Entity* hero = place("Hero", 10.0f, 3.0f);
    player.control.setControlledEntity(hero);
    qz::tools::GlobalNotifier::getInstance().postEvent("started_control", qz::tools::Any(hero));
    endTick();
    EXPECT_TRUE(tickUntil([&] { return live("SurvivorWoman").empty(); }, 2.0f)) << "the survivor at its door climbs in";
    EXPECT_EQ(live("SurvivorGuy").size(), 1u) << "a survivor across the street is not taken in";
}

} // namespace
