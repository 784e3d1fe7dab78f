#include "platform/Image.h"

#include "renderer/RenderLog.h"
#include "renderer/ResourcePath.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include <unistd.h>

namespace cocos2d {

namespace {

// Images larger than this on either side are refused as corrupt rather than allocated.
constexpr unsigned kMaxImageSide = 16384;

bool readWholeFile(const std::string& path, std::vector<unsigned char>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace

bool Image::initWithImageFile(const std::string& path)
{
    std::vector<unsigned char> bytes;
    if (path.empty() || !readWholeFile(resolveResourcePath(path), bytes)) {
        log("image \"%s\" could not be read", path.c_str());
        return false;
    }
    _filePath = path;
    if (!initWithImageData(bytes.data(), ssize_t(bytes.size()))) {
        log("image \"%s\" is not a valid PNG file", path.c_str());
        return false;
    }
    return true;
}

bool Image::initWithImageData(const unsigned char* data, ssize_t dataLen)
{
    if (!data || dataLen < 8 || png_sig_cmp(data, 0, 8) != 0)
        return false;

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size_t(dataLen))) {
        log("PNG decoder: %s", image.message);
        return false;
    }
    if (image.width == 0 || image.height == 0 || image.width > kMaxImageSide ||
        image.height > kMaxImageSide) {
        log("PNG size %ux%u refused", image.width, image.height);
        png_image_free(&image);
        return false;
    }
    const bool fileHasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        log("PNG decoder: %s", image.message);
        png_image_free(&image);
        return false;
    }
    _data = std::move(pixels);
    _width = int(image.width);
    _height = int(image.height);
    _hasAlpha = fileHasAlpha;
    _premultiplied = false;
    return true;
}

bool Image::initWithRawData(const unsigned char* data, ssize_t dataLen, int width, int height,
                            int bitsPerComponent, bool preMulti)
{
    if (!data || width <= 0 || height <= 0 || bitsPerComponent != 8) {
        log("raw image refused (%dx%d, %d bits)", width, height, bitsPerComponent);
        return false;
    }
    const size_t needed = size_t(width) * size_t(height) * 4;
    if (dataLen < 0 || size_t(dataLen) < needed) {
        log("raw image data too short: %zd bytes for %dx%d", dataLen, width, height);
        return false;
    }
    _data.assign(data, data + needed);
    _width = width;
    _height = height;
    _hasAlpha = true;
    _premultiplied = preMulti;
    return true;
}

std::vector<unsigned char> Image::encodePNG(const unsigned char* rgba, int width, int height,
                                            bool withAlpha)
{
    std::vector<unsigned char> out;
    if (!rgba || width <= 0 || height <= 0)
        return out;

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGBA;

    // Without alpha the channel is dropped: the encoder is given RGB rows.
    std::vector<unsigned char> rgb;
    const void* source = rgba;
    if (!withAlpha) {
        rgb.resize(size_t(width) * size_t(height) * 3);
        for (size_t i = 0, n = size_t(width) * size_t(height); i < n; ++i)
            std::memcpy(&rgb[i * 3], &rgba[i * 4], 3);
        image.format = PNG_FORMAT_RGB;
        source = rgb.data();
    }
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, source, 0, nullptr)) {
        log("PNG encoder: %s", image.message);
        return out;
    }
    out.resize(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, source, 0, nullptr)) {
        log("PNG encoder: %s", image.message);
        out.clear();
        return out;
    }
    out.resize(size);
    return out;
}

bool Image::saveToFile(const std::string& filename, bool isToRGB)
{
    if (_data.empty()) {
        log("cannot save an empty image to \"%s\"", filename.c_str());
        return false;
    }
    std::vector<unsigned char> png = encodePNG(_data.data(), _width, _height, !isToRGB);
    if (png.empty())
        return false;

    const std::string temporary = filename + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            log("cannot write \"%s\"", temporary.c_str());
            return false;
        }
        out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        out.flush();
        if (!out) {
            log("writing \"%s\" failed", temporary.c_str());
            out.close();
            ::unlink(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), filename.c_str()) != 0) {
        log("cannot replace \"%s\"", filename.c_str());
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace cocos2d
