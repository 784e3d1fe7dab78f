// The cell carrier's and the dark mage's sounds and the boss fight's music.
#include "Recipes.h"

namespace media {

namespace {

// The carrier grabs its body: a rising two-tone click.
Samples carrierAttach()
{
    Samples s = sweep(220.0f, 660.0f, 0.18f, Wave::Square, 0.35f, kPluck);
    mix(s, tone(880.0f, 0.08f, Wave::Sine, 0.3f, kPluck), 0.12f);
    normalize(s, 0.7f);
    return s;
}

// The body lets go: the same falling.
Samples carrierDetach()
{
    Samples s = sweep(660.0f, 180.0f, 0.22f, Wave::Square, 0.35f, kPluck);
    mix(s, noiseBurst(0.12f, 0.2f, 0.4f, 41, kPluck), 0.1f);
    normalize(s, 0.7f);
    return s;
}

// The mage's warning before an attack: a wavering low hum that swells.
Samples mageTelegraph()
{
    Samples s = hum(110.0f, 0.7f, 6.0f, 0.4f, Wave::Triangle);
    mix(s, sweep(220.0f, 440.0f, 0.7f, Wave::Sine, 0.2f));
    fadeIn(s, 0.3f);
    fadeOut(s, 0.15f);
    normalize(s, 0.75f);
    return s;
}

// A ring of dark orbs leaves: a hollow burst.
Samples mageFire()
{
    Samples s = sweep(520.0f, 130.0f, 0.25f, Wave::Sine, 0.5f, kPluck);
    mix(s, noiseBurst(0.2f, 0.3f, 0.6f, 53, kPluck));
    normalize(s, 0.75f);
    return s;
}

// The cave boss fight: a driving minor loop with a menacing bass.
Samples cavemanBoss()
{
    const float bpm = 150.0f;
    Samples bar = melody("E2 E2 G2 E2 A2 E2 A#2 B2 E2 E2 G2 E2 D3 C3 B2 A2", bpm, Wave::Square, 0.28f, kPluck);
    mix(bar, melody("E4:2 G4 B4 A#4:2 A4 G4 E4:2 G4 B4 D5:2 B4 A#4", bpm, Wave::Triangle, 0.2f, kPad));
    mix(bar, melody("- E5 - - - A#4 - - - E5 - - - D5 - -", bpm, Wave::Sine, 0.12f, kPluck));
    Samples k = sweep(130.0f, 42.0f, 0.16f, Wave::Sine, 0.9f, {0.001f, 0.12f, 0.0f, 0.02f});
    const float beat = 60.0f / bpm;
    for (int i = 0; i < 16; ++i) mix(bar, k, beat * static_cast<float>(i), i % 2 == 0 ? 0.45f : 0.25f);
    Samples piece = repeat(bar, 4);
    normalize(piece, 0.8f);
    return piece;
}

} // namespace

Area carrierBossSounds()
{
    return {"carrierboss",
            {
                {"SFX/Entities/brainiac_attach.ogg", carrierAttach},
                {"SFX/Entities/brainiac_detach.ogg", carrierDetach},
                {"SFX/Entities/darkmage_telegraph.ogg", mageTelegraph},
                {"SFX/Entities/darkmage_fire.ogg", mageFire},
                {"Music/campaign_caveman_boss.ogg", cavemanBoss, 0.0f},
            },
            {}};
}

} // namespace media
