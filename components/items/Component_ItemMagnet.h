#pragma once

#include "entities/Component.h"

// Pulls every MAGNETIC entity on the board towards its entity's centre for a while, by an
// inverse-square step (attraction² / distance² × dt cells per update, no range limit). The
// player's control switches it on when the arcade gauge fills.
class Component_ItemMagnet : public Component {
public:
    void onAttach() override;
    void update(float dt) override;
    const FieldTable* fieldTable() const override;

    // Runs for duration seconds with this attraction (in cells).
    void activate(float duration, float attraction);
    void pull(float dt);
    bool isRunning() const { return remainingTime > 0.0f; }

    float remainingTime = 0.0f;
    float magnetTime = 0.0f;
    // Kept squared; read and written as the plain number.
    float attractionSquared = 0.0f;
    float activationAttractionSquared = 0.0f;
    bool activated = false;
};
