/*
 * Encodes samples as Ogg Vorbis and RGB frames as Ogg Theora, both into byte vectors in memory,
 * which writeFile can then put on disk. The two encoders share one chain: header packets first,
 * then input into the codec, its packets into an Ogg stream, and finished pages copied out by
 * appendPage. During encoding pageout hands over pages as they fill up, while flush forces out
 * what is left after the headers and at the end. Failures are reported as std::runtime_error.
 */
#include "MediaEncode.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <ogg/ogg.h>
#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

namespace media {

namespace {

// Fixed serial numbers keep the output byte for byte the same from run to run.
constexpr int kVorbisSerial = 0x51a7;
constexpr int kTheoraSerial = 0x7e0a;

// The page points into memory owned by the Ogg stream, which later calls on that stream may reuse,
// so the bytes are copied at once.
void appendPage(std::vector<uint8_t>& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

uint8_t clampByte(double value)
{
    // Clamping comes before the narrowing, otherwise 256 would wrap round to 0.
    return uint8_t(std::clamp(std::lround(value), 0L, 255L));
}

} // namespace

std::vector<uint8_t> encodeVorbis(int channels, int rate, const std::vector<float>& interleaved, float quality)
{
    if (channels <= 0 || rate <= 0) throw std::runtime_error("vorbis: bad channel count or rate");
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
        vorbis_info_clear(&info);
        throw std::runtime_error("vorbis: the encoder refused the format");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, kVorbisSerial);

    std::vector<uint8_t> out;
    ogg_packet header, headerComment, headerCode;
    // Vorbis fixes the order of these three packets: identification, comments, codec setup.
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    // Flushing here makes the audio start on a fresh page, as Vorbis in Ogg requires.
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) appendPage(out, page);

    // A frame is one sample per channel. The division drops an incomplete last one: 5 floats in
    // stereo make 2 frames.
    const size_t frames = interleaved.size() / size_t(channels);
    size_t done = 0;
    bool finished = false;
    while (!finished) {
        // 2500 frames go in as 1024, 1024, 452 and then 0. Empty input goes straight to the 0.
        size_t n = std::min<size_t>(1024, frames - done);
        if (n == 0) {
            // Writing 0 samples tells the encoder that the input has ended, so it can release its
            // remaining blocks and mark the last packet.
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            // The library wants one array per channel, so the interleaved input is split up here.
            float** buffer = vorbis_analysis_buffer(&dsp, int(n));
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = interleaved[(done + i) * size_t(channels) + size_t(c)];
            vorbis_analysis_wrote(&dsp, int(n));
            done += n;
        }
        // A chunk may complete no block or several, so this drains whatever is ready.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            // No packet is taken here because the bitrate manager hands them out below.
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) appendPage(out, page);
            }
        }
        // Set only after the drain above, since the closing 0 still produces packets.
        if (n == 0) finished = true;
    }
    while (ogg_stream_flush(&stream, &page) != 0) appendPage(out, page);

    // The info goes last because the encoder state refers to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

std::vector<uint8_t> encodeTheora(const std::vector<RgbImage>& frames, int fps, int quality,
                                  const std::vector<std::string>& comments)
{
    if (frames.empty()) throw std::runtime_error("theora: no frames");
    const int width = frames.front().width;
    const int height = frames.front().height;
    if (width <= 0 || height <= 0 || fps <= 0) throw std::runtime_error("theora: bad size or frame rate");
    // rgbAt below reads without bounds checks and relies on this test of each pixel buffer.
    for (const RgbImage& frame : frames)
        if (frame.width != width || frame.height != height || frame.rgb.size() != size_t(width) * size_t(height) * 3)
            throw std::runtime_error("theora: frames of different sizes");

    th_info info;
    th_info_init(&info);
    // Theora codes whole 16-pixel blocks, so a height of 180 becomes 192 while 176 stays. The pic
    // fields keep the real size, and players crop to it.
    info.frame_width = uint32_t((width + 15) & ~15);
    info.frame_height = uint32_t((height + 15) & ~15);
    info.pic_width = uint32_t(width);
    info.pic_height = uint32_t(height);
    info.pic_x = 0;
    info.pic_y = 0;
    info.fps_numerator = uint32_t(fps);
    info.fps_denominator = 1;
    info.aspect_numerator = 1;
    info.aspect_denominator = 1;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.pixel_fmt = TH_PF_420;
    // With no target bitrate, quality alone steers the encoder.
    info.target_bitrate = 0;
    info.quality = std::clamp(quality, 0, 63);
    // Six bits count the frames since the last keyframe, which limits keyframes to 64 frames
    // apart.
    info.keyframe_granule_shift = 6;
    th_enc_ctx* encoder = th_encode_alloc(&info);
    // The encoder keeps its own copy, so the info can be cleared before the null check, covering
    // both outcomes.
    th_info_clear(&info);
    if (encoder == nullptr) throw std::runtime_error("theora: the encoder refused the format");

    ogg_stream_state stream;
    ogg_stream_init(&stream, kTheoraSerial);
    std::vector<uint8_t> out;
    ogg_page page;
    ogg_packet packet;
    th_comment comment;
    th_comment_init(&comment);
    // The cast only satisfies the C signature; the library copies the text.
    for (const std::string& entry : comments) th_comment_add(&comment, const_cast<char*>(entry.c_str()));
    // The first header packet goes alone on the first page, as Ogg Theora requires.
    bool first = true;
    // Every header packet has to be fetched before the first frame goes in.
    while (th_encode_flushheader(encoder, &comment, &packet) > 0) {
        ogg_stream_packetin(&stream, &packet);
        if (first) {
            while (ogg_stream_flush(&stream, &page) != 0) appendPage(out, page);
            first = false;
        }
    }
    while (ogg_stream_flush(&stream, &page) != 0) appendPage(out, page);
    th_comment_clear(&comment);

    const int frameW = (width + 15) & ~15;
    const int frameH = (height + 15) & ~15;
    // 16 is black in luma and 128 is neutral in chroma, so padding outside the picture stays
    // black.
    std::vector<uint8_t> planeY(size_t(frameW) * size_t(frameH), 16);
    std::vector<uint8_t> planeCb(size_t(frameW / 2) * size_t(frameH / 2), 128);
    std::vector<uint8_t> planeCr(planeCb.size(), 128);
    th_ycbcr_buffer buffer;
    // These entries point into the vectors, which must not be resized while frames are encoded.
    // Each frame overwrites the same planes.
    buffer[0] = {frameW, frameH, frameW, planeY.data()};
    buffer[1] = {frameW / 2, frameH / 2, frameW / 2, planeCb.data()};
    buffer[2] = {frameW / 2, frameH / 2, frameW / 2, planeCr.data()};

    for (size_t index = 0; index < frames.size(); ++index) {
        const RgbImage& frame = frames[index];
        auto rgbAt = [&](int x, int y, int c) {
            return double(frame.rgb[(size_t(y) * size_t(width) + size_t(x)) * 3 + size_t(c)]);
        };
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                double r = rgbAt(x, y, 0), g = rgbAt(x, y, 1), b = rgbAt(x, y, 2);
                // Video range, not full range: black gives 16 and white 16 + 219 = 235.
                planeY[size_t(y) * size_t(frameW) + size_t(x)] =
                    clampByte(16.0 + (65.481 * r + 128.553 * g + 24.966 * b) / 255.0);
            }
        // Chroma has half the resolution, rounded up so that an odd last row or column still gets
        // a sample.
        for (int y = 0; y < (height + 1) / 2; ++y)
            for (int x = 0; x < (width + 1) / 2; ++x) {
                double r = 0, g = 0, b = 0;
                int count = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        // At an odd edge the last pixel counts twice: with width 5, x = 2 reads
                        // column 4 both times.
                        int px = std::min(2 * x + dx, width - 1), py = std::min(2 * y + dy, height - 1);
                        r += rgbAt(px, py, 0);
                        g += rgbAt(px, py, 1);
                        b += rgbAt(px, py, 2);
                        ++count;
                    }
                r /= count;
                g /= count;
                b /= count;
                size_t at = size_t(y) * size_t(frameW / 2) + size_t(x);
                // Each row of weights sums to zero, so any grey gives 128.
                planeCb[at] = clampByte(128.0 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255.0);
                planeCr[at] = clampByte(128.0 + (112.0 * r - 93.786 * g - 18.214 * b) / 255.0);
            }
        if (th_encode_ycbcr_in(encoder, buffer) != 0) {
            th_encode_free(encoder);
            ogg_stream_clear(&stream);
            throw std::runtime_error("theora: the encoder refused a frame");
        }
        // The flag lets the encoder mark the final packet as the end of the stream.
        const int last = index + 1 == frames.size() ? 1 : 0;
        // Packets must be drained before the next frame is submitted.
        while (th_encode_packetout(encoder, last, &packet) > 0) {
            ogg_stream_packetin(&stream, &packet);
            while (ogg_stream_pageout(&stream, &page) != 0) appendPage(out, page);
        }
    }
    while (ogg_stream_flush(&stream, &page) != 0) appendPage(out, page);
    th_encode_free(encoder);
    ogg_stream_clear(&stream);
    return out;
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::filesystem::path target(path);
    // A bare file name has no parent, so no directory is created for it.
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path());
    // An existing file is replaced, and binary mode keeps Windows from altering newline bytes.
    std::ofstream file(target, std::ios::binary | std::ios::trunc);
    if (!file) throw std::runtime_error("cannot write " + path);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!file) throw std::runtime_error("cannot write " + path);
}

} // namespace media
