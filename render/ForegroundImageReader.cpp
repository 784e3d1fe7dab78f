#include "render/ForegroundImageReader.h"

#include "platform/Image.h"
#include "world/ForegroundImage.h"

bool ForegroundImageReader::read(const std::string& path, ForegroundImage& image)
{
    cocos2d::Image picture;
    if (!picture.initWithImageFile(path) || picture.getData() == nullptr || picture.getWidth() <= 0 ||
        picture.getHeight() <= 0) {
        return false;
    }
    image.width = static_cast<uint32_t>(picture.getWidth());
    image.height = static_cast<uint32_t>(picture.getHeight());
    image.rgba.assign(picture.getData(), picture.getData() + picture.getDataLen());
    return image.hasPixels();
}
