#pragma once

#include "entities/Entity.h"

// What the "InteractionArea" component gives: the rectangle (x, y, width, height in board
// cells) in which its entity is touched and erased.
class InteractionAreaSource {
public:
    virtual ~InteractionAreaSource() = default;
    virtual void getInteractionArea(float out[4]) const = 0;
};

// The touch and erase rectangle of an entity: its "InteractionArea" component's area when it
// has one, else its box. One shared instance serves every test.
class InteractionAreaRectAccessor : public Entity::RectAccessor {
public:
    static const InteractionAreaRectAccessor& shared();
    void getRect(const Entity& entity, float out[4]) const override;
};
