#pragma once

#include <cstdint>

#include "elements/ParticleBehaviour.h"

struct OmniLight;

// Elements that give light. The bulb and the bright block keep an omni light in their board's
// list (the board owns it; they hand it back when they go); the bulb and the LED show a colour
// of their element's palette, full and glowing while powered, dimmed otherwise.

// Shared by the bulb and the bright block: the light made at setup and handed back at removal.
class LampBehaviour : public ParticleBehaviour {
public:
    // Creates an inactive light at the particle's position on the particle's own board.
    void setup() override;
    // Takes the light out of the board's list.
    void onRemoved() override;

    OmniLight* getLight() const { return light; }

protected:
    // Centres the light on the owner's cell and switches it on.
    void shine();

    OmniLight* light = nullptr;
    GameBoard* lightBoard = nullptr;
};

// Lit while pulses pass next to it and for ten board steps after the last one: then it shows
// its palette colour and glows; dark, it shows that colour dimmed and gives no glow.
class BulbBehaviour : public LampBehaviour {
public:
    void setup() override;
    bool update() override;

    int32_t onSteps = 0;

private:
    void showLit(bool lit);
};

// Lit all the time, from its first update on.
class BrightBehaviour : public LampBehaviour {
public:
    bool update() override;
};

class LEDBehaviour : public ParticleBehaviour {
public:
    // The variant is the palette index ("LED/2" shows palette colour 2).
    void configure(const StringHash& variant) override;
    bool update() override;
    // LEDs of different colours are different elements for the fill tools.
    bool isSameAs(const ParticleBehaviour* other) const override;
    // A saved colour index outside the palette reads as 0 (logged).
    bool deserialize(const qz::tools::JSONNode* node) override;
    const FieldTable* fieldTable() const override;

    // Palette colour colorIdx (colour 0 for an index outside the palette), and its dim form
    // with red, green and blue halved.
    ParticleColor fullColour() const;
    ParticleColor dimColour() const;

    int32_t colorIdx = 0;
    int32_t charge = 0;
    bool lit = false;
};

void registerLightBehaviours();
