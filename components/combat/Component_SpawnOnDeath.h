#pragma once

#include <cstdint>

#include "entities/Component.h"
#include "foundation/StringHash.h"

// Things scattered around the centre when the entity goes ("SpawnOnDeath"): "amount" entities
// of "entityType" or particles of "particleType" within "radius" cells. It fires once (the
// "spawned" flag is saved) on the same triggers as ExplodeOnDeath.
class Component_SpawnOnDeath : public Component {
public:
    void onAttach() override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    void spawn();

    int32_t amount = 0;
    int32_t radius = 0;
    StringHash particleType{""};
    StringHash entityType{""};
    bool spawned = false;
};
