// Story triggers on real boards: one story update whose level polls four cell triggers over
// 10,000 listed cells and 10 element types each, and "trigger/entityAbsent" walking a 300 x 300
// board's spatial hash with 5,000 entities. The conditions never hold, so every update walks
// everything. Main thread only (no worker runs during a story update).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "GameElements.h"
#include "entities/Entity.h"
#include "entities/EntityNodeDepot.h"
#include "foundation/Device.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "modes/GameModeCreate.h"
#include "story/StoryBlock.h"
#include "story/StoryCampaign.h"
#include "story/StoryLevel.h"
#include "story/StoryManager.h"
#include "story/StoryStep.h"
#include "world/ParticleGrid.h"

namespace {

// The binary form of a script, written by hand (the assembler is a tool, not part of the game).
struct Writer {
    std::string bytes;
    void i32(int32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
    }
    void str(const std::string& text)
    {
        bytes += text;
        bytes.push_back('\0');
    }
    void command(const char* key)
    {
        const std::string text(key);
        const size_t slash = text.find('/');
        str(text.substr(0, slash));
        str(text.substr(slash + 1));
        i32(0);
    }
    void cells(const std::vector<std::pair<int32_t, int32_t>>& list)
    {
        i32(5);
        i32(static_cast<int32_t>(list.size()));
        for (const auto& cell : list) {
            i32(cell.first);
            i32(cell.second);
        }
    }
    void names(const std::vector<std::string>& list)
    {
        i32(6);
        i32(static_cast<int32_t>(list.size()));
        for (const std::string& name : list) str(name);
    }
    void text(const std::string& value)
    {
        i32(3);
        str(value);
    }
    void number(int32_t value)
    {
        i32(1);
        i32(value);
    }
};

// A campaign of one level read from bytes.
class BenchCampaign : public StoryCampaign {
public:
    explicit BenchCampaign(const std::string& bytes) : StoryCampaign("Bench")
    {
        levelCount = 1;
        replaceLevel(std::make_unique<StoryLevel>());
        level->loadFromData(bytes, "Bench/triggers.script");
    }
};

void quietLog()
{
    qz::tools::setLogSink([](const char*, std::size_t, void*) {}, nullptr);
}

// The game's elements and commands, and a 300 x 300 board in the editor as the current mode;
// null (the benchmark skipped) without a board.
ParticleGrid* enterBoard(GameModeCreate& mode, benchmark::State& state)
{
    installGameElements();
    quietLog();
    registerStoryCommands();
    device::setScreenSizeInPixels(1152, 648);
    if (!mode.createGameBoard(300, 300)) {
        state.SkipWithError("no board");
        return nullptr;
    }
    GameMode::setCurrent(&mode);
    return mode.getBoard()->getGrid();
}

// Ten element names, the one on the board listed last, so that every cell tries all ten.
std::vector<std::string> tenTypes()
{
    return {"Water", "Lava", "Oil", "Acid", "Ice", "Steam", "Soil", "Stone", "Wood", "Sand"};
}

// "setup" starts four blocks, each holding one cell trigger over the same cells and types.
std::string cellTriggersScript(const std::vector<std::pair<int32_t, int32_t>>& cells)
{
    const char* ids[] = {"perCell", "perValue", "some", "not"};
    Writer out;
    out.i32(5);
    out.str("setup");
    out.i32(4);
    for (const char* id : ids) {
        out.command("script/runBlock");
        out.text(id);
    }
    out.str("perCell");
    out.i32(1);
    out.command("trigger/cellsOccupiedWithType");
    out.cells(cells);
    out.names(tenTypes());
    out.text("AND");
    out.str("perValue");
    out.i32(1);
    out.command("trigger/cellsOccupiedWithType");
    out.cells(cells);
    out.names(tenTypes());
    out.text("ANY");
    out.str("some");
    out.i32(1);
    out.command("trigger/someCellsOccupiedWithType");
    out.cells(cells);
    out.number(static_cast<int32_t>(cells.size()) + 1);
    out.names(tenTypes());
    out.text("AND");
    out.str("not");
    out.i32(1);
    out.command("trigger/cellsNotOccupiedWithType");
    out.cells(cells);
    out.names({"Water", "Lava", "Oil", "Acid", "Ice", "Steam", "Soil", "Stone", "Wood", "Sand"});
    return out.bytes;
}

// Four cell triggers over 10,000 cells (a 100 x 100 square full of sand but for its last cell)
// and 10 element types: one story update.
void BM_StoryUpdateCellTriggers(benchmark::State& state)
{
    GameModeCreate mode;
    ParticleGrid* grid = enterBoard(mode, state);
    if (grid == nullptr) return;
    std::vector<std::pair<int32_t, int32_t>> cells;
    for (int32_t y = 0; y < 100; ++y) {
        for (int32_t x = 0; x < 100; ++x) {
            cells.emplace_back(x + 50, y + 50);
            if (x != 99 || y != 99)
                grid->addParticle(static_cast<uint32_t>(x + 50), static_cast<uint32_t>(y + 50), "Sand");
        }
    }
    StoryManager& story = StoryManager::getInstance();
    story.setCurrentCampaign(std::make_unique<BenchCampaign>(cellTriggersScript(cells)));
    story.update(0.0f);
    story.update(0.0f);
    const StoryLevel* level = story.getCurrentCampaign()->getCurrentLevel();
    if (level == nullptr || level->getBlocks().size() != 5) {
        state.SkipWithError("the script did not load");
        return;
    }
    for (auto _ : state) story.update(1.0f / 22.0f);
    for (const auto& block : level->getBlocks()) {
        if (block->getId() != "setup" && !block->running) state.SkipWithError("a trigger finished");
    }
    state.counters["cells_per_update"] = 4.0 * static_cast<double>(cells.size());
    story.stopCampaign();
    story.update(0.0f);
    GameMode::setCurrent(nullptr);
}
BENCHMARK(BM_StoryUpdateCellTriggers)->Unit(benchmark::kMicrosecond);

// "trigger/entityAbsent" on a 300 x 300 board whose spatial hash holds 5,000 entities; the one
// entity of the watched type sits in the last spatial cell, so each tick walks them all.
void BM_EntityAbsent(benchmark::State& state)
{
    for (const char* type : {"BenchWalker", "BenchCrate"}) {
        EntityNodeDepot::getInstance().addTemplate(
            qz::tools::JSONNode::parse(std::string("{\"type\": \"") + type + "\"}"), "bench");
    }
    GameModeCreate mode;
    ParticleGrid* grid = enterBoard(mode, state);
    if (grid == nullptr) return;
    // More entities than an entity manager's pool holds: filed in the spatial hash directly, as
    // the manager files its own.
    std::vector<std::unique_ptr<Entity>> entities;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        auto entity = std::make_unique<Entity>();
        const bool watched = i == count - 1;
        entity->initForType(StringHash(watched ? "BenchCrate" : "BenchWalker"));
        entity->setPosition(watched ? 298.0f : static_cast<float>((i * 37) % 296),
                            watched ? 298.0f : static_cast<float>((i * 11) % 296));
        entity->setSize(2.0f, 2.0f);
        grid->placeEntity(entity.get());
        entities.push_back(std::move(entity));
    }
    for (uint32_t i = 0; i < grid->getHashCellCount(); ++i) grid->getSpatialCell(i).commitEntities();

    Writer out;
    out.i32(1);
    out.str("setup");
    out.i32(1);
    out.command("trigger/entityAbsent");
    out.text("BenchCrate");
    StoryManager& story = StoryManager::getInstance();
    story.setCurrentCampaign(std::make_unique<BenchCampaign>(out.bytes));
    story.update(0.0f);
    const StoryLevel* level = story.getCurrentCampaign()->getCurrentLevel();
    for (auto _ : state) story.update(1.0f / 22.0f);
    if (level->getBlocks().empty() || !level->getBlocks()[0]->running) state.SkipWithError("the trigger finished");
    state.counters["entities"] = count;
    state.counters["spatial_cells"] = grid->getHashCellCount();
    story.stopCampaign();
    story.update(0.0f);
    for (uint32_t i = 0; i < grid->getHashCellCount(); ++i) grid->getSpatialCell(i).clearEntitySets();
    GameMode::setCurrent(nullptr);
}
BENCHMARK(BM_EntityAbsent)->Arg(5000)->Unit(benchmark::kMicrosecond);

} // namespace
