#pragma once

// Small sound files made at run time for the audio tests, and helpers that read the mix
// back (a loopback engine renders it into memory).

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// A folder of its own under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // Writes the bytes to `name` inside the folder and returns the full path.
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) const;

private:
    std::filesystem::path m_path;
};

struct WavChunk {
    std::string id; // four characters
    std::vector<uint8_t> body;
};

// A RIFF WAVE file: the 12-byte header, a 16-byte-body "fmt " chunk, then `chunks` in
// order (a "data" chunk among them holds the samples). Odd-sized bodies are padded.
std::vector<uint8_t> makeWav(uint16_t channels, uint16_t bits, uint32_t rate, const std::vector<WavChunk>& chunks);
// The common case: one "data" chunk right after the format chunk.
std::vector<uint8_t> makeWav(uint16_t channels, uint16_t bits, uint32_t rate, const std::vector<uint8_t>& data);

// Sample helpers. `pattern(n)` gives n bytes that count up (mod 256), so that a slip by
// one byte shows; `toneSegments` gives 16-bit little-endian mono samples: one segment of
// `secondsEach` per frequency, a sine of the given amplitude (0..1).
std::vector<uint8_t> pattern(size_t count, uint8_t first = 0);
std::vector<uint8_t> toneSegments(uint32_t rate, const std::vector<double>& frequencies, double secondsEach,
                                  double amplitude = 0.5);
std::vector<float> toneSegmentsFloat(uint32_t rate, const std::vector<double>& frequencies, double secondsEach,
                                     double amplitude = 0.5);

// An Ogg Vorbis file encoded with libvorbisenc from interleaved float samples.
std::vector<uint8_t> makeOgg(int channels, int rate, const std::vector<float>& interleaved, float quality = 0.5f);

// The frequency of the left channel of interleaved stereo frames [first, first + count),
// from its zero crossings; 0 for silence.
double leftFrequency(const std::vector<float>& stereo, size_t first, size_t count, int rate);
// Root mean square of the left channel over [first, first + count).
double leftLevel(const std::vector<float>& stereo, size_t first, size_t count);

// Reads 16-bit little-endian samples.
std::vector<int16_t> toSamples16(const std::vector<uint8_t>& bytes);

} // namespace testsupport
