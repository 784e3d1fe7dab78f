#pragma once

#include <cstdint>
#include <string>

#include "elements/ElementSound.h"
#include "entities/Component.h"
#include "foundation/Vector2.h"

class Component_Motion;
class ParticleGrid;

// A plant eater's grazing ("DinoPasture"). While it searches, the entity wanders under its
// "Animal"; as soon as "Mud" lies under its feet (or its "DetectVegetal" sensor senses an
// entity) it fixes a range of columns, walks to a random column of it, plays its pasture
// animation one to three times, walks on, and so on. Disabling it hands the entity back;
// enabling it again restarts the search.
class Component_DinoPasture : public Component {
public:
    static const StringHash TYPE_NAME;
    enum State : int32_t { Searching = 0, Walking = 1, Grazing = 2 };

    const FieldTable* fieldTable() const override;
    void onAttach() override;
    void onDetach() override;
    void update(float dt) override;
    void onEnabledChanged() override;
    void onEntityEvent(const EntityEvent& event) override;

    static Component_DinoPasture* get(const Entity* entity);
    // The "Mud" under the entity's feet; true (with from and to set) when found.
    bool findGround();
    void startWalk();
    void arrive();
    void grazeOnce();

    int32_t state = Searching;
    int32_t from = 1000000;
    int32_t to = -1;
    float pastureXDestination = -1.0f;
    int32_t pastureAnimCount = -1;
    float playSoundChance = 1.0f;
    std::string pastureAnimation;
    int32_t boardWidth = 1;

private:
    bool isMud(int32_t column, int32_t row) const;
    void lookUp();

    Component_Motion* motion = nullptr;
    Component* animal = nullptr;
    ParticleGrid* grid = nullptr;
    ElementSound pastureSound;
};
