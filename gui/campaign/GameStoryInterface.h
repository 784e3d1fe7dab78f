#pragma once
// The screen as script commands see it in the game: the running scene (a BaseScene) with its
// layout, overlay, popup stack and stencil, the gameplay scene's world layer, menus and quick
// bar, and the dialogue, notice and splash popups. Installed by composeGame() at launch.

#include "story/StoryInterface.h"

class GameStoryInterface : public StoryInterface {
public:
    cocos2d::Node* findControl(Root root, const std::string& path) override;
    std::string getTopPopupLayout() override;
    cocos2d::Node* getWorldLayer() override;
    cocos2d::Node* createWorldTip(const std::string& image, const std::string& arrow, float boardX, float boardY,
                                  cocos2d::Sprite** tipPicture) override;

    void closePopups() override;
    bool setTopPopupDimOpacity(float opacity) override;
    void addToStencil(cocos2d::Node* shape) override;
    void clearStencil() override;
    void enableStencils() override;
    void disableStencils() override;

    bool openGameplayMenu(const std::string& menu) override;
    bool showQuickBar(const std::vector<std::string>& elements) override;

    StoryDialogue* openDialogue() override;
    bool openNotification(const std::string& text, StoryBlock* block) override;
    bool openSplash(const std::string& picture, const uint8_t colour[4], StoryBlock* block) override;
};
