/*
 * Takes the cocos2d director through one whole life on a GLFW window, from context attributes
 * through view, scene and frames to its end, each stage relying on the one before.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "cocos2d.h"

using namespace cocos2d;

namespace {

// Opens a real window (under Xvfb in CI), runs frames through the application loop's pieces
// and closes it. Skips when no display can be opened.
TEST(WindowSmoke, OpensRunsFramesAndClosesCleanly)
{
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
    ::setenv("QZ_GL_BACKEND", "glfw", 1);
    // Discards a director left by an earlier test, so this one starts fresh.
    Director::destroyInstance();
    GLContextAttrs attrs;
    // Has to precede the window's creation, which reads these attributes.
    GLView::setGLContextAttrs(attrs);
    GLViewImpl* view = GLViewImpl::createWithRect("Window smoke test", Rect(0, 0, 1152, 648), 1.0f, true);
    if (!view) GTEST_SKIP() << "the window could not be opened";
    ASSERT_NE(view->getWindow(), nullptr);
    EXPECT_TRUE(view->isOpenGLReady());
    Director* director = Director::getInstance();
    director->setOpenGLView(view);
    view->setDesignResolutionSize(1152, 648, ResolutionPolicy::FIXED_HEIGHT);
    EXPECT_GT(view->getFrameSize().width, 0.0f);
    EXPECT_FLOAT_EQ(director->getWinSize().height, 648.0f);

    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(40, 80, 120, 255)));
    int updates = 0;
    director->getScheduler()->schedule([&](float) { ++updates; }, scene, 0.0f, false, "count");
    director->runWithScene(scene);
    for (int i = 0; i < 10; ++i) {
        director->mainLoop();
        view->pollEvents();
    }
    // Leaves room for two of the ten frames to pass without an update.
    EXPECT_GE(updates, 8);
    EXPECT_FALSE(view->windowShouldClose());

    director->end();
    // end() merely requests the shutdown; the next loop pass carries it out and closes the window.
    director->mainLoop();
    EXPECT_TRUE(view->windowShouldClose());
    Director::destroyInstance();
    PoolManager::getInstance()->getCurrentPool()->clear();
}

} // namespace
