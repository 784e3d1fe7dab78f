// The camera triggers: they read the current game mode's camera on every tick.

#include <cmath>

#include "modes/GameMode.h"
#include "render/KRVCamera.h"
#include "story/ScriptTriggers.h"
#include "story/StoryBlock.h"
#include "story/StoryReader.h"

namespace {

KRVCamera* currentCamera()
{
    GameMode* mode = GameMode::getCurrent();
    return mode != nullptr ? mode->getCamera() : nullptr;
}

} // namespace

void Trigger_CameraWait::tick(float /*dt*/)
{
    const KRVCamera* camera = currentCamera();
    if (camera != nullptr && (camera->isPanning() || camera->isZooming())) block->advance();
}

// A script is read before its level's world and camera are set up, so the threshold is taken to
// camera space with the board centre the camera has at that moment (none without a camera).
void Trigger_Panned::deserialize(StoryReader& reader)
{
    const StoryPoint point = reader.readPointArgument();
    cocos2d::Vec2 threshold(point.x, point.y);
    if (const KRVCamera* camera = currentCamera()) threshold = camera->worldToCamera(threshold);
    thresholdX = threshold.x;
    thresholdY = threshold.y;
}

void Trigger_Panned::start()
{
    if (const KRVCamera* camera = currentCamera()) {
        startX = camera->getPosition().x;
        startY = camera->getPosition().y;
    }
}

void Trigger_Panned::tick(float /*dt*/)
{
    const KRVCamera* camera = currentCamera();
    if (camera == nullptr) return;
    const float dx = camera->getPosition().x - startX;
    const float dy = camera->getPosition().y - startY;
    if (dx >= thresholdX && dy >= thresholdY) block->advance();
}

void Trigger_PannedTo::deserialize(StoryReader& reader)
{
    const StoryPoint point = reader.readPointArgument();
    x = point.x;
    y = point.y;
    radius = reader.readFloatArgument();
}

void Trigger_PannedTo::tick(float /*dt*/)
{
    const KRVCamera* camera = currentCamera();
    if (camera == nullptr) return;
    const cocos2d::Vec2 centre = camera->cameraToWorld(camera->getPosition());
    const float dx = centre.x - x;
    const float dy = centre.y - y;
    const float squared = dx * dx + dy * dy;
    const float distance = static_cast<float>(std::sqrt(static_cast<double>(squared)));
    if (radius >= distance) block->advance();
}

void Trigger_Zoomed::deserialize(StoryReader& /*reader*/)
{
    // The zoom at the time the script is read; without a camera then, the zoom the camera has
    // at the first tick that finds one.
    const KRVCamera* camera = currentCamera();
    referenceZoom = camera != nullptr ? camera->getZoom() : NAN;
}

void Trigger_Zoomed::tick(float /*dt*/)
{
    const KRVCamera* camera = currentCamera();
    if (camera == nullptr) return;
    if (std::isnan(referenceZoom)) {
        referenceZoom = camera->getZoom();
        return;
    }
    if (camera->getZoom() != referenceZoom) block->advance();
}

void Trigger_ZoomedIn::deserialize(StoryReader& reader)
{
    width = reader.readFloatArgument();
}

void Trigger_ZoomedIn::tick(float /*dt*/)
{
    const KRVCamera* camera = currentCamera();
    if (camera != nullptr && width >= camera->getVisibleWidth()) block->advance();
}

void Trigger_ZoomedOut::deserialize(StoryReader& reader)
{
    width = reader.readFloatArgument();
}

void Trigger_ZoomedOut::tick(float /*dt*/)
{
    const KRVCamera* camera = currentCamera();
    if (camera != nullptr && camera->getVisibleWidth() >= width) block->advance();
}
