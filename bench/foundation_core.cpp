// Costs of the foundation pieces everything else leans on: name keys, JSON text and
// compression of a world-sized document.
#include <benchmark/benchmark.h>

#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "foundation/Compression.h"
#include "foundation/JSONNode.h"
#include "foundation/Random.h"
#include "foundation/StringHash.h"
#include "foundation/Strings.h"

namespace {

// Builds the text of a board 600 cells wide, filled row by row: particle 601 gets the position
// [1.5, 1.5]. The fixed seed makes the temperatures, and so the text and its length, the same on
// every call, which keeps runs comparable.
std::string worldLikeDocument(int particles)
{
    std::string text = "{\"GameBoard\":{\"width\":600,\"height\":300,\"particleFlat\":[";
    qz::tools::srand(1);
    for (int i = 0; i < particles; ++i) {
        // JSON allows no comma after the last element, so the comma is written before each
        // particle except the first.
        if (i > 0) {
            text += ',';
        }
        text += "{\"type\":\"Sand\",\"position\":[" + std::to_string(i % 600) + ".5," + std::to_string(i / 600) +
                ".5],\"temperature\":" + std::to_string(qz::tools::rand() / 327.67) + "}";
    }
    text += "]}}";
    return text;
}

void StringHashConstruct(benchmark::State& state)
{
    // The string is made outside the loop, so only building the hash from it is timed.
    const std::string name = "BuildPowder";
    for (auto _ : state) {
        StringHash hash(name);
        benchmark::DoNotOptimize(hash);
    }
}
BENCHMARK(StringHashConstruct);

void StringHashSetLookup(benchmark::State& state)
{
    std::set<StringHash> names;
    // Names Element0 to Element199, so the key looked up below is present. In an ordered set of
    // 200 a lookup takes about eight comparisons.
    for (int i = 0; i < 200; ++i) {
        names.insert(StringHash("Element" + std::to_string(i)));
    }
    const StringHash key("Element137");
    for (auto _ : state) {
        benchmark::DoNotOptimize(names.count(key));
    }
}
BENCHMARK(StringHashSetLookup);

void RandomDraw(benchmark::State& state)
{
    // A fixed seed, so every run draws the same sequence.
    qz::tools::srand(5);
    for (auto _ : state) {
        benchmark::DoNotOptimize(qz::tools::rand());
    }
}
BENCHMARK(RandomDraw);

void FormatterFourArguments(benchmark::State& state)
{
    for (auto _ : state) {
        // The formatter is built anew each time, so the cost of setting it up from its pattern is
        // included with that of inserting the four numbers.
        std::string text = qz::tools::strings::Formatter("selectedColor_#1,#2,#3,#4").format(255, 128, 0, 255);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(FormatterFourArguments);

void JSONParse(benchmark::State& state)
{
    const std::string text = worldLikeDocument(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        qz::tools::JSONNode* node = qz::tools::JSONNode::parse(text, nullptr);
        benchmark::DoNotOptimize(node);
        // The caller owns the parsed tree. Deleting it inside the loop keeps memory level and
        // makes its release part of the measured time.
        delete node;
    }
    // Reports a rate in bytes of JSON text, which stays comparable when the number of particles
    // changes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(JSONParse)->Arg(10000)->Unit(benchmark::kMillisecond);

void JSONPrint(benchmark::State& state)
{
    // The tree is parsed once before the timing and printed again on each iteration, so it must
    // live until the loop is over.
    qz::tools::JSONNode* node =
        qz::tools::JSONNode::parse(worldLikeDocument(static_cast<int>(state.range(0))), nullptr);
    for (auto _ : state) {
        std::string text = qz::tools::JSONNode::toString(node);
        benchmark::DoNotOptimize(text);
    }
    delete node;
}
BENCHMARK(JSONPrint)->Arg(10000)->Unit(benchmark::kMillisecond);

void CompressDocument(benchmark::State& state)
{
    const std::string text = worldLikeDocument(10000);
    for (auto _ : state) {
        std::string packed = qz::tools::strings::compress(text);
        benchmark::DoNotOptimize(packed);
    }
    // The rate counts the bytes of the plain text going in, not those of the packed result.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(CompressDocument)->Unit(benchmark::kMillisecond);

void DecompressDocument(benchmark::State& state)
{
    // Packed once outside the loop, so only unpacking is timed. The input is the same document
    // that CompressDocument packs, so the two times can be set side by side.
    const std::string packed = qz::tools::strings::compress(worldLikeDocument(10000));
    for (auto _ : state) {
        std::string text = qz::tools::strings::decompress(packed);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(DecompressDocument)->Unit(benchmark::kMillisecond);

} // namespace
