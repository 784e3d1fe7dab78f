// Writing and reading a large profile: 10,000 finished levels and 500 unlocked elements, as the
// record, as compact JSON text and back, and the profile manager's whole save (snapshot, text,
// compression, atomic write of a new revision). Single-threaded.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "foundation/JSONNode.h"
#include "foundation/FileSystem.h"
#include "progress/Profile.h"

namespace {

using qz::tools::JSONNode;

// Times a profile's way between record, JSON text and disk, stage by stage. Each benchmark gets
// its input from largeProfile, which writes the JSON by hand and parses it, so building the record
// goes through the same parse and createFromJSON that ProfileReadText times. That setup stays
// outside the timed loops. The last benchmark runs the whole save through a manager, on a storage
// folder that it empties first and removes afterwards.
std::shared_ptr<Profile> largeProfile()
{
    std::string text = "{\"finishedLevels\":[";
    // The comma goes before every entry but the first, so the list gets no trailing one: i = 0
    // adds "world-0" and i = 1 adds ,"world-1".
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
        // serialize() returns a raw tree that the caller owns; the unique_ptr frees it at the end
        // of each iteration, so the time includes freeing it.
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
        // The profile does not change between iterations, so the size kept from the last one
        // stands for the run.
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(ProfileWriteText)->Unit(benchmark::kMillisecond);

void ProfileReadText(benchmark::State& state)
{
    // The text is made once before the loop, which leaves only parsing and rebuilding the profile
    // in the timing.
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
        // The copy dies at the end of the iteration, so its destruction is timed with it.
        Profile copy(*profile);
        benchmark::DoNotOptimize(&copy);
    }
}
BENCHMARK(ProfileCopy)->Unit(benchmark::kMillisecond);

class BenchManager : public ProfileManager {};

// One save per iteration into a temporary storage folder (the files of earlier iterations stay,
// as they would until the next start prunes them).
void ProfileManagerSave(benchmark::State& state)
{
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "profile-save-bench";
    // Clears what an interrupted run may have left, so this run starts with an empty folder.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    ::setenv("QZ_STORAGE_ROOT", root.string().c_str(), 1);
    fs::setUserFolder("bench");
    BenchManager manager;
    manager.setProfile(largeProfile());
    std::size_t bytes = 0;
    for (auto _ : state) {
        // Nothing edits the profile between saves, so it is marked dirty by hand before each one.
        manager.getCurrentProfile()->markDirty();
        if (!manager.saveProfile()) {
            // The break leaves only the loop: the folder is still removed below after a failed
            // save.
            state.SkipWithError("the save failed");
            break;
        }
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) {
            bytes = static_cast<std::size_t>(entry.file_size());
        }
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
    std::filesystem::remove_all(root);
}
BENCHMARK(ProfileManagerSave)->Unit(benchmark::kMillisecond);

} // namespace
