// Animal perception: the perception pass of Component_Animal (danger cells, then every entity
// of the board tested as threat, prey, food and enemy, with a line of sight for each candidate)
// for 50, 200 and 500 animals of a food chain among 500 other entities on a 1024 x 512 board
// with ground, water and a few walls. Reports the time of one pass of every animal (what one
// entity step spends on perception) and per animal. Main thread; no worker runs.
// Run from the repository's top folder.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "GameElements.h"
#include "components/creatures/Component_Animal.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "foundation/JSONNode.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

namespace {

const char* kPerceptionTemplates[] = {
    R"({"type": "BenchRabbit", "components": [{"type": "HitBox", "rect": [0, 0, 3, 2]},
        {"type": "Animal", "foodChainOrder": 2, "eatsVegetals": 1}]})",
    R"({"type": "BenchFox", "components": [{"type": "HitBox", "rect": [0, 0, 4, 3]},
        {"type": "Animal", "foodChainOrder": 5, "eatsMeat": 1}]})",
    R"({"type": "BenchWolf", "components": [{"type": "HitBox", "rect": [0, 0, 5, 3]},
        {"type": "Animal", "foodChainOrder": 6, "eatsMeat": 1, "hostile": 1, "cannibal": 1}]})",
    R"({"type": "BenchRock", "properties": {"categories": ["BASIC"]},
        "components": [{"type": "HitBox", "rect": [0, 0, 2, 2]}]})",
    R"({"type": "BenchShrub", "properties": {"categories": ["VEGETAL"]},
        "components": [{"type": "HitBox", "rect": [0, 0, 2, 2]}]})",
};

std::unique_ptr<GameBoard> buildPerception(int animals)
{
    std::unique_ptr<GameBoard> board = newElementBoard(1024, 512, 11);
    static bool templatesAdded = false;
    if (!templatesAdded) {
        templatesAdded = true;
        for (const char* text : kPerceptionTemplates) {
            bool error = false;
            EntityNodeDepot::getInstance().addTemplate(qz::tools::JSONNode::parse(text, &error), "bench");
        }
    }
    ParticleGrid& grid = *board->getGrid();
    for (uint32_t x = 0; x < 1024; ++x) {
        const uint32_t top = 40 + static_cast<uint32_t>(20.0 * std::sin(x * 0.02));
        const uint32_t wall = x % 173 == 0 ? 12 : 0;
        for (uint32_t y = 0; y <= top + wall; ++y) grid.addParticle(x, y, StringHash("Girder"));
        for (uint32_t y = top + 1; y <= 35; ++y) grid.addParticle(x, y, StringHash("Water"));
    }
    EntityManager& manager = *board->getEntityManager();
    const char* kinds[] = {"BenchRabbit", "BenchRabbit", "BenchFox", "BenchWolf"};
    for (int i = 0; i < animals; ++i)
        manager.createEntity(float(5 + (i * 37) % 1010), 70.0f + float((i * 53) % 400), kinds[i % 4]);
    for (int i = 0; i < 500; ++i)
        manager.createEntity(float(3 + (i * 41) % 1015), 66.0f + float((i * 29) % 420),
                             i % 2 == 0 ? "BenchRock" : "BenchShrub");
    manager.flushPending();
    for (Entity* e : manager.getLiveEntities())
        e->dispatch(EventBoardReady(board.get(), &board_ready_reasons::Created));
    return board;
}

void BM_AnimalPerception(benchmark::State& state)
{
    const int animals = static_cast<int>(state.range(0));
    std::unique_ptr<GameBoard> board = buildPerception(animals);
    std::vector<Component_Animal*> brains;
    for (Entity* e : board->getEntityManager()->getEntitiesWithComponent(Component_Animal::TYPE_NAME))
        brains.push_back(dynamic_cast<Component_Animal*>(e->getComponent(Component_Animal::TYPE_NAME)));
    for (auto _ : state)
        for (Component_Animal* brain : brains) brain->updateTargets();
    state.counters["animals"] = double(brains.size());
    state.counters["us_per_animal"] = benchmark::Counter(double(state.iterations()) * double(brains.size()) / 1e6,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AnimalPerception)->Arg(50)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond);

} // namespace
