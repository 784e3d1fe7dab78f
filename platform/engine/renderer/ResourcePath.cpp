#include "renderer/ResourcePath.h"

namespace cocos2d {
std::string resolveResourcePath(const std::string& name) { return name; }
}
