/*
 * Counts down a timer and, while it runs, moves magnetic entities towards the owner's centre.
 * activate starts the timer, update spends it and pull does the moving. Strengths are stored
 * squared because the step formula needs the square, and the field table converts the saved
 * "attraction" both ways.
 */
#include "components/items/Component_ItemMagnet.h"

#include <cmath>

#include "entities/CategoryMask.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "fields/FieldTable.h"

namespace {

float magnetAttractionOf(const Component_ItemMagnet& magnet)
{
    return std::sqrt(magnet.attractionSquared);
}

// An attraction of 5 is stored as 25 and read back as 5. The sign is lost: -3 is stored as 9 and
// read back as 3.
void setMagnetAttraction(Component_ItemMagnet& magnet, const float& attraction)
{
    magnet.attractionSquared = attraction * attraction;
}

} // namespace

const FieldTable* Component_ItemMagnet::fieldTable() const
{
    using C = Component_ItemMagnet;
    static const FieldTable table = FieldTable::of<C>(
        field::saved("magnetTime", &C::magnetTime, 0.0f),
        field::savedVia<C, float>("attraction", magnetAttractionOf, setMagnetAttraction, 0.0f),
        field::copied(&C::remainingTime), field::copied(&C::activationAttractionSquared), field::copied(&C::activated));
    return &table;
}

void Component_ItemMagnet::onAttach()
{
    Component::onAttach();
    remainingTime = 0.0f;
    magnetTime = 0.0f;
    attractionSquared = 0.0f;
    activationAttractionSquared = 0.0f;
    activated = false;
}

void Component_ItemMagnet::activate(float duration, float attraction)
{
    remainingTime = duration;
    activationAttractionSquared = attraction * attraction;
    activated = true;
}

void Component_ItemMagnet::update(float dt)
{
    if (remainingTime <= 0.0f) return;
    // The timer is reduced before the pull, so the update in which it runs out still pulls once
    // with its full dt.
    remainingTime -= dt;
    pull(dt);
}

void Component_ItemMagnet::pull(float dt)
{
    EntityManager* manager = owner != nullptr ? owner->getManager() : nullptr;
    if (manager == nullptr) return;
    const float strength = activated ? activationAttractionSquared : attractionSquared;
    const float mx = owner->getCenterX();
    const float my = owner->getCenterY();
    for (Entity* entity : manager->getEntitiesByCategory(categories::MAGNETIC)) {
        // Only the entities the board's spatial cells hold are pulled.
        if (entity == owner || entity->getCell() == nullptr) continue;
        const float dx = mx - entity->getCenterX();
        const float dy = my - entity->getCenterY();
        const float d2 = dx * dx + dy * dy;
        float cx = mx;
        float cy = my;
        // An entity whose centre already lies on the magnet's stays there (the step would
        // divide by zero).
        if (d2 > 0.0f) {
            const float step = strength / d2 * dt;
            // A step that would reach or pass the magnet is replaced by the magnet's own centre,
            // which prevents overshooting. With strength 100 and dt 0.1, an entity 5 cells away
            // moves 100 / 25 * 0.1 = 0.4 cells, while one 1 cell away would move 10 and lands on
            // the centre instead.
            if (step * step < d2) {
                const float length = std::sqrt(d2);
                cx = entity->getCenterX() + dx / length * step;
                cy = entity->getCenterY() + dy / length * step;
            }
        }
        // The maths works on centres but setPosition takes the corner, hence the half size taken
        // off.
        entity->setPosition(cx - entity->getWidth() * 0.5f, cy - entity->getHeight() * 0.5f);
    }
}
