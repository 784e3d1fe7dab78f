#pragma once

#include <string>

// Numbers of the configuration registry as the renderer and the camera read them: a missing
// key gives the fallback; a value of another kind is logged by the JSON reader and still used.
namespace rendersettings {

float number(const std::string& path, float fallback);
// Non-zero means on.
bool flag(const std::string& path, bool fallback);

// The height of the top bar in pixels: "ui/top-bar-height-in-points-pc" (0 when missing) times
// the point scale, truncated.
float topBarHeight(float pointScale);
// The height in pixels the world is shown in: the screen height, less the top bar unless the
// world is drawn behind it ("ui/render-behind-top-bar-pc" non-zero).
float worldViewHeight(float screenHeight, float pointScale);

} // namespace rendersettings
