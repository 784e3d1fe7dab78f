// A full 1024 x 512 world with entities in the editor: the undo checkpoint (makeBackup), the
// undo that exchanges it back, and the world written to storage and read again.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "GameElements.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "modes/GameModeCreate.h"
#include "platform/os/OsSystem.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"
#include "world/WorldModel.h"

namespace {

constexpr uint32_t kWidth = 1024;
constexpr uint32_t kHeight = 512;
constexpr int kEntities = 400;

// Saves go to a storage folder of their own below the system's temporary folder.
void useTemporaryStorage()
{
    static bool done = false;
    if (done) return;
    done = true;
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "pixelworld-bench-worlds";
    std::filesystem::create_directories(root);
    ::setenv(platform::os::kStorageRootVariable, root.string().c_str(), 1);
    fs::setUserFolder("bench");
}

// The editor on a world filled up to half its height: a stone floor, layers of sand, water
// and soil, caves of air, and crates standing about.
std::unique_ptr<GameModeCreate> makeFullWorld()
{
    installGameElements();
    useTemporaryStorage();
    static bool templates = false;
    if (!templates) {
        templates = true;
        EntityNodeDepot::getInstance().addTemplate(
            qz::tools::JSONNode::parse(R"({"type": "BenchCrate", "components": []})"), "bench");
    }
    auto mode = std::make_unique<GameModeCreate>();
    mode->createGameBoard(kWidth, kHeight);
    GameBoard* board = mode->getBoard();
    ParticleGrid* grid = board->getGrid();
    const char* const layers[] = {"Stone", "Sand", "Water", "Soil"};
    for (uint32_t y = 0; y < kHeight / 2; ++y) {
        const char* type = layers[(y / 32) % 4];
        for (uint32_t x = 0; x < kWidth; ++x) {
            const bool cave = ((x / 40) + (y / 24)) % 5 == 0;
            if (!cave) grid->addParticle(x, y, type);
        }
    }
    EntityManager* entities = board->getEntityManager();
    for (int i = 0; i < kEntities; ++i) {
        entities->createEntity(static_cast<float>((i * 37) % (kWidth - 8) + 4),
                               static_cast<float>(kHeight / 2 + 4 + (i * 13) % 200), "BenchCrate");
    }
    entities->flushPending();
    WorldModel& world = board->getWorldModel();
    world.setTitle("Bench world");
    world.setMapFile("bench.map");
    world.setThumbnail("bench.png");
    return mode;
}

void BM_MakeBackup(benchmark::State& state)
{
    auto mode = makeFullWorld();
    mode->makeBackup("game_state_saved", qz::tools::Any()); // the backup board is made once
    for (auto _ : state) {
        mode->makeBackup("game_state_saved", qz::tools::Any());
    }
    qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    state.counters["cells"] = static_cast<double>(mode->getBoard()->getGrid()->getCellCount());
}
BENCHMARK(BM_MakeBackup)->Unit(benchmark::kMillisecond);

void BM_Undo(benchmark::State& state)
{
    auto mode = makeFullWorld();
    mode->makeBackup("game_state_saved", qz::tools::Any());
    for (auto _ : state) {
        mode->undo();
    }
    // The exchanged boards are retired, not deleted, until the next step.
    mode->update(0.0f);
}
BENCHMARK(BM_Undo)->Unit(benchmark::kMicrosecond);

void BM_SaveWorld(benchmark::State& state)
{
    auto mode = makeFullWorld();
    for (auto _ : state) {
        mode->save("Worlds", false);
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    }
    bool failed = false;
    state.counters["map_bytes"] = static_cast<double>(fs::readFileFromStorage("Worlds/bench.map", failed).size());
}
BENCHMARK(BM_SaveWorld)->Unit(benchmark::kMillisecond);

void BM_LoadWorld(benchmark::State& state)
{
    auto mode = makeFullWorld();
    mode->save("Worlds", false);
    const WorldModel world = mode->getBoard()->getWorldModel();
    for (auto _ : state) {
        if (!mode->load(world)) state.SkipWithError("the world did not load");
        mode->update(0.0f); // the replaced board is deleted at the next step
    }
    qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
}
BENCHMARK(BM_LoadWorld)->Unit(benchmark::kMillisecond);

} // namespace
