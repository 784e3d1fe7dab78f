// The world events' sounds: the rumble of an earthquake.

#include "Recipes.h"

namespace media {

namespace {

// A deep rumble: low noise that swells and rolls, over a falling hum, with a few knocks of
// breaking stone.
Samples quakeShake()
{
    Samples s = noiseBurst(2.6f, 0.5f, 0.985f, 8201u, {0.15f, 0.6f, 0.7f, 1.2f});
    mix(s, sweep(70.0f, 38.0f, 2.4f, Wave::Triangle, 0.35f, {0.1f, 0.5f, 0.6f, 1.0f}));
    for (int knock = 0; knock < 5; ++knock)
        mix(s, noiseBurst(0.12f, 0.45f, 0.8f, 8300u + uint32_t(knock), kPluck), 0.2f + 0.37f * float(knock));
    fadeOut(s, 0.6f);
    normalize(s, 0.75f);
    return s;
}

} // namespace

Area disasterSounds()
{
    return {"disasters",
            {
                {"SFX/Entities/disaster_quake_shake.ogg", quakeShake},
            },
            {}};
}

} // namespace media
