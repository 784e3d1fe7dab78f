#pragma once

#include <string>

// Numbers of the configuration registry as the renderer and the camera read them: a missing
// key gives the fallback; a value of another kind is logged by the JSON reader and still used.
namespace rendersettings {

float number(const std::string& path, float fallback);
// Non-zero means on.
bool flag(const std::string& path, bool fallback);

} // namespace rendersettings
