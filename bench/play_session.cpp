// The whole game as the program starts it, in its off-screen window (EGL, 1152 x 648) on a
// throw-away storage folder: the time from the start to the main menu, a frame of the editor
// in the gameplay scene on a full 1024 x 512 world (the game's 22 and 60 per second steps, the
// scene and every render pass, as the frame loop runs them), and one brush stroke drawn with
// the mouse through the window's input queue. The benchmarks run in this order in one process:
// the game starts once.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "app/App.h"
#include "app/Game.h"
#include "app/ProgramEntry.h"
#include "base/Director.h"
#include "desktop/GLViewImpl.h"
#include "foundation/Random.h"
#include "foundation/StringHash.h"
#include "foundation/ThreadsManager.h"
#include "gui/BaseScene.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "gui/menu/MainMenu.h"
#include "modes/GameMode.h"
#include "modes/tools/GameBoardTool.h"
#include "render/KRVCamera.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr uint32_t kWidth = 1024;
constexpr uint32_t kHeight = 512;

cocos2d::Director* director()
{
    return cocos2d::Director::getInstance();
}

// Starts the game once; false where it cannot draw.
bool startGame()
{
    static const bool started = [] {
        if (::chdir(BENCH_SOURCE_DIR) != 0) return false;
        static char storage[] = "/tmp/pixelworld-bench-XXXXXX";
        if (::mkdtemp(storage) == nullptr) return false;
        ::setenv("QZ_STORAGE_ROOT", storage, 1);
        ::setenv("QZ_STEAM_ID", "42", 1);
        ::setenv("ALSOFT_DRIVERS", "null", 1);
        ::setenv("QZ_GL_BACKEND", "egl", 1);
        qz::tools::srand(20261215);
        if (!startPlatformServices() || !App::getInstance()->launch()) return false;
        auto* view = dynamic_cast<cocos2d::GLViewImpl*>(director()->getOpenGLView());
        return view != nullptr && view->isOpenGLReady();
    }();
    return started;
}

bool frameUntil(bool (*condition)(), int limit)
{
    for (int i = 0; i < limit; ++i) {
        if (condition()) return true;
        director()->stepFrame(kFrame);
    }
    return condition();
}

bool menuEntered()
{
    auto* menu = dynamic_cast<MainMenu*>(director()->getRunningScene());
    return menu != nullptr && menu->isEntered();
}

void BM_StartToMainMenu(benchmark::State& state)
{
    for (auto _ : state) {
        if (!startGame()) {
            state.SkipWithError("the game cannot start or draw here");
            return;
        }
        if (!frameUntil(menuEntered, 600)) state.SkipWithError("the main menu never came");
    }
    state.counters["frames"] = static_cast<double>(director()->getTotalFrames());
}
BENCHMARK(BM_StartToMainMenu)->Iterations(1)->Unit(benchmark::kMillisecond);

// The editor on a full world: rock below, a sand layer, a lake of water on it, air above.
bool enterFullWorld()
{
    static const bool entered = [] {
        if (!startGame() || !frameUntil(menuEntered, 600)) return false;
        Game::getInstance()->startCreateMode(kWidth, kHeight);
        GameMode* mode = Game::getInstance()->getGameMode();
        if (mode == nullptr || mode->getBoard() == nullptr) return false;
        ParticleGrid* grid = mode->getBoard()->getGrid();
        for (uint32_t y = 0; y < kHeight / 2; ++y)
            for (uint32_t x = 0; x < kWidth; ++x) {
                const char* element = y < kHeight / 4 ? "Rock" : y < kHeight / 3 ? "Sand" : nullptr;
                if (element == nullptr && x > kWidth / 4 && x < kWidth * 3 / 4) element = "Water";
                if (element != nullptr) grid->addParticle(x, y, StringHash(element));
            }
        mode->relayout();
        Gameplay* gameplay = Gameplay::create();
        if (gameplay == nullptr) return false;
        director()->replaceScene(gameplay);
        if (!frameUntil([] { return Gameplay::getCurrent() != nullptr; }, 60)) return false;
        // The first visit's notice goes with Back.
        cocos2d::GLView* view = director()->getOpenGLView();
        for (int i = 0; i < 4 && BaseScene::getCurrent()->getPopupStack().getTop() != nullptr; ++i) {
            view->injectKey(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE, true);
            director()->stepFrame(kFrame);
            view->injectKey(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE, false);
            director()->stepFrames(30, kFrame);
        }
        return BaseScene::getCurrent()->getPopupStack().getTop() == nullptr;
    }();
    return entered;
}

void BM_CreateModeFrame(benchmark::State& state)
{
    if (!enterFullWorld()) {
        state.SkipWithError("the editor on a full world could not be reached");
        return;
    }
    for (auto _ : state) {
        director()->stepFrame(kFrame);
    }
    state.counters["workers"] = ThreadsManager::getInstance().getWorkerCount();
    state.counters["cells"] =
        static_cast<double>(Game::getInstance()->getGameMode()->getBoard()->getGrid()->getCellCount());
}
BENCHMARK(BM_CreateModeFrame)->Unit(benchmark::kMillisecond)->MinTime(5.0);

// A stroke of 30 mouse moves, one a frame, across the top row the camera shows.
void BM_BrushStroke(benchmark::State& state)
{
    if (!enterFullWorld()) {
        state.SkipWithError("the editor on a full world could not be reached");
        return;
    }
    GameMode* mode = Game::getInstance()->getGameMode();
    mode->getTool()->setElement(StringHash("Sand"));
    KRVCamera* camera = mode->getCamera();
    const KRVCamera::Viewport& viewport = camera->getViewport();
    cocos2d::GLView* view = director()->getOpenGLView();
    const float frameHeight = view->getFrameSize().height;
    const float y = frameHeight - (viewport.y + viewport.height - 20.0f);
    for (auto _ : state) {
        view->injectCursorMove(viewport.x + viewport.width * 0.1f, y);
        view->injectMouseButton(0, true);
        director()->stepFrame(kFrame);
        for (int i = 1; i <= 30; ++i) {
            view->injectCursorMove(viewport.x + viewport.width * (0.1f + 0.8f * float(i) / 30.0f), y);
            director()->stepFrame(kFrame);
        }
        view->injectMouseButton(0, false);
        director()->stepFrame(kFrame);
    }
    state.counters["frames_per_stroke"] = 32;
}
BENCHMARK(BM_BrushStroke)->Unit(benchmark::kMillisecond)->MinTime(5.0);

} // namespace
