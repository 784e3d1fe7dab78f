// The per-frame numbers of the water, waves, sky-light, flare, point-sprite and mini-map
// passes, checked without drawing.
#include <gtest/gtest.h>

#include "render/passes/PassValues.h"

namespace {

using cocos2d::Vec2;
using cocos2d::Vec3;
using namespace passvalues;

// The phase moves by dt times speed and keeps only the fraction: 0.9 + 0.5 * 0.5 = 1.15 gives
// 0.15, and 0.25 + 10 gives 0.25 again.
TEST(PassPhases, RunAroundTheUnitInterval)
{
    EXPECT_FLOAT_EQ(advancePhase(0.0f, 0.5f, 0.25f), 0.125f);
    EXPECT_FLOAT_EQ(advancePhase(0.9f, 0.5f, 0.5f), 0.15f);
    EXPECT_FLOAT_EQ(advancePhase(0.5f, 0.0f, 1.0f), 0.5f) << "a paused frame passes dt 0";
    EXPECT_FLOAT_EQ(advancePhase(0.25f, 10.0f, 1.0f), 0.25f);
    for (float dt : {1e-9f, 1.0f / 60.0f, 7.5f, 1e30f}) {
        // Starts from the largest float below 1, where a tiny step may round up to exactly 1. The
        // result must still be below 1, and a huge step such as 1e30 must not leave the range
        // either.
        const float p = advancePhase(0.99999994f, dt, 1.0f);
        EXPECT_GE(p, 0.0f) << dt;
        EXPECT_LT(p, 1.0f) << dt;
    }
}

TEST(WaterValues, RayStrengthIsATriangleAndRaySizeFollowsTheZoom)
{
    const struct {
        // Strength is twice the phase up to 0.5 and twice the remainder after it: 0.75 gives 2 *
        // 0.25 = 0.5, and 0.999 gives 0.002. It meets 0 at both ends, so the wrap of the phase
        // causes no jump.
        float phase, strength;
    } phases[] = {{0.0f, 0.0f}, {0.25f, 0.5f}, {0.5f, 1.0f}, {0.75f, 0.5f}, {0.999f, 0.002f}};
    for (const auto& c : phases) EXPECT_NEAR(rayStrength(c.phase), c.strength, 1e-5f) << c.phase;

    EXPECT_FLOAT_EQ(raySize(0.5f, 0.5f, 4.0f), 1.0f) << "closest";
    EXPECT_FLOAT_EQ(raySize(4.0f, 0.5f, 4.0f), 0.0f) << "farthest";
    // The size falls linearly from the minimum to the maximum zoom: (4 - 2.25) / (4 - 0.5) = 0.5.
    EXPECT_FLOAT_EQ(raySize(2.25f, 0.5f, 4.0f), 0.5f);
    EXPECT_FLOAT_EQ(raySize(1.0f, 1.0f, 1.0f), 1.0f) << "no zoom range: no division by zero";
}

TEST(WavesValues, HeatShimmerStartsAtTheVeryHotTemperature)
{
    // A switch and not a ramp: the threshold itself counts as hot, and a temperature far above it
    // gives no more than 1.
    EXPECT_EQ(heatShimmer(400.0f, 400.0f), 1.0f);
    EXPECT_EQ(heatShimmer(399.99f, 400.0f), 0.0f);
    EXPECT_EQ(heatShimmer(1e6f, 400.0f), 1.0f);
    EXPECT_EQ(heatShimmer(0.0f, 0.0f), 1.0f) << "a board without the tweak shimmers at 0 and above";
    EXPECT_EQ(heatShimmer(-1.0f, 0.0f), 0.0f);
}

TEST(SkyLightValues, SunAtNoonAndMoonAtMidnight)
{
    // A visible board rectangle 100 wide and 50 high: hw = 50, h = 50.
    const SkyLight noon = skyLightPosition(0.5f, -50.0f, -25.0f, 50.0f, 25.0f);
    EXPECT_TRUE(noon.isDay);
    EXPECT_NEAR(noon.position.x, 0.0f, 1e-4f);
    EXPECT_NEAR(noon.position.y, 0.3f * 50.0f, 1e-4f);

    const SkyLight midnight = skyLightPosition(0.0f, -50.0f, -25.0f, 50.0f, 25.0f);
    EXPECT_FALSE(midnight.isDay);
    EXPECT_NEAR(midnight.position.x, 0.0f, 1e-4f);
    EXPECT_NEAR(midnight.position.y, 0.3f * 50.0f, 1e-4f) << "the moon takes the sun's place";

    // Morning: the sun rises on one side.
    const SkyLight morning = skyLightPosition(0.25f, -50.0f, -25.0f, 50.0f, 25.0f);
    // A quarter into the day the sun is at the rectangle's side edge, half its width from the
    // centre, and level with the bottom edge at -25. The absolute value accepts either side.
    EXPECT_NEAR(std::abs(morning.position.x), 50.0f, 1e-3f);
    EXPECT_NEAR(morning.position.y, -25.0f, 1e-3f);
}

TEST(ScatterValues, RaysFadeInOverTenSecondsAndTheSpriteHidesBelowTheView)
{
    float intensity = 0.0f;
    // 600 frames of a sixtieth are ten seconds at 0.1 per second. The tolerance allows for the
    // rounding that 600 additions pile up.
    for (int frame = 0; frame < 600; ++frame) intensity = scatterIntensity(intensity, 1.0f / 60.0f);
    EXPECT_NEAR(intensity, 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(scatterIntensity(0.0f, 5.0f), 0.5f);
    EXPECT_FLOAT_EQ(scatterIntensity(0.95f, 5.0f), 1.0f) << "stays at full";

    // At twice the minimum zoom the sprite is 40 cells, centred on the sky light + camera.
    const SkySprite sprite = scatterSprite(Vec3(10.0f, 20.0f, 0.0f), Vec2(5.0f, -5.0f), 2.0f, 1.0f, 1.0f);
    EXPECT_TRUE(sprite.drawn);
    EXPECT_FLOAT_EQ(sprite.size.x, 40.0f);
    // The offset is the sprite's corner: light plus camera, less half the size of 40. That gives
    // 10 + 5 - 20 = -5 here and 20 - 5 - 20 = -5 for y.
    EXPECT_FLOAT_EQ(sprite.offset.x, 10.0f + 5.0f - 20.0f);
    EXPECT_FLOAT_EQ(sprite.offset.y, 20.0f - 5.0f - 20.0f);
    EXPECT_TRUE(scatterSprite(Vec3(0.0f, -79.0f, 0.0f), Vec2(), 2.0f, 1.0f, 1.0f).drawn);
    // The limit is exclusive: at this zoom -79 is still drawn and -80 is not.
    EXPECT_FALSE(scatterSprite(Vec3(0.0f, -80.0f, 0.0f), Vec2(), 2.0f, 1.0f, 1.0f).drawn);
    EXPECT_FALSE(scatterSprite(Vec3(0.0f, 0.0f, 0.0f), Vec2(), 2.0f, 1.0f, 0.0f).drawn) << "not faded in yet";
}

TEST(ScatterValues, LightPositionOnScreenIsClampedToTheScreen)
{
    cocos2d::Mat4 view; // a 200 × 100 cell view centred on the origin
    // Scales 200 by 100 cells onto clip space, -1 to 1 on both axes; the function then maps that
    // onto 0 to 1.
    cocos2d::Mat4::createScale(2.0f / 200.0f, 2.0f / 100.0f, 1.0f, &view);
    const Vec2 centre = lightPositionOnScreen(view, Vec3(0.0f, 0.0f, 0.0f), Vec2());
    EXPECT_FLOAT_EQ(centre.x, 0.5f);
    EXPECT_FLOAT_EQ(centre.y, 0.5f);
    // The camera offset is added to the light before the view is applied: x = 40 + 10 = 50, times
    // 2 / 200 is 0.5 in clip space, which becomes 0.75 on screen. For y, 25 * 2 / 100 gives the
    // same.
    const Vec2 moved = lightPositionOnScreen(view, Vec3(40.0f, 0.0f, 0.0f), Vec2(10.0f, 25.0f));
    EXPECT_FLOAT_EQ(moved.x, 0.75f);
    EXPECT_FLOAT_EQ(moved.y, 0.75f);
    const Vec2 off = lightPositionOnScreen(view, Vec3(-1000.0f, 1000.0f, 0.0f), Vec2());
    EXPECT_FLOAT_EQ(off.x, 0.0f);
    EXPECT_FLOAT_EQ(off.y, 1.0f);
}

TEST(FlareValues, FadesInAtNoonAndOutInTheAfternoon)
{
    FlareFade f{0.0f, FLARE_FADE_SPEED, false};
    // Each result's intensity is fed into the next call, as a pass does from frame to frame. Half
    // a second adds 0.5, so a full fade takes one second.
    f = updateFlareFade(f.intensity, 12, 0.5f);
    EXPECT_FLOAT_EQ(f.intensity, 0.5f);
    EXPECT_TRUE(f.drawn);
    f = updateFlareFade(f.intensity, 12, 0.5f);
    EXPECT_FLOAT_EQ(f.intensity, 1.0f);
    f = updateFlareFade(f.intensity, 12, 3.0f);
    EXPECT_FLOAT_EQ(f.intensity, 1.0f) << "stays at 1";
    EXPECT_EQ(updateFlareFade(0.0f, 0, 0.25f).intensity, 0.25f) << "midnight";
    EXPECT_EQ(updateFlareFade(0.0f, 24, 0.25f).intensity, 0.25f);

    // At hour 15 the direction turns: fade becomes negative and 1 - 0.5 leaves 0.5, which is still
    // drawn. The next half second reaches exactly 0, and drawing stops.
    f = updateFlareFade(f.intensity, 15, 0.5f);
    EXPECT_FLOAT_EQ(f.intensity, 0.5f);
    EXPECT_FLOAT_EQ(f.fade, -FLARE_FADE_SPEED);
    EXPECT_TRUE(f.drawn);
    f = updateFlareFade(f.intensity, 15, 0.5f);
    EXPECT_EQ(f.intensity, 0.0f);
    EXPECT_FALSE(f.drawn) << "faded out: nothing drawn";
    f = updateFlareFade(f.intensity, 15, 0.5f);
    EXPECT_EQ(f.intensity, 0.0f) << "does not go below 0";
    EXPECT_FALSE(f.drawn);
}

TEST(FlareValues, ThirteenElementsStepTowardTheViewAndWalkTheStrip)
{
    const Vec2 light(-0.5f, 0.5f);
    const Vec2 target(0.0f, 0.0f);
    const Vec2 element(0.1f, 0.2f);
    const auto chain = flareChain(light, target, element);
    // Light and target are first mapped from -1..1 to 0..1, so -0.5 becomes 0.25 and 0 becomes
    // 0.5. One step is then 0.25 / 13 * 4 = 1/13, and thirteen of them cover 1: the last element
    // is centred at x = 0.5, the light's mirror image across the target.
    const float stepX = (0.5f - 0.25f) / 13.0f * 4.0f;
    const float stepY = (0.5f - 0.75f) / 13.0f * 4.0f;
    const float levels[3] = {0.6f, 0.9f, 0.3f};
    for (int j = 0; j < 13; ++j) {
        EXPECT_FLOAT_EQ(chain[size_t(j)].uvX, float(j) * 0.07692308f) << j;
        // The factor j + 1 puts the first element one step away from the light and not on it.
        // Subtracting half the element's size, 0.05 and 0.1, turns the centre into a corner.
        EXPECT_NEAR(chain[size_t(j)].offset.x, light.x + float(j + 1) * stepX - 0.05f, 1e-5f) << j;
        EXPECT_NEAR(chain[size_t(j)].offset.y, light.y + float(j + 1) * stepY - 0.1f, 1e-5f) << j;
        // Visibility repeats every three elements, while uvX moves on by a thirteenth of the strip
        // for each.
        EXPECT_FLOAT_EQ(chain[size_t(j)].visibility, levels[j % 3]) << j;
    }
    EXPECT_FLOAT_EQ(chain[0].uvX, 0.0f);
    EXPECT_FLOAT_EQ(chain[1].uvX, 0.07692308f);
    EXPECT_FLOAT_EQ(chain[12].uvX, 0.92307696f);
}

TEST(SpriteValues, FrameFollowsTheAgeAndColourTheLife)
{
    SpriteState s;
    s.x = 30.0f;
    s.y = 12.0f;
    s.age = 0.25f;
    s.lifetime = 0.5f;
    s.frameDuration = 0.1f;
    s.frameCount = 2;
    s.animation = 3;
    s.startRed = 1.0f, s.startGreen = 0.5f, s.startBlue = 0.0f;
    s.endRed = 0.0f, s.endGreen = 0.5f, s.endBlue = 1.0f;
    s.rotation = 0.7f;
    s.size = 0.25f;
    const SpriteLook look{0.25f, 0.125f, 1.0f, 0.2f};
    const SpriteVertex v = spriteVertex(s, look, 40.0f, 20.0f);
    // Positions are taken relative to the centre of a 40 by 20 board: 30 - 20 = 10 and 12 - 10 =
    // 2.
    EXPECT_FLOAT_EQ(v.x, 10.0f);
    EXPECT_FLOAT_EQ(v.y, 2.0f);
    EXPECT_FLOAT_EQ(v.u, 0.0f) << "floor(2.5) = 2, 2 mod 2 = 0";
    // The animation picks the row of the sheet: row 3 at 0.125 each.
    EXPECT_FLOAT_EQ(v.v, 3 * 0.125f);
    // Half-way through its life: the means of the colours and of the material's alphas.
    EXPECT_FLOAT_EQ(v.r, 0.5f);
    EXPECT_FLOAT_EQ(v.g, 0.5f);
    EXPECT_FLOAT_EQ(v.b, 0.5f);
    EXPECT_FLOAT_EQ(v.a, 0.6f);
    EXPECT_FLOAT_EQ(v.rotation, 0.7f);
    EXPECT_FLOAT_EQ(v.size, 0.25f);

    // floor(0.35 / 0.1) = 3, and 3 mod 2 = 1, one frame width of 0.25 into the sheet.
    s.age = 0.35f;
    EXPECT_FLOAT_EQ(spriteVertex(s, look, 40.0f, 20.0f).u, 0.25f) << "frame 1";
    s.frameDuration = 0.0f;
    EXPECT_FLOAT_EQ(spriteVertex(s, look, 40.0f, 20.0f).u, 0.0f) << "no frame time: the first frame";
    // The duration is restored first, so the zero frame count is tested by itself: it must not
    // reach the modulo, just as the zero duration must not reach the division.
    s.frameDuration = 0.1f;
    s.frameCount = 0;
    EXPECT_FLOAT_EQ(spriteVertex(s, look, 40.0f, 20.0f).u, 0.0f);
}

TEST(MiniMapValues, KeepsTheMapsAspectInsideTheWidget)
{
    // The map's longer side takes the area's full extent and the other follows from the aspect:
    // 200 by 100 in 120 by 120 gives 120 wide and 120 * 100 / 200 = 60 high. The last case gives
    // 300 * 512 / 1024 = 150, which is more than the area's height of 100, as only the longer side
    // is fitted.
    const struct {
        float tw, th, areaW, areaH, qw, qh;
    } cases[] = {
        {200, 100, 120, 120, 120, 60},
        {100, 200, 120, 120, 60, 120},
        {64, 64, 120, 80, 80, 120}, // square: h wide and w high
        {1024, 512, 300, 100, 300, 150},
    };
    for (const auto& c : cases) {
        const MapQuad q = miniMapQuad(c.tw, c.th, 1000.0f, 600.0f, c.areaW, c.areaH, 1152.0f, 648.0f);
        EXPECT_FLOAT_EQ(q.size.x, c.qw) << c.tw << "x" << c.th;
        EXPECT_FLOAT_EQ(q.size.y, c.qh) << c.tw << "x" << c.th;
        // The quad is centred on the widget at (1000, 600), measured from the middle of a 1152 by
        // 648 screen. In the first case x = 1000 - 576 - 60 = 364 and y = 600 - 324 - 30 = 246.
        EXPECT_FLOAT_EQ(q.offset.x, 1000.0f - 576.0f - c.qw / 2) << c.tw << "x" << c.th;
        EXPECT_FLOAT_EQ(q.offset.y, 600.0f - 324.0f - c.qh / 2) << c.tw << "x" << c.th;
    }
}

} // namespace
