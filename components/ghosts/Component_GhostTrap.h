#pragma once

#include <cstdint>
#include <memory>

#include "components/movers/SteeringBehaviour.h"
#include "elements/ElementSound.h"
#include "entities/Component.h"

// The floor trap of the ghost hunt ("GhostTrap"). A trappable ghost that its "Trap" sensor
// notices is taken over and pulled toward the trap's mouth; while it holds one, the catching
// beam may drag that ghost over the trap (its "RayKillZone" marks it as a kill zone), and
// after a second there the beam finishes the ghost. After `trappedTime` a ghost that has sunk
// into the mouth is finished by the trap itself (its score given, as the beam gives it); one
// still on its way down breaks free. Either way the trap then switches itself off for
// `reenableTime`. Animations "Idle", "Killing", "Disabled", "DisabledToIdle"; sound hook
// "on_reenable" (the held ghost's "on_trapped" plays on capture).
class Component_GhostTrap : public Component {
public:
    enum class State : int32_t { Idle, Holding, Off, Searching, ReturnToIdle };

    // How near the mouth a held ghost's middle is once it has sunk in (cells).
    static constexpr float SUNK_IN_DISTANCE = 1.5f;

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
    // The point the trap pulls its ghost to, and whether the held ghost has reached it.
    cocos2d::Vec2 mouth() const;
    bool sunkIn() const;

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
    // The pull toward the mouth, for the held ghost.
    void pullIn();
    void release();
    // The sunk-in ghost killed by the trap, its score given.
    void finish();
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
