#include "renderer/ResourcePath.h"

#include "desktop/FileUtils.h"

namespace cocos2d {

std::string resolveResourcePath(const std::string& name)
{
    std::string full = FileUtils::getInstance()->fullPathForFilename(name);
    // Not found: the name itself, so the caller's open fails and its log names the file.
    return full.empty() ? name : full;
}

} // namespace cocos2d
