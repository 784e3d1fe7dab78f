/*
 * Builds a sheet in memory as a header, an optional frame table, the picture size and then the
 * pixels, plain or in runs. The fields are written as they stand at the time of the call and are
 * not checked against each other.
 */
#include "support/PfgWriter.h"

#include <algorithm>

namespace testsupport {

ByteWriter& ByteWriter::i32(int32_t v)
{
    // Low byte first: 258 becomes 02 01 00 00. The unsigned copy keeps the shifts well defined for
    // negative values.
    const auto u = static_cast<uint32_t>(v);
    for (int shift = 0; shift < 32; shift += 8) data.push_back(static_cast<char>((u >> shift) & 0xFFu));
    return *this;
}

ByteWriter& ByteWriter::str(const std::string& s)
{
    data += s;
    data.push_back('\0');
    return *this;
}

ByteWriter& ByteWriter::u8(uint8_t v)
{
    data.push_back(static_cast<char>(v));
    return *this;
}

PfgWriter::PfgWriter(int32_t w, int32_t h) : width(w), height(h), pixels(size_t(w) * size_t(h), Rgba{0, 0, 0, 255}) {}

void PfgWriter::fill(const Rgba& colour)
{
    for (Rgba& p : pixels) p = colour;
}

PfgWriter& PfgWriter::addFrame(const std::string& name, int32_t x, int32_t y, int32_t w, int32_t h, int32_t offsetX,
                               int32_t offsetY)
{
    frames.push_back(Frame{name, x, y, w, h, offsetX, offsetY});
    return *this;
}

std::string PfgWriter::bytes() const
{
    ByteWriter out;
    const int32_t count = frameCount >= 0 ? frameCount : std::max<int32_t>(int32_t(frames.size()), 1);
    out.i32(version).i32((premultiplied ? 1 : 0) | (runLength ? 2 : 0)).i32(count);
    // With a count of 1 no table is written, so a lone frame's name and rectangle are left out. A
    // forced count of 5 with two frames still writes two entries.
    if (count > 1) {
        for (const Frame& f : frames) {
            out.str(f.name).i32(f.x).i32(f.y).i32(f.width).i32(f.height);
            if (version == 2) out.i32(f.offsetX).i32(f.offsetY);
        }
    }
    out.i32(width).i32(height);
    if (!runLength) {
        for (const Rgba& p : pixels) out.u8(p[0]).u8(p[1]).u8(p[2]).u8(p[3]);
        return out.data;
    }
    for (size_t i = 0; i < pixels.size();) {
        // A run's length must fit one byte, so 300 equal pixels become runs of 255 and 45. Runs
        // may cross row ends.
        size_t n = 1;
        while (n < 255 && i + n < pixels.size() && pixels[i + n] == pixels[i]) ++n;
        out.u8(uint8_t(n)).u8(pixels[i][0]).u8(pixels[i][1]).u8(pixels[i][2]).u8(pixels[i][3]);
        i += n;
    }
    return out.data;
}

} // namespace testsupport
