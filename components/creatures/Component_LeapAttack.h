#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "elements/ElementSound.h"
#include "entities/Component.h"

class Component_Animal;
class Component_Motion;
class Component_Render;
class Component_Sensor;

// Makes a creature pounce: on the ground it watches its "sensorID" sensor, and once that
// senses an entity of another type it leaps toward the side it faces, hurting each entity of
// another type its damage sensor touches once per leap. The creature's brain and locomotion
// rest during the leap.
class Component_LeapAttack : public Component {
public:
    enum class State : int32_t { None = -1, Waiting = 0, Leaping = 1 };

    bool deserialize(const qz::tools::JSONNode* json) override;
    void onAttach() override;
    void update(float dt) override;
    void onDetach() override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    State getState() const { return state; }
    void startLeap();
    void enterWaiting();

    State state = State::None;
    std::string attackID = "LeapAttack";
    std::string sensorID = "Leap";
    std::string damageSensorID = "LeapDamage";
    std::string animID = "Leap";
    float forceX = 2.0f;
    float forceY = 4.0f;
    bool airborne = false;
    int32_t damage = 1;

private:
    void wait();
    void leap();
    bool flipped() const;

    Component_Render* render = nullptr;
    Component_Sensor* sensor = nullptr;
    Component_Sensor* damageSensor = nullptr;
    Component_Motion* motion = nullptr;
    Component_Animal* animal = nullptr;
    ElementSound leapSound;
    std::set<Entity*> hitEntities;
};
