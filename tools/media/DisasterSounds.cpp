// The world events' sounds: the rumble of an earthquake, the roar of a tsunami,
// the hiss of an erupting geyser and the steady rain the rainy weather brings.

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

// The roar of a flood: rushing water noise over a slow low swell, looping.
Samples tsunamiFlood()
{
    Samples s = hum(55.0f, 3.0f, 0.33f, 0.25f, Wave::Triangle);
    mix(s, noiseBurst(3.0f, 0.5f, 0.9f, 8401u, {0.001f, 0.001f, 1.0f, 0.001f}));
    normalize(s, 0.6f);
    return s;
}

// A geyser erupting: a hiss of steam that bursts out and trails off, with a low thump.
Samples geyserBurst()
{
    Samples s = noiseBurst(2.0f, 0.6f, 0.3f, 8501u, {0.02f, 0.4f, 0.5f, 1.2f});
    mix(s, sweep(90.0f, 45.0f, 0.4f, Wave::Sine, 0.5f, kPluck));
    fadeOut(s, 0.8f);
    normalize(s, 0.7f);
    return s;
}

// Steady rain, looping: a soft even hiss with drops ticking here and there, no fade at the ends.
Samples rainLoop()
{
    Samples s = noiseBurst(4.0f, 0.35f, 0.6f, 8601u, {0.001f, 0.001f, 1.0f, 0.001f});
    for (int drop = 0; drop < 24; ++drop)
        mix(s, noiseBurst(0.03f, 0.3f, 0.2f, 8610u + uint32_t(drop), kPluck), 0.05f + 0.163f * float(drop),
            0.5f + 0.02f * float(drop % 7));
    normalize(s, 0.5f);
    return s;
}

} // namespace

Area disasterSounds()
{
    return {"disasters",
            {
                {"SFX/Entities/disaster_quake_shake.ogg", quakeShake},
                {"SFX/Entities/disaster_tsunami_flood.ogg", tsunamiFlood},
                {"SFX/Entities/disaster_geyser_burst.ogg", geyserBurst},
                {"SFX/Gameplay/s_gameplay_rain.ogg", rainLoop},
            },
            {}};
}

} // namespace media
