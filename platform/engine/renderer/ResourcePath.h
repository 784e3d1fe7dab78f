#pragma once
#include <string>

namespace cocos2d {
// Full path of a resource named by the game (search paths applied), or the name itself.
std::string resolveResourcePath(const std::string& name);
}
