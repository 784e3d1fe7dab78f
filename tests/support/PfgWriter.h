#pragma once
// Writes small sprite sheets (".pfg") for tests. Every header field is a plain member, so a
// test can also make sheets that lie about themselves.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct PfgWriter {
    struct Frame {
        std::string name;
        int32_t x = 0;
        int32_t y = 0; // from the picture's top
        int32_t width = 0;
        int32_t height = 0;
        int32_t offsetX = 0;
        int32_t offsetY = 0;
    };
    using Rgba = std::array<uint8_t, 4>;

    // An opaque black picture of w × h without frames (one whole-picture frame).
    PfgWriter(int32_t w, int32_t h);

    // Pixel (x, y), y = 0 the top row.
    Rgba& pixel(int32_t x, int32_t y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    void fill(const Rgba& colour);
    PfgWriter& addFrame(const std::string& name, int32_t x, int32_t y, int32_t w, int32_t h, int32_t offsetX = 0,
                        int32_t offsetY = 0);

    // The file's bytes. The frame count written is frameCount when set, else the number of
    // frames (1 without frames); run-length coding packs equal neighbours into runs of up to
    // 255 pixels.
    std::string bytes() const;

    int32_t version = 2;
    bool premultiplied = false;
    bool runLength = false;
    int32_t frameCount = -1;
    int32_t width;
    int32_t height;
    std::vector<Frame> frames;
    std::vector<Rgba> pixels;
};

// Bytes of a file, appended by hand (for sheets the writer would not make).
struct ByteWriter {
    ByteWriter& i32(int32_t v);
    ByteWriter& str(const std::string& s);
    ByteWriter& u8(uint8_t v);
    std::string data;
};

} // namespace testsupport
