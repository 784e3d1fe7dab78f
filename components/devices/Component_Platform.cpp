/*
 * Keeps a body moving by writing the stored velocity into its Physics component on each update,
 * and reverses one axis of it when a collision event calls for a turn. Hits on cells, LIMIT
 * markers and creatures all arrive through onEntityEvent(), which sorts them in that order. velX
 * and velY are the shared state: the turns flip them, update() applies them, and the carrying code
 * hands them to whoever stands on top. Without a Physics component on the entity nothing here has
 * an effect.
 */
#include "components/devices/Component_Platform.h"

#include "components/body/Component_Motion.h"
#include "components/body/Component_Physics.h"
#include "components/devices/DeviceComponents.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "fields/FieldTable.h"

namespace {

// Enemies appear only in this wider mask: findRider() returns them, so they get the horizontal
// velocity at a turn, but they are not lifted by carryOnTop().
const CategoryMask kRiderCategories = categories::ANIMAL | categories::CONTROLLED | categories::ENEMY;
const CategoryMask kCarriedCategories = categories::ANIMAL | categories::CONTROLLED;

} // namespace

const FieldTable* Component_Platform::fieldTable() const
{
    static const FieldTable table = FieldTable::of<Component_Platform>(
        field::saved("velX", &Component_Platform::velX, 0.0f), field::saved("velY", &Component_Platform::velY, 0.0f));
    return &table;
}

void Component_Platform::onAttach()
{
    Component::onAttach();
    if (owner != nullptr) owner->addListener(this, entity_events::Collision);
}

void Component_Platform::update(float)
{
    // Written anew on each update, so whatever else changed the body's velocity in between does
    // not last.
    if (auto* physics = deviceComponentOf<Component_Physics>(owner, device_names::Physics))
        physics->setVelocity(velX, velY);
}

Entity* Component_Platform::findRider() const
{
    EntityManager* manager = getManager();
    if (owner == nullptr || manager == nullptr) return nullptr;
    // The strip is one unit high and straddles the top face: a platform at y = 2 with height 1 is
    // searched from 2.5 to 3.5. The platform itself can lie in it and is skipped.
    for (Entity* other : manager->getEntitiesInRect(owner->x, owner->y + owner->height - 0.5f, owner->width, 1.0f)) {
        if (other != owner && other->hasAnyCategory(kRiderCategories)) return other;
    }
    return nullptr;
}

void Component_Platform::carryRider()
{
    if (auto* physics = deviceComponentOf<Component_Physics>(findRider(), device_names::Physics))
        physics->setVelocityX(velX);
}

void Component_Platform::turnX(Component_Physics& physics)
{
    velX = -velX;
    // The collision arrives in the middle of the body's step: the turn takes effect at its end.
    physics.nextVel.x = velX;
    physics.refreshVelX = true;
    carryRider();
}

// No rider is told here, unlike in turnX(): vertical movement reaches riders through carryOnTop().
void Component_Platform::turnY(Component_Physics& physics)
{
    velY = -velY;
    physics.nextVel.y = velY;
    physics.refreshVelY = true;
}

void Component_Platform::onLimit(Component_Physics& physics, const Entity& limit)
{
    const float factor = Component_Physics::currentFrameFactor();
    const float dx = velX * factor;
    const float dy = velY * factor;
    const float lx = limit.getCenterX();
    const float ly = limit.getCenterY();
    const float right = owner->x + owner->width;
    const float top = owner->y + owner->height;
    // Turns when the marker's centre lies within the stretch the leading edge covers this frame.
    // With the right edge at 5, velX = 2 and a factor of 0.1, a centre at 5.1 turns the platform
    // and one at 5.3 does not yet. After the turn the other edge leads, so the marker just reached
    // does not reverse it again. X is tested first, and one event turns at most one axis.
    if ((velX > 0.0f && right <= lx && lx <= right + dx) || (velX < 0.0f && owner->x + dx <= lx && lx <= owner->x)) {
        turnX(physics);
    } else if ((velY > 0.0f && top <= ly && ly <= top + dy) || (velY < 0.0f && owner->y + dy <= ly && ly <= owner->y)) {
        turnY(physics);
    }
}

void Component_Platform::carryOnTop(Entity& rider, float dy)
{
    if (auto* physics = deviceComponentOf<Component_Physics>(&rider, device_names::Physics)) {
        // The rider is moved slightly further than the platform: a step of 0.1 becomes 0.1002.
        physics->moveBy(0.0f, 1.002f * dy);
        // The walker's motion sets its gravity again every step; a body without one keeps its
        // own, or it would float once it left the platform.
        if (rider.hasComponent(device_names::Motion)) physics->gravity = 0.0f;
    }
    if (auto* motion = deviceComponentOf<Component_Motion>(&rider, device_names::Motion))
        motion->platformVelocity.set(velX, velY);
}

void Component_Platform::onEntityEvent(const EntityEvent& event)
{
    const auto* hit = dynamic_cast<const EventCollision*>(&event);
    auto* physics = deviceComponentOf<Component_Physics>(owner, device_names::Physics);
    if (hit == nullptr || physics == nullptr) return;
    if (hit->particle != nullptr) {
        // Only a hit on the side the platform moves towards turns it. A further report from the
        // same side after the turn is ignored, which keeps it from flipping back into the cells.
        if ((hit->side == EventCollision::Top && velY > 0.0f) || (hit->side == EventCollision::Bottom && velY < 0.0f)) {
            turnY(*physics);
        } else if ((hit->side == EventCollision::Right && velX > 0.0f) ||
                   (hit->side == EventCollision::Left && velX < 0.0f)) {
            turnX(*physics);
        }
        return;
    }
    Entity* other = hit->other;
    if (other == nullptr) return;
    if (other->hasAnyCategory(categories::LIMIT)) {
        onLimit(*physics, *other);
        return;
    }
    // The rider's lower edge must be at or above the top face; a creature overlapping the
    // platform's side is not carried.
    if (hit->side == EventCollision::Top && other->hasAnyCategory(kCarriedCategories) &&
        other->y >= owner->y + owner->height)
        carryOnTop(*other, velY * Component_Physics::currentFrameFactor());
}
