#pragma once

#include <functional>

#include "components/movers/SteeringBehaviour.h"
#include "entities/EntityRef.h"

class Entity;

// What every ghost that a trap or a catching beam can hold keeps: who holds it. A holder is
// the entity named by "ContolledByOtherEntity": a "GhostTrap" fills the trap reference, any
// other (the beam's carrier) the other one. A reference whose entity goes clears itself and
// runs the ghost's let-go step, as if that holder had let go.
class GhostHolders {
public:
    // Called with the reference that went empty because its entity was removed.
    void setOnLost(std::function<void()> lost);

    // Files the controller in the matching reference.
    void take(Entity* controller);
    // Empties the reference matching the controller's type.
    void letGoByType(Entity* controller);
    // Empties the trap reference when the controller is the entity it holds, else the other.
    void letGoByIdentity(Entity* controller);
    void clear();

    bool both() const { return trap.get() != nullptr && other.get() != nullptr; }
    bool any() const { return trap.get() != nullptr || other.get() != nullptr; }
    bool heldByTrap() const { return trap.get() != nullptr; }
    static bool isTrap(const Entity* controller);

    EntityRef trap;
    EntityRef other;
};

// The common face of the trappable ghosts: the trap asks whether a trap holds one already.
class TrappableGhost {
public:
    virtual ~TrappableGhost() = default;
    virtual bool isHeldByTrap() const = 0;
};

// A steering that leaves the velocity alone (the trap's pull while the beam moves the ghost).
class NullSteer : public SteeringBehaviour {
public:
    void steer(float) override {}
};

// The controller an "ContolledByOtherEntity" names (always an entity in this game).
Entity* controllerOf(const EntityEvent& event, bool& taken);
