#pragma once

#include <cstdint>
#include <string>

#include "entities/Component.h"

// The maze-chase player's movement ("PacmanMotion"): it runs on in its direction, keeps the
// direction the player holds as a queued turn, takes the turn on the first step in which the
// way is free (snapping the body onto whole cells across its new axis), drives the physics
// velocity, picks the walk animation and dies on "Void". Paused until control starts.
class Component_PacmanMotion : public Component {
public:
    void onAttach() override;
    void update(float dt) override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    // The walk animation of the direction.
    void updateAnimation();

    // Plays the animation looping at the current frame rate when the entity's Render has its
    // first frame (name + "0") and the Animation component is not playing it already.
    static void playLoopOnce(Entity* entity, const std::string& name);
    static Component_PacmanMotion* of(const Entity* entity);

    int32_t dirX = 1;
    int32_t dirY = 0;
    int32_t nextDirX = 1;
    int32_t nextDirY = 0;
    float speed = 1.0f;
    bool paused = true;
};
