#include "render/RenderSettings.h"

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

} // namespace rendersettings
