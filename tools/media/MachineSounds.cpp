// The sounds of the machines and the rescue: getting into a vehicle, the helicopter's rotor,
// a survivor calling out when it notices its rescuer, a zombie's growl and a bloated zombie
// bursting.

#include "Recipes.h"

namespace media {

namespace {

// A hatch thumps shut and the engine coughs into life.
Samples vehicleEnter()
{
    Samples s = noiseBurst(0.08f, 0.8f, 0.6f, 9901, {0.001f, 0.06f, 0.0f, 0.02f});
    mix(s, tone(70.0f, 0.5f, Wave::Saw, 0.5f, {0.02f, 0.1f, 0.5f, 0.2f}), 0.1f);
    mix(s, sweep(55.0f, 90.0f, 0.4f, Wave::Square, 0.25f, {0.02f, 0.1f, 0.4f, 0.2f}), 0.15f);
    normalize(s, 0.8f);
    return s;
}

// The rotor's chop, loopable.
Samples helicopterRotor()
{
    Samples beat = noiseBurst(0.09f, 0.7f, 0.8f, 9902, {0.002f, 0.05f, 0.1f, 0.03f});
    mix(beat, tone(45.0f, 0.09f, Wave::Sine, 0.5f, {0.002f, 0.05f, 0.2f, 0.03f}));
    Samples s = repeat(join(beat, silence(0.03f)), 12);
    normalize(s, 0.6f);
    return s;
}

// "Hey!": a short rising call.
Samples survivorNotice()
{
    Samples s = sweep(330.0f, 560.0f, 0.22f, Wave::Triangle, 0.5f, {0.01f, 0.08f, 0.6f, 0.08f});
    mix(s, sweep(660.0f, 1120.0f, 0.22f, Wave::Sine, 0.15f, {0.01f, 0.08f, 0.6f, 0.08f}));
    normalize(s, 0.7f);
    return s;
}

// A low, wet growl.
Samples zombieGrowl()
{
    Samples s = sweep(110.0f, 80.0f, 0.6f, Wave::Saw, 0.4f, {0.05f, 0.2f, 0.6f, 0.2f});
    mix(s, noiseBurst(0.6f, 0.25f, 0.85f, 9903, {0.05f, 0.3f, 0.5f, 0.2f}));
    normalize(s, 0.7f);
    return s;
}

// A soggy pop and a splatter.
Samples bloatedBurst()
{
    Samples s = sweep(180.0f, 40.0f, 0.3f, Wave::Sine, 0.8f, {0.001f, 0.2f, 0.0f, 0.05f});
    mix(s, noiseBurst(0.5f, 0.6f, 0.5f, 9904, {0.005f, 0.3f, 0.1f, 0.15f}), 0.02f);
    normalize(s, 0.85f);
    return s;
}

} // namespace

Area machineSounds()
{
    return {"machines",
            {
                {"SFX/Entities/vehicle_enter.ogg", vehicleEnter},
                {"SFX/Entities/helicopter_rotor.ogg", helicopterRotor},
                {"SFX/Entities/survivor_notice.ogg", survivorNotice},
                {"SFX/Entities/zombie_growl.ogg", zombieGrowl},
                {"SFX/Entities/bloated_burst.ogg", bloatedBurst},
            },
            {}};
}

} // namespace media
