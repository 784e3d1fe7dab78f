/*
 * Keeps a map from key to texture and hands out the same texture for repeated requests. File loads
 * resolve the path into a key first; images already in memory go in under the caller's key
 * unchanged. Lookups and removals by key try the text as given, then its resolved form, so both
 * kinds of entry can be reached. The map owns one reference per texture, which the removal methods
 * release.
 */
#include "renderer/TextureCache.h"

#include "platform/Image.h"
#include "renderer/RenderLog.h"
#include "renderer/ResourcePath.h"
#include "renderer/Texture2D.h"

namespace cocos2d {

namespace {
TextureCache* g_textureCache = nullptr;
}

TextureCache* TextureCache::getInstance()
{
    if (!g_textureCache) g_textureCache = new TextureCache();
    return g_textureCache;
}

void TextureCache::destroyInstance()
{
    // Gives up the creator's reference; a later getInstance() builds a new, empty cache.
    if (g_textureCache) g_textureCache->release();
    g_textureCache = nullptr;
}

TextureCache::~TextureCache()
{
    removeAllTextures();
}

std::string TextureCache::keyFor(const std::string& path) const
{
    return resolveResourcePath(path);
}

Texture2D* TextureCache::addImage(const std::string& path)
{
    if (path.empty()) return nullptr;
    const std::string key = keyFor(path);
    auto found = _textures.find(key);
    if (found != _textures.end()) return found->second;

    Image image;
    // A failed load is not remembered, so the next call with that path tries the file again.
    if (!image.initWithImageFile(key)) return nullptr;
    auto* texture = new Texture2D();
    if (!texture->initWithImage(&image)) {
        delete texture;
        return nullptr;
    }
    _textures.emplace(key, texture);
    return texture;
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key)
{
    if (!image) return nullptr;
    auto found = _textures.find(key);
    if (found != _textures.end()) return found->second;
    auto* texture = new Texture2D();
    if (!texture->initWithImage(image)) {
        delete texture;
        return nullptr;
    }
    _textures.emplace(key, texture);
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const
{
    auto found = _textures.find(key);
    if (found == _textures.end()) found = _textures.find(keyFor(key));
    return found == _textures.end() ? nullptr : found->second;
}

std::string TextureCache::getTextureFilePath(Texture2D* texture) const
{
    for (const auto& [key, value] : _textures)
        if (value == texture) return key;
    return {};
}

void TextureCache::removeTexture(Texture2D* texture)
{
    if (!texture) return;
    for (auto it = _textures.begin(); it != _textures.end(); ++it) {
        if (it->second == texture) {
            // Erased before the release, so the map no longer holds the pointer if the texture is
            // destroyed.
            _textures.erase(it);
            texture->release();
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key)
{
    auto found = _textures.find(key);
    if (found == _textures.end()) found = _textures.find(keyFor(key));
    if (found == _textures.end()) return;
    Texture2D* texture = found->second;
    _textures.erase(found);
    texture->release();
}

void TextureCache::removeUnusedTextures()
{
    for (auto it = _textures.begin(); it != _textures.end();) {
        // A count of 1 is the cache's own reference; at 2 or more something else still holds the
        // texture.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures()
{
    // The map is emptied before the first release, so a call back into the cache meanwhile finds
    // no old entries.
    auto textures = std::move(_textures);
    _textures.clear();
    for (auto& entry : textures) entry.second->release();
}

} // namespace cocos2d
