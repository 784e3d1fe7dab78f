/*
 * Lets screens recognise the main menu, create a new one and leave it the name of a screen to
 * open, using a registered maker instead of the menu's class.
 */
#include "gui/MainMenuLink.h"

#include "foundation/Log.h"
#include "gui/BaseScene.h"
#include "base/Director.h"

namespace mainmenu {
namespace {
// Built on first use, so a registration made during static initialisation already finds it
// constructed.
std::function<cocos2d::Scene*()>& factory()
{
    static std::function<cocos2d::Scene*()> maker;
    return maker;
}

std::string& screenOnEntry()
{
    static std::string screen;
    return screen;
}
} // namespace

bool isRunning()
{
    auto* scene = dynamic_cast<BaseScene*>(cocos2d::Director::getInstance()->getRunningScene());
    return scene && scene->layoutName() == LAYOUT_NAME;
}

void setFactory(std::function<cocos2d::Scene*()> maker)
{
    factory() = std::move(maker);
}

cocos2d::Scene* create()
{
    if (!factory()) {
        qz::tools::log("[mainmenu::create] no main menu registered");
        return nullptr;
    }
    return factory()();
}

void openOnEntry(const std::string& screen)
{
    screenOnEntry() = screen;
}

std::string takeScreenOnEntry()
{
    std::string screen;
    // The swap leaves the stored name empty, so a second take returns an empty string.
    screen.swap(screenOnEntry());
    return screen;
}

} // namespace mainmenu
