#pragma once
// How screens reach the main menu without depending on it: whether it is the running scene,
// and a new one to go back to. The main menu registers its maker at start-up.

#include <functional>
#include <string>

namespace cocos2d {
class Scene;
}

namespace mainmenu {

// The main menu's layout, which tells it apart among the running scenes.
inline const std::string LAYOUT_NAME = "MainMenuPC";

// True when the director's running scene is the main menu.
bool isRunning();
void setFactory(std::function<cocos2d::Scene*()> factory);
// A new main menu scene; null (with a log line) when none is registered.
cocos2d::Scene* create();
// The screen the next main menu opens once it has come in (a player leaving a gallery's world
// goes back to the gallery); taken by that menu.
void openOnEntry(const std::string& screen);
std::string takeScreenOnEntry();

} // namespace mainmenu
