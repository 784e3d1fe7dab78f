// The sounds of the dinosaurs: the charge's roar, its running loop and its impact, the boss's
// roar before the bombs and the bombs' blast, the heavy step and the grazing munch.

#include "Recipes.h"

namespace media {

namespace {

// A low growl rising into a short bellow: a dinosaur starts its charge.
Samples dinoCharge()
{
    Samples s = sweep(70.0f, 160.0f, 0.45f, Wave::Saw, 0.4f, {0.02f, 0.1f, 0.7f, 0.15f});
    mix(s, noiseBurst(0.45f, 0.25f, 0.85f, 11u, {0.02f, 0.1f, 0.6f, 0.15f}));
    normalize(s, 0.8f);
    return s;
}

// Thudding feet at a run, one second, so that it loops.
Samples dinoChargeLoop()
{
    Samples s = silence(1.0f);
    for (int i = 0; i < 4; ++i) {
        mix(s, noiseBurst(0.12f, 0.5f, 0.95f, 20u + static_cast<uint32_t>(i)), 0.25f * static_cast<float>(i));
        mix(s, sweep(90.0f, 50.0f, 0.12f, Wave::Sine, 0.5f, {0.002f, 0.05f, 0.3f, 0.05f}),
            0.25f * static_cast<float>(i));
    }
    normalize(s, 0.6f);
    return s;
}

// A hard knock: a charge meets a wall or a body.
Samples dinoChargeHit()
{
    Samples s = noiseBurst(0.2f, 0.7f, 0.7f, 31u);
    mix(s, sweep(120.0f, 40.0f, 0.2f, Wave::Square, 0.4f, {0.001f, 0.05f, 0.3f, 0.1f}));
    normalize(s, 0.85f);
    return s;
}

// The boss's roar before it drops the bombs: two bellows, the second higher.
Samples dinoBombRoar()
{
    Samples s = sweep(60.0f, 140.0f, 0.6f, Wave::Saw, 0.4f, {0.03f, 0.1f, 0.8f, 0.2f});
    mix(s, sweep(90.0f, 220.0f, 0.5f, Wave::Saw, 0.35f, {0.03f, 0.1f, 0.8f, 0.2f}), 0.45f);
    mix(s, noiseBurst(1.0f, 0.2f, 0.9f, 41u, {0.05f, 0.2f, 0.6f, 0.3f}));
    normalize(s, 0.85f);
    return s;
}

// A bomb's blast: a crack and a rumbling tail.
Samples dinoBombExplosion()
{
    Samples s = noiseBurst(0.9f, 0.9f, 0.6f, 53u, {0.001f, 0.1f, 0.4f, 0.6f});
    mix(s, sweep(80.0f, 30.0f, 0.8f, Wave::Sine, 0.6f, {0.001f, 0.2f, 0.5f, 0.4f}));
    normalize(s, 0.9f);
    return s;
}

// One heavy footfall: a deep thump.
Samples dinoStep()
{
    Samples s = sweep(70.0f, 30.0f, 0.3f, Wave::Sine, 0.8f, {0.002f, 0.08f, 0.4f, 0.15f});
    mix(s, noiseBurst(0.15f, 0.3f, 0.97f, 61u));
    normalize(s, 0.85f);
    return s;
}

// Munching leaves: three soft crunches.
Samples dinoPasture()
{
    Samples s = silence(0.6f);
    for (int i = 0; i < 3; ++i)
        mix(s, noiseBurst(0.09f, 0.35f, 0.5f, 70u + static_cast<uint32_t>(i)), 0.18f * static_cast<float>(i));
    normalize(s, 0.5f);
    return s;
}

} // namespace

Area dinosaurSounds()
{
    return {"dinosaurs",
            {
                {"SFX/Entities/dino_charge.ogg", dinoCharge},
                {"SFX/Entities/dino_charge_loop.ogg", dinoChargeLoop},
                {"SFX/Entities/dino_charge_hit.ogg", dinoChargeHit},
                {"SFX/Entities/dino_bomb_roar.ogg", dinoBombRoar},
                {"SFX/Entities/dino_bomb_explosion.ogg", dinoBombExplosion},
                {"SFX/Entities/dino_step.ogg", dinoStep},
                {"SFX/Entities/dino_pasture.ogg", dinoPasture},
            },
            {}};
}

} // namespace media
