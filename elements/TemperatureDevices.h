#pragma once

#include "elements/InertBehaviours.h"
#include "elements/ParticleBehaviour.h"

// Unpowered climate blocks and the insulator, plus the paint cell. A heater or cooler adds
// its tweak to its own cell every board step (a cooler cools with a negative value); the
// temperature pass spreads it and skips every pair of cells that holds an insulator.
class ClimateDeviceBehaviour : public ParticleBehaviour {
public:
    // The key must outlive the behaviour (the devices pass names built once per run).
    explicit ClimateDeviceBehaviour(Tweak heatTweak) : heatTweak(heatTweak) {}
    // The tweak is read on every step, so a change of the board's table applies at once.
    bool update() override;

private:
    Tweak heatTweak;
};

class HeaterBehaviour : public ClimateDeviceBehaviour {
public:
    HeaterBehaviour();
};

class CoolerBehaviour : public ClimateDeviceBehaviour {
public:
    CoolerBehaviour();
};

class InsulatorBehaviour : public InertBehaviour {};

// A paint cell: two of them are the same material only when their colours are equal, so
// the bucket fill and the replace tool stop at a different colour.
class ColorBehaviour : public InertBehaviour {
public:
    bool isSameAs(const ParticleBehaviour* other) const override;
};

void registerTemperatureDevices();
