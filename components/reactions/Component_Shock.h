#pragma once

#include <cstdint>

#include "entities/Component.h"

// Lets its entity be electrocuted by an "Electro" spark in its body or an electron head in
// "Metal" beside it. A creature with a defence takes "damage" (kind "Shock") every step while
// that lasts; anything else runs the shared damage mask to its end ("shockFrameRate" seconds
// per frame), stays "persistence" seconds, tells the story "Shocked_" + its type and leaves.
class Component_Shock : public Component {
public:
    const FieldTable* fieldTable() const override;
    void onAttach() override;
    void update(float dt) override;
    void onEntityEvent(const EntityEvent& event) override;

    // A spark in the body, or a live metal cell in it or around it, this step.
    bool isShocked() const;

    float damage = 0.2f;
    float persistence = 0.0f;
    bool shocking = false;
    bool shocked = false;
    int32_t shockFrame = 0;
    float shockFrameTime = 0.15f;
    float shockFrameRate = 0.15f;
};
