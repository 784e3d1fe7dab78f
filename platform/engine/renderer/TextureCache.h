#pragma once
#include "base/Ref.h"

#include <string>
#include <unordered_map>

namespace cocos2d {

class Image;
class Texture2D;

// Textures by key. The key of a file is its resolved full path, so every spelling that names
// the same file (relative to a search path, absolute) meets the same texture. The cache holds
// one reference to each texture.
class TextureCache : public Ref {
public:
    static TextureCache* getInstance();
    static void destroyInstance();

    // Null (with a log line) for a missing or undecodable file.
    Texture2D* addImage(const std::string& path);
    Texture2D* addImage(Image* image, const std::string& key);
    Texture2D* getTextureForKey(const std::string& key) const;
    // The key a texture is cached under, or "".
    std::string getTextureFilePath(Texture2D* texture) const;

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    // Textures that only the cache still holds.
    void removeUnusedTextures();
    void removeAllTextures();
    size_t getTextureCount() const { return _textures.size(); }

    TextureCache() = default;
    ~TextureCache() override;

private:
    std::string keyFor(const std::string& path) const;

    std::unordered_map<std::string, Texture2D*> _textures;
};

} // namespace cocos2d
