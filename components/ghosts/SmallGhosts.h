#pragma once

#include <cstdint>
#include <memory>

#include "components/ghosts/GhostHolders.h"
#include "components/movers/SteeringBehaviour.h"
#include "entities/Component_StateMachine.h"

// The small ghosts of the ghost hunt. Each can be held by a ghost trap and by the catching
// beam at once ("ContolledByOtherEntity"); it shows "Captured" while anything holds it,
// "OverKillZone" while the beam holds it over a trap, and goes back to its own ways only when
// both have let go.

// A ghost that patrols back and forth ("Wraith", with "MovementH" and "AttackOnEnter") and
// can be stunned ("Stun"). It patrols at the height it first flew at: let go lower down (by a
// trap it broke free of, or by the beam near the floor), it floats back up to that height as
// it patrols on, out of the floor it was left in.
class Component_Wraith : public Component, public TrappableGhost {
public:
    void onAttach() override;
    void update(float dt) override;
    void onDetach() override;
    void onEntityEvent(const EntityEvent& event) override;
    bool isHeldByTrap() const override { return holders.heldByTrap(); }

    const GhostHolders& getHolders() const { return holders; }
    float getStunTime() const { return stunTime; }
    // The height it patrols at (below 0 until its first free step).
    float getPatrolHeight() const { return patrolHeight; }

    // How fast it floats back up (cells a second).
    static constexpr float RISE_SPEED = 6.0f;

private:
    void held(Entity* controller);
    void letGo();
    void stop(float friction, bool setFriction);
    void patrol();
    void riseToPatrolHeight(float dt);

    GhostHolders holders;
    float stunTime = 0.0f;
    float patrolHeight = -1.0f;
};

// A ghost that stands by its "Sign" ("Slimer"); held, it hides the sign's bubbles.
class Component_Slimer : public Component, public TrappableGhost {
public:
    void onAttach() override;
    void onDetach() override;
    void onEntityEvent(const EntityEvent& event) override;
    bool isHeldByTrap() const override { return holders.heldByTrap(); }

    const GhostHolders& getHolders() const { return holders; }

private:
    void letGo();

    GhostHolders holders;
};

// A ghost that drifts about ("RandomFly"), notices a victim ("Close"), chases it ("Pursue")
// and attacks it with its "Attack" when its sensor reports it ("MiniMayhem").
class Component_MiniMayhem : public Component_StateMachine, public TrappableGhost {
public:
    class Pursue : public State {
    public:
        using State::State;
        static int32_t stateId();
        int32_t id() const override { return stateId(); }
        void enter() override;
        void exit() override;
        void update(float dt) override;

        Arrive steering;
    };

    ~Component_MiniMayhem() override;

    const FieldTable* fieldTable() const override;
    void onAttach() override;
    void update(float dt) override;
    void onDetach() override;
    void onEntityEvent(const EntityEvent& event) override;
    void onStateCallback(int32_t number) override;
    bool isHeldByTrap() const override { return holders.heldByTrap(); }

    Entity* getTarget() const { return target; }
    const GhostHolders& getHolders() const { return holders; }
    Pursue* getPursue() const;

    // Drifts again: "Idle", state "Close", "RandomFly" on.
    void goIdle();
    // The close callback: the entity becomes the target and the chase starts.
    void engage(Entity* victim);

    int32_t targetId = 0;

private:
    void setTarget(Entity* victim);
    void dropTarget();
    void giveUp();
    void attackIfSensed(Entity* sensed);
    void afterAttack();
    void held(Entity* controller);
    void letGo();
    void afterLoad(LoadState* load);
    void setRandomFly(bool on);
    void stopMoving();

    Entity* target = nullptr;
    GhostHolders holders;
    float lastDt = 1.0f / 60.0f;
};
