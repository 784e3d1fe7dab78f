/*
 * Turns a finger on a round picture into a direction from (0, 0) up to unit length. The touch
 * listener converts each location to the node's own space and passes it to setKnobPosition, which
 * moves the knob, stores the output and calls onMove. The radii are measured once from the base
 * picture, so both must be set before the first touch arrives.
 */
#include "gui/widgets/AnalogStick.h"

#include <cmath>

#include "foundation/Log.h"
#include "2d/Sprite.h"
#include "base/Event.h"
#include "base/EventDispatcher.h"
#include "base/EventListener.h"
#include "base/Touch.h"
#include "renderer/Texture2D.h"

AnalogStick* AnalogStick::create(const std::string& baseImage, const std::string& knobImage, float deadZoneRatio)
{
    auto* stick = new AnalogStick();
    if (!stick->initWithImages(baseImage, knobImage, deadZoneRatio)) {
        qz::tools::log("[AnalogStick::create] the pictures '%s' and '%s' cannot make a stick", baseImage.c_str(),
                       knobImage.c_str());
        delete stick;
        return nullptr;
    }
    return stick;
}

bool AnalogStick::initWithImages(const std::string& baseImage, const std::string& knobImage, float deadZoneRatio)
{
    if (!cocos2d::Node::init()) return false;
    cocos2d::Sprite* base = cocos2d::Sprite::create(baseImage);
    knob = cocos2d::Sprite::create(knobImage);
    if (base == nullptr || knob == nullptr || base->getTexture() == nullptr || knob->getTexture() == nullptr)
        return false;
    // The base is added first, so the knob, at the same z order, draws above it.
    for (cocos2d::Sprite* sprite : {base, knob}) {
        sprite->getTexture()->setAliasTexParameters();
        sprite->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        sprite->setPosition(cocos2d::Vec2::ZERO);
        addChild(sprite);
    }
    // A base 100 wide with a ratio of 0.2 gives radius 50 and dead zone 10; the squares, 2500 and
    // 100, let touches be compared without a square root.
    radius = base->getContentSize().width / 2.0f;
    radiusSquared = radius * radius;
    deadZone = radius * deadZoneRatio;
    deadZoneSquared = deadZone * deadZone;

    auto* listener = cocos2d::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](cocos2d::Touch* touch, cocos2d::Event*) { return onTouchBegan(touch); };
    listener->onTouchMoved = [this](cocos2d::Touch* touch, cocos2d::Event*) {
        setKnobPosition(convertToNodeSpace(touch->getLocation()));
    };
    listener->onTouchEnded = [this](cocos2d::Touch*, cocos2d::Event*) { setKnobPosition(cocos2d::Vec2::ZERO); };
    listener->onTouchCancelled = [this](cocos2d::Touch*, cocos2d::Event*) { setKnobPosition(cocos2d::Vec2::ZERO); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

bool AnalogStick::onTouchBegan(cocos2d::Touch* touch)
{
    const cocos2d::Vec2 at = convertToNodeSpace(touch->getLocation());
    // The rim itself is refused. With radius 50, (40, 40) passes both axis checks but fails the
    // circle: 3200 >= 2500.
    if (std::fabs(at.x) > radius || std::fabs(at.y) > radius || at.x * at.x + at.y * at.y >= radiusSquared)
        return false;
    setKnobPosition(at);
    return true;
}

void AnalogStick::setKnobPosition(const cocos2d::Vec2& point)
{
    const float d2 = point.x * point.x + point.y * point.y;
    // The knob still follows the finger here, although the direction stays zero.
    if (d2 <= deadZoneSquared) {
        output = cocos2d::Vec2::ZERO;
        knob->setPosition(point);
    } else {
        float angle = std::atan2(point.y, point.x);
        if (angle < 0.0f) angle += 6.2831855f;
        // With radius 50, the point (60, 80) is pulled back to (30, 40) and reported as (0.6,
        // 0.8).
        const cocos2d::Vec2 at =
            d2 > radiusSquared ? cocos2d::Vec2(radius * std::cos(angle), radius * std::sin(angle)) : point;
        output = cocos2d::Vec2(at.x / radius, at.y / radius);
        knob->setPosition(at);
    }
    if (onMove) onMove(output);
}
