// Writing and reading a large profile: 10,000 finished levels and 500 unlocked elements, as the
// record, as compact JSON text and back. Single-threaded.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "foundation/JSONNode.h"
#include "progress/Profile.h"

namespace {

using qz::tools::JSONNode;

std::shared_ptr<Profile> largeProfile()
{
    std::string text = "{\"finishedLevels\":[";
    for (int i = 0; i < 10000; ++i) {
        text += (i > 0 ? ",\"" : "\"") + std::string("world-") + std::to_string(i) + "\"";
    }
    text += "],\"unlockedElements\":[";
    for (int i = 0; i < 500; ++i) {
        text += (i > 0 ? ",\"" : "\"") + std::string("Element") + std::to_string(i) + "\"";
    }
    text += "],\"mana\":1000,\"karma\":10,\"levelsFinishedEasy\":10000}";
    std::unique_ptr<JSONNode> node(JSONNode::parse(text));
    return Profile::createFromJSON(node.get());
}

void ProfileSerialize(benchmark::State& state)
{
    std::shared_ptr<Profile> profile = largeProfile();
    for (auto _ : state) {
        std::unique_ptr<JSONNode> node(profile->serialize());
        benchmark::DoNotOptimize(node.get());
    }
}
BENCHMARK(ProfileSerialize)->Unit(benchmark::kMillisecond);

void ProfileWriteText(benchmark::State& state)
{
    std::shared_ptr<Profile> profile = largeProfile();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::unique_ptr<JSONNode> node(profile->serialize());
        std::string text = JSONNode::toString(node.get());
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(ProfileWriteText)->Unit(benchmark::kMillisecond);

void ProfileReadText(benchmark::State& state)
{
    std::unique_ptr<JSONNode> saved(largeProfile()->serialize());
    const std::string text = JSONNode::toString(saved.get());
    for (auto _ : state) {
        std::unique_ptr<JSONNode> node(JSONNode::parse(text));
        std::shared_ptr<Profile> profile = Profile::createFromJSON(node.get());
        benchmark::DoNotOptimize(profile.get());
    }
}
BENCHMARK(ProfileReadText)->Unit(benchmark::kMillisecond);

void ProfileCopy(benchmark::State& state)
{
    std::shared_ptr<Profile> profile = largeProfile();
    for (auto _ : state) {
        Profile copy(*profile);
        benchmark::DoNotOptimize(&copy);
    }
}
BENCHMARK(ProfileCopy)->Unit(benchmark::kMillisecond);

} // namespace
