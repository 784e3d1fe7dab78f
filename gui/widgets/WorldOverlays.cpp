/*
 * Pieces of the interface that stay over board points while the camera moves. worldPointToLayout
 * is the shared conversion: both node types call it from their per-frame update and place
 * themselves, or their pictures, with its result. When it reports failure they leave everything
 * where it was, so a pause in gameplay or a missing camera freezes them instead of moving them to
 * the origin. showRisingScore builds on WorldNode, leaving the node's position to the update and
 * animating only its content child.
 */
#include "gui/widgets/WorldOverlays.h"

#include <algorithm>
#include <cmath>

#include "modes/GameMode.h"
#include "modes/ModeHost.h"
#include "render/KRVASpectRatio.h"
#include "render/KRVCamera.h"
#include "2d/ActionInstant.h"
#include "2d/ActionInterval.h"
#include "2d/Label.h"
#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "base/Director.h"
#include "desktop/GLView.h"
#include "renderer/Texture2D.h"

// The output is written only on success; on false the caller's variable keeps its earlier value
// and must not be taken for a position.
bool worldPointToLayout(const cocos2d::Vec2& boardPoint, cocos2d::Vec2& layout)
{
    GameMode* mode = GameMode::getCurrent();
    KRVCamera* camera = mode != nullptr ? mode->getCamera() : nullptr;
    cocos2d::GLView* view = cocos2d::Director::getInstance()->getOpenGLView();
    if (camera == nullptr || view == nullptr || !getModeHost().isGameplayRunning()) return false;
    const cocos2d::Size frame = view->getFrameSize();
    const cocos2d::Size visible = view->getVisibleSize();
    // The frame size is the divisor below, so an empty window is turned away first.
    if (frame.width <= 0.0f || frame.height <= 0.0f) return false;
    const cocos2d::Vec2 pixel = camera->worldToScreen(boardPoint);
    // Each axis is scaled on its own. With a 1600 by 900 frame and an 800 by 450 visible size,
    // pixel (400, 300) becomes (200, 150).
    layout = cocos2d::Vec2(pixel.x * visible.width / frame.width, pixel.y * visible.height / frame.height);
    return true;
}

cocos2d::Node* worldOverlayLayer(cocos2d::Node* scene)
{
    if (scene == nullptr) return nullptr;
    cocos2d::Node* layout = scene->getChildByName("Layer");
    return layout != nullptr ? layout : scene;
}

// ---------------------------------------------------------------- WorldNode

WorldNode* WorldNode::create()
{
    // The node is handed out autoreleased: a caller that wants to keep it must add it to a parent
    // or retain it before the pool is next drained.
    auto* node = new WorldNode();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

WorldNode::~WorldNode()
{
    unscheduleUpdate();
}

bool WorldNode::init()
{
    if (!Node::init()) return false;
    setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    // Read once, here. Pictures and movements inside the content are therefore in scaled units.
    setScale(KRVASpectRatio::getScale());
    scheduleUpdate();
    // A separate child for the pictures lets actions move them: update sets this node's own
    // position every frame and would overwrite any movement applied to it.
    content = cocos2d::Node::create();
    content->setCascadeColorEnabled(true);
    content->setCascadeOpacityEnabled(true);
    addChild(content);
    return true;
}

void WorldNode::update(float)
{
    cocos2d::Vec2 at;
    if (worldPointToLayout(worldPosition, at)) setPosition(at.x + 0.5f, at.y + 0.5f);
}

WorldNode* showRisingScore(const cocos2d::Vec2& boardPoint, const std::string& text)
{
    // The font is drawn large and shown at a third of its size, so its outline stays sharp.
    constexpr float kFontSize = 70.0f;
    constexpr int kOutline = 8;
    constexpr float kShownScale = 0.35f;
    cocos2d::Scene* scene = cocos2d::Director::getInstance()->getRunningScene();
    WorldNode* node = scene != nullptr ? WorldNode::create() : nullptr;
    if (node == nullptr) return nullptr;
    node->setName("ScoreLabel");
    node->setWorldPosition(boardPoint);
    // Places the node at once, so that it is not drawn at the origin before its first scheduled
    // update.
    node->update(0.0f);
    cocos2d::Label* label = cocos2d::Label::createWithTTF(text, "GameResources/GUI/editundo.ttf", kFontSize);
    if (label != nullptr) {
        label->enableOutline(cocos2d::Color4B(0, 0, 0, 255), kOutline);
        label->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        // 70 * 0.35 gives an apparent size of 24.5, and the outline of 8 shrinks to 2.8.
        label->setScale(kShownScale);
        node->getContent()->addChild(label);
    }
    worldOverlayLayer(scene)->addChild(node, kWorldOverlayDepth);
    // Both actions run on the content and reach the label through it: the offset as its parent,
    // the fade through cascading opacity. The text is fully transparent 0.2 s before the rise
    // ends.
    auto* rise = cocos2d::Spawn::create(cocos2d::MoveBy::create(1.2f, cocos2d::Vec2(0.0f, 25.0f)),
                                        cocos2d::FadeOut::create(1.0f), nullptr);
    node->getContent()->runAction(rise);
    // Removal runs on the node itself, since removing just the content would leave an empty node
    // updating in the scene. The delay must last at least as long as the rise. A caller that keeps
    // the returned pointer without retaining it must drop it by then.
    node->runAction(
        cocos2d::Sequence::create(cocos2d::DelayTime::create(1.2f), cocos2d::RemoveSelf::create(), nullptr));
    return node;
}

// ---------------------------------------------------------------- WorldTip

WorldTip* WorldTip::create()
{
    auto* node = new WorldTip();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

WorldTip::~WorldTip()
{
    unscheduleUpdate();
}

bool WorldTip::init()
{
    if (!Node::init()) return false;
    scheduleUpdate();
    return true;
}

void WorldTip::setTips(const std::string& tipName, const std::string& arrowName)
{
    // Gives null when the picture cannot be loaded; update then does nothing, because it needs
    // both sprites. A loaded sprite stays hidden until update has a position for it.
    auto make = [this](const std::string& name) {
        cocos2d::Sprite* sprite = cocos2d::Sprite::create("GameResources/Graphics/Tips/" + name + ".png");
        if (sprite == nullptr) return sprite;
        sprite->setVisible(false);
        sprite->setScale(2.0f);
        // Filtering belongs to the texture, so other sprites sharing this cached texture get it
        // too.
        if (sprite->getTexture() != nullptr) sprite->getTexture()->setAliasTexParameters();
        addChild(sprite);
        return sprite;
    };
    tip = make(tipName);
    arrow = make(arrowName);
}

void WorldTip::update(float)
{
    GameMode* mode = GameMode::getCurrent();
    KRVCamera* camera = mode != nullptr ? mode->getCamera() : nullptr;
    cocos2d::Vec2 at;
    if (tip == nullptr || arrow == nullptr || camera == nullptr || !worldPointToLayout(worldPosition, at)) return;
    const cocos2d::Size size = tip->getContentSize();
    const KRVCamera::Viewport& port = camera->getViewport();
    // The margin is 0.6 of the tip's unscaled content size on each side. For a viewport from 0 to
    // 800 and a tip 100 wide, the tip is shown from 60 to 740 and the arrow beyond that.
    const float minX = port.x + 0.6f * size.width;
    const float maxX = port.x + port.width - 0.6f * size.width;
    const float minY = port.y + 0.6f * size.height;
    const float maxY = port.y + port.height - 0.6f * size.height;
    if (at.x >= minX && at.x <= maxX && at.y >= minY && at.y <= maxY) {
        tip->setVisible(true);
        arrow->setVisible(false);
        tip->setPosition(at.x + 0.5f, at.y + 0.5f);
        return;
    }
    tip->setVisible(false);
    arrow->setVisible(true);
    // In a viewport narrower than 1.2 tip widths the limits cross, and std::clamp requires them in
    // order. With a width of 100 and a tip of 100 they are 60 and 40, so the arrow is held between
    // 40 and 60.
    const float cx = std::clamp(at.x, std::min(minX, maxX), std::max(minX, maxX));
    const float cy = std::clamp(at.y, std::min(minY, maxY), std::max(minY, maxY));
    arrow->setPosition(cx, cy);
    // Converts radians to the node's clockwise degrees, hence the reversed y difference. A point
    // straight to the right gives 0, one straight above gives -90, so the arrow picture has to
    // point right when unrotated.
    arrow->setRotation(std::atan2(cy - at.y, at.x - cx) * 57.29578f);
}
