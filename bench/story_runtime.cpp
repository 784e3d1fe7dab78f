// Cost of the story runtime: a tick that posts and releases 1,000 game events against 1,000
// waiting commands, and loading a script of 10,000 commands. Runs on the main thread only.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "foundation/Log.h"
#include "story/StoryBlock.h"
#include "story/StoryCampaign.h"
#include "story/StoryLevel.h"
#include "story/StoryManager.h"
#include "story/StoryStep.h"

namespace {

// Waits for the game event it names, like the event triggers of the scripts.
class Bench_Await : public StoryStep {
public:
    STORY_COMMAND("bench", "await", StoryArgumentType::String)
    void deserialize(StoryReader& reader) override { event = StringHash(reader.readStringArgument()); }
    // Hands this step to the manager as a waiter on the event, so no polling is done here; `reset`
    // takes the registration back.
    void start() override { StoryManager::getInstance().waitFor(event, this); }
    void reset() override { StoryManager::getInstance().stopWaiting(this); }
    StringHash event;
};

void setUp()
{
    qz::tools::setLogSink([](const char*, std::size_t, void*) {}, nullptr);
    registerStoryCommands();
    StoryStepRegistry& registry = StoryStepRegistry::getInstance();
    // The registry is a singleton that outlives a benchmark run, and `setUp` is called by both
    // benchmarks, so the step is registered just once.
    if (!registry.has(StringHash("bench/await"))) {
        registry.registerStep<Bench_Await>();
    }
}

struct Writer {
    std::string bytes;
    // Lowest byte first: 258 (0x102) is written as 02 01 00 00.
    void i32(int32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
    }
    void f32(float value)
    {
        int32_t bits = 0;
        static_assert(sizeof bits == sizeof value);
        // Copies the float's bits unchanged so that `i32` can write them: 0.5f is 0x3F000000 and
        // comes out as 00 00 00 3F.
        __builtin_memcpy(&bits, &value, 4);
        i32(bits);
    }
    void str(const std::string& text)
    {
        bytes += text;
        bytes.push_back('\0');
    }
    void command(const char* category, const char* name)
    {
        str(category);
        str(name);
        i32(0);
    }
    void stringArgument(const std::string& text)
    {
        i32(3);
        str(text);
    }
};

// The script's waits and the posted events both take their names from here, so wait i and event i
// always match.
std::string eventName(int i)
{
    return "event_" + std::to_string(i);
}

// "setup" runs 1,000 blocks; block i waits for event i, then loops back to its wait.
std::string waitingScript(int blocks)
{
    Writer out;
    // The block count includes "setup" itself: 1,000 waiting blocks give 1,001.
    out.i32(blocks + 1);
    out.str("setup");
    out.i32(blocks);
    for (int i = 0; i < blocks; ++i) {
        out.command("script", "runBlock");
        out.stringArgument("wait_" + std::to_string(i));
    }
    for (int i = 0; i < blocks; ++i) {
        out.str("wait_" + std::to_string(i));
        out.i32(2);
        out.command("bench", "await");
        out.stringArgument(eventName(i));
        // Without the loop back, a wait would be used up by the first release and later iterations
        // would find nothing to release.
        out.command("script", "loop");
    }
    return out.bytes;
}

void BM_ReleaseThousandEventsAgainstThousandWaits(benchmark::State& state)
{
    setUp();
    const int count = static_cast<int>(state.range(0));
    StoryManager& story = StoryManager::getInstance();
    story.startCreatePlaceholder();
    story.getCurrentCampaign()->getCurrentLevel()->loadFromData(waitingScript(count), "bench");
    story.update(0.0f);
    story.update(0.0f);
    // Names are built and hashed before the timed loop, which then measures only posting and
    // releasing.
    std::vector<StringHash> events;
    for (int i = 0; i < count; ++i) events.emplace_back(eventName(i));
    // Checked before timing: if even one block is not yet waiting, the benchmark is skipped with
    // an error instead of reporting a cost for fewer waits.
    if (story.getWaitingStepCount() != static_cast<size_t>(count)) {
        state.SkipWithError("the blocks are not waiting");
    }
    for (auto _ : state) {
        for (const StringHash& event : events) story.postGameEvent(event);
        story.update(1.0f / 22.0f);
    }
    // Read after the last update, so it shows how many blocks have gone back to waiting.
    state.counters["waits"] = static_cast<double>(story.getWaitingStepCount());
    // The manager is shared by the whole process, so the campaign is stopped here rather than left
    // for whatever runs next.
    story.stopCampaign();
    story.update(0.0f);
}
BENCHMARK(BM_ReleaseThousandEventsAgainstThousandWaits)->Arg(1000)->Unit(benchmark::kMicrosecond);

// One block of 10,000 commands of the common kinds.
std::string longScript(int commands)
{
    Writer out;
    out.i32(2);
    out.str("setup");
    out.i32(commands);
    for (int i = 0; i < commands; ++i) {
        // The four kinds take turns, so 10,000 commands hold 2,500 of each; the index in the names
        // keeps every flag and event distinct.
        switch (i % 4) {
        case 0:
            out.command("script", "delay");
            out.i32(2);
            out.f32(0.5f);
            break;
        case 1:
            out.command("script", "jump");
            out.stringArgument("flag_" + std::to_string(i));
            out.i32(1);
            out.i32(2);
            break;
        case 2:
            out.command("script", "call");
            out.stringArgument("other");
            break;
        default:
            out.command("bench", "await");
            out.stringArgument(eventName(i));
            break;
        }
    }
    // An empty block, present so that the name used by the "call" commands exists in the script.
    out.str("other");
    out.i32(0);
    return out.bytes;
}

void BM_LoadTenThousandCommandScript(benchmark::State& state)
{
    setUp();
    const std::string bytes = longScript(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A new level for each iteration, so every load starts from empty; building and destroying
        // it is part of the measured time.
        StoryLevel level;
        if (!level.loadFromData(bytes, "bench")) state.SkipWithError("refused");
        benchmark::DoNotOptimize(level.getBlocks().size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_LoadTenThousandCommandScript)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
