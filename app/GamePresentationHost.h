#pragma once

#include "components/presentation/PresentationHost.h"

// The presentation components' host in the game: the level music of gui/Audio.h, the running
// gameplay scene's "Layer" and the running mode's camera. Installed at launch
// (app/compose/ComposeEntities.cpp).
class GamePresentationHost : public PresentationHost {
public:
    static GamePresentationHost& getInstance();

    void fadeOutMusic(float seconds) override;
    qz::tools::Sound* createMusicSound(const std::string& base) override;
    void restartMusic() override;

    bool isGameplayRunning() const override;
    cocos2d::Node* getGameplayLayer() const override;
    bool boardToLayout(const cocos2d::Vec2& board, cocos2d::Vec2& layout) const override;
    float getCameraZoom() const override;
};
