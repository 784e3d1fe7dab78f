#include "SoundTestFiles.h"

#include "encode/MediaEncode.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <stdexcept>
#include <unistd.h>

namespace testsupport {

namespace {

void put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
void putId(std::vector<uint8_t>& out, const std::string& id)
{
    for (size_t i = 0; i < 4; ++i) out.push_back(i < id.size() ? uint8_t(id[i]) : uint8_t(' '));
}

} // namespace

TempFolder::TempFolder()
{
    static std::atomic<int> counter{0};
    m_path = std::filesystem::temp_directory_path() /
             ("pixelworld-sound-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(m_path);
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string TempFolder::write(const std::string& name, const std::vector<uint8_t>& bytes) const
{
    std::filesystem::path target = m_path / name;
    std::ofstream out(target, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return target.string();
}

std::vector<uint8_t> makeWav(uint16_t channels, uint16_t bits, uint32_t rate, const std::vector<WavChunk>& chunks)
{
    std::vector<uint8_t> out;
    putId(out, "RIFF");
    put32(out, 0); // patched below
    putId(out, "WAVE");
    putId(out, "fmt ");
    put32(out, 16);
    put16(out, 1);
    put16(out, channels);
    put32(out, rate);
    put32(out, rate * channels * bits / 8);
    put16(out, uint16_t(channels * bits / 8));
    put16(out, bits);
    for (const WavChunk& chunk : chunks) {
        putId(out, chunk.id);
        put32(out, uint32_t(chunk.body.size()));
        out.insert(out.end(), chunk.body.begin(), chunk.body.end());
        if (chunk.body.size() & 1) out.push_back(0);
    }
    uint32_t riffSize = uint32_t(out.size() - 8);
    std::memcpy(out.data() + 4, &riffSize, 4);
    return out;
}

std::vector<uint8_t> makeWav(uint16_t channels, uint16_t bits, uint32_t rate, const std::vector<uint8_t>& data)
{
    return makeWav(channels, bits, rate, std::vector<WavChunk>{{"data", data}});
}

std::vector<uint8_t> pattern(size_t count, uint8_t first)
{
    std::vector<uint8_t> out(count);
    for (size_t i = 0; i < count; ++i) out[i] = uint8_t(first + i);
    return out;
}

std::vector<float> toneSegmentsFloat(uint32_t rate, const std::vector<double>& frequencies, double secondsEach,
                                     double amplitude)
{
    std::vector<float> out;
    size_t perSegment = size_t(std::lround(rate * secondsEach));
    for (double frequency : frequencies) {
        for (size_t i = 0; i < perSegment; ++i)
            out.push_back(float(amplitude * std::sin(2.0 * M_PI * frequency * double(i) / rate)));
    }
    return out;
}

std::vector<uint8_t> toneSegments(uint32_t rate, const std::vector<double>& frequencies, double secondsEach,
                                  double amplitude)
{
    std::vector<uint8_t> out;
    for (float sample : toneSegmentsFloat(rate, frequencies, secondsEach, amplitude)) {
        auto value = int16_t(std::lround(sample * 32767.0));
        put16(out, uint16_t(value));
    }
    return out;
}

std::vector<uint8_t> makeOgg(int channels, int rate, const std::vector<float>& interleaved, float quality)
{
    return media::encodeVorbis(channels, rate, interleaved, quality);
}

double leftFrequency(const std::vector<float>& stereo, size_t first, size_t count, int rate)
{
    // Crossings with a little hysteresis, so that near-silence does not count.
    const float threshold = 0.01f;
    int crossings = 0;
    int sign = 0;
    size_t end = std::min(stereo.size() / 2, first + count);
    for (size_t i = first; i < end; ++i) {
        float v = stereo[i * 2];
        int now = v > threshold ? 1 : v < -threshold ? -1 : 0;
        if (now != 0 && sign != 0 && now != sign) ++crossings;
        if (now != 0) sign = now;
    }
    double seconds = double(end > first ? end - first : 0) / rate;
    return seconds > 0 ? crossings / (2.0 * seconds) : 0.0;
}

double leftLevel(const std::vector<float>& stereo, size_t first, size_t count)
{
    size_t end = std::min(stereo.size() / 2, first + count);
    double sum = 0;
    for (size_t i = first; i < end; ++i) sum += double(stereo[i * 2]) * stereo[i * 2];
    return end > first ? std::sqrt(sum / double(end - first)) : 0.0;
}

std::vector<int16_t> toSamples16(const std::vector<uint8_t>& bytes)
{
    std::vector<int16_t> out(bytes.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) out[i] = int16_t(uint16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8)));
    return out;
}

} // namespace testsupport
