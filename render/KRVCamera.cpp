/*
 * Turns a target point, a zoom and a shake into the view of the board, and converts between
 * pixels, device coordinates and cells. Target and position are measured from the board's middle,
 * while restrictions and visible cells are in board coordinates, so centre is added or subtracted
 * between the two. Viewport and board size are set first; update then runs each step: follow, pan,
 * zoom animation, shake, clamping and last the visible cells. Matrices are rebuilt lazily, when a
 * query finds the dirty flag set.
 */
#include "render/KRVCamera.h"

#include <algorithm>
#include <cmath>

#include "entities/Entity.h"
#include "foundation/Device.h"
#include "foundation/JSONNode.h"
#include "foundation/Random.h"
#include "render/RenderSettings.h"
#include "world/GameBoard.h"

using cocos2d::Mat4;
using cocos2d::Vec2;
using qz::tools::JSONNode;

namespace {

constexpr float kPi = 3.14159265358979323846f;

// Cubic ease-in-out.
float ease(float p)
{
    // Slow at both ends: 0.25 gives 0.0625, 0.5 gives 0.5 and 0.75 gives 0.9375.
    const float twice = 2.0f * p;
    if (twice < 1.0f) {
        return 0.5f * twice * twice * twice;
    }
    const float rest = 2.0f - twice;
    return 1.0f - 0.5f * rest * rest * rest;
}

float unitRandom()
{
    return static_cast<float>(qz::tools::rand()) / 32767.0f;
}

// A cell coordinate clamped to 0 .. last and truncated (through a signed value, so a view
// entirely off the board still lands on its edge).
uint32_t clampCell(float value, uint32_t last)
{
    // Written as a negated test so that NaN also ends here, before the cast to an integer.
    if (!(value > 0.0f)) {
        return 0;
    }
    if (value >= static_cast<float>(last)) {
        return last;
    }
    return static_cast<uint32_t>(static_cast<int64_t>(value));
}

float readNumber(const JSONNode* node)
{
    return node != nullptr && node->isNumber() ? node->as_float() : 0.0f;
}

} // namespace

KRVCamera::KRVCamera()
{
    const device::Size screen = device::getScreenSizeInPixels();
    screenWidth = screen.width;
    screenHeight = screen.height;
    configuredMinZoomWidth = rendersettings::number("rendering/camera-minZoom-width", 0.0f);
    configuredMaxZoomWidth = rendersettings::number("rendering/camera-maxZoom-width", 0.0f);
    updateZoomLimits();
}

KRVCamera::~KRVCamera()
{
    unfollow();
}

// ---------------------------------------------------------------------------------------
// Set-up

void KRVCamera::setViewport(float x, float y, float width, float height)
{
    viewport = Viewport{x, y, width, height};
    aspect = height > 0.0f && width > 0.0f ? width / height : 1.0f;
    // The cells seen across at zoom 1: with 64, a zoom of 2 shows 32. Set before reset, whose zoom
    // limits divide it.
    referenceWidth = rendersettings::number("rendering/camera-reference-width", 0.0f);
    referenceHeight = referenceWidth / aspect;
    reset();
    updateMatrices();
}

void KRVCamera::setBoard(const GameBoard& board)
{
    setBoardSize(board.getWidth(), board.getHeight());
}

void KRVCamera::setBoardSize(uint32_t width, uint32_t height)
{
    boardWidth = width;
    boardHeight = height;
    centre = Vec2(static_cast<float>(width) * 0.5f, static_cast<float>(height) * 0.5f);
    restriction = Restriction{0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)};
    // Twice: the first pass may move the view, which the second clamps against again.
    updateZoomLimits();
    updateZoomLimits();
}

void KRVCamera::reset()
{
    // Zero is the board's middle. A followed entity and a running shake are left as they are.
    target = Vec2::ZERO;
    zoom = minZoom;
    dirty = true;
    pan.reset();
    zoomAnimation.reset();
    restriction = Restriction{0.0f, 0.0f, static_cast<float>(boardWidth), static_cast<float>(boardHeight)};
    updateZoomLimits();
}

// ---------------------------------------------------------------------------------------
// Motion

void KRVCamera::setPosition(const Vec2& point)
{
    target = point;
    dirty = true;
    restrictPosition();
}

void KRVCamera::moveBy(const Vec2& delta)
{
    if (delta.isZero()) {
        return;
    }
    target += delta;
    dirty = true;
    restrictPosition();
}

void KRVCamera::panTo(const Vec2& point, float duration)
{
    // Moves at once, since update divides dt by the duration.
    if (duration <= 0.0f) {
        setPosition(point);
        return;
    }
    pan = std::make_unique<PanAnimation>(PanAnimation{0.0f, duration, position, point});
}

void KRVCamera::follow(Entity* entity, float offsetX, float offsetY, bool snapX)
{
    unfollow();
    followOffset = Vec2(offsetX, offsetY);
    followTarget = entity;
    followSnapX = snapX;
    if (entity != nullptr) {
        entity->addListener(this, entity_events::Removed);
    }
}

void KRVCamera::onEntityEvent(const EntityEvent& event)
{
    if (event.is(entity_events::Removed)) {
        // Entities stay in their pool and come back: leave no listener behind.
        unfollow();
    }
}

void KRVCamera::unfollow()
{
    if (followTarget != nullptr) {
        followTarget->removeListener(this);
        followTarget = nullptr;
    }
}

void KRVCamera::stopMotion()
{
    unfollow();
    pan.reset();
    zoomAnimation.reset();
}

float KRVCamera::clampZoom(float value) const
{
    // The limits can cross: with a reference width of 60, a view narrowed to 30 cells gives a min
    // zoom of 2, while a max zoom width of 40 gives 1.5. std::clamp needs low <= high, hence the
    // sorting; restrictPosition later lets the min zoom win.
    const float low = std::min(minZoom, maxZoom);
    const float high = std::max(minZoom, maxZoom);
    return std::clamp(value, low, high);
}

void KRVCamera::setZoom(float value)
{
    // The position is not fitted to the new zoom here; that waits for the next restrictPosition,
    // at the latest in update.
    zoom = clampZoom(value);
    dirty = true;
}

void KRVCamera::zoomBy(float factor)
{
    setZoom(zoom * factor);
}

void KRVCamera::zoomTo(float value, float duration)
{
    if (duration <= 0.0f) {
        setZoom(value);
        return;
    }
    // The goal is kept unclamped: update clamps each step, so a goal beyond the limits stops at
    // the limit.
    zoomAnimation = std::make_unique<ZoomAnimation>(ZoomAnimation{0.0f, duration, zoom, value});
}

void KRVCamera::zoomToWidth(float cells, float duration)
{
    zoomTo(referenceWidth / std::max(1.0f, cells), duration);
}

void KRVCamera::setVisibleWidth(float cells)
{
    setZoom(referenceWidth / std::max(1.0f, cells));
}

// ---------------------------------------------------------------------------------------
// Restriction

void KRVCamera::setRestrictionMinX(float value)
{
    // Restriction edges are in board cells, not measured from the middle. Each setter applies at
    // once, so while several edges are being set, the half-changed rectangle may already move or
    // zoom the view.
    restriction.minX = value;
    updateZoomLimits();
}

void KRVCamera::setRestrictionMinY(float value)
{
    restriction.minY = value;
    updateZoomLimits();
}

void KRVCamera::setRestrictionMaxX(float value)
{
    restriction.maxX = value;
    updateZoomLimits();
}

void KRVCamera::setRestrictionMaxY(float value)
{
    restriction.maxY = value;
    updateZoomLimits();
}

void KRVCamera::clearRestrictions()
{
    restriction = Restriction{0.0f, 0.0f, static_cast<float>(boardWidth), static_cast<float>(boardHeight)};
    updateZoomLimits();
}

void KRVCamera::updateZoomLimits()
{
    const float rw = restriction.maxX - restriction.minX;
    const float rh = restriction.maxY - restriction.minY;
    // The widest view that still fits: aspect * rh is the width of a view as tall as the
    // rectangle. With aspect 2, a 100 x 40 rectangle and a configured 120, the result is 80, a
    // view of 80 x 40.
    minZoomWidth = std::min({configuredMinZoomWidth, rw, aspect * rh});
    maxZoomWidth = std::min(configuredMaxZoomWidth, configuredMinZoomWidth);
    // Widths of zero or less (no configuration, no board yet) would give no meaningful limit:
    // the limit keeps its value until a usable width arrives.
    if (minZoomWidth > 0.0f && referenceWidth > 0.0f) {
        minZoom = referenceWidth / minZoomWidth;
    }
    if (zoom < minZoom) {
        zoom = minZoom;
        dirty = true;
    }
    if (maxZoomWidth > 0.0f && referenceWidth > 0.0f) {
        maxZoom = referenceWidth / maxZoomWidth;
    }
    if (zoom > maxZoom) {
        zoom = maxZoom;
        dirty = true;
    }
    restrictPosition();
}

void KRVCamera::viewCorners(const Vec2& at, Vec2& lower, Vec2& upper) const
{
    const float halfW = referenceWidth / zoom * 0.5f;
    const float halfH = referenceHeight / zoom * 0.5f;
    lower = Vec2(at.x - halfW, at.y - halfH);
    upper = Vec2(at.x + halfW, at.y + halfH);
}

void KRVCamera::restrictPosition()
{
    // The zoom is brought inside its limits before the view's corners are taken: a zoom of 0
    // (read from a world that lacks it) would give corners at infinity and a position of NaN.
    zoom = std::max(minZoom, std::min(zoom, maxZoom));
    // The target is clamped without the shake, so a shake near an edge cannot shift it for good.
    position = target;
    Vec2 lower, upper;
    viewCorners(position, lower, upper);

    const Vec2 rmin = Vec2(restriction.minX, restriction.minY) - centre;
    const Vec2 rmax = Vec2(restriction.maxX, restriction.maxY) - centre;
    bool moved = false;
    // Both sides may apply, which centres a view larger than the rectangle.
    if (lower.x < rmin.x) {
        // A board 100 wide has its left edge at -50. A view 40 wide with target -40 begins at -60,
        // so the target moves right by 10, to -30.
        target.x += rmin.x - lower.x;
        moved = true;
    }
    if (lower.y < rmin.y) {
        target.y += rmin.y - lower.y;
        moved = true;
    }
    if (upper.x > rmax.x) {
        target.x -= upper.x - rmax.x;
        moved = true;
    }
    if (upper.y > rmax.y) {
        target.y -= upper.y - rmax.y;
        moved = true;
    }
    if (moved) {
        dirty = true;
    }

    // The shaken view gets its own test: an offset that carries it over an edge is mirrored, while
    // the target stays put.
    if (shake.intensity > 0.0f) {
        position = target + shake.offset;
        viewCorners(position, lower, upper);
        bool flipped = false;
        // The lower and left tests use the board's own edges, the upper and right ones the
        // restriction.
        if (lower.x < -centre.x) {
            shake.offset.x = -shake.offset.x;
            flipped = true;
        }
        if (upper.x > rmax.x) {
            shake.offset.x = -shake.offset.x;
            flipped = true;
        }
        if (lower.y < -centre.y) {
            shake.offset.y = -shake.offset.y;
            flipped = true;
        }
        if (upper.y > rmax.y) {
            shake.offset.y = -shake.offset.y;
            flipped = true;
        }
        if (flipped) {
            dirty = true;
        }
    }
    position = target + shake.offset;
    zoom = std::max(minZoom, std::min(zoom, maxZoom));
}

// ---------------------------------------------------------------------------------------
// Step

void KRVCamera::update(float dt)
{
    if (followTarget != nullptr) {
        // The share of the remaining way covered in this step: speed 2 and dt 0.1 give 0.2, so
        // from 0 towards 10 the target becomes 2. A speed of 0 leaves an eased axis where it is.
        const float k = speed * dt;
        const float aimX = followOffset.x + followTarget->x + followTarget->width * 0.5f - centre.x;
        const float aimY = followOffset.y + followTarget->y + followTarget->height * 0.5f - centre.y;
        target.x = followSnapX ? aimX : aimX * k + (1.0f - k) * position.x;
        target.y = (1.0f - k) * position.y + aimY * k;
        dirty = true;
        restrictPosition();
    }
    // Runs after the follow and overwrites its target, so a pan wins while both are active.
    if (pan) {
        pan->progress = std::clamp(pan->progress + dt / pan->duration, 0.0f, 1.0f);
        const float e = ease(pan->progress);
        // Worked out from the fixed ends, not from the last target, so clamping on the way does
        // not bend the rest of the path.
        target = pan->from + (pan->to - pan->from) * e;
        dirty = true;
        restrictPosition();
        if (pan->progress >= 1.0f) {
            pan.reset();
        }
    }
    if (zoomAnimation) {
        zoomAnimation->progress = std::clamp(zoomAnimation->progress + dt / zoomAnimation->duration, 0.0f, 1.0f);
        const float e = ease(zoomAnimation->progress);
        zoom = clampZoom(zoomAnimation->from + (zoomAnimation->to - zoomAnimation->from) * e);
        dirty = true;
        if (zoomAnimation->progress >= 1.0f) {
            zoomAnimation.reset();
        }
    }
    // The new offset must exist before restrictPosition adds it to the position, and the visible
    // cells must be taken from that final position.
    updateShake(dt);
    restrictPosition();
    updateVisibleCells();
}

void KRVCamera::updateShake(float dt)
{
    if (shake.intensity > 0.0f) {
        float theta = 0.0f;
        if (!shake.directional) {
            theta = unitRandom() * 2.0f * kPi;
        }
        const float u1 = unitRandom();
        const float u2 = unitRandom();
        // Triangular in [0, 1], most often near 1.
        const float r = 1.0f - std::fabs(u1 + u2 - 1.0f);
        if (shake.directional) {
            // Not scaled by intensity: a directional shake keeps its full reach until the
            // intensity runs out, while the other kind shrinks with it.
            shake.offset = shake.direction * r;
        } else {
            shake.offset = Vec2(std::cos(theta), std::sin(theta)) * (r * shake.intensity);
        }
        shake.intensity -= shake.decay * dt;
    }
    // Kept outside the branch above so that the step which uses up the intensity also clears the
    // offset; otherwise the view would stay displaced.
    if (shake.intensity <= 0.0f) {
        shake.offset = Vec2::ZERO;
    }
}

void KRVCamera::updateMatrices()
{
    if (!dirty) {
        return;
    }
    view = Mat4::translation(-position.x, -position.y, -90.0f);
    const float halfW = referenceWidth / zoom * 0.5f;
    const float halfH = referenceHeight / zoom * 0.5f;
    projection.setIdentity();
    // Half a view maps to 1. A zero half gives a scale of 0 and a matrix without an inverse, for
    // which the identity below stands in.
    projection.m[0] = halfW != 0.0f ? 1.0f / halfW : 0.0f;
    projection.m[5] = halfH != 0.0f ? 1.0f / halfH : 0.0f;
    // Orthographic depth: a view z of 0 maps to -1 and -100 to 1. Board points at z 0 are moved to
    // -90 by the view and land at 0.8, inside the range.
    projection.m[10] = -0.02f;
    projection.m[14] = -1.0f;
    viewProjection = projection * view;
    inverseViewProjection = viewProjection;
    if (!inverseViewProjection.inverse()) {
        inverseViewProjection.setIdentity();
    }
    dirty = false;
}

void KRVCamera::updateVisibleCells()
{
    updateMatrices();
    const float width = viewport.width > 0.0f ? viewport.width : 1.0f;
    const float height = viewport.height > 0.0f ? viewport.height : 1.0f;
    const Vec2 a = fromDevice(viewport.x / width * 2.0f - 1.0f, viewport.y / height * 2.0f - 1.0f) + centre;
    const Vec2 b = fromDevice(1.0f, 1.0f) + centre;
    const float margin = static_cast<float>(VISIBLE_MARGIN);
    // Guards the unsigned subtraction: a width of 0 would wrap to a huge last cell.
    const uint32_t lastX = boardWidth > 0 ? boardWidth - 1 : 0;
    const uint32_t lastY = boardHeight > 0 ? boardHeight - 1 : 0;
    visibleCells.minX = clampCell(a.x - margin, lastX);
    visibleCells.minY = clampCell(a.y - margin, lastY);
    visibleCells.maxX = clampCell(b.x + margin, lastX);
    visibleCells.maxY = clampCell(b.y + margin, lastY);
}

CellRect KRVCamera::getVisibleCellRect() const
{
    // The stored maxima are the last visible cells, the returned ones lie one past: 3 to 9 becomes
    // 3 to 10. The values date from the last updateVisibleCells.
    return CellRect{static_cast<int32_t>(visibleCells.minX), static_cast<int32_t>(visibleCells.minY),
                    static_cast<int32_t>(visibleCells.maxX) + 1, static_cast<int32_t>(visibleCells.maxY) + 1};
}

// ---------------------------------------------------------------------------------------
// Queries and conversions

Vec2 KRVCamera::fromDevice(float x, float y, float z)
{
    // The result is measured from the board's middle; callers add centre for board cells. The
    // projection is orthographic, so z does not change x or y.
    updateMatrices();
    cocos2d::Vec3 out;
    inverseViewProjection.transformVector(x, y, z, 1.0f, &out);
    return Vec2(out.x, out.y);
}

const Mat4& KRVCamera::getViewProjection()
{
    updateMatrices();
    return viewProjection;
}

Vec2 KRVCamera::worldToScreen(const Vec2& boardPoint)
{
    updateMatrices();
    const Vec2 n = viewProjection.transformPoint(boardPoint - centre);
    // Device -1 to 1 becomes 0 to the viewport's size: 0.5 in a width of 800 gives pixel 600.
    return Vec2((n.x + 1.0f) * 0.5f * viewport.width, (n.y + 1.0f) * 0.5f * viewport.height);
}

Vec2 KRVCamera::screenToWorld(const Vec2& pixel)
{
    return screenToCamera(pixel) + centre;
}

Vec2 KRVCamera::screenToCamera(const Vec2& pixel)
{
    const float width = viewport.width > 0.0f ? viewport.width : 1.0f;
    const float height = viewport.height > 0.0f ? viewport.height : 1.0f;
    return fromDevice(pixel.x / width * 2.0f - 1.0f, pixel.y / height * 2.0f - 1.0f);
}

Vec2 KRVCamera::screenToNormalized(const Vec2& pixel) const
{
    const float width = viewport.width > 0.0f ? viewport.width : 1.0f;
    const float height = viewport.height > 0.0f ? viewport.height : 1.0f;
    return Vec2(pixel.x / width - 0.5f, pixel.y / height - 0.5f);
}

Vec2 KRVCamera::viewPointToBoard(const Vec2& point)
{
    // Doubling takes -0.5 to 0.5 to the device range, so a point from screenToNormalized lands
    // where screenToWorld would put the pixel.
    return fromDevice(2.0f * point.x, 2.0f * point.y) + centre;
}

Vec2 KRVCamera::cameraToViewPoint(const Vec2& cameraPoint)
{
    updateMatrices();
    const Vec2 n = viewProjection.transformPoint(cameraPoint);
    return Vec2(0.5f * n.x, 0.5f * n.y);
}

ViewRect KRVCamera::getVisibleRect()
{
    const Vec2 lower = fromDevice(-1.0f, -1.0f, 1.0f);
    const Vec2 upper = fromDevice(1.0f, 1.0f, 1.0f);
    return ViewRect{lower.x, lower.y, upper.x, upper.y};
}

ViewRect KRVCamera::getVisibleBoardRect()
{
    const float width = viewport.width > 0.0f ? viewport.width : 1.0f;
    const float height = viewport.height > 0.0f ? viewport.height : 1.0f;
    // Not clamped to the board, unlike the visible cells, so the rectangle may reach past its
    // edges.
    const Vec2 lower = fromDevice(viewport.x / width * 2.0f - 1.0f, viewport.y / height * 2.0f - 1.0f) + centre;
    const Vec2 upper = fromDevice(1.0f, 1.0f) + centre;
    return ViewRect{lower.x, lower.y, upper.x, upper.y};
}

Vec2 KRVCamera::getZoomWidths() const
{
    return Vec2(minZoomWidth, minZoomWidth / aspect);
}

// ---------------------------------------------------------------------------------------
// Saving

JSONNode* KRVCamera::serialize()
{
    // Target is written rather than position, so a shake in progress is not saved; nor are a pan,
    // the followed entity or the restrictions.
    JSONNode* node = JSONNode::newObject();
    JSONNode* where = JSONNode::newArray();
    where->addNodeToArray(JSONNode::newNumber(target.x));
    where->addNodeToArray(JSONNode::newNumber(target.y));
    node->addNodeToObject("position", where);
    node->addNodeToObject("zoom", JSONNode::newNumber(zoom));
    node->addNodeToObject("speed", JSONNode::newNumber(speed));
    return node;
}

bool KRVCamera::deserialize(const JSONNode* node)
{
    // Must come before the reads below, as it overwrites target and zoom. The board size has to be
    // set by now, because the loaded target is clamped against it.
    reset();
    const bool isObject = node != nullptr && node->isObject();
    speed = isObject ? readNumber(node->get("speed")) : 0.0f;
    zoom = isObject ? readNumber(node->get("zoom")) : 0.0f;
    target = Vec2::ZERO;
    const JSONNode* where = isObject ? node->get("position") : nullptr;
    if (where != nullptr && where->isArray() && where->as_array().size() >= 2) {
        target = Vec2(readNumber(where->getAt(0)), readNumber(where->getAt(1)));
    }
    dirty = true;
    // Also raises a zoom of 0 (missing) to the min zoom.
    restrictPosition();
    updateMatrices();
    // A null or non-object node also succeeds, leaving the target at the board's middle, the min
    // zoom and a speed of 0.
    return true;
}
