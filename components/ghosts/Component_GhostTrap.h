#pragma once

#include <cstdint>
#include <memory>

#include "components/movers/SteeringBehaviour.h"
#include "elements/ElementSound.h"
#include "entities/Component.h"

// The floor trap of the ghost hunt ("GhostTrap"). A trappable ghost that its "Trap" sensor
// notices is taken over and pulled toward the trap's mouth; while it holds one, the catching
// beam may drag that ghost over the trap (its "RayKillZone" marks it as a kill zone), and
// after a second there the beam finishes the ghost. A ghost held longer than `trappedTime`
// breaks free and the trap switches itself off for `reenableTime`. Animations "Idle",
// "Killing", "Disabled", "DisabledToIdle"; sound hook "on_reenable" (the held ghost's
// "on_trapped" plays on capture).
class Component_GhostTrap : public Component {
public:
    enum class State : int32_t { Idle, Holding, Off, Searching, ReturnToIdle };

    ~Component_GhostTrap() override;

    const FieldTable* fieldTable() const override;
    void onAttach() override;
    void update(float dt) override;
    void onDetach() override;
    void onEntityEvent(const EntityEvent& event) override;

    // Whether a trap may take the entity: not dead, and a small ghost or a boss hand that no
    // trap holds (a hand only while it is not attacking, that is without RAY_IGNORE).
    static bool isTrappable(const Entity& entity);

    State getState() const { return state; }
    Entity* getHeld() const { return held; }
    const SteeringBehaviour* getPull() const { return pull.get(); }

    float timer = 0.0f;
    float trappedTime = 1.0f;
    float reenableTime = 1.0f;
    float trapVerticalOffset = 0.5f;
    State state = State::Idle;

private:
    void stepHolding(float dt);
    void stepOff(float dt);
    void stepSearching(float dt);
    void capture(Entity* ghost, float time);
    void release();
    // Stops holding without telling the ghost anything.
    void forget();
    void switchOff();
    void becomeReady();
    void setKillZone(bool on);
    bool heldInsideSensor() const;

    std::unique_ptr<SteeringBehaviour> pull;
    Entity* held = nullptr;
    ElementSound reenableSound;
    ElementSound trappedSound;
};
