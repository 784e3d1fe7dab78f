// The world view on llvmpipe (off-screen EGL): uploading the three cell layers (a 400 x 230
// window and a whole 1024 x 512 board), and a whole frame at 1152 x 648 showing a full
// 1024 x 512 world, ended by glFinish so the figure includes the GPU's (here the CPU's) work.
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
#include "modes/GameMode.h"
#include "render/BackgroundDepot.h"
#include "render/GameRender.h"
#include "render/KRVCamera.h"
#include "renderer/DrawingSetup.h"
#include "renderer/GLContext.h"
#include "renderer/GLHeaders.h"
#include "world/ParticleGrid.h"

using namespace cocos2d;

namespace {

void loadConfig(const char* file, const char* key)
{
    bool failed = false;
    ConfigManager::LoadConfigManagerFile(fs::readFileFromBundle(std::string("GameResources/Config/") + file, failed), key);
}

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

void WholeFrame(benchmark::State& state)
{
    if (!offscreenView()) {
        state.SkipWithError("no off-screen GL context");
        return;
    }
    device::setScreenSizeInPixels(1152, 648);
    ConfigManager::clearForTesting();
    loadConfig("config_rendering.json", "rendering");
    loadConfig("config_rendering_user.json", "rendering-user");
    loadConfig("config_ui.json", "ui");
    ConfigManager::get("ui")->addNodeToObject("render-behind-top-bar-pc", qz::tools::JSONNode::newNumber(1));
    ConfigManager::get("rendering")->addNodeToObject("camera-reference-width", qz::tools::JSONNode::newNumber(1024));
    ConfigManager::get("rendering")->addNodeToObject("camera-minZoom-width", qz::tools::JSONNode::newNumber(4096));
    installGameElements();
    installGameRenderHost();
    ThreadsManager::getInstance().start();

    auto* mode = new GameModeCreate();
    Game::getInstance()->setGameMode(mode);
    mode->init(1024, 512);
    GameBoard* board = mode->getBoard();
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
    if (layer == nullptr) {
        state.SkipWithError("no render layer");
        return;
    }
    layer->retain();
    Renderer* renderer = Director::getInstance()->getRenderer();
    glBindFramebuffer(GL_FRAMEBUFFER, gl::defaultFramebuffer());
    glViewport(0, 0, 1152, 648);
    for (auto _ : state) {
        layer->renderFrame(renderer);
        glFinish();
    }
    state.counters["workers"] = double(ThreadsManager::getInstance().getWorkerCount());
    layer->release();
    Game::getInstance()->destroyGameMode();
    ThreadsManager::getInstance().stop();
    PoolManager::getInstance()->getCurrentPool()->clear();
}
BENCHMARK(WholeFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
