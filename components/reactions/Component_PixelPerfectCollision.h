#pragma once

#include "entities/Component.h"

// Eats its entity away exactly where its picture is: every step each opaque pixel of the
// current frames of the entity's Render components that lies over an "Acid" cell sends the
// entity a "RemoveRequest" for that cell (the erase component decides what goes).
class Component_PixelPerfectCollision : public Component {
public:
    void update(float dt) override;

    // How many requests the last update sent (benchmarks and tests).
    uint32_t getLastRequestCount() const { return lastRequests; }

private:
    uint32_t lastRequests = 0;
    bool reportedNoRender = false;
};
