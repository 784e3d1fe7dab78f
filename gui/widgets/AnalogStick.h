#pragma once

#include <functional>
#include <string>

#include "2d/Node.h"

namespace cocos2d {
class Sprite;
class Touch;
} // namespace cocos2d

// The on-screen thumb stick of the arcade controls: a round base picture with a knob that
// follows the finger inside it and reports a direction. The node's origin is the stick's
// centre. Inside the dead zone the direction is (0, 0); beyond the base's rim the knob stays
// on the rim and the direction is a unit vector. Touches that begin inside the base's circle
// are claimed (and swallowed); lifting the finger recentres the knob and reports (0, 0).
class AnalogStick : public cocos2d::Node {
public:
    // The stick with its first reference held by the caller (not autoreleased): the caller adds
    // it to its layer and releases it. Null when a picture cannot be loaded.
    static AnalogStick* create(const std::string& baseImage, const std::string& knobImage, float deadZoneRatio);

    // Places the knob for a point in the stick's own space and reports the direction.
    void setKnobPosition(const cocos2d::Vec2& point);

    const cocos2d::Vec2& getOutput() const { return output; }
    float getRadius() const { return radius; }
    float getDeadZone() const { return deadZone; }
    cocos2d::Sprite* getKnob() const { return knob; }

    // Called with the direction at every knob placement; empty by default.
    std::function<void(const cocos2d::Vec2&)> onMove;

private:
    bool initWithImages(const std::string& baseImage, const std::string& knobImage, float deadZoneRatio);
    bool onTouchBegan(cocos2d::Touch* touch);

    float radius = 0.0f;
    float radiusSquared = 0.0f;
    float deadZone = 0.0f;
    float deadZoneSquared = 0.0f;
    cocos2d::Vec2 output;
    cocos2d::Sprite* knob = nullptr;
};
