/*
 * Runs an EntityManager on a 100 by 60 ParticleGrid with four small templates and checks how
 * entities are created, stepped, removed, queried, saved, copied and drawn. A created entity waits
 * as pending until a flush, which a step performs, so most tests create, step once to make the
 * entities live, and then act and step again. Removal is deferred to a flush in the same way.
 * Probe components link the tests to the step: they count updates, run a callback and note the
 * events they hear. The notifier belongs to the fixture and is shared with the backup manager of
 * the undo test.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EntityTestSupport.h"
#include "entities/EntityManager.h"
#include "foundation/GlobalNotifier.h"
#include "support/LogCapture.h"
#include "support/RecordingBoardHost.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

using namespace entitytest;

namespace {

// Records the entities it is drawn for, in drawing order.
std::vector<const Entity*>* drawLog = nullptr;

// Logs through the file-wide drawLog, since the manager creates the component by its registered
// name and the test has no chance to hand it a vector. While drawLog is null, drawing records
// nothing.
class DrawnProbe : public ProbeComponent {
public:
    void render(cocos2d::GLProgram*, bool, GameRender*) override
    {
        if (drawLog != nullptr) drawLog->push_back(owner);
    }
};

// Fixture whose templates differ just where the tests need it: Mover carries a probe that can be
// stepped and watched, Rock has an amount limit and a low z, Marker is not copyable and has a high
// z, and Gate lists the types it waits for.
class EntityManagerTest : public TemplatesFixture {
protected:
    void SetUp() override
    {
        TemplatesFixture::SetUp();
        entitytest::registerTestComponent("TestDrawn", [] { return new DrawnProbe(); });
        addTemplate(R"({"type": "Mover", "properties": {"categories": ["ANIMAL"]},
                        "components": [{"type": "TestProbe", "boxW": 2, "boxH": 2}]})");
        addTemplate(R"({"type": "Rock", "properties": {"categories": ["SOLID"], "amountLimit": 2, "z": 0.2},
                        "components": [{"type": "TestDrawn", "boxW": 1, "boxH": 1}]})");
        addTemplate(R"({"type": "Marker", "properties": {"copyable": 0, "z": 0.9},
                        "components": [{"type": "TestDrawn", "boxW": 1, "boxH": 1}]})");
        addTemplate(
            R"({"type": "Gate", "components": [{"type": "PlayOnlyEnabler", "neededTypes": ["Rock", "Marker"]}]})");
        grid = std::make_unique<ParticleGrid>(100, 60, GridSettings{});
        manager = std::make_unique<EntityManager>(grid.get(), notifier);
    }
    void TearDown() override
    {
        // The manager was given a raw pointer to the grid, so it has to go first. drawLog is
        // cleared because it may point at a vector local to the test that has just ended.
        manager.reset();
        grid.reset();
        drawLog = nullptr;
        TemplatesFixture::TearDown();
    }
    // Reports a refused creation but still returns the null pointer, because ASSERT cannot be used
    // in a function that returns a value. The returned entity is pending, not yet live.
    Entity* create(float x, float y, const char* type = "Mover")
    {
        Entity* entity = manager->createEntity(x, y, type);
        EXPECT_NE(entity, nullptr) << type << " at " << x << "," << y;
        return entity;
    }
    ProbeComponent* probe(Entity* entity) { return componentOf<ProbeComponent>(*entity, "TestProbe"); }
    // Advances the manager by one sixtieth of a second, including the flush that settles pending
    // creations and removals.
    void step(bool paused = false) { manager->update(1.0f / 60.0f, paused); }
    static std::vector<std::string> typesOf(const std::vector<Entity*>& entities)
    {
        std::vector<std::string> out;
        for (const Entity* e : entities) out.push_back(e->getType().text());
        return out;
    }

    qz::tools::GlobalNotifier notifier;
    std::unique_ptr<ParticleGrid> grid;
    std::unique_ptr<EntityManager> manager;
};

} // namespace

TEST_F(EntityManagerTest, CreatedEntitiesJoinAtTheNextFlushAndAreSteppedFromTheStepAfter)
{
    Entity* first = create(10, 10);
    EXPECT_EQ(first->getOrder(), 0.0f);
    // The count takes in pending entities at once, while the plain type query leaves them out
    // until the flush. Passing true to getEntitiesByTypes adds the pending ones.
    EXPECT_EQ(manager->countOfType("Mover"), 1);
    EXPECT_TRUE(manager->getEntitiesByType("Mover").empty());
    EXPECT_EQ(manager->getEntitiesByTypes({"Mover"}, true).size(), 1u);
    EXPECT_FALSE(manager->isLive(first));

    // A step flushes the creation; the entity is first stepped in the step after.
    Entity* spawned = nullptr;
    // The null check limits the callback to one spawn; without it each later step would add
    // another Mover and the final count of 2 would not hold.
    probe(first)->onUpdate = [&](ProbeComponent& self) {
        if (spawned == nullptr) spawned = manager->createEntity(30, 30, "Mover");
        (void)self;
    };
    step();
    EXPECT_TRUE(manager->isLive(first));
    EXPECT_EQ(probe(first)->updates, 0);
    step();
    EXPECT_EQ(probe(first)->updates, 1);
    ASSERT_NE(spawned, nullptr);
    // Orders are handed out from 0 in sequence of creation, so the second entity gets 1.
    EXPECT_EQ(spawned->getOrder(), 1.0f);
    EXPECT_EQ(probe(spawned)->updates, 0); // created during the step: not stepped in it
    EXPECT_TRUE(manager->isLive(spawned));
    step();
    EXPECT_EQ(probe(spawned)->updates, 1);
    EXPECT_EQ(manager->countOfType("Mover"), 2);
}

TEST_F(EntityManagerTest, AnEntityRemovedDuringTheStepIsNotSteppedAgainAndIsGoneAfterIt)
{
    Entity* remover = create(10, 10);
    Entity* victim = create(50, 10);
    step();
    std::vector<StringHash> causes;
    // The cast to EventRemoved holds because the listener is registered for the Removed event
    // alone.
    struct RemovedListener : EntityEventListener {
        std::vector<StringHash>* causes;
        void onEntityEvent(const EntityEvent& event) override
        {
            causes->push_back(static_cast<const EventRemoved&>(event).cause);
        }
    } listener;
    listener.causes = &causes;
    victim->addListener(&listener, entity_events::Removed);
    bool pendingSeen = false;
    bool victimRemoved = false;
    int victimStepsAfterRemoval = 0;
    // Counts only steps that come after the removal, so the check does not depend on which of the
    // two entities is stepped first.
    probe(victim)->onUpdate = [&](ProbeComponent&) {
        if (victimRemoved) ++victimStepsAfterRemoval;
    };
    probe(remover)->onUpdate = [&](ProbeComponent&) {
        if (victimRemoved) return;
        victimRemoved = true;
        victim->remove(removal_causes::erased);
        // Stored during the step because the flush at its end clears the pending state, as the
        // later check on the same call shows.
        pendingSeen = manager->isPendingRemoval(victim);
        EXPECT_EQ(manager->countOfType("Mover"), 1);   // already left out
        EXPECT_EQ(manager->countedOfType("Mover"), 2); // still counted until the flush
        EXPECT_TRUE(manager->isLive(victim));
    };
    step();
    EXPECT_TRUE(pendingSeen);
    EXPECT_EQ(victimStepsAfterRemoval, 0);
    // Comparing the whole vector also proves that the event came exactly once and carried the
    // cause given to remove().
    EXPECT_EQ(causes, std::vector<StringHash>{removal_causes::erased});
    EXPECT_FALSE(manager->isLive(victim));
    EXPECT_FALSE(manager->isPendingRemoval(victim));
    EXPECT_EQ(manager->countedOfType("Mover"), 1);
    EXPECT_EQ(victim->getType(), StringHash("")); // cleared and back in the pool
    // The point lies inside the place the victim held, so this shows that the removal also took it
    // out of the area lookup.
    EXPECT_EQ(manager->getEntitiesAt(50.5f, 10.5f).size(), 0u);
    EXPECT_EQ(probe(remover)->updates, 1);

    // An entity that removes itself finishes its step and is gone after it.
    probe(remover)->onUpdate = [&](ProbeComponent&) { remover->kill(); };
    step();
    EXPECT_FALSE(manager->isLive(remover));
    EXPECT_EQ(manager->getLiveCount(), 0u);
    // Removing twice, or removing what is not placed, changes nothing.
    manager->removeEntity(remover);
    manager->removeEntity(nullptr);
    step();
    // Equal numbers mean that each entity the pool has made is back in it; a double release by the
    // repeated removals would upset the balance.
    EXPECT_EQ(manager->getPool().freeCount(), manager->getPool().getCreated());
}

TEST_F(EntityManagerTest, CreationChecksThePositionAndTheTypeName)
{
    struct Row {
        float x, y;
        const char* type;
        bool created;
    };
    // Positions are valid from 0 up to but not including the board size: x 99.5 passes on a width
    // of 100 and x 100 does not. A tiny negative such as -0.001 is refused too, not rounded to 0.
    // "Mover/Blue" fails although "Mover" exists.
    const Row rows[] = {
        {99.5f, 0.0f, "Mover", true},      {100.0f, 0.0f, "Mover", false}, {-0.001f, 0.0f, "Mover", false},
        {0.0f, 59.9f, "Mover", true},      {0.0f, 60.0f, "Mover", false},  {0.0f, -1.0f, "Mover", false},
        {5.0f, 5.0f, "Mover/Blue", false}, {5.0f, 5.0f, "Nobody", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(manager->createEntity(row.x, row.y, row.type) != nullptr, row.created)
            << row.x << "," << row.y << " " << row.type;
    // Two rows succeed, so the count is 2 and two entities have left the pool. The refused rows
    // neither count nor keep a pooled entity.
    EXPECT_EQ(manager->countOfType("Mover"), 2);
    EXPECT_EQ(manager->getPool().getCreated(), EntityManager::POOL_INITIAL);
    EXPECT_EQ(manager->getPool().freeCount(), EntityManager::POOL_INITIAL - 2);
}

TEST_F(EntityManagerTest, ThePoolRefusesPastItsLimitWithALogLineAndReusesFreedEntities)
{
    std::vector<Entity*> made;
    for (uint32_t i = 0; i < EntityManager::POOL_LIMIT; ++i) {
        // Spreads the entities over the board row by row so that each position is valid: i = 1234
        // gives x 34, y 12.
        Entity* entity = manager->createEntity(static_cast<float>(i % 100), static_cast<float>(i / 100), "Mover");
        ASSERT_NE(entity, nullptr) << i;
        made.push_back(entity);
    }
    EXPECT_EQ(manager->getPool().getCreated(), EntityManager::POOL_LIMIT);
    // uIDs are drawn again while another entity of the board holds one.
    std::vector<uint32_t> ids;
    for (Entity* e : made) ids.push_back(e->getUID());
    // Sorting puts equal ids side by side, so adjacent_find reaches the end only if all ids
    // differ.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());

    testsupport::LogCapture log;
    EXPECT_EQ(manager->createEntity(1, 1, "Mover"), nullptr);
    EXPECT_EQ(log.count("Factory reached its limit when creating Mover"), 1);
    // The refused creation must leave the count as it was.
    EXPECT_EQ(manager->countOfType("Mover"), 1500);

    manager->removeEntity(made[7]);
    EXPECT_EQ(manager->createEntity(1, 1, "Mover"), nullptr); // not before the flush
    step();
    Entity* reused = manager->createEntity(1, 1, "Mover");
    // The pool was exhausted, so the one entity freed by the flush is the only one it can hand
    // out, and the pointer has to be the same.
    EXPECT_EQ(reused, made[7]);
    EXPECT_EQ(manager->getPool().getCreated(), EntityManager::POOL_LIMIT);
}

TEST_F(EntityManagerTest, QueriesByAreaTypeCategoryIdAndComponent)
{
    Entity* a = create(10, 10);            // Mover 2x2, ANIMAL
    Entity* b = create(40, 30);            // Mover
    Entity* rock = create(41, 31, "Rock"); // 1x1, SOLID
    step();
    // The rectangle spans x 39 to 43 and y 29 to 33, which takes in b and the rock but not a. The
    // names are sorted because the test does not rely on the order of an area query.
    std::vector<std::string> inRect = typesOf(manager->getEntitiesInRect(39, 29, 4, 4));
    std::sort(inRect.begin(), inRect.end());
    EXPECT_EQ(inRect, (std::vector<std::string>{"Mover", "Rock"}));
    EXPECT_TRUE(manager->getEntitiesInRect(12, 12, 3, 3).empty()); // only touches a's edge
    // A point query is more generous than the rectangle above: x 12.9 lies past a's box, which
    // ends at 12, and still finds it, while a rectangle starting at 12 does not.
    ASSERT_EQ(manager->getEntitiesAt(12.9f, 12.0f).size(), 1u);    // right edge of a's floor box
    EXPECT_EQ(manager->getEntitiesAt(12.9f, 12.0f)[0], a);
    EXPECT_TRUE(manager->getEntitiesAt(-0.5f, 10.5f).empty()); // left of the board: nothing
    EXPECT_EQ(manager->getEntitiesByType("Mover"), (std::vector<Entity*>{a, b}));
    // The result follows creation order, not the order in which the types are asked for.
    EXPECT_EQ(manager->getEntitiesByTypes({"Rock", "Mover"}, false), (std::vector<Entity*>{a, b, rock}));
    // The mask matches an entity that has at least one of its bits; the rock is SOLID and not
    // HUMAN.
    EXPECT_EQ(manager->getEntitiesByCategory(categories::SOLID | categories::HUMAN), std::vector<Entity*>{rock});
    EXPECT_EQ(manager->countByCategory(categories::ANIMAL), 2);
    EXPECT_EQ(manager->getEntitiesById(b->getUID()), std::vector<Entity*>{b});
    EXPECT_EQ(manager->getEntitiesWithComponent("TestDrawn"), std::vector<Entity*>{rock});
    // From (35, 25), b's corner at (40, 30) is about 7 away and a's at (10, 10) about 29.
    EXPECT_EQ(manager->getNearestEntityOfType("Mover", 35, 25), b);
    // Gate has a template but no entity on this board, which gives null.
    EXPECT_EQ(manager->getNearestEntityOfType("Gate", 35, 25), nullptr);
    EXPECT_TRUE(manager->hasEntityOfTypes({"Nobody", "Rock"}));
    EXPECT_FALSE(manager->hasEntityOfTypes({"Nobody"}));
    EXPECT_EQ(manager->getControlledEntity(), nullptr);
    EXPECT_TRUE(manager->getControllables().empty());
}

TEST_F(EntityManagerTest, AnEntityThatMovesIsRefiledInTheCellOfItsCentre)
{
    Entity* mover = create(17, 5); // centre 18: spatial column 0
    step();
    // Kept so that the old cell can still be examined once the entity has left it.
    SpatialHashCell* before = mover->getCell();
    ASSERT_NE(before, nullptr);
    // Moves by 4 in each step. The x goes from 17 to 21, and with a width of 2 the centre goes
    // from 18 to 22, across the column border.
    probe(mover)->onUpdate = [mover](ProbeComponent&) { mover->setPosition(mover->getX() + 4, mover->getY()); };
    step(); // centre 22: spatial column 1
    ASSERT_NE(mover->getCell(), nullptr);
    EXPECT_NE(mover->getCell(), before);
    EXPECT_EQ(mover->getCell()->column, 1u);
    // Both sides matter: the entity must be filed in the new cell and erased from the old one, or
    // area queries could find it twice or in the wrong place.
    EXPECT_EQ(mover->getCell()->entities.count(mover), 1u);
    EXPECT_EQ(before->entities.count(mover), 0u);
    EXPECT_EQ(manager->getEntitiesAt(22.0f, 6.0f).size(), 1u);
}

TEST_F(EntityManagerTest, SavingAndLoadingTheWorldDocumentsEntities)
{
    Entity* a = create(10, 10);
    // A value other than the default, so that the check after loading proves that component state
    // survives the round trip.
    probe(a)->count = 42;
    create(20, 12, "Rock");
    create(30, 12, "Marker"); // not copyable: not saved
    step();
    std::unique_ptr<JSONNode> document(manager->serializeEntities());
    ASSERT_TRUE(document->isObject());
    // The document is an object keyed by type name, each key holding an array of entities. Mover
    // and Rock give 2 keys.
    EXPECT_EQ(document->as_object().size(), 2u);
    ASSERT_NE(document->get("Mover"), nullptr);
    EXPECT_EQ(document->get("Mover")->as_array().size(), 1u);
    EXPECT_FALSE(document->contains_node_at_key("Marker"));

    // A cleared manager reads them back at their saved places.
    manager->clear();
    EXPECT_EQ(manager->getLiveCount(), 0u);
    EXPECT_EQ(manager->countOfType("Mover"), 0);
    // The first two numbers of "aabb" are the position, so this second Rock lies at x -3, left of
    // the board.
    document->get("Rock")->addNodeToArray(
        parse(R"({"type": "Rock", "enabled": 1, "aabb": [-3, 5, 1, 1], "components": []})").release());
    // No template has this type. Loading has to log it and carry on with the other types.
    document->addNodeToObject("Nobody", parse(R"([{"type": "Nobody", "components": []}])").release());
    testsupport::LogCapture log;
    manager->deserializeEntities(document.get());
    EXPECT_TRUE(log.contains("[GameBoard::deserialize] Failed to create entity of type: Nobody"));
    // No step is needed here: loaded entities are live at once, unlike those from createEntity,
    // which this query would omit until a flush.
    std::vector<Entity*> movers = manager->getEntitiesByType("Mover");
    ASSERT_EQ(movers.size(), 1u);
    EXPECT_EQ(movers[0]->getX(), 10.0f);
    EXPECT_EQ(probe(movers[0])->count, 42);
    EXPECT_EQ(manager->getEntitiesByType("Rock").size(), 1u); // the one outside the board is dropped
    // The Rock that was dropped must not linger in the count, since amount limits are judged by
    // it.
    EXPECT_EQ(manager->countOfType("Rock"), 1);
    EXPECT_EQ(manager->getEntitiesAt(20.5f, 12.5f).size(), 1u);
    EXPECT_EQ(movers[0]->getCell()->entities.count(movers[0]), 1u);
    step();
    EXPECT_EQ(probe(movers[0])->updates, 1);
}

TEST_F(EntityManagerTest, CopyingForUndoLeavesTheLiveBoardAlone)
{
    Entity* a = create(10, 10);
    Entity* rock = create(20, 12, "Rock");
    create(30, 12, "Marker");
    step();
    manager->removeEntity(rock); // pending removal: flushed before copying
    // The rock still awaits its flush, so copyTo should return one entity to the live pool; that
    // is the added 1. Copying must take nothing else from that pool.
    const std::size_t freeBefore = manager->getPool().freeCount() + 1;

    // The backup works on a grid of its own, declared first so that it outlives the manager that
    // points to it.
    ParticleGrid backupGrid(100, 60, GridSettings{});
    EntityManager backup(&backupGrid, notifier);
    manager->copyTo(backup);
    EXPECT_EQ(manager->getPool().freeCount(), freeBefore);
    EXPECT_EQ(manager->getLiveCount(), 2u);
    // Of the three entities the rock is gone and the Marker is not copyable, which leaves the
    // Mover. The live board keeps both Mover and Marker.
    ASSERT_EQ(backup.getLiveCount(), 1u);
    Entity* copy = backup.getEntitiesByType("Mover").at(0);
    EXPECT_NE(copy, a);
    EXPECT_EQ(copy->getManager(), &backup);
    EXPECT_EQ(copy->getOrder(), a->getOrder());
    EXPECT_EQ(copy->getUID(), a->getUID());
    EXPECT_EQ(copy->getX(), 10.0f);
    // Order, uID and creation counter are carried over, so entities created later on the backup
    // continue the same sequence instead of reusing orders.
    EXPECT_EQ(backup.getCreationCounter(), manager->getCreationCounter());
    EXPECT_EQ(backup.getEntitiesAt(10.5f, 10.5f).size(), 1u);
    EXPECT_TRUE(copy->getAttachedComponents().size() == 1u);
    // The copied component has to point to the copy; if it kept the old owner, stepping the backup
    // would act on the live entity.
    EXPECT_EQ(probe(copy)->getOwner(), copy);
    // Stepping the backup does not step the live entities.
    backup.update(1.0f / 60.0f, false);
    EXPECT_EQ(probe(a)->updates, 0);
    EXPECT_EQ(probe(copy)->updates, 1);
}

TEST_F(EntityManagerTest, OnlyThePlayingBoardRelaysTheSevenApplicationEvents)
{
    Entity* a = create(10, 10);
    step();
    probe(a)->getOwner()->addListener(probe(a), entity_events::Global);
    notifier.sendEvent("started_control");
    EXPECT_TRUE(probe(a)->heard.empty()); // not the playing board yet

    // This broadcast is what makes the manager the playing one and starts the relay.
    manager->broadcastBoardReady(nullptr, &board_ready_reasons::Copied);
    notifier.sendEvent("started_control");
    notifier.sendEvent("profile_loaded");
    // Two events are sent after the broadcast but one arrives: "profile_loaded" is not among those
    // relayed. The entity hears it as the Global event, not under the notifier's name.
    ASSERT_EQ(probe(a)->heard.size(), 1u);
    EXPECT_EQ(probe(a)->heard[0], entity_events::Global);

    // Ends the relay, so the next event leaves the number heard at 1.
    manager->broadcastSwapedOut();
    notifier.sendEvent("undo_redo_world");
    EXPECT_EQ(probe(a)->heard.size(), 1u);
}

TEST_F(EntityManagerTest, EntitySoundsGoToTheBoardsHostWhileTheEntityIsInView)
{
    testsupport::RecordingBoardHost runner;
    GameBoard board;
    // The sound travels from the entity through its manager and the board to this host, so the
    // board must be set on the manager as well.
    board.setHost(&runner);
    manager->setBoard(&board);
    Entity* entity = create(10, 10);
    step();
    entity->playSoundIfInView("unseen.ogg"); // no camera yet
    grid->setCameraRect(CellRect{0, 0, 20, 20});
    // A string literal and a std::string take different routes: the first ends up in the host's
    // effects, the second in its shared sounds.
    entity->playSoundIfInView("effect.ogg");
    entity->playSoundIfInView(std::string("shared.ogg"));
    grid->setCameraRect(CellRect{40, 40, 60, 60});
    entity->playSoundIfInView("elsewhere.ogg");
    // The board is local and dies before TearDown destroys the manager, so the manager must let go
    // of it here.
    manager->setBoard(nullptr);
    EXPECT_EQ(runner.effects, std::vector<std::string>{"effect.ogg"});
    EXPECT_EQ(runner.sharedSounds, std::vector<std::string>{"shared.ogg"});
}

TEST_F(EntityManagerTest, EntitiesAreDrawnByDepthThenCreationOrder)
{
    std::vector<const Entity*> drawn;
    drawLog = &drawn;
    // Created first yet drawn last, because z 0.9 outranks creation order. The two rocks tie at
    // 0.2, so the earlier one is drawn first.
    Entity* marker = create(5, 5, "Marker"); // z 0.9
    Entity* rock1 = create(6, 5, "Rock");    // z 0.2
    Entity* rock2 = create(50, 40, "Rock");  // z 0.2, later
    step();
    grid->setCameraRect(CellRect{0, 0, 100, 60});
    // Has to follow the camera change, since the visible cells are worked out from the camera's
    // rectangle.
    grid->updateVisibleCells();
    manager->render(nullptr, false, nullptr);
    EXPECT_EQ(drawn, (std::vector<const Entity*>{rock1, rock2, marker}));
}

TEST_F(EntityManagerTest, ATypeReplacementMovesTheCount)
{
    Entity* entity = create(10, 10);
    step();
    // Only schedules the change; the step carries it out on the same Entity object, so pointers to
    // it stay valid and it remains live.
    entity->scheduleTypeReplacement("Rock", 0.0f, 0.0f);
    step();
    EXPECT_EQ(entity->getType(), StringHash("Rock"));
    EXPECT_EQ(manager->countOfType("Mover"), 0);
    EXPECT_EQ(manager->countOfType("Rock"), 1);
    EXPECT_TRUE(manager->isLive(entity));
    manager->removeEntity(entity);
    step();
    // The removal must be charged to the current type. Charged to the old one, Mover would drop
    // below 0 and Rock would stay at 1.
    EXPECT_EQ(manager->countedOfType("Mover"), 0);
    EXPECT_EQ(manager->countedOfType("Rock"), 0);

    // A replacement by a type that cannot be built removes the entity.
    Entity* other = create(10, 10);
    step();
    testsupport::LogCapture log;
    other->scheduleTypeReplacement("Nobody", 0.0f, 0.0f);
    step();
    EXPECT_TRUE(log.contains("[Entity::update] Failed to replace entity of type Mover by Nobody"));
    EXPECT_FALSE(manager->isLive(other));
    // The failed replacement must clear the old type's count and leave none behind for the new
    // name.
    EXPECT_EQ(manager->countedOfType("Mover"), 0);
    EXPECT_EQ(manager->countedOfType("Nobody"), 0);
}

TEST_F(EntityManagerTest, AmountLimitsAndPlayOnlyEnablers)
{
    EXPECT_FALSE(manager->isAmountLimitReached("Mover", 0)); // no "amountLimit"
    create(1, 1, "Rock");                                    // "amountLimit" 2
    // The limit is reached when the count is at least "amountLimit" plus the second argument. With
    // a limit of 2, one Rock is below it for 0 and 1; two Rocks reach it for 0 but not for 1;
    // three reach it for 1.
    EXPECT_FALSE(manager->isAmountLimitReached("Rock", 0));
    EXPECT_FALSE(manager->isAmountLimitReached("Rock", 1));
    EXPECT_TRUE(manager->canCreate("Rock", 0));

    // The gate waits for as many entities of its listed types (Rock, Marker) as it lists.
    create(5, 5, "Gate");
    step();
    // Gate lists two types and only the one Rock is live, so 1 of 2 is too few.
    EXPECT_FALSE(manager->isPlayOnlyEnabled());
    create(9, 9, "Marker");
    EXPECT_FALSE(manager->isPlayOnlyEnabled()); // pending entities do not count
    step();
    EXPECT_TRUE(manager->isPlayOnlyEnabled());

    create(2, 1, "Rock");
    // The second Rock is still pending, yet it counts towards the limit, unlike for the gate
    // above.
    EXPECT_TRUE(manager->isAmountLimitReached("Rock", 0));
    EXPECT_FALSE(manager->canCreate("Rock", 0));
    EXPECT_FALSE(manager->isAmountLimitReached("Rock", 1)); // the placing tools' allowance
    // createEntity does not enforce the limit itself: this third Rock is made although canCreate
    // has just said no. Callers have to ask first.
    create(3, 1, "Rock");
    EXPECT_TRUE(manager->isAmountLimitReached("Rock", 1));
}

TEST_F(EntityManagerTest, RunnerModeStepsOnlyTheVisibleCells)
{
    Entity* near = create(5, 5);
    Entity* far = create(90, 50);
    step();
    // Switched on after the first step, so both entities are already live and differ only in
    // whether the camera sees them.
    manager->runnerMode = true;
    grid->setCameraRect(CellRect{0, 0, 20, 20});
    grid->updateVisibleCells();
    step();
    EXPECT_EQ(probe(near)->updates, 1);
    EXPECT_EQ(probe(far)->updates, 0);
}

TEST_F(EntityManagerTest, PausedStepsOnlyEntitiesThatStepInPause)
{
    addTemplate(R"({"type": "Clock", "properties": {"stepInPause": 1}, "components": [{"type": "TestProbe"}]})");
    Entity* mover = create(5, 5);
    Entity* clock = create(6, 5, "Clock");
    step();
    // The entity's property comes from the template; the component carries a flag of its own,
    // which is set here.
    probe(clock)->setStepInPause(true);
    step(true);
    EXPECT_EQ(probe(mover)->updates, 0);
    EXPECT_EQ(probe(clock)->updates, 1);
    // A disabled entity is not stepped even when the game is not paused, so the count stays at 0.
    mover->setEnabled(false);
    step();
    EXPECT_EQ(probe(mover)->updates, 0);
}

TEST_F(EntityManagerTest, ClearReturnsEverythingAndFindOrCreateAnnouncesTheBoard)
{
    Entity* a = create(10, 10);
    probe(a)->getOwner()->addListener(probe(a), entity_events::ReleaseResources);
    ProbeComponent* released = probe(a);
    step();
    int destroyed = 0;
    // The component adds to this counter when it is destroyed. After clear() the pointer is
    // dangling and must not be used again.
    released->destroyed = &destroyed;
    manager->clear();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(manager->getLiveCount(), 0u);
    // Clearing restarts the numbering, so the next entity gets order 0 again.
    EXPECT_EQ(manager->getCreationCounter(), 0u);
    EXPECT_EQ(manager->getPool().freeCount(), manager->getPool().getCreated());
    // A cell that still held an entity would point to one already back in the pool.
    for (uint32_t i = 0; i < grid->getHashCellCount(); ++i) EXPECT_TRUE(grid->getSpatialCell(i).entities.empty());

    addTemplate(R"({"type": "Director", "components": [{"type": "TestProbe", "listen": ["BoardReady"]}]})");
    Entity* director = manager->findOrCreateEntityOfType("Director");
    ASSERT_NE(director, nullptr);
    EXPECT_EQ(director->getX(), 0.0f);
    // The new entity hears BoardReady once, within the call and before any step, so it can set
    // itself up although the board was announced earlier or not at all.
    EXPECT_EQ(probe(director)->heard, std::vector<StringHash>{entity_events::BoardReady});
    step();
    // A second call finds the existing entity instead of creating another; a type that cannot be
    // built gives null.
    EXPECT_EQ(manager->findOrCreateEntityOfType("Director"), director);
    EXPECT_EQ(manager->findOrCreateEntityOfType("Nobody"), nullptr);
}
