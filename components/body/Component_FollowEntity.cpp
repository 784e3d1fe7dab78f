/*
 * Copies the target's position and flip to the owner at each update, from pointers gathered once
 * in setTarget. The component listens for the target's removal, and forgetTarget drops the
 * pointers then and on detach, so update does not touch an entity that is gone. Setting a target
 * does not move the owner; that happens at the next update.
 */
#include "components/body/Component_FollowEntity.h"

#include "components/body/BodyComponents.h"
#include "entities/Component_Render.h"
#include "fields/FieldTable.h"

const FieldTable* Component_FollowEntity::fieldTable() const
{
    // Nothing is saved: a follower is set up again by whoever makes it follow.
    static const FieldTable table = FieldTable::of<Component_FollowEntity>(
        field::copied(&Component_FollowEntity::offsetX), field::copied(&Component_FollowEntity::offsetXFlipped),
        field::copied(&Component_FollowEntity::offsetY));
    return &table;
}

void Component_FollowEntity::onAttach()
{
    Component::onAttach();
    target = nullptr;
    ownRender = nullptr;
}

void Component_FollowEntity::onDetach()
{
    Component::onDetach();
    forgetTarget();
}

void Component_FollowEntity::forgetTarget()
{
    // Ends the subscription along with the pointer, so that the former target no longer holds this
    // component as a listener.
    if (target != nullptr) target->removeListener(this);
    target = nullptr;
    targetRender = nullptr;
}

Component_FollowEntity* Component_FollowEntity::get(const Entity& entity)
{
    return dynamic_cast<Component_FollowEntity*>(entity.getComponent(body_names::FollowEntity));
}

void Component_FollowEntity::setTarget(Entity* followed, float xWhenFlipped, float x, float y)
{
    // The old target is left before the new one is stored, since afterwards its pointer is lost.
    // Passing null just ends the following.
    if (target != nullptr) target->removeListener(this);
    target = followed;
    if (target != nullptr) target->addListener(this, entity_events::Removed);
    // Both Renders are looked up only here, so one added to either entity later is not noticed
    // until setTarget is called again.
    ownRender = owner != nullptr ? dynamic_cast<Component_Render*>(owner->getComponent(body_names::Render)) : nullptr;
    targetRender =
        target != nullptr ? dynamic_cast<Component_Render*>(target->getComponent(body_names::Render)) : nullptr;
    offsetXFlipped = xWhenFlipped;
    offsetX = x;
    offsetY = y;
}

void Component_FollowEntity::setTarget(Entity* followed, float x, float y)
{
    setTarget(followed, x, x, y);
}

void Component_FollowEntity::update(float)
{
    if (target == nullptr || owner == nullptr) return;
    // Without a Render the target counts as facing its default way.
    const int direction = targetRender != nullptr ? targetRender->getDirection() : 1;
    // With the target at x 50, offsetX 3 and offsetXFlipped -3, the owner stands at 53 for
    // direction 1 and at 47 for any other direction.
    owner->setPosition(target->x + (direction == 1 ? offsetX : offsetXFlipped), target->y + offsetY);
    if (ownRender != nullptr && targetRender != nullptr) ownRender->setFlipX(targetRender->getFlipX());
}

void Component_FollowEntity::onEntityEvent(const EntityEvent& event)
{
    const auto* removed = dynamic_cast<const EventRemoved*>(&event);
    if (removed != nullptr && removed->entity == target) forgetTarget();
}
