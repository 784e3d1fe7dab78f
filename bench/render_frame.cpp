// The world view on llvmpipe (off-screen EGL): uploading the three cell layers (a 400 x 230
// window and a whole 1024 x 512 board), and a whole frame at 1152 x 648 showing a full
// 1024 x 512 world, ended by glFinish so the figure includes the GPU's (here the CPU's) work;
// the same with all thirteen passes, each pass's share, and 10 000 point sprites.
#include <benchmark/benchmark.h>

#include "OffscreenView.h"

#include <cstdlib>
#include <memory>

#include "GameElements.h"
#include "app/CompositionRoot.h"
#include "app/Game.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "desktop/GLViewImpl.h"
#include "foundation/ConfigManager.h"
#include "foundation/Device.h"
#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "foundation/ThreadsManager.h"
#include "modes/GameModeCreate.h"
#include "render/GameRender.h"
#include "render/KRVCamera.h"
#include "render/RenderHost.h"
#include "render/passes/ColorCorrectionPass.h"
#include "render/passes/CombinerPass.h"
#include "render/passes/EntitiesPass.h"
#include "render/passes/GlowPass.h"
#include "render/passes/LensFlarePass.h"
#include "render/passes/LightScatteringPass.h"
#include "render/passes/LightingPass.h"
#include "render/passes/MainPass.h"
#include "render/passes/MaskingPass.h"
#include "render/passes/NavigationMapPass.h"
#include "render/passes/ParticleSystemPass.h"
#include "render/passes/WaterPass.h"
#include "render/passes/WavesPass.h"
#include "render/passes/BackgroundParallax.h"
#include "renderer/DrawingSetup.h"
#include "renderer/GLContext.h"
#include "renderer/GLHeaders.h"
#include "renderer/Texture2D.h"
#include "world/BackgroundDepot.h"
#include "world/ParticleGrid.h"

using namespace cocos2d;

namespace {

// Args: window width, window height.
void LayerUploads(benchmark::State& state)
{
    if (!offscreenView()) {
        state.SkipWithError("no off-screen GL context");
        return;
    }
    auto color = DataTexture::create(1024, 512), material = DataTexture::create(1024, 512);
    auto effect = DataTexture::create(1024, 512);
    for (DataTexture* layer : {color.get(), material.get(), effect.get()}) layer->upload();
    const uint32_t w = uint32_t(state.range(0)), h = uint32_t(state.range(1));
    for (DataTexture* layer : {color.get(), material.get(), effect.get()}) {
        layer->setWindow(0, 0, w - 1, h - 1);
        layer->fill(DataTexture::rgba(200, 100, 50, 255));
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (auto _ : state) {
        color->uploadToUnit(1);
        material->uploadToUnit(2);
        effect->uploadToUnit(3);
        glFinish();
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    state.SetBytesProcessed(int64_t(state.iterations()) * w * h * 4 * 3);
}
BENCHMARK(LayerUploads)->Args({400, 230})->Args({1024, 512})->Unit(benchmark::kMicrosecond)->UseRealTime();

// A full 1024 x 512 world (sand beside water) under the Meadow sky, its camera showing all of
// it at 1152 x 648, with every optional pass switched on and the mini-map in a corner; the
// render layer drawing it, or null where this machine cannot draw. workers: 1 or 2.
class MiniMapCorner : public RenderHost {
public:
    GameBoard* getBoard() const override { return Game::getCurrentMode()->getBoard(); }
    KRVCamera* getCamera() const override { return Game::getCurrentMode()->getCamera(); }
    bool isMiniMapShown() const override { return true; }
    MiniMapArea getMiniMapArea() const override { return {1000.0f, 560.0f, 256.0f, 128.0f}; }
};

GameRender* makeWorld(unsigned workers, bool allPasses)
{
    if (!offscreenView()) {
        return nullptr;
    }
    useWholeWorldSettings();
    if (allPasses) {
        for (const char* key : {"textured-areas", "scattering-enabled", "background", "glow-enabled",
                                "imageSpaceDistortion-enabled", "lensflares-enabled", "lights-enabled"}) {
            ConfigManager::get("rendering-user")->addNodeToObject(key, qz::tools::JSONNode::newNumber(1));
        }
    }
    installGameElements();
    installGameRenderHost();
    static MiniMapCorner corner;
    if (allPasses) {
        RenderHost::install(&corner);
    }
    ThreadsManager::getInstance().stop();
    ThreadsManager::getInstance().startWith(workers);

    auto* mode = new GameModeCreate();
    Game::getInstance()->setGameMode(mode);
    mode->createGameBoard(1024, 512);
    GameBoard* board = mode->getBoard();
    board->getClock().setHour(12);
    ParticleGrid* grid = board->getGrid();
    for (uint32_t y = 0; y < 256; ++y)
        for (uint32_t x = 0; x < 1024; ++x) grid->addParticle(x, y, x < 512 ? "Sand" : "Water");
    grid->commitChanges(true);
    KRVCamera* camera = mode->getCamera();
    camera->setViewport(0, 0, 1152, 648);
    camera->setBoard(*board);
    camera->setZoom(camera->getMinZoom());
    camera->setPosition(Vec2(0, 0));
    board->setCamera(camera);
    // The Meadow backdrop, read from the game's own files (no storage copy here).
    bool failed = false;
    BackgroundDescription meadow;
    meadow.key = "Meadow";
    BackgroundDepot::parseDescription(fs::readFileFromBundle("GameResources/Graphics/Backgrounds/Meadow.json", failed),
                                      "Backgrounds/", meadow);
    board->getBackground() = meadow;
    board->getBackground().changed = true;

    GameRender* layer = GameRender::create();
    if (layer != nullptr) {
        layer->retain();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, gl::defaultFramebuffer());
    glViewport(0, 0, 1152, 648);
    return layer;
}

void dropWorld(GameRender* layer)
{
    layer->release();
    Game::getInstance()->destroyGameMode();
    ThreadsManager::getInstance().stop();
    RenderHost::install(nullptr);
    ParticleSystemPass::setGroupSource(nullptr);
    PoolManager::getInstance()->getCurrentPool()->clear();
}

void WholeFrame(benchmark::State& state)
{
    GameRender* layer = makeWorld(2, false);
    if (layer == nullptr) {
        state.SkipWithError("no off-screen GL context");
        return;
    }
    Renderer* renderer = Director::getInstance()->getRenderer();
    for (auto _ : state) {
        layer->renderFrame(renderer);
        glFinish();
    }
    state.counters["workers"] = double(ThreadsManager::getInstance().getWorkerCount());
    dropWorld(layer);
}
BENCHMARK(WholeFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same frame with all thirteen passes running (scattering, textured areas and the
// mini-map on), with one and with two workers filling the cell layers.
void AllPassesFrame(benchmark::State& state)
{
    GameRender* layer = makeWorld(unsigned(state.range(0)), true);
    if (layer == nullptr) {
        state.SkipWithError("no off-screen GL context");
        return;
    }
    Renderer* renderer = Director::getInstance()->getRenderer();
    layer->renderFrame(renderer);
    for (auto _ : state) {
        layer->renderFrame(renderer);
        glFinish();
    }
    state.counters["workers"] = double(ThreadsManager::getInstance().getWorkerCount());
    dropWorld(layer);
}
BENCHMARK(AllPassesFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each pass of that frame on its own (after one whole frame has set everything up), ended by
// glFinish: its share of the frame.
const char* const kPassNames[] = {"background", "light scattering", "entities", "main",
                                  "lighting",   "masking",          "water",    "colour correction",
                                  "waves",      "particle system",  "glow",     "combiner",
                                  "lens flare", "navigation map"};
RenderPass* passOf(GameRender& layer, int64_t index)
{
    RenderPass* passes[] = {layer.background.get(),    layer.lightScatteringPass.get(),
                            layer.entitiesPass.get(),  layer.mainPass.get(),
                            layer.lightingPass.get(),  layer.maskingPass.get(),
                            layer.waterPass.get(),     layer.colorCorrectionPass.get(),
                            layer.wavesPass.get(),     layer.particleSystemPass.get(),
                            layer.glowPass.get(),      layer.combinerPass.get(),
                            layer.lensFlarePass.get(), layer.navigationMapPass.get()};
    return passes[index];
}

void OnePass(benchmark::State& state)
{
    GameRender* layer = makeWorld(2, true);
    if (layer == nullptr) {
        state.SkipWithError("no off-screen GL context");
        return;
    }
    Renderer* renderer = Director::getInstance()->getRenderer();
    layer->renderFrame(renderer);
    RenderPass* pass = passOf(*layer, state.range(0));
    state.SetLabel(kPassNames[state.range(0)]);
    if (pass == nullptr) {
        state.SkipWithError("pass not made");
        dropWorld(layer);
        return;
    }
    for (auto _ : state) {
        pass->render(*layer);
        glFinish();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, gl::defaultFramebuffer());
    dropWorld(layer);
}
BENCHMARK(OnePass)->DenseRange(0, 13)->Unit(benchmark::kMicrosecond)->UseRealTime();

// 10 000 point sprites of one material drawn with one point draw.
void PointSprites10000(benchmark::State& state)
{
    GameRender* layer = makeWorld(2, true);
    if (layer == nullptr) {
        state.SkipWithError("no off-screen GL context");
        return;
    }
    std::unique_ptr<DataTexture> sheet = DataTexture::create(16, 16);
    sheet->fill(DataTexture::rgba(255, 220, 160, 200));
    sheet->upload();
    std::vector<ParticleSystemPass::SpriteGroup> groups(1);
    groups[0].texture = sheet->getTexture()->getName();
    groups[0].look.alphaEnd = 0.0f;
    for (uint32_t i = 0; i < 10000; ++i) {
        passvalues::SpriteState sprite;
        sprite.x = float(i * 37 % 1024);
        sprite.y = float(256 + i * 13 % 256);
        sprite.age = float(i % 100) / 100.0f;
        sprite.size = 3.0f;
        sprite.rotation = float(i % 7);
        groups[0].sprites.push_back(sprite);
    }
    Renderer* renderer = Director::getInstance()->getRenderer();
    layer->renderFrame(renderer);
    for (auto _ : state) {
        glBindFramebuffer(GL_FRAMEBUFFER, layer->sceneFramebuffer);
        layer->particleSystemPass->drawGroups(*layer, groups);
        glFinish();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 10000);
    glBindFramebuffer(GL_FRAMEBUFFER, gl::defaultFramebuffer());
    dropWorld(layer);
}
BENCHMARK(PointSprites10000)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
