#pragma once

#include <vector>

#include "entities/Component.h"
#include "math/Vec2.h"

class Component_Physics;

// Adds a fixed list of velocity increments to its entity's Physics velocity at every step
// (per step, whatever the step time).
class Component_Forces : public Component {
public:
    const FieldTable* fieldTable() const override;
    void onAttach() override;
    void update(float dt) override;
    void onDetach() override;
    void onEntityEvent(const EntityEvent& event) override;

    std::vector<cocos2d::Vec2> forces;

private:
    void lookUpPhysics();

    Component_Physics* physics = nullptr;
};
