#pragma once

#include <cstdint>

#include "elements/CellTarget.h"
#include "elements/ElementSound.h"
#include "elements/ParticleBehaviour.h"
#include "world/GridTypes.h"

// The blocks of the puzzle worlds that the carrying character picks up, carries and operates:
// coloured wall blocks, the pulser that sends one pulse when operated, and the switch that
// pulses the wires around it at a fixed period while it is on.

// A block whose look the carrying character restores after carrying it.
class BrainiacModule {
public:
    virtual ~BrainiacModule() = default;
    virtual void resetLook() = 0;
};

// A wall block in one of the element's colours (its texture pairs): "BrainiacWall/3" shows the
// fourth. Each colour counts as an element of its own for the bucket and replace tools.
class BrainiacWallBehaviour : public ParticleBehaviour {
public:
    void configure(const StringHash& variant) override;
    bool update() override { return true; }
    void refresh() override;
    bool isSameAs(const ParticleBehaviour* other) const override;
    // {"colorIdx": n}; an index the element has no colour for shows colour 0 (log line).
    const FieldTable* fieldTable() const override;

    void setColorIdx(int32_t index);
    int32_t getColorIdx() const { return colorIdx; }

private:
    void applyColour();

    int32_t colorIdx = 0;
};

// Sends one pulse into the wires of its 3x3 block when the carrying character operates it.
class PulserBehaviour : public ParticleBehaviour, public BrainiacModule {
public:
    void setup() override;
    bool update() override { return true; }
    void onRemoved() override;
    void pulse();
    void resetLook() override;

    const ElementSound& getSound() const { return sound; }

private:
    ElementSound sound;
};

// An on/off source: while on it pulses the wires of its 3x3 block every numStepsToElectrify
// steps, counted from when it was switched on or last pulsed.
class SwitchBehaviour : public ParticleBehaviour, public BrainiacModule {
public:
    void setup() override;
    bool update() override;
    void onRemoved() override;
    // Posts "open_switch" with a SwitchTarget; the tap is consumed.
    bool onInteract() override;
    // {"steps", "numStepsToElectrify", "on"}: the counts read 0 unless numbers (a switch
    // without a period pulses on every step while on).
    const FieldTable* fieldTable() const override;
    void resetLook() override;

    // On becomes off and off on, with the click and the matching texture.
    void toggle();
    bool isOn() const { return on; }
    void setOn(bool value);

    int32_t steps = 0;
    int32_t numStepsToElectrify = 0;

    const ElementSound& getSound() const { return sound; }

private:
    void showState();

    bool on = false;
    ElementSound sound;
};

// What "open_switch" carries (elements/CellTarget.h).
using SwitchTarget = CellTarget<SwitchBehaviour>;

void registerPuzzleBehaviours();
