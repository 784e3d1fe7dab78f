// The sound of the nuclear strike: the blast's deep boom with its long rumble.

#include "Recipes.h"

namespace media {

namespace {

// The blast: a crack, a low thump sliding down and a rumble that rolls on for seconds.
Samples nukeBlast()
{
    Samples s = noiseBurst(0.25f, 0.9f, 0.1f, 8401, {0.001f, 0.2f, 0.0f, 0.05f});
    mix(s, sweep(90.0f, 28.0f, 1.6f, Wave::Sine, 0.9f, {0.005f, 1.2f, 0.2f, 0.4f}));
    mix(s, noiseBurst(3.5f, 0.6f, 0.93f, 8402, {0.05f, 2.5f, 0.3f, 1.0f}), 0.05f);
    echo(s, 0.23f, 0.35f, 3);
    fadeOut(s, 1.0f);
    normalize(s, 0.9f);
    return s;
}

} // namespace

Area nukeSounds()
{
    return {"nuke",
            {
                {"SFX/Entities/nuke_blast.ogg", nukeBlast},
            },
            {}};
}

} // namespace media
