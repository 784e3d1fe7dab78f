#pragma once

#include <cstdint>

#include "elements/CellTarget.h"
#include "elements/ParticleBehaviour.h"
#include "world/GridTypes.h"

class ElectroField;

// Elements that put pulses into the electricity field by themselves: the battery with its
// set period, and the electric battery that learns its period from two pulses reaching it.

// Writes a head into every conductor of the 3x3 block around (x, y), row by row from the
// bottom. Each head turns all but one of its conductor neighbours into tails, so a cell
// visited later may no longer be a conductor and is skipped.
void firePulsesAround(ElectroField& field, uint32_t x, uint32_t y);

class BatteryBehaviour : public ParticleBehaviour {
public:
    // Refuses what is no object; a counter the saved object does not give keeps its value.
    bool deserialize(const qz::tools::JSONNode* node) override;
    bool update() override;
    // Asks the editor for the battery settings ("open_battery").
    bool onInteract() override;
    const FieldTable* fieldTable() const override;

    uint8_t steps = 0;
    uint8_t numStepsToElectrify = 32;
};

// What "open_battery" carries (elements/CellTarget.h).
using BatteryTarget = CellTarget<BatteryBehaviour>;

class EBatteryBehaviour : public ParticleBehaviour {
public:
    bool update() override;
    // The period is saved once the first pulse was seen, the step count once the second was.
    const FieldTable* fieldTable() const override;

    bool firstElectron = false;
    bool secondElectron = false;
    uint8_t numStepsToElectrify = 255;
    uint8_t steps = 0;
};

void registerPowerBehaviours();
