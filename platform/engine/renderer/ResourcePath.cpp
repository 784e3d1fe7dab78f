#include "renderer/ResourcePath.h"

#include "desktop/FileUtils.h"
#include "platform/os/OsFiles.h"

namespace cocos2d {

std::string resolveResourcePath(const std::string& name)
{
    std::string full = FileUtils::getInstance()->fullPathForFilename(name);
    // Not found: the name itself, so the caller's open fails and its log names the file.
    return full.empty() ? name : full;
}

bool isResourceFile(const std::string& fullPath)
{
    return platform::os::isRegularFile(fullPath);
}

bool readResourceFile(const std::string& fullPath, std::string& content)
{
    return platform::os::readWholeFile(fullPath, content);
}

} // namespace cocos2d
