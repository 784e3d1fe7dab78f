#pragma once

#include "gui/SceneNavigationHost.h"

// The focus navigation's and the mouse control's answers while the gameplay scene runs: the
// scene's popups, the current mode and world, the board's controllable entity, the hotkeys'
// actions, the brush-size panel and the camera. Outside the gameplay scene it answers as the
// scene host does.
class GameplayNavigationHost : public SceneNavigationHost {
public:
    // Installs the host (once; it stays for every scene).
    static void install();

    bool isGameplayScene() const override;
    bool isStoryMode() const override;
    bool isPlayOnlyWorld() const override;
    Controllable activeControllable() const override;
    void runGameplayAction(GameplayAction action) override;
    bool isGamePausedByPopup() const override;
    bool isBrushSizePanelOpen() const override;
    void closeBrushSizePanel() override;
    void showEraserSelected() override;
    void panCamera(float dx, float dy) override;
};
