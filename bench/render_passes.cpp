// The core passes on llvmpipe (off-screen EGL): a whole lit frame at 1152 x 648 showing a full
// 1024 x 512 world of mixed elements with 100 entities and 100 omni lights, with 1 and 2 fill
// workers, ended by glFinish; the sunlight walk with its mask upload alone; the omni lights
// alone at 512 lights; and on the CPU the point sprites' step and vertex build.
#include <benchmark/benchmark.h>

#include "OffscreenView.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include "GameElements.h"
#include "app/CompositionRoot.h"
#include "app/Game.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "entities/OmniLight.h"
#include "foundation/ConfigManager.h"
#include "foundation/Device.h"
#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "foundation/ThreadsManager.h"
#include "modes/GameMode.h"
#include "modes/GameModeCreate.h"
#include "render/GameRender.h"
#include "render/KRVCamera.h"
#include "render/passes/LightingPass.h"
#include "render/passes/ParticleSystemPass.h"
#include "renderer/GLContext.h"
#include "renderer/GLHeaders.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"
#include "world/PointSpriteManager.h"

using namespace cocos2d;

namespace {

// A full 1024 x 512 world on screen with the game's settings, the given number of workers,
// `lights` omni lights and 100 entities; null when this machine cannot draw.
struct LitWorld {
    GameMode* mode = nullptr;
    GameRender* layer = nullptr;

    bool open(unsigned workers, int lights)
    {
        if (!offscreenView()) return false;
        useWholeWorldSettings();
        installGameElements();
        installGameRenderHost();
        ThreadsManager::getInstance().stop();
        ThreadsManager::getInstance().startWith(workers);

        auto* created = new GameModeCreate();
        Game::getInstance()->setGameMode(created);
        if (!created->createGameBoard(1024, 512)) return false;
        mode = created;
        GameBoard* board = mode->getBoard();
        ParticleGrid* grid = board->getGrid();
        // Mixed ground: sand, stone, water pools, metal walls, lava pockets; sky above row 300.
        const char* ground[] = {"Sand", "Stone", "Water", "Metal", "Soil", "Lava", "Glass", "Snow"};
        for (uint32_t y = 0; y < 300; ++y)
            for (uint32_t x = 0; x < 1024; ++x) grid->addParticle(x, y, ground[((x / 37) + (y / 23)) % 8]);
        grid->commitChanges(true);
        board->getClock().setHour(21);

        bool error = false;
        EntityNodeDepot::getInstance().addTemplate(qz::tools::JSONNode::parse(R"({"type": "BenchMover"})", &error),
                                                   "bench");
        for (int i = 0; i < 100; ++i)
            board->getEntityManager()->createEntity(float(10 * i % 1000), float(310 + (i % 7) * 20), "BenchMover");
        board->getEntityManager()->flushPending();
        for (int i = 0; i < lights; ++i)
            OmniLight::create(*board, true, 30.0f, Vec2f{float((i * 97) % 1024), float((i * 53) % 512)},
                              ParticleColor{200, 180, 150, 255});

        KRVCamera* camera = mode->getCamera();
        camera->setViewport(0, 0, 1152, 648);
        camera->setBoard(*board);
        camera->setZoom(camera->getMinZoom());
        camera->setPosition(Vec2(0, 0));
        board->setCamera(camera);
        layer = GameRender::create();
        if (layer == nullptr) return false;
        layer->retain();
        layer->backgroundEnabled = 0;
        glBindFramebuffer(GL_FRAMEBUFFER, gl::defaultFramebuffer());
        glViewport(0, 0, 1152, 648);
        return true;
    }

    ~LitWorld()
    {
        if (layer != nullptr) layer->release();
        Game::getInstance()->destroyGameMode();
        EntityNodeDepot::getInstance().clear();
        ThreadsManager::getInstance().stop();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
};

// Arg: workers.
void LitFrame(benchmark::State& state)
{
    LitWorld world;
    if (!world.open(unsigned(state.range(0)), 100)) {
        state.SkipWithError("no off-screen GL context");
        return;
    }
    Renderer* renderer = Director::getInstance()->getRenderer();
    for (auto _ : state) {
        world.layer->renderFrame(renderer);
        glFinish();
    }
    state.counters["workers"] = double(ThreadsManager::getInstance().getWorkerCount());
    state.counters["lights"] = double(world.layer->lightingPass->getDrawnLights());
}
BENCHMARK(LitFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Arg: workers. The sunlight walk over the whole board and the mask upload.
void SunlightWalk(benchmark::State& state)
{
    LitWorld world;
    if (!world.open(unsigned(state.range(0)), 0)) {
        state.SkipWithError("no off-screen GL context");
        return;
    }
    GameRender& layer = *world.layer;
    LightingPass& pass = *layer.lightingPass;
    ThreadsManager& workers = ThreadsManager::getInstance();
    layer.lightMaskFrom = 0;
    layer.lightMaskTo = layer.lightMask->getWidth();
    for (auto _ : state) {
        layer.lightMask->fill(0);
        workers.runOnAllWorkers([&](uint8_t index, uint8_t count) { pass.fillLightMaskSlice(layer, index, count); });
        workers.waitForWorkers();
        layer.lightMask->setDirty(true);
        layer.lightMask->upload();
        glFinish();
    }
    state.counters["workers"] = double(workers.getWorkerCount());
}
BENCHMARK(SunlightWalk)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The lighting pass alone with 512 lights in view (shadow rows, light map, lit scene).
void FiveHundredTwelveLights(benchmark::State& state)
{
    LitWorld world;
    if (!world.open(2, 512)) {
        state.SkipWithError("no off-screen GL context");
        return;
    }
    Renderer* renderer = Director::getInstance()->getRenderer();
    world.layer->renderFrame(renderer); // targets filled once
    world.layer->lightingPass->lightsOn = false;
    for (auto _ : state) {
        world.layer->lightingPass->render(*world.layer);
        glFinish();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, gl::defaultFramebuffer());
    state.counters["lights"] = double(world.layer->lightingPass->getDrawnLights());
}
BENCHMARK(FiveHundredTwelveLights)->Unit(benchmark::kMillisecond)->UseRealTime();

// Arg: sprites. One step of the manager (moving, ageing; none retire) and the vertices the
// particle-system pass makes of them: the groups, then one vertex per sprite.
void SpriteStepAndVertices(benchmark::State& state)
{
    const size_t count = size_t(state.range(0));
    PointSpriteManager manager;
    std::vector<PointSpriteDescription> descriptions(count);
    for (size_t i = 0; i < count; ++i) {
        PointSpriteDescription& d = descriptions[i];
        d.x = float(i % 1024);
        d.y = float(i / 1024);
        d.vx = 1.0f;
        d.ay = -9.8f;
        d.lifetime = 1.0e6f;
    }
    manager.spawnSprites(descriptions.data(), count, "particle");
    std::vector<ParticleSystemPass::SpriteGroup> groups;
    std::vector<passvalues::SpriteVertex> vertices;
    for (auto _ : state) {
        manager.update(1.0f / 60.0f);
        groups.clear();
        ParticleSystemPass::collectGroups(manager, groups);
        vertices.clear();
        for (const ParticleSystemPass::SpriteGroup& group : groups) {
            for (const passvalues::SpriteState& sprite : group.sprites) {
                vertices.push_back(passvalues::spriteVertex(sprite, group.look, 1024.0f, 512.0f));
            }
        }
        benchmark::DoNotOptimize(vertices.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(count));
}
BENCHMARK(SpriteStepAndVertices)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

} // namespace
