/*
 * Gives the fuzz targets one windowless engine for the whole process and a way to empty its
 * autorelease pool.
 */
#include "EngineSupport.h"

#include "cocos2d.h"

namespace fuzzsupport {

void startHeadlessEngine()
{
    static bool started = false;
    if (started) {
        return;
    }
    started = true;
    cocos2d::Director* director = cocos2d::Director::getInstance();
    cocos2d::GLViewImpl* view = cocos2d::GLViewImpl::createHeadless("fuzz", cocos2d::Size(1152, 648));
    director->setOpenGLView(view);
    view->setDesignResolutionSize(1152, 648, cocos2d::ResolutionPolicy::FIXED_HEIGHT);
}

void drainAutoreleasePool()
{
    // The director's main loop normally does this each frame, but startHeadlessEngine does not run
    // it.
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
}

} // namespace fuzzsupport
