#pragma once
// The short celebration when the player's level rises: the new level (as the player counts,
// from 1) with a looping animation and the victory tune. It closes itself after three seconds
// or at the first touch anywhere.

#include "gui/BasePopup.h"

class LevelUp : public BasePopup {
public:
    static LevelUp* create();
    // The celebration on the stack of the scene running now; nothing without one.
    static void showOnRunningScene();
    ~LevelUp() override;

    // How long the popup stays without a touch.
    static constexpr float DURATION = 3.0f;

    const std::string& layoutName() override;
    void setup() override;
    void onExit() override;

private:
    cocos2d::EventListenerTouchOneByOne* touchListener = nullptr;
    // Whether the popup stopped the music (over the gameplay scene) and must restart it.
    bool musicStopped = false;
};
