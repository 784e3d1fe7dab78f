#pragma once

#include "entities/Component.h"

// Lets natural disasters wear its entity away: they add erosion (erode), which shows on the
// shared damage mask in proportion to "getErodedErosion"; past that limit the entity is
// eroded, stays "persistence" seconds and leaves (cause "died"). It never reads cells itself.
class Component_Eroded : public Component {
public:
    const FieldTable* fieldTable() const override;
    void onAttach() override;
    void update(float dt) override;

    void erode(float amount);
    // Erodes by the board's current step time.
    void erodeByStep();
    // Shows the mask frame of the erosion reached, never stepping back what the mask shows.
    void refreshMask();
    // The entity's "Eroded" component; null when it cannot be eroded.
    static Component_Eroded* getFrom(const Entity* entity);

    float erosion = 0.0f;
    float getErodedErosion = 1.0f;
    bool eroded = false;
    float persistence = 1.0f;
};
