#pragma once

#include <cstdint>

#include "elements/ParticleBehaviour.h"

class ElectroField;

// Elements that shape how pulses travel: crossings, resistances that halve a pulse train,
// flip-flops that remember a bit per direction, and fuses that burn down and explode.
//
// Resistances and flip-flops look at their eight neighbours in the order of kNeighbour8 and
// send pulses out on the far side of a direction: for neighbour (dx, dy) the head goes two
// cells the other way, with a tail between so that it runs away from the element.
void emitOnFarSide(ElectroField& field, uint32_t x, uint32_t y, int32_t dx, int32_t dy);

class CrossWireBehaviour : public ParticleBehaviour {
public:
    void setup() override;
    bool update() override;
    void onRemoved() override;
    void onMoved(const Vec2f& from, const Vec2f& to) override;
    bool hearsMoves() const override { return true; }
    // A board copy keeps the crossing registered, so that the pulses crossing it in the copied
    // field are not reset by a new registration.
    const FieldTable* fieldTable() const override;

    bool registered = false;
};

class ResistanceBehaviour : public ParticleBehaviour {
public:
    bool update() override;
    // The counts under the direction keys "state0" .. "state7".
    const FieldTable* fieldTable() const override;

    // Heads taken from each direction since the last one passed on.
    int32_t count[8] = {0, 0, 0, 0, 0, 0, 0, 0};
};

class FlipFlopBehaviour : public ParticleBehaviour {
public:
    void setup() override;
    // Reads the saved state, then shows texture pair 0.
    bool deserialize(const qz::tools::JSONNode* node) override;
    bool update() override;
    const FieldTable* fieldTable() const override;

    uint8_t steps = 0;
    uint8_t numStepsToElectrify = 16;
    bool state[8] = {false, false, false, false, false, false, false, false};
};

class EFuseBehaviour : public ParticleBehaviour {
public:
    void setup() override;
    bool update() override;
    void onRemoved() override;
    void onMoved(const Vec2f& from, const Vec2f& to) override;
    bool hearsMoves() const override { return true; }
    const FieldTable* fieldTable() const override;

    int32_t countdown = 2;
    bool lit = false;
    bool registered = false;
};

void registerWiringBehaviours();
