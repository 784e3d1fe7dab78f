#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "entities/Component.h"
#include "entities/Entity.h"
#include "entities/LifeInterfaces.h"
#include "math/Vec2.h"

class Particle;
class ParticleGrid;
class ParticlePredicate;

// Gives an entity a velocity, gravity and horizontal friction, and moves its box through the
// cells and among the other entities one axis at a time. It only reports contacts: each
// contact of a pass is a "Collision" event sent to its own entity, whose listeners shorten
// the pass's displacement before the body moves by what is left. Velocities are in cells per
// 1/24 s; a step moves the body by velocity x frame factor (min(2, 24 x step time)).
//
// A body may overlap a cell by up to 0.2 on any side before the cell counts. Sweeps allocate
// nothing: each nesting depth of dispatch has its own records (128 per axis), so a listener
// may sweep or move this or another body while the outer records are still being sent.
class Component_Physics : public Component, public VelocitySource, public PhysicsControl {
public:
    // The contacts of one sweep, in order; valid until the next sweep on the same axis at the
    // same dispatch depth.
    using Records = std::vector<EventCollision*>;
    static constexpr std::size_t RECORDS_PER_SWEEP = 128;
    // The overlap a body may have with a cell before the cell counts.
    static constexpr float MARGIN = 0.2f;

    Component_Physics();
    ~Component_Physics() override;

    bool deserialize(const qz::tools::JSONNode* json) override;
    void onAttach() override;
    // The step. Skipped when the frame factor is not above 0.
    void update(float dt) override;
    // Copies the settings and the velocity state; the target keeps its own obstacle test
    // when it has one, else takes a clone of this one.
    const FieldTable* fieldTable() const override;

    const Records& sweepX(float dx);
    const Records& sweepY(float dy);
    // Whether moving by (dx, dy) meets a blocking cell or a solid side of an entity. Sends
    // nothing. The world's edge stops a query downward, not sideways or upward.
    bool isBlocked(float dx, float dy) const;
    // Moves the body by up to (dx, dy) now: both passes with their contacts, without gravity,
    // friction, frame factor or climbing. The velocity is left as it was.
    void moveBy(float dx, float dy);
    // The obstacle test on the particle (null for an empty cell) entering in (dx, dy); with
    // the flag, the elements of jumpThrough never block.
    bool isObstacle(const Particle* particle, int32_t dx, int32_t dy, bool honourJumpThrough) const;
    float getGravityStep() const;
    const ParticlePredicate* getParticleObstacleTest() const { return obstacleTest.get(); }
    // Deletes the obstacle test and installs the default one (elements that are "Solid" or
    // "PhysicsCollides").
    void resetParticleObstacleTest();
    // The cells the horizontal sweep examines for velocity.x (times the frame factor when
    // scaled): start column, first row, end column, last row, in sweep order.
    void getSweepCellsX(bool scaled, int32_t out[4]) const;

    // VelocitySource
    float getVelocityX() const override { return velocity.x; }
    float getVelocityY() const override { return velocity.y; }
    // PhysicsControl
    void setVelocity(float vx, float vy) override { velocity.set(vx, vy); }
    void setVelocityX(float vx) override { velocity.x = vx; }
    void setPendingVelocity(float vx, float vy) override;
    void setGravityEnabled(bool on) override { gravityEnabled = on; }

    // The frame factor of a step time, min(2, 24 x dt), and the one of the step running now
    // (the last step time a body component was given).
    static float frameFactorFor(float dt);
    static float currentFrameFactor();
    static void noteStepTime(float dt);

    // ---- settings and state (read and written directly by other components)
    std::vector<StringHash> jumpThrough;
    cocos2d::Vec2 velocity;
    bool refreshVelY = false;
    bool refreshVelX = false;
    cocos2d::Vec2 nextVel;
    float gravity = 0.0f;
    bool gravityEnabled = false;
    float friction = 0.0f;
    bool canBeBuried = false;
    int32_t slopeClimbHeight = 0;

private:
    ParticleGrid* grid() const;
    // The particle of a cell; the "Outside" particle for any cell beyond the grid.
    Particle* cellAt(int32_t column, int32_t row) const;
    bool inJumpThrough(const Particle* particle) const;
    // The entity contacts of the box moved by (dx, dy), appended to the list.
    void collectEntityContacts(Records& list, EventCollision* records, float dx, float dy);
    // Lifts the entity onto a step in the way of this step's displacement (velocity.x).
    void climb();
    // Sweeps one axis, sends the records to the entity, moves by what the listeners leave.
    void passX();
    void passY(float sweepDy);
    void dispatchAll(const Records& list);

    std::unique_ptr<ParticlePredicate> obstacleTest;
};
