// The dinosaurs: 50 idle dome-heads among 1000 other entities, each looking for an animal in
// its awake distance on every step (none is there, so every search walks its whole square),
// and 50 spinosaurus steps landing on stone among the same crowd (ground test, the entities
// under the foot, the step's loudness). Run from the repository's top folder (the game's own
// templates are read).
#include <benchmark/benchmark.h>

#include <vector>

#include "GameElements.h"
#include "components/dinosaurs/Component_Dino.h"
#include "components/dinosaurs/Component_MonsterStep.h"
#include "entities/Component_Animation.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

namespace {

void setUpDinosaurs()
{
    static bool done = false;
    if (done) return;
    done = true;
    enterGameResources();
    registerGameFactories();
    EntityNodeDepot::getInstance().loadFromDisk();
}

// A 600 x 200 board with a dark stone floor (a solid element, so that steps land), 1000 crates spread over it and 50 of
// the given type standing on the floor; the components of type `component` of those 50.
template <class T>
std::vector<T*> crowd(GameBoard& board, const char* type, const char* component)
{
    board.reset(600, 200);
    ParticleGrid& grid = *board.getGrid();
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 600; ++x) grid.addParticle(x, y, StringHash("DarkStone"));
    EntityManager& manager = *board.getEntityManager();
    for (int i = 0; i < 1000; ++i)
        manager.createEntity(static_cast<float>(5 + (i * 37) % 590), static_cast<float>(4 + (i * 13) % 150), "Crate");
    std::vector<Entity*> placed;
    for (int i = 0; i < 50; ++i) placed.push_back(manager.createEntity(static_cast<float>(4 + 11 * i), 4.0f, type));
    manager.flushPending();
    manager.broadcastBoardReady(&board, &board_ready_reasons::Created);
    std::vector<T*> found;
    for (Entity* e : placed)
        if (e != nullptr)
            if (auto* c = dynamic_cast<T*>(e->getComponent(StringHash(component)))) found.push_back(c);
    return found;
}

void BM_DinoIdleSearch(benchmark::State& state)
{
    setUpDinosaurs();
    GameBoard board;
    std::vector<Component_Dino*> dinos = crowd<Component_Dino>(board, "Pachycephalosaurus", "Dino");
    if (dinos.size() != 50) {
        state.SkipWithError("the dome-heads were not made");
        return;
    }
    for (auto _ : state) {
        for (Component_Dino* dino : dinos) {
            // Never a patrol: every step is a search.
            dino->patrolCountdown = Component_Dino::PATROL_INTERVAL;
            dino->update(1.0f / 60.0f);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(dinos.size()));
}
BENCHMARK(BM_DinoIdleSearch)->Unit(benchmark::kMicrosecond);

void BM_SpinosaurusHeavySteps(benchmark::State& state)
{
    setUpDinosaurs();
    GameBoard board;
    std::vector<Component_MonsterStep*> steps = crowd<Component_MonsterStep>(board, "Spinosaurus", "MonsterStep");
    if (steps.size() != 50) {
        state.SkipWithError("the spinosaurs were not made");
        return;
    }
    std::vector<Component_Animation*> animations;
    for (Component_MonsterStep* step : steps)
        animations.push_back(
            dynamic_cast<Component_Animation*>(step->getOwner()->getComponent(StringHash("Animation"))));
    for (auto _ : state) {
        // Every update lands a foot: the frame is set to the one the next footprint waits for.
        for (std::size_t i = 0; i < steps.size(); ++i) {
            if (animations[i] != nullptr) animations[i]->frame = steps[i]->current.frame;
            steps[i]->update(1.0f / 60.0f);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(steps.size()));
}
BENCHMARK(BM_SpinosaurusHeavySteps)->Unit(benchmark::kMicrosecond);

} // namespace
