#pragma once

#include <string>

#include "modes/ModeHost.h"

// The game's answers to what a game mode asks of the scenes: whether the gameplay scene runs
// and whether its popups pause the game (through the navigation host the gameplay scene
// fills), the running scene's controls, the element icons, the keyboard lighting, and the
// element picker's category mode. Installed by the composition root.
class GameModeHost : public ModeHost {
public:
    static GameModeHost& getInstance();

    bool isGameplayRunning() const override;
    bool isGamePausedByPopup() const override;
    cocos2d::Node* getSceneControl(const std::string& path) const override;
    cocos2d::Node* createElementIcon(const StringHash& element) const override;
    void showGameplayKeys(bool platformer) override;
    // ElementScreen::setCategoryMode.
    void setCategoryMode(const std::string& name) override;
    // On the running gameplay scene.
    void showPlaytestExitIcon() override;
    void endPlaytestHud() override;
    // The music of the current play mode of the music player (the editor's sequence when none
    // runs yet).
    void startCreateMusic() override;
    // In the banner of the running gameplay scene.
    void showBannerMessage(const std::string& text, float seconds, const std::string& id) override;
};
