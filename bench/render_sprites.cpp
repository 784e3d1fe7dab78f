// Off-screen drawing costs: a frame of many sprites, a label relayout, a PNG round trip.
#include "2d/Label.h"
#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "desktop/GLViewImpl.h"
#include "platform/Image.h"
#include "renderer/DrawingSetup.h"
#include "renderer/GLHeaders.h"
#include "renderer/Texture2D.h"

#include <benchmark/benchmark.h>

#include "OffscreenView.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

using namespace cocos2d;

namespace {

void SpriteFrame(benchmark::State& state)
{
    if (!offscreenView()) {
        state.SkipWithError("no off-screen GL context");
        return;
    }
    std::vector<unsigned char> pixels(32 * 32 * 4, 200);
    auto* texture = new Texture2D();
    texture->initWithData(pixels.data(), ssize_t(pixels.size()), Texture2D::PixelFormat::RGBA8888, 32, 32,
                          Size(32, 32));
    Scene* scene = Scene::create();
    scene->retain();
    for (int i = 0; i < state.range(0); ++i) {
        Sprite* sprite = Sprite::createWithTexture(texture);
        sprite->setPosition(float(i * 37 % 1152), float(i * 53 % 648));
        scene->addChild(sprite);
    }
    Director* director = Director::getInstance();
    for (auto _ : state) {
        director->getDrawDelegate()->beginFrame();
        scene->visit(director->getRenderer(), Mat4::IDENTITY, 0);
        director->getDrawDelegate()->endFrame();
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    scene->release();
    texture->release();
    PoolManager::getInstance()->getCurrentPool()->clear();
}
BENCHMARK(SpriteFrame)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void LabelRelayout(benchmark::State& state)
{
    const char* font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!std::filesystem::exists(font)) {
        state.SkipWithError("no DejaVu font");
        return;
    }
    Label* label = Label::createWithTTF("", font, 24, Size(300, 0));
    label->retain();
    int n = 0;
    for (auto _ : state) {
        label->setString("Score " + std::to_string(n++) + " of a longer line that wraps twice at 300");
        benchmark::DoNotOptimize(label->getContentSize());
        benchmark::DoNotOptimize(label->getBitmap().data());
    }
    label->release();
}
BENCHMARK(LabelRelayout)->Unit(benchmark::kMicrosecond);

void PngRoundTrip(benchmark::State& state)
{
    const int w = 240, h = 160; // a world preview
    std::vector<unsigned char> pixels(size_t(w) * h * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i * 31 % 251);
    for (auto _ : state) {
        std::vector<unsigned char> png = Image::encodePNG(pixels.data(), w, h, false);
        Image back;
        back.initWithImageData(png.data(), ssize_t(png.size()));
        benchmark::DoNotOptimize(back.getData());
    }
}
BENCHMARK(PngRoundTrip)->Unit(benchmark::kMicrosecond);

} // namespace
