/*
 * Replaces the shared director before each test and destroys it afterwards, so a test starts
 * without the scene or view of the one before.
 */
#include "support/EngineFixture.h"

namespace testsupport {

void EngineFixture::SetUp()
{
    cocos2d::Director::destroyInstance();
    director = cocos2d::Director::getInstance();
    view = cocos2d::GLViewImpl::createHeadless("test", cocos2d::Size(1152, 648));
    director->setOpenGLView(view);
    view->setDesignResolutionSize(1152, 648, cocos2d::ResolutionPolicy::FIXED_HEIGHT);
}

void EngineFixture::TearDown()
{
    cocos2d::Director::destroyInstance();
    // Emptied by hand, since no further frame runs to release what the test left autoreleased.
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    director = nullptr;
    view = nullptr;
}

void EngineFixture::step(int frames, float dt)
{
    director->stepFrames(frames, dt);
}

void EngineFixture::runScene(cocos2d::Scene* scene)
{
    director->runWithScene(scene);
    step();
}

} // namespace testsupport
