/*
 * Places a saved rectangle around the centre of the entity's box on each request, so the answer
 * follows the entity without being updated.
 */
#include "components/body/Component_InteractionArea.h"

#include "entities/Entity.h"
#include "fields/EnginePropertyCodecs.h"
#include "fields/FieldTable.h"

const FieldTable* Component_InteractionArea::fieldTable() const
{
    static const FieldTable table =
        FieldTable::of<Component_InteractionArea>(field::saved("area", &Component_InteractionArea::area));
    return &table;
}

const cocos2d::Rect& Component_InteractionArea::getArea() const
{
    static cocos2d::Rect shared;
    const float cx = owner != nullptr ? owner->getCenterX() : 0.0f;
    const float cy = owner != nullptr ? owner->getCenterY() : 0.0f;
    const float w = area.size.width, h = area.size.height;
    // With the box centre at (10, 20) and area [1, 2, 4, 6] the result is (9, 19, 4, 6). Without
    // an owner the centre counts as (0, 0).
    shared.setRect(cx - w * 0.5f + area.origin.x, cy - h * 0.5f + area.origin.y, w, h);
    return shared;
}

void Component_InteractionArea::getInteractionArea(float out[4]) const
{
    const cocos2d::Rect& r = getArea();
    out[0] = r.origin.x;
    out[1] = r.origin.y;
    out[2] = r.size.width;
    out[3] = r.size.height;
}
