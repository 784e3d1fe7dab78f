// Sounds of the world's small lives and presences ("SFX/Entities/"): the crickets' chirps that
// a random sound loop picks from.
#include "Recipes.h"

namespace media {

namespace {

// A cricket's chirp: a few quick pulses of a high, slightly rough tone.
Samples chirp(float hz, int pulses, float gap)
{
    Samples s = silence(0.02f);
    for (int i = 0; i < pulses; ++i)
        mix(s, tone(hz, 0.035f, Wave::Square, 0.25f, {0.002f, 0.02f, 0.3f, 0.01f}), 0.02f + gap * float(i));
    mix(s, noiseBurst(0.03f, 0.03f, 0.1f, 8101 + uint32_t(pulses)), 0.02f);
    normalize(s, 0.5f);
    return s;
}

Samples cricketChirp1()
{
    return chirp(4200.0f, 3, 0.06f);
}
Samples cricketChirp2()
{
    return chirp(4600.0f, 4, 0.05f);
}
Samples cricketChirp3()
{
    return chirp(3900.0f, 2, 0.08f);
}

} // namespace

Area presentationSounds()
{
    return {"presentation",
            {
                {"SFX/Entities/cricket_chirp1.ogg", cricketChirp1},
                {"SFX/Entities/cricket_chirp2.ogg", cricketChirp2},
                {"SFX/Entities/cricket_chirp3.ogg", cricketChirp3},
            },
            {}};
}

} // namespace media
