#pragma once

#include "entities/Component.h"

class Component_Render;
class VelocitySource;

// Mirrors its entity's sprite whenever the horizontal velocity of its "Physics" changes sign:
// starting to move right shows "positiveVelFlipX", starting to move left its opposite. A
// velocity that stays on one side, or drops to 0, flips nothing.
class Component_VelocityFlipX : public Component {
public:
    const FieldTable* fieldTable() const override;
    void onAttach() override;
    void update(float dt) override;
    void onDetach() override;
    void onEntityEvent(const EntityEvent& event) override;

    bool positiveVelFlipX = false;
    float previousX = 0.0f;
    float previousY = 0.0f;

private:
    void lookUpParts();
    // The target finds its own parts when it has none yet.
    static void copyParts(const Component_VelocityFlipX& from, Component_VelocityFlipX& to);

    const VelocitySource* physics = nullptr;
    Component_Render* render = nullptr;
};
