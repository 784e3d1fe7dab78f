#pragma once
// Interface pieces tied to board points seen through the game camera: a node that stays over
// a board point, and a hint marker that stands on its point while the point is well inside the
// view and otherwise shows an arrow at the view's edge pointing towards it. Both follow the
// camera every frame while the gameplay scene runs with a game mode.

#include <string>

#include "2d/Node.h"

namespace cocos2d {
class Sprite;
}

// The layout position of a board point: the camera's window pixel scaled by the view's visible
// size over its frame size. False without a game mode, a camera or the gameplay scene.
bool worldPointToLayout(const cocos2d::Vec2& boardPoint, cocos2d::Vec2& layout);

class WorldNode : public cocos2d::Node {
public:
    static WorldNode* create();
    ~WorldNode() override;

    bool init() override;
    void update(float dt) override;

    // Callers add their pictures here (colour and opacity cascade from the node).
    cocos2d::Node* getContent() const { return content; }
    void setWorldPosition(const cocos2d::Vec2& point) { worldPosition = point; }
    const cocos2d::Vec2& getWorldPosition() const { return worldPosition; }

private:
    cocos2d::Node* content = nullptr;
    cocos2d::Vec2 worldPosition;
};

// Where a scene's pieces tied to the world go (rising scores, collected items on their way):
// its layout ("Layer"), above the scene's own controls and below the popups layer, so a popup
// opened over the world covers them. The scene itself when it has no layout.
cocos2d::Node* worldOverlayLayer(cocos2d::Node* scene);
// Their depth in that layout: above the world's render and the scene's bars.
constexpr int kWorldOverlayDepth = 40;

// A rising score text over a board point ("+25", "MAX"), added to the running scene's world
// overlay layer: the text in the score font with a black outline rises by 25 layout units over
// 1.2 s while it fades out over 1.0 s, then the node leaves the scene. Null when no scene runs.
WorldNode* showRisingScore(const cocos2d::Vec2& boardPoint, const std::string& text);

class WorldTip : public cocos2d::Node {
public:
    static WorldTip* create();
    ~WorldTip() override;

    bool init() override;
    void update(float dt) override;

    // The tip and arrow pictures (not owned; the creator places them in the scene).
    void setTip(cocos2d::Sprite* sprite) { tip = sprite; }
    void setArrow(cocos2d::Sprite* sprite) { arrow = sprite; }
    // Both pictures from "GameResources/Graphics/Tips/" + name + ".png", hidden, scale 2,
    // nearest filtering, added as children of this node.
    void setTips(const std::string& tipName, const std::string& arrowName);
    cocos2d::Sprite* getTip() const { return tip; }
    cocos2d::Sprite* getArrow() const { return arrow; }
    void setWorldPosition(const cocos2d::Vec2& point) { worldPosition = point; }
    const cocos2d::Vec2& getWorldPosition() const { return worldPosition; }

private:
    cocos2d::Sprite* tip = nullptr;
    cocos2d::Sprite* arrow = nullptr;
    cocos2d::Vec2 worldPosition;
};
