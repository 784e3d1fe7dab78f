/*
 * Keeps images in memory as texel buffers and copies them into GL textures, in one form with four
 * colour bytes a texel and in another with a single byte. Storage sides are rounded up to powers
 * of two, with the requested size kept beside them. Drawing changes only the buffer and sets a
 * dirty flag; upload carries the buffer to the texture, making it on first use, and clears the
 * flag. The four-byte form also has a window, a rectangle that limits drawing, copying, uploading
 * and saving.
 */
#include "pictures/DataTexture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/Log.h"
#include "platform/Image.h"
#include "renderer/GLContext.h"
#include "renderer/GLHeaders.h"
#include "renderer/Texture2D.h"

namespace {

uint8_t channel(uint32_t color, int shift)
{
    return static_cast<uint8_t>((color >> shift) & 0xFFu);
}

uint32_t log2Of(uint32_t powerOfTwo)
{
    uint32_t bits = 0;
    while ((1u << bits) < powerOfTwo) {
        ++bits;
    }
    return bits;
}

uint32_t boundedSide(uint32_t requested, const char* what)
{
    if (requested > DataTexture::MAX_SIDE) {
        qz::tools::log("[%s] size %u cut to %u", what, requested, DataTexture::MAX_SIDE);
        return DataTexture::MAX_SIDE;
    }
    return requested;
}

// Runs work with the texture bound and byte-aligned rows, then gives both back.
template <class Work>
void withBound(GLuint name, Work&& work)
{
    GLint previous = 0;
    GLint alignment = 4;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glBindTexture(GL_TEXTURE_2D, name);
    // Rows of single bytes need this: with an alignment of 4, a texture 2 texels wide would have
    // its rows read 4 bytes apart, past the end of the buffer.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    work();
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glBindTexture(GL_TEXTURE_2D, GLuint(previous));
}

void activateUnit(uint32_t unit)
{
    if (cocos2d::gl::hasContext()) {
        glActiveTexture(GL_TEXTURE0 + unit);
    }
}

} // namespace

uint32_t DataTexture::powerOfTwo(uint32_t v)
{
    if (v <= 1) {
        return 1;
    }
    // Smear the highest bit of v - 1 to the right and add one: 16 stays 16, 17 becomes 32.
    uint32_t p = v - 1;
    p |= p >> 1;
    p |= p >> 2;
    p |= p >> 4;
    p |= p >> 8;
    p |= p >> 16;
    return p + 1;
}

std::unique_ptr<DataTexture> DataTexture::create(uint32_t width, uint32_t height)
{
    return std::unique_ptr<DataTexture>(new DataTexture(width, height));
}

DataTexture::DataTexture(uint32_t w, uint32_t h)
{
    resize(w, h);
}

DataTexture::~DataTexture()
{
    if (texture != nullptr) {
        texture->release();
    }
}

void DataTexture::resize(uint32_t w, uint32_t h)
{
    width = boundedSide(w, "DataTexture::create");
    height = boundedSide(h, "DataTexture::create");
    // A side of 0 still gets a storage side of 1, so the subtractions of 1 below and in setWindow
    // never wrap. A width of 20 gets storage 32, whose log2 is 5.
    storageWidth = powerOfTwo(width);
    storageHeight = powerOfTwo(height);
    storageWidthLog2 = log2Of(storageWidth);
    pixels.assign(size_t(storageWidth) * storageHeight, 0u);
    setWindow(0, 0, storageWidth - 1, storageHeight - 1);
}

void DataTexture::setWindow(uint32_t minX, uint32_t minY, uint32_t maxX, uint32_t maxY)
{
    // Inside the storage always: the buffer holds storage width x height texels and no more.
    windowMinX = std::min(minX, storageWidth - 1);
    windowMinY = std::min(minY, storageHeight - 1);
    // The lower corner is bounded first, so the clamp's low end never exceeds its high end and the
    // window holds at least one texel: with storage 16, a request of 20 to 5 becomes 15 to 15. No
    // texel is moved.
    windowMaxX = std::clamp(maxX, windowMinX, storageWidth - 1);
    windowMaxY = std::clamp(maxY, windowMinY, storageHeight - 1);
    windowWidth = windowMaxX - windowMinX + 1;
    windowHeight = windowMaxY - windowMinY + 1;
}

uint32_t DataTexture::pixel(int64_t x, int64_t y) const
{
    // Tested as signed 64-bit values before the cast, which would turn -1 into 4294967295. Outside
    // the window the answer is 0, the same as a transparent black texel.
    if (!inWindow(x, y)) {
        return 0u;
    }
    return at(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
}

void DataTexture::fill(uint32_t texel)
{
    // Counts the window's area from the start of the buffer, the same run of texels that upload
    // hands to GL.
    std::fill_n(pixels.begin(), size_t(windowWidth) * windowHeight, texel);
    dirty = true;
}

void DataTexture::clear(uint8_t value)
{
    fill(rgba(value, value, value, value));
}

void DataTexture::drawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t color)
{
    // Bresenham's walk with one error term for both axes, in 64 bits so that differences of
    // extreme coordinates cannot overflow. From (0,0) to (3,1), dx is 3, dy is -1 and the error
    // starts at 2; the texels are (0,0), (1,0), (2,1) and (3,1).
    const int64_t dx = std::llabs(int64_t(x1) - x0);
    const int64_t dy = -std::llabs(int64_t(y1) - y0);
    const int32_t sx = x0 < x1 ? 1 : -1;
    const int32_t sy = y0 < y1 ? 1 : -1;
    int64_t error = dx + dy;
    int64_t x = x0;
    int64_t y = y0;
    for (;;) {
        // Texels outside the window are skipped one at a time, so a line may start or end outside,
        // but its cost follows its full length.
        if (inWindow(x, y)) {
            at(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) = color;
        }
        if (x == x1 && y == y1) {
            break;
        }
        const int64_t twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += sx;
        }
        if (twice <= dx) {
            error += dx;
            y += sy;
        }
    }
    dirty = true;
}

void DataTexture::drawDisc(int32_t centreX, int32_t centreY, int32_t radius, uint32_t centre, uint32_t edge)
{
    if (radius < 0) {
        return;
    }
    const float r2 = float(radius) * float(radius);
    for (int64_t dy = -radius; dy <= radius; ++dy) {
        for (int64_t dx = -radius; dx <= radius; ++dx) {
            const int64_t d = dx * dx + dy * dy;
            const int64_t x = centreX + dx;
            const int64_t y = centreY + dy;
            if (float(d) > r2 || !inWindow(x, y)) {
                continue;
            }
            // The mix follows the squared distance, so no root is needed: at radius 2, one texel
            // from the centre, t is 0.25 and a channel going from 200 to 0 gets 150. Radius 0
            // draws the centre texel alone and must not divide by r2.
            const float t = r2 > 0.0f ? float(d) / r2 : 0.0f;
            uint32_t blended = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const float v = float(channel(centre, shift)) * (1.0f - t) + float(channel(edge, shift)) * t;
                blended |= uint32_t(static_cast<uint8_t>(std::clamp(std::floor(v), 0.0f, 255.0f))) << shift;
            }
            at(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) = blended;
        }
    }
    dirty = true;
}

void DataTexture::premultiplyAlpha()
{
    const size_t count = size_t(windowWidth) * windowHeight;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = pixels[i];
        const uint32_t a = channel(p, 24);
        // The division drops the fraction: red 200 at alpha 128 becomes 100. A second call would
        // darken it again, to 50, so an image is to be premultiplied once.
        const uint32_t r = channel(p, 0) * a / 255u;
        const uint32_t g = channel(p, 8) * a / 255u;
        const uint32_t b = channel(p, 16) * a / 255u;
        pixels[i] = r | (g << 8) | (b << 16) | (a << 24);
    }
    dirty = true;
}

std::unique_ptr<DataTexture> DataTexture::clone() const
{
    std::unique_ptr<DataTexture> copy = create(width, height);
    copyTo(*copy);
    return copy;
}

void DataTexture::copyTo(DataTexture& other) const
{
    if (&other == this) {
        return;
    }
    // Equal sizes mean equal storage, so the window set below is taken over unchanged and the
    // copied run fits. The GL texture itself is not copied.
    if (other.width != width || other.height != height) {
        other.resize(width, height);
    }
    other.setWindow(windowMinX, windowMinY, windowMaxX, windowMaxY);
    std::copy_n(pixels.begin(), size_t(windowWidth) * windowHeight, other.pixels.begin());
    other.dirty = true;
}

cocos2d::Texture2D* DataTexture::createTexture()
{
    auto* made = new cocos2d::Texture2D();
    const cocos2d::Size size(static_cast<float>(storageWidth), static_cast<float>(storageHeight));
    if (!made->initWithData(pixels.data(), ssize_t(pixels.size() * sizeof(uint32_t)),
                            cocos2d::Texture2D::PixelFormat::RGBA8888, int(storageWidth), int(storageHeight), size)) {
        made->release();
        return nullptr;
    }
    made->setAliasTexParameters();
    // The old texture is let go only once the new one is ready; a failure above returns null and
    // leaves the old one in place. A pointer handed out earlier stays valid only if its holder
    // retained it.
    if (texture != nullptr) {
        texture->release();
    }
    texture = made;
    return texture;
}

cocos2d::Texture2D* DataTexture::getTexture()
{
    if (texture == nullptr) {
        createTexture();
    }
    return texture;
}

void DataTexture::upload()
{
    if (texture == nullptr) {
        // Made from the whole buffer; a window smaller than the storage is then laid out at its
        // place by the update below.
        createTexture();
        const bool whole = windowWidth == storageWidth && windowHeight == storageHeight;
        if (texture != nullptr && !whole) {
            texture->updateWithData(pixels.data(), int(windowMinX), int(windowMinY), int(windowWidth),
                                    int(windowHeight));
        }
    } else {
        texture->updateWithData(pixels.data(), int(windowMinX), int(windowMinY), int(windowWidth), int(windowHeight));
    }
    dirty = false;
}

void DataTexture::uploadToUnit(uint32_t unit)
{
    activateUnit(unit);
    upload();
    activateUnit(0);
}

bool DataTexture::saveToPNG(const std::string& path) const
{
    // Cuts off the storage padding: an image 20 wide in storage 32 with a full window ends at
    // column 19, not 31. A side of 0 is handled apart so that subtracting 1 does not wrap.
    const uint32_t lastX = std::min(windowMaxX, width > 0 ? width - 1 : 0);
    const uint32_t lastY = std::min(windowMaxY, height > 0 ? height - 1 : 0);
    if (width == 0 || height == 0 || lastX < windowMinX || lastY < windowMinY) {
        qz::tools::log("[DataTexture::saveToPNG] empty image, nothing written to %s", path.c_str());
        return false;
    }
    const uint32_t w = lastX - windowMinX + 1;
    const uint32_t h = lastY - windowMinY + 1;
    std::vector<unsigned char> rgbaBytes(size_t(w) * h * 4u);
    for (uint32_t row = 0; row < h; ++row) {
        // Buffer row 0 goes to the last row of the file, so the file holds the rows in reverse
        // order.
        const uint32_t fileRow = h - 1 - row;
        for (uint32_t column = 0; column < w; ++column) {
            const uint32_t p = at(windowMinX + column, windowMinY + row);
            unsigned char* out = &rgbaBytes[(size_t(fileRow) * w + column) * 4u];
            out[0] = channel(p, 0);
            out[1] = channel(p, 8);
            out[2] = channel(p, 16);
            out[3] = channel(p, 24);
        }
    }
    cocos2d::Image image;
    if (!image.initWithRawData(rgbaBytes.data(), ssize_t(rgbaBytes.size()), int(w), int(h), 8)) {
        qz::tools::log("[DataTexture::saveToPNG] could not build the image for %s", path.c_str());
        return false;
    }
    return image.saveToFile(path, false);
}

// ---------------------------------------------------------------------------------------
// One byte a texel

std::unique_ptr<AlphaDataTexture> AlphaDataTexture::create(uint32_t width, uint32_t height)
{
    return std::unique_ptr<AlphaDataTexture>(new AlphaDataTexture(width, height));
}

AlphaDataTexture::AlphaDataTexture(uint32_t w, uint32_t h)
    : width(boundedSide(w, "AlphaDataTexture::create")), height(boundedSide(h, "AlphaDataTexture::create"))
{
    storageWidth = DataTexture::powerOfTwo(width);
    storageHeight = DataTexture::powerOfTwo(height);
    storageWidthLog2 = log2Of(storageWidth);
    bytes.assign(size_t(storageWidth) * storageHeight, 0u);
}

AlphaDataTexture::~AlphaDataTexture()
{
    if (texture != nullptr) {
        texture->release();
    }
}

void AlphaDataTexture::fill(uint8_t value)
{
    // This form has no window: the padding beyond the requested size is filled too, and upload
    // sends the whole storage.
    std::fill(bytes.begin(), bytes.end(), value);
    dirty = true;
}

// The texture holds one red byte a texel shown to shaders as alpha (red, green and blue read 0),
// which samples like an alpha texture and, unlike one, can be drawn into by a framebuffer.
cocos2d::Texture2D* AlphaDataTexture::getTexture()
{
    if (texture == nullptr) {
        auto* made = new cocos2d::Texture2D();
        const cocos2d::Size size(static_cast<float>(storageWidth), static_cast<float>(storageHeight));
        // Sets up the texture object and its size without data; the image is defined again below
        // as GL_R8 with the bytes, a step that is skipped without a GL context.
        if (!made->initWithData(nullptr, 0, cocos2d::Texture2D::PixelFormat::A8, int(storageWidth), int(storageHeight),
                                size)) {
            made->release();
            return nullptr;
        }
        made->setAliasTexParameters();
        texture = made;
        if (cocos2d::gl::hasContext()) {
            withBound(texture->getName(), [&]() {
                glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, GLsizei(storageWidth), GLsizei(storageHeight), 0, GL_RED,
                             GL_UNSIGNED_BYTE, bytes.data());
                const GLint swizzle[4] = {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED};
                glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
            });
        }
    }
    return texture;
}

void AlphaDataTexture::upload()
{
    // Making the texture already sends the bytes, so the first upload needs no second copy; later
    // ones overwrite the image in place and keep its size and swizzle.
    if (texture == nullptr) {
        getTexture();
    } else if (cocos2d::gl::hasContext()) {
        withBound(texture->getName(), [&]() {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(storageWidth), GLsizei(storageHeight), GL_RED,
                            GL_UNSIGNED_BYTE, bytes.data());
        });
    }
    dirty = false;
}
