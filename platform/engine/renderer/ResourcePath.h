#pragma once
#include <string>

namespace cocos2d {
// Full path of a resource named by the game (search paths applied), or the name itself.
std::string resolveResourcePath(const std::string& name);
// Whole content of a file by its full path. Only regular files are read: a folder, a device
// or a FIFO in place of a resource fails at once instead of stopping or blocking the game.
bool readResourceFile(const std::string& fullPath, std::string& content);
// Whether a full path names a regular file (the same rule).
bool isResourceFile(const std::string& fullPath);
} // namespace cocos2d
