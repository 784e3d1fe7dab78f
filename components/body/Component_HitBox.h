#pragma once

#include "entities/Component.h"
#include "entities/Entity.h"
#include "math/Geometry.h"

// Fixes the size of its entity's box from "rect" [x, y, w, h]: the entity becomes w wide and
// h high whatever its sprite. The rectangle's x and y are kept and saved, not applied.
class Component_HitBox : public Component, public HitBoxSource {
public:
    // Reads "rect", then sizes the entity.
    // Copies the rectangle and sizes the target's entity from it.
    const FieldTable* fieldTable() const override;

    void setRect(const cocos2d::Rect& r);
    const cocos2d::Rect& getRect() const { return rect; }
    // The width and height of "rect" in the entity type's template (0 where it has none).
    cocos2d::Size getTemplateSize() const;

    float getHitBoxWidth() const override { return rect.size.width; }
    float getHitBoxHeight() const override { return rect.size.height; }

private:
    void applySize();

    cocos2d::Rect rect;
};
