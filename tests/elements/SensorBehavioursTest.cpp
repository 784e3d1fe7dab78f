/*
 * Puts sensors, levers, laser sensors and detectors on a small board and checks what each one
 * posts, powers, clicks, shows and saves. A test sets a temperature, an hour, a neighbouring
 * particle or an entity, then steps one particle by hand and looks for heads in the conductors
 * beside it. Stepping a particle by hand does not advance the field, so a burst stays visible
 * until calm() wipes it or the field is updated. The fixture fills the shared depot of entity
 * templates before each test and empties it afterwards. A few tests run the whole board instead,
 * to check sensor, field and victory element together.
 */
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "elements/ElectroField.h"
#include "elements/SensorBehaviours.h"
#include "entities/EntityManager.h"
#include "foundation/JSONNode.h"
#include "support/RecordingBoardHost.h"
#include "tests/elements/ElementBoardFixture.h"
#include "tests/entities/StandInComponents.h"

using elementtest::ElementBoard;
using qz::tools::JSONNode;

class Sensors : public ElementBoard {
protected:
    void SetUp() override
    {
        // The base makes the board and grid that the rest of this function uses, so it has to run
        // first.
        ElementBoard::SetUp();
        electro = board->getElectroField();
        // The depot is one instance for the whole program. Clearing it first keeps templates left
        // by another test from mixing with these three.
        EntityNodeDepot::getInstance().clear();
        entitytest::registerTestComponents();
        bool error = false;
        for (const char* text : {R"({"type": "Walker", "properties": {"categories": ["HUMAN"]},
                                     "components": [{"type": "TestProbe", "boxW": 1, "boxH": 2}]})",
                                 R"({"type": "Spirit", "properties": {"categories": ["GHOST"]},
                                     "components": [{"type": "TestProbe", "boxW": 1, "boxH": 2}]})",
                                 R"({"type": "Cart", "properties": {"categories": ["SOLID"]},
                                     "components": [{"type": "TestProbe", "boxW": 1, "boxH": 2}]})"}) {
            JSONNode* root = JSONNode::parse(text, &error);
            // A fatal failure in SetUp makes the test framework skip the test body, so no test
            // runs with half of its templates.
            ASSERT_FALSE(error) << text;
            ASSERT_TRUE(EntityNodeDepot::getInstance().addTemplate(root, "test"));
        }
        // The whole board is in view unless a test says otherwise.
        grid->setCameraRect(CellRect{0, 0, 32, 32});
    }
    void TearDown() override
    {
        // The board and its entities go before the templates they were made from.
        ElementBoard::TearDown();
        EntityNodeDepot::getInstance().clear();
    }
    template <class T>
    static T* rule(Particle* p)
    {
        // Null when the behaviour is not a T. Callers use the result at once, so T has to match
        // the type of particle that was put.
        return dynamic_cast<T*>(p->getBehaviour());
    }
    // A conductor under a metal particle at each of the cells.
    void wire(const std::vector<std::pair<uint32_t, uint32_t>>& cells)
    {
        for (const auto& [x, y] : cells) put(x, y, "Metal");
    }
    // Turns every head and tail of the field back into a plain conductor.
    void calm()
    {
        // Cells holding 0 carry no conductor and are skipped, so the layout of the wires survives
        // and only their pulses go.
        for (uint32_t x = 0; x < electro->getWidth(); ++x)
            for (uint32_t y = 0; y < electro->getHeight(); ++y)
                if (electro->getCell(x, y) != 0) electro->setCell(x, y, ElectroCell::Conductor);
    }
    // Only a head counts: a tail, an idle conductor and an empty cell all give false.
    bool head(uint32_t x, uint32_t y) const { return electro->getCell(x, y) == ElectroCell::Head; }
    Entity* place(const char* type, float x, float y)
    {
        Entity* entity = board->getEntityManager()->createEntity(x, y, type);
        EXPECT_NE(entity, nullptr);
        // A created entity waits in a queue until the flush. Without it the next step of a sensor
        // could miss the entity.
        board->getEntityManager()->flushPending();
        return entity;
    }
    void setTweak(const char* name, float value) { board->getTweaks().setValue(StringHash(name), value); }

    // Belongs to the board. A test that resets the board must fetch it again.
    ElectroField* electro = nullptr;
};

// With "Cold <-> Normal" 10 and "Normal <-> Hot" 30 the bands take whole degrees: 29.9 is 29
// and Normal, 30.0 is Hot, 10.9 is 10 and Cold, -0.5 is 0.
TEST_F(Sensors, TemperatureBandsTakeTheCellTemperatureInWholeDegrees)
{
    // All four limits are set here, so the cases below do not depend on the values a board starts
    // with.
    setTweak("Very Cold <-> Cold", -15.0f);
    setTweak("Cold <-> Normal", 10.0f);
    setTweak("Normal <-> Hot", 30.0f);
    setTweak("Hot <-> Very Hot", 60.0f);
    const char* bands[5] = {"VeryColdSensor", "ColdSensor", "NormalSensor", "HotSensor", "VeryHotSensor"};
    struct Case {
        float temperature;
        // Index into bands: 0 is the coldest sensor, 4 the hottest.
        int band;
    };
    // A limit itself belongs to the outer band: 10.0 is still Cold and 60.0 already Very Hot. The
    // case -14.9 tells cutting towards zero from rounding down: cut, it is -14 and Cold, while
    // rounded down it would be -15 and Very Cold.
    const Case cases[] = {{29.9f, 2},  {30.0f, 3},  {10.9f, 1}, {-0.5f, 1}, {10.0f, 1},   {11.0f, 2},  {-15.0f, 0},
                          {-15.9f, 0}, {-14.9f, 1}, {59.9f, 3}, {60.0f, 4}, {-200.0f, 0}, {900.0f, 4}, {20.0f, 2}};
    std::vector<Particle*> sensors;
    for (int i = 0; i < 5; ++i) sensors.push_back(put(static_cast<uint32_t>(4 + 4 * i), 10, bands[i]));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.temperature);
        // All five sensors are asked for each temperature, so a gap or an overlap between two
        // bands fails as well as a wrong band. The condition is read directly, without a step, so
        // no edge state builds up between cases.
        for (int i = 0; i < 5; ++i) {
            field->set(static_cast<uint32_t>(4 + 4 * i), 10, c.temperature);
            EXPECT_EQ(rule<SensorBehaviour>(sensors[i])->isSensing(), i == c.band) << bands[i];
        }
    }
}

TEST_F(Sensors, AnEdgeSensorBurstsOnceAtEachEdgeOfItsCondition)
{
    setTweak("Normal <-> Hot", 30.0f);
    // Three of the four cells around the hot sensor get a wire. The normal sensor has a single one
    // on its left.
    wire({{9, 10}, {11, 11}, {10, 9}});
    wire({{19, 10}});
    Particle* hot = put(10, 10, "HotSensor");
    Particle* normal = put(20, 10, "NormalSensor");
    field->set(10, 10, 25.0f);
    field->set(20, 10, 25.0f);
    // Runs before the recorder exists. At 25 degrees the hot sensor's condition is false, so its
    // later rise to 30 is a true edge.
    step(hot);
    elementtest::GameEvents events;
    step(normal);
    // A fresh sensor whose condition already holds fires on its first step; it needs no earlier
    // step with the condition false.
    EXPECT_EQ(events.count("sensorON_Normal"), 1);
    EXPECT_TRUE(head(19, 10));
    calm();

    step(hot);
    EXPECT_EQ(events.names.size(), 1u) << "nothing while the condition stays false or true";
    EXPECT_FALSE(head(9, 10));

    // Both cells reach the limit together: a rising edge for the hot sensor and a falling one for
    // the normal sensor.
    field->set(10, 10, 30.0f);
    field->set(20, 10, 30.0f);
    // The result of a step tells whether the particle may rest. A resting sensor would not be
    // stepped and would miss the next change of temperature.
    EXPECT_FALSE(step(hot)) << "a sensor never rests";
    step(normal);
    EXPECT_EQ(events.count("sensorON_Hot"), 1);
    EXPECT_EQ(events.count("sensorOFF_Normal"), 1);
    EXPECT_TRUE(head(9, 10) && head(11, 11) && head(10, 9)) << "every conductor around";
    EXPECT_TRUE(head(19, 10)) << "the falling edge bursts too";
    EXPECT_EQ(rule<SensorBehaviour>(hot)->getClickCount(), 1u);
    calm();

    // The condition stays true for five more steps, and the count of events must stay at one.
    for (int i = 0; i < 5; ++i) step(hot);
    EXPECT_EQ(events.count("sensorON_Hot"), 1);
    EXPECT_FALSE(head(9, 10));

    // Cut to whole degrees this is 29, just below the limit, so the smallest drop already makes a
    // falling edge.
    field->set(10, 10, 29.9f);
    step(hot);
    EXPECT_EQ(events.count("sensorOFF_Hot"), 1);
    EXPECT_TRUE(head(9, 10));
    // For a temperature sensor the falling edge clicks as well: one click on the way up, one on
    // the way down.
    EXPECT_EQ(rule<SensorBehaviour>(hot)->getClickCount(), 2u);
}

TEST_F(Sensors, DuskAndNightShareHourTwentyOneButNotTwenty)
{
    Particle* dusk = put(5, 5, "DuskSensor");
    Particle* night = put(9, 5, "NightSensor");
    Particle* dawn = put(13, 5, "DawnSensor");
    Particle* noon = put(17, 5, "NoonSensor");
    struct Case {
        uint32_t hour;
        bool dusk, night, dawn, noon;
    };
    // Night runs across midnight, so 21, 0 and 5 all belong to it. The hours 8, 14 and 17 belong
    // to none of the four sensors and catch a range that reaches one hour too far.
    const Case cases[] = {
        {20, true, false, false, false},  {21, false, true, false, false},  {18, true, false, false, false},
        {17, false, false, false, false}, {5, false, true, false, false},   {6, false, false, true, false},
        {7, false, false, true, false},   {8, false, false, false, false},  {12, false, false, false, true},
        {13, false, false, false, true},  {14, false, false, false, false}, {0, false, true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hour);
        board->getClock().setHour(c.hour);
        EXPECT_EQ(rule<SensorBehaviour>(dusk)->isSensing(), c.dusk);
        EXPECT_EQ(rule<SensorBehaviour>(night)->isSensing(), c.night);
        EXPECT_EQ(rule<SensorBehaviour>(dawn)->isSensing(), c.dawn);
        EXPECT_EQ(rule<SensorBehaviour>(noon)->isSensing(), c.noon);
    }

    // Brings both sensors to a known state at hour 20, dusk fired and night waiting, before the
    // recorder starts. Only the change to 21 is then recorded.
    board->getClock().setHour(20);
    step(dusk);
    step(night);
    elementtest::GameEvents events;
    board->getClock().setHour(21);
    step(dusk);
    step(night);
    // The list is compared in order, and the order is that of the two steps above: dusk falls
    // first, then night rises.
    EXPECT_EQ(events.names, (std::vector<std::string>{"sensorOFF_Dusk", "sensorON_Night"}));
}

TEST_F(Sensors, ALiquidSensorBurstsWhenLiquidArrivesAndAgainWhenItLeaves)
{
    wire({{11, 5}});
    Particle* sensor = put(10, 5, "LiquidSensor");
    put(9, 5, "Stone");
    elementtest::GameEvents events;
    step(sensor);
    EXPECT_TRUE(events.names.empty()) << "stone is no liquid";
    // This cell touches the sensor at (10, 5) only by a corner, so the test also fixes that
    // diagonal neighbours count.
    Particle* water = put(9, 6, "Water");
    step(sensor);
    EXPECT_EQ(events.count("sensorON_Liquid"), 1);
    EXPECT_TRUE(head(11, 5));
    calm();
    // With the water gone only the stone is left beside the sensor, so the condition turns false
    // and the falling edge bursts again.
    grid->removeParticle(water);
    step(sensor);
    EXPECT_EQ(events.count("sensorOFF_Liquid"), 1);
    EXPECT_TRUE(head(11, 5));

    // The world's edge is no liquid.
    Particle* corner = put(0, 0, "LiquidSensor");
    // Five of the eight cells around (0, 0) lie outside the grid. The count stays at the one event
    // of the first sensor.
    step(corner);
    EXPECT_EQ(events.count("sensorON_Liquid"), 1);
}

TEST_F(Sensors, AHumanSensorFiresOnATouchAndFallsSilently)
{
    wire({{11, 5}});
    Particle* sensor = put(10, 5, "HumanSensor");
    // The cart stands exactly where the walker will stand later, so only the category of the
    // entity can make the difference.
    place("Cart", 10.0f, 6.0f);
    elementtest::GameEvents events;
    step(sensor);
    EXPECT_TRUE(events.names.empty()) << "a cart is nobody";

    Entity* walker = place("Walker", 10.0f, 6.0f);
    step(sensor);
    EXPECT_EQ(events.count("sensorON_Human"), 1);
    EXPECT_TRUE(head(11, 5));
    EXPECT_EQ(rule<SensorBehaviour>(sensor)->getClickCount(), 1u);
    calm();
    step(sensor);
    EXPECT_EQ(events.count("sensorON_Human"), 1) << "standing there fires once";

    walker->remove(removal_causes::arbitrary);
    // A removal also waits for the flush; the sensor is stepped only after the walker has really
    // gone.
    board->getEntityManager()->flushPending();
    step(sensor);
    // The falling edge still posts its event, but unlike a temperature sensor this one adds
    // neither burst nor click.
    EXPECT_EQ(events.count("sensorOFF_Human"), 1);
    EXPECT_FALSE(head(11, 5)) << "no burst when the person leaves";
    EXPECT_EQ(rule<SensorBehaviour>(sensor)->getClickCount(), 1u) << "and no click";

    // Each side counts: left, right, below, above; a ghost counts too.
    struct Probe {
        const char* type;
        float x, y;
    };
    // The boxes are 1 wide and 2 high with (x, y) as the lower left corner, and each only touches
    // the sensor's cell. The one at (10, 3) reaches from 3 to 5 and meets its underside; the one
    // at (10, 6) stands on its top.
    for (const Probe& probe : {Probe{"Walker", 9.0f, 5.0f}, Probe{"Walker", 11.0f, 5.0f}, Probe{"Spirit", 10.0f, 3.0f},
                               Probe{"Spirit", 10.0f, 6.0f}}) {
        SCOPED_TRACE(std::to_string(probe.x) + "," + std::to_string(probe.y));
        Entity* e = place(probe.type, probe.x, probe.y);
        EXPECT_TRUE(rule<SensorBehaviour>(sensor)->isSensing());
        e->remove(removal_causes::arbitrary);
        // Each probe has to be gone before the next one comes, or an earlier touch would hide a
        // side that does not work.
        board->getEntityManager()->flushPending();
        EXPECT_FALSE(rule<SensorBehaviour>(sensor)->isSensing());
    }
}

TEST_F(Sensors, EachTouchFlipsALeverAndAnOnLeverFeedsItsWire)
{
    wire({{11, 5}});
    Particle* lever = put(10, 5, "Lever");
    // The local variable hides the fixture's template of the same name, even inside its own
    // initialiser, so the call has to name the class.
    auto* rule = Sensors::rule<LeverBehaviour>(lever);
    elementtest::GameEvents events;
    EXPECT_FALSE(rule->isOn());
    Entity* walker = place("Walker", 10.0f, 6.0f);
    step(lever);
    EXPECT_TRUE(rule->isOn());
    // The event reports the start of the touch, not the position of the lever. When the walker
    // leaves, the OFF event is posted while the lever stays on.
    EXPECT_EQ(events.count("sensorON_Lever"), 1);
    EXPECT_EQ(rule->getClickCount(), 0u) << "a lever does not click";
    // The last texture pair shows the lever on, the first one shows it off.
    EXPECT_EQ(lever->textureIndexes[0], static_cast<uint8_t>(lever->descriptor->textureIndexes.back().first));

    // While on, every step offers a pulse; the wire takes one whenever it is idle again.
    int pulses = 0;
    // The order matters: look at the wire, let the field move the pulse on, then let the lever
    // offer a new one. Only a lower bound is checked, since the exact rhythm depends on how long a
    // conductor needs to become idle.
    for (int i = 0; i < 12; ++i) {
        pulses += head(11, 5) ? 1 : 0;
        electro->update();
        step(lever);
    }
    EXPECT_GE(pulses, 3);
    EXPECT_TRUE(rule->isOn()) << "standing on it does not flip it again";

    walker->remove(removal_causes::arbitrary);
    board->getEntityManager()->flushPending();
    step(lever);
    EXPECT_EQ(events.count("sensorOFF_Lever"), 1);
    EXPECT_TRUE(rule->isOn());
    // The walker had to leave in between. A flip needs a new touch, and the lever is armed again
    // only once nobody stands on it.
    place("Walker", 10.0f, 6.0f);
    step(lever);
    EXPECT_FALSE(rule->isOn()) << "the second touch turns it off";
    EXPECT_EQ(lever->textureIndexes[0], static_cast<uint8_t>(lever->descriptor->textureIndexes.front().first));
    // Clears what the lever fed into the wire while it was on, so a head seen below could only
    // come from the lever after it was turned off.
    calm();
    for (int i = 0; i < 3; ++i) step(lever);
    EXPECT_FALSE(head(11, 5));
}

TEST_F(Sensors, ALeverKeepsItsPositionInTheWorldAndStartsArmed)
{
    Particle* lever = put(10, 5, "Lever");
    place("Walker", 10.0f, 6.0f);
    step(lever);
    ASSERT_TRUE(rule<LeverBehaviour>(lever)->isOn());
    std::unique_ptr<JSONNode> saved(lever->getBehaviour()->serialize());
    // The exact text is compared, so a renamed key or a changed number format in saved worlds
    // shows up here.
    EXPECT_EQ(JSONNode::toString(saved.get()), "{\"state\":1}\n");

    struct Case {
        const char* saved;
        bool on;
    };
    // The number is cut to a whole one and anything but 0 means on: 0.5 becomes 0 and is off, 2.7
    // becomes 2 and is on. Text or a missing key reads as off, and loading still reports success.
    for (const Case& c :
         {Case{R"({"state": 1})", true}, Case{R"({"state": 0})", false}, Case{R"({"state": 0.5})", false},
          Case{R"({"state": 2.7})", true}, Case{R"({"state": "on"})", false}, Case{R"({})", false}}) {
        SCOPED_TRACE(c.saved);
        Particle* loaded = put(20, 20, "Lever");
        std::unique_ptr<JSONNode> node(JSONNode::parse(c.saved));
        EXPECT_TRUE(loaded->getBehaviour()->deserialize(node.get()));
        EXPECT_EQ(rule<LeverBehaviour>(loaded)->isOn(), c.on);
        EXPECT_TRUE(rule<LeverBehaviour>(loaded)->isPrimed());
        // Frees the cell, so the next case starts with a lever that has never loaded anything.
        grid->removeParticle(loaded);
    }

    // A person standing on a loaded lever flips it at the first step.
    std::unique_ptr<JSONNode> world(board->serialize());
    GameBoard loaded;
    ASSERT_TRUE(loaded.deserialize(world.get()));
    // Comes after loading and before the first look at the particles and entities of the loaded
    // board.
    loaded.settleAfterLoad();
    Particle* back = loaded.getGrid()->getParticle(10, 5);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(rule<LeverBehaviour>(back)->isOn());
    // The walker was saved with the world, so it stands on the lever again without being placed.
    EXPECT_EQ(loaded.getEntityManager()->getLiveCount(), 1u);
    // Loading armed the lever, so the touch counts as a new one and turns it from on to off.
    back->getBehaviour()->update();
    EXPECT_FALSE(rule<LeverBehaviour>(back)->isOn());
}

TEST_F(Sensors, SensorsAtTheEdgeOfTheWorldPowerOnlyInsideIt)
{
    // The four corners have two neighbours inside the grid each, and (0, 15) on the left edge has
    // three.
    for (const auto& [x, y] : {std::pair<uint32_t, uint32_t>{0, 0}, {31, 31}, {0, 31}, {31, 0}, {0, 15}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        // Removes the wires and the sensor of the case before, which could otherwise lie in the
        // way of the new ones.
        grid->clear();
        // Wires on the four sides (never side by side, so no burst's tail covers another).
        for (const auto& d : kNeighbour4) {
            // An offset of -1 becomes the largest unsigned value and the sum wraps round: from x =
            // 1 it gives 0 as wanted, from x = 0 it gives 4294967295, which isInside turns down.
            const uint32_t nx = x + static_cast<uint32_t>(d[0]);
            const uint32_t ny = y + static_cast<uint32_t>(d[1]);
            if (grid->isInside(nx, ny)) put(nx, ny, "Metal");
        }
        Particle* sensor = put(x, y, "NormalSensor");
        field->set(x, y, 20.0f);
        step(sensor);
        for (const auto& d : kNeighbour4) {
            const uint32_t nx = x + static_cast<uint32_t>(d[0]);
            const uint32_t ny = y + static_cast<uint32_t>(d[1]);
            if (grid->isInside(nx, ny)) {
                EXPECT_TRUE(head(nx, ny)) << nx << "," << ny;
            }
        }
    }
}

TEST_F(Sensors, ALoadedFiredSensorDoesNotFireAgain)
{
    Particle* sensor = put(10, 5, "NormalSensor");
    field->set(10, 5, 20.0f);
    step(sensor);
    std::unique_ptr<JSONNode> saved(sensor->getBehaviour()->serialize());
    // The key is spelled "primmed" in saved worlds. Changing the spelling would make existing
    // saves read as not armed.
    EXPECT_EQ(JSONNode::toString(saved.get()), "{\"primmed\":0,\"triggered\":1}\n");

    struct Case {
        const char* saved;
        int fires;
    };
    // Only "primmed" decides whether the sensor fires: with 1 it fires whatever "triggered" says,
    // with 0 it does not. A 2 counts as set, while text or a missing key counts as 0.
    for (const Case& c :
         {Case{R"({"primmed": 0, "triggered": 1})", 0}, Case{R"({"primmed": 1, "triggered": 0})", 1},
          Case{R"({"primmed": 1, "triggered": 1})", 1}, Case{R"({"primmed": 0, "triggered": 0})", 0},
          Case{R"({"primmed": 2})", 1}, Case{R"({"primmed": "yes", "triggered": 1})", 0}, Case{R"({})", 0}}) {
        SCOPED_TRACE(c.saved);
        Particle* loaded = put(20, 5, "NormalSensor");
        // The condition already holds when the state is loaded, so an armed sensor fires on its
        // very first step.
        field->set(20, 5, 20.0f);
        std::unique_ptr<JSONNode> node(JSONNode::parse(c.saved));
        EXPECT_TRUE(loaded->getBehaviour()->deserialize(node.get()));
        // Made anew for each case, so the count below covers one loaded sensor only.
        elementtest::GameEvents events;
        step(loaded);
        EXPECT_EQ(events.count("sensorON_Normal"), c.fires);
        grid->removeParticle(loaded);
    }
}

TEST_F(Sensors, TheClickIsMadeOnlyForASensorInView)
{
    // Looks for the file on disk, so the test has to run where the path of the game's resources
    // leads to it.
    EXPECT_TRUE(std::filesystem::is_regular_file(SensorClick::SOUND));
    // Narrows the view so that (5, 5) lies inside and (20, 20) outside.
    grid->setCameraRect(CellRect{0, 0, 10, 10});
    Particle* seen = put(5, 5, "NormalSensor");
    Particle* unseen = put(20, 20, "NormalSensor");
    field->set(5, 5, 20.0f);
    field->set(20, 20, 20.0f);
    elementtest::GameEvents events;
    step(seen);
    step(unseen);
    // The view decides about the sound alone; the event is posted for both.
    EXPECT_EQ(events.count("sensorON_Normal"), 2) << "both fire";
    EXPECT_TRUE(rule<SensorBehaviour>(seen)->hasClickSound());
    EXPECT_FALSE(rule<SensorBehaviour>(unseen)->hasClickSound()) << "no sound made for it";

    // A board nobody watches is silent.
    grid->clearCameraRect();
    Particle* other = put(6, 6, "NormalSensor");
    field->set(6, 6, 20.0f);
    step(other);
    EXPECT_FALSE(rule<SensorBehaviour>(other)->hasClickSound());
}

TEST_F(Sensors, ALaserSensorIsOnWhileARayKeepsMarkingIt)
{
    wire({{11, 5}});
    Particle* sensor = put(10, 5, "LaserSensor");
    auto* laser = rule<LaserSensorBehaviour>(sensor);
    elementtest::GameEvents events;
    EXPECT_TRUE(step(sensor)) << "off, it may rest";

    // Acts at once: event, click and texture change inside the call, before any step.
    laser->switchOn();
    EXPECT_TRUE(laser->isOn());
    EXPECT_EQ(events.names, (std::vector<std::string>{"sensorON_Laser"}));
    EXPECT_EQ(laser->getClickCount(), 1u);
    EXPECT_EQ(sensor->textureIndexes[0], static_cast<uint8_t>(sensor->descriptor->textureIndexes.back().first));
    std::vector<int> bursts;
    for (int n = 1; n <= 13; ++n) {
        // Wipes the wire before each step, so a head found after it was written by that very step.
        calm();
        EXPECT_FALSE(step(sensor));
        if (head(11, 5)) bursts.push_back(n);
        laser->switchOn(); // the ray passes again before the next step
    }
    // While it is on, one step in six bursts. Steps 6 and 12 fall within the 13 steps of the loop.
    EXPECT_EQ(bursts, (std::vector<int>{6, 12}));
    // Marking a sensor that is already on only renews the mark; it posts no second event.
    EXPECT_EQ(events.count("sensorON_Laser"), 1);

    // The loop ended with a pass of the ray. This step uses up that mark, and the next one finds
    // none and switches the sensor off.
    step(sensor); // marked by the last pass
    EXPECT_TRUE(laser->isOn());
    step(sensor); // no ray since
    EXPECT_FALSE(laser->isOn());
    EXPECT_EQ(events.count("sensorOFF_Laser"), 1);
    EXPECT_EQ(laser->getClickCount(), 1u) << "no click when it goes off";
    EXPECT_EQ(sensor->textureIndexes[0], static_cast<uint8_t>(sensor->descriptor->textureIndexes.front().first));

    // Nothing of it is saved: a loaded one starts off.
    laser->switchOn();
    std::unique_ptr<JSONNode> particle(sensor->toJSON());
    // It was switched on just above, so the missing key shows that even a lit sensor writes no
    // state.
    EXPECT_FALSE(particle->contains_node_at_key("behaviour"));
}

TEST_F(Sensors, ADetectorIsOnFromItsSecondStepUntilARayFallsOnIt)
{
    wire({{11, 5}});
    Particle* sensor = put(10, 5, "Detector");
    auto* detector = rule<DetectorBehaviour>(sensor);
    elementtest::GameEvents events;
    std::vector<int> bursts;
    for (int n = 1; n <= 15; ++n) {
        calm();
        EXPECT_FALSE(step(sensor));
        // The first step only sets a mark. The second finds it still there, which means no ray
        // came in between, and switches on.
        EXPECT_EQ(detector->isOn(), n >= 2) << n;
        if (head(11, 5)) bursts.push_back(n);
    }
    // Steps 3, 9 and 15: the first burst comes one step after switching on, the next ones six
    // steps apart.
    EXPECT_EQ(bursts, (std::vector<int>{3, 9, 15}));
    EXPECT_EQ(events.names, (std::vector<std::string>{"sensorON_Detector"}));

    // A ray, lit or not, switches it off at once and keeps it off while it stays.
    detector->switchOff();
    EXPECT_FALSE(detector->isOn());
    EXPECT_EQ(events.count("sensorOFF_Detector"), 1);
    // Each step sets the mark and the ray clears it again before the next step, so the detector
    // never finds it.
    for (int n = 0; n < 4; ++n) {
        step(sensor);
        EXPECT_FALSE(detector->isOn());
        detector->switchOff();
    }
    step(sensor);
    EXPECT_FALSE(detector->isOn()) << "the step after the ray left sets the mark";
    step(sensor);
    EXPECT_TRUE(detector->isOn());
    EXPECT_EQ(events.count("sensorON_Detector"), 2);
}

// Stepped by the board: a sensor fires in the particle step, its burst runs down the wire in
// the same board step, and its cell never falls asleep.
TEST_F(Sensors, TheBoardStepsItsSensorsOnEveryStep)
{
    wire({{11, 5}, {12, 5}, {13, 5}});
    put(10, 5, "NoonSensor"); // the board starts at noon
    elementtest::GameEvents events;
    board->update(1.0f / 22.0f);
    EXPECT_EQ(events.count("sensorON_Noon"), 1);
    std::string wireCells;
    for (uint32_t x = 11; x <= 13; ++x) wireCells += std::to_string(electro->getCell(x, 5)) + " ";
    // Only says that the three cells are not all idle; which of them holds the pulse is left open.
    EXPECT_NE(wireCells, "4 4 4 ") << "the pulse is on its way";
    // Sixty more steps with the condition still true: the sensor stays awake, yet its event is not
    // repeated.
    for (int i = 0; i < 60; ++i) board->update(1.0f / 22.0f);
    EXPECT_TRUE(grid->getSpatialCell(grid->spatialCellIndex(10, 5)).isAwake());
    EXPECT_EQ(events.count("sensorON_Noon"), 1);
}

// An undo backup of the world posts nothing and makes no sound; a lever keeps its position
// in the copy, a laser sensor starts off there.
TEST_F(Sensors, CopyingTheWorldIsSilent)
{
    Particle* lever = put(10, 5, "Lever");
    place("Walker", 10.0f, 6.0f);
    step(lever);
    Particle* laser = put(14, 5, "LaserSensor");
    rule<LaserSensorBehaviour>(laser)->switchOn();
    Particle* noon = put(18, 5, "NoonSensor");
    step(noon);
    // Starts after lever, laser sensor and noon sensor have fired, so the list can hold only what
    // the copying itself posts.
    elementtest::GameEvents events;
    GameBoard backup;
    ASSERT_TRUE(board->copyTo(backup));
    EXPECT_TRUE(events.names.empty());
    Particle* copiedLever = backup.getGrid()->getParticle(10, 5);
    Particle* copiedLaser = backup.getGrid()->getParticle(14, 5);
    Particle* copiedNoon = backup.getGrid()->getParticle(18, 5);
    ASSERT_TRUE(copiedLever && copiedLaser && copiedNoon);
    EXPECT_TRUE(rule<LeverBehaviour>(copiedLever)->isOn());
    EXPECT_FALSE(rule<LaserSensorBehaviour>(copiedLaser)->isOn());
    EXPECT_TRUE(rule<SensorBehaviour>(copiedNoon)->isTriggered()) << "a fired sensor stays fired";
    EXPECT_FALSE(rule<SensorBehaviour>(copiedNoon)->hasClickSound());
    EXPECT_FALSE(rule<LaserSensorBehaviour>(copiedLaser)->hasClickSound());
}

// A goal pad as the preset worlds lay it: a human sensor, two cells of wire, the victory
// element. The burst that the sensor writes into the first cell lasts until the field's step;
// the field carries it into the second cell and wakes it there, so the victory element sees a
// head on the next board step whichever of the pad's particles the board steps first.
TEST_F(Sensors, APersonOnASensorWinsThroughTwoCellsOfWire)
{
    // Runs both orders of laying, since the result must not depend on which particle is stepped
    // first.
    for (const bool victoryFirst : {true, false}) {
        SCOPED_TRACE(victoryFirst ? "the victory element laid first" : "the sensor laid first");
        ASSERT_TRUE(board->reset(32, 32));
        // The reset replaces what the fixture's pointers referred to, so grid and field are
        // fetched again and the view is set anew.
        grid = board->getGrid();
        electro = board->getElectroField();
        grid->setCameraRect(CellRect{0, 0, 32, 32});
        testsupport::RecordingBoardHost host;
        board->setHost(&host);
        for (uint32_t x = 0; x < 32; ++x) put(x, 4, "Stone");
        if (victoryFirst) put(13, 5, "E.Victory");
        put(10, 5, "HumanSensor");
        wire({{11, 5}, {12, 5}});
        if (!victoryFirst) put(13, 5, "E.Victory");
        // A control run without a person: any win here would come from something other than the
        // touch.
        for (int i = 0; i < 60; ++i) board->update(1.0f / 22.0f);
        EXPECT_EQ(host.wins, 0) << "nobody on the sensor";

        place("Walker", 10.0f, 6.0f);
        // Ten steps leave room for the touch, the way through both cells and the look of the
        // victory element.
        for (int i = 0; i < 10; ++i) board->update(1.0f / 22.0f);
        EXPECT_GE(host.wins, 1) << "the victory element saw the burst";
        // The host is a local of this loop while the board keeps a bare pointer to it, so the
        // board has to let go before the host is destroyed.
        board->setHost(nullptr);
    }
}
