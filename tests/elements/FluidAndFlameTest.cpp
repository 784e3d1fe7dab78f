#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "elements/ElectroField.h"
#include "elements/FlameBehaviours.h"
#include "elements/FluidBehaviours.h"
#include "foundation/JSONNode.h"
#include "support/GameEventLog.h"
#include "tests/elements/ElementBoardFixture.h"
#include "world/SpatialHashCell.h"
#include "world/WeatherField.h"

using elementtest::ElementBoard;
using qz::tools::JSONNode;

class Fluids : public ElementBoard {};
class Flames : public ElementBoard {};

TEST_F(Fluids, WaterBoilsIntoSteamAfterHeatingItsCellAndFreezesIntoIce)
{
    Particle* hot = put(4, 4, "Water");
    EXPECT_FLOAT_EQ(hot->getLowThreshold(), tweak("Water -> Ice"));
    EXPECT_FLOAT_EQ(hot->getHighThreshold(), tweak("Water -> Steam"));
    hot->onTemperatureTransition(tweak("Water -> Steam") + 5.0f);
    EXPECT_EQ(typeAt(4, 4), "Steam");
    EXPECT_FLOAT_EQ(field->get(4, 4), tweak("Water -> Steam Exo"));

    Particle* cold = put(8, 4, "Water");
    cold->onTemperatureTransition(tweak("Water -> Ice") - 5.0f);
    EXPECT_EQ(typeAt(8, 4), "Ice");
}

// Boiling leaves its cell no hotter than the boiling point: water that falls into a cell just
// boiled does not boil again until something heats the cell once more. Were the new steam's
// cell hotter, each drop entering it would boil without any heat given: a layer of steam would
// keep itself up over a pool with nothing under it.
TEST_F(Fluids, BoilingTakesHeatAndMakesNone)
{
    EXPECT_LE(tweak("Water -> Steam Exo"), tweak("Water -> Steam"));
    const float boiling = tweak("Water -> Steam");
    Particle* water = put(4, 4, "Water");
    water->onTemperatureTransition(boiling + 1.0f);
    ASSERT_EQ(typeAt(4, 4), "Steam");
    EXPECT_LE(field->get(4, 4), boiling);
    grid->removeParticle(grid->getParticle(4, 4));
    put(4, 4, "Water");
    board->getTemperature()->update(0.0f);
    EXPECT_EQ(typeAt(4, 4), "Water");
}

// Water boiling against lava takes the lava's heat: the lava beside and under it sets into
// stone as cool as the new steam; lava only touching the boiling cell at a corner stays.
TEST_F(Fluids, WaterBoilingOnLavaSetsTheLavaBesideItIntoStone)
{
    for (uint32_t x = 3; x <= 7; ++x) put(x, 3, "Lava");
    put(4, 4, "Lava");
    put(6, 4, "Lava");
    Particle* water = put(5, 4, "Water");
    water->onTemperatureTransition(tweak("Water -> Steam") + 500.0f);
    EXPECT_EQ(typeAt(5, 4), "Steam");
    for (const auto& [x, y] : {std::pair{5u, 3u}, std::pair{4u, 4u}, std::pair{6u, 4u}}) {
        EXPECT_EQ(typeAt(x, y), "Stone") << x << "," << y;
        EXPECT_FLOAT_EQ(field->get(x, y), tweak("Water -> Steam Exo")) << x << "," << y;
    }
    EXPECT_EQ(typeAt(4, 3), "Lava");
    EXPECT_EQ(typeAt(6, 3), "Lava");
    // Water freezing beside lava does nothing to it.
    Particle* cold = put(3, 4, "Water");
    cold->onTemperatureTransition(tweak("Water -> Ice") - 1.0f);
    EXPECT_EQ(typeAt(3, 4), "Ice");
    EXPECT_EQ(typeAt(3, 3), "Lava");
}

// A glass box of water standing on heaters, stepped as the game steps it: the water boils at the
// bottom, its steam bubbles up through the pool and turns back into water in the cool air over
// it, so the pool keeps its water. (Heat belongs to the cells, not to the steam.)
TEST_F(Fluids, AGlassBoxOfWaterOnHeatersBoilsAtTheBottomAndKeepsItsWater)
{
    constexpr uint32_t kLeft = 4, kRight = 27, kSurface = 9;
    for (uint32_t x = kLeft; x <= kRight; ++x) {
        put(x, 0, "Heater");
        put(x, 1, "Glass");
    }
    for (uint32_t y = 2; y <= 30; ++y) {
        put(kLeft, y, "Glass");
        put(kRight, y, "Glass");
    }
    for (uint32_t x = kLeft + 1; x < kRight; ++x)
        for (uint32_t y = 2; y <= kSurface; ++y) put(x, y, "Water");
    auto count = [&](const char* type) {
        int n = 0;
        for (uint32_t x = kLeft + 1; x < kRight; ++x)
            for (uint32_t y = 2; y < grid->getHeight(); ++y) n += typeAt(x, y) == type ? 1 : 0;
        return n;
    };
    const int pool = count("Water");
    int mostSteam = 0;
    for (int i = 0; i < 22 * 40; ++i) {
        board->update(1.0f / 22.0f);
        mostSteam = std::max(mostSteam, count("Steam"));
        ASSERT_EQ(count("Water") + count("Steam"), pool) << "after step " << i;
    }
    EXPECT_GE(mostSteam, 5) << "the pool boils";
    EXPECT_GE(count("Water"), pool * 4 / 5);
}

TEST_F(Fluids, WaterSoaksIntoItsNeighboursAndIsUsedUp)
{
    struct Reaction {
        const char* around;
        const char* becomes;
    };
    for (const Reaction& r : {Reaction{"Stone", "Sand"}, Reaction{"Soil", "Mud"}, Reaction{"Sand", "SandWet"}}) {
        SCOPED_TRACE(r.around);
        grid->clear();
        for (const auto& d : kNeighbour8) put(10 + d[0], 10 + d[1], r.around);
        Particle* water = put(10, 10, "Water");
        for (int i = 0; i < 5000 && typeAt(10, 10) == "Water"; ++i) EXPECT_FALSE(step(water));
        EXPECT_EQ(typeAt(10, 10), "");
        int changed = 0;
        for (const auto& d : kNeighbour8) changed += typeAt(10 + d[0], 10 + d[1]) == r.becomes ? 1 : 0;
        EXPECT_EQ(changed, 1);
    }
}

TEST_F(Fluids, StandingWaterEvaporatesInTheOpenOnlyWhileTheWeatherRuns)
{
    // Water resting on the floor (the grid edge counts as something below), on a wall, and
    // hanging in the air with nothing below; all have open sky above.
    auto stepMany = [&](int steps) {
        for (int i = 0; i < steps; ++i) {
            for (uint32_t x : {2u, 6u, 10u}) {
                const uint32_t y = x == 2u ? 0u : x == 6u ? 5u : 12u;
                if (typeAt(x, y) == "Water") step(grid->getParticle(x, y));
            }
        }
    };
    put(2, 0, "Water");
    put(6, 4, "Wall");
    put(6, 5, "Water");
    put(10, 12, "Water");

    board->getWeather()->enabled = false;
    stepMany(40000);
    EXPECT_EQ(typeAt(2, 0), "Water");
    EXPECT_EQ(typeAt(6, 5), "Water");

    board->getWeather()->enabled = true;
    // 3 chances in 32768 a step: both are gone long before this many.
    for (int i = 0; i < 400000 && (typeAt(2, 0) == "Water" || typeAt(6, 5) == "Water"); ++i) stepMany(1);
    EXPECT_EQ(typeAt(2, 0), "Steam");
    EXPECT_EQ(typeAt(6, 5), "Steam");
    EXPECT_EQ(typeAt(10, 12), "Water");
}

TEST_F(Fluids, PressedWaterSinksThroughALighterFluidBeside)
{
    // Water with water below and something above swaps with oil (lighter) on either side.
    put(10, 0, "Water");
    Particle* pressed = put(10, 1, "Water");
    put(10, 2, "Wall");
    put(9, 1, "Oil");
    put(11, 1, "Oil");
    for (int i = 0; i < 20 && pressed->cell.x == 10; ++i) step(pressed);
    EXPECT_NE(pressed->cell.x, 10u);
    EXPECT_EQ(typeAt(10, 1), "Oil");
}

// Water reports itself quiet only where, whatever it draws, nothing around it could change:
// its own reactions, the levelling (an empty cell beside or below), the density swap (heavier
// above, lighter below), the side step (a lighter fluid beside) and evaporation (open sky
// while the weather runs).
TEST_F(Fluids, WaterIsQuietOnlyWhereNothingAroundItCouldChange)
{
    struct Case {
        int dx;
        int dy;
        const char* element; // null: the cell is left empty
        bool weather;
        bool quiet;
    };
    const Case cases[] = {
        {0, 0, "Water", true, true},    {-1, -1, "Sand", true, false}, {1, 1, "Stone", true, false},
        {0, -1, "Soil", true, false},   {-1, 0, nullptr, true, false}, {1, 0, nullptr, true, false},
        {0, -1, nullptr, true, false},  {0, 1, nullptr, true, false},  {0, 1, nullptr, false, true},
        {-1, 1, nullptr, true, true},   {1, 0, "Oil", true, false},    {0, 1, "Oil", true, true},
        {0, 1, "SandWet", true, false}, {0, 1, "Wall", true, true},    {0, -1, "Ice", true, false},
        {0, -1, "SandWet", true, true}, {1, -1, "Wall", true, true},   {0, 1, "Mud", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.dx << ", " << c.dy << ") "
                                        << (c.element != nullptr ? c.element : "empty") << " weather " << c.weather);
        grid->clear();
        board->getWeather()->enabled = c.weather;
        for (uint32_t y = 8; y <= 12; ++y) {
            for (uint32_t x = 8; x <= 12; ++x) {
                const bool changed = x == 10u + c.dx && y == 10u + c.dy;
                if (!changed || c.element != nullptr) put(x, y, changed ? c.element : "Water");
            }
        }
        Particle* water = grid->getParticle(10, 10);
        // As a step finds a cell that nothing has kept awake yet.
        water->getSpatialCell()->wakeRequested.store(false);
        EXPECT_EQ(step(water), c.quiet);
        if (c.quiet) {
            EXPECT_EQ(grid->getParticle(10, 10), water) << "a quiet water particle stays where it was";
            // Once the cell is kept awake for the step, the answer is no longer asked for.
            water->getSpatialCell()->requestWake();
            EXPECT_FALSE(step(water));
            EXPECT_EQ(grid->getParticle(10, 10), water);
        }
    }
    // On the floor the edge below counts as support.
    grid->clear();
    board->getWeather()->enabled = false;
    for (uint32_t x = 0; x < 32; ++x) put(x, 0, "Water");
    for (uint32_t x : {0u, 31u}) {
        Particle* water = grid->getParticle(x, 0);
        water->getSpatialCell()->wakeRequested.store(false);
        EXPECT_TRUE(step(water)) << x;
    }
}

namespace {

// A deep lake across a 60 x 60 board: the spatial cells wholly under its surface hold nothing
// but water at rest.
class RestingLake : public ElementBoard {
protected:
    static constexpr uint32_t kSide = 60;
    static constexpr uint32_t kSurface = 44;

    void SetUp() override
    {
        ElementBoard::SetUp();
        ASSERT_TRUE(board->reset(kSide, kSide));
        grid = board->getGrid();
        field = board->getTemperature();
        for (uint32_t y = 0; y <= kSurface; ++y) {
            for (uint32_t x = 0; x < kSide; ++x) put(x, y, "Water");
        }
        for (int i = 0; i < 60; ++i) stepBoard();
    }

    void stepBoard() { board->update(1.0f / 22.0f); }
    bool stepped(uint32_t x, uint32_t y) const
    {
        return grid->steppedCells.count(&grid->getSpatialCell(grid->spatialCellIndex(x, y))) != 0;
    }
    // Spatial cells stepped by the last step that lie wholly under the lake's surface row.
    size_t steppedUnderTheSurface() const
    {
        size_t n = 0;
        for (const SpatialHashCell* cell : grid->steppedCells) n += cell->maxY < kSurface ? 1 : 0;
        return n;
    }
    int count(const char* type, uint32_t y0, uint32_t y1) const
    {
        int n = 0;
        for (uint32_t y = y0; y <= y1; ++y) {
            for (uint32_t x = 0; x < kSide; ++x) n += typeAt(x, y) == type ? 1 : 0;
        }
        return n;
    }
};

} // namespace

TEST_F(RestingLake, SleepsUnderItsSurfaceWhileTheSurfaceKeepsEvaporating)
{
    EXPECT_EQ(steppedUnderTheSurface(), 0u);
    EXPECT_TRUE(stepped(30, kSurface)) << "open water may evaporate while the weather runs";
    board->getWeather()->enabled = false;
    const int water = count("Water", 0, kSide - 1);
    for (int i = 0; i < 60; ++i) stepBoard();
    EXPECT_TRUE(grid->steppedCells.empty()) << "without weather the whole lake rests";
    EXPECT_EQ(count("Water", 0, kSide - 1), water);
}

TEST_F(RestingLake, SandFallingInWakesTheWaterItSinksThrough)
{
    for (uint32_t y = 50; y < 54; ++y) {
        for (uint32_t x = 28; x < 32; ++x) put(x, y, "Sand");
    }
    bool wokeBelow = false;
    int step = 0;
    for (; step < 4000 && count("Sand", 0, 4) + count("SandWet", 0, 4) == 0; ++step) {
        stepBoard();
        wokeBelow = wokeBelow || stepped(30, 10);
    }
    EXPECT_TRUE(wokeBelow);
    EXPECT_LT(step, 4000) << "the sand reaches the bottom of the lake";
    EXPECT_GT(count("SandWet", 0, kSide - 1), 0) << "and the water wets it on the way";
}

TEST_F(RestingLake, HeatOrAnEditDeepInTheLakeWakesIt)
{
    ASSERT_FALSE(stepped(10, 10));
    field->set(10, 10, tweak("Water -> Steam") + 500.0f);
    stepBoard();
    EXPECT_EQ(typeAt(10, 10), "Steam");
    stepBoard();
    EXPECT_TRUE(stepped(10, 10)) << "the boiled cell wakes its spatial cell";

    ASSERT_FALSE(stepped(45, 2));
    grid->removeParticleAt(45, 0);
    stepBoard();
    EXPECT_TRUE(stepped(45, 2));
    for (int i = 0; i < 200 && typeAt(45, 0).empty(); ++i) stepBoard();
    EXPECT_EQ(typeAt(45, 0), "Water") << "the water above fills the hole";
}

TEST_F(Fluids, DirtyWaterFadesInAndOutAndSpreadsThroughCleanWater)
{
    Particle* dirty = put(10, 10, "DirtyWater");
    auto* rule = dynamic_cast<DirtyWaterBehaviour*>(dirty->getBehaviour());
    ASSERT_NE(rule, nullptr);
    rule->lifetime = rule->totalLifetime = 40;
    rule->spreading = false;
    step(dirty); // f = 39/40: almost clean
    EXPECT_NEAR(dirty->color.r, 23 + (200 - 23) * 0.1, 2);
    for (int i = 0; i < 9; ++i) step(dirty); // f = 30/40 = 0.75
    EXPECT_EQ(dirty->color, (ParticleColor{200, 25, 25, 180}));

    // Two clean neighbours are dirtied in the same step, each with the remaining life.
    Particle* source = put(20, 10, "DirtyWater");
    put(19, 10, "Water");
    put(21, 10, "Water");
    for (int i = 0; i < 200 && typeAt(19, 10) == "Water"; ++i) step(source);
    EXPECT_EQ(typeAt(19, 10), "DirtyWater");
    EXPECT_EQ(typeAt(21, 10), "DirtyWater");
    auto* spread = dynamic_cast<DirtyWaterBehaviour*>(grid->getParticle(21, 10)->getBehaviour());
    EXPECT_EQ(spread->totalLifetime, dynamic_cast<DirtyWaterBehaviour*>(source->getBehaviour())->lifetime);
    EXPECT_FALSE(dynamic_cast<DirtyWaterBehaviour*>(source->getBehaviour())->spreading);
}

TEST_F(Fluids, DirtyWaterLoadedWithoutALifeTotalStaysSane)
{
    for (const char* text :
         {"{\"lifetime\": 0, \"totalLifetime\": 0}", "{\"lifetime\": 5, \"totalLifetime\": 0}", "{}"}) {
        SCOPED_TRACE(text);
        grid->clear();
        Particle* dirty = put(5, 5, "DirtyWater");
        std::unique_ptr<JSONNode> node(JSONNode::parse(text));
        ASSERT_TRUE(dirty->getBehaviour()->deserialize(node.get()));
        for (int i = 0; i < 10; ++i) step(dirty);
        EXPECT_EQ(typeAt(5, 5), "Water");
    }
}

TEST_F(Fluids, LavaHeatsByRoomTemperatureAndCrustsWhenCold)
{
    const float heat = tweak("Lava Temp");
    struct Room {
        float room;
        float gain;
    };
    const Room rooms[] = {{200.0f, 2 * heat},
                          {150.0f, heat},
                          {0.0f, heat},
                          {-50.0f, (-50.0f - heat) * 0.01f},
                          {-200.0f, (-200.0f - heat) * 0.1f}};
    for (const Room& r : rooms) {
        SCOPED_TRACE(r.room);
        grid->clear();
        field->roomTemp = r.room;
        Particle* lava = put(5, 5, "Lava"); // placing it heats too
        put(5, 6, "Wall");                  // no fire above
        field->set(5, 5, 0.0f);
        step(lava);
        EXPECT_NEAR(field->get(5, 5), r.gain, 1e-3);
    }

    // Below zero room temperature: never fire above.
    grid->clear();
    field->roomTemp = -1.0f;
    Particle* lava = put(5, 5, "Lava");
    for (int i = 0; i < 500; ++i) step(lava);
    EXPECT_EQ(typeAt(5, 6), "");
    // Warm world: sooner or later a short flame appears above.
    field->roomTemp = 20.0f;
    for (int i = 0; i < 2000 && typeAt(5, 6).empty(); ++i) step(lava);
    ASSERT_EQ(typeAt(5, 6), "Fire");
    auto* flame = dynamic_cast<FireBehaviour*>(grid->getParticle(5, 6)->getBehaviour());
    EXPECT_GE(flame->lifetime, 1);
    EXPECT_LE(flame->lifetime, 5);

    for (int i = 0; i < 500 && typeAt(5, 5) == "Lava"; ++i) lava->onTemperatureTransition(tweak("Lava -> Stone") - 1);
    EXPECT_EQ(typeAt(5, 5), "Stone");
}

TEST_F(Fluids, LiquidNitrogenCoolsUntilItBoilsAway)
{
    Particle* n = put(5, 5, "LiquidNitrogen");
    int steps = 0;
    while (steps < 5000 && typeAt(5, 5) == "LiquidNitrogen") {
        step(n);
        ++steps;
    }
    EXPECT_EQ(typeAt(5, 5), "");
    EXPECT_NEAR(field->get(5, 5), steps * tweak("Liquid Nitrogen Temp"), 1e-2 * steps);
    EXPECT_FALSE(step(put(6, 6, "EctoplasmSlime")));
}

TEST_F(Flames, FireHeatsRisesFadesAndGoesOut)
{
    Particle* fire = put(10, 5, "Fire");
    auto* rule = dynamic_cast<FireBehaviour*>(fire->getBehaviour());
    ASSERT_NE(rule, nullptr);
    EXPECT_GE(rule->lifetime, 10);
    EXPECT_LT(rule->lifetime, 20);
    rule->lifetime = 10;
    rule->totalLifetime = 10;
    // Walled in on both upper diagonals: it stays but still heats and ages.
    put(9, 6, "Wall");
    put(11, 6, "Wall");
    EXPECT_FALSE(step(fire));
    EXPECT_EQ(fire->color, (ParticleColor{255, 141, 0, 240}));
    EXPECT_FLOAT_EQ(field->get(10, 5), tweak("Fire Temp"));
    EXPECT_EQ(fire->cell.x, 10u);
    for (int i = 0; i < 9; ++i) step(fire);
    EXPECT_EQ(rule->lifetime, 0);
    EXPECT_EQ(typeAt(10, 5), "Fire");
    step(fire);
    EXPECT_EQ(typeAt(10, 5), "");

    Particle* free = put(20, 5, "Fire");
    step(free);
    EXPECT_EQ(free->cell.y, 6u);

    // Saved counters round-trip; a crafted zero total does not divide by zero.
    std::unique_ptr<JSONNode> saved(JSONNode::parse("{\"lifetime\": 3, \"totalLifetime\": 0}"));
    ASSERT_TRUE(free->getBehaviour()->deserialize(saved.get()));
    step(free);
    std::unique_ptr<JSONNode> written(free->getBehaviour()->serialize());
    EXPECT_EQ(written->get("lifetime")->as_int(), 2);
    EXPECT_EQ(written->get("totalLifetime")->as_int(), 0);

    // Saved counters are eight-bit: out-of-range numbers wrap like the counters themselves,
    // so a crafted 200 is a spent flame (-56) rather than a very long one.
    Particle* crafted = put(30, 5, "Fire");
    std::unique_ptr<JSONNode> wrapped(JSONNode::parse("{\"lifetime\": 200, \"totalLifetime\": 300}"));
    ASSERT_TRUE(crafted->getBehaviour()->deserialize(wrapped.get()));
    EXPECT_EQ(dynamic_cast<FireBehaviour*>(crafted->getBehaviour())->lifetime, -56);
    EXPECT_EQ(dynamic_cast<FireBehaviour*>(crafted->getBehaviour())->totalLifetime, 44);
    step(crafted);
    EXPECT_EQ(typeAt(30, 5), "");
}

TEST_F(Flames, GasIgnitesWhenHotAndBurnsAwayWithHeat)
{
    testsupport::GameEventLog eventLog;
    const std::vector<std::string>& events = eventLog.names;
    Particle* gas = put(5, 5, "Gas");
    EXPECT_FLOAT_EQ(gas->getHighThreshold(), tweak("Gas Burn"));
    for (int i = 0; i < 50; ++i) step(gas); // drifts, never burns
    EXPECT_TRUE(events.empty());
    const CellCoord at = gas->cell;
    gas->onTemperatureTransition(tweak("Gas Burn") + 1);
    field->set(at.x, at.y, 0.0f);
    step(gas);
    EXPECT_EQ(typeAt(at.x, at.y), "");
    EXPECT_FLOAT_EQ(field->get(at.x, at.y), tweak("Gas Burn Heat"));
    EXPECT_EQ(events, std::vector<std::string>{"exploded_Gas"});
}

TEST_F(Flames, AcidSteamDischargesIntoWireOrDissolvesANeighbour)
{
    ElectroField* electro = board->getElectroField();
    put(5, 6, "Metal");
    electro->setCell(5, 6, ElectroCell::Conductor);
    Particle* steam = put(5, 5, "AcidSteam");
    EXPECT_TRUE(step(steam));
    EXPECT_EQ(electro->getCell(5, 6), ElectroCell::Head);
    EXPECT_EQ(typeAt(5, 5), "");
    EXPECT_EQ(typeAt(5, 6), "Metal");

    // Among immune neighbours it only drifts; next to sand it takes the sand with it.
    grid->clear();
    for (const auto& d : kNeighbour8) put(15 + d[0], 15 + d[1], "Glass");
    Particle* boxed = put(15, 15, "AcidSteam");
    for (int i = 0; i < 100; ++i) EXPECT_FALSE(step(boxed));
    EXPECT_EQ(typeAt(15, 15), "AcidSteam");
    grid->removeParticleAt(16, 15);
    put(16, 15, "Sand");
    for (int i = 0; i < 500 && typeAt(15, 15) == "AcidSteam"; ++i) step(boxed);
    EXPECT_EQ(typeAt(15, 15), "");
    EXPECT_EQ(typeAt(16, 15), "");
}
