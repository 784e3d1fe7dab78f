/*
 * Animates a collected item's picture from its place on the board to a target on the screen. The
 * start comes from the camera, the target and the duration from the arcade screen's state, and
 * both points are then scaled from window pixels to scene points. The finished sprite goes on the
 * world overlay layer and removes itself when its flight ends.
 */
#include "app/GameItemHost.h"

#include "2d/ActionEase.h"
#include "2d/ActionInstant.h"
#include "2d/ActionInterval.h"
#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "base/Director.h"
#include "desktop/GLView.h"
#include "renderer/Texture2D.h"
#include "gui/gameplay/arcade/ArcadeScreen.h"
#include "gui/widgets/WorldOverlays.h"
#include "modes/GameMode.h"
#include "render/KRVCamera.h"

namespace {

const std::string kCollectEffects = "GameResources/CollectEffects/";

// The picture at start, scaled 4 with crisp texels, moving to the target while it shrinks
// to nothing and fades out, then leaving its parent.
cocos2d::Sprite* makeCollectSprite(const std::string& image, const cocos2d::Vec2& start, const cocos2d::Vec2& target,
                                   float seconds)
{
    cocos2d::Sprite* sprite = cocos2d::Sprite::create(kCollectEffects + image);
    if (sprite == nullptr) return nullptr;
    if (sprite->getTexture() != nullptr) sprite->getTexture()->setAliasTexParameters();
    sprite->setPosition(start);
    sprite->setScale(4.0f);
    // Move, shrink and fade run together and the removal follows them. The exponential easing
    // holds the shrink and fade back: halfway through the time they are only about 3 percent done,
    // so the picture stays visible for much of the flight.
    sprite->runAction(cocos2d::Sequence::create(
        cocos2d::Spawn::create(cocos2d::MoveTo::create(seconds, target),
                               cocos2d::EaseExponentialIn::create(cocos2d::ScaleTo::create(seconds, 0.0f)),
                               cocos2d::EaseExponentialIn::create(cocos2d::FadeOut::create(seconds)), nullptr),
        cocos2d::RemoveSelf::create(), nullptr));
    return sprite;
}

} // namespace

GameItemHost& GameItemHost::getInstance()
{
    static GameItemHost host;
    return host;
}

void GameItemHost::showCollectFeedback(const std::string& image, float boardX, float boardY)
{
    cocos2d::Director* director = cocos2d::Director::getInstance();
    cocos2d::Scene* scene = director->getRunningScene();
    GameMode* mode = GameMode::getCurrent();
    KRVCamera* camera = mode != nullptr ? mode->getCamera() : nullptr;
    if (scene == nullptr || camera == nullptr) return;
    cocos2d::Vec2 start = camera->worldToScreen(cocos2d::Vec2(boardX, boardY));
    // Three cases: without an arcade screen this fixed point is used for 0.25 seconds; with a
    // gauge, the gauge point for 0.5 seconds; with a screen but no gauge, a point 50 above the
    // start for 0.25 seconds.
    cocos2d::Vec2 target(1000.0f, 500.0f);
    float seconds = 0.25f;
    if (ArcadeScreen* hud = ArcadeScreen::getCurrent()) {
        cocos2d::Vec2 gauge;
        if (hud->getGaugeTargetPoint(gauge)) {
            target = gauge;
            seconds = 0.5f;
        } else {
            target = cocos2d::Vec2(start.x, start.y + 50.0f);
        }
    }
    // Window pixels to the scene's points.
    if (const cocos2d::GLView* view = director->getOpenGLView()) {
        const cocos2d::Size frame = view->getFrameSize();
        const cocos2d::Size visible = director->getVisibleSize();
        // Guards the divisions below against an empty frame. With a 1600 by 900 frame and a
        // visible size of 800 by 450, (400, 200) becomes (200, 100).
        if (frame.width > 0.0f && frame.height > 0.0f) {
            const float sx = visible.width / frame.width;
            const float sy = visible.height / frame.height;
            start = cocos2d::Vec2(start.x * sx, start.y * sy);
            target = cocos2d::Vec2(target.x * sx, target.y * sy);
        }
    }
    cocos2d::Sprite* sprite = makeCollectSprite(image, start, target, seconds);
    if (sprite == nullptr) return;
    // The actions have not stepped yet, so the shrink starts from 2 and not from the 4 set by the
    // helper.
    sprite->setScale(2.0f);
    worldOverlayLayer(scene)->addChild(sprite, kWorldOverlayDepth);
}
