// PNG pictures (world thumbnails come from other players): the header is checked against
// the limits and the bytes present before anything is allocated; a decoded picture holds
// exactly its pixels.
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "platform/Image.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::muteLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cocos2d::Image image;
    if (image.initWithImageData(data, ssize_t(size))) {
        if (image.getDataLen() != ssize_t(image.getWidth()) * image.getHeight() * 4) {
            std::abort();
        }
    }
    return 0;
}
