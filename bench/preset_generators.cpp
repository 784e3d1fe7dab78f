// The preset worlds' generator scripts on fresh editor boards of the largest size of each
// preset's list: the script read from GameResources/GeneralScripts, then the story updates
// that run its "setup" block (rectangles, templates, entities). The fresh board is made outside
// the timing. Main thread only (the story runs no worker).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "GameElements.h"
#include "entities/EntityNodeDepot.h"
#include "foundation/Device.h"
#include "foundation/FileSystem.h"
#include "foundation/Log.h"
#include "modes/GameModeCreate.h"
#include "modes/worlds/TemplateDepot.h"
#include "story/StoryBlock.h"
#include "story/StoryCampaign.h"
#include "story/StoryLevel.h"
#include "story/StoryManager.h"
#include "story/StoryStep.h"
#include "world/ParticleGrid.h"

namespace {

struct Generator {
    const char* script;
    uint32_t width, height;
};

// Each generator with the largest board of its preset's list (the file presets with their
// world's size).
const Generator kGenerators[] = {
    {"GamePresetWorldGen", 300, 300},
    {"GBPresetWorldGen", 160, 90},
    {"Laser", 120, 80},
    {"PacMan", 192, 96},
    {"RunnerPresetWorldGen", 2400, 50},
    {"Clones", 300, 300},
    {"ZombiePresetWorldGen", 300, 300},
    {"VehiclePresetWorldGen", 300, 300},
    {"ShrekPresetWorldGen", 300, 300},
    {"BrainiacPresetWorldGen", 240, 160},
    {"DisastersPresetWorldGen", 240, 160},
    {"DinosaursPresetWorldGen", 300, 300},
};

// A campaign of one level read from bytes.
class GeneratorCampaign : public StoryCampaign {
public:
    GeneratorCampaign(const std::string& bytes, const std::string& path) : StoryCampaign("Bench")
    {
        levelCount = 1;
        replaceLevel(std::make_unique<StoryLevel>());
        level->loadFromData(bytes, path);
    }
};

void BM_PresetGenerator(benchmark::State& state)
{
    const Generator& generator = kGenerators[state.range(0)];
    installGameElements();
    qz::tools::setLogSink([](const char*, std::size_t, void*) {}, nullptr);
    registerStoryCommands();
    device::setScreenSizeInPixels(1152, 648);
    EntityNodeDepot::getInstance().loadFromDisk();
    TemplateDepot::getInstance().loadFromDisk();
    const std::string path = std::string("GameResources/GeneralScripts/") + generator.script + ".script";
    bool failed = false;
    const std::string bytes = fs::readFile(path, failed);
    if (failed) {
        state.SkipWithError("the script is missing");
        return;
    }
    StoryManager& story = StoryManager::getInstance();
    size_t particles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto mode = std::make_unique<GameModeCreate>();
        if (!mode->createGameBoard(int32_t(generator.width), int32_t(generator.height))) {
            state.SkipWithError("no board");
            return;
        }
        GameMode::setCurrent(mode.get());
        state.ResumeTiming();
        story.setCurrentCampaign(std::make_unique<GeneratorCampaign>(bytes, path));
        // The first update starts "setup"; it runs to its end within the next.
        story.update(0.0f);
        story.update(0.0f);
        state.PauseTiming();
        const ParticleGrid& grid = *mode->getBoard()->getGrid();
        particles = 0;
        for (uint32_t y = 0; y < grid.getHeight(); ++y)
            for (uint32_t x = 0; x < grid.getWidth(); ++x) particles += grid.getParticle(x, y) != nullptr ? 1 : 0;
        story.stopCampaign();
        story.update(0.0f);
        GameMode::setCurrent(nullptr);
        mode.reset();
        state.ResumeTiming();
    }
    if (particles == 0) state.SkipWithError("the script built nothing");
    state.counters["particles"] = double(particles);
    state.SetLabel(std::string(generator.script) + " " + std::to_string(generator.width) + "x" +
                   std::to_string(generator.height));
}
BENCHMARK(BM_PresetGenerator)->DenseRange(0, 11)->Unit(benchmark::kMillisecond);

} // namespace
