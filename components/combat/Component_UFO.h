#pragma once

#include "entities/Component.h"

// A flying saucer's beam timer ("UFO"): the entity's catching beam ("Chipper") points straight
// down and is on for "activeTime" seconds, then off for "inactiveTime" seconds, for ever,
// starting with the off phase. Without a Chipper nothing happens.
class Component_UFO : public Component {
public:
    void onAttach() override;
    void update(float dt) override;
    const FieldTable* fieldTable() const override;

    bool isBeaming() const { return active; }

    float activeTime = 1.0f;
    float inactiveTime = 1.0f;

private:
    bool active = false;
    float timer = 0.0f;
};
