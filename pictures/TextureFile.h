#pragma once

#include <string>

namespace cocos2d {
class Texture2D;
}

// Picture files as textures, through the engine's texture cache.
namespace texturefile {

// Loads a picture through the engine's texture cache and retains it, with its rows from the
// bottom (row 0 the picture's bottom row, as in the data textures); null (logged) when it
// cannot be read.
cocos2d::Texture2D* load(const std::string& path, bool linear);
// Releases a texture and takes it out of the texture cache.
void release(cocos2d::Texture2D*& texture);

} // namespace texturefile
