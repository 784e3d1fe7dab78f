#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// An RGBA image in memory (8 bits per channel, one 32-bit value per pixel with red in the
// lowest byte), row 0 at the bottom. Whoever writes pixels marks it dirty; the renderer uploads
// dirty images. The window (region) is the part that drawing touches and that gets uploaded;
// it is always clamped to the storage.
class DataTexture {
public:
    static std::unique_ptr<DataTexture> create(int32_t width, int32_t height);

    // Packs four bytes the way the pixels hold them.
    static constexpr uint32_t rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
    {
        return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16) | (uint32_t(a) << 24);
    }

    int32_t getWidth() const { return width; }
    int32_t getHeight() const { return height; }

    // The region: first and last pixel (inclusive), clamped to the storage.
    void setWindow(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    int32_t getWindowX0() const { return windowX0; }
    int32_t getWindowY0() const { return windowY0; }
    int32_t getWindowX1() const { return windowX1; }
    int32_t getWindowY1() const { return windowY1; }
    int32_t getWindowWidth() const { return windowX1 - windowX0 + 1; }
    int32_t getWindowHeight() const { return windowY1 - windowY0 + 1; }

    // Direct pixel access (callers keep coordinates inside the storage).
    uint32_t* data() { return pixels.data(); }
    const uint32_t* data() const { return pixels.data(); }
    uint32_t& at(int32_t x, int32_t y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    uint32_t at(int32_t x, int32_t y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    // The pixel, or 0 beyond the storage.
    uint32_t pixel(int32_t x, int32_t y) const;

    bool isDirty() const { return dirty; }
    void setDirty(bool flag) { dirty = flag; }

    // Every pixel of the window set to one colour.
    void fill(uint32_t color);
    // A Bresenham line of one colour, clipped to the window.
    void drawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t color);
    // Every pixel within radius of the centre (inside the window), blended per channel from
    // inner at the centre to outer at the edge by the squared distance.
    void drawDisc(int32_t cx, int32_t cy, int32_t radius, uint32_t inner, uint32_t outer);
    // Red, green and blue of every window pixel multiplied by alpha / 255.
    void premultiplyAlpha();

    // Same size and pixels as another image (the window and dirty flag follow it too).
    void copyPixelsFrom(const DataTexture& source);

    // Writes the whole image as a PNG with alpha (top row of the file = last row here).
    bool saveToPNG(const std::string& path) const;

private:
    DataTexture(int32_t w, int32_t h);
    bool inWindow(int32_t x, int32_t y) const
    {
        return x >= windowX0 && x <= windowX1 && y >= windowY0 && y <= windowY1;
    }

    int32_t width = 0;
    int32_t height = 0;
    int32_t windowX0 = 0;
    int32_t windowY0 = 0;
    int32_t windowX1 = -1;
    int32_t windowY1 = -1;
    std::vector<uint32_t> pixels;
    bool dirty = false;
};
