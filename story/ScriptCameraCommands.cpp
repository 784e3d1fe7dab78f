// The "camera" commands: the moves act on their first tick (the camera's own animation then runs
// while the block goes on), the restriction commands in their start.

#include "foundation/Log.h"
#include "modes/GameMode.h"
#include "render/KRVCamera.h"
#include "story/ScriptInterfaceCommands.h"
#include "story/StoryBlock.h"
#include "story/StoryReader.h"

namespace {

// Null without a current game mode or when the mode has no camera; the commands then skip their
// move, but their block still goes on.
KRVCamera* currentCamera()
{
    GameMode* mode = GameMode::getCurrent();
    return mode != nullptr ? mode->getCamera() : nullptr;
}

cocos2d::Vec2 toVec(const StoryPoint& point)
{
    return cocos2d::Vec2(point.x, point.y);
}

} // namespace

// The camera is not looked at again after act(), so the step lasts one tick whatever the duration.
// A script that must wait for the move to end needs a delay after it.
void CameraTickStep::tick(float /*dt*/)
{
    act();
    block->advance();
}

// ---------------------------------------------------------------- zoom

void Camera_ZoomTo::deserialize(StoryReader& reader)
{
    cells = reader.readFloatArgument();
    duration = reader.readFloatArgument();
}

void Camera_ZoomTo::act()
{
    if (KRVCamera* camera = currentCamera()) camera->zoomToWidth(cells, duration);
}

void Camera_ZoomBy::deserialize(StoryReader& reader)
{
    delta = reader.readFloatArgument();
    duration = reader.readFloatArgument();
}

void Camera_ZoomBy::act()
{
    // The width is read when the command runs, not when the script loads: with 40 cells then
    // visible, a delta of -10 zooms in to 30.
    if (KRVCamera* camera = currentCamera()) camera->zoomToWidth(camera->getVisibleWidth() + delta, duration);
}

void Camera_ZoomJump::deserialize(StoryReader& reader)
{
    cells = reader.readFloatArgument();
}

void Camera_ZoomJump::act()
{
    if (KRVCamera* camera = currentCamera()) camera->setVisibleWidth(cells);
}

// ---------------------------------------------------------------- pan

void Camera_PanTo::deserialize(StoryReader& reader)
{
    target = reader.readPointArgument();
    duration = reader.readFloatArgument();
}

void Camera_PanTo::act()
{
    // Script points are board positions, while panTo() and setPosition() take camera positions,
    // hence the conversion in each pan.
    if (KRVCamera* camera = currentCamera()) camera->panTo(camera->worldToCamera(toVec(target)), duration);
}

void Camera_PanBy::deserialize(StoryReader& reader)
{
    offset = reader.readPointArgument();
    duration = reader.readFloatArgument();
}

void Camera_PanBy::act()
{
    // The offset is taken as a board point, so an offset equal to the board's centre moves nothing.
    if (KRVCamera* camera = currentCamera())
        camera->panTo(camera->worldToCamera(toVec(offset)) + camera->getPosition(), duration);
}

void Camera_PanJump::deserialize(StoryReader& reader)
{
    target = reader.readPointArgument();
}

void Camera_PanJump::act()
{
    if (KRVCamera* camera = currentCamera()) camera->setPosition(camera->worldToCamera(toVec(target)));
}

// Words must match in exact case. An unknown one is logged and read as Center instead of refusing
// the script, so the pan still happens.
Camera_PanToWithAnchor::Anchor Camera_PanToWithAnchor::anchorOf(const std::string& word)
{
    if (word == "Center") return Center;
    if (word == "Left") return Left;
    if (word == "Right") return Right;
    if (word == "Bottom") return Bottom;
    if (word == "Top") return Top;
    qz::tools::log("[camera/panToWithAnchor] unknown anchor \"%s\"; the target stays in the middle", word.c_str());
    return Center;
}

void Camera_PanToWithAnchor::deserialize(StoryReader& reader)
{
    target = reader.readPointArgument();
    duration = reader.readFloatArgument();
    const std::string horizontalWord = reader.readStringArgument();
    const std::string verticalWord = reader.readStringArgument();
    // After a refused read the words mean nothing; looking them up would only log a misleading
    // anchor warning.
    if (reader.isRefused()) return;
    horizontal = anchorOf(horizontalWord);
    vertical = anchorOf(verticalWord);
}

// Shifts the view's middle so that the target ends at the named edge. With 40 cells visible across
// and a target x of 100, Left pans to 120, showing 100 to 140, and Right pans to 80, showing 60 to
// 100. A word of the other axis, such as Top given as the horizontal one, shifts nothing.
void Camera_PanToWithAnchor::act()
{
    KRVCamera* camera = currentCamera();
    if (camera == nullptr) return;
    // The half sizes are measured once from these cells, so a zoom still running does not correct
    // the point later.
    camera->updateVisibleCells();
    const VisibleCells& cells = camera->getVisibleCells();
    const float halfWidth = static_cast<float>(cells.maxX - cells.minX) * 0.5f;
    const float halfHeight = static_cast<float>(cells.maxY - cells.minY) * 0.5f;
    cocos2d::Vec2 point = toVec(target);
    if (horizontal == Left) point.x += halfWidth;
    if (horizontal == Right) point.x -= halfWidth;
    if (vertical == Bottom) point.y += halfHeight;
    if (vertical == Top) point.y -= halfHeight;
    camera->panTo(camera->worldToCamera(point), duration);
}

// ---------------------------------------------------------------- restriction

void Camera_RestrictPosition::deserialize(StoryReader& reader)
{
    edge = reader.readStringArgument();
    value = reader.readFloatArgument();
}

void Camera_RestrictPosition::start()
{
    // The camera keeps its restriction as corners; the script speaks of a rectangle whose x and
    // y move it whole and whose width and height move its far edges.
    if (KRVCamera* camera = currentCamera()) {
        // A copy, because the old size is still needed after the first setter has run. With x from
        // 10 to 50, X 20 gives 20 to 60; measuring after the new minimum is set would give 20 to
        // 50.
        const KRVCamera::Restriction old = camera->getRestriction();
        if (edge == "X") {
            camera->setRestrictionMinX(value);
            camera->setRestrictionMaxX(value + (old.maxX - old.minX));
        } else if (edge == "Y") {
            camera->setRestrictionMinY(value);
            camera->setRestrictionMaxY(value + (old.maxY - old.minY));
        } else if (edge == "W") {
            // The near edge stays: with x from 10 to 50, W 30 gives 10 to 40.
            camera->setRestrictionMaxX(old.minX + value);
        } else if (edge == "H") {
            camera->setRestrictionMaxY(old.minY + value);
        }
    }
    // Outside the tests, so a missing camera or any other edge word changes nothing and does not
    // stall the block.
    block->advance();
}

void Camera_ClearRestrictions::start()
{
    if (KRVCamera* camera = currentCamera()) camera->clearRestrictions();
    block->advance();
}

void registerCameraCommands()
{
    StoryStepRegistry& registry = StoryStepRegistry::getInstance();
    registry.registerStep<Camera_ZoomTo>();
    registry.registerStep<Camera_ZoomBy>();
    registry.registerStep<Camera_ZoomJump>();
    registry.registerStep<Camera_PanTo>();
    registry.registerStep<Camera_PanBy>();
    registry.registerStep<Camera_PanJump>();
    registry.registerStep<Camera_PanToWithAnchor>();
    registry.registerStep<Camera_RestrictPosition>();
    registry.registerStep<Camera_ClearRestrictions>();
}
