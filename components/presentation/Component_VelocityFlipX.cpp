/*
 * Compares the horizontal velocity with the one stored at the previous step and sets the sprite's
 * flip when it has moved to the other side of zero. The velocity source and the sprite are
 * borrowed from the entity: looked up on attach, again at BoardReady, and dropped on detach.
 */
#include "components/presentation/Component_VelocityFlipX.h"

#include "entities/Component_Render.h"
#include "entities/Entity.h"
#include "fields/FieldTable.h"

namespace {

const StringHash VELFLIP_PHYSICS("Physics");
const StringHash VELFLIP_RENDER("Render");

} // namespace

const FieldTable* Component_VelocityFlipX::fieldTable() const
{
    using C = Component_VelocityFlipX;
    static const FieldTable table =
        FieldTable::of<C>(field::saved("positiveVelFlipX", &C::positiveVelFlipX, false), field::copied(&C::previousX),
                          field::copied(&C::previousY), field::copiedBy<C>(&C::copyParts));
    return &table;
}

void Component_VelocityFlipX::lookUpParts()
{
    physics = owner != nullptr ? dynamic_cast<const VelocitySource*>(owner->getComponent(VELFLIP_PHYSICS)) : nullptr;
    render = owner != nullptr ? dynamic_cast<Component_Render*>(owner->getComponent(VELFLIP_RENDER)) : nullptr;
}

// The pointers are looked up through the target's own entity and not copied, since those of the
// source lead to another entity's parts.
void Component_VelocityFlipX::copyParts(const Component_VelocityFlipX&, Component_VelocityFlipX& to)
{
    if (to.physics == nullptr || to.render == nullptr) to.lookUpParts();
}

void Component_VelocityFlipX::onAttach()
{
    Component::onAttach();
    lookUpParts();
    if (owner != nullptr) owner->addListener(this, entity_events::BoardReady);
}

void Component_VelocityFlipX::onDetach()
{
    physics = nullptr;
    render = nullptr;
    Component::onDetach();
}

void Component_VelocityFlipX::onEntityEvent(const EntityEvent& event)
{
    if (!event.is(entity_events::BoardReady)) return;
    lookUpParts();
    if (physics != nullptr) {
        // An entity already moving at 3 stores 3 here, so its first update sees no change of side
        // and leaves the sprite alone.
        previousX = physics->getVelocityX();
        previousY = physics->getVelocityY();
    }
}

void Component_VelocityFlipX::update(float)
{
    if (physics == nullptr) return;
    const float vx = physics->getVelocityX();
    if (render != nullptr) {
        // A stored 0 counts for both directions: for velocities 2, 0, -1 the flip is set at -1,
        // and a start from rest sets it either way.
        if (previousX <= 0.0f && vx > 0.0f) {
            render->setFlipX(positiveVelFlipX);
        } else if (previousX >= 0.0f && vx < 0.0f) {
            render->setFlipX(!positiveVelFlipX);
        }
    }
    previousX = vx;
    previousY = physics->getVelocityY();
}
