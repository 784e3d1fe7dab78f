#pragma once

#include "elements/ElementSound.h"
#include "entities/Component.h"

// A lava creature: it floats in its pool of "Lava", waits, leaps straight up to its nest
// height and falls back; landed outside lava it suffocates and, after a while, takes "Drown"
// damage every step until it dies or gets back into lava.
class Component_Fireling : public Component {
public:
    // The counters advance by this much per entity step, whatever the step time.
    static constexpr float STEP = 0.055f;

    void onAttach() override;
    void update(float dt) override;
    void onDetach() override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    // At least 70 % of the cells under the body hold "Lava" (never for a body of no area).
    bool isInLava() const;
    void updateAnimation();

    float startY = -1.0f;
    float waitTime = 0.0f;
    float waitCount = 0.0f;
    bool hasNest = false;
    bool soffocating = false;
    float soffocatingCount = 0.0f;
    float soffocatingTime = 1.0f;

private:
    ElementSound jumpSound;
};
