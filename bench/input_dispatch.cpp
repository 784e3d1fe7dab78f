// Costs of pointer input and focus navigation: one mouse move offered to the touch
// listeners of a game mode (its six gesture recognisers behind a popup listener),
// and focus moves across a screen of buttons.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/FocusMenu.h"
#include "foundation/GestureRecognizer.h"
#include "foundation/Log.h"
#include "foundation/MouseManager.h"
#include "foundation/TouchNotifier.h"
#include "tests/app/FakeWidgets.h"

namespace {

class Quiet : public TapGestureRecognizer::Delegate,
              public LongTouchGestureRecognizer::Delegate,
              public PressGestureRecognizer::Delegate,
              public PanGestureRecognizer::Delegate,
              public DragGestureRecognizer::Delegate,
              public PinchZoomGestureRecognizer::Delegate
{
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

class PassThrough : public TouchListener
{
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
    for (auto& r : recognisers)
        notifier->registerListener(r.get(), 5);

    qz::tools::MouseManager* mouse = qz::tools::MouseManager::getInstance();
    mouse->onMouseDown(1, 0, 0);
    float x = 0;
    for (auto _ : state)
    {
        x += 1.0f;
        mouse->onMouseMove(1, x, 0);
    }
    mouse->onMouseUp(1, x, 0);

    for (auto& r : recognisers)
        notifier->unregisterListener(r.get());
    notifier->unregisterListener(&popup);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MouseMoveThroughGameModeRecognisers);

void BM_FocusMoveOnAScreenOfButtons(benchmark::State& state)
{
    qz::tools::setLogSink([](const char*, std::size_t, void*) {}, nullptr);
    fakes::FakeFocusWidgets widgets;
    setFocusWidgets(&widgets);
    auto* root = new cocos2d::Node();
    WidgetBindings bindings;
    const int side = static_cast<int>(state.range(0));
    for (int row = 0; row < side; ++row)
    {
        for (int column = 0; column < side; ++column)
        {
            auto* button = new fakes::FakeWidget();
            button->setPosition(column * 100.0f, row * 60.0f);
            root->addChild(button);
            button->release();
            bindings[button->handle()] = {};
        }
    }
    FocusMenu menu("Bench");
    menu.setMap(root, bindings, nullptr);
    menu.selectDefault();
    int step = 0;
    for (auto _ : state)
    {
        // Right along a row, then down, so the focus wanders over the whole grid.
        ++step;
        const bool down = step % side == 0;
        menu.move(down ? 0 : 1, down ? -1.0f : 1.0f);
    }
    root->release();
    setFocusWidgets(nullptr);
    qz::tools::setLogSink(nullptr, nullptr);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FocusMoveOnAScreenOfButtons)->Arg(4)->Arg(8)->Arg(16);

} // namespace
