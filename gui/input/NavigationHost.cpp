/*
 * Supplies the navigation host in use and the base class's one real query, the search for a
 * running video.
 */
#include "gui/input/NavigationHost.h"
#include "2d/Scene.h"
#include "base/Director.h"

bool NavigationHost::isVideoPlaying() const
{
    const cocos2d::Scene* scene = cocos2d::Director::getInstance()->getRunningScene();
    return scene != nullptr && scene->getChildByName("Video") != nullptr;
}

namespace {

NavigationHost* installedHost = nullptr;

} // namespace

NavigationHost* getNavigationHost()
{
    // The fallback lives here, so callers may use the result without a null check.
    static NavigationHost defaultHost;
    return installedHost != nullptr ? installedHost : &defaultHost;
}

void setNavigationHost(NavigationHost* host)
{
    installedHost = host;
}
