// What the core passes compute without drawing: the sunlight walk, the sun's level and the
// omni lights' strength, the lights drawn per frame, the main pass's atlas uniforms, laser and
// ray geometry, and the glow blur's taps.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "entities/OmniLight.h"
#include "pictures/DataTexture.h"
#include "pictures/LaserDrawable.h"
#include "pictures/RayInstance.h"
#include "render/passes/EntitiesPass.h"
#include "render/passes/GlowPass.h"
#include "render/passes/LightingPass.h"
#include "render/passes/MainPass.h"
#include "support/ParticleTestElements.h"
#include "world/GridTypes.h"
#include "world/ParticleGrid.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Sunlight

class Sunlight : public ::testing::Test {
protected:
    static constexpr uint32_t W = 6;
    static constexpr uint32_t H = 12;

    void SetUp() override
    {
        testsupport::useTestElements();
        grid = std::make_unique<ParticleGrid>(W, H);
        mask = AlphaDataTexture::create(W, H);
        mask->fill(0);
        // The settings used by the first test: light reaches three solid cells deep, loses 50 for
        // each, and a cell above 250 counts as solid.
        pass.lightLayers = 3;
        pass.lightAttenuation = 50;
        pass.solidThreshold = 250;
        pass.sunLevel = 255.0f;
    }

    // ASSERT_NE needs a function returning void, and a failure leaves this helper but not the test
    // that called it.
    void put(uint32_t x, uint32_t y, uint8_t occlusion)
    {
        Particle* p = grid->addParticle(x, y, "Rock");
        ASSERT_NE(p, nullptr);
        p->occlusion = occlusion;
    }

    // Walks one column of light into the mask, then reads it back. The loop tests y before
    // decrementing it, so the unsigned counter visits H - 1 down to 0 without wrapping.
    std::vector<int> column(uint32_t x)
    {
        pass.lightColumn(x, *mask, *grid, H);
        std::vector<int> out;
        for (uint32_t y = H; y-- > 0;) out.push_back(mask->at(x, y));
        return out; // top row first
    }

    std::unique_ptr<ParticleGrid> grid;
    std::unique_ptr<AlphaDataTexture> mask;
    LightingPass pass;
};

TEST_F(Sunlight, ColumnsAreLitFromTheTopUntilSolidCellsStopTheLight)
{
    // Column 0: open sky all the way down.
    EXPECT_EQ(column(0), std::vector<int>(H, 255));

    // Column 1: every cell lets through all but 40.
    for (uint32_t y = 0; y < H; ++y) put(1, y, 40);
    // A cell receives the light before its own occlusion is taken off, so the top one has the full
    // 255. After six cells 255 - 6 * 40 = 15 is left, and the next step stops at 0 instead of
    // going negative.
    EXPECT_EQ(column(1), (std::vector<int>{255, 215, 175, 135, 95, 55, 15, 0, 0, 0, 0, 0}));

    // Column 2: three solid cells under open sky, then more solid cells, then an open cell.
    for (uint32_t y = 4; y <= 8; ++y) put(2, y, 255);
    // The first solid cell, at y = 8, still gets 255, the next two get 205 and 155, and then the
    // three layers are used up.
    EXPECT_EQ(column(2), (std::vector<int>{255, 255, 255, 255, 205, 155, 0, 0, 0, 0, 0, 0}));

    // Column 3: one solid cell and open cells below it: light does not pass into the open again.
    put(3, 8, 255);
    EXPECT_EQ(column(3), (std::vector<int>{255, 255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0}));

    // A dimmer sun starts lower.
    pass.sunLevel = 100.7f;
    // The fraction is cut off, not rounded: 100.7 gives 100.
    EXPECT_EQ(column(0)[0], 100);
}

// The mask is walked row by row over all columns at once: every column must come out as its
// own walk leaves it, for open, dim and solid cells mixed, whatever the settings.
TEST_F(Sunlight, TheRowByRowWalkLightsEveryColumnAsItsOwnWalkDoes)
{
    constexpr uint32_t w = 70;
    constexpr uint32_t h = 40;
    ParticleGrid big(w, h);
    // A fixed seed gives the same board on each run, so a failure can be repeated. The unsigned
    // arithmetic wraps by design.
    uint32_t seed = 12345u;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods, the lowest one simply
        // alternating, so they are dropped before the remainder is taken.
        return seed >> 8;
    };
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            // Of the ten values, 0 to 3 leave the cell open, 4 to 7 make it dim, 8 puts it exactly
            // on the threshold and 9 makes it solid.
            const uint32_t pick = next() % 10;
            if (pick < 4) continue; // open sky
            Particle* p = big.addParticle(x, y, "Rock");
            ASSERT_NE(p, nullptr);
            // Dim cells of every strength, solid ones above the threshold, and the threshold.
            p->occlusion = pick < 8 ? uint8_t(next() % 120) : pick == 8 ? uint8_t(250) : uint8_t(251 + next() % 5);
        }
    }
    struct Setting {
        int32_t layers;
        int32_t attenuation;
        float sun;
        uint32_t begin;
        uint32_t end;
    };
    // Includes the extremes: no solid layers at all, an attenuation of 300 that exceeds the full
    // level, a single column, and ranges that start or end inside the board. The end column is
    // exclusive.
    const Setting settings[] = {
        {3, 50, 255.0f, 0, w}, {1, 50, 200.0f, 0, w},   {6, 30, 255.0f, 5, 61},
        {0, 50, 180.4f, 0, w}, {3, 300, 90.0f, 10, 11}, {12, 10, 255.0f, 33, w},
    };
    for (const Setting& s : settings) {
        pass.lightLayers = s.layers;
        pass.lightAttenuation = s.attenuation;
        pass.sunLevel = s.sun;
        auto byColumn = AlphaDataTexture::create(w, h);
        auto byRow = AlphaDataTexture::create(w, h);
        // Cells no walk reaches keep what the mask held.
        byColumn->fill(7);
        // The same filler as in the other mask, so a write by the row walk outside its range of
        // columns differs from the 7 there.
        byRow->fill(7);
        for (uint32_t x = s.begin; x < s.end; ++x) pass.lightColumn(x, *byColumn, big, h);
        pass.lightColumns(s.begin, s.end, *byRow, big, h);
        for (uint32_t y = 0; y < h; ++y) {
            for (uint32_t x = 0; x < w; ++x) {
                // Stops at the first differing cell; otherwise one fault could report up to 70 *
                // 40 = 2800 cells.
                ASSERT_EQ(int(byRow->at(x, y)), int(byColumn->at(x, y)))
                    << "cell " << x << "," << y << " with " << s.layers << " layers, begin " << s.begin;
            }
        }
    }
}

TEST(SunLevel, HumiditySetsTheTargetAndTheLevelEasesTowardsIt)
{
    LightingPass pass;
    // Above the threshold the target falls in a straight line to 0 over the next 600: at 400 it is
    // 255 * (1 - 300 / 600) = 127.5, and at 900 it is -85.
    pass.badWeatherThreshold = 100.0f;
    pass.badWeatherMaxLevel = 600.0f;
    EXPECT_FLOAT_EQ(pass.sunTarget(0.0f), 255.0f);
    EXPECT_FLOAT_EQ(pass.sunTarget(100.0f), 255.0f);
    EXPECT_FLOAT_EQ(pass.sunTarget(400.0f), 127.5f);
    EXPECT_FLOAT_EQ(pass.sunTarget(700.0f), 0.0f);
    EXPECT_LT(pass.sunTarget(900.0f), 0.0f) << "below the floor the level is clamped, not the target";

    pass.sunLevel = 255.0f;
    // Moves by the given share of the remaining distance: from 255 halfway to 127.5 is 191.25.
    EXPECT_FLOAT_EQ(pass.easeSunLevel(400.0f, 0.5f), 255.0f + (127.5f - 255.0f) * 0.5f);
    float previous = pass.sunLevel;
    // The target of -85 lies below the floor, so the level does not merely creep towards 10 but
    // gets there, on the 11th step, and stays.
    for (int i = 0; i < 200; ++i) {
        pass.easeSunLevel(900.0f, 0.1f);
        EXPECT_LE(pass.sunLevel, previous);
        previous = pass.sunLevel;
    }
    EXPECT_FLOAT_EQ(pass.sunLevel, 10.0f) << "dark weather settles at the floor";
    // A step of 100 would overshoot to 10 + 245 * 100 = 24510 without a limit.
    pass.easeSunLevel(0.0f, 100.0f);
    EXPECT_FLOAT_EQ(pass.sunLevel, 255.0f) << "never above full";
}

TEST(SunLevel, TheSunIsHighAtNoonAndTheMoonAtMidnight)
{
    float x = 0.0f, y = 0.0f;
    LightingPass::sunDirection(0.5f, x, y);
    EXPECT_NEAR(x, 0.0f, 1e-5f);
    // The sign is left open; what is checked is that the light is vertical.
    EXPECT_NEAR(std::fabs(y), 1.0f, 1e-5f);
    LightingPass::sunDirection(0.0f, x, y);
    EXPECT_NEAR(std::fabs(y), 1.0f, 1e-5f);
    LightingPass::sunDirection(0.25f, x, y);
    EXPECT_NEAR(std::fabs(y), 0.0f, 1e-5f) << "at dawn the light comes from the side";
}

TEST(OmniLights, TheirStrengthFollowsTheDay)
{
    LightingPass pass;
    pass.attenuationFloor = 0.3f;
    EXPECT_FLOAT_EQ(pass.omniMultiplier(0.5f), 0.3f) << "midday: the floor";
    EXPECT_FLOAT_EQ(pass.omniMultiplier(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(pass.omniMultiplier(1.0f), 1.0f);
    // A quarter of the way through the day lies midway between the floor and full strength: 0.5 *
    // 0.3 + 0.5 = 0.65. The values 0 and 1 are the same midnight, so both give 1.
    EXPECT_FLOAT_EQ(pass.omniMultiplier(0.25f), 0.5f * 0.3f + 0.5f);
}

TEST(OmniLights, OnlyActiveLightsOverTheViewAreDrawnAndAtMost512)
{
    std::vector<std::unique_ptr<OmniLight>> lights;
    // The returned pointers stay valid while the list grows, because growing moves the owning
    // pointers and not the lights.
    auto add = [&](float x, float y, float size, bool active) {
        auto light = std::make_unique<OmniLight>();
        light->active = active;
        light->size = size;
        light->centre = Vec2f{x, y};
        light->placeAt(light->centre);
        lights.push_back(std::move(light));
        return lights.back().get();
    };
    // Left, bottom, right and top edges. A light's size is the full side of its square, so one at
    // 90 with size 30 covers 75 to 105.
    const CellRect view{100, 100, 200, 160};
    const OmniLight* inside = add(150, 130, 30, true);
    add(150, 130, 30, false);                       // switched off
    add(50, 130, 30, true);                         // square 35 .. 65, left of the view
    const OmniLight* edge = add(90, 130, 30, true); // square 75 .. 105 reaches in
    add(215, 130, 30, true);                        // square 200 .. 230 starts at the right edge
    std::vector<const OmniLight*> drawn;
    LightingPass::visibleLights(lights, view, drawn);
    EXPECT_EQ(drawn, (std::vector<const OmniLight*>{inside, edge}));

    for (int i = 0; i < 600; ++i) add(120.0f + float(i % 50), 130.0f, 10.0f, true);
    // The same output list is passed again and must be refilled, not added to.
    LightingPass::visibleLights(lights, view, drawn);
    ASSERT_EQ(drawn.size(), LightingPass::MAX_LIGHTS);
    EXPECT_EQ(drawn[0], inside);
    // 602 lights qualify and 512 are kept. The first two places go to the inside and edge lights,
    // so place 511 is the 510th of the new ones, which begin at index 5.
    EXPECT_EQ(drawn[511], lights[5 + 509].get()) << "the first in list order";
}

// ---------------------------------------------------------------------------------------------
// Main pass

TEST(MainPassUniforms, TheAtlasLookupFollowsTheGridsStorage)
{
    struct Case {
        float w, h, ws, hs;
        float mul;
    };
    // The factor is the stored width over the stored height, 256 / 1024 = 0.25; the board's own
    // 200 / 1000 would give 0.2.
    for (const Case& c : {Case{200, 1000, 256, 1024, 0.25f}, Case{100, 60, 128, 64, 2.0f},
                          Case{100, 100, 128, 128, 1.0f}, Case{10, 500, 16, 512, 1.0f / 32.0f}}) {
        const MainPass::AtlasUniforms u = MainPass::atlasUniforms(c.w, c.h, c.ws, c.hs, 1024, 128, 1024, 128, 4, 32);
        EXPECT_FLOAT_EQ(u.detailAreaUVMul[0], c.mul) << c.ws << " x " << c.hs;
        EXPECT_FLOAT_EQ(u.detailAreaUVMul[1], 1.0f);
    }
    // The atlas content is 100 high in a texture 128 high, so the uniforms that use one height
    // cannot pass with the other.
    const MainPass::AtlasUniforms u = MainPass::atlasUniforms(100, 60, 128, 64, 1024, 100, 1024, 128, 4, 32);
    // The part of the stored grid that the board fills: 100 / 128 and 60 / 64. The cell size below
    // divides by the board's size instead, 1 / 100 and 1 / 60.
    EXPECT_FLOAT_EQ(u.gridUVSize[0], 0.78125f);
    EXPECT_FLOAT_EQ(u.gridUVSize[1], 0.9375f);
    EXPECT_FLOAT_EQ(u.cellUVSize[0], 0.01f);
    EXPECT_FLOAT_EQ(u.cellUVSize[1], 0.016666668f);
    EXPECT_FLOAT_EQ(u.detailUVSize[0], 4.0f / 1024.0f);
    EXPECT_FLOAT_EQ(u.detailUVSize[1], 4.0f / 100.0f) << "the atlas's content height";
    EXPECT_FLOAT_EQ(u.detailPixelUVSize[1], 1.0f / 128.0f) << "the texture's height";
    EXPECT_FLOAT_EQ(u.detailAreaUVSize[0], 32.0f / 1024.0f);
    EXPECT_FLOAT_EQ(u.detailAreaScale[0], 0.5f);
    EXPECT_FLOAT_EQ(u.gridToDetailRatio[0], 4.0f * 100.0f / 1024.0f);
}

TEST(MainPassTimes, TheyWrapBelowOne)
{
    // Both times are static and keep their values between tests, so they are set before use.
    MainPass::curlinessTime = 0.0f;
    MainPass::speedTime = 0.95f;
    MainPass::advanceTimes(1.0f);
    EXPECT_NEAR(MainPass::curlinessTime, 1.0f / 6.283185307179586f, 1e-6f);
    // 0.95 + 0.1 = 1.05 wraps to 0.05; the excess is kept instead of restarting at 0.
    EXPECT_NEAR(MainPass::speedTime, 0.05f, 1e-5f);
    for (int i = 0; i < 100; ++i) MainPass::advanceTimes(0.37f);
    EXPECT_LT(MainPass::curlinessTime, 1.0f);
    EXPECT_LT(MainPass::speedTime, 1.0f);
    EXPECT_GE(MainPass::speedTime, 0.0f);
}

// ---------------------------------------------------------------------------------------------
// Lasers and rays

TEST(Lasers, ABeamIsTurnedAlongItsLineAndItsTextureRepeatsWithItsLength)
{
    LaserDrawable beam;
    beam.width = 2.0f;
    beam.start[0] = 10.0f;
    beam.start[1] = 10.0f;
    beam.end[0] = 10.0f;
    beam.end[1] = 30.0f;
    float cx, cy, angle, length, thickness;
    // 50 and 40 are taken off the beam's midpoint (10, 20) to give (-40, -20).
    EntitiesPass::laserTransform(beam, 50.0f, 40.0f, cx, cy, angle, length, thickness);
    EXPECT_FLOAT_EQ(cx, -40.0f);
    EXPECT_FLOAT_EQ(cy, -20.0f);
    EXPECT_FLOAT_EQ(angle, 1.5707964f);
    EXPECT_FLOAT_EQ(length, 20.0f);
    // The drawn beam is 1.2 times as thick as its width.
    EXPECT_FLOAT_EQ(thickness, 2.4f);
    EntitiesPass pass;
    EXPECT_FLOAT_EQ(length * pass.laserUVScale, 0.4f);
}

TEST(Rays, TheStripHasAPointEveryFiveCellsAndAtLeastFour)
{
    struct Case {
        float length;
        uint32_t points;
    };
    // The count is length / 5 rounded down, but at least 4: 24.9 stays at 4 and 25 gives 5. A ray
    // of length 0 still gets a valid strip.
    for (const Case& c : {Case{12, 4}, Case{0, 4}, Case{24.9f, 4}, Case{25, 5}, Case{100, 20}}) {
        RayInstance ray;
        ray.p1[0] = c.length; // a straight ray along x: p0 (0, 0), p1 = p2 = p3 (length, 0)
        ray.p2[0] = c.length;
        ray.p3[0] = c.length;
        std::vector<float> vertices;
        std::vector<uint16_t> indices;
        EXPECT_EQ(ray.buildStrip(0, 0, vertices, indices), c.points) << c.length;
        EXPECT_FLOAT_EQ(ray.length, c.length);
        // Each point has two vertices, one on each edge of the strip, with x, y and two texture
        // coordinates.
        EXPECT_EQ(vertices.size(), size_t(c.points) * 8u);
        EXPECT_EQ(indices.size(), size_t(c.points) * 6u - 6u) << "2 (n - 1) triangles";
        for (uint16_t index : indices) EXPECT_LT(index, 2u * c.points);
    }
}

TEST(Rays, TheStripGrowsToFullWidthOverItsTaperLength)
{
    RayInstance ray;
    ray.width = 2.0f;
    ray.startWidth = 0.4f;
    ray.taperLength = 30.0f;
    ray.p1[0] = 40.0f; // straight along x, 40 cells: 8 points (the curve's spacing is not even)
    ray.p2[0] = 40.0f;
    ray.p3[0] = 40.0f;
    std::vector<float> v;
    std::vector<uint16_t> i;
    const uint32_t n = ray.buildStrip(5.0f, 3.0f, v, i);
    ASSERT_EQ(n, 8u);
    // The y of one edge vertex less the y of the other is the full width at that point; this works
    // because the ray runs straight along x.
    auto halfWidthAt = [&](uint32_t point) { return (v[point * 8 + 1] - v[point * 8 + 5]) * 0.5f; };
    EXPECT_FLOAT_EQ(v[0], -5.0f) << "positions less the board's half size";
    EXPECT_FLOAT_EQ(v[1], -3.0f + 0.4f);
    EXPECT_FLOAT_EQ(halfWidthAt(0), 0.4f);
    // The curve's spacing is not even along its parameter; check against the distance walked.
    for (uint32_t p = 1; p < n; ++p) {
        // The first texture coordinate holds the distance walked times 0.01, so dividing gives
        // cells again. At 15 cells the half width is 15 / 30 * 0.6 + 0.4 = 0.7.
        const float along = v[p * 8 + 2] / 0.01f;
        const float expected = std::min(1.0f, along / 30.0f * 0.6f + 0.4f);
        EXPECT_NEAR(halfWidthAt(p), expected, 1e-4f) << "point " << p << " at " << along;
        EXPECT_FLOAT_EQ(v[p * 8 + 3], 0.0f);
        EXPECT_FLOAT_EQ(v[p * 8 + 7], 1.0f);
    }
    // Shows that the taper spans more than the first segment; a strip at full width from point 1
    // on would fail here.
    EXPECT_LT(halfWidthAt(1), 1.0f);
    EXPECT_FLOAT_EQ(halfWidthAt(n - 1), 1.0f);
}

TEST(Rays, TheCurvePassesThroughItsEnds)
{
    RayInstance ray;
    ray.p0[0] = 1.0f;
    ray.p1[1] = 10.0f;
    ray.p2[0] = 20.0f;
    ray.p2[1] = 10.0f;
    ray.p3[0] = 21.0f;
    float point[2], tangent[2];
    ray.bezierPoint(0.0f, point, tangent);
    EXPECT_FLOAT_EQ(point[0], 1.0f);
    EXPECT_FLOAT_EQ(point[1], 0.0f);
    ray.bezierPoint(1.0f, point, tangent);
    EXPECT_FLOAT_EQ(point[0], 21.0f);
    EXPECT_FLOAT_EQ(point[1], 0.0f);
    ray.bezierPoint(0.5f, point, tangent);
    // At the middle the two inner control points weigh 3 / 8 each, so the height is 0.375 * 10 +
    // 0.375 * 10 = 7.5.
    EXPECT_FLOAT_EQ(point[1], 7.5f);
    EXPECT_NEAR(tangent[0], 1.0f, 1e-6f) << "level at the top of the arc";
    // The length is the sum of the three legs between control points, about 40.1, and not the
    // length of the curve itself, which is shorter.
    EXPECT_FLOAT_EQ(ray.updateLength(), std::hypot(1.0f, 10.0f) + 20.0f + std::hypot(1.0f, 10.0f));
}

TEST(RayList, ARayIsListedOnceAndUnregisteringAnAbsentOneChangesNothing)
{
    EntitiesPass pass;
    RayInstance a, b;
    pass.registerRay(&a);
    pass.registerRay(&b);
    pass.registerRay(&a);
    // The repeated registration neither adds an entry nor changes the order.
    EXPECT_EQ(pass.getRays(), (std::vector<RayInstance*>{&a, &b}));
    pass.unregisterRay(&a);
    // The second call finds nothing to remove and must leave b in place.
    pass.unregisterRay(&a);
    EXPECT_EQ(pass.getRays(), (std::vector<RayInstance*>{&b}));
}

TEST(RayList, PhasesAdvanceByTheMaterialsSpeedsAndWrap)
{
    EntitiesPass pass;
    RayInstance ray;
    ray.material = "ghostbusters";
    pass.registerRay(&ray);
    pass.advancePhases(0.5f);
    EXPECT_FLOAT_EQ(ray.centrePhase, 0.75f);  // centre speed 1.5
    EXPECT_FLOAT_EQ(ray.envelopePhase, 0.3f); // envelope speed 0.6
    EXPECT_FLOAT_EQ(pass.getLaserPhase(), 0.5f);
    pass.advancePhases(0.5f);
    // 0.75 + 0.75 = 1.5 wraps to 0.5. The laser phase advances by the plain time step and reaches
    // exactly 1, which wraps to 0.
    EXPECT_NEAR(ray.centrePhase, 0.5f, 1e-6f);
    EXPECT_NEAR(pass.getLaserPhase(), 0.0f, 1e-6f);
}

TEST(GlowBlur, NineTapsOneTexelApartAcrossAndUp)
{
    // Nine x, y pairs: tap i sits at (i - 4) / size along the blur's axis, so the centre tap is
    // the pair at index 8, and the other axis stays 0.
    float across[18], up[18];
    GlowPass::offsets(512.0f, true, across);
    GlowPass::offsets(256.0f, false, up);
    EXPECT_FLOAT_EQ(across[0], -4.0f / 512.0f);
    EXPECT_FLOAT_EQ(across[8], 0.0f);
    EXPECT_FLOAT_EQ(across[16], 4.0f / 512.0f);
    EXPECT_FLOAT_EQ(up[1], -4.0f / 256.0f);
    EXPECT_FLOAT_EQ(up[17], 4.0f / 256.0f);
    for (int i = 0; i < 9; ++i) {
        EXPECT_FLOAT_EQ(across[2 * i + 1], 0.0f);
        EXPECT_FLOAT_EQ(up[2 * i], 0.0f);
    }
    float sum = 0.0f;
    for (float k : GlowPass::KERNEL) sum += k;
    // The weights add up to more than 1, so they brighten as well as blur: a flat 0.2 comes to
    // 0.38. Scaling them to a sum of 1 would dim the glow.
    EXPECT_FLOAT_EQ(sum, 1.9f);
}

} // namespace
