#pragma once

#include "modes/PlayFlow.h"

// The play flow in the game: the game singleton runs the new mode, and the gameplay scene
// shows it. Installed at launch (app/compose/ComposePlay.cpp).
class GamePlayFlow : public PlayFlow {
public:
    static GamePlayFlow& getInstance();

    GameMode* startCreateMode(uint32_t width, uint32_t height) override;
    cocos2d::Scene* createGameplayScene() override;
    bool hasRunningMode() override;
    void endRunningMode() override;
    GameMode* startStoryLevel(const std::string& campaign, int32_t level) override;
};
