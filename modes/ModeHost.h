#pragma once

#include <string>

#include "foundation/StringHash.h"

namespace cocos2d {
class Node;
}

// What a game mode needs to know of the scenes and the application above it, told instead of
// asked: the launch installs the game's host (app/CompositionRoot.cpp), which answers from the
// running scene and the gameplay scene. Until one is installed (tools, tests) every answer is
// the default below: no gameplay scene runs, no popup is open, the scene has no controls, no
// element icons are made, and the keyboard lighting, the element picker and the banner hear
// nothing.
class ModeHost {
public:
    virtual ~ModeHost() = default;

    // The running scene is the gameplay scene: only then do the modes step their worlds.
    virtual bool isGameplayRunning() const { return false; }
    // The running scene's popups pause the game (the camera still moves).
    virtual bool isGamePausedByPopup() const { return false; }
    // A control of the running scene by its slash path ("top/TopBar/Tool/Icon"), or null.
    virtual cocos2d::Node* getSceneControl(const std::string& /*path*/) const { return nullptr; }
    // A new autoreleased node picturing an element (the interface's element icon), or null.
    virtual cocos2d::Node* createElementIcon(const StringHash& /*element*/) const { return nullptr; }
    // The keyboard lighting shows the keys of the platformer or of the other modes.
    virtual void showGameplayKeys(bool /*platformer*/) {}
    // The element picker shows the categories of that category mode from now on; the picker's
    // sub-selection starts empty.
    virtual void setCategoryMode(const std::string& /*name*/) {}
    // The gameplay scene's head-up display of a play test: its exit icon shown, and the
    // editor's display back when the test ends.
    virtual void showPlaytestExitIcon() {}
    virtual void endPlaytestHud() {}
    // The editor's music starts (a new board in the editor).
    virtual void startCreateMusic() {}
    // A plain white message of already localised text in the running gameplay scene's banner
    // for that many seconds; a message with the same id still waiting is not queued again.
    // Dropped when no gameplay scene runs.
    virtual void showBannerMessage(const std::string& /*text*/, float /*seconds*/, const std::string& /*id*/) {}
};

// The host in use (never null).
ModeHost& getModeHost();
// Installs a host (not owned); null goes back to the default one.
void setModeHost(ModeHost* host);
