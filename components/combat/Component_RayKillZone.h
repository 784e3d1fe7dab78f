#pragma once

#include "entities/Component.h"

// The marker of a kill zone ("RayKillZone"): its entity, of type "GhostTrap", is a kill zone
// for a ray launcher's held entity while the component is enabled. It has nothing to save.
class Component_RayKillZone : public Component {
public:
    bool isSaved() const override { return false; }
};
