/*
 * One timer counts the current phase of the beam and returns to zero whenever update switches the
 * owner's Chipper on or off.
 */
#include "components/combat/Component_UFO.h"

#include "components/combat/Component_Chipper.h"
#include "entities/Entity.h"
#include "fields/FieldTable.h"

namespace {
const StringHash UFO_CHIPPER("Chipper");
} // namespace

const FieldTable* Component_UFO::fieldTable() const
{
    using C = Component_UFO;
    static const FieldTable table =
        FieldTable::of<C>(field::saved("activeTime", &C::activeTime), field::saved("inactiveTime", &C::inactiveTime),
                          field::copied(&C::active), field::copied(&C::timer));
    return &table;
}

void Component_UFO::onAttach()
{
    Component::onAttach();
    active = false;
    activeTime = inactiveTime = 1.0f;
    timer = 0.0f;
}

void Component_UFO::update(float dt)
{
    auto* chipper = owner != nullptr ? dynamic_cast<Component_Chipper*>(owner->getComponent(UFO_CHIPPER)) : nullptr;
    // Without a Chipper the timer stands still too, so a phase resumes where it stopped.
    if (chipper == nullptr) return;
    timer += dt;
    if (active && timer >= activeTime) {
        chipper->stopBeam();
        active = false;
        timer = 0.0f;
    } else if (!active && timer >= inactiveTime) {
        // The angle is set before every start, so a change made to it in between does not carry
        // over into the next beam.
        chipper->angle = -1.5707964f;
        chipper->startBeam();
        active = true;
        // Time beyond the phase is dropped, and one long step switches only once.
        timer = 0.0f;
    }
}
