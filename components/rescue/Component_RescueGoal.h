#pragma once

#include <string>
#include <vector>

#include "entities/Component.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/StringHash.h"

// The goal survivors are brought to (components "RescueGoal" and "RescueTruck", one kind for
// both). Its sensor "targetDetectArea" tells which entity types it takes; each survivor it
// senses counts as arrived at the level's "SurvivorManager" condition and leaves the level. It
// only senses while the player controls something and survivors of its types are still on the
// board. With "admitSeconds" it takes them in one at a time, that long apart: those that come
// up together go in one after another, each counted as it goes (the others are sensed again).
class Component_RescueGoal : public Component, public qz::tools::GlobalListener {
public:
    const FieldTable* fieldTable() const override;
    void onAttach() override;
    void update(float dt) override;
    void onDetach() override;
    void onEntityEvent(const EntityEvent& event) override;
    void onEvent(const std::string& name, const qz::tools::Any& data) override;

    // The entity's "RescueGoal" component, else its "RescueTruck" component, else null.
    static Component_RescueGoal* get(const Entity* entity);
    // The types of the "targetDetectArea" sensor's "HasAnyType" test; empty for any other
    // test or without that sensor.
    std::vector<StringHash> getDetectTypes() const;
    // The sensed entity is taken home when it is a survivor.
    void rescue(Entity* entity);

private:
    bool survivorsOnBoard() const;
    void setSensing(bool on);

    StringHash survivorType{"Survivor"};
    float admitSeconds = 0.0f;
    // Seconds until it takes the next one in.
    float admitWait = 0.0f;
};
