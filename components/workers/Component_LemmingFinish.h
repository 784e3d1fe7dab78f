#pragma once

#include <cstdint>

#include "elements/ElementSound.h"
#include "entities/Component.h"
#include "math/Vec2.h"

class ParticleGrid;

// A worker finish door (component "LemmingFinish"): each step it takes in the workers standing
// in its doorway, makes them finish and plays its arrival animation and sound. In the editor it
// waits, disabled, for the play test.
class Component_LemmingFinish : public Component {
public:
    void onAttach() override;
    void update(float dt) override;
    void onDetach() override;
    void onEntityEvent(const EntityEvent& event) override;

    int32_t getArrivals() const { return arrivals; }

private:
    StringHash workerType{"Lemming"};
    ParticleGrid* grid = nullptr;
    int32_t arrivals = 0;
    cocos2d::Vec2 doorOffset{0.0f, 0.0f};
    ElementSound arriveSound;
};
