#pragma once

#include "entities/Component.h"
#include "entities/EntityEvents.h"

// The smallest real component: on a collision with an ACTIVABLE entity it sends that
// entity "Activated" carrying its own entity.
class Component_Activator : public Component {
public:
    void onAttach() override;
    void onEntityEvent(const EntityEvent& event) override;

private:
    EventActivated record;
};
