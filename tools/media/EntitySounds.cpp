// Sounds of entities' lives ("SFX/Entities/") and of the zombie conversions ("SFX/Elements/").
#include "Recipes.h"

namespace media {

namespace {

// A hurt gasp under water: a short falling gulp through a burst of bubbles.
Samples hurtOxygen()
{
    Samples s = sweep(520.0f, 180.0f, 0.28f, Wave::Sine, 0.45f, {0.005f, 0.2f, 0.0f, 0.05f});
    for (int i = 0; i < 5; ++i) {
        const float hz = 700.0f + 160.0f * float((i * 3) % 5);
        mix(s, sweep(hz, hz * 1.9f, 0.05f, Wave::Sine, 0.2f, {0.003f, 0.03f, 0.2f, 0.01f}), 0.05f + 0.045f * float(i));
    }
    mix(s, noiseBurst(0.25f, 0.12f, 0.85f, 3801));
    normalize(s, 0.7f);
    return s;
}

// A death: a soft thud and a short falling tone that fades.
Samples death()
{
    Samples s = noiseBurst(0.12f, 0.5f, 0.93f, 3802);
    mix(s, sweep(330.0f, 90.0f, 0.45f, Wave::Triangle, 0.4f, {0.01f, 0.35f, 0.0f, 0.08f}), 0.02f);
    mix(s, tone(110.0f, 0.3f, Wave::Sine, 0.3f, {0.005f, 0.25f, 0.0f, 0.05f}));
    normalize(s, 0.7f);
    return s;
}

// Someone turns into a zombie: a low wobbling groan rising out of a murky hiss.
Samples zombieConvert()
{
    Samples s = noiseBurst(0.6f, 0.2f, 0.9f, 3803, {0.05f, 0.4f, 0.2f, 0.1f});
    mix(s, sweep(90.0f, 150.0f, 0.55f, Wave::Square, 0.18f, {0.05f, 0.3f, 0.4f, 0.1f}), 0.05f);
    mix(s, sweep(95.0f, 140.0f, 0.55f, Wave::Triangle, 0.25f, {0.05f, 0.3f, 0.4f, 0.1f}), 0.08f);
    normalize(s, 0.7f);
    return s;
}

// The cure lands on a zombie: a bright rising chime with a sparkle.
Samples cureLands()
{
    Samples s = melody("E5 G5 C6:2", 600.0f, Wave::Sine, 0.35f, {0.003f, 0.12f, 0.0f, 0.06f});
    mix(s, noiseBurst(0.15f, 0.08f, 0.2f, 3804), 0.05f);
    echo(s, 0.07f, 0.3f, 2);
    normalize(s, 0.65f);
    return s;
}

// The player's wheel rolling: a low rumble of the tyre on the ground with a soft crunch of
// grit, swelling four times in the loop as the tread knobs come round. Loops cleanly.
Samples wheelRolling()
{
    Samples s = hum(62.0f, 2.0f, 2.0f, 0.35f, Wave::Triangle);
    mix(s, hum(124.0f, 2.0f, 2.0f, 0.12f, Wave::Sine));
    for (int i = 0; i < 16; ++i) mix(s, noiseBurst(0.06f, 0.05f, 0.8f, 5201 + uint32_t(i)), 0.125f * float(i));
    normalize(s, 0.6f);
    return s;
}

// Control passes to the hero: two quick rising notes, bright and short.
Samples heroTakesControl()
{
    Samples s = melody("G5 D6:2", 900.0f, Wave::Square, 0.22f, {0.003f, 0.08f, 0.3f, 0.05f});
    mix(s, melody("G4 D5:2", 900.0f, Wave::Triangle, 0.3f, {0.003f, 0.08f, 0.3f, 0.05f}));
    normalize(s, 0.6f);
    return s;
}

} // namespace

Area entitySounds()
{
    return {"entities",
            {
                {"SFX/Entities/generic_hurtOxygen.ogg", hurtOxygen},
                {"SFX/Entities/generic_death.ogg", death},
                {"SFX/Entities/hero_on_control.ogg", heroTakesControl},
                {"SFX/Elements/s_zom_zparticle_convert.ogg", zombieConvert},
                {"SFX/Elements/s_zom_aparticle_place.ogg", cureLands},
                {"SFX/Entities/wheel_rolling.ogg", wheelRolling},
            },
            {}};
}

} // namespace media
