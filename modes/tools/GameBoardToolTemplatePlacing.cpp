/*
 * Stamps a template at positions snapped to its own grid, or clears the rectangle it would cover.
 * applyAt and eraseAt set current, and snapTo turns points into the snapped corner that stamping,
 * erasing and scrolling all read. A non-null current marks a stroke under way; endStroke stamps a
 * last time unless the stroke was erasing, then clears it.
 */
#include "modes/tools/GameBoardToolTemplatePlacing.h"

#include <cmath>

#include "entities/EntityManager.h"
#include "foundation/GameEvents.h"
#include "modes/GameMode.h"
#include "modes/worlds/TemplateDepot.h"
#include "render/KRVCamera.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

namespace {

// trunc(value / step) x step in whole cells, kept within the int32 range.
int32_t snapAxis(float value, int32_t step)
{
    // Truncation goes toward zero, so with a step of 4 a value of 11 gives 8, -5 gives -4 and -3
    // gives 0. The arithmetic is in double so that the range can be tested before the cast.
    const double cells = std::trunc(static_cast<double>(value) / step) * step;
    // Written as a negated comparison so that NaN is caught as well: a step of 0 ends in NaN, for
    // which every ordered comparison is false. Casting such a value to int32_t would be undefined.
    if (!(cells > -2.0e9)) {
        return cells > 0.0 ? 2000000000 : -2000000000;
    }
    return cells < 2.0e9 ? static_cast<int32_t>(cells) : 2000000000;
}

} // namespace

GameBoardToolTemplatePlacing::GameBoardToolTemplatePlacing()
{
    kind = Template;
    drawOnce = false;
    interpolate = true;
    soundLoop.init(this, "templateTool", new TemplateSoundAdaptor());
}

std::string GameBoardToolTemplatePlacing::getIconFile() const
{
    return getKindIconFile(Template);
}

const std::string& GameBoardToolTemplatePlacing::getName() const
{
    return getKindName(Template);
}

// The leading :: is needed because plain Template inside this class is the tool kind, not the
// type.
const ::Template* GameBoardToolTemplatePlacing::findTemplate() const
{
    return TemplateDepot::getInstance().find(element);
}

std::string GameBoardToolTemplatePlacing::getFirstLayerType() const
{
    const ::Template* found = findTemplate();
    // The layers are tested before front(), which needs at least one element; a missing template
    // and one without layers both give an empty string.
    return found != nullptr && !found->getLayers().empty() ? found->getLayers().front()->type.text() : std::string();
}

void GameBoardToolTemplatePlacing::snapTo(float x, float y)
{
    if (current == nullptr) {
        return;
    }
    snappedX = snapAxis(x, current->getSnapX());
    snappedY = snapAxis(y, current->getSnapY());
}

void GameBoardToolTemplatePlacing::stampCurrent()
{
    // Callers must make sure that current is set; applyAt and endStroke both do so before they
    // call.
    current->stamp(snappedX, snappedY);
    postGameEvent(StringHash("templatePlaced_" + current->getName().text()));
}

void GameBoardToolTemplatePlacing::applyAt(const qz::tools::Vector2<float>& point)
{
    const ::Template* found = findTemplate();
    if (found == nullptr) {
        return;
    }
    // Set before snapTo, which takes the snap steps from current and does nothing without it.
    current = found;
    snapTo(point.x, point.y);
    stampCurrent();
}

void GameBoardToolTemplatePlacing::eraseAt(const qz::tools::Vector2<float>& point)
{
    // The template is looked up at the first erased point and kept for the rest of the stroke. The
    // flag also tells endStroke not to stamp over what was just cleared.
    if (!erasing) {
        const ::Template* found = findTemplate();
        if (found == nullptr) {
            return;
        }
        current = found;
        erasing = true;
    }
    snapTo(point.x, point.y);
    GameMode* mode = GameMode::getCurrent();
    GameBoard* board = mode != nullptr ? mode->getBoard() : nullptr;
    ParticleGrid* grid = board != nullptr ? board->getGrid() : nullptr;
    if (grid == nullptr) {
        return;
    }
    EntityManager* entities = board->getEntityManager();
    const auto boardWidth = static_cast<int64_t>(grid->getWidth());
    const auto boardHeight = static_cast<int64_t>(grid->getHeight());
    // The last row and column are inclusive: a corner at 8 with a height of 4 ends at 11. The sum
    // is made in 64 bits because the snapped corner can be as large as 2000000000.
    const int64_t top = static_cast<int64_t>(snappedY) + current->getHeight() - 1;
    const int64_t right = static_cast<int64_t>(snappedX) + current->getWidth() - 1;
    // The row just above the board is visited too: its removal requests find nobody.
    for (int64_t y = snappedY < 0 ? 0 : snappedY; y <= top && y <= boardHeight; ++y) {
        // A template hanging over the low edge starts at 0 but keeps its true end: a corner at -3
        // with a width of 5 clears columns 0 and 1.
        for (int64_t x = snappedX < 0 ? 0 : snappedX; x <= right && x < boardWidth; ++x) {
            grid->removeParticleAt(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
            if (entities != nullptr) {
                entities->eraseAt(static_cast<int32_t>(x), static_cast<int32_t>(y));
            }
        }
    }
}

void GameBoardToolTemplatePlacing::beginStroke()
{
    soundLoop.start();
}

void GameBoardToolTemplatePlacing::endStroke()
{
    if (current != nullptr) {
        // A move may have shifted the snapped corner since the last applyAt, so a painting stroke
        // is stamped once more where it ended.
        if (!erasing) {
            stampCurrent();
        }
        erasing = false;
        // With current cleared, a repeated endStroke stamps nothing, and moves and updates no
        // longer scroll the camera.
        current = nullptr;
    }
    soundLoop.stop();
}

bool GameBoardToolTemplatePlacing::onTouchEvent(TouchEvent event)
{
    GameMode* mode = GameMode::getCurrent();
    KRVCamera* camera = mode != nullptr ? mode->getCamera() : nullptr;
    // The corner follows the pointer before the base handles the move, so the final stamp in
    // endStroke uses the latest position.
    if (current != nullptr && event.type == TouchEvent::Moved && camera != nullptr) {
        const cocos2d::Vec2 pixel(event.x, event.y);
        const cocos2d::Vec2 p = camera->screenToWorld(pixel);
        snapTo(p.x, p.y);
        scrollCameraToward(camera->screenToCamera(pixel));
    }
    return GameBoardTool::onTouchEvent(event);
}

void GameBoardToolTemplatePlacing::update(float dt)
{
    GameBoardTool::update(dt);
    GameMode* mode = GameMode::getCurrent();
    KRVCamera* camera = mode != nullptr ? mode->getCamera() : nullptr;
    if (current != nullptr && camera != nullptr) {
        // The middle of the template's rectangle: a corner at 8 with a width of 4 gives 10.
        // Scrolling from here goes on while the pointer rests.
        const cocos2d::Vec2 centre(static_cast<float>(snappedX) + static_cast<float>(current->getWidth()) * 0.5f,
                                   static_cast<float>(snappedY) + static_cast<float>(current->getHeight()) * 0.5f);
        scrollCameraToward(camera->worldToCamera(centre));
    }
}

void GameBoardToolTemplatePlacing::scrollCameraToward(const cocos2d::Vec2& cameraPoint)
{
    GameMode* mode = GameMode::getCurrent();
    KRVCamera* camera = mode != nullptr ? mode->getCamera() : nullptr;
    if (camera == nullptr || !mode->isUnlocked("Pan")) {
        return;
    }
    const cocos2d::Vec2 v = camera->cameraToViewPoint(cameraPoint);
    // The camera's position is in camera space too: it moves a small part of the way toward
    // the point, more the closer the point is to the edge.
    for (int axis = 0; axis < 2; ++axis) {
        const float away = std::fabs(axis == 0 ? v.x : v.y);
        if (away > SCROLL_EDGE) {
            const float f = (away - SCROLL_EDGE) * SCROLL_SPEED;
            const cocos2d::Vec2 c = camera->getPosition();
            // Both coordinates move even when one axis alone is past the edge. In a corner the
            // loop does this twice, the second time from the position the first step left.
            camera->setPosition(c + (cameraPoint - c) * f);
        }
    }
}
