#pragma once

#include <cstdint>

#include "entities/Component.h"

class Particle;

// Stamps "Solid" particles on its entity's cells and stamps them again whenever the entity's
// rounded cell changes, so the cell simulation treats the entity as a wall. The cells come
// from the Shape named shapeID, else from the Render sheet's "Collision" frame, else from the
// whole box. Stops for good (taking its particles away) on "Removed" or "Burning".
class Component_Solid : public Component {
public:
    void onAttach() override;
    void update(float dt) override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    void placeParticles();
    void removeParticles();
    // The particle is of an element a frame or box stamp takes back ("Solid", "Invisible").
    static bool isStampedElement(const Particle* particle);

    StringHash shapeID{""};
    int32_t lastPositionX = -1;
    int32_t lastPositionY = -1;
    bool particlesPlaced = false;
    bool particlesWerePlacedFlipped = false;
    bool removed = false;

private:
    // Calls visit(x, y) for every cell the current mode stamps from the origin.
    template <class Visit>
    void forEachStampedCell(int32_t originX, int32_t originY, bool flipped, bool& shapeMode, Visit visit) const;
};
