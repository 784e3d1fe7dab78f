// Cost of opening a popup from its layout file and closing it through its animations, and of
// control lookups by path (direct and through the anchor fallback). Run from the repository
// root: it loads the test layouts of tests/gui/data.

#include <benchmark/benchmark.h>

#include "cocos2d.h"
#include "foundation/Log.h"
#include "gui/BasePopup.h"
#include "gui/BaseScene.h"

using namespace cocos2d;

namespace {

// Both benchmarks work on the same headless stage: setUpScene replaces the director, runs a
// BenchScene on it and hands the scene back, and a popup built from its layout is pushed onto that
// scene's stack. One times the whole life of a popup, stepping the frames by hand so that its
// animations advance; the other times getControl alone on a popup that stays open. The director is
// a process-wide singleton, so setUpScene destroys what an earlier run left and each benchmark
// destroys its own at the end.
class BenchPopup : public BasePopup {
public:
    const std::string& layoutName() override
    {
        static const std::string name = "TestPopup";
        return name;
    }
    void setup() override { dimOpacity = 0.75f; }
};

class BenchScene : public BaseScene {
public:
    const std::string& layoutName() override
    {
        static const std::string name = "TestScene";
        return name;
    }
    void customAction(const ActionParams&) override {}
};

BenchScene* setUpScene()
{
    // The empty sink drops log lines, so writing them does not count in the timings.
    qz::tools::setLogSink([](const char*, std::size_t, void*) {}, nullptr);
    Director::destroyInstance();
    Director* director = Director::getInstance();
    auto* view = GLViewImpl::createHeadless("bench", Size(1152, 648));
    director->setOpenGLView(view);
    view->setDesignResolutionSize(1152, 648, ResolutionPolicy::FIXED_HEIGHT);
    FileUtils::getInstance()->addSearchPath("tests/gui/data");
    auto* scene = BaseScene::createScene<BenchScene>();
    director->runWithScene(scene);
    // runWithScene only queues the scene; this frame makes it the running one before a popup is
    // pushed.
    director->stepFrame(1.0f / 60.0f);
    return scene;
}

void BM_OpenAndClosePopup(benchmark::State& state)
{
    BenchScene* scene = setUpScene();
    Director* director = Director::getInstance();
    for (auto _ : state) {
        BenchPopup* popup = BasePopup::createPopup<BenchPopup>();
        scene->getPopupStack().push(popup);
        // 15 frames are 0.25 s of game time and the 20 after close() about 0.33 s, so both
        // animations count in one iteration.
        director->stepFrames(15, 1.0f / 60.0f); // enter
        popup->close();
        director->stepFrames(20, 1.0f / 60.0f); // exit
    }
    Director::destroyInstance();
}
BENCHMARK(BM_OpenAndClosePopup)->Unit(benchmark::kMicrosecond);

void BM_ControlLookup(benchmark::State& state)
{
    BenchScene* scene = setUpScene();
    BenchPopup* popup = BasePopup::createPopup<BenchPopup>();
    scene->getPopupStack().push(popup);
    // Both paths ask for MainPanel/ButtonOK; argument 1 names another anchor, which makes the
    // lookup take the fallback.
    const char* path = state.range(0) == 0 ? "center/MainPanel/ButtonOK" : "bottom_right/MainPanel/ButtonOK";
    for (auto _ : state) benchmark::DoNotOptimize(popup->getControl(path));
    Director::destroyInstance();
}
BENCHMARK(BM_ControlLookup)->Arg(0)->Arg(1);

} // namespace
