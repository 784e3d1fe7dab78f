/*
 * Turns the amount of liquid around a vehicle into vertical velocity on its sibling Physics
 * component, once per update. Motion counts the liquid cells, the mode picks the sign of the push,
 * and changeDirection or setMode changes the mode between steps. Without both Motion and Physics
 * an update moves nothing.
 */
#include "components/vehicles/Component_Immersion.h"

#include "components/body/BodyComponents.h"
#include "components/body/Component_Motion.h"
#include "components/body/Component_Physics.h"
#include "components/vehicles/Component_Vehicle.h"
#include "entities/Entity.h"
#include "fields/FieldTable.h"
#include "foundation/Log.h"

namespace {
const StringHash kImmersionName("Immersion");
} // namespace

Component_Immersion* Component_Immersion::get(const Entity* entity)
{
    return entity != nullptr ? dynamic_cast<Component_Immersion*>(entity->getComponent(kImmersionName)) : nullptr;
}

const FieldTable* Component_Immersion::fieldTable() const
{
    using C = Component_Immersion;
    static const FieldTable table = FieldTable::of<C>(field::saved("directionUp", &C::directionUp, 1.0f),
                                                      field::saved("percentOverWater", &C::percentOverWater, 0.25f),
                                                      field::saved("deceleration", &C::deceleration, 0.8f),
                                                      field::saved("bouyancy", &C::bouyancy, 0.00625f));
    return &table;
}

void Component_Immersion::onAttach()
{
    Component::onAttach();
    mode = UP;
}

void Component_Immersion::changeDirection()
{
    qz::tools::log("Component_Immersion::change direction!! ");
    // Zero counts as up: 0 becomes 1, is negated to -1, and the mode turns to DOWN.
    if (directionUp == 0.0f) directionUp = 1.0f;
    directionUp = -directionUp;
    mode = directionUp > 0.0f ? UP : DOWN;
}

void Component_Immersion::update(float)
{
    if (owner == nullptr) return;
    const Component_Vehicle* vehicle = Component_Vehicle::get(owner);
    if (vehicle != nullptr && !vehicle->hasDriver()) directionUp = 1.0f;
    Component_Motion* motion = Component_Motion::get(owner);
    auto* physics = dynamic_cast<Component_Physics*>(owner->getComponent(body_names::Physics));
    if (motion == nullptr || physics == nullptr) return;
    // Sinking pushes with half the force of rising, and HOLD pushes with none.
    const float lift = mode == UP ? bouyancy : (mode == DOWN ? -0.5f * bouyancy : 0.0f);
    if (motion->isSubmergedAtLeast(percentOverWater)) {
        const float liquidCells = static_cast<float>(motion->countLiquidCells());
        // The push is damped together with the old speed, so the speed settles. With 10 cells and
        // the defaults, UP from rest gives (10 * 0.00625 + 0) * 0.8 = 0.05 and levels off near
        // 0.25; HOLD drops the vertical speed at once.
        physics->velocity.y = mode == HOLD ? 0.0f : (liquidCells * lift + physics->velocity.y) * deceleration;
    }
    physics->setGravityEnabled(!motion->isInLiquid());
}
