// The nuke's blast and the fireworks' bursts. The blast: one heat step of the hot disc at
// radius 96 (the largest step the blast takes, every cell of the disc heated), and the whole
// wave, radius 0 to 96 in 2.1 s of 60 Hz steps, over a 512 x 512 board of sand with walls
// and 40 dummies to kill. The fireworks: 20 rockets bursting at once, stepped with the board's
// point sprites until the last spark is out (16 sparks and up to 48 trail sprites per rocket
// and step against the sprite pool).
// Run from the repository's top folder (the game's own templates are read).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "GameElements.h"
#include "components/combat/Component_Fireworks.h"
#include "components/combat/Component_NukeExplosion.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "foundation/JSONNode.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"
#include "world/PointSpriteManager.h"

namespace {

constexpr float kNukeStep = 1.0f / 60.0f;

void setUpNukeBench()
{
    static bool done = false;
    if (done) return;
    done = true;
    enterGameResources();
    installGameElements();
    registerGameFactories();
    EntityNodeDepot::getInstance().loadFromDisk();
}

// Sand over the lower half, a few wall columns, and a row of blast entities' targets.
void fillNukeBoard(GameBoard& board)
{
    ParticleGrid& grid = *board.getGrid();
    for (uint32_t y = 0; y < 256; ++y)
        for (uint32_t x = 0; x < 512; ++x)
            if (grid.getParticle(x, y) == nullptr)
                grid.addParticle(x, y, StringHash(x % 64 == 40 && y < 80 ? "Wall" : "Sand"));
}

Component_NukeExplosion* placeBlast(GameBoard& board, float cx, float cy)
{
    Entity* entity = board.getEntityManager()->createEntity(cx, 0.0f, "NukeExplosion");
    if (entity == nullptr) return nullptr;
    board.getEntityManager()->flushPending();
    entity->dispatch(EventBoardReady(&board, &board_ready_reasons::Created));
    auto* nuke = dynamic_cast<Component_NukeExplosion*>(entity->getComponent(StringHash("NukeExplosion")));
    if (nuke != nullptr) nuke->setCenter(cocos2d::Vec2(cx, cy));
    return nuke;
}

void BM_NukeHeatStepAtRadius96(benchmark::State& state)
{
    setUpNukeBench();
    GameBoard board;
    board.reset(512, 512);
    fillNukeBoard(board);
    Component_NukeExplosion* nuke = placeBlast(board, 256.5f, 200.5f);
    if (nuke == nullptr) {
        state.SkipWithError("no NukeExplosion template");
        return;
    }
    std::unique_ptr<qz::tools::JSONNode> heat(qz::tools::JSONNode::parse(R"({"states": [3], "timer": 0})"));
    nuke->deserialize(heat.get());
    nuke->update(0.0f);
    for (auto _ : state) {
        nuke->timer = 0.0f;
        nuke->update(kNukeStep);
    }
    state.counters["radius"] = nuke->currentRadius;
}
BENCHMARK(BM_NukeHeatStepAtRadius96)->Unit(benchmark::kMicrosecond);

void BM_NukeWholeWaveOn512(benchmark::State& state)
{
    setUpNukeBench();
    int steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto board = std::make_unique<GameBoard>();
        board->reset(512, 512);
        fillNukeBoard(*board);
        for (int i = 0; i < 40; ++i) {
            Entity* dummy = board->getEntityManager()->createEntity(160.0f + i * 5.0f, 0.0f, "FallingRock");
            if (dummy != nullptr) dummy->dispatch(EventBoardReady(board.get(), &board_ready_reasons::Created));
        }
        board->getEntityManager()->flushPending();
        Component_NukeExplosion* nuke = placeBlast(*board, 256.5f, 40.5f);
        state.ResumeTiming();
        steps = 0;
        nuke->update(kNukeStep);
        while (nuke->hasPhase(Component_NukeExplosion::WAVE)) {
            nuke->update(kNukeStep);
            ++steps;
        }
        state.PauseTiming();
        board.reset();
        state.ResumeTiming();
    }
    state.counters["steps"] = steps;
}
BENCHMARK(BM_NukeWholeWaveOn512)->Unit(benchmark::kMillisecond);

void BM_TwentyFireworkBursts(benchmark::State& state)
{
    setUpNukeBench();
    GameBoard board;
    board.reset(512, 256);
    EntityManager& manager = *board.getEntityManager();
    int steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Component_Fireworks*> rockets;
        for (int i = 0; i < 20; ++i) {
            Entity* e = manager.createEntity(20.0f + i * 24.0f, 150.0f, "FireworkRocket");
            if (e == nullptr) continue;
            e->dispatch(EventBoardReady(&board, &board_ready_reasons::Created));
            if (auto* rocket = dynamic_cast<Component_Fireworks*>(e->getComponent(StringHash("Fireworks"))))
                rockets.push_back(rocket);
        }
        manager.flushPending();
        state.ResumeTiming();
        for (Component_Fireworks* rocket : rockets) rocket->explode();
        steps = 0;
        while (!manager.getEntitiesByType(StringHash("FireworkRocket")).empty() && steps < 600) {
            manager.update(kNukeStep, false);
            board.getPointSprites()->update(kNukeStep);
            manager.flushPending();
            ++steps;
        }
    }
    state.counters["steps"] = steps;
    state.counters["pool"] = double(PointSpriteManager::getSpritesCreated());
}
BENCHMARK(BM_TwentyFireworkBursts)->Unit(benchmark::kMillisecond);

} // namespace
