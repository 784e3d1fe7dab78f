// The creatures' sounds: a panther's pounce, a fireling's hop out of the lava, a spitter's
// spit and a hunter's bite.

#include "Recipes.h"

namespace media {

namespace {

// A pounce: a short rush of air rising in pitch with a soft thump of the push-off.
Samples creatureLeap()
{
    Samples s = noiseBurst(0.22f, 0.4f, 0.6f, 8101, {0.01f, 0.16f, 0.1f, 0.05f});
    mix(s, sweep(300.0f, 700.0f, 0.18f, Wave::Sine, 0.2f, {0.01f, 0.12f, 0.0f, 0.04f}), 0.02f);
    mix(s, tone(90.0f, 0.08f, Wave::Sine, 0.4f, {0.002f, 0.06f, 0.0f, 0.02f}));
    normalize(s, 0.6f);
    return s;
}

// A fireling hops out of the lava: a bubbling blip with a crackle.
Samples firelingJump()
{
    Samples s = sweep(180.0f, 520.0f, 0.14f, Wave::Triangle, 0.35f, {0.003f, 0.1f, 0.0f, 0.03f});
    mix(s, noiseBurst(0.12f, 0.2f, 0.3f, 8102, {0.002f, 0.08f, 0.0f, 0.03f}), 0.03f);
    normalize(s, 0.6f);
    return s;
}

// A spit: a wet pop followed by a short hiss.
Samples creatureSpit()
{
    Samples s = tone(420.0f, 0.05f, Wave::Square, 0.25f, {0.001f, 0.04f, 0.0f, 0.01f});
    mix(s, noiseBurst(0.2f, 0.35f, 0.75f, 8103, {0.005f, 0.15f, 0.0f, 0.04f}), 0.03f);
    normalize(s, 0.6f);
    return s;
}

// A bite: two quick clacks of teeth.
Samples creatureBite()
{
    Samples s = noiseBurst(0.04f, 0.5f, 0.2f, 8104, {0.001f, 0.03f, 0.0f, 0.01f});
    mix(s, noiseBurst(0.04f, 0.45f, 0.2f, 8105, {0.001f, 0.03f, 0.0f, 0.01f}), 0.07f);
    mix(s, tone(220.0f, 0.1f, Wave::Triangle, 0.2f, {0.002f, 0.06f, 0.0f, 0.03f}));
    normalize(s, 0.6f);
    return s;
}

} // namespace

Area creatureSounds()
{
    return {"creatures",
            {
                {"SFX/Entities/creature_leap.ogg", creatureLeap},
                {"SFX/Entities/creature_fireling_jump.ogg", firelingJump},
                {"SFX/Entities/creature_spit.ogg", creatureSpit},
                {"SFX/Entities/creature_bite.ogg", creatureBite},
            },
            {}};
}

} // namespace media
