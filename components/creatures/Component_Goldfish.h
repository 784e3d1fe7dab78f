#pragma once

#include <cstdint>
#include <memory>

#include "components/body/Component_ControlByOtherEntity.h"
#include "entities/Component.h"

class ParticlePredicate;
class Particle;

// The brain of a patrolling creature: back and forth inside a range of "amplitude" cells
// around where it starts, a loop-the-loop after every "swimTime" seconds of straight
// movement; it turns at the range ends, at walls, at LIMIT entities and (walking) at ledges,
// and "Void" kills it.
class Component_Goldfish : public Component {
public:
    static const StringHash TYPE_NAME;

    Component_Goldfish();
    ~Component_Goldfish() override;

    bool deserialize(const qz::tools::JSONNode* json) override;
    void onAttach() override;
    void update(float dt) override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    bool isBlockedAhead(int32_t direction, float dt) const;
    bool isGapAhead(int32_t direction) const;
    // The range placed around the body's current position.
    void centreRange();

    int32_t dirX = 1;
    bool hasCenter = false;
    uint32_t maxLeft = 0;
    uint32_t maxRight = 0;
    uint32_t amplitude = 40;
    float rollTime = 1.5f;
    float swimTime = 3.0f;
    float timeCount = 0.0f;

private:
    void fitRangeToGrid();
    bool isObstacle(const Particle* particle) const;
    std::unique_ptr<ParticlePredicate> obstacleTest;
};

// Hands a goldfish to a controlling entity; after release it patrols around that point.
class Component_GoldfishControlByOther : public Component_ControlByOtherEntity {
public:
    void startControlBy(Entity* by) override;
    void stopControlBy(Entity* by) override;
};
