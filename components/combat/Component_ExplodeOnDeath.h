#pragma once

#include <cstdint>
#include <string>

#include "entities/Component.h"

// Explosions inside the body when the entity goes ("ExplodeOnDeath"): "amount" blasts of
// radius "force" at random cells of its box, each with a flash of the "explosions" sprites
// lasting "explosionTime", and the "on_explode" sound. It fires once: on a removal other than
// erasing ("erased", "arbitrary") or when the entity starts burning.
class Component_ExplodeOnDeath : public Component {
public:
    void onAttach() override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    void explode();
    // The death effects' trigger: "Removed" for a cause other than "erased" and "arbitrary",
    // or "Burning".
    static bool isTrigger(const EntityEvent& event);
    bool hasExploded() const { return exploded; }

    int32_t force = 0;
    int32_t amount = 0;
    float explosionTime = 0.0f;

private:
    bool exploded = false;
    std::string explodeSound;
};
