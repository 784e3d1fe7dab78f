#pragma once
// Draws scenes off-screen (EGL, no display needed) and reads pixels back. Tests using it skip
// when this machine cannot make an off-screen GL context.
#include "2d/Scene.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "desktop/GLViewImpl.h"
#include "renderer/GLContext.h"
#include "platform/Image.h"
#include "renderer/DrawingSetup.h"
#include "renderer/GLHeaders.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <ostream>
#include <vector>

namespace render_test {

struct Rgba {
    int r, g, b, a;
    bool near(const Rgba& o, int tolerance = 8) const
    {
        return std::abs(r - o.r) <= tolerance && std::abs(g - o.g) <= tolerance && std::abs(b - o.b) <= tolerance;
    }
};
inline std::ostream& operator<<(std::ostream& out, const Rgba& c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kWhite{255, 255, 255, 255};

// Draws one frame of `scene` into the current GL target without showing it: the director's
// begin (viewport, clear), the visit, the queued commands.
inline void drawScene(cocos2d::Director* director, cocos2d::Node* scene)
{
    cocos2d::DrawDelegate* delegate = director->getDrawDelegate();
    ASSERT_NE(delegate, nullptr);
    delegate->beginFrame();
    director->pushMatrix(cocos2d::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    scene->visit(delegate->getRenderer(), cocos2d::Mat4::IDENTITY, 0);
    director->popMatrix(cocos2d::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    delegate->endFrame();
    glFinish();
}

// Opens a window of w × h pixels on `backend` ("egl": off-screen, "glfw": a window), its
// design resolution the same size, and makes it the director's view. Null when this machine
// cannot open one; `whyNot` then holds what the attempt logged. The view is retained.
inline cocos2d::GLViewImpl* openTestView(const char* backend, const std::string& title, int w, int h,
                                         std::string& whyNot)
{
    cocos2d::registerEngineDrawing();
    const char* previous = std::getenv("QZ_GL_BACKEND");
    const std::string saved = previous ? previous : "";
    ::setenv("QZ_GL_BACKEND", backend, 1);
    testing::internal::CaptureStderr();
    cocos2d::GLViewImpl* view = cocos2d::GLViewImpl::createWithRect(title, cocos2d::Rect(0, 0, float(w), float(h)));
    whyNot = testing::internal::GetCapturedStderr();
    if (previous)
        ::setenv("QZ_GL_BACKEND", saved.c_str(), 1);
    else
        ::unsetenv("QZ_GL_BACKEND");
    if (!view) return nullptr;
    view->retain();
    view->setDesignResolutionSize(float(w), float(h), cocos2d::ResolutionPolicy::FIXED_HEIGHT);
    cocos2d::Director* director = cocos2d::Director::getInstance();
    director->setOpenGLView(view);
    director->setProjection();
    return view;
}

class RenderTest : public ::testing::Test {
protected:
    static constexpr int kSize = 64;

    void SetUp() override
    {
        std::string logged;
        view = openTestView("egl", "render test", kSize, kSize, logged);
        if (!view) GTEST_SKIP() << "no off-screen GL context on this machine: " << logged;
        director = cocos2d::Director::getInstance();
        scene = cocos2d::Scene::create();
        scene->retain();
    }

    void TearDown() override
    {
        if (!view) return;
        scene->release();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        cocos2d::Director::destroyInstance();
        view->release();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    }

    // One frame: the director's begin (viewport, clear), the visit, the queued commands.
    void drawFrame() { drawScene(director, scene); }

    // x, y in design units from the bottom-left (one unit is one pixel here).
    Rgba pixel(int x, int y) const
    {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, cocos2d::gl::defaultFramebuffer());
        const std::vector<uint8_t> p = cocos2d::gl::readPixels(x, y, 1, 1);
        return {p[0], p[1], p[2], p[3]};
    }

public:
    // A texture of w × h pixels; colourAt(x, y) with y = 0 the top row.
    template <class F>
    static cocos2d::Texture2D* makeTexture(int w, int h, F colourAt)
    {
        std::vector<unsigned char> data(size_t(w) * size_t(h) * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::array<int, 4> c = colourAt(x, y);
                for (int k = 0; k < 4; ++k)
                    data[(size_t(y) * size_t(w) + size_t(x)) * 4 + size_t(k)] =
                        static_cast<unsigned char>(c[size_t(k)]);
            }
        auto* texture = new cocos2d::Texture2D();
        texture->initWithData(data.data(), ssize_t(data.size()), cocos2d::Texture2D::PixelFormat::RGBA8888, w, h,
                              cocos2d::Size(float(w), float(h)));
        texture->setAliasTexParameters();
        texture->autorelease();
        return texture;
    }

    static cocos2d::Texture2D* solid(std::array<int, 4> colour)
    {
        return makeTexture(4, 4, [colour](int, int) { return colour; });
    }

protected:
    cocos2d::GLViewImpl* view = nullptr;
    cocos2d::Director* director = nullptr;
    cocos2d::Scene* scene = nullptr;
};

} // namespace render_test
