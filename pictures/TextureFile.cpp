/*
 * Turns a picture file into a texture whose first row is the picture's bottom one. A cached
 * texture is reused; otherwise the file is decoded, flipped in memory and uploaded under its own
 * key. Each successful load takes a reference that the caller gives back through release().
 */
#include "pictures/TextureFile.h"

#include <algorithm>

#include "base/Director.h"
#include "foundation/Log.h"
#include "platform/Image.h"
#include "renderer/ResourcePath.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace texturefile {

cocos2d::Texture2D* load(const std::string& path, bool linear)
{
    cocos2d::TextureCache* cache = cocos2d::Director::getInstance()->getTextureCache();
    const std::string file = cocos2d::resolveResourcePath(path);
    // Cached apart from the same file loaded top row first for sprites.
    const std::string key = file + "#rows-up";
    cocos2d::Texture2D* texture = cache->getTextureForKey(key);
    if (texture == nullptr) {
        cocos2d::Image image;
        if (!image.initWithImageFile(file)) {
            qz::tools::log("[GameRender] picture %s could not be read", path.c_str());
            return nullptr;
        }
        // Rows from the bottom, like the data textures the passes draw beside them.
        const size_t row = size_t(image.getWidth()) * 4u;
        unsigned char* data = image.getData();
        // Swaps rows from the outside in: with 4 rows, 0 with 3 and 1 with 2; an odd middle row
        // stays put.
        for (int top = 0, bottom = image.getHeight() - 1; top < bottom; ++top, --bottom) {
            std::swap_ranges(data + size_t(top) * row, data + size_t(top + 1) * row, data + size_t(bottom) * row);
        }
        texture = cache->addImage(&image, key);
        if (texture == nullptr) {
            return nullptr;
        }
    }
    // Set on cache hits too, so the latest caller's filter applies to everyone sharing the
    // texture.
    linear ? texture->setAntiAliasTexParameters() : texture->setAliasTexParameters();
    texture->retain();
    return texture;
}

void release(cocos2d::Texture2D*& texture)
{
    if (texture == nullptr) {
        return;
    }
    // Our reference is still held here, so the pointer stays valid during the removal.
    cocos2d::Director::getInstance()->getTextureCache()->removeTexture(texture);
    texture->release();
    texture = nullptr;
}

} // namespace texturefile
