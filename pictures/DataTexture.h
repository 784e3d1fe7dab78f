#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace cocos2d {
class Texture2D;
}

// A picture written texel by texel on the CPU and sent to the GPU: four bytes a texel (R, G, B,
// A; red in the lowest byte of a word), storage in power-of-two sizes, the engine texture made
// when first needed.
//
// The window is the rectangle being written and uploaded (first and last column and row,
// inclusive, always inside the storage). The buffer is laid out for the current window: the
// texel at (x, y) of the picture is word (y - min y) x window width + (x - min x). Changing the
// window reinterprets the buffer, so whoever changes it clears or refills the window before
// uploading. A new data texture's window is the whole storage. Row 0 is the bottom row.
class DataTexture {
public:
    // Largest side a data texture accepts (larger requests are cut to it, with a log line).
    static constexpr uint32_t MAX_SIDE = 16384;

    static std::unique_ptr<DataTexture> create(uint32_t width, uint32_t height);
    ~DataTexture();
    DataTexture(const DataTexture&) = delete;
    DataTexture& operator=(const DataTexture&) = delete;

    // Packs four bytes the way the texels hold them.
    static constexpr uint32_t rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
    {
        return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16) | (uint32_t(a) << 24);
    }
    // The smallest power of two not below v (1 for 0).
    static uint32_t powerOfTwo(uint32_t v);

    // Requested size, storage size and log2 of the storage width.
    uint32_t getWidth() const { return width; }
    uint32_t getHeight() const { return height; }
    uint32_t getStorageWidth() const { return storageWidth; }
    uint32_t getStorageHeight() const { return storageHeight; }
    uint32_t getStorageWidthLog2() const { return storageWidthLog2; }

    // Sets the window, clamped into the storage (a last column or row before the first one
    // becomes the first one).
    void setWindow(uint32_t minX, uint32_t minY, uint32_t maxX, uint32_t maxY);
    uint32_t getWindowMinX() const { return windowMinX; }
    uint32_t getWindowMinY() const { return windowMinY; }
    uint32_t getWindowMaxX() const { return windowMaxX; }
    uint32_t getWindowMaxY() const { return windowMaxY; }
    uint32_t getWindowWidth() const { return windowWidth; }
    uint32_t getWindowHeight() const { return windowHeight; }
    bool inWindow(int64_t x, int64_t y) const
    {
        return x >= windowMinX && x <= windowMaxX && y >= windowMinY && y <= windowMaxY;
    }

    // The texel at (x, y), which the caller keeps inside the window.
    uint32_t& at(uint32_t x, uint32_t y) { return pixels[offset(x, y)]; }
    uint32_t at(uint32_t x, uint32_t y) const { return pixels[offset(x, y)]; }
    // The texel, or 0 outside the window.
    uint32_t pixel(int64_t x, int64_t y) const;
    // The window's texels, row by row from the bottom.
    uint32_t* data() { return pixels.data(); }
    const uint32_t* data() const { return pixels.data(); }

    // Every write marks the texture dirty; an upload clears it. Writers on worker threads use
    // at() and leave the mark to whoever waits for them.
    bool isDirty() const { return dirty; }
    void setDirty(bool flag) { dirty = flag; }

    // Every texel of the window set to one value.
    void fill(uint32_t texel);
    // Every byte of the window's texels set to one value.
    void clear(uint8_t value);
    // A Bresenham line with both end points; only texels inside the window are written.
    void drawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t color);
    // Every texel within radius of the centre (inside the window), each channel blended from the
    // centre colour to the edge colour by the squared distance over the squared radius.
    void drawDisc(int32_t centreX, int32_t centreY, int32_t radius, uint32_t centre, uint32_t edge);
    // Red, green and blue of every window texel become c x A / 255 (rounded down).
    void premultiplyAlpha();

    // A new data texture of the same size and window holding a copy of the window's texels.
    std::unique_ptr<DataTexture> clone() const;
    // Gives another data texture this window and a copy of its texels (taking this size first
    // when its own differs); the other one is dirty.
    void copyTo(DataTexture& other) const;

    // The engine texture (nearest filtering), made from the whole buffer on first use.
    cocos2d::Texture2D* getTexture();
    cocos2d::Texture2D* createTexture();
    bool hasTexture() const { return texture != nullptr; }
    // Sends the window to the texture (making the texture when there is none); clears dirty.
    void upload();
    // The same with texture unit `unit` active; unit 0 is active afterwards.
    void uploadToUnit(uint32_t unit);

    // Writes the window (cut to the requested size) as a PNG with alpha, top row first.
    bool saveToPNG(const std::string& path) const;

private:
    DataTexture(uint32_t w, uint32_t h);
    size_t offset(uint32_t x, uint32_t y) const
    {
        return size_t(y - windowMinY) * windowWidth + size_t(x - windowMinX);
    }
    void resize(uint32_t w, uint32_t h);

    cocos2d::Texture2D* texture = nullptr;
    std::vector<uint32_t> pixels;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t storageWidth = 1;
    uint32_t storageHeight = 1;
    uint32_t storageWidthLog2 = 0;
    uint32_t windowMinX = 0;
    uint32_t windowMinY = 0;
    uint32_t windowMaxX = 0;
    uint32_t windowMaxY = 0;
    uint32_t windowWidth = 1;
    uint32_t windowHeight = 1;
    bool dirty = false;
};

// A picture of one byte a texel (an A8 texture), written and uploaded whole; its user fills it
// before the first upload. Byte (x, y) is at y x storage width + x.
class AlphaDataTexture {
public:
    static std::unique_ptr<AlphaDataTexture> create(uint32_t width, uint32_t height);
    ~AlphaDataTexture();
    AlphaDataTexture(const AlphaDataTexture&) = delete;
    AlphaDataTexture& operator=(const AlphaDataTexture&) = delete;

    uint32_t getWidth() const { return width; }
    uint32_t getHeight() const { return height; }
    uint32_t getStorageWidth() const { return storageWidth; }
    uint32_t getStorageHeight() const { return storageHeight; }
    uint32_t getStorageWidthLog2() const { return storageWidthLog2; }

    uint8_t* data() { return bytes.data(); }
    const uint8_t* data() const { return bytes.data(); }
    uint8_t& at(uint32_t x, uint32_t y) { return bytes[(size_t(y) << storageWidthLog2) + x]; }
    uint8_t at(uint32_t x, uint32_t y) const { return bytes[(size_t(y) << storageWidthLog2) + x]; }

    bool isDirty() const { return dirty; }
    void setDirty(bool flag) { dirty = flag; }

    void fill(uint8_t value);
    cocos2d::Texture2D* getTexture();
    bool hasTexture() const { return texture != nullptr; }
    void upload();

private:
    AlphaDataTexture(uint32_t w, uint32_t h);

    cocos2d::Texture2D* texture = nullptr;
    std::vector<uint8_t> bytes;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t storageWidth = 1;
    uint32_t storageHeight = 1;
    uint32_t storageWidthLog2 = 0;
    bool dirty = true;
};
