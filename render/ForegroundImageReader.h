#pragma once

#include <string>

struct ForegroundImage;

// Reads a foreground picture with the engine's image loader (PNG, top row first): the board's
// loader of foreground pictures (world/ForegroundImage.h).
class ForegroundImageReader {
public:
    // False when the file yields no pixels.
    static bool read(const std::string& path, ForegroundImage& image);
};
