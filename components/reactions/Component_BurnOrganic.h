#pragma once

#include "entities/Component.h"

// Burning for plants: enough hot cells in the contact box set the plant on fire, its "Grow"
// animation plays backwards while it spreads fire, and when that animation ends the plant is
// burnt and leaves "persistence" seconds later. No mask, no dousing, no damage.
class Component_BurnOrganic : public Component {
public:
    void onAttach() override;
    void update(float dt) override;
    void onEntityEvent(const EntityEvent& event) override;
    void onEnabledChanged() override {}
    const FieldTable* fieldTable() const override;

    float temperature = 0.0f;
    float percentage = 0.0f;
    float persistence = 0.0f;
    float fireChance = 0.0f;
    bool burning = false;
    bool burnt = false;

private:
    bool removalAsked = false;
};
