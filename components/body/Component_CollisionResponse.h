#pragma once

#include "entities/CategoryMask.h"
#include "entities/Component.h"

class Component_Physics;

// The general blocker: while its entity's Physics dispatches a pass, it shortens the pass's
// displacement so that the body stops flush against blocking cells (a cell contact sets the
// displacement) and against entities of its categories that are solid on the facing side (an
// entity contact only ever shortens it). A Physics body collides only with such a listener.
class Component_CollisionResponse : public Component {
public:
    void onAttach() override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    // Shortens the body's displacement for one contact record.
    static void clip(Entity& body, Component_Physics& physics, const EventCollision& hit, const CategoryMask& answered);

    CategoryMask categories;
};
