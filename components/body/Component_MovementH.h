#pragma once

#include <cstdint>
#include <memory>

#include "components/body/Component_ControlByOtherEntity.h"
#include "entities/Component.h"

class Component_Motion;
class ParticlePredicate;

// Sent to an entity whose walker turned: the new direction (+1 right, -1 left).
struct EventFlippedX : EntityEvent {
    int32_t direction = 0;
    explicit EventFlippedX(int32_t d) : EntityEvent(entity_events::FlippedX), direction(d) {}
};

// A patrolling walker: every step it asks the entity's "Motion" to walk at its speed in its
// direction, and turns at the ends of its patrol range, before a cliff deeper than it walks
// down, at a wall, at a limit marker entity, or when the body bumps into something sideways,
// unless the way back is blocked too. A "Void" cell kills it.
class Component_MovementH : public Component {
public:
    Component_MovementH();
    ~Component_MovementH() override;

    bool deserialize(const qz::tools::JSONNode* json) override;
    void onAttach() override;
    void update(float dt) override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    // The entity's "MovementH", or null.
    static Component_MovementH* get(const Entity* entity);

    int32_t getDirX() const { return dirX; }
    bool isMovingRight() const { return dirX > 0; }
    // Walks the other way from now; "FlippedX" tells the entity when the direction changed.
    void setDirX(int32_t direction);
    // Places the patrol range (amplitude wide) around the entity.
    void centerOnPosition();
    // No ground in the band in front within the deepest drop it walks down.
    bool isCliffAhead(int32_t direction) const;
    // A wall column, a limit marker within this step's reach, or a cliff that way.
    bool isBlockedAhead(float direction, float dt);
    // Stops turning on collisions (for components that take the walker over).
    void stopCollisionEvents();
    const ParticlePredicate* getParticleObstacleTest() const { return obstacleTest.get(); }

    Component_Motion* motion = nullptr;
    int32_t dirX = 1;
    float speed = 1.0f;
    bool hasCenter = false;
    uint32_t maxLeft = 0;
    uint32_t maxRight = 0;
    int32_t amplitude = 40;
    int32_t maxFallCliffHeight = 2;

private:
    void faceRender(int32_t direction);
    void onCollision(const EventCollision& hit);
    bool isGround(int32_t column, int32_t row) const;

    std::unique_ptr<ParticlePredicate> obstacleTest;
};

// Switches the walker off while another entity holds the entity, and back on, re-centred on
// the spot where it was let go.
class Component_MovementHControlByOther : public Component_ControlByOtherEntity {
public:
    void startControlBy(Entity* by) override;
    void stopControlBy(Entity* by) override;
};
