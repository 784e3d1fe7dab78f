#pragma once

#include <functional>

#include "entities/CategoryMask.h"
#include "entities/Component.h"
#include "math/Vec2.h"

// Pushes the entities its entity's sensor senses: on "Sensed" from the sensor named sensorID,
// an entity of another type with any of the categories is moved by pushForce through its own
// "Physics" (so its collision listeners clip the push). Entities without Physics stay.
class Component_Push : public Component {
public:
    // What a sensed entity at a position is moved by, given the push force.
    using ForceFunction = std::function<cocos2d::Vec2(const cocos2d::Vec2& position, const cocos2d::Vec2& force)>;

    bool deserialize(const qz::tools::JSONNode* json) override;
    void onAttach() override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    cocos2d::Vec2 pushForce;
    StringHash sensorID{""};
    CategoryMask categories;
    ForceFunction force;
};
