#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "elements/ElementSound.h"
#include "elements/ParticleBehaviour.h"
#include "world/GridTypes.h"

// Doors of electric blocks: "E.Block" does nothing by itself; "E.BlockSwitch" turns the
// connected group of blocks and switches it belongs to into a door that each pulse reaching
// the switch opens (the blocks leave the board, their places remembered) or closes again.

// What the carrying character's component is told when a door closed: the switch and the
// cells filled again, which it attaches when the switch is part of its body.
class BlocksRestoredListener {
public:
    virtual ~BlocksRestoredListener() = default;
    virtual void attachGrownCells(Particle* source, const std::vector<CellCoord>& cells) = 0;
};

class EBlockBehaviour : public ParticleBehaviour {
public:
    bool update() override { return true; }
};

class EBlockSwitchBehaviour : public ParticleBehaviour {
public:
    using Offset = std::pair<int32_t, int32_t>;
    using Offsets = std::vector<Offset>;

    void setup() override;
    bool update() override;
    void onRemoved() override;
    // {"open": 0 or 1, "relativeCoords": [[dx, dy], ...]}; entries that are no pair of
    // numbers are skipped.
    const FieldTable* fieldTable() const override;

    bool isOpen() const { return open; }
    const std::vector<Offset>& getRelativeCoords() const { return relativeCoords; }
    const ElementSound& getActivateSound() const { return activateSound; }

private:
    // The cells of blocks and switches connected to this switch's cell (eight directions).
    std::vector<Particle*> findGroup() const;
    void openDoor();
    void closeDoor();
    // Puts this switch's blocks back where nothing protected stands, tells the carrying
    // characters, forgets the cells.
    void restore();

    bool open = false;
    std::vector<Offset> relativeCoords;
    ElementSound activateSound;
    ElementSound deactivateSound;
};

void registerElectricDoorBehaviours();
