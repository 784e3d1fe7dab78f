// Board benchmarks: the full board step, and writing and reading a world document.
#include <benchmark/benchmark.h>

#include <memory>

#include "elements/ParticleBehaviour.h"
#include "app/CompositionRoot.h"
#include "bench/GameElements.h"
#include "elements/ParticleBehaviourRegistry.h"
#include "foundation/JSONNode.h"
#include "foundation/Random.h"
#include "world/GameBoard.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"

namespace {

// Drifts down and sideways at random while there is room, so that cells keep waking.
class DriftBehaviour : public ParticleBehaviour {
public:
    // The target is one row down, in a column drawn from x - 1, x or x + 1. A free cell is taken
    // at once and ends the call with false; an occupied one gives true, with no second draw.
    bool update() override
    {
        Particle* p = getParticle();
        // The draw of 0 to 2 less 1 is unsigned arithmetic: at x = 0 a draw of 0 wraps to
        // 4294967295, so the code relies on getParticle returning non-null for a column off the
        // board.
        const uint32_t x = p->cell.x + static_cast<uint32_t>(qz::tools::rand() % 3) - 1;
        // Row 0 stays row 0 instead of wrapping, so a particle there can only slide sideways.
        const uint32_t y = p->cell.y > 0 ? p->cell.y - 1 : 0;
        if (getGrid()->getParticle(x, y) == nullptr) {
            getGrid()->moveParticle(p, CellCoord{x, y});
            return false;
        }
        return true;
    }
};

// Runs its body once per process, so rebuilding a world with makeWorld does not load the
// descriptors again.
void installElements()
{
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    // The tail shared by the descriptors: it starts in the middle of an object, after the type,
    // density and palette, and leaves the closing brace to the text below.
    const char* common = R"("temperature": 20, "hardness": 0.5, "bounciness": 0, "fluid": false, "gas": false,
       "floating": false, "dynamic": false, "textureIndexes": [[8, 0]], "textureScale": 0.5, "glowStrength": 0,
       "waviness": 0, "curliness": 0, "occlusion": 1, "maskIndex": 0)";
    const std::string text =
        std::string(R"({"descriptors": [)") + R"({"type": "Outside", "density": 0, "palette": [[0, 0, 0, 255]], )" +
        common + "}," + R"({"type": "Drifter", "density": 1.5, "palette": [[200, 180, 100, 255]], )" + common + "}," +
        R"({"type": "Stone", "density": 3, "palette": [[90, 90, 90, 255]], )" + common + "}]}";
    ParticleDescriptorDepot::getInstance()->loadFromText(text);
    registerGameFactories();
    ParticleBehaviourRegistry::getInstance()->clear();
    registerElementBehaviours();
    ParticleBehaviourRegistry::getInstance()->registerFactory("Drifter", [] { return new DriftBehaviour(); });
    // The floor gets the plain base behaviour in place of whatever registerElementBehaviours
    // registered for this name, so this must come after that call.
    ParticleBehaviourRegistry::getInstance()->unregisterFactory("Stone");
    ParticleBehaviourRegistry::getInstance()->registerFactory("Stone", [] { return new ParticleBehaviour(); });
}

// A 512 x 256 board: a stone floor and a loose layer of drifting particles above it.
std::unique_ptr<GameBoard> makeWorld()
{
    installElements();
    // The fixed seed is set again for each world, so every rebuild starts from the same random
    // sequence.
    qz::tools::srand(5);
    auto board = std::make_unique<GameBoard>();
    board->reset(512, 256);
    ParticleGrid* grid = board->getGrid();
    // Stone fills rows 0 to 7 (4096 particles); drifters take every third row from 64 to 253, 64
    // rows or 32768 particles, with two empty rows between to fall into.
    for (uint32_t x = 0; x < 512; ++x) {
        for (uint32_t y = 0; y < 8; ++y) {
            grid->addParticle(x, y, "Stone");
        }
        for (uint32_t y = 64; y < 256; y += 3) {
            grid->addParticle(x, y, "Drifter");
        }
    }
    // The first step after filling is taken here, outside the timed loops.
    board->update(1.0f / 22.0f);
    return board;
}

void BM_BoardStep(benchmark::State& state)
{
    auto board = makeWorld();
    int steps = 0;
    for (auto _ : state) {
        board->update(1.0f / 22.0f);
        // Settled worlds sleep; start over now and then so the step keeps its work.
        if (++steps % 200 == 0) {
            state.PauseTiming();
            // The new world is complete before the assignment frees the old one, so two boards
            // exist for a moment; both the building and the freeing fall in the pause.
            board = makeWorld();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_BoardStep)->Unit(benchmark::kMillisecond);

void BM_WorldDocumentWrite(benchmark::State& state)
{
    auto board = makeWorld();
    for (auto _ : state) {
        // Only the tree is built, not its text; it is freed at the end of each iteration, inside
        // the timing.
        std::unique_ptr<qz::tools::JSONNode> document(board->serialize());
        benchmark::DoNotOptimize(document.get());
    }
}
BENCHMARK(BM_WorldDocumentWrite)->Unit(benchmark::kMillisecond);

void BM_WorldDocumentRead(benchmark::State& state)
{
    auto board = makeWorld();
    std::unique_ptr<qz::tools::JSONNode> document(board->serialize());
    // One target serves all iterations, so from the second on, reading also replaces the world
    // left by the one before.
    GameBoard target;
    for (auto _ : state) {
        benchmark::DoNotOptimize(target.deserialize(document.get()));
    }
}
BENCHMARK(BM_WorldDocumentRead)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// A 1024 x 512 board with the game's own elements: a sand heap, a pool of water, flames and
// steam above, so the element rules run every step. Runs last: it swaps in the game's
// element data and behaviours.
std::unique_ptr<GameBoard> makeElementWorld()
{
    enterGameResources();
    if (!ParticleDescriptorDepot::getInstance()->loadFromDisk("element_descriptors.json")) {
        std::fprintf(stderr, "The element descriptors did not load; nothing to time.\n");
        // Ends the whole process, since a board without these elements would give meaningless
        // times.
        std::exit(2);
    }
    registerGameFactories();
    // Also drops the Drifter and Stone factories that installElements registered.
    ParticleBehaviourRegistry::getInstance()->clear();
    registerElementBehaviours();
    qz::tools::srand(9);
    auto board = std::make_unique<GameBoard>();
    board->reset(1024, 512);
    ParticleGrid* grid = board->getGrid();
    for (uint32_t x = 0; x < 1024; ++x) {
        const char* lower = x < 512 ? "Sand" : "Water";
        for (uint32_t y = 0; y < 96; ++y) grid->addParticle(x, y, lower);
        // Every fourth row from 96 to 296 is filled, one cell in eight with fire: at x = 0, 8, 16
        // in row 96, at x = 4, 12, 20 in row 100.
        for (uint32_t y = 96; y < 300; y += 4) grid->addParticle(x, y, (x + y) % 8 == 0 ? "Fire" : "Steam");
    }
    board->update(1.0f / 22.0f);
    return board;
}

void BM_BoardStepElements(benchmark::State& state)
{
    auto board = makeElementWorld();
    int steps = 0;
    for (auto _ : state) {
        board->update(1.0f / 22.0f);
        if (++steps % 200 == 0) {
            state.PauseTiming();
            // Each rebuild reads the descriptors from disk again, which the pause keeps out of the
            // times.
            board = makeElementWorld();
            state.ResumeTiming();
        }
    }
}

} // namespace
// Benchmarks run in registration order by default, so this stays below those using makeWorld: with
// its done flag set, installElements would not bring Drifter back.
BENCHMARK(BM_BoardStepElements)->Unit(benchmark::kMillisecond);
