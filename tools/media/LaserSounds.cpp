// The sounds of the laser lab's pieces as they are set down: the emitter powering up, the glass
// of a mirror, lens or magnifier ringing, and the metal of an elbow or a laser wall clunking.

#include "Recipes.h"

namespace media {

namespace {

// A short electric whine rising over a low hum.
Samples laserEmitterPlace()
{
    Samples s = sweep(220.0f, 1320.0f, 0.35f, Wave::Square, 0.18f, {0.01f, 0.1f, 0.5f, 0.15f});
    mix(s, hum(110.0f, 0.45f, 12.0f, 0.3f, Wave::Saw));
    mix(s, noiseBurst(0.05f, 0.3f, 0.2f, 9701, {0.001f, 0.03f, 0.0f, 0.01f}));
    fadeOut(s, 0.12f);
    normalize(s, 0.7f);
    return s;
}

// A clear glassy ting with a little ring.
Samples laserGlassPlace()
{
    Samples s = chord({1760.0f, 2637.0f, 3520.0f}, 0.5f, Wave::Sine, 0.3f, {0.001f, 0.05f, 0.3f, 0.4f});
    mix(s, noiseBurst(0.02f, 0.4f, 0.1f, 9702, {0.001f, 0.01f, 0.0f, 0.005f}));
    echo(s, 0.06f, 0.3f, 2);
    normalize(s, 0.6f);
    return s;
}

// A dull metal clunk.
Samples laserMetalPlace()
{
    Samples s = noiseBurst(0.1f, 0.7f, 0.7f, 9703, {0.001f, 0.05f, 0.0f, 0.04f});
    mix(s, tone(180.0f, 0.25f, Wave::Triangle, 0.5f, {0.001f, 0.08f, 0.2f, 0.1f}));
    mix(s, tone(413.0f, 0.18f, Wave::Sine, 0.2f, {0.001f, 0.05f, 0.1f, 0.08f}));
    normalize(s, 0.75f);
    return s;
}

} // namespace

Area laserSounds()
{
    return {"lasers",
            {
                {"SFX/Entities/laser_emitter_place.ogg", laserEmitterPlace},
                {"SFX/Entities/laser_glass_place.ogg", laserGlassPlace},
                {"SFX/Entities/laser_metal_place.ogg", laserMetalPlace},
            },
            {}};
}

} // namespace media
