/*
 * Breaking begins either from a collision on the top side or from steppedOnBy, both filtered by
 * the breakers categories and the breaking flag. From then on two sequences run independently:
 * update counts the time until SOLID is removed, while animation end events lead from "Break0"
 * through an optional "Break1" to the removal of the entity.
 */
#include "components/devices/Component_Fragile.h"

#include "components/devices/DeviceComponents.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Render.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/EntityPropertyCodecs.h"
#include "fields/FieldTable.h"
#include "world/GameBoard.h"

const FieldTable* Component_Fragile::fieldTable() const
{
    using F = Component_Fragile;
    static const FieldTable table = FieldTable::of<F>(
        field::saved("isBreaking", &F::breaking, false), field::saved("breakDownTime", &F::breakDownTime, 2.5f),
        field::saved("breakDownCounter", &F::breakDownCounter, 0.0f),
        // Read, never written: a saved object takes its categories from its template.
        field::saved("categories", &F::breakers, CategoryMask()).notWritten());
    return &table;
}

void Component_Fragile::onAttach()
{
    Component::onAttach();
    if (owner == nullptr) return;
    owner->addListener(this, entity_events::Collision);
    owner->addListener(this, entity_events::AnimationEnded);
}

void Component_Fragile::breakBy(Entity* entity)
{
    if (entity != nullptr && entity->hasAnyCategory(breakers) && !breaking) startBreaking();
}

// Does not test whether a break is already under way; breakBy and onEntityEvent do that first. A
// direct call during a break would play the animation and sound again but not reset
// breakDownCounter.
void Component_Fragile::startBreaking()
{
    breaking = true;
    if (auto* animation = deviceComponentOf<Component_Animation>(owner, device_names::Animation))
        animation->play("Break0", animation->frameRate, false, false);
    // The sound file is chosen once per component, and a later start reuses it.
    if (!soundMade && owner != nullptr) {
        soundMade = true;
        breakSound.setFile(owner->getSfx("on_fall"));
    }
    GameBoard* board = getBoard();
    if (board != nullptr && breakSound.hasFile()) breakSound.play(board->getHost());
}

void Component_Fragile::update(float dt)
{
    if (!breaking || owner == nullptr) return;
    breakDownCounter += dt;
    // With breakDownTime 2.5 and steps of 0.5 the fifth update removes SOLID. An owner without a
    // Physics component keeps it.
    if (breakDownTime <= breakDownCounter && owner->hasComponent(device_names::Physics))
        owner->removeCategories(categories::SOLID);
}

void Component_Fragile::onEntityEvent(const EntityEvent& event)
{
    if (owner == nullptr) return;
    if (const auto* hit = dynamic_cast<const EventCollision*>(&event)) {
        Entity* other = hit->other;
        // The other entity must also be at or above the top edge: for an object at y = 3 with
        // height 1 its y has to be at least 4.
        if (hit->side == EventCollision::Top && other != nullptr && other->hasAnyCategory(breakers) &&
            other->y >= owner->y + owner->height && !breaking)
            startBreaking();
        return;
    }
    const auto* ended = dynamic_cast<const EventAnimationEnded*>(&event);
    if (ended == nullptr) return;
    auto* render = deviceComponentOf<Component_Render>(owner, device_names::Render);
    auto* animation = deviceComponentOf<Component_Animation>(owner, device_names::Animation);
    // "Break10" is frame 0 of "Break1", not a tenth frame. Returning here keeps the entity until
    // the second animation ends.
    if (ended->animID == "Break0" && render != nullptr && animation != nullptr && render->hasFrame("Break10")) {
        animation->play("Break1", animation->frameRate, false, false);
        return;
    }
    // The last break animation is over: gone at once, without a "Removed" of its own.
    if (EntityManager* manager = getManager()) manager->removeEntity(owner);
}
