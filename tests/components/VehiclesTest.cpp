// Vehicles on a board of the game's components: boarding by overlap, the driver saved inside
// the vehicle, ejection with its placement and throw, the driven kinds' buttons and the
// buoyancy of vehicles in liquid.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ControlTestSupport.h"
#include "PlatfinderWalkerSupport.h"
#include "components/body/Component_HitBox.h"
#include "components/combat/Component_Launcher.h"
#include "components/control/Component_Controllable.h"
#include "components/creatures/CarrierControlsHost.h"
#include "components/vehicles/Component_Immersion.h"
#include "components/vehicles/Component_Vehicle.h"
#include "components/vehicles/Component_VehicleDriver.h"
#include "components/vehicles/DrivenVehicles.h"
#include "entities/Component_Defense.h"
#include "entities/Component_Render.h"
#include "foundation/JSONNode.h"
#include "support/LogCapture.h"

namespace {

using bodytest::componentOf;
using qz::tools::JSONNode;

// The arcade screen's buttons as a driven kind sets them.
class VehicleButtonsRecorder : public CarrierControlsHost {
public:
    // The recorder registers itself as the one host that driven kinds talk to, so it has to exist
    // before a test calls showButtons().
    VehicleButtonsRecorder() { CarrierControlsHost::set(this); }
    // The recorder is a local of one test. Without this reset the host pointer would outlive it
    // and a later test would call into a destroyed object.
    ~VehicleButtonsRecorder() override { CarrierControlsHost::set(nullptr); }
    bool isArcadeShowing() const override { return true; }
    void removeAllButtons() override { buttons.clear(); }
    // Order is kept, because the test picks buttons by index: 0 fire, 1 jump, 2 eject.
    void addButton(const CarrierButton& button) override { buttons.push_back(button); }
    std::vector<CarrierButton> buttons;
};

// Fixture for one vehicle and one driver. Boarding takes the driver off the board and ejection
// puts one back, so the tests reach it through seat()->getDriver() or liveOf() and not through a
// pointer kept from before.
class VehicleBoarding : public walkertest::WalkerWorld {
protected:
    void SetUp() override
    {
        // The base goes first: the templates and the floor below need the manager and grid it sets
        // up.
        WalkerWorld::SetUp();
        // Other suites of this program put stand-ins in place of the game's components.
        entitytest::replaceTestComponent("Physics", [] { return new Component_Physics(); });
        entitytest::replaceTestComponent("HitBox", [] { return new Component_HitBox(); });
        entitytest::replaceTestComponent("Controllable", [] { return new Component_Controllable(); });
        entitytest::replaceTestComponent("Launcher", [] { return new Component_Launcher(); });
        // Half of this 2 by 3 box, 1 and 1.5, comes back in the expected ejection positions. The
        // "_ejectTime" of 1 is the wait in seconds that the boarding test measures.
        addTemplate(R"({"type": "VehicleTestDriver", "properties": {"categories": ["HUMAN", "CONTROLLED"]},
            "components": [{"type": "HitBox", "rect": [0, 0, 2, 3]},
                {"type": "Physics", "canBeBuried": 0}, {"type": "CollisionResponse"},
                {"type": "Motion", "canWalk": 1}, {"type": "Controllable"},
                {"type": "VehicleDriver", "_ejectTime": 1, "_timer": -1}]})");
        // The box is 6 by 4, so the tank's middle lies 3 across and 2 up. Defense is what makes it
        // count as alive, and so boardable, unlike the wreck below.
        addTemplate(R"({"type": "VehicleTestTank", "properties": {"categories": ["VEHICLE"]},
            "components": [{"type": "HitBox", "rect": [0, 0, 6, 4]},
                {"type": "Physics", "canBeBuried": 0}, {"type": "CollisionResponse"},
                {"type": "Motion", "canWalk": 1}, {"type": "Defense", "maxHealth": 5},
                {"type": "Controllable"}, {"type": "Vehicle"}, {"type": "Tank"}]})");
        // Has a seat and controls like the tank but no Defense, so a driver that overlaps it must
        // pass it over.
        addTemplate(R"({"type": "VehicleTestWreck", "properties": {"categories": ["VEHICLE"]},
            "components": [{"type": "HitBox", "rect": [0, 0, 6, 4]},
                {"type": "Physics", "canBeBuried": 0}, {"type": "Controllable"}, {"type": "Vehicle"}]})");
        // The floor fills rows 0 to 2, which is why everything that stands on it is placed at y =
        // 3.
        paint(0, 0, 63, 2, "Wood");
    }

    // A tank on the floor and a driver the player controls beside it.
    void boardTank(float tankX = 20.0f)
    {
        tank = place("VehicleTestTank", tankX, 3.0f);
        // The driver is 2 wide and starts 1.5 left of the tank, so the boxes overlap by half a
        // cell: with the tank at 20 it covers 18.5 to 20.5. No walking is needed to touch.
        driver = place("VehicleTestDriver", tankX - 1.5f, 3.0f);
        // Overlap alone is not enough: a driver boards only once the player controls it.
        Component_Controllable::get(driver)->startControlling(false);
        // A failed ASSERT returns from this helper only, and the calling test runs on with an
        // empty seat.
        ASSERT_TRUE(tickUntil([&] { return seat()->hasDriver(); }, 1.0f)) << "the driver boards the tank it touches";
        // Boarding queues the driver's removal and this carries it out. From here on the member
        // "driver" no longer stands for an entity on the board.
        manager->flushPending();
    }
    // Looked up afresh on every call, so it follows "tank" when a test loads or places another
    // one. "tank" must be set first.
    Component_Vehicle* seat() const { return Component_Vehicle::get(tank); }
    // Both corners are inclusive, so (0, 3, 63, 8) empties six whole rows.
    void clearCells(int x0, int y0, int x1, int y1)
    {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) grid->removeParticleAt(x, y);
    }
    std::vector<Entity*> liveOf(const char* type) const
    {
        return manager->getEntitiesByTypes({StringHash(type)}, false);
    }

    // Takes the player's side: it knows which entity is controlled and holds the pressed buttons.
    // As a fixture member it is there for the whole test.
    controltest::PlayerControlHost player;
    Entity* tank = nullptr;
    Entity* driver = nullptr;
};

// Follows control on its round trip from driver to tank and back. Each side is checked three ways:
// the controlled entity, the CONTROLLED category and whether the tank's Controllable is enabled.
TEST_F(VehicleBoarding, BoardingHandsControlToTheVehicleAndEjectingHandsItBack)
{
    boardTank();
    EXPECT_TRUE(liveOf("VehicleTestDriver").empty()) << "the driver left the board";
    EXPECT_EQ(player.control.getControlledEntity(), tank);
    EXPECT_TRUE(tank->hasAnyCategory(categories::CONTROLLED));
    EXPECT_TRUE(Component_Controllable::get(tank)->isEnabled());
    EXPECT_EQ(seat()->getDriver()->getType(), StringHash("VehicleTestDriver"));
    EXPECT_EQ(seat()->getDriver()->getManager(), manager) << "a pooled copy of the manager";

    seat()->ejectDriverAndIdle();
    // The ejected driver is counted on the board only after the pending changes are carried out.
    manager->flushPending();
    const std::vector<Entity*> out = liveOf("VehicleTestDriver");
    ASSERT_EQ(out.size(), 1u);
    Entity* ejected = out[0];
    EXPECT_FALSE(seat()->hasDriver());
    EXPECT_FALSE(tank->hasAnyCategory(categories::CONTROLLED));
    EXPECT_FALSE(Component_Controllable::get(tank)->isEnabled());
    EXPECT_EQ(player.control.getControlledEntity(), ejected);
    // Half the tank's width minus half the driver's: a tank at x = 20 puts the driver at 20 + 3 -
    // 1 = 22.
    EXPECT_FLOAT_EQ(ejected->x, tank->x + 3.0f - 1.0f) << "centred on the tank";
    EXPECT_FLOAT_EQ(ejected->y, tank->y + 4.0f) << "on its top edge";
    auto* physics = componentOf<Component_Physics>(*ejected, "Physics");
    // The throw used when none was set: 1 forward, 2 up. Forward is positive here because the tank
    // is not flipped.
    EXPECT_FLOAT_EQ(physics->velocity.x, 1.0f);
    EXPECT_FLOAT_EQ(physics->velocity.y, 2.0f);
    EXPECT_TRUE(Component_VehicleDriver::get(ejected)->isWaiting());

    // Standing in the tank again (held there), it waits more than ejectTime before it boards.
    ejected->setComponentEnabled(StringHash("Physics"), false);
    // One cell inside a tank 6 wide, so the overlap is certain. With Physics off the throw cannot
    // carry the driver away, and only the wait keeps it out.
    ejected->setPosition(tank->x + 1.0f, tank->y);
    // Just short of the 1 second ejectTime. The 0.5 seconds allowed next reach 1.4 in all, enough
    // to cross it.
    run(0.9f);
    EXPECT_FALSE(seat()->hasDriver()) << "still waiting";
    EXPECT_TRUE(tickUntil([&] { return seat()->hasDriver(); }, 0.5f)) << "boards once the wait is over";
}

// A story level adds the tank and the hero in one step, each told the board is ready before
// the board takes either in; the hero handed over later still boards the tank it walks into.
TEST_F(VehicleBoarding, ADriverAddedInTheSameStepAsTheTankBoardsItOnceControlled)
{
    tank = manager->createEntity(20.0f, 3.0f, "VehicleTestTank");
    ASSERT_NE(tank, nullptr);
    tank->dispatch(EventBoardReady(board.get(), &board_ready_reasons::Created));
    // 1.5 left of the tank, the same half-cell overlap as in boardTank(), so the two touch from
    // the start.
    driver = manager->createEntity(18.5f, 3.0f, "VehicleTestDriver");
    ASSERT_NE(driver, nullptr);
    driver->dispatch(EventBoardReady(board.get(), &board_ready_reasons::Created));
    // One flush takes in both entities, after both have had their ready event. Flushing between
    // them would no longer test the shared step.
    manager->flushPending();
    run(0.2f);
    EXPECT_FALSE(seat()->hasDriver()) << "nobody drives before the player takes the hero over";
    // The only thing that changes between the empty seat above and the boarding below is who
    // controls the driver.
    Component_Controllable::get(driver)->startControlling(false);
    EXPECT_TRUE(tickUntil([&] { return seat()->hasDriver(); }, 1.0f)) << "the driver boards the tank it touches";
}

TEST_F(VehicleBoarding, ADriverSavedInsideTheVehicleLoadsBackTheSameAndGetsOut)
{
    boardTank();
    // The template says 1, so a 7 found after loading can only have come from the save and not
    // from a newly made driver.
    Component_VehicleDriver::get(seat()->getDriver())->ejectTime = 7.0f;
    std::unique_ptr<JSONNode> saved(manager->serializeEntities());
    ASSERT_NE(saved, nullptr);

    // The old tank must be gone before the load, or the count of one tank below would fail.
    manager->clear();
    manager->flushPending();
    manager->deserializeEntities(saved.get());
    manager->flushPending();
    // Sent after the flush, so that the loaded entities are on the board when they are told it is
    // ready.
    manager->broadcastBoardReady(board.get(), &board_ready_reasons::Created);
    const std::vector<Entity*> tanks = liveOf("VehicleTestTank");
    ASSERT_EQ(tanks.size(), 1u);
    // seat() works on "tank", which still points at the entity cleared above until it is set here.
    tank = tanks[0];
    ASSERT_TRUE(seat()->hasDriver()) << "driven after loading";
    EXPECT_TRUE(Component_Controllable::get(tank)->isEnabled()) << "drivable at once";
    EXPECT_EQ(seat()->getDriver()->getType(), StringHash("VehicleTestDriver"));
    EXPECT_FLOAT_EQ(Component_VehicleDriver::get(seat()->getDriver())->ejectTime, 7.0f) << "the same driver";

    seat()->ejectDriver();
    manager->flushPending();
    const std::vector<Entity*> out = liveOf("VehicleTestDriver");
    ASSERT_EQ(out.size(), 1u);
    // Checked again outside: the value has to survive the way out of the vehicle as well as the
    // load.
    EXPECT_FLOAT_EQ(Component_VehicleDriver::get(out[0])->ejectTime, 7.0f);
}

TEST_F(VehicleBoarding, EjectionPlacesTheDriverCentredWhenTheVehicleIsBuriedOrAtTheEdge)
{
    struct Case {
        const char* name;
        float tankX;
        bool bury;
        bool centred;
    };
    // On open ground the driver goes on the top edge; the other two cases have no good place there
    // and fall back to the middle. A tank 6 wide at x = 58 reaches 64, just past the last floor
    // column, 63.
    const Case cases[] = {
        {"open", 20.0f, false, false},
        {"buried in sand", 20.0f, true, true},
        {"against the right edge", 58.0f, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts with no entities, since boardTank() places a new pair each time.
        manager->clear();
        manager->flushPending();
        boardTank(c.tankX);
        // Sand goes in after boarding, so boarding runs as in the open case. For a tank at (20, 3)
        // it fills columns 20 to 26 in rows 3 and 4, the tank's lower half.
        if (c.bury)
            paint(static_cast<int>(tank->x), static_cast<int>(tank->y), static_cast<int>(tank->x) + 6,
                  static_cast<int>(tank->y) + 1, "Sand");
        seat()->ejectDriver();
        manager->flushPending();
        const std::vector<Entity*> out = liveOf("VehicleTestDriver");
        ASSERT_EQ(out.size(), 1u);
        // Centred means half the tank's height minus half the driver's: 3 + 2 - 1.5 = 3.5 for a
        // tank at y = 3. On the top edge it is 3 + 4 = 7.
        const float expectedY = c.centred ? tank->y + 2.0f - 1.5f : tank->y + 4.0f;
        EXPECT_FLOAT_EQ(out[0]->y, expectedY);
        // Clears the full width above the floor, wherever the sand has moved, so that the next
        // case starts in the open. Rows 0 to 2 stay.
        if (c.bury) clearCells(0, 3, 63, 8);
    }
}

TEST_F(VehicleBoarding, TheThrowFollowsTheFacingOrTheVelocitySet)
{
    addTemplate(R"({"type": "VehicleTestFlipped", "properties": {"categories": ["VEHICLE"]},
        "components": [{"type": "Render", "pfg": "GameResources/Graphics/Entities/Zombie.pfg", "frame": "Walk0",
            "_flipX": 1},
            {"type": "HitBox", "rect": [0, 0, 6, 4]}, {"type": "Physics", "canBeBuried": 0},
            {"type": "Defense", "maxHealth": 5}, {"type": "Controllable"}, {"type": "Vehicle"}]})");
    tank = place("VehicleTestFlipped", 20.0f, 3.0f);
    componentOf<Component_Render>(*tank, "Render")->setFlipX(true);
    // Ten cells left of the tank, out of touch, so that only the enter() calls below can seat it.
    driver = place("VehicleTestDriver", 10.0f, 3.0f);
    // Both passes use the same vehicle, so the pass without a set velocity has to come first.
    for (const bool setVelocity : {false, true}) {
        SCOPED_TRACE(setVelocity ? "set" : "flipped");
        if (setVelocity) seat()->setEjectVelocity(0.0f, -3.0f);
        // Seats the driver directly, with no overlap needed. On the second pass it has only just
        // been thrown out, and enter() does not make it sit out the ejectTime. It is looked up
        // each time because the one placed above has left the board.
        seat()->enter(liveOf("VehicleTestDriver")[0]);
        manager->flushPending();
        seat()->ejectDriver();
        manager->flushPending();
        const auto* physics = componentOf<Component_Physics>(*liveOf("VehicleTestDriver")[0], "Physics");
        // Flipping mirrors only the sideways part of the default throw, (1, 2) to (-1, 2). A
        // velocity that was set, (0, -3), comes out as given.
        EXPECT_FLOAT_EQ(physics->velocity.x, setVelocity ? 0.0f : -1.0f);
        EXPECT_FLOAT_EQ(physics->velocity.y, setVelocity ? -3.0f : 2.0f);
    }
}

TEST_F(VehicleBoarding, AKilledVehicleLetsItsDriverOutAndAnErasedOneKeepsIt)
{
    boardTank();
    // Goes through the death of the tank, which ejects the driver. The second half removes the
    // tank with the cause "erased", and then nobody gets out.
    componentOf<Component_Defense>(*tank, "Defense")->die(DamageInfo{10.0f, damage_types::Physical, nullptr});
    manager->flushPending();
    EXPECT_EQ(liveOf("VehicleTestDriver").size(), 1u) << "out before the tank dies";

    manager->clear();
    manager->flushPending();
    boardTank();
    tank->remove(removal_causes::erased);
    manager->flushPending();
    EXPECT_TRUE(liveOf("VehicleTestDriver").empty()) << "the driver goes with the erased tank";
}

TEST_F(VehicleBoarding, OnlyALivingVehicleIsBoardedAndTheFirstOfTwoInTheList)
{
    Entity* wreck = place("VehicleTestWreck", 20.0f, 3.0f);
    Entity* first = place("VehicleTestTank", 21.0f, 3.0f);
    Entity* second = place("VehicleTestTank", 22.0f, 3.0f);
    // The driver covers 20.5 to 22.5 and the three vehicles start at 20, 21 and 22, so it touches
    // all of them at once.
    driver = place("VehicleTestDriver", 20.5f, 3.0f);
    // A copy: boarding removes the driver, whose list then empties.
    const std::vector<Entity*> listed = Component_VehicleDriver::get(driver)->getVehicles();
    // The wreck is listed too: the list goes by touch, and whether a vehicle is alive is decided
    // only at boarding.
    ASSERT_EQ(listed.size(), 3u);
    Component_Controllable::get(driver)->startControlling(false);
    run(0.2f);
    EXPECT_FALSE(Component_Vehicle::get(wreck)->hasDriver()) << "no Defense: not alive";
    Entity* firstOfTwo = nullptr;
    // The expected vehicle is taken from the list's own order, skipping the wreck, so the test
    // does not depend on the order in which the two tanks were placed.
    for (Entity* listedVehicle : listed)
        if (firstOfTwo == nullptr && (listedVehicle == first || listedVehicle == second)) firstOfTwo = listedVehicle;
    ASSERT_NE(firstOfTwo, nullptr);
    EXPECT_TRUE(Component_Vehicle::get(firstOfTwo)->hasDriver()) << "the first of the list";
    // Two bools that differ mean exactly one is true, so this fails both when neither tank is
    // boarded and when both are.
    EXPECT_NE(Component_Vehicle::get(first)->hasDriver(), Component_Vehicle::get(second)->hasDriver())
        << "exactly one vehicle";
}

TEST_F(VehicleBoarding, ASavedDriverNestedTooDeepIsNotReadAndNeverOverflows)
{
    // driver -> components -> Vehicle -> driver -> ..., built by hand: the text reader refuses
    // such depths itself.
    auto nested = [](int depth) {
        // Built from the inside out: the innermost tank has no driver, and each turn of the loop
        // wraps the current node as the driver of a new tank. Depth 1 is a tank with one tank in
        // it. The caller reads "components" of the result, so depth must be at least 1.
        JSONNode* innermost = JSONNode::newObject();
        innermost->addNodeToObject("type", JSONNode::newString("VehicleTestTank"));
        JSONNode* current = innermost;
        for (int i = 0; i < depth; ++i) {
            JSONNode* vehicle = JSONNode::newObject();
            vehicle->addNodeToObject("type", JSONNode::newString("Vehicle"));
            vehicle->addNodeToObject("driverType", JSONNode::newString("VehicleTestTank"));
            vehicle->addNodeToObject("driver", current);
            JSONNode* components = JSONNode::newArray();
            components->addNodeToArray(vehicle);
            JSONNode* outer = JSONNode::newObject();
            outer->addNodeToObject("type", JSONNode::newString("VehicleTestTank"));
            outer->addNodeToObject("components", components);
            current = outer;
        }
        return current;
    };
    struct Case {
        int depth;
        bool read;
    };
    // 4 and 5 sit on either side of the limit. 10000 shows that a very deep save is refused
    // without recursing through all of it.
    for (const Case c : {Case{3, true}, Case{4, true}, Case{5, false}, Case{10000, false}}) {
        SCOPED_TRACE(c.depth);
        std::unique_ptr<JSONNode> tankSave(nested(c.depth));
        // The count starts at the outermost tank's driver, so depth 3 gives 3. It stops one past
        // the limit, so 5 and 10000 give the same result.
        EXPECT_EQ(Component_Vehicle::driverNesting(tankSave->get("components")->getAt(0)->get("driver"),
                                                   Component_Vehicle::MAX_DRIVER_NESTING),
                  std::min(c.depth, Component_Vehicle::MAX_DRIVER_NESTING + 1));
        // A new capture for each case, so that a warning from one depth is not found again in the
        // next.
        testsupport::LogCapture log;
        Entity* loaded = manager->createEntity(20.0f, 3.0f, "VehicleTestTank");
        ASSERT_NE(loaded, nullptr);
        // Loading succeeds at every depth: a driver nested too deep is left out with a log line,
        // and the tank itself is still read.
        ASSERT_TRUE(loaded->deserialize(tankSave.get()));
        EXPECT_EQ(Component_Vehicle::get(loaded)->hasDriver(), c.read);
        EXPECT_EQ(log.contains("[Vehicle] the saved driver nests"), !c.read);
        manager->removeEntity(loaded);
        manager->flushPending();
    }
}

TEST_F(VehicleBoarding, TheTankButtonsFireJumpAndEjectWithoutLeavingItHoveringOrFiring)
{
    // Must come before showButtons(), which sends its buttons to whichever host is set.
    VehicleButtonsRecorder arcade;
    boardTank();
    auto* buttons = componentOf<Component_Tank>(*tank, "Tank");
    buttons->showButtons();
    std::vector<std::string> names;
    std::vector<int32_t> keys;
    for (const CarrierButton& button : arcade.buttons) {
        names.push_back(button.name);
        keys.push_back(button.keyCode);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"buttonFire", "buttonJump", "buttonEject"}));
    EXPECT_EQ(keys, (std::vector<int32_t>{134, 133, 135}));
    EXPECT_EQ(arcade.buttons[2].lightingKey, 0x30A);

    Component_Motion* motion = Component_Motion::get(tank);
    // Index 1 is the jump button, and 0 is the argument that makes a callback act; the call with 1
    // below changes nothing.
    arcade.buttons[1].callback(0);
    EXPECT_TRUE(motion->getShouldJump());
    arcade.buttons[1].callback(1); // a moved touch does nothing
    EXPECT_TRUE(motion->getShouldJump());
    // Puts the tank in a hovering state by hand. With the jump still requested from above, the
    // eject button has two things to undo, and both are checked below.
    componentOf<Component_Physics>(*tank, "Physics")->setGravityEnabled(false);
    arcade.buttons[2].callback(0);
    manager->flushPending();
    EXPECT_FALSE(motion->getShouldJump());
    EXPECT_TRUE(componentOf<Component_Physics>(*tank, "Physics")->gravityEnabled);
    EXPECT_FALSE(seat()->hasDriver());
    EXPECT_EQ(liveOf("VehicleTestDriver").size(), 1u);
}

// ---------------------------------------------------------------- buoyancy and diving

class VehicleBuoyancy : public VehicleBoarding {
protected:
    void SetUp() override
    {
        VehicleBoarding::SetUp();
        // The 4 by 4 box gives the 16 cells that the lift figures are worked out from.
        addTemplate(R"({"type": "VehicleTestSub", "properties": {"categories": ["VEHICLE"]},
            "components": [{"type": "HitBox", "rect": [0, 0, 4, 4]},
                {"type": "Physics", "canBeBuried": 0, "gravity": -0.05}, {"type": "Motion", "canSwim": 1},
                {"type": "Defense", "maxHealth": 5}, {"type": "Controllable"}, {"type": "Vehicle"},
                {"type": "Immersion"}, {"type": "Submarine"}]})");
        // At y = 10 it covers rows 10 to 13, well clear of the floor, so the water level alone
        // decides how much of it is wet.
        sub = place("VehicleTestSub", 20.0f, 10.0f);
        immersion = Component_Immersion::get(sub);
        physics = componentOf<Component_Physics>(*sub, "Physics");
    }
    // Water up to row top (exclusive) over the sub's columns.
    void flood(int top) { paint(16, 3, 30, top - 1, "Water"); }
    Entity* sub = nullptr;
    Component_Immersion* immersion = nullptr;
    Component_Physics* physics = nullptr;
};

TEST_F(VehicleBuoyancy, LiftGrowsWithTheLiquidCellsAndDecaysByTheDamping)
{
    struct Case {
        const char* name;
        int waterTop;
        Component_Immersion::Mode mode;
        float vy;
        // Gravity is off while the sub is submerged and on when it is a quarter in or dry. Nothing
        // in the loop resets it, so the last two cases also show it being switched back on.
        bool gravity;
    };
    // 16 cells x 0.00625 = 0.1 per step, times the 0.8 damping.
    const Case cases[] = {
        {"submerged, up", 30, Component_Immersion::UP, 0.08f, false},
        {"submerged, down", 30, Component_Immersion::DOWN, -0.04f, false},
        {"submerged, hold", 30, Component_Immersion::HOLD, 0.0f, false},
        // 4 of 16 cells: buoyancy acts, the body is not yet in liquid for Motion.
        {"a quarter in", 11, Component_Immersion::UP, 4 * 0.00625f * 0.8f, true},
        {"dry", 3, Component_Immersion::UP, 0.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearCells(16, 3, 30, 30);
        // The top is exclusive: 30 covers the sub, 11 wets only its lowest row (row 10, 4 cells),
        // and 3 paints nothing because the range is empty.
        flood(c.waterTop);
        sub->setPosition(20.0f, 10.0f);
        // Picks out the "dry" case by its first letter and starts it at 0.5, so that damping out
        // of the liquid would show as 0.4. Another case whose name begins with "d" would get this
        // speed too.
        physics->velocity.set(0.0f, c.name[0] == 'd' ? 0.5f : 0.0f);
        immersion->setMode(c.mode);
        // Immersion is updated alone, not through a board step, so Physics adds no gravity of its
        // own to the velocity. A quarter in gives 4 x 0.00625 x 0.8 = 0.02.
        immersion->update(1.0f / 60.0f);
        EXPECT_NEAR(physics->velocity.y, c.vy, 1e-6f);
        EXPECT_EQ(physics->gravityEnabled, c.gravity);
    }
}

TEST_F(VehicleBuoyancy, ChangingDirectionTurnsRisingIntoSinkingAndZeroIntoSinking)
{
    // Zero has no sign to turn round, so negating it would leave the sub with no direction. The
    // first change has to give -1, and the second then turns that into rising.
    immersion->directionUp = 0.0f;
    immersion->changeDirection();
    EXPECT_FLOAT_EQ(immersion->directionUp, -1.0f);
    EXPECT_EQ(immersion->getMode(), Component_Immersion::DOWN);
    immersion->changeDirection();
    EXPECT_EQ(immersion->getMode(), Component_Immersion::UP);
}

TEST_F(VehicleBuoyancy, TheSubmarineHoldsWhileDrivenAndTheLastInputWins)
{
    auto* submarine = componentOf<Component_Submarine>(*sub, "Submarine");
    // Placed far from the sub and seated with enter(), so no overlap or wait is involved.
    driver = place("VehicleTestDriver", 5.0f, 3.0f);
    Component_Vehicle::get(sub)->enter(driver);
    manager->flushPending();
    struct Case {
        const char* name;
        uint32_t held;
        Component_Immersion::Mode mode;
    };
    const Case cases[] = {
        {"nothing held", 0, Component_Immersion::HOLD},
        {"down", buttons::GROUP_DOWN, Component_Immersion::DOWN},
        {"up", buttons::GROUP_UP, Component_Immersion::UP},
        {"both: up is last", buttons::GROUP_UP | buttons::GROUP_DOWN, Component_Immersion::UP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Releases every button, since a press adds to what is already held and would carry over
        // into the next case.
        player.control.release(0xFFFFFFFFu);
        player.control.press(c.held);
        // Called directly, so the mode follows from the held buttons alone. Up and down are
        // pressed in one call, so "last" means the order in which steerDepth() applies them, not
        // the order of pressing.
        submarine->steerDepth();
        EXPECT_EQ(immersion->getMode(), c.mode);
    }
    player.control.release(0xFFFFFFFFu);
    Component_Vehicle::get(sub)->ejectDriver();
    EXPECT_EQ(immersion->getMode(), Component_Immersion::UP) << "an abandoned submarine floats up";
    // With nothing held a driven submarine goes to HOLD, as in the first case. Without a driver
    // the same call has to leave it rising.
    submarine->steerDepth();
    EXPECT_EQ(immersion->getMode(), Component_Immersion::UP);
}

TEST_F(VehicleBuoyancy, TheSubmarineFiresItsMultiShotLauncherElseItsFirst)
{
    // The multi-shot launcher comes second, so picking it cannot be mistaken for picking the
    // first.
    addTemplate(R"({"type": "VehicleTestArmedSub", "components": [{"type": "HitBox", "rect": [0, 0, 4, 4]},
        {"type": "Launcher", "projectileType": "PfArrow"},
        {"type": "Launcher", "projectileType": "PfArrow", "multiShot": 1, "multiShotButtonNum": 0},
        {"type": "Submarine"}]})");
    addTemplate(R"({"type": "VehicleTestPlainSub", "components": [{"type": "HitBox", "rect": [0, 0, 4, 4]},
        {"type": "Launcher", "projectileType": "PfArrow"}, {"type": "Launcher", "projectileType": "PfArrow"},
        {"type": "Submarine"}]})");
    for (const char* type : {"VehicleTestArmedSub", "VehicleTestPlainSub"}) {
        SCOPED_TRACE(type);
        Entity* armed = place(type, 40.0f, 10.0f);
        std::vector<Component_Launcher*> launchers;
        for (Component* component : armed->getComponents(StringHash("Launcher")))
            launchers.push_back(dynamic_cast<Component_Launcher*>(component));
        // Guards the indexing below, which takes the launchers in the order the template lists
        // them.
        ASSERT_EQ(launchers.size(), 2u);
        componentOf<Component_Submarine>(*armed, "Submarine")->setMissileLaunchers(true);
        const bool multi = std::string(type) == "VehicleTestArmedSub";
        // Together the two checks ask for exactly one active launcher: the second on the armed
        // sub, the first on the plain one.
        EXPECT_EQ(launchers[0]->isActive(), !multi);
        EXPECT_EQ(launchers[1]->isActive(), multi);
    }
}

} // namespace
