/*
 * Puts camera settings into the shared "rendering" configuration, where they stay after the call,
 * and fits a camera to a board.
 */
#include "support/RenderingConfig.h"

#include "foundation/ConfigManager.h"
#include "foundation/JSONNode.h"
#include "render/KRVCamera.h"

namespace testsupport {

void setRenderingNumber(const std::string& key, double value)
{
    // The branch must exist before a number can be added, so an empty object is loaded first.
    if (ConfigManager::get("rendering") == nullptr) {
        ConfigManager::LoadConfigManagerFile("{}", "rendering");
    }
    ConfigManager::get("rendering")->addNodeToObject(key, qz::tools::JSONNode::newNumber(value));
}

void setCameraWidths(float reference, float minZoomWidth, float maxZoomWidth)
{
    setRenderingNumber("camera-reference-width", reference);
    setRenderingNumber("camera-minZoom-width", minZoomWidth);
    setRenderingNumber("camera-maxZoom-width", maxZoomWidth);
}

void showWholeBoard(KRVCamera& camera, uint32_t width, uint32_t height, float pixelsPerCell)
{
    // Written before setViewport, which reads it. A 160 by 90 board at 4 pixels a cell gets a 640
    // by 360 viewport.
    setRenderingNumber("camera-reference-width", double(width));
    camera.setViewport(0.0f, 0.0f, float(width) * pixelsPerCell, float(height) * pixelsPerCell);
    camera.setBoardSize(width, height);
    camera.updateVisibleCells();
}

} // namespace testsupport
