#pragma once

#include "entities/Component.h"

// A box that opens when the player's character comes near and closes when it goes away: it
// plays "Open" once when a controlled entity's box centre comes within a squared distance of
// 550 cells of its own, "Close" once when none is left there, and holds "OpenedIdle" or
// "ClosedIdle" looping in between (when its sprite sheet has them). It changes nothing else.
class Component_Lotto : public Component {
public:
    static constexpr float NEAR_DISTANCE_SQUARED = 550.0f;

    const FieldTable* fieldTable() const override;
    void onAttach() override;
    void update(float dt) override;
    void onEntityEvent(const EntityEvent& event) override;

    // Whether an entity the player controls has its centre within the circle.
    bool isPlayerNear() const;

    bool playerDetected = false;

private:
    void playOnce(const char* name);
};
