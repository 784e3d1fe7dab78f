#pragma once

#include <cstdint>
#include <memory>

#include "entities/Component.h"

class ParticleGrid;
class ParticlePredicate;

// What "CoveredChange" carries: whether the entity is covered now.
struct EventCoveredChange : EntityEvent {
    bool covered = false;
    EventCoveredChange() : EntityEvent(entity_events::CoveredChange) {}
};

// Tells whether its entity is buried: every "targetDelay" seconds it counts the cells of the
// entity's box that pass its particle test ("particleTest", taken from the template, never
// saved) and, when the box turns covered ("percentage" of its cells pass) or uncovered, tells
// its entity "CoveredChange". An entity placed or loaded already buried sends nothing until
// that changes. Without a test, or before the entity knows its board, it is never covered.
class Component_ParticleCovered : public Component {
public:
    Component_ParticleCovered();
    ~Component_ParticleCovered() override;

    const FieldTable* fieldTable() const override;
    bool deserialize(const qz::tools::JSONNode* json) override;
    void onAttach() override;
    void update(float dt) override;
    void onDetach() override;
    void onEntityEvent(const EntityEvent& event) override;

    bool isCovered() const;
    // The counted cells: columns [x0, x1) and rows [y0, y1), limited to the grid.
    bool getBox(int64_t& x0, int64_t& y0, int64_t& x1, int64_t& y1) const;
    bool getCovered() const { return covered; }
    const ParticlePredicate* getTest() const { return particleTest.get(); }

    float percentage = 1.0f;
    float elapsed = 0.0f;
    float targetDelay = 1.0f;

private:
    std::unique_ptr<ParticlePredicate> particleTest;
    bool covered = false;
    ParticleGrid* grid = nullptr;
};

// Removes its entity (cause "covered") when the entity's "CoveredChange" says covered.
class Component_RemoveWhenCovered : public Component {
public:
    void onAttach() override;
    void onEntityEvent(const EntityEvent& event) override;
};
