// Lotto boxes looking for the player: one entity step of 200 boxes among 1,000 entities of a
// runner-sized board, with the hero controlled (some boxes near it) and with nobody controlled.
// Run from the repository's top folder or anywhere (the game's own templates are used).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <vector>

#include "app/CompositionRoot.h"
#include "components/control/Component_Controllable.h"
#include "components/items/Component_Lotto.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "world/GameBoard.h"

namespace {

constexpr int kEntities = 1000;
constexpr int kBoxes = 200;

// The static flag matters because the library may call each benchmark function several times while
// choosing an iteration count, and both benchmarks here share one setup. A failed chdir is not
// retried; stepBoxes then relies on its own check of the world.
void setUpLottoGame()
{
    static bool done = false;
    if (done) return;
    done = true;
    if (::chdir(BENCH_SOURCE_DIR) != 0) return;
    registerGameFactories();
    EntityNodeDepot::getInstance().loadFromDisk();
}

struct LottoWorld {
    GameBoard board;
    std::vector<Component_Lotto*> boxes;
    Entity* hero = nullptr;

    explicit LottoWorld(bool controlled)
    {
        board.reset(2400, 80);
        EntityManager& manager = *board.getEntityManager();
        // Boxes stand 12 apart from x = 10 to 10 + 199 * 12 = 2398, just inside the 2400-wide
        // board; the hero at 600 falls between box 49 (598) and box 50 (610).
        for (int i = 0; i < kBoxes; ++i) {
            if (Entity* box = manager.createEntity(float(10 + i * 12), 5.0f, "LottoBox"))
                boxes.push_back(dynamic_cast<Component_Lotto*>(box->getComponent("Lotto")));
        }
        hero = manager.createEntity(600.0f, 5.0f, "Hero");
        // Starting at 201 leaves room for the hero: 200 boxes + 1 hero + 799 grass = 1,000.
        for (int i = kBoxes + 1; i < kEntities; ++i)
            manager.createEntity(float((i * 37) % 2390), float(5 + (i * 13) % 60), "DecoGrass");
        manager.flushPending();
        if (controlled && hero != nullptr) Component_Controllable::get(hero)->startControlling(false);
    }
};

void stepBoxes(benchmark::State& state, bool controlled)
{
    setUpLottoGame();
    LottoWorld world(controlled);
    // A box that createEntity could not make adds no entry, so a short list reveals it.
    if (world.boxes.size() != size_t(kBoxes) || world.hero == nullptr) {
        state.SkipWithError("the templates did not load (run from the repository)");
        return;
    }
    for (auto _ : state) {
        // Updates the box components directly, so the manager's own step and the other entities'
        // updates stay out of the timing.
        for (Component_Lotto* box : world.boxes) box->update(1.0f / 60.0f);
    }
    // One item is one box update, not one pass over all 200.
    state.SetItemsProcessed(state.iterations() * kBoxes);
    state.counters["entities"] = double(world.board.getEntityManager()->getLiveCount());
}

void BM_LottoBoxesWithTheHeroControlled(benchmark::State& state)
{
    stepBoxes(state, true);
}
BENCHMARK(BM_LottoBoxesWithTheHeroControlled)->Unit(benchmark::kMicrosecond);

void BM_LottoBoxesWithNobodyControlled(benchmark::State& state)
{
    stepBoxes(state, false);
}
BENCHMARK(BM_LottoBoxesWithNobodyControlled)->Unit(benchmark::kMicrosecond);

} // namespace
