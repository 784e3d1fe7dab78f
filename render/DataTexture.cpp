/*
 * Keeps an image in plain memory and draws fills, lines and discs into it on the CPU. Drawing is
 * limited to the window, which setWindow keeps within the storage, so the loops can use the
 * unchecked at(). Each operation that changes pixels raises the dirty flag, and nothing here
 * lowers it except a caller through setDirty. Copying and saving work on the whole image and
 * ignore the window's limits.
 */
#include "render/DataTexture.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/Log.h"
#include "platform/Image.h"

namespace {

uint8_t channel(uint32_t color, int shift)
{
    return static_cast<uint8_t>((color >> shift) & 0xFFu);
}

} // namespace

std::unique_ptr<DataTexture> DataTexture::create(int32_t width, int32_t height)
{
    // The constructor is private, so std::make_unique could not reach it.
    return std::unique_ptr<DataTexture>(new DataTexture(width, height));
}

DataTexture::DataTexture(int32_t w, int32_t h) : width(std::max(w, 0)), height(std::max(h, 0))
{
    // Uses the members, already raised to at least 0, and not the raw arguments, so a negative
    // size gives an empty image.
    pixels.assign(size_t(width) * size_t(height), 0u);
    setWindow(0, 0, width - 1, height - 1);
}

void DataTexture::setWindow(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    windowX0 = std::clamp(x0, 0, std::max(width - 1, 0));
    windowY0 = std::clamp(y0, 0, std::max(height - 1, 0));
    // Only the upper limit is applied to the end, so a negative end stays below the start and is
    // caught by the test that follows. With a width of 100, -5 to 250 becomes 0 to 99.
    windowX1 = std::min(x1, width - 1);
    windowY1 = std::min(y1, height - 1);
    // An empty image, or a window that ends before it starts, covers nothing.
    if (windowX1 < windowX0 || windowY1 < windowY0) {
        // Both axes are collapsed even if only one is empty, so the window's width and height both
        // read 0.
        windowX1 = windowX0 - 1;
        windowY1 = windowY0 - 1;
    }
}

uint32_t DataTexture::pixel(int32_t x, int32_t y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return 0u;
    }
    return at(x, y);
}

void DataTexture::fill(uint32_t color)
{
    for (int32_t y = windowY0; y <= windowY1; ++y) {
        std::fill_n(&at(windowX0, y), size_t(getWindowWidth()), color);
    }
    dirty = true;
}

void DataTexture::drawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t color)
{
    // dy is kept negative so that one error term serves both axes. From (0,0) to (3,1), dx = 3, dy
    // = -1 and error starts at 2, which gives (0,0), (1,0), (2,1), (3,1).
    const int32_t dx = std::abs(x1 - x0);
    const int32_t dy = -std::abs(y1 - y0);
    const int32_t sx = x0 < x1 ? 1 : -1;
    const int32_t sy = y0 < y1 ? 1 : -1;
    int32_t error = dx + dy;
    int32_t x = x0;
    int32_t y = y0;
    for (;;) {
        // Clipping is done pixel by pixel, so the parts outside the window are still walked and
        // the slope stays exact.
        if (inWindow(x, y)) {
            at(x, y) = color;
        }
        if (x == x1 && y == y1) {
            break;
        }
        const int32_t twice = 2 * error;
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

void DataTexture::drawDisc(int32_t cx, int32_t cy, int32_t radius, uint32_t inner, uint32_t outer)
{
    // Handled apart because r2 would be 0 and the blend would divide by it.
    if (radius <= 0) {
        if (inWindow(cx, cy)) {
            at(cx, cy) = inner;
        }
        dirty = true;
        return;
    }
    const float r2 = float(radius) * float(radius);
    for (int32_t y = std::max(cy - radius, windowY0); y <= std::min(cy + radius, windowY1); ++y) {
        for (int32_t x = std::max(cx - radius, windowX0); x <= std::min(cx + radius, windowX1); ++x) {
            const float d2 = float((x - cx) * (x - cx) + (y - cy) * (y - cy));
            if (d2 > r2) {
                continue;
            }
            // With radius 2, a pixel one step from the centre has b = 1 / 4, so channels of 200
            // inside and 100 outside blend to 175.
            const float b = d2 / r2;
            uint32_t blended = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const float v = float(channel(inner, shift)) * (1.0f - b) + float(channel(outer, shift)) * b;
                // Rounded, so a blend of two equal colours gives that colour back.
                blended |= uint32_t(static_cast<uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f))) << shift;
            }
            at(x, y) = blended;
        }
    }
    dirty = true;
}

void DataTexture::premultiplyAlpha()
{
    for (int32_t y = windowY0; y <= windowY1; ++y) {
        for (int32_t x = windowX0; x <= windowX1; ++x) {
            uint32_t& p = at(x, y);
            const uint32_t a = channel(p, 24);
            // Integer division rounds down: 200 at alpha 128 becomes 100. Alpha itself is kept, so
            // a second call would darken the colours again.
            const uint32_t r = channel(p, 0) * a / 255u;
            const uint32_t g = channel(p, 8) * a / 255u;
            const uint32_t b = channel(p, 16) * a / 255u;
            p = r | (g << 8) | (b << 16) | (a << 24);
        }
    }
    dirty = true;
}

void DataTexture::copyPixelsFrom(const DataTexture& source)
{
    if (&source == this) {
        return;
    }
    width = source.width;
    height = source.height;
    pixels = source.pixels;
    windowX0 = source.windowX0;
    windowY0 = source.windowY0;
    windowX1 = source.windowX1;
    windowY1 = source.windowY1;
    // Set whatever the source's own flag says, since these pixels are new to this image.
    dirty = true;
}

bool DataTexture::saveToPNG(const std::string& path) const
{
    if (width <= 0 || height <= 0) {
        qz::tools::log("[DataTexture::saveToPNG] empty image, nothing written to %s", path.c_str());
        return false;
    }
    std::vector<unsigned char> rgba(size_t(width) * size_t(height) * 4u);
    for (int32_t y = 0; y < height; ++y) {
        // Row 0 is the bottom here but the top in the file, so with a height of 10 row 0 goes to
        // file row 9.
        const int32_t fileRow = height - 1 - y;
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t p = at(x, y);
            unsigned char* out = &rgba[(size_t(fileRow) * size_t(width) + size_t(x)) * 4u];
            out[0] = channel(p, 0);
            out[1] = channel(p, 8);
            out[2] = channel(p, 16);
            out[3] = channel(p, 24);
        }
    }
    cocos2d::Image image;
    if (!image.initWithRawData(rgba.data(), ssize_t(rgba.size()), width, height, 8)) {
        qz::tools::log("[DataTexture::saveToPNG] could not build the image for %s", path.c_str());
        return false;
    }
    // Passing false keeps the alpha channel instead of converting to RGB.
    return image.saveToFile(path, false);
}
