#pragma once

#include "entities/Component.h"

class Particle;

// A one-shot lightning strike: on its first step a bolt comes down from the top of the world
// to the entity's centre, stopped by the first entity (not an open door) or cell that is not
// empty or gas in its way. It kills what it hits (kind "Lightning"), bursts into fire there
// and removes its own entity.
class Component_Lightning : public Component {
public:
    // What a trace found: the point the bolt ends at (cells), and the entity or cell there.
    struct Hit {
        float x = 0.0f;
        float y = 0.0f;
        Entity* entity = nullptr;
        Particle* particle = nullptr;
    };

    void update(float dt) override;

    // The straight trace down from (startX, startY) toward (targetX, targetY), which share
    // their column.
    Hit trace(float startX, float startY, float targetX, float targetY) const;
};
