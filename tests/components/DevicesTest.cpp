/*
 * Exercises the placeable devices: spawners, joints, platforms, victory enablers, portals, mines,
 * breaking floors, fruit trees, buildings and signs. The shared fixture registers small templates
 * and a recording host; a test places entities, then steps the board or sends an event straight to
 * one entity to reach a single branch. The manager works through a pending queue, so tests flush
 * it before they count entities or ask whether one is still live. Saving is covered by writing an
 * entity to JSON and loading it back through the manager. Mines and signs build on the same
 * fixture with templates of their own.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "BodyTestSupport.h"
#include "components/body/Component_Gravity.h"
#include "components/devices/Component_Building.h"
#include "components/devices/Component_DualPortal.h"
#include "components/devices/Component_EJoint.h"
#include "components/devices/Component_EntitySpawner.h"
#include "components/devices/Component_Fragile.h"
#include "components/devices/Component_FruitSpawner.h"
#include "components/devices/Component_Mine.h"
#include "components/devices/Component_Platform.h"
#include "components/devices/Component_PlayOnlyEnabler.h"
#include "components/devices/Component_Sign.h"
#include "entities/EntityRef.h"
#include "foundation/GlobalNotifier.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Defense.h"
#include "entities/Component_Render.h"
#include "entities/Component_Sensor.h"
#include "foundation/GameEvents.h"
#include "support/RecordingBoardHost.h"

using namespace bodytest;

namespace {

// Counts the births a spawner tells its own entity.
class BirthLog : public EntityEventListener {
public:
    void onEntityEvent(const EntityEvent& event) override
    {
        if (event.is(Component_EntitySpawner::SPAWN_EVENT)) ++births;
    }
    int births = 0;
};

class Devices : public BodyBoard {
protected:
    void SetUp() override
    {
        BodyBoard::SetUp();
        // Attached before a test places its first entity, so that the victory conditions announced
        // on placing are recorded.
        board->setHost(&host);
        addTemplate(R"({"type": "Critter", "properties": {"categories": ["ANIMAL"]},
            "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]}]})");
        // Equal minimum and maximum make the drawn interval exactly 2 s, which lets a test count
        // steps to a birth.
        addTemplate(R"({"type": "Spawner", "components": [{"type": "HitBox", "rect": [0, 0, 4, 4]},
            {"type": "EntitySpawner", "entityToSpawn": "Critter", "toSpawnCount": 3, "minSpawnTime": 2,
             "maxSpawnTime": 2}]})");
        addTemplate(R"({"type": "Lift", "properties": {"categories": ["OBJECT", "SOLID", "COLLIDE_UP"]},
            "components": [{"type": "HitBox", "rect": [0, 0, 4, 1]}, {"type": "Physics", "gravity": 0},
            {"type": "Platform", "_velX": 0.5}]})");
        addTemplate(R"({"type": "Marker", "properties": {"categories": ["LIMIT"]},
            "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]}]})");
        addTemplate(R"({"type": "Rider", "properties": {"categories": ["ANIMAL"]},
            "components": [{"type": "HitBox", "rect": [0, 0, 1, 2]}, {"type": "Physics", "gravity": 0}]})");
        // Keeper needs a Critter on the board before play-only mode is allowed, and its death is
        // set to count as a defeat.
        addTemplate(R"({"type": "Keeper", "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]},
            {"type": "PlayOnlyEnabler", "neededTypes": ["Critter"], "defeatOnDeath": 1}]})");
        // The two gateway types differ in name only, so a refusal to pair them can come from the
        // type alone.
        for (const char* type : {"GatewayA", "GatewayB"}) {
            addTemplate(std::string(R"({"type": ")") + type +
                        R"(", "components": [{"type": "HitBox", "rect": [0, 0, 2, 4]},
                {"type": "Physics", "gravity": 0}, {"type": "DualPortal"}]})");
        }
        addTemplate(R"({"type": "Walker", "properties": {"categories": ["ANIMAL"]},
            "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]}, {"type": "Physics", "gravity": 0}]})");
    }
    void TearDown() override
    {
        // Detached before the base tear-down, so entities that go with the board no longer report
        // to the host.
        board->setHost(nullptr);
        BodyBoard::TearDown();
    }
    // Saves the entity and reads the save back as a world file does: the new entity of its type.
    Entity* reload(Entity* entity) { return loadSaved(entity->getType().text(), entity->serialize()); }
    // Wraps the saved node as a world of one type with a list of one entity, loads it and returns
    // the newcomer. The node becomes part of the world tree, which is freed on return, so callers
    // do not use it afterwards.
    Entity* loadSaved(const std::string& type, JSONNode* saved)
    {
        std::unique_ptr<JSONNode> world(JSONNode::newObject());
        JSONNode* list = JSONNode::newArray();
        list->addNodeToArray(saved);
        world->addNodeToObject(type, list);
        // The original may still be on the board, so the loaded entity is found as the one that
        // was absent from this list.
        const std::vector<Entity*> before = manager->getEntitiesByType(StringHash(type));
        manager->deserializeEntities(world.get());
        // The pending queue is flushed first, so the loaded entity can appear in the manager's
        // list.
        manager->flushPending();
        for (Entity* entity : manager->getEntitiesByType(StringHash(type)))
            if (std::find(before.begin(), before.end(), entity) == before.end()) return entity;
        // Marks the test as failed without ending it; callers that go on to use the result must
        // check for null.
        ADD_FAILURE() << "no " << type << " read back";
        return nullptr;
    }
    // Removal is only queued by the manager; the flush carries it out, so the next line of a test
    // already sees the entity gone.
    void removeNow(Entity* entity)
    {
        manager->removeEntity(entity);
        manager->flushPending();
    }
    int32_t countOf(const char* type) { return manager->countOfType(StringHash(type)); }

    testsupport::RecordingBoardHost host;
};

// ---------------------------------------------------------------- spawner

TEST_F(Devices, SpawnerReloadedDrawsItsIntervalAgainAndStopsAtItsCount)
{
    Entity* source = place("Spawner", 10.0f, 10.0f);
    ASSERT_NE(source, nullptr);
    auto* spawner = Component_EntitySpawner::getSpawner(source);
    ASSERT_NE(spawner, nullptr);

    // Saved with an interval of 7 s: the load draws from 2..2 again.
    JSONNode* saved = source->serialize();
    // Index 1 is the EntitySpawner because the template lists it after the HitBox. Changing that
    // order would make this lookup hit the wrong component.
    JSONNode* spawnerSave = saved->get("components")->as_array()[1];
    ASSERT_NE(spawnerSave->get("spawnTime"), nullptr);
    spawnerSave->get("spawnTime")->setNumberValue(7.0);
    // The source goes before the load, so that the Critters counted below can only come from the
    // loaded spawner.
    removeNow(source);
    Entity* loaded = loadSaved("Spawner", saved);
    ASSERT_NE(loaded, nullptr);
    auto* reloaded = Component_EntitySpawner::getSpawner(loaded);
    ASSERT_NE(reloaded, nullptr);
    EXPECT_FLOAT_EQ(reloaded->getSpawnTime(), 2.0f);
    loaded->dispatch(EventBoardReady(board.get(), &board_ready_reasons::Created));
    BirthLog births;
    loaded->addListener(&births, Component_EntitySpawner::SPAWN_EVENT);

    // 110 steps are about 1.83 s, short of the 2 s interval; the 15 that follow bring it to about
    // 2.08 s and one birth.
    for (int i = 0; i < 110; ++i) step(1.0f / 60.0f);
    EXPECT_EQ(countOf("Critter"), 0) << "not before 2 s";
    for (int i = 0; i < 15; ++i) step(1.0f / 60.0f);
    EXPECT_EQ(countOf("Critter"), 1);
    EXPECT_EQ(births.births, 1);

    // Six more seconds end at about 8.08 s. Births at 4 s and 6 s complete the three; a fourth
    // would have been due at 8 s, so the count is what stops it.
    for (int i = 0; i < 6 * 60; ++i) step(1.0f / 60.0f);
    EXPECT_EQ(countOf("Critter"), 3) << "three in all";
    EXPECT_TRUE(reloaded->isFinished());
    EXPECT_FALSE(reloaded->isEnabled());
    EXPECT_EQ(reloaded->getRemainingCount(), 0);
    EXPECT_EQ(reloaded->getSpawnProgress(), 0.0f);
    // The log is a local that dies before the fixture's entities, so it is detached while both
    // still exist.
    loaded->removeListener(&births);
}

TEST_F(Devices, SpawnerIntervalsStayInTheirRangeAndCarryTheTimerOver)
{
    Entity* source = place("Spawner", 10.0f, 10.0f);
    auto* spawner = Component_EntitySpawner::getSpawner(source);
    ASSERT_NE(spawner, nullptr);
    // Large enough that the 40 births below cannot use it up and finish the spawner.
    spawner->setToSpawnCount(1000);
    spawner->setSpawnTimeRange(1.0f, 3.0f);
    std::set<int> seen;
    for (int i = 0; i < 40; ++i) {
        // Read before the update, because the birth draws a new interval and the old one would be
        // lost to the calculation below.
        const float interval = spawner->getSpawnTime();
        EXPECT_GE(interval, 1.0f);
        EXPECT_LE(interval, 3.0f);
        // Sorted into tenths of a second: 1.27 goes in as 12. A range of 1 to 3 s offers about
        // twenty such values, so more than five of them shows that the interval varies.
        seen.insert(int(interval * 10.0f));
        // One step of 3.5 s: the birth and what is left of the step carried into the next wait.
        const float before = spawner->getTimer();
        // With the timer at 0 and an interval of 1.2 s, the timer ends at 3.5 - 1.2 = 2.3 s. Only
        // one interval is taken off, even where the step would cover two.
        spawner->update(3.5f);
        EXPECT_NEAR(spawner->getTimer(), before + 3.5f - interval, 1e-4f);
        // A negative step brings the timer back to 0, so what is left over does not pile up from
        // one pass to the next.
        spawner->update(-spawner->getTimer());
    }
    EXPECT_GT(seen.size(), 5u) << "drawn, not fixed";
}

TEST_F(Devices, SpawnerAreaPointsAreFractionsOfItsBoxAndNeverBelowZero)
{
    Entity* source = place("Spawner", 0.0f, 10.0f);
    auto* spawner = Component_EntitySpawner::getSpawner(source);
    auto saved = entitytest::parse(R"({"type": "EntitySpawner", "entityToSpawn": "Critter", "areaMin": [-1, 0.5],
        "areaMax": [-1, 0.5]})");
    // Equal area corners leave no room for chance. Across, -1 times the width of 4 from x = 0
    // gives -4, which is raised to 0; upwards, 10 + 0.5 * 4 = 12. Calling spawnEntity directly
    // leaves the timer out of it.
    ASSERT_TRUE(spawner->deserialize(saved.get()));
    ASSERT_TRUE(spawner->spawnEntity());
    manager->flushPending();
    const std::vector<Entity*> critters = manager->getEntitiesByType(StringHash("Critter"));
    ASSERT_EQ(critters.size(), 1u);
    EXPECT_EQ(critters[0]->x, 0.0f) << "left of the board becomes 0";
    EXPECT_FLOAT_EQ(critters[0]->y, 12.0f);
}

// ---------------------------------------------------------------- joint

TEST_F(Devices, JointsDropLoadedFlagsAndStopTogetherOncePerStep)
{
    // A factor of 0.5 makes the scaling visible in the velocities checked below.
    addTemplate(R"({"type": "Link", "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]},
        {"type": "Physics", "gravity": 0}, {"type": "E.Joint", "speed": 0.5}]})");
    // Apart: nothing joins them at the first update.
    Entity* a = place("Link", 5.0f, 20.0f);
    Entity* b = place("Link", 8.0f, 20.0f);
    auto* ja = componentOf<Component_EJoint>(*a, "E.Joint");
    auto* jb = componentOf<Component_EJoint>(*b, "E.Joint");
    ASSERT_NE(ja, nullptr);
    EXPECT_TRUE(ja->isAttached(Component_EJoint::Left)) << "as loaded";
    step();
    for (auto side : {Component_EJoint::Left, Component_EJoint::Right, Component_EJoint::Up, Component_EJoint::Down})
        EXPECT_FALSE(ja->isAttached(side)) << "a link is never saved";

    // One call must set both ends: b is to the right of a, so a is to the left of b.
    ja->connect(Component_EJoint::Right, jb);
    EXPECT_EQ(jb->getLink(Component_EJoint::Left), ja);
    physicsOf(a)->setVelocity(1.0f, 0.0f);
    physicsOf(b)->setVelocity(1.0f, 0.0f);
    step();
    // Told to one joint, the velocity reaches both, scaled: (2, 4) * 0.5 = (1, 2). One component
    // is checked on each body.
    jb->setVelocity(2.0f, 4.0f);
    EXPECT_FLOAT_EQ(physicsOf(a)->velocity.x, 1.0f) << "the speed factor";
    EXPECT_FLOAT_EQ(physicsOf(b)->velocity.y, 2.0f);
    // No step lies between this call and the last one, so the stop is ignored and the earlier
    // velocity stays.
    ja->setVelocity(0.0f, 0.0f);
    EXPECT_FLOAT_EQ(physicsOf(a)->velocity.x, 1.0f) << "each joint acts once per step";

    // The neighbour holds a pointer to the removed joint, so the removal has to clear it or the
    // link would dangle.
    removeNow(b);
    EXPECT_FALSE(ja->isAttached(Component_EJoint::Right)) << "a removed neighbour drops the link";
    EXPECT_EQ(ja->getLink(Component_EJoint::Right), nullptr);
}

TEST_F(Devices, JointsPlacedEdgeToEdgeJoinAtTheirFirstStepAndStopAsOnePiece)
{
    addTemplate(R"({"type": "Link", "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]},
        {"type": "Physics", "gravity": 0}, {"type": "E.Joint", "speed": 1}]})");
    // A row of three, one on top of the middle one, one a cell apart and one only touching a
    // corner: the four of the cross join, the others stay alone.
    Entity* left = place("Link", 10.0f, 10.0f);
    // Links are one cell square, so this one shares the edge x = 11 with the left one. The one at
    // 14 leaves cell 13 empty, and the one at (13, 11) meets its neighbours only in the points
    // (13, 11) and (14, 11).
    Entity* middle = place("Link", 11.0f, 10.0f);
    Entity* right = place("Link", 12.0f, 10.0f);
    Entity* top = place("Link", 11.0f, 11.0f);
    Entity* apart = place("Link", 14.0f, 10.0f);
    Entity* corner = place("Link", 13.0f, 11.0f);
    auto joint = [](Entity* e) { return componentOf<Component_EJoint>(*e, "E.Joint"); };
    // Neighbours are looked for in a joint's first step, not on placing, so links can be read only
    // after it.
    step();
    EXPECT_EQ(joint(middle)->getLink(Component_EJoint::Left), joint(left));
    EXPECT_EQ(joint(middle)->getLink(Component_EJoint::Right), joint(right));
    EXPECT_EQ(joint(middle)->getLink(Component_EJoint::Up), joint(top));
    EXPECT_EQ(joint(top)->getLink(Component_EJoint::Down), joint(middle));
    EXPECT_EQ(joint(left)->getLink(Component_EJoint::Right), joint(middle));
    EXPECT_FALSE(joint(left)->isAttached(Component_EJoint::Left)) << "the loaded flag without a neighbour drops";
    EXPECT_EQ(joint(right)->getLink(Component_EJoint::Right), nullptr) << "a cell apart";
    for (auto side : {Component_EJoint::Left, Component_EJoint::Right, Component_EJoint::Up, Component_EJoint::Down}) {
        EXPECT_FALSE(joint(apart)->isAttached(side));
        EXPECT_FALSE(joint(corner)->isAttached(side)) << "a corner is no edge";
    }

    // The cross stops as one piece when one of its joints runs into a cell.
    for (Entity* e : {left, middle, right, top}) physicsOf(e)->setVelocity(0.0f, -1.0f);
    step();
    // The top joint is linked to the middle one alone, so the stop reaches left and right only if
    // the middle one passes it on.
    joint(top)->setVelocity(0.0f, 0.0f);
    for (Entity* e : {left, middle, right, top}) EXPECT_FLOAT_EQ(physicsOf(e)->velocity.y, 0.0f);
    // A joint placed later against the row joins it at its own first step.
    Entity* late = place("Link", 9.0f, 10.0f);
    // The late joint's right edge is at x = 10, where the row begins. The left joint had its first
    // step long ago, so the newcomer must make the link for both of them.
    step();
    EXPECT_EQ(joint(late)->getLink(Component_EJoint::Right), joint(left));
    EXPECT_EQ(joint(left)->getLink(Component_EJoint::Left), joint(late));
}

// ---------------------------------------------------------------- platform and enabler

TEST_F(Devices, PlatformTurnsAtWallsAndKeepsItsDirectionWhenReloaded)
{
    // Columns 2 and 12 leave the run from x = 3 to x = 12 free. The lift is 4 wide, so its own x
    // can move between 3 and 8.
    paint(2, 10, 2, 14, "Wood");
    paint(12, 10, 12, 14, "Wood");
    Entity* lift = place("Lift", 5.0f, 11.0f);
    auto* platform = componentOf<Component_Platform>(*lift, "Platform");
    ASSERT_NE(platform, nullptr);
    float lowest = 100.0f, highest = 0.0f;
    bool turnedLeft = false;
    // At 0.5 cells a step the 5 free cells take about ten steps, so 400 steps cover many turns at
    // both walls.
    for (int i = 0; i < 400; ++i) {
        step();
        lowest = std::min(lowest, lift->x);
        highest = std::max(highest, lift->x);
        turnedLeft = turnedLeft || platform->getVelX() < 0.0f;
    }
    EXPECT_TRUE(turnedLeft);
    // A body may run into a wall by a step before its turn takes effect.
    EXPECT_GE(lowest, 3.0f - 0.5f);
    EXPECT_LE(highest + lift->width, 12.0f + 0.5f);
    EXPECT_LT(lowest, 4.0f) << "reached the left wall";
    EXPECT_GT(highest + lift->width, 11.0f) << "reached the right wall";

    while (platform->getVelX() > 0.0f) step();
    // The lift now moves left, against the template's velocity of 0.5 to the right. A load that
    // took the direction from the template would therefore fail here.
    Entity* loaded = reload(lift);
    ASSERT_NE(loaded, nullptr);
    EXPECT_LT(componentOf<Component_Platform>(*loaded, "Platform")->getVelX(), 0.0f) << "still moving left";

    Entity* still = place("Lift", 5.0f, 20.0f);
    // A platform told to stand must stay where it is and not start again at its template speed.
    componentOf<Component_Platform>(*still, "Platform")->setVelocity(0.0f, 0.0f);
    for (int i = 0; i < 30; ++i) step();
    EXPECT_EQ(still->x, 5.0f);
}

TEST_F(Devices, PlatformTurnsOnAReachedMarkerCentreAndCarriesItsRider)
{
    Entity* lift = place("Lift", 5.0f, 11.0f);
    auto* platform = componentOf<Component_Platform>(*lift, "Platform");
    place("Marker", 6.0f, 11.0f); // inside the body: no turn
    // The lift's top is at 11 + 1 = 12, so the rider stands exactly on it, within its width.
    Entity* rider = place("Rider", 6.0f, 12.0f);
    // The marker's centre is at 6.5, between the body's edges at 5 and 9, behind the leading edge.
    step();
    EXPECT_GT(platform->getVelX(), 0.0f) << "a marker inside the body does not turn it";

    // A marker whose centre the leading edge reaches in this step.
    place("Marker", lift->x + lift->width + 0.05f - 0.5f, 11.0f);
    // The new marker is one cell wide and its centre lies 0.05 ahead of the lift's leading edge,
    // well within the 0.5 cells of this step.
    step();
    EXPECT_LT(platform->getVelX(), 0.0f);
    EXPECT_FLOAT_EQ(physicsOf(rider)->velocity.x, platform->getVelX()) << "the rider turns with it";
    EXPECT_EQ(platform->findRider(), rider);
}

TEST_F(Devices, EnablerAnnouncesItselfAndPostsOneVictoryDeath)
{
    std::vector<std::string> posted;
    // The callback captures a local vector by reference and the outbox outlives the test, so every
    // subscription here is paired with an unsubscribe.
    GameEventOutbox::getInstance().subscribe(this, [&](const StringHash& name) { posted.push_back(name.text()); });
    Entity* keeper = place("Keeper", 5.0f, 5.0f);
    auto* enabler = componentOf<Component_PlayOnlyEnabler>(*keeper, "PlayOnlyEnabler");
    ASSERT_NE(enabler, nullptr);
    EXPECT_EQ(enabler->getNeededTypes(), std::vector<StringHash>{StringHash("Critter")});
    EXPECT_FALSE(manager->isPlayOnlyEnabled()) << "no critter yet";
    place("Critter", 8.0f, 5.0f);
    EXPECT_TRUE(manager->isPlayOnlyEnabled());

    // Both the start of dying and the removal with cause "died" are signalled, as in a full death.
    // The defeat must still be posted once, not once for each signal.
    EventBeginDie dying;
    keeper->dispatch(dying);
    keeper->remove(removal_causes::died);
    manager->flushPending();
    GameEventOutbox::getInstance().unsubscribe(this);
    EXPECT_EQ(std::count(posted.begin(), posted.end(), "victoryDeath"), 1);
    EXPECT_EQ(host.events, (std::vector<std::string>{"victory_condition_added", "victory_condition_removed"}));

    Entity* erased = place("Keeper", 5.0f, 5.0f);
    posted.clear();
    GameEventOutbox::getInstance().subscribe(this, [&](const StringHash& name) { posted.push_back(name.text()); });
    // The same entity type goes with cause "erased" and without a dying event, so its
    // defeatOnDeath setting must have no effect.
    erased->remove(removal_causes::erased);
    manager->flushPending();
    GameEventOutbox::getInstance().unsubscribe(this);
    EXPECT_TRUE(posted.empty()) << "an editor removal is no defeat";
}

// ---------------------------------------------------------------- portals

TEST_F(Devices, PortalsPairInOrderOfPlacingAndOnlyWithinTheirType)
{
    auto portal = [](Entity* e) { return componentOf<Component_DualPortal>(*e, "DualPortal"); };
    Entity* first = place("GatewayA", 2.0f, 2.0f);
    Entity* other = place("GatewayB", 30.0f, 2.0f);
    // The portal waiting longest is the GatewayB just placed, but this one must pass over it and
    // pair with the first of its own type.
    Entity* second = place("GatewayA", 10.0f, 2.0f);
    Entity* third = place("GatewayA", 20.0f, 2.0f);
    EXPECT_TRUE(portal(first)->isLinked());
    EXPECT_EQ(portal(first)->getLinkedPortalID(), portal(second)->getPortalID());
    EXPECT_EQ(portal(second)->getLinkedPortalID(), portal(first)->getPortalID());
    EXPECT_FALSE(portal(third)->isLinked()) << "waits for a fourth";
    EXPECT_FALSE(portal(other)->isLinked()) << "never with another type";
    Entity* fourth = place("GatewayA", 25.0f, 2.0f);
    EXPECT_TRUE(portal(third)->isLinked());
    EXPECT_EQ(portal(fourth)->getLinkedPortalID(), portal(third)->getPortalID());

    // The third and fourth portals already have each other, so the first stays alone; a linked ID
    // of 0 stands for no partner.
    removeNow(second);
    EXPECT_FALSE(portal(first)->isLinked()) << "the partner's removal unlinks it";
    EXPECT_EQ(portal(first)->getLinkedPortalID(), 0);
    EXPECT_TRUE(portal(third)->isLinked());
}

TEST_F(Devices, ATravellerHeadingInArrivesAtThePartnerAndIsNotSentBack)
{
    Entity* entry = place("GatewayA", 4.0f, 10.0f);
    Entity* exit = place("GatewayA", 24.0f, 10.0f);
    // The walker is one cell wide, so its centre starts at 4.1. At 0.4 a step it would be at 4.5,
    // 4.9 and 5.3, passing the entry's centre at 5 in the third step.
    Entity* walker = place("Walker", 3.6f, 11.5f);
    physicsOf(walker)->setVelocity(0.4f, 0.0f);
    for (int i = 0; i < 3; ++i) step();
    EXPECT_NEAR(walker->getCenterX(), exit->getCenterX(), 1.5f) << "came out of the exit";
    EXPECT_GT(walker->x, exit->x - 1.0f);
    // Twenty steps are 8 cells, enough to clear the exit's two. A walker sent back would be near
    // the entry instead, some 20 cells to the left.
    for (int i = 0; i < 20; ++i) step();
    EXPECT_GT(walker->x, exit->x + exit->width) << "walked on instead of bouncing back";
    EXPECT_FLOAT_EQ(physicsOf(walker)->velocity.x, 0.4f);
    (void)entry;

    // Standing still on a portal, or just 0.05 short of its centre, moves nobody.
    Entity* idle = place("Walker", entry->getCenterX() - 0.5f, 11.0f);
    // Half its width is taken off the x, so the idle walker's centre is exactly on the entry's.
    // With no velocity, position alone must not send it away.
    step();
    EXPECT_FLOAT_EQ(idle->getCenterX(), entry->getCenterX());
}

TEST_F(Devices, APortalWithCategoriesLetsOnlyThoseTravellersThroughAndSavesNoList)
{
    // The gate has the size and places of the gateways in the test before, so the same start and
    // speed lead a traveller into it.
    addTemplate(R"({"type": "HumanGate", "components": [{"type": "HitBox", "rect": [0, 0, 2, 4]},
        {"type": "Physics", "gravity": 0}, {"type": "DualPortal", "categories": ["HUMAN"]}]})");
    addTemplate(R"({"type": "Person", "properties": {"categories": ["HUMAN"]},
        "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]}, {"type": "Physics", "gravity": 0}]})");
    Entity* entry = place("HumanGate", 4.0f, 10.0f);
    Entity* exit = place("HumanGate", 24.0f, 10.0f);
    struct Case {
        const char* type;
        bool travels;
    } cases[] = {{"Person", true}, {"Walker", false}};
    // Both travellers take the same path at the same speed, so the category is all that can tell
    // them apart.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Entity* traveller = place(c.type, 3.6f, 11.5f);
        physicsOf(traveller)->setVelocity(0.4f, 0.0f);
        for (int i = 0; i < 3; ++i) step();
        // Compares the arrival with the expected flag, so one line checks both that the Person
        // travels and that the Walker does not.
        EXPECT_EQ(std::abs(traveller->getCenterX() - exit->getCenterX()) < 1.5f, c.travels);
        // Cleared away before the next case, so the two never share the gate.
        removeNow(traveller);
    }
    // serialize() hands over a raw node that the caller frees, hence the unique_ptr.
    std::unique_ptr<JSONNode> saved(componentOf<Component_DualPortal>(*entry, "DualPortal")->serialize());
    EXPECT_EQ(saved->get("categories"), nullptr) << "read from the template only";
}

TEST_F(Devices, NewPortalsDrawDistinctIds)
{
    std::set<int32_t> ids;
    for (int i = 0; i < 200; ++i) {
        // Lays the portals out in 19 columns: i = 20 gives column 1 and row 1, at (2, 2). The
        // boxes are 4 high and the rows 2 apart, so they overlap, which does not matter for their
        // ids.
        Entity* entity = place("GatewayB", float(i % 19) * 2.0f, float(i / 19) * 2.0f);
        ASSERT_NE(entity, nullptr);
        ids.insert(componentOf<Component_DualPortal>(*entity, "DualPortal")->getPortalID());
    }
    // A set drops repeats, so 200 entries mean that no two portals share an id.
    EXPECT_EQ(ids.size(), 200u);
}

// ---------------------------------------------------------------- mines

class Mines : public Devices {
protected:
    void SetUp() override
    {
        Devices::SetUp();
        // The trigger's id must be the one that report() sends, and the damage of 1 and the force
        // (1, 4) are the numbers the tests look for.
        addTemplate(R"({"type": "Boom", "components": [{"type": "HitBox", "rect": [0, 0, 4, 1]},
            {"type": "Animation"}, {"type": "Sensor", "id": "MineTrigger", "rectShaped": 1, "offsetX": 0.5,
             "offsetY": 0, "width": 0.1, "height": 3, "categories": ["ANIMAL", "ZOMBIE"]},
            {"type": "ExplosiveMine", "damage": 1, "explodeForce": [1, 4]}]})");
        addTemplate(R"({"type": "Cure", "components": [{"type": "HitBox", "rect": [0, 0, 2, 1]},
            {"type": "Sensor", "id": "MineTrigger", "rectShaped": 1, "offsetX": 0.5, "width": 0.1, "height": 3,
             "categories": ["ANIMAL", "ZOMBIE"]}, {"type": "AntidoteMine", "area": [-3, 0, 7, 2]}]})");
        // The victim has a Render so that it has a facing for the throw to follow, and Physics to
        // receive the push.
        addTemplate(R"({"type": "Victim", "properties": {"categories": ["ANIMAL"]},
            "components": [{"type": "Render", "pfg": "GameResources/Graphics/Entities/Crate.pfg", "frame": "Idle"},
            {"type": "HitBox", "rect": [0, 0, 2, 2]}, {"type": "Physics", "gravity": 0},
            {"type": "Defense", "maxHealth": 100, "invulnTime": 0}]})");
        addTemplate(R"({"type": "Undead", "properties": {"categories": ["ZOMBIE"]},
            "components": [{"type": "HitBox", "rect": [0, 0, 1, 2]},
            {"type": "Defense", "maxHealth": 100, "invulnTime": 0}]})");
    }
    // Sends the event a sensor would send, so a test decides who triggers the mine and when,
    // without stepping the board.
    void report(Entity* mine, Entity* who)
    {
        EventSensed sensed;
        sensed.id = StringHash("MineTrigger");
        sensed.entity = who;
        mine->dispatch(sensed);
    }
    // Needs a Defense component, which among these templates only Victim and Undead have.
    static float healthOf(Entity* e) { return componentOf<Component_Defense>(*e, "Defense")->getHealth(); }
};

TEST_F(Mines, AVictimCentredWithinHalfACellFiresTheMineOnce)
{
    Entity* mine = place("Boom", 10.0f, 10.0f);
    Component_Sensor* trigger = Component_Sensor::findById(mine, StringHash("MineTrigger"));
    ASSERT_NE(trigger, nullptr);
    float rect[4];
    trigger->getSensorRect(rect);
    // Victims are 2 wide, so taking off 1 places the centre exactly 0.5 from the trigger's left
    // edge. That is already too far: the limit itself does not fire.
    Entity* far = place("Victim", rect[0] + 0.5f - 1.0f, 10.0f);
    report(mine, far);
    EXPECT_TRUE(trigger->isEnabled()) << "0.5 cells off: still armed";
    EXPECT_EQ(healthOf(far), 100.0f);

    Entity* near = place("Victim", rect[0] + 0.4f - 1.0f, 10.0f);
    // At 0.4 the victim is within reach. Switching the trigger off is what keeps the mine to one
    // explosion.
    report(mine, near);
    EXPECT_FALSE(trigger->isEnabled());
    EXPECT_EQ(componentOf<Component_Animation>(*mine, "Animation")->animID, "Explode");
    // One point of damage from 100 leaves 99.
    EXPECT_EQ(healthOf(near), 99.0f);
    // The push takes effect at the end of the victim's next step.
    EXPECT_TRUE(physicsOf(near)->refreshVelX);
    EXPECT_FLOAT_EQ(physicsOf(near)->nextVel.x, 1.0f);
    EXPECT_FLOAT_EQ(physicsOf(near)->nextVel.y, 4.0f);
}

TEST_F(Mines, TheThrowFollowsTheVictimsFacing)
{
    Entity* mine = place("Boom", 10.0f, 10.0f);
    Entity* victim = place("Victim", 11.0f, 10.0f);
    componentOf<Component_Render>(*victim, "Render")->setFlipX(true);
    // The victim faces the other way, so the sideways part of the force (1, 4) changes its sign
    // and the upward part stays.
    report(mine, victim);
    EXPECT_FLOAT_EQ(physicsOf(victim)->nextVel.x, -1.0f);
    EXPECT_FLOAT_EQ(physicsOf(victim)->nextVel.y, 4.0f);
}

TEST_F(Mines, TheAntidoteHurtsEveryLivingZombieInItsAreaByTen)
{
    Entity* mine = place("Cure", 10.0f, 10.0f);
    Entity* inside = place("Undead", 7.5f, 10.0f);
    Entity* edge = place("Undead", 13.5f, 11.5f);
    Entity* outside = place("Undead", 20.0f, 10.0f);
    Entity* animal = place("Victim", 10.0f, 10.0f);
    // The animal only sets the mine off. The harm goes to zombies in the area, 10 points each,
    // whether they stand well inside like the first or near the border like the second.
    report(mine, animal);
    EXPECT_EQ(healthOf(inside), 90.0f);
    EXPECT_EQ(healthOf(edge), 90.0f);
    EXPECT_EQ(healthOf(outside), 100.0f);
    EXPECT_EQ(healthOf(animal), 100.0f) << "the trigger is no zombie";
}

// ---------------------------------------------------------------- fragile, fruit, buildings

TEST_F(Devices, AFragileFloorBreaksOnceUnderAListedWalkerAndGoesAfterItsAnimations)
{
    addTemplate(R"({"type": "Crumble", "properties": {"categories": ["SOLID", "COLLIDE_UP"]},
        "components": [{"type": "HitBox", "rect": [0, 0, 4, 1]}, {"type": "Physics", "gravity": 0},
        {"type": "Fragile", "categories": ["ANIMAL"]}]})");
    addTemplate(R"({"type": "Ghost", "properties": {"categories": ["HAZARD"]},
        "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]}]})");
    Entity* floor = place("Crumble", 10.0f, 10.0f);
    auto* fragile = componentOf<Component_Fragile>(*floor, "Fragile");
    ASSERT_NE(fragile, nullptr);
    // The Ghost is a HAZARD and the floor lists only ANIMAL, so stepping on it must leave the
    // floor whole.
    fragile->steppedOnBy(place("Ghost", 10.0f, 11.0f));
    EXPECT_FALSE(fragile->isBreaking()) << "not one of its categories";

    Entity* walker = place("Walker", 11.0f, 11.0f);
    fragile->steppedOnBy(walker);
    EXPECT_TRUE(fragile->isBreaking());
    // Sixty steps are 1 s. The second landing comes while the floor is breaking; if it restarted
    // the count, the counter would read about 0 instead of 1.
    for (int i = 0; i < 60; ++i) step();
    fragile->steppedOnBy(walker);
    EXPECT_NEAR(fragile->getBreakDownCounter(), 1.0f, 0.02f) << "a second landing restarts nothing";
    EXPECT_TRUE(floor->hasAnyCategory(categories::SOLID));
    // 60 + 91 = 151 steps are about 2.52 s, just past the 2.5 s at which the floor stops being
    // solid. The entity itself remains until its animation ends.
    for (int i = 0; i < 91; ++i) step();
    EXPECT_FALSE(floor->hasAnyCategory(categories::SOLID)) << "after 2.5 s";

    EventAnimationEnded ended;
    ended.animID = "Break0";
    // The template has no Animation component, so the end of the first break animation is sent by
    // hand. With no second one to play, the floor is removed.
    floor->dispatch(ended);
    manager->flushPending();
    EXPECT_FALSE(manager->isLive(floor)) << "no second break animation: gone";
}

TEST_F(Devices, FruitGrowsOneAtATimeWhilePlayingAndNeverFromAnEmptyList)
{
    // A fruit without a picture stays where it is made, at the spawner's corner: a spawner of one
    // cell then has it over its centre.
    addTemplate(R"({"type": "Orchard", "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]},
        {"type": "FruitSpawner", "spawnTypes": ["Critter"], "spawnTime": 4}]})");
    addTemplate(R"({"type": "Barren", "components": [{"type": "HitBox", "rect": [0, 0, 4, 4]},
        {"type": "FruitSpawner", "spawnTypes": [], "spawnTime": 1}]})");
    Entity* orchard = place("Orchard", 10.0f, 10.0f);
    Entity* barren = place("Barren", 20.0f, 10.0f);
    EventGlobal started;
    started.eventName = "started_control";
    // Fruit grows only while the game is being played, so the spawners are first told that control
    // has started.
    orchard->dispatch(started);
    barren->dispatch(started);
    auto* fruit = componentOf<Component_FruitSpawner>(*orchard, "FruitSpawner");
    ASSERT_TRUE(fruit->isPlaying());

    // After 3 s the wait of 4 s is not over; after 6 s it is, and 6 - 4 = 2 s are carried on. The
    // barren spawner is due in each pass and must cope with having no type to choose.
    for (float dt : {3.0f, 3.0f}) {
        orchard->update(dt, false);
        barren->update(dt, false);
        // Flushed inside the loop, so a fruit made in one pass is on the board before the next
        // begins.
        manager->flushPending();
    }
    EXPECT_EQ(countOf("Critter"), 1) << "the first at 6 s";
    EXPECT_FLOAT_EQ(fruit->getSpawnCounter(), 2.0f);
    // Fifteen more seconds would be enough for three fruits. The one still in place holds the
    // counter at 2 s.
    for (int i = 0; i < 5; ++i) orchard->update(3.0f, false);
    EXPECT_FLOAT_EQ(fruit->getSpawnCounter(), 2.0f) << "stands still while the fruit is there";
    EXPECT_EQ(countOf("Critter"), 1);

    EventGlobal stopped;
    stopped.eventName = "stopped_control";
    orchard->dispatch(stopped);
    EXPECT_FALSE(fruit->isPlaying());
}

TEST_F(Devices, ABuildingStartsOnSolidGroundOnlyAndDiesInVoidOnceBuilt)
{
    addTemplate(R"({"type": "Shed", "components": [{"type": "HitBox", "rect": [0, 0, 3, 2]},
        {"type": "Gravity", "gravity": -0.5}, {"type": "Building"}, {"type": "BuildingControlByOther"}]})");
    // The water fills the row right under the shed, so for three steps it rests on a liquid and
    // must not start.
    paint(5, 9, 9, 9, "Water");
    Entity* shed = place("Shed", 6.0f, 10.0f);
    auto* building = componentOf<Component_Building>(*shed, "Building");
    for (int i = 0; i < 3; ++i) step();
    EXPECT_FALSE(building->isBuilding()) << "not on a liquid";

    EventCollision landing;
    landing.side = EventCollision::Bottom;
    // The particle is far below the shed: the event's side and particle type stand for the
    // contact, so no real landing is needed.
    landing.particle = grid->addParticle(6, 3, StringHash("Stone"));
    ASSERT_NE(landing.particle, nullptr);
    shed->dispatch(landing);
    EXPECT_TRUE(building->isBuilding());
    EventCollision voidHit;
    voidHit.side = EventCollision::Bottom;
    voidHit.particle = grid->addParticle(7, 3, StringHash("Void"));
    ASSERT_NE(voidHit.particle, nullptr);
    // The same hit is sent again after the building is done. Here, between start and finish, it
    // must be ignored.
    shed->dispatch(voidHit);
    manager->flushPending();
    EXPECT_TRUE(manager->isLive(shed)) << "survives while it builds";

    EventAnimationEnded built;
    built.animID = "Build";
    // The end of the "Build" animation is what turns a building in progress into a finished one.
    shed->dispatch(built);
    EXPECT_TRUE(building->isBuilt());
    shed->dispatch(landing);
    EXPECT_FALSE(building->isBuilding()) << "never builds twice";
    // Now that the shed is built, touching Void from below removes it.
    shed->dispatch(voidHit);
    manager->flushPending();
    EXPECT_FALSE(manager->isLive(shed));
}

} // namespace

namespace {

// ---------------------------------------------------------------- signs

// Remembers what the game's notifier was told.
class SignNotes : public qz::tools::GlobalListener {
public:
    // Registered on construction and removed on destruction, so a log on a test's stack leaves no
    // pointer behind in the notifier.
    SignNotes() { notifier().addListener(this, "open_sign"); }
    ~SignNotes() override { notifier().removeListenerFromAllEvents(this); }
    void onEvent(const std::string&, const qz::tools::Any& data) override
    {
        // The reference is resolved when the event is delivered, not when it was posted, so an
        // entity erased in between is stored as null.
        if (const auto* ref = data.getIf<EntityRef>()) signs.push_back(ref->get());
    }
    std::vector<Entity*> signs;
};

class Signs : public Devices {
protected:
    void SetUp() override
    {
        Devices::SetUp();
        addTemplate(R"({"type": "Post", "components": [{"type": "HitBox", "rect": [0, 0, 2, 2]},
            {"type": "Sign", "messageText": "Sign/Welcome"}]})");
        // The sign looks for the CONTROLLED category; the Critter, an ANIMAL, serves as the
        // counterexample.
        addTemplate(R"({"type": "Player", "properties": {"categories": ["CONTROLLED"]},
            "components": [{"type": "HitBox", "rect": [0, 0, 2, 2]}]})");
    }
    static Component_Sign* signOf(Entity* e) { return componentOf<Component_Sign>(*e, "Sign"); }
};

TEST_F(Signs, TheControlledCharacterOpensTheSignWithinSixteenCellsAndNoCreatureDoes)
{
    Entity* post = place("Post", 10.0f, 10.0f);
    Component_Sign* sign = signOf(post);
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->getMessageText(), "Sign/Welcome");
    place("Critter", 11.0f, 10.0f);
    place("Critter", 12.0f, 10.0f);
    step();
    EXPECT_FALSE(sign->isPlayerDetected()) << "creatures do not read signs";

    Entity* player = place("Player", 26.0f, 10.0f); // centres 16 cells apart
    // The sign's centre is at x = 11 and the player's at 27. A distance of exactly 16 still counts
    // as near.
    step();
    EXPECT_TRUE(sign->isPlayerDetected());
    player->setPosition(27.0f, 10.0f); // 17 cells
    // At 28 - 11 = 17 cells the player is out of reach, and the detection must be taken back, not
    // kept once it was made.
    step();
    EXPECT_FALSE(sign->isPlayerDetected());
    EXPECT_FLOAT_EQ(sign->textMargin(), 2.0f);
    // Switching to the dialog widens the text margin from 2 to 3.75 on the live sign, without a
    // reload.
    sign->setUseDialog(true);
    EXPECT_FLOAT_EQ(sign->textMargin(), 3.75f);
}

TEST_F(Signs, ALongTouchPostsTheSignsEntityAndAnErasedSignLeavesAnEmptyReference)
{
    Entity* post = place("Post", 10.0f, 10.0f);
    SignNotes notes;
    post->dispatch(EntityEvent(entity_events::LongTouch));
    // The touch only queues the notification; until this call the log is empty.
    qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    ASSERT_EQ(notes.signs.size(), 1u) << "delivered at the end of the tick";
    EXPECT_EQ(notes.signs[0], post);

    // Erased in the tick after the long touch: the reference the popup gets is empty.
    notes.signs.clear();
    post->dispatch(EntityEvent(entity_events::LongTouch));
    post->remove(removal_causes::erased);
    // The order matters: the sign is really gone before the queued event goes out. A plain pointer
    // in the event would dangle here, while the reference reads as null and the event still
    // arrives.
    manager->flushPending();
    qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    ASSERT_EQ(notes.signs.size(), 1u);
    EXPECT_EQ(notes.signs[0], nullptr);
}

} // namespace
