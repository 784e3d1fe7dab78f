/*
 * Drives key doors, electric doors and checkpoints with hand-made events and single updates, then
 * reads their public fields, the wall cells in the grid and the openers' key counts. The fixture
 * installs hosts that record requests, and sense() plays the part of a sensor, so the templates
 * carry none. Restore points travel through the process-wide notifier: a checkpoint's request is
 * confirmed only when the test dispatches the pending events. Because that queue outlives a test,
 * it is drained both before and after each one.
 */
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BodyTestSupport.h"
#include "components/devices/Component_Door.h"
#include "components/devices/Component_EDoor.h"
#include "components/devices/Component_SaveOnEnter.h"
#include "components/devices/DeviceHost.h"
#include "components/items/Component_Inventory.h"
#include "elements/ElectroField.h"
#include "entities/CategoryMask.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Defense.h"
#include "entities/Component_Render.h"
#include "entities/Component_Sensor.h"
#include "entities/EntityPredicates.h"
#include "foundation/Any.h"
#include "foundation/GlobalNotifier.h"
#include "support/RecordingBoardHost.h"

namespace {

using bodytest::componentOf;
using qz::tools::JSONNode;

// Stores restore points as the game mode does: the named event goes out at the end of the tick.
class RestorePoints : public DeviceHost {
public:
    // The event is only queued here, and its listeners run at dispatchPendingEvents(). That gap
    // lets a test look at a checkpoint between its request and the confirmation.
    void makeBackup(const std::string& eventName, const qz::tools::Any& payload) override
    {
        ++backups;
        qz::tools::GlobalNotifier::getInstance().postEvent(eventName, payload);
    }
    void storeCameraView() override { ++views; }
    int backups = 0;
    int views = 0;
};

class DoorsAndCheckpoints : public bodytest::BodyBoard {
protected:
    void SetUp() override
    {
        BodyBoard::SetUp();
        // Events left over from an earlier test go out now, before a door or checkpoint of this
        // test exists to hear them.
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
        DeviceHost::set(&points);
        board->setHost(&boardHost);
        const std::string look = R"({"type": "Render", "pfg": "GameResources/Graphics/Entities/Crate.pfg",
            "frame": "Idle"}, {"type": "Animation"})";
        // This door listens to the sensor named "Near" and accepts openers of the CONTROLLED
        // category.
        addTemplate(R"({"type": "Door", "properties": {"categories": ["SOLID"]}, "components": [
            {"type": "HitBox", "rect": [0, 0, 2, 4]}, )" +
                    look + R"(, {"type": "Door", "sensorID": "Near", "categories": ["CONTROLLED"]}]})");
        // Opens by touch instead of by sensor, and has neither sheet nor animation, so it also
        // shows that a door opens without them.
        addTemplate(R"({"type": "BareDoor", "properties": {"categories": ["SOLID"]}, "components": [
            {"type": "HitBox", "rect": [0, 0, 2, 4]}, {"type": "Door", "_useCollision": 1,
             "categories": ["CONTROLLED"]}]})");
        addTemplate(R"({"type": "E.Door", "properties": {"categories": ["SOLID"]}, "components": [
            {"type": "HitBox", "rect": [0, 0, 2, 4]}, )" +
                    look + R"(, {"type": "E.Door"}]})");
        addTemplate(R"({"type": "Effect_KeyUsed", "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]},
            {"type": "Render", "pfg": "GameResources/Graphics/Entities/Crate.pfg", "frame": "Idle"}]})");
        // Meets both the doors' category and the checkpoint's predicate, which makes it the one
        // creature here that can open and activate them.
        addTemplate(R"({"type": "Hero", "properties": {"categories": ["CONTROLLED"]}, "components": [
            {"type": "HitBox", "rect": [0, 0, 2, 3]}, {"type": "Inventory", "_items": []},
            {"type": "Defense", "_maxHealth": 5, "_invulnTime": 0}]})");
        // Has health but no category: doors and checkpoints refuse it, yet a closing door can hurt
        // it.
        addTemplate(R"({"type": "Beetle", "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]},
            {"type": "Defense", "_maxHealth": 5, "_invulnTime": 0}]})");
        // Has no Defense, so it can lie inside a closing door without any health to lose.
        addTemplate(R"({"type": "Rock", "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]}]})");
        addTemplate(R"({"type": "Checkpoint", "components": [{"type": "HitBox", "rect": [0, 0, 2, 3]}, )" + look +
                    R"(, {"type": "SaveOnEnter", "sensorID": "Touch",
                       "activatorPredicate": {"type": "HasCategory", "categories": ["CONTROLLED"]}}]})");
        // The same checkpoint without an activatorPredicate; the tests expect it to accept nobody,
        // not everybody.
        addTemplate(R"({"type": "LooseCheckpoint", "components": [{"type": "HitBox", "rect": [0, 0, 2, 3]},
            {"type": "SaveOnEnter", "sensorID": "Touch"}]})");
    }
    void TearDown() override
    {
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
        // The host is a member of the fixture, so the global pointer has to be cleared before the
        // fixture is destroyed. The queue is drained first, while the host is still set.
        DeviceHost::set(nullptr);
        BodyBoard::TearDown();
    }
    // With keys at 0 the inventory stays as the template made it, empty.
    Entity* hero(float x, int keys)
    {
        Entity* entity = place("Hero", x, 5);
        if (entity != nullptr && keys > 0) Component_Inventory::of(entity)->addItems("Key", keys);
        return entity;
    }
    // Dispatches on the sensing entity what its sensor would report. The id is hashed as the
    // component's sensorID is matched by it, so a wrong id can be sent on purpose.
    static void sense(Entity* sensor, const char* id, Entity* found)
    {
        EventSensed sensed;
        sensed.id = StringHash(id);
        sensed.entity = found;
        sensor->dispatch(sensed);
    }
    // Both corners are inclusive: 20, 5 to 21, 8 is 2 x 4 = 8 cells, the whole box of a door
    // placed at 20, 5.
    int invisibleCells(int x0, int y0, int x1, int y1)
    {
        int count = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const Particle* p = grid->getParticle(uint32_t(x), uint32_t(y));
                // An empty cell and a cell of another element both count as 0.
                count += p != nullptr && p->getType() == StringHash("Invisible") ? 1 : 0;
            }
        return count;
    }

    RestorePoints points;
    testsupport::RecordingBoardHost boardHost;
};

// ---------------------------------------------------------------- key door

TEST_F(DoorsAndCheckpoints, AKeyDoorSpendsOneKeyOfAnOpenerOfItsCategories)
{
    // Opening takes a key and the right category together, and spends exactly one key: three
    // become two. The beetle has keys but no category, and a refused opener keeps all it had.
    struct Case {
        const char* name;
        int keys;
        const char* type;
        bool opens;
        int keysLeft;
    } cases[] = {
        {"three keys", 3, "Hero", true, 2},
        {"no key", 0, "Hero", false, 0},
        {"a creature with keys", 2, "Beetle", false, 2},
        {"another door", 1, "Door", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Entity* doorEntity = place("Door", 20, 5);
        ASSERT_NE(doorEntity, nullptr);
        auto* door = componentOf<Component_Door>(*doorEntity, "Door");
        Entity* opener = place(c.type, 15, 5);
        ASSERT_NE(opener, nullptr);
        // The beetle and the door have no inventory in their templates. The added one has to be
        // applied before it can be found by the calls below.
        if (Component_Inventory::of(opener) == nullptr) {
            opener->addComponent(new Component_Inventory(), "Inventory");
            opener->applyPendingComponents();
        }
        // Another door counts as an opener by its categories, and is still ignored.
        if (std::string(c.type) == "Door") opener->addCategories(categories::CONTROLLED);
        Component_Inventory::of(opener)->addItems("Key", c.keys);
        sense(doorEntity, "Near", opener);
        EXPECT_EQ(door->opened, c.opens);
        // The door is SOLID exactly while it is closed, so both outcomes are checked with one
        // line.
        EXPECT_EQ(doorEntity->hasAnyCategory(categories::SOLID), !c.opens);
        EXPECT_EQ(Component_Inventory::of(opener)->getCount("Key"), c.keysLeft);
        // The cases reuse the same coordinates, so cells and entities of this case must be gone
        // before the next one places its own.
        grid->clear();
        for (Entity* e : {doorEntity, opener}) e->remove(removal_causes::erased);
        manager->flushPending();
    }
}

TEST_F(DoorsAndCheckpoints, AKeyDoorHearsEitherCollisionsOrItsSensor)
{
    Entity* sensorDoor = place("Door", 20, 5);
    Entity* touchDoor = place("BareDoor", 30, 5);
    Entity* opener = hero(10, 5);
    ASSERT_TRUE(sensorDoor && touchDoor && opener);
    EventCollision hit;
    hit.other = opener;
    hit.side = EventCollision::Right;
    // Each door first gets the signal meant for the other kind: a collision for the sensor door, a
    // sensed opener for the touch door. Neither may open.
    sensorDoor->dispatch(hit);
    sense(touchDoor, "Near", opener);
    EXPECT_FALSE(componentOf<Component_Door>(*sensorDoor, "Door")->opened);
    EXPECT_FALSE(componentOf<Component_Door>(*touchDoor, "Door")->opened);
    // The right kind of signal, but from a sensor with another id.
    sense(sensorDoor, "Other", opener);
    EXPECT_FALSE(componentOf<Component_Door>(*sensorDoor, "Door")->opened);

    touchDoor->dispatch(hit);
    sense(sensorDoor, "Near", opener);
    EXPECT_TRUE(componentOf<Component_Door>(*sensorDoor, "Door")->opened);
    EXPECT_TRUE(componentOf<Component_Door>(*touchDoor, "Door")->opened);
    // Five keys less one for each of the two doors.
    EXPECT_EQ(Component_Inventory::of(opener)->getCount("Key"), 3);
    // An open door takes no more keys.
    sense(sensorDoor, "Near", opener);
    EXPECT_EQ(Component_Inventory::of(opener)->getCount("Key"), 3);
}

TEST_F(DoorsAndCheckpoints, TheKeyUsedEffectAppearsOnTheOpenersSide)
{
    // The door at 20 is 2 wide and has its centre at 21. An opener at 10 puts the effect at 21 - 2
    // = 19, unflipped; one at 30 puts it at 22, flipped. An opener at 20 is level with the door
    // and counts as being on the right.
    struct Case {
        float openerX;
        float effectX;
        bool flipped;
    } cases[] = {{10.0f, 21.0f - 2.0f, false}, {30.0f, 21.0f + 1.0f, true}, {20.0f, 21.0f + 1.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.openerX);
        Entity* doorEntity = place("Door", 20, 5);
        Entity* opener = hero(c.openerX, 1);
        ASSERT_TRUE(doorEntity && opener);
        sense(doorEntity, "Near", opener);
        // The effect is created as a pending entity and can be found by type only after the flush.
        manager->flushPending();
        const std::vector<Entity*> effects = manager->getEntitiesByType("Effect_KeyUsed");
        ASSERT_EQ(effects.size(), 1u);
        EXPECT_FLOAT_EQ(effects[0]->getX(), c.effectX);
        // The box spans 5 to 9 in height, so its centre is 7 and the effect sits one cell above
        // it.
        EXPECT_FLOAT_EQ(effects[0]->getY(), 7.0f + 1.0f);
        EXPECT_EQ(componentOf<Component_Render>(*effects[0], "Render")->getFlipX(), c.flipped);
        for (Entity* e : {doorEntity, opener, effects[0]}) e->remove(removal_causes::erased);
        manager->flushPending();
        grid->clear();
    }
}

TEST_F(DoorsAndCheckpoints, AClosedDoorWallsItsBoxAndAnOpenOneLoadsOpen)
{
    Entity* doorEntity = place("Door", 20, 5);
    ASSERT_NE(doorEntity, nullptr);
    auto* door = componentOf<Component_Door>(*doorEntity, "Door");
    // Takes one of the door's eight cells before the wall is placed.
    grid->addParticle(21, 8, StringHash("Sand"));
    door->update(1.0f / 60.0f);
    EXPECT_TRUE(door->invisibleWallPlaced);
    // The wall fills empty cells only: eight less the one with sand.
    EXPECT_EQ(invisibleCells(20, 5, 21, 8), 7);
    door->open(true);
    door->update(1.0f / 60.0f);
    // Opening takes away the wall's own cells and nothing else, so the sand is still there.
    EXPECT_EQ(invisibleCells(20, 5, 21, 8), 0);
    EXPECT_NE(grid->getParticle(21, 8), nullptr);

    std::unique_ptr<JSONNode> saved(doorEntity->serialize());
    // This entity is obtained from the manager directly instead of being placed, so the test has
    // to release it itself.
    Entity* reloaded = manager->obtainEntity("Door");
    ASSERT_NE(reloaded, nullptr);
    ASSERT_TRUE(reloaded->deserialize(saved.get()));
    reloaded->applyPendingComponents();
    // Both the flag and the lost SOLID category have to survive the save; a door that loaded open
    // but solid would still block.
    EXPECT_TRUE(componentOf<Component_Door>(*reloaded, "Door")->opened);
    EXPECT_FALSE(reloaded->hasAnyCategory(categories::SOLID));
    manager->releaseEntity(reloaded);

    // A copy places its own wall.
    door->invisibleWallPlaced = true;
    // The flag was forced to true on the original, so false on the copy proves a reset and not
    // just a value carried over.
    Entity* copy = manager->createCopy(doorEntity);
    ASSERT_NE(copy, nullptr);
    copy->applyPendingComponents();
    EXPECT_FALSE(componentOf<Component_Door>(*copy, "Door")->invisibleWallPlaced);
}

// ---------------------------------------------------------------- electric door

TEST_F(DoorsAndCheckpoints, AnElectricDoorStaysOpenTwelveStepsAfterThePowerAndClosesOnTheThirteenth)
{
    Entity* doorEntity = place("E.Door", 20, 5);
    ASSERT_NE(doorEntity, nullptr);
    auto* door = componentOf<Component_EDoor>(*doorEntity, "E.Door");
    ElectroField* field = board->getElectroField();
    // Without power the first update leaves the door closed and fills its whole box with wall.
    door->update(1.0f / 60.0f);
    EXPECT_FALSE(door->opened);
    EXPECT_EQ(invisibleCells(20, 5, 21, 8), 8);

    // A head beside the bottom row.
    field->setCell(20, 4, ElectroCell::Conductor);
    field->setCell(20, 4, ElectroCell::Head);
    // The head sits at row 4, directly under the door's lowest row 5, and a single update is
    // enough to open the door and clear its wall.
    door->update(1.0f / 60.0f);
    EXPECT_TRUE(door->opened);
    EXPECT_FALSE(doorEntity->hasAnyCategory(categories::SOLID));
    EXPECT_EQ(invisibleCells(20, 5, 21, 8), 0);
    // Cuts the power, so the updates that follow run down the time the door stays open.
    field->setCell(20, 4, 0);
    int closedOn = 0;
    // Stops at 20 steps, so a door that never closes leaves closedOn at 0 and fails the check
    // instead of looping forever.
    for (int step = 1; step <= 20 && closedOn == 0; ++step) {
        door->update(1.0f / 60.0f);
        // Steps 1 to 12 find the door still open; step 13 is the first to find it closed.
        if (!door->opened) closedOn = step;
    }
    EXPECT_EQ(closedOn, 13);
    EXPECT_TRUE(doorEntity->hasAnyCategory(categories::SOLID));

    // Power in the middle rows only reaches neither edge.
    field->setCell(22, 6, ElectroCell::Conductor);
    // Column 22 touches the door's right side, but row 6 lies between its bottom row 5 and its top
    // row 8.
    field->setCell(22, 6, ElectroCell::Head);
    door->update(1.0f / 60.0f);
    EXPECT_FALSE(door->opened);
}

TEST_F(DoorsAndCheckpoints, AClosingElectricDoorCrushesEachCreatureInsideOnce)
{
    Entity* doorEntity = place("E.Door", 20, 5);
    // Both beetles lie wholly within the door's box, and at x 20.5 each one straddles its two
    // columns.
    Entity* first = place("Beetle", 20.5f, 6);
    Entity* second = place("Beetle", 20.5f, 7.5f);
    Entity* rock = place("Rock", 20.5f, 5.5f);
    Entity* outside = place("Beetle", 25, 5);
    ASSERT_TRUE(doorEntity && first && second && rock && outside);
    EventAnimationEnded ended;
    // The crush comes with the end of the "Close" animation, so that event is sent directly,
    // without running the door through a power cycle.
    ended.animID = "Close";
    doorEntity->dispatch(ended);
    // One point off 5. A creature that covers several of the door's cells is still hurt only once.
    for (Entity* creature : {first, second})
        EXPECT_FLOAT_EQ(componentOf<Component_Defense>(*creature, "Defense")->getHealth(), 4.0f);
    EXPECT_FLOAT_EQ(componentOf<Component_Defense>(*outside, "Defense")->getHealth(), 5.0f);
}

TEST_F(DoorsAndCheckpoints, ACopiedElectricDoorTakesItsWallAndCharge)
{
    Entity* doorEntity = place("E.Door", 20, 5);
    ASSERT_NE(doorEntity, nullptr);
    auto* door = componentOf<Component_EDoor>(*doorEntity, "E.Door");
    // All three fields are set by hand and must reach the copy. This differs from the key door,
    // whose copy starts with its wall flag cleared.
    door->invisibleWallPlaced = true;
    door->charge = 9;
    door->opened = true;
    Entity* copy = manager->createCopy(doorEntity);
    ASSERT_NE(copy, nullptr);
    copy->applyPendingComponents();
    auto* copied = componentOf<Component_EDoor>(*copy, "E.Door");
    EXPECT_TRUE(copied->invisibleWallPlaced);
    EXPECT_EQ(copied->charge, 9);
    EXPECT_TRUE(copied->opened);
}

// ---------------------------------------------------------------- checkpoints

TEST_F(DoorsAndCheckpoints, TheLaterCheckpointTakesOverWhenItsRestorePointIsConfirmed)
{
    Entity* a = place("Checkpoint", 10, 5);
    Entity* b = place("Checkpoint", 30, 5);
    Entity* player = hero(12, 0);
    ASSERT_TRUE(a && b && player);
    auto* first = componentOf<Component_SaveOnEnter>(*a, "SaveOnEnter");
    auto* second = componentOf<Component_SaveOnEnter>(*b, "SaveOnEnter");
    auto& notifier = qz::tools::GlobalNotifier::getInstance();

    // The first touch activates the checkpoint at once and asks for one backup and one camera
    // view; saving stays true until the restore point is confirmed.
    sense(a, "Touch", player);
    EXPECT_TRUE(first->active);
    EXPECT_TRUE(first->saving);
    EXPECT_EQ(points.backups, 1);
    EXPECT_EQ(points.views, 1);
    notifier.dispatchPendingEvents();
    EXPECT_FALSE(first->saving);

    sense(b, "Touch", player);
    EXPECT_TRUE(first->active) << "A closes only when B's restore point is confirmed";
    // Both checkpoints hear the confirmation: the first closes because the restore point is not
    // its own, the second ends its saving and stays active.
    notifier.dispatchPendingEvents();
    EXPECT_FALSE(first->active);
    EXPECT_TRUE(second->active);
    EXPECT_FALSE(second->saving);

    // The second checkpoint is already active, so touching it again asks for no further backup.
    sense(b, "Touch", player);
    EXPECT_EQ(points.backups, 2);
    // A checkpoint entity sensed by another is ignored.
    sense(a, "Touch", b);
    EXPECT_EQ(points.backups, 2);
}

TEST_F(DoorsAndCheckpoints, CheckpointsRestInTheEditorAndRefuseWhomTheirPredicateRejects)
{
    Entity* checkpoint = place("Checkpoint", 10, 5);
    Entity* loose = place("LooseCheckpoint", 20, 5);
    Entity* player = hero(12, 0);
    Entity* beetle = place("Beetle", 12, 5);
    ASSERT_TRUE(checkpoint && loose && player && beetle);
    auto* saver = componentOf<Component_SaveOnEnter>(*checkpoint, "SaveOnEnter");
    // The beetle lacks the category that the predicate asks for.
    sense(checkpoint, "Touch", beetle);
    // Even the hero is refused here, since this checkpoint has no predicate to accept anyone.
    sense(loose, "Touch", player);
    EXPECT_FALSE(saver->active);
    EXPECT_FALSE(componentOf<Component_SaveOnEnter>(*loose, "SaveOnEnter")->active);
    // Only the board's mode changes; the same hero on the same kind of checkpoint activates it in
    // the tests that leave the mode alone.
    boardHost.modeKind = 2;
    sense(checkpoint, "Touch", player);
    EXPECT_FALSE(saver->active);
    // Covers all three refusals: none of them may even have asked for a restore point.
    EXPECT_EQ(points.backups, 0);
}

TEST_F(DoorsAndCheckpoints, AReloadedWorldStartsWithEveryCheckpointClosed)
{
    Entity* checkpoint = place("Checkpoint", 10, 5);
    Entity* player = hero(12, 0);
    ASSERT_TRUE(checkpoint && player);
    sense(checkpoint, "Touch", player);
    // Confirms the restore point first, so the checkpoint is saved as active and no longer saving.
    qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    std::unique_ptr<JSONNode> saved(checkpoint->serialize());
    Entity* reloaded = manager->obtainEntity("Checkpoint");
    ASSERT_TRUE(reloaded->deserialize(saved.get()));
    reloaded->applyPendingComponents();
    auto* saver = componentOf<Component_SaveOnEnter>(*reloaded, "SaveOnEnter");
    EXPECT_TRUE(saver->active);
    // Reading the save alone keeps the checkpoint active. It is the board-ready event that closes
    // it, so the order of these two steps matters.
    reloaded->dispatch(EventBoardReady(board.get(), &board_ready_reasons::Created));
    EXPECT_FALSE(saver->active);
    EXPECT_FALSE(saver->saving);
    manager->releaseEntity(reloaded);
}

} // namespace
