#pragma once

#include <string>

#include "entities/Component.h"

// Small components that end an entity's life, or a particle's, on a condition.

// Drowns its entity when it stays covered too long: after "maxDrownTime" seconds submerged
// the first "Drown" hit, then one every "respiteTime" seconds; an entity without a defense
// component is removed instead. Air comes back 2.4 times as fast as it goes.
class Component_Drown : public Component {
public:
    void onAttach() override;
    void update(float dt) override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    // Whether the covered part of the box (see the definition) counts as submerged now.
    bool isSubmerged() const;
    void recoverAir(float seconds);

    bool controlled = false;
    float maxDrownTime = 99999.0f;
    float currentDrownTime = 0.0f;
    float respiteTime = 1.0f;
    float percentage = 0.0f;
    bool drowning = false;
    bool inversed = false;

private:
    void showAir() const;
};

// Removed ("erased") when the player's eraser touches a cell of its box.
class Component_Erase : public Component {
public:
    void onAttach() override;
    void onEntityEvent(const EntityEvent& event) override;
};

// Removed ("finished") when its "time" has run out.
class Component_EraseTimer : public Component {
public:
    void update(float dt) override;
    const FieldTable* fieldTable() const override;

    float time = 0.0f;
};

// Dies when it collides with the edge of the world on one of the chosen sides, unless it is
// invulnerable at that moment.
class Component_KillByBounds : public Component {
public:
    void onAttach() override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    bool killByLeft = false;
    bool killByRight = false;
    bool killByUp = false;
    bool killByDown = false;
};

// Removed ("died") when its animation (or any, with no "animID") ends.
class Component_DestroyAfterAnimation : public Component {
public:
    void onAttach() override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;
    void setAnimID(const std::string& name) { animID = name; }

    std::string animID;
};

// Removes every particle its entity collides with.
class Component_DestroyParticles : public Component {
public:
    void onAttach() override;
    void onEntityEvent(const EntityEvent& event) override;
};
