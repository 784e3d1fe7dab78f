#pragma once
// The level button of a top bar (gameplay, world lists, leaderboard, campaign screens, profile,
// gallery): shows the player's level plus one and follows "player_level_changed". It keeps the
// button's "Notification" badge and may hold a particle effect shown over the button, which it
// stops and releases when it goes.

#include <string>

#include "foundation/GlobalNotifier.h"

namespace cocos2d {
class Node;
class ParticleSystemQuad;
} // namespace cocos2d

class LevelButton : public qz::tools::GlobalListener {
public:
    LevelButton();
    ~LevelButton() override;

    // Keeps the button, finds its level text child of that name and its "Notification" child,
    // and shows the level.
    void setButton(cocos2d::Node* button, const std::string& labelName);
    // The level text becomes the current profile's level plus one ("1" without a profile).
    void refresh();
    void onEvent(const std::string& name, const qz::tools::Any& data) override;

    // A particle effect over the button (retained here until the button goes).
    void setParticles(cocos2d::ParticleSystemQuad* system);

    cocos2d::Node* getButton() const { return button; }
    cocos2d::Node* getLevelLabel() const { return levelLabel; }
    cocos2d::Node* getBadge() const { return badge; }

private:
    cocos2d::Node* button = nullptr;
    cocos2d::Node* levelLabel = nullptr;
    cocos2d::Node* badge = nullptr;
    cocos2d::ParticleSystemQuad* particles = nullptr;
};
