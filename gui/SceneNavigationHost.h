#pragma once

#include "gui/input/NavigationHost.h"

// Answers the focus navigation's and the controller input's questions about the
// running scene and its popups. The gameplay scene's questions keep the defaults
// until the gameplay scene installs a host derived from this one.
class SceneNavigationHost : public NavigationHost {
public:
    // Installs the shared host unless a SceneNavigationHost is already in use.
    static void install();

    int popupCount() const override;
    bool isOnPopupOverPlay(const cocos2d::Vec2& scenePoint) const override;
    std::string topPopupName() const override;
    bool isTopPopupLoadingScreen() const override;
    bool isTopPopupControllersScreen() const override;
    // The arrow keys turn the pages of the controls help.
    void showControllersPage(int delta) override;
    void onBack() override;
    void sendMouseToTopPopup(cocos2d::EventMouse* event) override;
    void notifyTopPopupFocusChanged(cocos2d::ui::Widget* widget) override;
};
