#pragma once

#include "components/body/Component_ControlByOtherEntity.h"
#include "elements/ElementSound.h"
#include "entities/Component.h"

// A building dropped into the world falls and builds itself once it lands on solid ground: it
// plays "Build" with a building sound and then shows its "Idle" frame for good. It dies in
// "Void" except while it builds.
class Component_Building : public Component {
public:
    const FieldTable* fieldTable() const override;
    bool deserialize(const qz::tools::JSONNode* json) override;
    void onAttach() override;
    void onEntityEvent(const EntityEvent& event) override;

    bool isBuilding() const { return building; }
    bool isBuilt() const { return built; }

private:
    void onLanding(const EventCollision& hit);
    void startBuilding();
    void finishBuilding();
    void showIdle();

    bool building = false;
    bool built = false;
    ElementSound buildSound;
};

// While another entity carries the building, its building logic, physics, gravity and
// collision response are off.
class Component_BuildingControlByOther : public Component_ControlByOtherEntity {
public:
    void startControlBy(Entity* by) override;
    void stopControlBy(Entity* by) override;
};
