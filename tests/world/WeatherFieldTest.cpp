// The weather field: absorbed gases, the humidity states, rain, snow and acid, lightning and
// its targets, the cloud layer, bolts and their images, saving and copying.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "components/devices/Component_LightningRod.h"
#include "elements/ElectroField.h"
#include "entities/Entity.h"
#include "foundation/JSONNode.h"
#include "foundation/Random.h"
#include "foundation/ThreadsManager.h"
#include "pictures/DataTexture.h"
#include "platform/Image.h"
#include "render/KRVCamera.h"
#include "support/RenderingConfig.h"
#include "support/TempStorage.h"
#include "support/RecordingBoardHost.h"
#include "tests/elements/ElementBoardFixture.h"
#include "world/WeatherField.h"

using qz::tools::JSONNode;

namespace {

// Fixture for a board with its weather at hand. The pointers belong to the board, so a test that
// replaces or resets the board has to fetch them again before using them.
class Weather : public elementtest::ElementBoard {
protected:
    void SetUp() override
    {
        ElementBoard::SetUp();
        // The rain sound flag is shared by all weather fields, so it is cleared before and after
        // each test. Otherwise a test that ends while it rains would change what the next one
        // sees.
        WeatherField::resetSharedFlags();
        weather = board->getWeather();
        ASSERT_NE(weather, nullptr);
        // A fixed seed gives the same noise in every run, so the cloud tests can compare layers
        // and bottoms.
        weather->fillNoiseTable(1234);
    }
    void TearDown() override
    {
        // One of the cloud tests starts a worker pool. It is stopped here, before the base class
        // tears the board down.
        ThreadsManager::getInstance().stop();
        WeatherField::resetSharedFlags();
        ElementBoard::TearDown();
    }

    int countOf(const char* type) const
    {
        int n = 0;
        for (uint32_t y = 0; y < grid->getHeight(); ++y) {
            for (uint32_t x = 0; x < grid->getWidth(); ++x) n += typeAt(x, y) == type ? 1 : 0;
        }
        return n;
    }
    // A fresh board of another size, made current for the test.
    void useBoard(uint32_t w, uint32_t h)
    {
        // The assignment destroys the old board, and with it everything grid, field and weather
        // pointed to. All three are read again from the new board, and its noise table gets the
        // fixture's seed.
        board = std::make_unique<GameBoard>();
        ASSERT_TRUE(board->reset(w, h));
        grid = board->getGrid();
        field = board->getTemperature();
        weather = board->getWeather();
        weather->fillNoiseTable(1234);
    }

    WeatherField* weather = nullptr;
};

bool anyPixelShows(const DataTexture& image)
{
    for (int64_t y = 0; y < int64_t(image.getHeight()); ++y) {
        for (int64_t x = 0; x < int64_t(image.getWidth()); ++x) {
            // The alpha value sits in the top byte of a pixel, so a pixel that has colour but zero
            // alpha does not count as showing.
            if ((image.pixel(x, y) >> 24) != 0u) return true;
        }
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Gases and humidity

TEST_F(Weather, GasesOnTheTopRowAreAbsorbedInTwoStepsButNotFromTheRowBelow)
{
    weather->humidity = 10.0f;
    put(4, 31, "Steam");
    put(7, 31, "Steam");
    put(9, 31, "Smog");
    put(12, 31, "AcidSteam");
    put(5, 30, "Steam");

    // Takes columns 4 and 12. Steam and acid steam each add 1 to the humidity, 10 + 2 = 12, and
    // the acid steam is also counted on its own. Column 7 has to wait for the next call.
    weather->absorbGases(); // even columns
    EXPECT_FLOAT_EQ(weather->humidity, 12.0f);
    EXPECT_EQ(typeAt(4, 31), "");
    EXPECT_EQ(typeAt(7, 31), "Steam");
    EXPECT_EQ(weather->acidSteam, 1);

    // Takes columns 7 and 9. The steam brings the humidity to 13, while the smog goes to its own
    // counter and adds no humidity.
    weather->absorbGases(); // odd columns
    EXPECT_FLOAT_EQ(weather->humidity, 13.0f);
    EXPECT_FLOAT_EQ(weather->smog, 1.0f);
    EXPECT_EQ(typeAt(7, 31), "");
    EXPECT_EQ(typeAt(9, 31), "");
    EXPECT_EQ(typeAt(5, 30), "Steam");

    // Smog stops counting at its limit.
    weather->smog = 1499.5f;
    // Both cells are in odd columns, so two calls are needed to be sure that one of them takes the
    // odd step. Uncapped, the counter would reach 1501.5.
    put(3, 31, "Smog");
    put(5, 31, "Smog");
    weather->absorbGases();
    weather->absorbGases();
    EXPECT_FLOAT_EQ(weather->smog, 1500.0f);
}

TEST_F(Weather, SteamReachingTheTopOfAWorldRaisesItsHumidity)
{
    weather->humidity = 100.0f;
    // Warm air, so the steam does not condense on the way.
    for (uint32_t y = 0; y < 32; ++y) {
        for (uint32_t x = 0; x < 32; ++x) field->set(x, y, 500.0f);
    }
    put(10, 31, "Steam");
    // A single update may serve the other half of the columns, so the loop allows ten and stops
    // once the steam is gone. One steam cell is worth exactly 1 humidity, 100 to 101.
    for (int i = 0; i < 10 && countOf("Steam") > 0; ++i) board->update(0.045f);
    EXPECT_EQ(countOf("Steam"), 0);
    EXPECT_FLOAT_EQ(weather->humidity, 101.0f);
}

TEST_F(Weather, HumidityStatesDecideWhenItRains)
{
    // Dry: no humidity, no rain.
    weather->humidity_state = WeatherField::DRY;
    weather->humidity = 900.0f;
    weather->raining = true;
    weather->update(0.05f);
    EXPECT_FLOAT_EQ(weather->humidity, 0.0f);
    EXPECT_FALSE(weather->raining);

    // Storm: always raining, humidity held at 1200.
    weather->humidity_state = WeatherField::STORM;
    weather->thunderTimer = 100.0f;
    weather->update(0.05f);
    EXPECT_TRUE(weather->raining);
    EXPECT_FLOAT_EQ(weather->humidity, 1200.0f);
    EXPECT_TRUE(WeatherField::isRainSoundPlaying());

    // Rain: a shower ends in the first step that finds 200 or less.
    weather->humidity_state = WeatherField::RAIN;
    // It is still raining from the storm step, which this case relies on. The limit includes 200
    // itself.
    weather->humidity = 200.0f;
    weather->update(0.05f);
    EXPECT_FALSE(weather->raining);
    EXPECT_FALSE(WeatherField::isRainSoundPlaying());

    // Rain: below 450 nothing starts, and no number is drawn for it.
    weather->humidity = 450.0f;
    // Peeks at the first number after seed 9, then seeds again and updates. If the update had
    // drawn a number, the next rand() would return the second of the sequence instead of this one.
    // The humidity of exactly 450 is still too low for a shower.
    qz::tools::srand(9);
    const int next = qz::tools::rand();
    qz::tools::srand(9);
    weather->update(0.05f);
    EXPECT_FALSE(weather->raining);
    EXPECT_EQ(qz::tools::rand(), next);

    // A state the game never writes changes nothing.
    weather->humidity_state = 7;
    // A storm would pull this down to 1200 and a dry state to 0, so an unchanged 2000 shows that
    // neither branch ran.
    weather->humidity = 2000.0f;
    weather->update(0.05f);
    EXPECT_FLOAT_EQ(weather->humidity, 2000.0f);
    EXPECT_FALSE(weather->raining);

    // Switched off, the weather stands still but the clouds clear.
    weather->humidity_state = WeatherField::STORM;
    // An enabled storm would raise this to 1200 and start the rain. The clouds are not cleared by
    // update() but by the updateClouds() call further down, and in a single step instead of
    // gradually.
    weather->humidity = 500.0f;
    weather->cover = 0.7f;
    weather->cloudTime = 3.0f;
    weather->enabled = false;
    weather->update(0.05f);
    EXPECT_FLOAT_EQ(weather->humidity, 500.0f);
    EXPECT_FALSE(weather->raining);
    weather->updateClouds(0.05f);
    EXPECT_FLOAT_EQ(weather->cover, 0.0f);
    EXPECT_FLOAT_EQ(weather->brightness, 0.0f);
    EXPECT_FLOAT_EQ(weather->cloudTime, 0.0f);
}

TEST_F(Weather, AShowerAtHumidity1000DrawsAtMostTwoNumbers)
{
    int started = 0;
    int notStarted = 0;
    for (uint32_t seed = 1; seed < 3000; ++seed) {
        // The three numbers are read ahead so that the outcome for this seed is known before the
        // weather draws from the same sequence.
        qz::tools::srand(seed);
        const int first = qz::tools::rand();
        const int second = qz::tools::rand();
        const int third = qz::tools::rand();
        // The first draw starts a shower below 31, and otherwise a second draw gets a chance below
        // 127. With numbers from 0 to 32767 that is about 158 in 32768, or some 14 of the 2999
        // seeds.
        const bool expected = first < 31 || second < 127;

        weather->raining = false;
        weather->humidity = 1000.0f;
        weather->humidity_state = WeatherField::RAIN;
        qz::tools::srand(seed);
        weather->update(0.05f);
        ASSERT_EQ(weather->raining, expected) << "seed " << seed;
        // The next number tells how many were drawn. After a hit on the first draw the second is
        // still unused, and in the other cases the third is next.
        ASSERT_EQ(qz::tools::rand(), first < 31 ? second : third) << "seed " << seed;
        (expected ? started : notStarted) += 1;
        // Ends the shower so that its sound and acid state do not carry over to the next seed.
        weather->stopRain();
    }
    // Both outcomes must have occurred, or the loop would have checked just one side of the rule.
    EXPECT_GT(started, 0);
    EXPECT_GT(notStarted, 0);
}

// ---------------------------------------------------------------------------------------
// Precipitation

TEST_F(Weather, DropsFallByTheHumidityThresholds)
{
    useBoard(512, 32);
    // With 20 passes over 512 columns there are 10240 chances, so the expected counts are about
    // 320, 160 and 40. The bounds leave room for random spread but do not overlap between the
    // rates. The humidities sit on both sides of the steps at 700 and 400.
    struct Case {
        float humidity;
        int low;
        int high; // drops over 20 passes of 512 columns
    };
    // Chances of 1023, 511 and 127 in 32768 a column.
    for (const Case& c :
         {Case{701.0f, 250, 390}, Case{700.0f, 115, 205}, Case{400.0f, 115, 205}, Case{399.0f, 15, 70}}) {
        SCOPED_TRACE(c.humidity);
        int drops = 0;
        for (int pass = 0; pass < 20; ++pass) {
            // Cells filled by an earlier pass would block new drops, and the spent humidity would
            // slip under the threshold, so both are restored for every pass.
            grid->clear();
            weather->humidity = c.humidity;
            // The rate is chosen once for the whole pass. If the first drop, taking 701 to 700,
            // already halved it for the remaining columns, the total would be near 170 and miss
            // the lower bound of 250.
            weather->precipitate();
            const int fallen = countOf("Raindrop");
            EXPECT_FLOAT_EQ(weather->humidity, c.humidity - float(fallen));
            drops += fallen;
        }
        EXPECT_GE(drops, c.low);
        EXPECT_LE(drops, c.high);
    }
}

TEST_F(Weather, RainSnowOrAcidFallsFromTheCloudBottoms)
{
    struct Case {
        float roomTemp;
        bool acid;
        const char* element;
    };
    // Room temperature chooses between rain and snow, but acid rain takes precedence over both: at
    // -5 it falls as acid and not as snow.
    for (const Case& c : {Case{20.0f, false, "Raindrop"}, Case{-5.0f, false, "Snowflake"}, Case{-5.0f, true, "Acid"},
                          Case{20.0f, true, "Acid"}}) {
        SCOPED_TRACE(c.element);
        grid->clear();
        field->roomTemp = c.roomTemp;
        weather->acidRain = c.acid;
        // Column 3 has its cloud down to cloud row 0, column 5 to row 4, the others none.
        std::fill(weather->cloudBottom.begin(), weather->cloudBottom.end(), weather->cloudRows - 1);
        weather->cloudBottom[3] = 0;
        weather->cloudBottom[5] = 4;
        weather->humidity = 800.0f;
        // The humidity goes from 800 to 768 and so stays above 700, the highest rate. At 1023 in
        // 32768 a column stays empty through all 400 passes with a chance of about 3 in a million.
        for (int i = 0; i < 400; ++i) weather->precipitate();
        // Cloud rows count upwards from the middle of this 32-row board. Cloud row 0 is board row
        // 16, row 4 is 20, and the last row, 15, is the top row 31 where column 8 drops.
        EXPECT_EQ(typeAt(3, 32 - 16), c.element);
        EXPECT_EQ(typeAt(5, 32 - 16 + 4), c.element);
        EXPECT_EQ(typeAt(8, 31), c.element);
        EXPECT_EQ(countOf(c.element), 32); // one per column; a taken cell costs nothing
        EXPECT_FLOAT_EQ(weather->humidity, 800.0f - 32.0f);
    }
}

TEST_F(Weather, AStoppedAcidRainForgetsItsAcidSteam)
{
    // 201 units make the rain acid and 150 do not. Only a shower that was acid uses up the counter
    // when it stops; after a plain one the 150 units stay for a later rain.
    weather->acidSteam = 201;
    weather->startRain();
    EXPECT_TRUE(weather->acidRain);
    weather->stopRain();
    EXPECT_FALSE(weather->acidRain);
    EXPECT_EQ(weather->acidSteam, 0);

    weather->acidSteam = 150;
    weather->startRain();
    EXPECT_FALSE(weather->acidRain);
    weather->stopRain();
    EXPECT_EQ(weather->acidSteam, 150);
}

// ---------------------------------------------------------------------------------------
// Lightning

TEST_F(Weather, LightningTakesTheNearestTargetInSightAndGasDoesNotBlock)
{
    // The squared distances are 365 to (12, 6), 425 to (5, 5) and 500 to (20, 5). On row 12 the
    // line to (12, 6) passes near column 11, inside the wall, while the line to (5, 5) passes near
    // column 7, to the left of it.
    const WeatherCell from{10, 25};
    // (12, 6) is nearest but behind a wall; then (5, 5); (20, 5) is farthest.
    weather->rods = {WeatherCell{20, 5}, WeatherCell{12, 6}, WeatherCell{5, 5}};
    for (uint32_t x = 10; x < 15; ++x) put(x, 12, "Wall");
    weather->strike(from, std::nullopt, false);
    EXPECT_FLOAT_EQ(field->get(5, 5), 1000.0f);
    EXPECT_FLOAT_EQ(field->get(12, 6), 0.0f);
    EXPECT_FLOAT_EQ(field->get(20, 5), 0.0f);
    EXPECT_EQ(weather->bolts.size(), 1u);

    // The same five cells now hold steam, so nothing else has changed when the nearest target
    // becomes reachable.
    for (uint32_t x = 10; x < 15; ++x) {
        grid->removeParticleAt(x, 12);
        put(x, 12, "Steam");
    }
    weather->strike(from, std::nullopt, false);
    EXPECT_FLOAT_EQ(field->get(12, 6), 1000.0f);

    // Skipping the targets, the bolt goes to the preset end.
    weather->strike(from, WeatherCell{20, 5}, true);
    EXPECT_FLOAT_EQ(field->get(20, 5), 1000.0f);
    // Each strike adds one bolt, and none has aged away because update() is not called here.
    EXPECT_EQ(weather->bolts.size(), 3u);
}

TEST_F(Weather, TargetsAreExposedMetalAndTheRodsOfEntitiesInView)
{
    put(3, 2, "Metal"); // open above: a target
    put(6, 2, "Metal");
    put(6, 3, "Wall");   // covered: not a target
    put(9, 31, "Metal"); // top row: never a target

    Entity entity;
    entity.setPosition(14.7f, 7.2f);
    entity.setSize(2.0f, 4.0f);
    auto* rod = new Component_LightningRod();
    entity.addComponent(rod, "LightningRod");
    // The y offset wraps at 256, 259 - 256 = 3. The numbers fit a scale of 1.5 on both offsets, 1
    // * 1.5 = 1.5 and 3 * 1.5 = 4.5. The position is floored first: 14.7 + 1.5 would land in
    // column 16 and not 15.
    rod->setTip(1, 259, 1.5f); // y kept as 3
    uint32_t tipX = 0;
    uint32_t tipY = 0;
    rod->getTipCell(tipX, tipY);
    EXPECT_EQ(tipX, 15u); // floor(14 + 1.5)
    EXPECT_EQ(tipY, 11u); // floor(7 + 4.5)

    // Entities are filed in two steps, placing and then committing each spatial cell. Both are
    // done before the first rebuild, so the view is the one thing that differs between the two
    // rebuilds.
    grid->placeEntity(&entity);
    for (uint32_t i = 0; i < grid->getHashCellCount(); ++i) grid->getSpatialCell(i).commitEntities();

    // Out of view the rod is not asked.
    weather->rebuildRods();
    EXPECT_EQ(weather->rods, (std::vector<WeatherCell>{{3, 2}}));

    // The visible cells are derived from the camera rectangle, so they are updated after it is set
    // and before the rods are collected. Rods of entities come ahead of metal cells in the list.
    grid->setCameraRect(CellRect{0, 0, 32, 32});
    grid->updateVisibleCells();
    weather->rebuildRods();
    EXPECT_EQ(weather->rods, (std::vector<WeatherCell>{{15, 11}, {3, 2}}));

    // The entity is a local variable and dies at the end of this test, while the fixture would
    // keep the board until TearDown.
    board.reset(); // the grid goes before the entity filed in it
}

TEST_F(Weather, AStrikePowersAWireAtRestOrElseHeatsTheCell)
{
    ElectroField* wires = board->getElectroField();
    struct Case {
        WeatherCell end;
        WeatherCell wire; // a resting conductor next to the end ({-1, -1} for none)
        bool powered;
    };
    // A diagonal neighbour is enough to take the power, as (11, 5) does for (10, 6). Ends in
    // column 0 or row 0 heat their cell even with a wire beside them, while the far corner (31,
    // 31) still finds its wire.
    for (const Case& c : {Case{{10, 6}, {11, 5}, true}, Case{{10, 6}, {-1, -1}, false}, Case{{0, 6}, {1, 6}, false},
                          Case{{10, 0}, {10, 1}, false}, Case{{31, 31}, {30, 30}, true}}) {
        SCOPED_TRACE(testing::Message() << c.end.x << "," << c.end.y);
        // The reset gives each case a board without wires, heat or bolts. The pointers are fetched
        // again because its parts may be new objects.
        ASSERT_TRUE(board->reset(32, 32));
        weather = board->getWeather();
        field = board->getTemperature();
        wires = board->getElectroField();
        // A wire at -1 means none. It must not reach the cast, which would turn it into a huge
        // unsigned coordinate.
        if (c.wire.x >= 0) wires->setCell(uint32_t(c.wire.x), uint32_t(c.wire.y), ElectroCell::Conductor);
        weather->strike(WeatherCell{c.end.x, 28}, c.end, true);
        if (c.powered) {
            EXPECT_EQ(wires->getCell(uint32_t(c.wire.x), uint32_t(c.wire.y)), ElectroCell::Head);
            // Power replaces the heat: a strike that starts a wire leaves the end cell as cold as
            // it was.
            EXPECT_FLOAT_EQ(field->get(uint32_t(c.end.x), uint32_t(c.end.y)), 0.0f);
        } else {
            if (c.wire.x >= 0) {
                EXPECT_EQ(wires->getCell(uint32_t(c.wire.x), uint32_t(c.wire.y)), ElectroCell::Conductor);
            }
            EXPECT_FLOAT_EQ(field->get(uint32_t(c.end.x), uint32_t(c.end.y)), 1000.0f);
        }
    }

    // An end beyond the board gets no heat and nothing breaks.
    weather->strike(WeatherCell{5, 20}, WeatherCell{-3, 5}, true);
    // One bolt is from the last case of the loop and one from this strike, so the bolt is still
    // made when its end lies outside the board.
    EXPECT_EQ(weather->bolts.size(), 2u);
}

TEST_F(Weather, WithoutATargetTheBoltHitsTheTracedGround)
{
    for (uint32_t x = 0; x < 32; ++x) put(x, 3, "Wall");
    weather->strike(WeatherCell{16, 25}, std::nullopt, false);
    // The trace stops on the last open cell above the wall: some cell of row 4 near column 16.
    float heat = 0.0f;
    // Which cell is hit is random, so the heat of the whole row is summed. A total of 1000 with
    // hits within five columns of the start means one full strike landed there.
    for (uint32_t x = 0; x < 32; ++x) {
        heat += field->get(x, 4);
        if (field->get(x, 4) > 0.0f) {
            EXPECT_GE(int(x), 16 - 5);
            EXPECT_LE(int(x), 16 + 5);
        }
    }
    EXPECT_FLOAT_EQ(heat, 1000.0f);

    // A start inside a wall stays where it is.
    EXPECT_EQ(weather->traceStrike(WeatherCell{5, 3}, WeatherCell{5, 0}), (WeatherCell{5, 3}));
    EXPECT_EQ(weather->traceStrike(WeatherCell{5, 20}, WeatherCell{5, 10}), (WeatherCell{5, 10}));
    EXPECT_FALSE(weather->hasLineOfSight(WeatherCell{5, 20}, WeatherCell{5, 0}));
}

TEST_F(Weather, RandomStrikesComeFromTheCameraViewAndFlash)
{
    weather->randomStrike(true); // no camera: nothing to strike
    EXPECT_TRUE(weather->bolts.empty());
    EXPECT_FALSE(weather->flashActive);

    testsupport::setCameraWidths(32.0f, 1000.0f, 1.0f);
    KRVCamera camera;
    testsupport::showWholeBoard(camera, board->getWidth(), board->getHeight());
    board->setCamera(&camera);
    weather->randomStrike(true);
    EXPECT_EQ(weather->bolts.size(), 1u);
    EXPECT_TRUE(weather->flashActive);
    EXPECT_FLOAT_EQ(weather->flashDuration, 0.5f);

    // The flash rises and falls over half a second; bolts live one second.
    weather->enabled = false;
    weather->update(0.25f);
    EXPECT_NEAR(weather->flashValue, 1.0f, 1e-5f);
    weather->update(0.3f);
    EXPECT_FALSE(weather->flashActive);
    EXPECT_NEAR(weather->flashValue, 0.0f, 1e-5f);
    EXPECT_EQ(weather->bolts.size(), 1u);
    weather->update(0.5f);
    EXPECT_TRUE(weather->bolts.empty());
    // The camera is a local variable and the board outlives it, so the board must let go of the
    // pointer.
    board->setCamera(nullptr);
}

// ---------------------------------------------------------------------------------------
// Bolts

TEST_F(Weather, ABoltHas243SegmentsWithATrunkFromStartToEnd)
{
    qz::tools::srand(31);
    const Vec2f a{10.0f, 100.0f};
    const Vec2f b{10.0f, 0.0f};
    const std::vector<BoltSegment> bolt = WeatherField::generateBolt(a, b);
    // The counts fit five rounds in which a segment becomes two halves of its own level and one
    // branch a level deeper. That gives 3^5 = 243 segments in all, 2^5 = 32 on the trunk, and a
    // deepest level of 1 + 5 = 6.
    ASSERT_EQ(bolt.size(), 243u);

    std::vector<const BoltSegment*> trunk;
    int deepest = 0;
    for (const BoltSegment& s : bolt) {
        if (s.level == 1) trunk.push_back(&s);
        deepest = std::max(deepest, s.level);
        EXPECT_GE(s.level, 1);
    }
    EXPECT_EQ(deepest, 6);
    ASSERT_EQ(trunk.size(), 32u);
    // The ends are compared exactly, since random displacement may move the inner points but not
    // the start or the strike point.
    EXPECT_EQ(trunk.front()->x0, a.x);
    EXPECT_EQ(trunk.front()->y0, a.y);
    EXPECT_EQ(trunk.back()->x1, b.x);
    EXPECT_EQ(trunk.back()->y1, b.y);
    // Trunk segments keep their order from start to end among the branches, and each begins
    // precisely where the one before it stopped.
    for (size_t i = 1; i < trunk.size(); ++i) {
        EXPECT_EQ(trunk[i]->x0, trunk[i - 1]->x1);
        EXPECT_EQ(trunk[i]->y0, trunk[i - 1]->y1);
    }

    LightningBolt images;
    WeatherField::drawBolt(bolt, b, images);
    ASSERT_TRUE(images.glow && images.color);
    // Images have two pixels per cell, with a margin of 12 cells in total. Start and end share a
    // column, so the width is at least (0 + 1 + 12) * 2 = 26.
    EXPECT_GE(images.glow->getWidth(), 26u);
    EXPECT_GE(images.glow->getHeight(), (100u + 1u + 12u) * 2u);
    EXPECT_EQ(images.color->getWidth(), images.glow->getWidth());
    EXPECT_EQ(images.color->getHeight(), images.glow->getHeight());
    // The strike point is at the centre of the glow disc.
    const int32_t cx = int32_t((b.x - images.originX) * 2.0f);
    const int32_t cy = int32_t((b.y - images.originY) * 2.0f);
    EXPECT_EQ(images.glow->at(cx, cy), DataTexture::rgba(255, 255, 255, 255));
    EXPECT_EQ(images.color->at(cx, cy) >> 24, 220u);
}

TEST_F(Weather, CloudAndBoltImagesAreWrittenAsPNG)
{
    testsupport::TempStorage storage;
    weather->humidity = 900.0f;
    // 400 steps of 0.05 are 20 seconds, which lets the cover build up from zero before the layer
    // is drawn.
    for (int i = 0; i < 400; ++i) weather->updateClouds(0.05f);
    weather->refreshClouds(CellRect{0, 0, 32, 32});
    ASSERT_TRUE(anyPixelShows(*weather->cloudImage));

    weather->strike(WeatherCell{16, 30}, WeatherCell{16, 2}, true);
    ASSERT_EQ(weather->bolts.size(), 1u);
    const DataTexture& glow = *weather->bolts.front().glow;

    const std::string cloudPath = storage.root() + "/clouds.png";
    const std::string boltPath = storage.root() + "/bolt.png";
    ASSERT_TRUE(weather->cloudImage->saveToPNG(cloudPath));
    ASSERT_TRUE(glow.saveToPNG(boltPath));

    struct Expect {
        std::string path;
        int w;
        int h;
    };
    // The cloud image has one pixel per cell and covers the upper half of the board, 32 by 16.
    for (const Expect& e : {Expect{cloudPath, 32, 16}, Expect{boltPath, int(glow.getWidth()), int(glow.getHeight())}}) {
        SCOPED_TRACE(e.path);
        cocos2d::Image image;
        ASSERT_TRUE(image.initWithImageFile(e.path));
        EXPECT_EQ(image.getWidth(), e.w);
        EXPECT_EQ(image.getHeight(), e.h);
        bool shows = false;
        // Every fourth byte from the third on is an alpha value, so one that is not zero proves
        // that the picture is not blank.
        for (ssize_t i = 3; i < image.getDataLen(); i += 4) shows = shows || image.getData()[i] != 0;
        EXPECT_TRUE(shows);
    }
}

// ---------------------------------------------------------------------------------------
// Clouds

TEST_F(Weather, CloudCoverFollowsTheHumidity)
{
    EXPECT_FLOAT_EQ(weather->cover, 0.0f);
    weather->humidity = 600.0f;
    // The cover moves towards humidity / 600, reaching 1 here and 0.5 for the 300 below. A further
    // 100 steps must not push it past its goal.
    for (int i = 0; i < 400; ++i) weather->updateClouds(0.05f);
    EXPECT_NEAR(weather->cover, 1.0f, 1e-4f);
    const float settled = weather->cover;
    for (int i = 0; i < 100; ++i) weather->updateClouds(0.05f);
    EXPECT_NEAR(weather->cover, settled, 1e-5f);
    EXPECT_FLOAT_EQ(weather->brightness, 1.0f); // the default bounds hold it at 1
    EXPECT_GT(weather->cloudTime, 0.0f);

    weather->humidity = 300.0f;
    for (int i = 0; i < 400; ++i) weather->updateClouds(0.05f);
    EXPECT_NEAR(weather->cover, 0.5f, 1e-3f);

    // Dry air thins the clouds out; a clear sky restarts their time.
    weather->humidity = 0.0f;
    for (int i = 0; i < 400; ++i) weather->updateClouds(0.05f);
    EXPECT_LT(weather->cover, 1e-4f);
    // The gradual approach gets near zero without having to reach it, so an exactly clear sky is
    // set by hand. The time then restarts and takes this step, ending at 0.05.
    weather->cover = 0.0f;
    weather->updateClouds(0.05f);
    EXPECT_FLOAT_EQ(weather->cover, 0.0f);
    EXPECT_FLOAT_EQ(weather->cloudTime, 0.05f);
}

TEST_F(Weather, CloudsStandStillWhileTheBoardsRunnerIsPaused)
{
    testsupport::RecordingBoardHost runner;
    board->setHost(&runner);
    weather->humidity = 600.0f;
    // Wet air alone would build cover at once, as the single step after the pause shows, so the
    // zeros come from the pause.
    runner.paused = true;
    for (int i = 0; i < 20; ++i) weather->updateClouds(0.05f);
    EXPECT_FLOAT_EQ(weather->cover, 0.0f);
    EXPECT_FLOAT_EQ(weather->cloudTime, 0.0f);
    runner.paused = false;
    weather->updateClouds(0.05f);
    EXPECT_GT(weather->cover, 0.0f);
    board->setHost(nullptr);
}

TEST_F(Weather, ADrySkyHasNoCloudsAndAWetOneComesDown)
{
    useBoard(64, 64);
    weather->refreshClouds(CellRect{0, 0, 64, 64});
    // A 64-row board has 32 cloud rows, and the last one, 31, stands for a column without cloud.
    for (int32_t x = 0; x < weather->cloudColumns; ++x) EXPECT_EQ(weather->cloudBottom[size_t(x)], 31);
    for (int32_t y = 0; y < weather->cloudRows; ++y) {
        for (int32_t x = 0; x < weather->cloudColumns; ++x) {
            // The mask leaves the alpha byte out, so this checks the colour alone.
            EXPECT_EQ(weather->cloudImage->at(x, y) & 0xFFFFFFu, 0u) << x << "," << y;
        }
    }
    EXPECT_TRUE(weather->cloudImage->isDirty());

    // Setting the cover directly avoids the slow build-up of updateClouds(); the refresh reads it
    // as it stands.
    weather->cover = 1.0f;
    weather->refreshClouds(CellRect{0, 0, 64, 64});
    int cloudy = 0;
    for (int32_t x = 0; x < weather->cloudColumns; ++x) cloudy += weather->cloudBottom[size_t(x)] < 31 ? 1 : 0;
    EXPECT_GT(cloudy, 0);
}

TEST_F(Weather, OnlyTheVisiblePartOfTheLayerIsRecomputed)
{
    useBoard(64, 64);
    weather->cover = 1.0f;
    // A camera on the lower half: cloud rows 0 and 1 of columns 0..20 only (the camera's
    // exclusive end is taken as the last column).
    weather->refreshClouds(CellRect{0, 0, 20, 32});
    // The rectangle holds first and last cells, both included. That makes the window 20 - 0 + 1 =
    // 21 wide and 1 - 0 + 1 = 2 high.
    EXPECT_EQ(weather->cloudRect[0], 0);
    EXPECT_EQ(weather->cloudRect[2], 20);
    EXPECT_EQ(weather->cloudRect[3], 1);
    EXPECT_EQ(weather->cloudImage->getWindowHeight(), 2u);
    EXPECT_EQ(weather->cloudImage->getWindowWidth(), 21u);
    for (int32_t x = 21; x < 64; ++x) EXPECT_EQ(weather->cloudBottom[size_t(x)], 31) << x;

    // The whole sky, then a view elsewhere: columns out of view keep what they had.
    weather->refreshClouds(CellRect{0, 0, 64, 64});
    const std::vector<int32_t> whole = weather->cloudBottom;
    weather->refreshClouds(CellRect{40, 0, 64, 64});
    for (int32_t x = 0; x < 40; ++x) EXPECT_EQ(weather->cloudBottom[size_t(x)], whole[size_t(x)]);

    // Two workers give the same layer as one.
    weather->refreshClouds(CellRect{0, 0, 64, 64});
    // Copies the pixels, because the next refresh writes into the same image. How the work is
    // divided among threads must not show in the result.
    const std::vector<uint32_t> single(weather->cloudImage->data(), weather->cloudImage->data() + 64 * 32);
    ThreadsManager::getInstance().startWith(4);
    weather->refreshClouds(CellRect{0, 0, 64, 64});
    const std::vector<uint32_t> pooled(weather->cloudImage->data(), weather->cloudImage->data() + 64 * 32);
    EXPECT_EQ(pooled, single);
    EXPECT_EQ(weather->cloudBottom, whole);
}

// ---------------------------------------------------------------------------------------
// Saving and copying

TEST_F(Weather, TheDocumentKeepsTheStateAndFillsWhatIsMissing)
{
    weather->humidity = 321.5f;
    weather->smog = 12.0f;
    weather->acidSteam = 7;
    weather->enabled = false;
    weather->humidity_state = WeatherField::STORM;
    std::unique_ptr<JSONNode> saved(weather->serialize());
    // The switch is saved as 0 or 1 and the state as its number, 2 for a storm. Whether it is
    // raining is not part of the document.
    EXPECT_EQ(JSONNode::toString(saved.get()),
              "{\"acidSteam\":7,\"enabled\":0,\"humidity\":321.5,\"humidity_state\":2,\"smog\":12}\n");

    WeatherField other(board.get());
    // Set beforehand so that the load has something to clear, as acid rain is not saved.
    other.acidRain = true;
    ASSERT_TRUE(other.deserialize(saved.get()));
    EXPECT_FLOAT_EQ(other.humidity, 321.5f);
    EXPECT_EQ(other.acidSteam, 7);
    EXPECT_FALSE(other.enabled);
    EXPECT_EQ(other.humidity_state, uint32_t(WeatherField::STORM));
    EXPECT_FALSE(other.acidRain);

    bool error = false;
    // Text in place of a number reads as 0, and 9.8 is cut to 9. The missing switch and state go
    // back to on and RAIN instead of keeping the values loaded before.
    std::unique_ptr<JSONNode> sparse(JSONNode::parse("{\"humidity\": \"wet\", \"acidSteam\": 9.8}", &error));
    ASSERT_TRUE(other.deserialize(sparse.get()));
    EXPECT_FLOAT_EQ(other.humidity, 0.0f);
    EXPECT_EQ(other.acidSteam, 9);
    EXPECT_TRUE(other.enabled);
    EXPECT_EQ(other.humidity_state, uint32_t(WeatherField::RAIN));

    std::unique_ptr<JSONNode> list(JSONNode::parse("[1, 2]", &error));
    other.humidity = 55.0f;
    // A document that is not an object is refused before any field is touched, so the humidity of
    // 55 stays.
    EXPECT_FALSE(other.deserialize(list.get()));
    EXPECT_FLOAT_EQ(other.humidity, 55.0f);
}

TEST_F(Weather, ACopyTakesTheWeatherButKeepsItsOwnSwitch)
{
    weather->humidity = 777.0f;
    weather->raining = true;
    weather->cover = 0.6f;
    weather->cloudBottom[4] = 2;
    weather->cloudImage->at(4, 2) = DataTexture::rgba(1, 2, 3, 4);
    // Starts the rain sound, so that the comparison of the two sounds further down covers a shower
    // in progress.
    weather->startRain();
    weather->strike(WeatherCell{4, 28}, WeatherCell{4, 3}, true);

    GameBoard copy;
    ASSERT_TRUE(copy.reset(32, 32));
    WeatherField* target = copy.getWeather();
    target->enabled = false;
    // The target gets a bolt of its own, so an empty list after the copy shows that old bolts are
    // dropped as well as the source's bolt not being taken over.
    target->strike(WeatherCell{4, 28}, WeatherCell{4, 3}, true);
    ASSERT_TRUE(weather->copyTo(target));
    EXPECT_FALSE(target->enabled);
    EXPECT_FLOAT_EQ(target->humidity, 777.0f);
    EXPECT_TRUE(target->raining);
    EXPECT_FLOAT_EQ(target->cover, 0.6f);
    EXPECT_EQ(target->cloudBottom[4], 2);
    EXPECT_EQ(target->cloudImage->at(4, 2), DataTexture::rgba(1, 2, 3, 4));
    EXPECT_EQ(target->noiseTable, weather->noiseTable);
    EXPECT_EQ(target->rainSound, weather->rainSound);
    EXPECT_TRUE(target->bolts.empty());
    EXPECT_EQ(weather->bolts.size(), 1u);
}
