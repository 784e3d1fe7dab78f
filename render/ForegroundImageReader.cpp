/*
 * Decodes a picture file with the engine and copies its size and bytes into the caller's
 * ForegroundImage.
 */
#include "render/ForegroundImageReader.h"

#include "foundation/FileSystem.h"
#include "platform/Image.h"
#include "world/ForegroundImage.h"

bool ForegroundImageReader::read(const std::string& path, ForegroundImage& image)
{
    cocos2d::Image picture;
    // A copy that failed at start is read from the game's own files.
    if (!picture.initWithImageFile(fs::isServedFromBundle(path) ? fs::locateInStorage(path) : path) ||
        picture.getData() == nullptr || picture.getWidth() <= 0 || picture.getHeight() <= 0) {
        // On this path image keeps whatever it held before.
        return false;
    }
    image.width = static_cast<uint32_t>(picture.getWidth());
    image.height = static_cast<uint32_t>(picture.getHeight());
    // The bytes are copied because picture frees its own on return.
    image.rgba.assign(picture.getData(), picture.getData() + picture.getDataLen());
    return image.hasPixels();
}
