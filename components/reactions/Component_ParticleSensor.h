#pragma once

#include <memory>
#include <vector>

#include "entities/Component.h"
#include "math/Geometry.h"

class Particle;
class ParticleGrid;
class ParticlePredicate;

// What "SensedParticles" carries: the id of the sensor that scanned and the particles it
// found, bottom row first and left to right within a row. One record serves every sensor of
// the program and each report overwrites it: listeners copy what they keep.
struct EventSensedParticles : EntityEvent {
    StringHash id{""};
    std::vector<Particle*> particles;
    EventSensedParticles() : EntityEvent(entity_events::SensedParticles) {}
};

// Looks at a rectangle placed relative to its entity every "delay" seconds and tells its own
// entity "SensedParticles" with the particles there that pass its particle predicate
// ("sensedPred"). "rect" [x, y, w, h] is in fractions of the entity box from its lower-left
// corner; "id" names the sensor for the components that listen or look it up. A sensor
// without a usable predicate, or before its entity learns its board, senses nothing.
class Component_ParticleSensor : public Component {
public:
    Component_ParticleSensor();
    ~Component_ParticleSensor() override;

    const FieldTable* fieldTable() const override;
    // Reads the table, then "sensedPred" (a predicate type no one makes is logged once per
    // read and leaves the sensor without a predicate).
    bool deserialize(const qz::tools::JSONNode* json) override;
    void onAttach() override;
    void update(float dt) override;
    void onDetach() override;
    void onEntityEvent(const EntityEvent& event) override;

    // One scan now, whatever the timer says and without an event: the sensor's own list,
    // valid until its next scan.
    const std::vector<Particle*>& sense();
    // The entity's first "ParticleSensor" whose id is the given one; null when none.
    static Component_ParticleSensor* findById(const Entity* entity, const StringHash& id);
    // Takes ownership of the predicate (null: the sensor senses nothing).
    void setPredicate(ParticlePredicate* predicate);
    const ParticlePredicate* getPredicate() const { return sensedPred.get(); }
    StringHash getId() const { return id; }
    // The sensed cells: columns [x0, x1) and rows [y0, y1), signed (left of and below the
    // board is negative).
    void getCellBounds(int64_t& x0, int64_t& y0, int64_t& x1, int64_t& y1) const;
    float getElapsed() const { return elapsed; }
    float getDelay() const { return delay; }
    const cocos2d::Rect& getRect() const { return rect; }

private:
    ParticleGrid* grid = nullptr;
    StringHash id{""};
    std::unique_ptr<ParticlePredicate> sensedPred;
    float elapsed = 0.0f;
    float delay = 1.0f;
    cocos2d::Rect rect{0.0f, 0.0f, 0.0f, 0.0f};
    std::vector<Particle*> sensed;
};

// Removes its entity when the sensor named by "sensor" (default "destroy") of the same entity
// reports: killed when a "Void" particle is among the report, else removed with the cause
// "sensedParticle".
class Component_DestroyOnSenseParticle : public Component {
public:
    const FieldTable* fieldTable() const override;
    void onAttach() override;
    void onEntityEvent(const EntityEvent& event) override;

    StringHash sensor{"destroy"};
};

// Removes its entity, once, when its body runs into a "Void" particle (killed, when
// "destroyedWithVoid") or a "Lava" particle (removed as died, when "destroyedWithLava").
class Component_DestroyOnParticleCollision : public Component {
public:
    const FieldTable* fieldTable() const override;
    void onAttach() override;
    void onEntityEvent(const EntityEvent& event) override;

    bool destroyedWithVoid = true;
    bool destroyedWithLava = true;
};
