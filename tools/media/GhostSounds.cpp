// The ghost hunt's sounds: a ghost caught in a trap, the trap lighting up again, the boss's
// hand striking, and the boss fight's music.
#include "Recipes.h"

namespace media {

namespace {

// A ghost held by a trap: a wobbling wail that falls away.
Samples ghostTrapped()
{
    Samples s = sweep(880.0f, 330.0f, 0.5f, Wave::Sine, 0.4f, kPluck);
    mix(s, hum(440.0f, 0.5f, 9.0f, 0.25f, Wave::Triangle));
    fadeOut(s, 0.2f);
    normalize(s, 0.7f);
    return s;
}

// The trap is ready again: two bright rising blips.
Samples trapReenable()
{
    Samples s = tone(660.0f, 0.08f, Wave::Square, 0.3f, kPluck);
    mix(s, tone(990.0f, 0.1f, Wave::Square, 0.3f, kPluck), 0.1f);
    normalize(s, 0.6f);
    return s;
}

// A bony hand sweeps or slams: a whoosh with a dull thud.
Samples handAttack()
{
    Samples s = noiseBurst(0.3f, 0.5f, 0.5f, 67, kPluck);
    mix(s, sweep(160.0f, 50.0f, 0.2f, Wave::Sine, 0.8f, kPluck), 0.12f);
    normalize(s, 0.75f);
    return s;
}

// The haunted head's fight: an eerie waltz over a pulsing organ bass.
Samples ghostBoss()
{
    const float bpm = 138.0f;
    Samples bar = melody("D2 A2 D3 C2 G2 C3 A#1 F2 A#2 A1 E2 A2", bpm, Wave::Square, 0.25f, kPluck);
    mix(bar, melody("D5:2 F5 E5:2 C5 D5:2 A#4 A4:3", bpm, Wave::Triangle, 0.2f, kPad));
    mix(bar, melody("- - A5 - - G5 - - F5 - E5 -", bpm, Wave::Sine, 0.12f, kPluck));
    Samples k = sweep(120.0f, 40.0f, 0.16f, Wave::Sine, 0.9f, {0.001f, 0.12f, 0.0f, 0.02f});
    const float beat = 60.0f / bpm;
    for (int i = 0; i < 12; i += 3) mix(bar, k, beat * static_cast<float>(i), 0.4f);
    Samples piece = repeat(bar, 4);
    normalize(piece, 0.8f);
    return piece;
}

} // namespace

Area ghostSounds()
{
    return {"ghosts",
            {
                {"SFX/Entities/ghost_on_trapped.ogg", ghostTrapped},
                {"SFX/Entities/ghosttrap_on_reenable.ogg", trapReenable},
                {"SFX/Entities/ghostboss_on_attack.ogg", handAttack},
                {"Music/m_campaign_ghostbusters_boss.ogg", ghostBoss, 0.0f},
            },
            {}};
}

} // namespace media
