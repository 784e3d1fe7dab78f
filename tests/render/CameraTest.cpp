/*
 * Tests the camera's zoom limits, movement, coordinate conversions and saved state, then the
 * layout scale and some line geometry. Camera positions are in board cells measured from the
 * board's centre, so (0, 0) on a board of 400 x 150 is cell (200, 75). Zoom and visible width are
 * tied by width = reference width / zoom, and positions are clamped to keep the view inside the
 * restriction, which is the whole board by default. Because that clamp depends on the current
 * zoom, tests set the zoom before the position. The widths come from the shared configuration and
 * must be set before a camera is built.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "entities/Entity.h"
#include "foundation/ConfigManager.h"
#include "foundation/JSONNode.h"
#include "foundation/Random.h"
#include "render/Geometry.h"
#include "render/KRVASpectRatio.h"
#include "render/KRVCamera.h"
#include "support/RenderingConfig.h"

using cocos2d::Vec2;
using qz::tools::JSONNode;

namespace {

class Camera : public ::testing::Test {
protected:
    // The configuration is shared by the whole process, so it is cleared on both sides of a test
    // to keep one test's widths out of the next.
    void SetUp() override { ConfigManager::clearForTesting(); }
    void TearDown() override { ConfigManager::clearForTesting(); }

    // A camera of the given widths over a board, with a 1600 x 900 viewport.
    std::unique_ptr<KRVCamera> make(float reference, float minWidth, float maxWidth, uint32_t w, uint32_t h)
    {
        // The camera derives its zoom limits from these widths together with the viewport's shape
        // and the board's size, so they are in place before the other two are set.
        testsupport::setCameraWidths(reference, minWidth, maxWidth);
        auto camera = std::make_unique<KRVCamera>();
        camera->setViewport(0.0f, 0.0f, 1600.0f, 900.0f);
        camera->setBoardSize(w, h);
        return camera;
    }

    // The usual camera of these tests: 100 cells at zoom 1, 400 x 150 cells of board.
    std::unique_ptr<KRVCamera> standard() { return make(100.0f, 300.0f, 20.0f, 400, 150); }
};

void expectNear(const Vec2& actual, const Vec2& expected, float tolerance, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

TEST_F(Camera, ZoomLimitsFollowTheWidthsTheRestrictionAndTheViewShape)
{
    // minWidth belongs to the minimum zoom and is therefore the larger number: 100 / 300 gives
    // zoom 0.333, and maxWidth gives 100 / 20 = 5. The board can narrow the widest view: 150 cells
    // of height at 16:9 allow 150 * 16 / 9 = 266.7 cells across, so the minimum zoom becomes 100 /
    // 266.7 = 0.375.
    struct Case {
        const char* name;
        float reference, minWidth, maxWidth;
        uint32_t w, h;
        float minZoom, maxZoom, widestWidth;
    };
    const Case cases[] = {
        // 16:9 over 400 x 150: the board's height limits the widest view to 266.7 cells.
        {"height bound", 100, 300, 20, 400, 150, 0.375f, 5.0f, 266.6667f},
        {"configured bound", 100, 300, 20, 1000, 1000, 1.0f / 3.0f, 5.0f, 300.0f},
        {"narrow board", 100, 300, 20, 50, 400, 2.0f, 5.0f, 50.0f},
        // Widths given the wrong way round pin the zoom: both limits come from the smaller.
        {"swapped widths", 320, 96, 1200, 1000, 500, 3.3333333f, 3.3333333f, 96.0f},
        // Without configuration the limits keep their defaults instead of dividing by zero.
        {"no configuration", 0, 0, 0, 400, 150, 1.0f, 1000.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto camera = make(c.reference, c.minWidth, c.maxWidth, c.w, c.h);
        EXPECT_NEAR(camera->getMinZoom(), c.minZoom, 1e-4f);
        EXPECT_NEAR(camera->getMaxZoom(), c.maxZoom, 1e-4f);
        EXPECT_NEAR(camera->getZoomWidths().x, c.widestWidth, 1e-3f);
        EXPECT_GE(camera->getZoom(), std::min(c.minZoom, c.maxZoom) - 1e-5f);
        EXPECT_TRUE(std::isfinite(camera->getPosition().x) && std::isfinite(camera->getPosition().y));

        // Zooms far outside the limits are clamped to the nearer one, and 0 is accepted as input.
        camera->setZoom(1e6f);
        EXPECT_NEAR(camera->getZoom(), std::max(c.minZoom, c.maxZoom), 1e-3f);
        camera->setZoom(0.0f);
        EXPECT_NEAR(camera->getZoom(), std::min(c.minZoom, c.maxZoom), 1e-4f);
    }
}

TEST_F(Camera, ARestrictionSmallerThanTheViewRaisesTheZoomAndHoldsTheViewInside)
{
    auto camera = standard();
    // Start from the widest view, so that the restriction has to raise the current zoom and not
    // just the limit.
    camera->setZoom(camera->getMinZoom());
    EXPECT_NEAR(camera->getVisibleWidth(), 266.6667f, 1e-3f);

    camera->setRestrictionMinX(100.0f);
    camera->setRestrictionMaxX(200.0f);
    camera->setRestrictionMinY(0.0f);
    camera->setRestrictionMaxY(50.0f);
    // 100 x 50 cells at 16:9: the height decides, 88.9 cells across.
    EXPECT_NEAR(camera->getMinZoom(), 1.125f, 1e-4f);
    EXPECT_NEAR(camera->getZoom(), 1.125f, 1e-4f);

    // At zoom 1.125 the view is exactly 50 cells high, so its lower and upper edges are fixed
    // wherever the camera aims. It is 88.9 cells wide within 100, which leaves 11.1 cells to move
    // sideways; hence only bounds for left and right.
    for (const Vec2& aim : {Vec2(-1000, -1000), Vec2(1000, 1000), Vec2(-50, -50), Vec2(0, 0)}) {
        camera->setPosition(aim);
        const ViewRect seen = camera->getVisibleBoardRect();
        EXPECT_GE(seen.left, 100.0f - 1e-3f) << aim.x;
        EXPECT_LE(seen.right, 200.0f + 1e-3f) << aim.x;
        EXPECT_NEAR(seen.bottom, 0.0f, 1e-3f) << aim.y;
        EXPECT_NEAR(seen.top, 50.0f, 1e-3f) << aim.y;
    }

    camera->clearRestrictions();
    EXPECT_NEAR(camera->getMinZoom(), 0.375f, 1e-4f);
    // Clearing does not leave the restriction empty: it becomes the full board again, and the
    // minimum zoom drops back with it.
    const KRVCamera::Restriction& all = camera->getRestriction();
    EXPECT_EQ(all.maxX, 400.0f);
    EXPECT_EQ(all.maxY, 150.0f);
}

TEST_F(Camera, PansAndZoomsEaseInAndOut)
{
    auto camera = standard();
    camera->setZoom(5.0f); // 20 x 11.25 cells: room to move
    camera->setPosition(Vec2(0, 0));

    camera->panTo(Vec2(40, 10), 1.0f);
    EXPECT_TRUE(camera->isPanning());
    // The curve is slow at both ends. A quarter of the time gives 4 * 0.25^3 = 1/16 of the way: 40
    // / 16 = 2.5 and 10 / 16 = 0.625.
    camera->update(0.25f);
    expectNear(camera->getPosition(), Vec2(2.5f, 0.625f), 1e-4f, "a sixteenth of the way after a quarter");
    camera->update(0.25f);
    expectNear(camera->getPosition(), Vec2(20.0f, 5.0f), 1e-4f, "half way after half the time");
    camera->update(0.5f);
    expectNear(camera->getPosition(), Vec2(40.0f, 10.0f), 1e-4f, "there at the end");
    EXPECT_FALSE(camera->isPanning());

    // With a duration of 0 the camera is moved inside the call, so no update is needed to see the
    // result.
    camera->panTo(Vec2(-30, 0), 0.0f);
    expectNear(camera->getPosition(), Vec2(-30.0f, 0.0f), 1e-5f, "no duration: at once");

    camera->zoomTo(1.0f, 2.0f);
    // Half the time gives half the change: from 5 to 1, that is 3.
    camera->update(1.0f);
    EXPECT_NEAR(camera->getZoom(), 3.0f, 1e-4f);
    camera->update(1.0f);
    EXPECT_NEAR(camera->getZoom(), 1.0f, 1e-4f);
    EXPECT_FALSE(camera->isZooming());

    // A pan towards the edge stops at the restriction.
    camera->panTo(Vec2(1000, 0), 0.5f);
    camera->update(0.5f);
    EXPECT_NEAR(camera->getVisibleBoardRect().right, 400.0f, 1e-3f);
}

TEST_F(Camera, ScreenAndBoardPointsConvertBothWays)
{
    auto camera = standard();
    struct Case {
        float zoom;
        Vec2 aim;
    };
    for (const Case& c : {Case{1.0f, Vec2(0, 0)}, Case{2.0f, Vec2(-120, 30)}, Case{5.0f, Vec2(150, -60)}}) {
        camera->setZoom(c.zoom);
        camera->setPosition(c.aim);
        // setPosition may clamp the aim, so the checks use the position the camera really took.
        // Adding getCentre() turns it into board cells.
        const Vec2 at = camera->getPosition();
        SCOPED_TRACE(c.zoom);
        expectNear(camera->screenToWorld(Vec2(800, 450)), at + camera->getCentre(), 1e-3f, "the screen centre");
        expectNear(camera->worldToScreen(at + camera->getCentre()), Vec2(800, 450), 1e-2f, "and back");
        for (const Vec2& pixel : {Vec2(0, 0), Vec2(1599, 10), Vec2(321, 877)}) {
            expectNear(camera->worldToScreen(camera->screenToWorld(pixel)), pixel, 2e-2f, "round trip");
        }
        // One pixel is reference width / zoom / 1600 cells.
        const Vec2 step = camera->screenToWorld(Vec2(1, 0)) - camera->screenToWorld(Vec2(0, 0));
        EXPECT_NEAR(step.x, 100.0f / c.zoom / 1600.0f, 1e-4f);
        expectNear(camera->viewPointToBoard(Vec2(0.5f, 0.5f)), camera->screenToWorld(Vec2(1600, 900)), 1e-3f,
                   "the view's upper-right corner");
        // View points run from -0.5 to 0.5 across the view with 0 in the middle: pixel 400 of 1600
        // is at 0.25 - 0.5 = -0.25. The camera's position must not affect this, which is why it is
        // checked for every aim.
        expectNear(camera->cameraToViewPoint(camera->screenToCamera(Vec2(400, 225))), Vec2(-0.25f, -0.25f), 1e-4f,
                   "view points are half-view units");
    }
    expectNear(camera->screenToNormalized(Vec2(400, 900)), Vec2(-0.25f, 0.5f), 1e-6f, "normalised");
    expectNear(camera->worldToCamera(Vec2(200, 75)), Vec2(0, 0), 0.0f, "the board centre is camera 0");
}

TEST_F(Camera, VisibleCellsKeepAMarginAndStopAtTheBoardsCorners)
{
    auto camera = standard();
    camera->setZoom(5.0f); // 20 x 11.25 cells
    // The view is 20 x 11.25 cells. In the middle it covers x from 190 to 210 and y from 69.375 to
    // 80.625; five cells more on each side, rounded down to whole cells, give 185 to 215 and 64 to
    // 85.
    struct Case {
        Vec2 aim;
        VisibleCells expected;
    };
    const Case cases[] = {
        {Vec2(-1000, -1000), {0, 0, 25, 16}},     // lower-left corner: clamped to 0
        {Vec2(1000, 1000), {375, 133, 399, 149}}, // upper-right: clamped to W - 1, H - 1
        {Vec2(0, 0), {185, 64, 215, 85}},         // middle: five cells of margin each side
    };
    for (const Case& c : cases) {
        camera->setPosition(c.aim);
        // Moving the camera is followed by an explicit update here, since the cell range is a
        // stored result and not worked out by the getter.
        camera->updateVisibleCells();
        const VisibleCells& cells = camera->getVisibleCells();
        EXPECT_EQ(cells.minX, c.expected.minX) << c.aim.x;
        EXPECT_EQ(cells.minY, c.expected.minY) << c.aim.x;
        EXPECT_EQ(cells.maxX, c.expected.maxX) << c.aim.x;
        EXPECT_EQ(cells.maxY, c.expected.maxY) << c.aim.x;
    }
    const CellRect rect = camera->getVisibleCellRect();
    // VisibleCells includes its last cell, while CellRect ends one past it: 215 becomes 216 and 85
    // becomes 86. The values are those of the last case above, the middle of the board.
    EXPECT_EQ(rect.x1, 216);
    EXPECT_EQ(rect.y1, 86);
}

TEST_F(Camera, FollowingSnapsAcrossSmoothsUpAndEndsWhenTheEntityGoes)
{
    auto camera = standard();
    camera->setZoom(5.0f);
    camera->setPosition(Vec2(0, 0));
    Entity entity;
    entity.x = 100.0f;
    entity.y = 50.0f;
    entity.width = 4.0f;
    entity.height = 2.0f;
    camera->follow(&entity, 0.0f, 0.0f, true);

    const float dt = 1.0f / 60.0f;
    // The share of the remaining distance covered vertically in one step, 5 / 60 = 0.083. The
    // first step moves y from 0 to -2 and the second to about -3.83, while x reaches its goal in
    // the first.
    const float k = 5.0f * dt;
    camera->update(dt);
    // Centre (102, 51) is (-98, -24) in camera space.
    EXPECT_NEAR(camera->getPosition().x, -98.0f, 1e-4f);
    EXPECT_NEAR(camera->getPosition().y, -24.0f * k, 1e-4f);
    const float y1 = camera->getPosition().y;
    camera->update(dt);
    EXPECT_NEAR(camera->getPosition().y, (1.0f - k) * y1 - 24.0f * k, 1e-4f);

    // On removal the camera has to forget the entity and take its listener off, or it would go on
    // following a pointer to an entity that is gone.
    entity.dispatch(EntityEvent(entity_events::Removed));
    EXPECT_EQ(camera->getFollowTarget(), nullptr);
    EXPECT_FALSE(entity.hasListener(entity_events::Removed));

    // A camera destroyed while following leaves no listener on the entity.
    {
        // The inner scope destroys this camera while it still follows. The dispatch after the
        // scope would call into the destroyed object if its listener had stayed behind.
        KRVCamera other;
        other.follow(&entity, 1.0f, 0.0f, false);
        EXPECT_TRUE(entity.hasListener(entity_events::Removed));
    }
    EXPECT_FALSE(entity.hasListener(entity_events::Removed));
    entity.dispatch(EntityEvent(entity_events::Removed));
}

TEST_F(Camera, AShakeStaysWithinItsIntensityAndDiesAway)
{
    auto camera = standard();
    camera->setZoom(5.0f);
    camera->setPosition(Vec2(0, 0));
    // A fixed seed makes the random offsets repeatable.
    qz::tools::srand(7);
    camera->shake.intensity = 2.0f;
    // Losing 4 a second, an intensity of 2 is used up after half a second, about 30 steps; the 40
    // steps of the loop leave some to spare.
    camera->shake.decay = 4.0f;
    bool moved = false;
    for (int i = 0; i < 40; ++i) {
        camera->update(1.0f / 60.0f);
        EXPECT_LE(camera->shake.offset.length(), 2.0f + 1e-4f);
        moved = moved || !camera->shake.offset.isZero();
        // The offset is added on top of the target and is not fed back into it. That is why the
        // camera ends exactly where it started once the shake is over.
        expectNear(camera->getPosition(), camera->getTarget() + camera->shake.offset, 1e-5f, "shaken");
    }
    EXPECT_TRUE(moved);
    EXPECT_LE(camera->shake.intensity, 0.0f);
    EXPECT_TRUE(camera->shake.offset.isZero());
    expectNear(camera->getPosition(), Vec2(0, 0), 1e-6f, "still again");
}

TEST_F(Camera, TheViewIsSavedAndReadBack)
{
    auto camera = standard();
    camera->setZoom(2.5f);
    camera->setPosition(Vec2(-20, 10));
    camera->setSpeed(3.0f);
    std::unique_ptr<JSONNode> saved(camera->serialize());
    // The keys are written in alphabetical order and the text ends with a line break; both are
    // part of the comparison.
    EXPECT_EQ(JSONNode::toString(saved.get()), "{\"position\":[-20,10],\"speed\":3,\"zoom\":2.5}\n");

    auto other = standard();
    ASSERT_TRUE(other->deserialize(saved.get()));
    EXPECT_FLOAT_EQ(other->getZoom(), 2.5f);
    EXPECT_FLOAT_EQ(other->getSpeed(), 3.0f);
    expectNear(other->getPosition(), Vec2(-20, 10), 1e-5f, "position");

    struct Case {
        const char* text;
        float zoom, speed;
        Vec2 position;
    };
    // All cases are read into the same camera, so a missing or unusable value must reset the field
    // instead of keeping the previous one: the speed of 2 from the second case is 0 again in the
    // third. There, zoom 9999 is clamped to 5 and the position to 200 - 10 = 190 and 75 - 5.625 =
    // 69.375, which is possible only if the zoom is applied before the position.
    const Case cases[] = {
        {"{}", 0.375f, 0.0f, Vec2(0, 0)}, // zoom raised to the min zoom
        {"{\"zoom\": \"far\", \"speed\": 2}", 0.375f, 2.0f, Vec2(0, 0)},
        {"{\"zoom\": 9999, \"position\": [5000, 5000]}", 5.0f, 0.0f, Vec2(190, 69.375f)},
        {"[1, 2]", 0.375f, 0.0f, Vec2(0, 0)},
    };
    for (const Case& c : cases) {
        bool error = false;
        std::unique_ptr<JSONNode> node(JSONNode::parse(c.text, &error));
        // Even an array in place of an object is reported as success and leaves the defaults.
        ASSERT_TRUE(other->deserialize(node.get())) << c.text;
        EXPECT_NEAR(other->getZoom(), c.zoom, 1e-4f) << c.text;
        EXPECT_FLOAT_EQ(other->getSpeed(), c.speed) << c.text;
        expectNear(other->getPosition(), c.position, 1e-3f, c.text);
    }
}

TEST_F(Camera, VisibleWidthIsTheReferenceWidthOverTheZoom)
{
    auto camera = standard();
    camera->setVisibleWidth(40.0f);
    EXPECT_NEAR(camera->getZoom(), 2.5f, 1e-5f);
    EXPECT_NEAR(camera->getVisibleWidth(), 40.0f, 1e-4f);
    camera->setVisibleWidth(0.0f); // at least one cell: clamped to the max zoom
    EXPECT_NEAR(camera->getZoom(), 5.0f, 1e-5f);
    camera->zoomToWidth(200.0f, 0.0f);
    EXPECT_NEAR(camera->getZoom(), 0.5f, 1e-5f);
    // zoomBy multiplies: 0.5 * 0.1 = 0.05, which is then raised to the minimum of 0.375.
    camera->zoomBy(0.1f);
    EXPECT_NEAR(camera->getZoom(), 0.375f, 1e-5f);
}

TEST(AspectRatio, TheLayoutScaleFitsTheSmallerSide)
{
    EXPECT_FLOAT_EQ(KRVASpectRatio::scaleFor(1920.0f, 1080.0f), 2.0f);
    // The results fit a layout of 960 x 540: 1280 / 960 = 1.333 is smaller than 1024 / 540 =
    // 1.896, so the width decides and nothing is pushed off the screen.
    EXPECT_NEAR(KRVASpectRatio::scaleFor(1280.0f, 1024.0f), 1.3333333f, 1e-6f);
    KRVASpectRatio ratio;
    EXPECT_EQ(ratio.calculateRatio(), 169);
}

TEST(Geometry, LinesMeetRectanglesAndEachOther)
{
    float t1 = 0.0f, t2 = 0.0f;
    // Each line is a point and a direction, and t1 and t2 count how many directions to go from
    // each point. Both lines meet at (4, 4): four times (1, 1) from the origin and four times (0,
    // 1) from (4, 0).
    ASSERT_TRUE(geometry::lineIntersection(Vec2(0, 0), Vec2(1, 1), Vec2(4, 0), Vec2(0, 1), t1, t2));
    EXPECT_FLOAT_EQ(t1, 4.0f);
    EXPECT_FLOAT_EQ(t2, 4.0f);
    // Parallel lines have no single meeting point, so the answer is false even though their
    // directions differ in length.
    EXPECT_FALSE(geometry::lineIntersection(Vec2(0, 0), Vec2(1, 0), Vec2(0, 3), Vec2(2, 0), t1, t2));

    // The direction has length 3, so the projection must not rely on a unit vector. A direction of
    // zero, in the next check, returns the line's own point instead of dividing by zero.
    expectNear(geometry::projectPointOnLine(Vec2(0, 1), Vec2(3, 0), Vec2(5, 7)), Vec2(5, 1), 1e-6f, "projection");
    expectNear(geometry::projectPointOnLine(Vec2(2, 1), Vec2(0, 0), Vec2(5, 7)), Vec2(2, 1), 0.0f, "no direction");

    const geometry::Rect box{0, 0, 10, 10};
    EXPECT_TRUE(geometry::lineIntersectsRect(Vec2(-5, 5), Vec2(1, 0), box));
    EXPECT_FALSE(geometry::lineIntersectsRect(Vec2(-5, 15), Vec2(1, 0), box));

    struct Case {
        Vec2 point, direction;
        bool hits;
        Vec2 entry, exit;
    };
    // Entry and exit follow the direction of travel, so reversing the line swaps them.
    const Case cases[] = {
        {Vec2(-5, 5), Vec2(1, 0), true, Vec2(0, 5), Vec2(10, 5)},  // left to right
        {Vec2(15, 5), Vec2(-1, 0), true, Vec2(10, 5), Vec2(0, 5)}, // right to left
        {Vec2(3, -2), Vec2(0, 1), true, Vec2(3, 0), Vec2(3, 10)},  // upward
        {Vec2(-5, 15), Vec2(1, 0), false, Vec2(0, 0), Vec2(0, 0)}, // above the box
    };
    for (const Case& c : cases) {
        // Starting from (9, 9) shows that a miss also writes the results, setting both points to
        // (0, 0).
        Vec2 entry(9, 9), exit(9, 9);
        EXPECT_EQ(geometry::lineRectEntryExit(c.point, c.direction, box, entry, exit), c.hits) << c.point.x;
        expectNear(entry, c.entry, 1e-5f, "entry");
        expectNear(exit, c.exit, 1e-5f, "exit");
    }
}

TEST(Geometry, RandomDirectionsComeFromTheTableOfThirtyTwo)
{
    qz::tools::srand(3);
    for (int i = 0; i < 64; ++i) {
        const Vec2 all = geometry::randomDirection32();
        EXPECT_NEAR(all.length(), 1.0f, 1e-5f);
        // 0.19634955 is a full turn divided by 32, in radians, so a direction from the table gives
        // a whole number of steps. The check allows for rounding, as the angle is recovered from x
        // and y.
        const float steps = std::atan2(all.y, all.x) / 0.19634955f;
        EXPECT_NEAR(steps, std::round(steps), 1e-3f);
        EXPECT_GE(geometry::randomDirection16().y, -1e-6f) << "the upper half circle";
    }
}

} // namespace
