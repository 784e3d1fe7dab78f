// The world events' sounds: the rumble of an earthquake, the roar of a tsunami,
// the hiss of an erupting geyser, the steady rain the rainy weather brings and the howl of the
// tornadoes (dust and fire) with the sigh they die away with.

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

// A tornado pulling: howling wind, a whistle rising and falling over rushing noise, looping.
Samples tornadoAttract()
{
    Samples s = noiseBurst(3.0f, 0.55f, 0.93f, 8701u, {0.001f, 0.001f, 1.0f, 0.001f});
    mix(s, sweep(320.0f, 520.0f, 1.5f, Wave::Sine, 0.12f, {0.3f, 0.2f, 0.8f, 0.2f}));
    mix(s, sweep(520.0f, 320.0f, 1.5f, Wave::Sine, 0.12f, {0.2f, 0.2f, 0.8f, 0.3f}), 1.5f);
    mix(s, hum(70.0f, 3.0f, 0.66f, 0.2f, Wave::Triangle));
    normalize(s, 0.6f);
    return s;
}

// A tornado dying away: a last gust that sinks and fades.
Samples tornadoFade()
{
    Samples s = noiseBurst(1.6f, 0.6f, 0.95f, 8711u, {0.05f, 0.3f, 0.4f, 1.0f});
    mix(s, sweep(480.0f, 140.0f, 1.4f, Wave::Sine, 0.15f, {0.05f, 0.2f, 0.4f, 0.9f}));
    fadeOut(s, 0.8f);
    normalize(s, 0.6f);
    return s;
}

// A fire tornado pulling: a roar of flames with crackles over a low wind, looping.
Samples fireTornadoAttract()
{
    Samples s = noiseBurst(3.0f, 0.5f, 0.8f, 8721u, {0.001f, 0.001f, 1.0f, 0.001f});
    mix(s, hum(55.0f, 3.0f, 1.0f, 0.25f, Wave::Saw));
    for (int crackle = 0; crackle < 18; ++crackle)
        mix(s, noiseBurst(0.04f, 0.4f, 0.1f, 8730u + uint32_t(crackle), kPluck), 0.08f + 0.16f * float(crackle),
            0.4f + 0.03f * float(crackle % 5));
    normalize(s, 0.6f);
    return s;
}

// A fire tornado dying away: the roar sinks into a hiss of smoke.
Samples fireTornadoFade()
{
    Samples s = noiseBurst(1.6f, 0.55f, 0.7f, 8751u, {0.02f, 0.3f, 0.4f, 1.0f});
    mix(s, sweep(110.0f, 40.0f, 1.2f, Wave::Saw, 0.2f, {0.02f, 0.2f, 0.4f, 0.9f}));
    fadeOut(s, 0.8f);
    normalize(s, 0.6f);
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
                {"SFX/Entities/disaster_tornado_attract.ogg", tornadoAttract},
                {"SFX/Entities/disaster_tornado_fade.ogg", tornadoFade},
                {"SFX/Entities/disaster_firetornado_attract.ogg", fireTornadoAttract},
                {"SFX/Entities/disaster_firetornado_fade.ogg", fireTornadoFade},
            },
            {}};
}

} // namespace media
