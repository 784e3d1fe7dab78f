// Costs of pointer input and focus navigation: one mouse move offered to the touch
// listeners of a game mode (its six gesture recognisers behind a popup listener),
// and focus moves across a screen of buttons (fakes, and the engine's own buttons).
#include <benchmark/benchmark.h>

#include <memory>
#include <utility>
#include <vector>

#include "base/AutoreleasePool.h"
#include "gui/input/EngineFocusWidgets.h"
#include "gui/input/FocusMenu.h"
#include "ui/UIButton.h"
#include "foundation/input/GestureRecognizer.h"
#include "foundation/Log.h"
#include "foundation/input/MouseManager.h"
#include "foundation/input/TouchNotifier.h"
#include "tests/gui/FakeWidgets.h"

namespace {

class Quiet : public TapGestureRecognizer::Delegate,
              public LongTouchGestureRecognizer::Delegate,
              public PressGestureRecognizer::Delegate,
              public PanGestureRecognizer::Delegate,
              public DragGestureRecognizer::Delegate,
              public PinchZoomGestureRecognizer::Delegate {
public:
    void onTap(GesturePoint) override {}
    void onLongTouch(GesturePoint) override {}
    void onPressBegan(GesturePoint) override {}
    void onPressHeld(GesturePoint) override {}
    void onPressEnded(GesturePoint) override {}
    bool onPanBegan(GesturePoint) override { return true; }
    void onPanMoved(GesturePoint, GesturePoint) override {}
    void onPanEnded(GesturePoint) override {}
    bool onDragBegan(GesturePoint) override { return true; }
    void onDragMoved(GesturePoint) override {}
    void onDragEnded(GesturePoint) override {}
    bool onPinchBegan(GesturePoint) override { return true; }
    void onPinchChanged(GesturePoint, float) override {}
    void onPinchEnded(GesturePoint) override {}
};

class PassThrough : public TouchListener {
public:
    bool onTouchEvent(TouchEvent) override { return false; }
};

void BM_MouseMoveThroughGameModeRecognisers(benchmark::State& state)
{
    Quiet delegate;
    PassThrough popup;
    std::vector<std::unique_ptr<GestureRecognizer>> recognisers;
    recognisers.push_back(std::make_unique<PanGestureRecognizer>(2, 5.0f, &delegate));
    recognisers.push_back(std::make_unique<DragGestureRecognizer>(0.1f, &delegate));
    recognisers.push_back(std::make_unique<PinchZoomGestureRecognizer>(&delegate));
    recognisers.push_back(std::make_unique<TapGestureRecognizer>(&delegate));
    recognisers.push_back(std::make_unique<LongTouchGestureRecognizer>(0.4f, 100.0f, &delegate));
    recognisers.push_back(std::make_unique<PressGestureRecognizer>(0.125f, 100.0f, &delegate));
    TouchNotifier* notifier = TouchNotifier::getInstance();
    notifier->registerListener(&popup, 0);
    for (auto& r : recognisers) notifier->registerListener(r.get(), 5);

    qz::tools::MouseManager* mouse = qz::tools::MouseManager::getInstance();
    mouse->onMouseDown(1, 0, 0);
    float x = 0;
    for (auto _ : state) {
        x += 1.0f;
        mouse->onMouseMove(1, x, 0);
    }
    mouse->onMouseUp(1, x, 0);

    for (auto& r : recognisers) notifier->unregisterListener(r.get());
    notifier->unregisterListener(&popup);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MouseMoveThroughGameModeRecognisers);

// A square screen of side x side buttons 100 apart in x and 60 in y; the focus moves
// right along a row, then down, so it wanders over the whole grid. `makeButton` gives
// a new button as a node (the root takes it) and its widget handle.
template <class MakeButton>
void focusMoves(benchmark::State& state, FocusWidgets& widgets, MakeButton makeButton)
{
    qz::tools::setLogSink([](const char*, std::size_t, void*) {}, nullptr);
    setFocusWidgets(&widgets);
    auto* root = new cocos2d::Node();
    WidgetBindings bindings;
    const int side = static_cast<int>(state.range(0));
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column) {
            auto [node, widget] = makeButton();
            node->setPosition(column * 100.0f, row * 60.0f);
            root->addChild(node);
            bindings[widget] = {};
        }
    }
    {
        FocusMenu menu("Bench");
        menu.setMap(root, bindings, nullptr);
        menu.selectDefault();
        int step = 0;
        for (auto _ : state) {
            ++step;
            const bool down = step % side == 0;
            menu.move(down ? 0 : 1, down ? -1.0f : 1.0f);
        }
    }
    root->release();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    setFocusWidgets(nullptr);
    qz::tools::setLogSink(nullptr, nullptr);
    state.SetItemsProcessed(state.iterations());
}

void BM_FocusMoveOnAScreenOfButtons(benchmark::State& state)
{
    fakes::FakeFocusWidgets widgets;
    focusMoves(state, widgets, [] {
        auto* button = new fakes::FakeWidget();
        button->autorelease();
        return std::pair<cocos2d::Node*, cocos2d::ui::Widget*>(button, button->handle());
    });
}
BENCHMARK(BM_FocusMoveOnAScreenOfButtons)->Arg(4)->Arg(8)->Arg(16);

// The same over the engine's own buttons, through the engine adapter.
void BM_FocusMoveOnAScreenOfEngineButtons(benchmark::State& state)
{
    focusMoves(state, engineFocusWidgets(), [] {
        auto* button = cocos2d::ui::Button::create();
        button->ignoreContentAdaptWithSize(false);
        button->setContentSize(cocos2d::Size(80, 40));
        button->setTouchEnabled(true);
        return std::pair<cocos2d::Node*, cocos2d::ui::Widget*>(button, button);
    });
}
BENCHMARK(BM_FocusMoveOnAScreenOfEngineButtons)->Arg(4)->Arg(8)->Arg(16);

} // namespace
