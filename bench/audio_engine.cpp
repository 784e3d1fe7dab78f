// Costs of the audio thread's work: decoding one streamed chunk, and one engine pass with
// every source busy (whole-buffer sounds and streams), mixed on a loopback device.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/audio/SimpleSound.h"
#include "foundation/audio/SoundEngine.h"
#include "foundation/audio/SoundFile.h"
#include "foundation/audio/StreamedSound.h"

namespace {

void put(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

// A 16-bit stereo tone of the given length, written once to the temporary folder.
std::string toneFile(const std::string& name, double seconds)
{
    std::filesystem::path path = std::filesystem::temp_directory_path() / name;
    if (std::filesystem::exists(path)) return path.string();
    const uint32_t rate = 44100;
    std::vector<uint8_t> samples;
    for (size_t i = 0; i < size_t(seconds * rate); ++i) {
        auto value = uint16_t(int16_t(12000 * std::sin(2 * M_PI * 440.0 * double(i) / rate)));
        put(samples, value, 2);
        put(samples, value, 2);
    }
    std::vector<uint8_t> file;
    file.insert(file.end(), {'R', 'I', 'F', 'F'});
    put(file, uint32_t(36 + samples.size()), 4);
    file.insert(file.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(file, 16, 4);
    put(file, 1, 2);
    put(file, 2, 2);
    put(file, rate, 4);
    put(file, rate * 4, 4);
    put(file, 4, 2);
    put(file, 16, 2);
    file.insert(file.end(), {'d', 'a', 't', 'a'});
    put(file, uint32_t(samples.size()), 4);
    file.insert(file.end(), samples.begin(), samples.end());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    return path.string();
}

void BM_WavStreamChunk(benchmark::State& state)
{
    std::string path = toneFile("pixelworld-bench-10s.wav", 10.0);
    qz::tools::WAVSoundFile decoder(65536);
    qz::tools::SoundFileInfo info;
    if (!decoder.open(path, info)) {
        state.SkipWithError("cannot open the bench file");
        return;
    }
    std::vector<uint8_t> chunk;
    for (auto _ : state) {
        decoder.read(chunk, true);
        benchmark::DoNotOptimize(chunk.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 65536);
}
BENCHMARK(BM_WavStreamChunk);

// What the cache pays once per file: opening and decoding a whole one-second file.
void BM_WavWholeFile(benchmark::State& state)
{
    std::string path = toneFile("pixelworld-bench-1s.wav", 1.0);
    std::vector<uint8_t> bytes;
    for (auto _ : state) {
        qz::tools::WAVSoundFile decoder(-1);
        qz::tools::SoundFileInfo info;
        decoder.open(path, info);
        decoder.read(bytes, false);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 176400);
}

// One audio pass with 13 looping whole-buffer sounds and 3 looping streams: the update alone
// (argument 0) or the update followed by 0.1 s of mixing (argument 1).
void BM_EnginePass(benchmark::State& state)
{
    const bool mix = state.range(0) != 0;
    std::string effect = toneFile("pixelworld-bench-1s.wav", 1.0);
    std::string music = toneFile("pixelworld-bench-10s.wav", 10.0);
    qz::tools::SoundEngine engine;
    if (!engine.openLoopbackDevice(44100)) {
        state.SkipWithError("no loopback device");
        return;
    }
    for (int i = 0; i < 13; ++i) {
        auto* sound = engine.createSound<qz::tools::SimpleSound>("");
        sound->load(effect);
        sound->setLooping(true);
        sound->playNow();
    }
    for (int i = 0; i < 3; ++i) {
        auto* sound = engine.createSound<qz::tools::StreamedSound>("");
        sound->setLooping(true);
        sound->load(music);
        sound->play();
    }
    std::vector<float> out;
    engine.update(0.1f);
    for (auto _ : state) {
        engine.update(0.1f);
        if (mix) engine.renderLoopback(4410, out);
    }
}
BENCHMARK(BM_WavWholeFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EnginePass)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
