/*
 * Listens for taps on its entity and toggles the horizontal flip of its Render components.
 */
#include "components/devices/Component_FlipOnTap.h"

#include "entities/Component_Render.h"
#include "entities/Entity.h"

namespace {

const StringHash FLIP_RENDER("Render");

} // namespace

void Component_FlipOnTap::onAttach()
{
    Component::onAttach();
    if (owner != nullptr) owner->addListener(this, entity_events::Tap);
}

void Component_FlipOnTap::onEntityEvent(const EntityEvent& event)
{
    if (!event.is(entity_events::Tap) || owner == nullptr) return;
    for (Component* component : owner->getComponents(FLIP_RENDER)) {
        // Each picture is toggled from its own state, so pictures that start out mirrored
        // differently stay different, and a second tap restores them.
        if (auto* render = dynamic_cast<Component_Render*>(component)) render->setFlipX(!render->getFlipX());
    }
}
