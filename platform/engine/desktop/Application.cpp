/*
 * Runs the desktop application: run() launches the delegate, then runLoop() paces the director's
 * main loop by the animation interval and polls the view after each frame. The loop reads the
 * director's view once, before the first frame, so the view has to be in place by the end of
 * launch.
 */
#include "desktop/Application.h"

#include <chrono>
#include <thread>

#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "desktop/GLView.h"

namespace cocos2d {

Application* Application::s_sharedApplication = nullptr;

Application::Application()
{
    if (s_sharedApplication) log("Application: a second application object replaces the first");
    s_sharedApplication = this;
}

Application::~Application()
{
    // A newer application may have taken the slot, so only the registered one clears it.
    if (s_sharedApplication == this) s_sharedApplication = nullptr;
}

Application* Application::getInstance()
{
    return s_sharedApplication;
}

void Application::setAnimationInterval(float interval)
{
    _animationInterval = interval;
    Director::getInstance()->setAnimationInterval(interval);
}

bool Application::launch()
{
    initGLContextAttrs();
    return applicationDidFinishLaunching();
}

int Application::run()
{
    if (!launch()) return 1;
    runLoop();
    return 0;
}

void Application::runLoop()
{
    using clock = std::chrono::steady_clock;
    Director* director = Director::getInstance();
    GLView* view = director->getOpenGLView();
    // Held so that the view outlives the last frame and can still be asked about its window.
    if (view) view->retain();
    auto last = clock::now();
    while (!director->hasEnded() && !(view && view->windowShouldClose())) {
        auto now = clock::now();
        auto interval = std::chrono::duration<float>(director->getAnimationInterval());
        if (now - last >= interval) {
            last = now;
            director->mainLoop();
            if (view) view->pollEvents();
        } else {
            // Sleep most of the remaining time, then spin the rest.
            auto remaining = interval - (now - last);
            // With 10 ms left this sleeps 9 ms; a sleep may overrun, hence the spare millisecond.
            if (remaining > std::chrono::milliseconds(2))
                std::this_thread::sleep_for(remaining - std::chrono::milliseconds(1));
        }
    }
    // Closing the window ends the director's scene too.
    if (!director->hasEnded()) {
        director->end();
        director->mainLoop();
    }
    PoolManager::getInstance()->getCurrentPool()->clear();
    if (view) view->release();
}

} // namespace cocos2d
