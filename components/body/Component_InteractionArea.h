#pragma once

#include "entities/Component.h"
#include "entities/InteractionAreaRectAccessor.h"
#include "math/Geometry.h"

// The rectangle in which its entity is touched and erased instead of its box: "area"
// [x, y, w, h] is a w x h rectangle whose centre lies (x, y) from the centre of the box.
class Component_InteractionArea : public Component, public InteractionAreaSource {
public:
    const FieldTable* fieldTable() const override;

    // (cx - w/2 + area.x, cy - h/2 + area.y, area.w, area.h) around the box's centre (cx, cy).
    // The answer lives in one shared rectangle, valid until the next call.
    const cocos2d::Rect& getArea() const;
    void getInteractionArea(float out[4]) const override;

    cocos2d::Rect area;
};
