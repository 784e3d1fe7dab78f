/*
 * Reads configuration values afresh on each call and derives the top bar's and the world view's
 * heights from them.
 */
#include "render/RenderSettings.h"

#include <cmath>

#include "foundation/ConfigManager.h"
#include "foundation/JSONNode.h"

namespace rendersettings {

float number(const std::string& path, float fallback)
{
    const qz::tools::JSONNode* node = ConfigManager::get(path);
    return node != nullptr ? static_cast<float>(node->as_double()) : fallback;
}

bool flag(const std::string& path, bool fallback)
{
    const qz::tools::JSONNode* node = ConfigManager::get(path);
    return node != nullptr ? node->as_double() != 0.0 : fallback;
}

float topBarHeight(float pointScale)
{
    return std::trunc(number("ui/top-bar-height-in-points-pc", 0.0f) * pointScale);
}

float worldViewHeight(float screenHeight, float pointScale)
{
    if (flag("ui/render-behind-top-bar-pc", false)) {
        return screenHeight;
    }
    // Both terms are whole pixels: a height of 1080.6 with a 32-point bar at scale 1.5 gives 1080
    // - 48 = 1032.
    return std::trunc(screenHeight) - topBarHeight(pointScale);
}

} // namespace rendersettings
