#pragma once
// Encoders for the game's generated media: Ogg Vorbis sounds and Ogg Theora clips, written
// to memory. Output depends only on the input (fixed stream serial numbers), so the same
// input always gives the same bytes. Used by the media tool and by tests that need files of
// their own.

#include <cstdint>
#include <string>
#include <vector>

namespace media {

// An Ogg Vorbis file from interleaved float samples in [-1, 1] (VBR at `quality`, -0.1..1).
// Throws std::runtime_error when the encoder refuses the format.
std::vector<uint8_t> encodeVorbis(int channels, int rate, const std::vector<float>& interleaved, float quality = 0.5f);

// One picture of a clip: width x height pixels, 3 bytes each (red, green, blue), rows from the top.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;

    RgbImage() = default;
    RgbImage(int w, int h) : width(w), height(h), rgb(size_t(w) * size_t(h) * 3, 0) {}
    void set(int x, int y, uint8_t r, uint8_t g, uint8_t b)
    {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        uint8_t* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
        p[0] = r;
        p[1] = g;
        p[2] = b;
    }
    void fillRect(int x, int y, int w, int h, uint8_t r, uint8_t g, uint8_t b)
    {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) set(i, j, r, g, b);
    }
};

// An Ogg Theora clip (4:2:0, BT.601 studio range) of the frames, all of one size, shown at
// `fps` frames a second. Any picture size works: the coded frame is padded to 16 pixels.
// `comments` go into the stream's comment header ("KEY=value").
// Throws std::runtime_error on an empty frame list, mixed sizes or an encoder refusal.
std::vector<uint8_t> encodeTheora(const std::vector<RgbImage>& frames, int fps, int quality = 48,
                                  const std::vector<std::string>& comments = {});

// Writes the bytes to the path (parent folders created); throws std::runtime_error on failure.
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes);

} // namespace media
