#pragma once

#include <cstdint>

#include "elements/MultiBehaviours.h"
#include "elements/ParticleBehaviour.h"

// Elements that act only when a pulse head is on their cell or next to it: the heater and the
// cooler change their cell's temperature, the drain opens and closes with each head and while
// open swallows the liquids and gases around it, the electric multiplier copies its learned
// element while powered.

class EHeaterBehaviour : public ParticleBehaviour {
public:
    bool update() override;
};

// Keeps cooling for "E.Cooler Period" steps after the last head.
class ECoolerBehaviour : public ParticleBehaviour {
public:
    void setup() override;
    bool update() override;
    const FieldTable* fieldTable() const override;

    uint8_t remaining = 0;
    uint8_t period = 0;
};

class EDrainBehaviour : public ParticleBehaviour {
public:
    bool update() override;
    // {"state": 0 or 1}: open.
    const FieldTable* fieldTable() const override;

    bool state = false;
};

class EMultiBehaviour : public MultiBehaviour {
public:
    bool update() override;

protected:
    const ElementTypes& exclusions() const override;
};

void registerEffectorBehaviours();
