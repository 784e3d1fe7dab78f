#pragma once

#include <vector>

#include "entities/Component.h"

class Component_Controllable;

// Lets the player's character board vehicles ("VehicleDriver"). While the player controls the
// character and vehicles exist it looks for a living vehicle its box overlaps and gets in;
// after being thrown out it waits ejectTime seconds before it may board again.
class Component_VehicleDriver : public Component {
public:
    static constexpr float NOT_WAITING = -1.0f;

    const FieldTable* fieldTable() const override;
    void onAttach() override;
    void onDetach() override;
    void update(float dt) override;
    void onEntityEvent(const EntityEvent& event) override;

    // The entity's "VehicleDriver", or null.
    static Component_VehicleDriver* get(const Entity* entity);

    // A vehicle it may board (each once).
    void addVehicle(Entity* vehicle);
    // Thrown out of a vehicle at (x, y): waits before boarding again.
    void onEjected(float x, float y);

    const std::vector<Entity*>& getVehicles() const { return vehicles; }
    bool isWaiting() const { return state == State::Waiting; }
    bool isSearching() const { return state == State::Searching; }

    float timer = NOT_WAITING;
    float ejectTime = 4.0f;

private:
    enum class State { None, Searching, Waiting };

    void onBoardReady();
    void dropVehicles();
    // The board's vehicles, listened to for their removal.
    void collectVehicles();
    void refreshEnabled();
    bool isControlled() const;
    void search();
    void wait(float dt);

    Component_Controllable* controllable = nullptr;
    std::vector<Entity*> vehicles;
    State state = State::None;
};
