#pragma once

#include "entities/Component.h"

// Mirrors every picture of its entity each time the entity is tapped.
class Component_FlipOnTap : public Component {
public:
    void onAttach() override;
    void onEntityEvent(const EntityEvent& event) override;
};
