#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/StringHash.h"

class DataTexture;

// One named picture of a sprite sheet. x, y, width and height are texels of the sheet's
// picture with y measured upward from its bottom edge; the offset is the frame's anchor, its
// y measured upward too.
struct PFGFrame {
    DataTexture* texture = nullptr;
    std::string name;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
};

// A sprite sheet read from a ".pfg" file: one RGBA picture (stored bottom row first, colours
// premultiplied by alpha) and its frames, in file order and by name.
//
// File layout (32-bit little-endian integers, zero-terminated strings):
//   version (0..2), flags (bit 0 premultiplied, bit 1 run-length coded), frame count (>= 1);
//   when the count is above 1, per frame: name, x, y, width, height (y from the top), and in
//   version 2 offset x, offset y; then picture width and height and the pixels, rows from the
//   top, R G B A each, or records of (run length, R, G, B, A) when run-length coded.
// A count of 1 means one frame named "" covering the whole picture.
class PFG {
public:
    // Largest picture side a sheet may have.
    static constexpr int32_t MAX_SIDE = 8192;

    PFG();
    ~PFG();
    PFG(const PFG&) = delete;
    PFG& operator=(const PFG&) = delete;

    // Drops the frames, the picture and the path.
    void clear();

    // Reads a sheet from the bundle. False, with a log line, when the file cannot be read, has
    // a version above 2, no frames, more frames than its bytes can hold, a picture size
    // outside 1..MAX_SIDE, or ends before its last pixel; the sheet is then empty.
    bool loadFromFile(const std::string& path);
    // The same from the bytes of a file; path is only remembered and logged.
    bool loadFromData(std::string bytes, const std::string& path);

    bool hasFrame(const StringHash& name) const;
    // The frame of that name, or null; a missing name prints the names the sheet has.
    const PFGFrame* getFrame(const StringHash& name) const;
    // The largest n such that prefix + "0" … prefix + n are all frames; -1 without prefix + "0".
    int32_t lastFrameIndex(const std::string& prefix) const;

    const std::vector<std::unique_ptr<PFGFrame>>& getFrames() const { return frames; }
    DataTexture* getTexture() const { return texture.get(); }
    // Some texel's alpha is neither 0 nor 255.
    bool hasPartialAlpha() const { return partialAlpha; }
    const std::string& getPath() const { return path; }

private:
    bool load(class FileIO& file);

    std::vector<std::unique_ptr<PFGFrame>> frames;
    std::map<StringHash, PFGFrame*> framesByName;
    std::unique_ptr<DataTexture> texture;
    bool partialAlpha = false;
    std::string path;
};
