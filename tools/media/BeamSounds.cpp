// The sounds of the beams and explosives: the ray gun's looping hum, the snap of a caught
// ghost and the whoosh of a lit firework.

#include "Recipes.h"

namespace media {

namespace {

// The ray gun: a buzzing hum that loops while the beam is on.
Samples beamHum()
{
    Samples s = hum(110.0f, 1.0f, 4.0f, 0.3f, Wave::Saw);
    mix(s, hum(220.0f, 1.0f, 6.0f, 0.12f, Wave::Sine));
    normalize(s, 0.5f);
    return s;
}

// Something is caught in a beam: a falling warble with a crackle.
Samples beamTrapped()
{
    Samples s = sweep(900.0f, 300.0f, 0.35f, Wave::Triangle, 0.4f, {0.005f, 0.3f, 0.0f, 0.05f});
    mix(s, noiseBurst(0.2f, 0.25f, 0.6f, 8301, {0.002f, 0.15f, 0.0f, 0.05f}));
    normalize(s, 0.6f);
    return s;
}

// A firework leaves: a hissing rise.
Samples fireworkLaunch()
{
    Samples s = noiseBurst(0.7f, 0.4f, 0.2f, 8302, {0.05f, 0.5f, 0.3f, 0.15f});
    mix(s, sweep(300.0f, 1500.0f, 0.7f, Wave::Sine, 0.15f, {0.05f, 0.5f, 0.3f, 0.15f}));
    normalize(s, 0.6f);
    return s;
}

} // namespace

Area beamSounds()
{
    return {"beams",
            {
                {"SFX/Entities/beam_on_launch.ogg", beamHum},
                {"SFX/Entities/on_trapped.ogg", beamTrapped},
                {"SFX/Entities/on_fire.ogg", fireworkLaunch},
            },
            {}};
}

} // namespace media
