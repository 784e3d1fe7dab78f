// Sounds of play itself ("SFX/Gameplay/").
#include "Recipes.h"

namespace media {

namespace {

Samples objectiveClear()
{
    Samples s =
        melody("C5+E5:0.5 E5+G5:0.5 G5+C6:0.5 C6+E6+G6:3", 300.0f, Wave::Triangle, 0.3f, {0.003f, 0.3f, 0.0f, 0.1f});
    mix(s, sweep(300.0f, 1200.0f, 0.3f, Wave::Sine, 0.15f, {0.01f, 0.1f, 0.5f, 0.1f}));
    echo(s, 0.12f, 0.3f, 2);
    normalize(s, 0.75f);
    return s;
}

// A lightning strike: a sharp crack, then a long low rumble rolling away.
Samples thunder()
{
    Samples s = noiseBurst(0.15f, 0.9f, 0.95f, 7101, {0.001f, 0.12f, 0.0f, 0.04f});
    mix(s, noiseBurst(2.4f, 0.55f, 0.2f, 7102, {0.05f, 1.6f, 0.3f, 0.8f}), 0.08f);
    mix(s, sweep(90.0f, 35.0f, 2.2f, Wave::Sine, 0.5f, {0.05f, 1.5f, 0.3f, 0.7f}), 0.1f);
    normalize(s, 0.8f);
    return s;
}

} // namespace

Area gameplaySounds()
{
    return {"gameplay",
            {
                {"SFX/Gameplay/s_gameplay_objective_clear.ogg", objectiveClear},
                {"SFX/Gameplay/s_gameplay_thunder.ogg", thunder},
            },
            {}};
}

} // namespace media
