#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The pixels of a world's foreground image: RGBA, 4 bytes a pixel, rows in the order the
// file stores them.
struct ForegroundImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;

    bool hasPixels() const { return width > 0 && height > 0 && rgba.size() >= size_t(width) * height * 4; }
    uint8_t alphaAt(uint32_t x, uint32_t y) const { return rgba[(size_t(y) * width + x) * 4 + 3]; }
};

// Reads an image file into pixels; false when it yields none. The engine's image loader is
// installed here at start-up.
using ForegroundImageLoader = std::function<bool(const std::string& path, ForegroundImage& image)>;

void setForegroundImageLoader(ForegroundImageLoader loader);
const ForegroundImageLoader& getForegroundImageLoader();
