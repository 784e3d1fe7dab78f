#pragma once

#include <cstdint>

#include "entities/Component.h"
#include "foundation/StringHash.h"

// Heals what its entity senses ("Heal"): every time the entity's sensor of the given id
// senses an entity with a "Defense", that entity gains the amount (up to its maximum) and
// shows the healing effect.
class Component_Heal : public Component {
public:
    void onAttach() override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    StringHash sensorID{""};
    int32_t amount = 0;
};
