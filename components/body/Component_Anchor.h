#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "components/body/Component_Shape.h"
#include "entities/Component.h"

class Particle;
class ParticleGrid;

// Stamps "Anchor" particles on the cells of the Shape named shapeID once and keeps its entity
// tied to them: when the grid moves those particles the entity moves along by the same cells;
// when something else moves the entity, it returns to its particles at the next step. After a
// world is read it adopts the "Anchor" particles the grid already holds under its shape. Stops
// for good (taking its particles away) on "Removed" or "Burning".
class Component_Anchor : public Component {
public:
    bool deserialize(const qz::tools::JSONNode* json) override;
    void onAttach() override;
    void update(float dt) override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    void placeParticles();
    void reclaimParticles();
    void removeParticles();
    // The move of the first recorded particle that is no longer where it was placed relative
    // to the last cell of the entity; (0, 0) when none moved. Particles the grid has removed
    // or given to another element meanwhile are dropped from the records.
    Component_Shape::Offset getDisplacement();

    StringHash shapeID{""};
    int32_t lastPositionX = -1;
    int32_t lastPositionY = -1;
    std::vector<Particle*> placedParticles;
    std::vector<Component_Shape::Offset> placedOffsets;
    bool particlesPlaced = false;
    bool particlesWerePlacedFlipped = false;
    bool removed = false;

private:
    // Marks the particles placed and records, for every set cell of the shape at the entity's
    // cell, the particle `take` gives there (none: the cell is skipped).
    void recordShapeCells(const std::function<Particle*(ParticleGrid&, int32_t, int32_t)>& take);
    // The recorded particle still stands on the grid, in the cell it says it is in, as "Anchor".
    bool isStillPlaced(const Particle* particle) const;
};
