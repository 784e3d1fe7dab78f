// The cloud layer of the weather field and the geometry and images of lightning bolts.
#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "base/Director.h"
#include "foundation/ConfigManager.h"
#include "foundation/JSONNode.h"
#include "foundation/Random.h"
#include "foundation/ThreadsManager.h"
#include "pictures/DataTexture.h"
#include "world/BoardHost.h"
#include "world/BoardPasses.h"
#include "world/BoardView.h"
#include "world/GameBoard.h"
#include "world/WeatherField.h"

namespace {

// M_PI is not part of standard C++, so the value is written out here; the branch angles below
// derive from it.
constexpr double kPi = 3.14159265358979323846;

// A missing key gives the fallback, so every rendering setting read through here is optional.
float setting(const char* path, float fallback)
{
    const qz::tools::JSONNode* node = ConfigManager::get(path);
    return node != nullptr ? static_cast<float>(node->as_double()) : fallback;
}

// Turns an integer draw into a fraction: 16383 gives about 0.5 and 32767 gives exactly 1, so the
// upper end is included.
float drawUnit()
{
    return static_cast<float>(qz::tools::rand()) / 32767.0f;
}

// Colours of the bolt images (red, green, blue, alpha).
constexpr uint32_t kTransparent = DataTexture::rgba(0, 0, 0, 0);
constexpr uint32_t kGlowCore = DataTexture::rgba(255, 255, 255, 255);
// Same white as the core but with alpha 0, so that the two ends of the glow differ in opacity
// alone.
constexpr uint32_t kGlowEdge = DataTexture::rgba(255, 255, 255, 0);
constexpr uint32_t kTrunk = DataTexture::rgba(164, 164, 255, 220);
constexpr uint32_t kTrunkEdge = DataTexture::rgba(64, 64, 255, 0);
constexpr uint32_t kBranch = DataTexture::rgba(132, 132, 255, 220);

// Each round replaces a segment by two halves and one branch, so five rounds turn the first line
// into 3^5 = 243 segments. One more round would triple that.
constexpr int kBoltIterations = 5;
constexpr float kBoltDisplacement = 0.125f;
constexpr float kBranchLength = 0.65f;
// Radians: a branch leaves its parent at 45 to 67.5 degrees, to either side.
constexpr float kBranchAngleMin = float(kPi / 4.0);
constexpr float kBranchAngleMax = float(3.0 * kPi / 8.0);
// Counted in cells, not pixels: 6 cells are 12 pixels, which leaves room for the strike disc of
// radius 6 pixels at the very edge of a bolt.
constexpr int32_t kBoltMargin = 6;
constexpr int32_t kBoltPixelsPerCell = 2;
constexpr int32_t kStrikeGlowRadius = 6;

} // namespace

// ---------------------------------------------------------------------------------------
// Layer set-up and dynamics

void WeatherField::setupClouds()
{
    brightnessLowerBound = setting("rendering/clouds-brightness-max", 1.0f);
    brightnessUpperBound = setting("rendering/clouds-brightness-min", 0.0f);
    timeScale = setting("rendering/clouds-time-scale", 1.0f);
    softness = setting("rendering/clouds-softness", 0.05f);
    brightness = setting("rendering/clouds-brightness", 1.0f);
    scale = setting("rendering/clouds-scale", 0.035f);
    changeSpeed = setting("rendering/clouds-change-speed", 1.0f);
    badWeatherThreshold = setting("rendering/clouds-bad-weather-threshold", 100.0f);
    badWeatherMaximum = setting("rendering/clouds-bad-wheather-max-level", 600.0f);

    // Sizes are clamped at 0 so that the size_t conversion below cannot turn a negative width into
    // a huge allocation. The layer has half as many rows as the board: a height of 101 gives 50.
    cloudColumns = std::max(boardWidth, 0);
    cloudRows = std::max(static_cast<int32_t>(float(boardHeight) * 0.5f), 0);
    noiseWidth = 256;
    noiseHeight = 256;
    cover = 0.0f;
    // The top row stands for "no dense cloud in this column"; cloudJob resets to the same value.
    cloudBottom.assign(size_t(cloudColumns), cloudRows - 1);
    cloudThreshold = 0.5f;
    // In the coarsest noise layer one row moves scale table entries and one column a quarter of
    // that, so cloud shapes come out about four times as wide as they are high. Both factors need
    // cloudRows and cloudColumns to be set first.
    noiseScaleY = float(cloudRows) * scale / 256.0f;
    noiseScaleX = float(cloudColumns) * scale / 256.0f * 0.25f;
    cloudImage = DataTexture::create(cloudColumns, cloudRows);
    cloudTime = 0.0f;
    fillNoiseTable(std::random_device{}());
}

// Needs noiseWidth and noiseHeight to be set. The same seed fills the table with the same values
// again.
void WeatherField::fillNoiseTable(uint32_t seed)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    noiseTable.resize(size_t(noiseWidth) * size_t(noiseHeight));
    for (float& value : noiseTable) {
        value = unit(generator) * 255.0f;
        // A float draw can round up to 1; the table stays below 255.
        if (value >= 255.0f) {
            value = std::nextafter(255.0f, 0.0f);
        }
    }
}

void WeatherField::updateClouds()
{
    updateClouds(cocos2d::Director::getInstance()->getDeltaTime());
}

void WeatherField::updateClouds(float frameTime)
{
    // Only the mode in play can pause its board; a board that is not in play never pauses.
    if (board != nullptr && board->getHost().isPaused()) {
        return;
    }
    // A disabled layer drops its state at once instead of fading, so clouds build up from nothing
    // when it is enabled again.
    if (!enabled) {
        cover = 0.0f;
        brightness = 0.0f;
        cloudTime = 0.0f;
        return;
    }
    // Moves cover a fraction of the way to its target each frame, faster the further away it is.
    // With humidity 300, maximum 600, speed 1, cover 0 and a frame of 0.1 s, cover becomes 0.1 *
    // 0.5 = 0.05. The clamp also holds it at 1 when humidity exceeds the maximum.
    cover = std::clamp(cover + changeSpeed * frameTime * (humidity / badWeatherMaximum - cover), 0.0f, 1.0f);
    const float b = brightness + frameTime * ((humidity - badWeatherThreshold) / badWeatherMaximum - brightness);
    brightness = std::max(std::min(b, brightnessUpperBound), brightnessLowerBound);
    // While the sky is clear the clock restarts every frame, so the drift of a new cloud cover
    // begins near zero.
    if (cover <= 0.0f) {
        cloudTime = 0.0f;
    }
    cloudTime += frameTime;
}

// ---------------------------------------------------------------------------------------
// Image refresh

void WeatherField::refreshClouds()
{
    const BoardView* camera = board != nullptr ? board->getCamera() : nullptr;
    if (camera != nullptr) {
        refreshClouds(camera->getVisibleCellRect());
    }
}

void WeatherField::refreshClouds(const CellRect& visible)
{
    if (cloudColumns <= 0 || cloudRows <= 0 || !cloudImage) {
        return;
    }
    const int32_t x0 = std::max(visible.x0, 0);
    const int32_t x1 = std::min(visible.x1, cloudColumns - 1);
    const int32_t y0 = 0;
    // Subtracting cloudRows turns a board row into an image row, and one row is added as reserve.
    // With 50 cloud rows, a view up to row 80 refreshes rows 0 to 31, and a view up to row 40
    // still refreshes rows 0 and 1.
    const int32_t y1 = std::min(std::max(visible.y1 - cloudRows, 0) + 1, cloudRows - 1);
    // The workers read their rectangle from this member, so it must be complete before they start.
    cloudRect[0] = x0;
    cloudRect[1] = y0;
    cloudRect[2] = x1;
    cloudRect[3] = y1;
    // The view lies beside the board. Past this check both bounds are at least 0, which the
    // unsigned conversion in cloudJob relies on.
    if (x1 < x0) {
        return;
    }
    cloudImage->setWindow(x0, y0, x1, y1);
    boardpasses::runOnWorkers([this](uint8_t worker, uint8_t count) { cloudJob(worker, count); });
    // Once, after every worker is done: the workers only write pixels.
    cloudImage->setDirty(true);
}

// Workers split the rectangle by columns, not rows. Each one therefore writes its own entries of
// cloudBottom and its own pixels, and no lock is needed; cover, brightness and cloudTime are only
// read.
void WeatherField::cloudJob(uint8_t worker, uint8_t count)
{
    const int32_t x0 = cloudRect[0];
    const int32_t y0 = cloudRect[1];
    const int32_t x1 = cloudRect[2];
    const int32_t y1 = cloudRect[3];
    uint32_t begin = 0;
    uint32_t end = 0;
    ThreadsManager::computeRangeInclusive(uint32_t(x0), uint32_t(x1), worker, count, begin, end);
    if (begin >= end) {
        return;
    }
    // Only refreshed columns are reset; those outside the view keep their last value.
    for (uint32_t x = begin; x < end; ++x) {
        cloudBottom[x] = cloudRows - 1;
    }
    // Cover 0 to 1 becomes a density of 0.3 to 0.8.
    const float m = cover * 0.5f + 0.3f;
    const float rows = float(cloudRows);
    const float columns = float(cloudColumns);
    for (int32_t r = y0; r <= y1; ++r) {
        const float h = float(r) / rows;
        const float l = h - 0.5f;
        // Density rises along a parabola from 0 at the lowest row to its full value at half
        // height, then stays level. At cover 1 the upper half has 0.9 * 0.8 = 0.72, so noise above
        // 0.28 shows there; at row 0 the threshold is 1.
        const double base = l < 0.0f ? (0.9 - 3.6 * double(l) * double(l)) * double(m) : 0.9 * double(m);
        const float thr = static_cast<float>(1.0 - base);
        // Width of the soft edge above the threshold, cut off at noise 1. Softness 0.05 and
        // threshold 0.28 give 0.1, so noise of 0.33 is halfway in.
        const float range = std::min(1.0f, 2.0f * softness + thr) - thr;
        const float rowY = noiseScaleY * h + cloudTime * 0.00002f * timeScale;
        const float bright = brightness * h + 0.4f;
        for (uint32_t x = begin; x < end; ++x) {
            const float colX = float(x) / columns * noiseScaleX + cloudTime * 0.00004f * timeScale;
            const float n = sampleCloudNoise(colX, rowY);
            // A range of 0 (no softness at the top of the scale) gives a hard edge.
            const float ratio = range > 0.0f ? (n - thr) / range : (n > thr ? 1.0f : 0.0f);
            const float a = std::max(std::min(ratio, 1.0f), 0.0f);
            // Smoothstep: 0, 0.5 and 1 stay as they are while 0.25 drops to about 0.16, which
            // rounds off both ends of the fade.
            const float alpha = (3.0f - 2.0f * a) * a * a;
            // Denser noise is darkened by up to a fifth. The factor alpha makes the grey
            // premultiplied, so it must not be multiplied by alpha again later.
            const float v = std::clamp((1.0f - 0.2f * n) * bright, 0.0f, 1.0f) * alpha;
            if (v > cloudThreshold) {
                // Keeps the lowest row whose premultiplied grey, not its alpha, passes the
                // threshold; a thick but dark cloud may not count.
                cloudBottom[x] = std::min(cloudBottom[x], r);
            }
            const auto grey = static_cast<uint8_t>(v * 255.0f);
            cloudImage->at(int32_t(x), r) = DataTexture::rgba(grey, grey, grey, static_cast<uint8_t>(alpha * 255.0f));
        }
    }
}

// Sums four layers of bilinearly interpolated table noise, each three times finer and half as
// strong as the one before. The result lies between 0 and 1.
float WeatherField::sampleCloudNoise(float x, float y) const
{
    const float e = cloudTime * 0.00015f * timeScale;
    float gx = x + e;
    float gy = y + e;
    float amplitude = 0.5f;
    float total = 0.0f;
    float weight = 0.0f;
    for (int octave = 0; octave < 4; ++octave) {
        // The time shift e is added anew in each layer while gx triples, so layers slide against
        // one another and clouds change shape as they drift.
        const float X = (e + gx) * 256.0f;
        const float Y = (e + gy) * 256.0f;
        // Splits into table entry and fraction: 10.25 gives entry 10 and weight 0.25. Truncation
        // equals rounding down only for coordinates of 0 or more.
        const auto i = static_cast<int64_t>(X);
        const auto j = static_cast<int64_t>(Y);
        const float fx = X - float(i);
        const float fy = Y - float(j);
        const float p00 = noiseAt(i, j);
        const float p01 = noiseAt(i, j + 1);
        const float p10 = noiseAt(i + 1, j);
        const float p11 = noiseAt(i + 1, j + 1);
        const float s0 = p00 + (p10 - p00) * fx;
        const float s1 = p01 + (p11 - p01) * fx;
        total += (s0 + (s1 - s0) * fy) * amplitude;
        weight += amplitude;
        gx *= 3.0f;
        gy *= 3.0f;
        amplitude *= 0.5f;
    }
    // The weights add up to 0.9375; dividing by them and by the table's 255 scales the sum to the
    // unit range.
    return total / weight / 255.0f;
}

// ---------------------------------------------------------------------------------------
// Lightning bolts

std::vector<BoltSegment> WeatherField::generateBolt(const Vec2f& a, const Vec2f& b)
{
    // Largest sideways shift of a split point: an eighth of the bolt's length, halved after each
    // round. A bolt of 80 cells uses 10, 5, 2.5, 1.25 and 0.625.
    float offset = std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y)) * kBoltDisplacement;
    std::vector<BoltSegment> segments{BoltSegment{a.x, a.y, b.x, b.y, 1}};
    int branches = 1;
    for (int iteration = 0; iteration < kBoltIterations; ++iteration) {
        bool flip = qz::tools::rand() < 16383;
        std::vector<BoltSegment> next;
        next.reserve(segments.size() * 3);
        for (const BoltSegment& s : segments) {
            // The split lies between a quarter and half of the way along, so the second piece is
            // never the shorter one before the shift.
            const float t = drawUnit() * 0.25f + 0.25f;
            float mx = s.x0 * (1.0f - t) + s.x1 * t;
            float my = s.y0 * (1.0f - t) + s.y1 * t;
            float nx = -(s.y1 - s.y0);
            float ny = s.x1 - s.x0;
            const float length = std::sqrt(nx * nx + ny * ny);
            // A segment of no length has no direction; skipping the division avoids NaN
            // coordinates, which would spread to all its descendants.
            if (length > 1.1920929e-7f) {
                nx /= length;
                ny /= length;
            }
            float o = drawUnit() * offset;
            if (flip) {
                o = -o;
            }
            mx += nx * o;
            my += ny * o;
            // Both pieces keep the level and the outer end points, so the level 1 segments always
            // form one unbroken path from a to b.
            next.push_back(BoltSegment{s.x0, s.y0, mx, my, s.level});
            next.push_back(BoltSegment{mx, my, s.x1, s.y1, s.level});
            for (int k = 0; k < branches; ++k) {
                float angle = drawUnit() * (kBranchAngleMax - kBranchAngleMin) + kBranchAngleMin;
                if (qz::tools::rand() < 16383) {
                    angle = -angle;
                }
                const float dx = s.x1 - mx;
                const float dy = s.y1 - my;
                // Rotates the rest of the segment, from the split point to its end, by the angle
                // and shortens it to 65 percent: 10 cells left give a branch of 6.5.
                const float ex = mx + (dx * std::cos(angle) - dy * std::sin(angle)) * kBranchLength;
                const float ey = my + (dx * std::sin(angle) + dy * std::cos(angle)) * kBranchLength;
                next.push_back(BoltSegment{mx, my, ex, ey, s.level + 1});
            }
            flip = false;
        }
        segments = std::move(next);
        offset *= 0.5f;
        branches = static_cast<int>(float(branches) * 1.25f);
    }
    return segments;
}

void WeatherField::drawBolt(const std::vector<BoltSegment>& segments, const Vec2f& end, LightningBolt& bolt)
{
    float minX = end.x;
    float minY = end.y;
    float maxX = end.x;
    float maxY = end.y;
    // Without segments the box shrinks to the strike point, so the disc is still drawn.
    if (!segments.empty()) {
        minX = maxX = segments.front().x0;
        minY = maxY = segments.front().y0;
    }
    for (const BoltSegment& s : segments) {
        minX = std::min({minX, s.x0, s.x1});
        minY = std::min({minY, s.y0, s.y1});
        maxX = std::max({maxX, s.x0, s.x1});
        maxY = std::max({maxY, s.y0, s.y1});
    }
    const auto originX = static_cast<int32_t>(minX - float(kBoltMargin));
    const auto originY = static_cast<int32_t>(minY - float(kBoltMargin));
    // For x from 10 to 20 this is (10 + 1 + 12) * 2 = 46 pixels with the origin at cell 4, and x =
    // 20 lands on pixel 32. Both images share size and origin, so they overlay exactly.
    const auto width = static_cast<int32_t>((maxX - minX + 1.0f + 2.0f * kBoltMargin) * kBoltPixelsPerCell);
    const auto height = static_cast<int32_t>((maxY - minY + 1.0f + 2.0f * kBoltMargin) * kBoltPixelsPerCell);

    bolt.originX = float(originX);
    bolt.originY = float(originY);
    bolt.life = 1.0f;
    bolt.glow = DataTexture::create(width, height);
    bolt.color = DataTexture::create(width, height);
    bolt.glow->fill(kTransparent);
    bolt.color->fill(kTransparent);

    auto pixelOf = [&](float v, int32_t origin) {
        return static_cast<int32_t>((v - float(origin)) * kBoltPixelsPerCell);
    };
    const int32_t cx = pixelOf(end.x, originX);
    const int32_t cy = pixelOf(end.y, originY);
    bolt.glow->drawDisc(cx, cy, kStrikeGlowRadius, kGlowCore, kGlowEdge);
    bolt.color->drawDisc(cx, cy, kStrikeGlowRadius, kTrunk, kTrunkEdge);

    for (const BoltSegment& s : segments) {
        const int32_t x0 = pixelOf(s.x0, originX);
        const int32_t y0 = pixelOf(s.y0, originY);
        const int32_t x1 = pixelOf(s.x1, originX);
        const int32_t y1 = pixelOf(s.y1, originY);
        bolt.glow->drawLine(x0, y0, x1, y1, kGlowCore);
        // The trunk is brightest; every branch, down to the last iteration's, is one shade.
        bolt.color->drawLine(x0, y0, x1, y1, s.level == 1 ? kTrunk : kBranch);
    }
    // Comes after all drawing, so disc and lines are multiplied exactly once.
    bolt.glow->premultiplyAlpha();
}
