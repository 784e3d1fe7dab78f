#include "platform/Image.h"

#include "renderer/RenderLog.h"
#include "renderer/ResourcePath.h"
#include "platform/os/OsFiles.h"

#include <png.h>

#include <cstring>

namespace cocos2d {

namespace {

// Images larger than this on either side, or with more pixels in all, are refused as
// corrupt rather than allocated (the largest holds 256 MiB of RGBA).
constexpr unsigned kMaxImageSide = 16384;
constexpr uint64_t kMaxImagePixels = uint64_t(1) << 26;
// Deflate cannot expand data by more than this factor.
constexpr uint64_t kMaxInflateRatio = 1032;

uint32_t bigEndian32(const unsigned char* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// Checks the header chunk against the limits and against the bytes there are before anything
// is decoded: the pixel rows the header promises must fit in what the compressed data can
// give. Pictures come from other players (world thumbnails), so a 1 KB file declaring
// 16384 x 16384 pixels is refused here instead of costing a gigabyte.
bool headerIsPlausible(const unsigned char* data, size_t size)
{
    // Signature (8), then the IHDR chunk: length (4), name (4), width, height, depth, colour.
    if (size < 8 + 8 + 13 || bigEndian32(data + 8) != 13 || std::memcmp(data + 12, "IHDR", 4) != 0) {
        log("PNG without a header chunk refused");
        return false;
    }
    const uint32_t width = bigEndian32(data + 16);
    const uint32_t height = bigEndian32(data + 20);
    const unsigned depth = data[24];
    const unsigned colourType = data[25];
    if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide ||
        uint64_t(width) * height > kMaxImagePixels) {
        log("PNG size %ux%u refused", width, height);
        return false;
    }
    unsigned channels = 0;
    switch (colourType) {
    case 0:
        channels = 1;
        break; // grey
    case 2:
        channels = 3;
        break; // RGB
    case 3:
        channels = 1;
        break; // palette
    case 4:
        channels = 2;
        break; // grey and alpha
    case 6:
        channels = 4;
        break; // RGBA
    default:
        log("PNG colour type %u refused", colourType);
        return false;
    }
    const uint64_t rowBytes = (uint64_t(width) * channels * depth + 7) / 8;
    const uint64_t rawBytes = uint64_t(height) * (rowBytes + 1);
    if (rawBytes > uint64_t(size) * kMaxInflateRatio) {
        log("PNG of %ux%u pixels in only %zu bytes refused", width, height, size);
        return false;
    }
    return true;
}

} // namespace

bool Image::initWithImageFile(const std::string& path)
{
    std::string bytes;
    if (path.empty() || !readResourceFile(resolveResourcePath(path), bytes)) {
        log("image \"%s\" could not be read", path.c_str());
        return false;
    }
    _filePath = path;
    if (!initWithImageData(reinterpret_cast<const unsigned char*>(bytes.data()), ssize_t(bytes.size()))) {
        log("image \"%s\" is not a valid PNG file", path.c_str());
        return false;
    }
    return true;
}

bool Image::initWithImageData(const unsigned char* data, ssize_t dataLen)
{
    if (!data || dataLen < 8 || png_sig_cmp(data, 0, 8) != 0) return false;
    if (!headerIsPlausible(data, size_t(dataLen))) return false;

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size_t(dataLen))) {
        log("PNG decoder: %s", image.message);
        return false;
    }
    if (image.width == 0 || image.height == 0 || image.width > kMaxImageSide || image.height > kMaxImageSide) {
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

bool Image::initWithRawData(const unsigned char* data, ssize_t dataLen, int width, int height, int bitsPerComponent,
                            bool preMulti)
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

std::vector<unsigned char> Image::encodePNG(const unsigned char* rgba, int width, int height, bool withAlpha)
{
    std::vector<unsigned char> out;
    if (!rgba || width <= 0 || height <= 0) return out;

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
        for (size_t i = 0, n = size_t(width) * size_t(height); i < n; ++i) std::memcpy(&rgb[i * 3], &rgba[i * 4], 3);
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
    if (png.empty()) return false;

    const int error =
        platform::os::writeFileAtomically(filename, std::string(reinterpret_cast<const char*>(png.data()), png.size()));
    if (error != 0) {
        log("writing \"%s\" failed (error %d)", filename.c_str(), error);
        return false;
    }
    return true;
}

} // namespace cocos2d
