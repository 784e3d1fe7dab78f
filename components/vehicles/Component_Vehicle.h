#pragma once

#include "components/control/ControlSeams.h"
#include "components/items/Component_Item.h"
#include "entities/Component.h"
#include "math/Vec2.h"

// Makes its entity drivable ("Vehicle"). It holds at most one driver: a pooled copy of the
// character that boarded, kept off the board while it drives. Boarding hands the player's
// control to the vehicle; ejecting puts a fresh copy of the driver back beside the vehicle,
// hands control back and throws the driver clear. A vehicle killed while driven lets its driver
// out first. The driver is saved whole inside the vehicle's save.
class Component_Vehicle : public Component, public VehicleIdle, public DriverSeat {
public:
    // A saved driver nested deeper than this in vehicles inside vehicles is not read.
    static constexpr int MAX_DRIVER_NESTING = 4;

    ~Component_Vehicle() override;
    const FieldTable* fieldTable() const override;
    bool deserialize(const qz::tools::JSONNode* json) override;
    void onAttach() override;
    void onDetach() override;
    void onEntityEvent(const EntityEvent& event) override;

    // The entity's "Vehicle", or null.
    static Component_Vehicle* get(const Entity* entity);

    Entity* getDriver() const override { return driver; }
    bool hasDriver() const { return driver != nullptr; }
    // The entity gets inside: a pooled copy of it drives, the entity leaves the board.
    void enter(Entity* entity);
    // The driver gets out (only while one is inside).
    void ejectDriver();
    // ejectDriver, then the vehicle idles. What every eject button does.
    void ejectDriverAndIdle();
    void goIdle() override { ejectDriverAndIdle(); }
    void setEjectVelocity(float x, float y) { ejectVelocity.set(x, y); }
    const cocos2d::Vec2& getEjectVelocity() const { return ejectVelocity; }

    // How many vehicles deep the driver save nests (a driver that is itself a driven vehicle
    // counts again), counted without recursion; stops counting past limit.
    static int driverNesting(const qz::tools::JSONNode* driverNode, int limit);

private:
    void onBoardReady();
    void releaseDriver();
    void setControllableEnabled(bool on);
    void playEnterSound() const;
    // Where the ejected entity goes: on top of the vehicle, or centred on it when the vehicle's
    // cells are blocked for it or reach the edge of the grid.
    void placeEjected(Entity* ejected) const;
    void endEnterAnimation();
    static void copyDriver(const Component_Vehicle& from, Component_Vehicle& to);

    Entity* driver = nullptr;
    cocos2d::Vec2 ejectVelocity{0.0f, 0.0f};
    bool watchingEnterAnimation = false;
};
