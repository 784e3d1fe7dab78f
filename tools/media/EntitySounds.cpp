// Sounds of entities' lives and motion ("SFX/Entities/") and of the zombie conversions ("SFX/Elements/").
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

// ---- motion: the sounds of walking, jumping and swimming bodies

// A jump: a quick rising chirp over a soft push of air.
Samples motionJump()
{
    Samples s = sweep(260.0f, 620.0f, 0.14f, Wave::Triangle, 0.4f, {0.004f, 0.1f, 0.2f, 0.03f});
    mix(s, noiseBurst(0.08f, 0.15f, 0.8f, 4901));
    normalize(s, 0.6f);
    return s;
}

// A landing: a short low thump.
Samples motionLand()
{
    Samples s = noiseBurst(0.09f, 0.4f, 0.95f, 4902);
    mix(s, sweep(140.0f, 70.0f, 0.1f, Wave::Sine, 0.5f, {0.002f, 0.08f, 0.0f, 0.02f}));
    normalize(s, 0.6f);
    return s;
}

// A jump in the air: two rising chirps, the second higher.
Samples motionDoubleJump()
{
    Samples s = sweep(380.0f, 760.0f, 0.09f, Wave::Triangle, 0.35f, {0.003f, 0.06f, 0.2f, 0.02f});
    mix(s, sweep(520.0f, 1040.0f, 0.1f, Wave::Triangle, 0.35f, {0.003f, 0.07f, 0.2f, 0.02f}), 0.07f);
    normalize(s, 0.6f);
    return s;
}

// A kick off a wall: a scrape and a rising chirp.
Samples motionWallJump()
{
    Samples s = noiseBurst(0.07f, 0.35f, 0.6f, 4903);
    mix(s, sweep(300.0f, 700.0f, 0.12f, Wave::Square, 0.2f, {0.003f, 0.08f, 0.1f, 0.02f}), 0.03f);
    normalize(s, 0.6f);
    return s;
}

// Sliding down a wall: a dry scrape that fades.
Samples motionWallGrab()
{
    Samples s = noiseBurst(0.35f, 0.3f, 0.45f, 4904, {0.01f, 0.2f, 0.3f, 0.1f});
    normalize(s, 0.45f);
    return s;
}

// A bounce off a creature or a spring: a springy wobble up.
Samples motionBounce()
{
    Samples s = sweep(200.0f, 900.0f, 0.18f, Wave::Sine, 0.45f, {0.002f, 0.15f, 0.1f, 0.03f});
    mix(s, tone(450.0f, 0.12f, Wave::Triangle, 0.15f, kPluck), 0.02f);
    normalize(s, 0.6f);
    return s;
}

// Swimming, looped: soft strokes through water with a few bubbles; starts and ends quiet so
// the loop has no click.
Samples motionSwim()
{
    Samples s = silence(1.2f);
    for (int i = 0; i < 3; ++i)
        mix(s, noiseBurst(0.28f, 0.22f, 0.93f, 4905 + i, {0.08f, 0.12f, 0.3f, 0.08f}), 0.05f + 0.4f * float(i));
    for (int i = 0; i < 4; ++i) {
        const float hz = 500.0f + 90.0f * float((i * 7) % 4);
        mix(s, sweep(hz, hz * 1.6f, 0.05f, Wave::Sine, 0.12f, {0.003f, 0.03f, 0.2f, 0.01f}), 0.2f + 0.25f * float(i));
    }
    fadeIn(s, 0.03f);
    fadeOut(s, 0.03f);
    normalize(s, 0.45f);
    return s;
}

// Hovering, looped: a steady soft whirr.
Samples motionHover()
{
    Samples s = hum(180.0f, 1.0f, 8.0f, 0.3f, Wave::Triangle);
    mix(s, noiseBurst(1.0f, 0.06f, 0.7f, 4910, {0.02f, 0.1f, 1.0f, 0.02f}));
    fadeIn(s, 0.02f);
    fadeOut(s, 0.02f);
    normalize(s, 0.4f);
    return s;
}

// A body falls into a liquid: the splash of water, the thicker plop of oil, the hiss of acid
// and the heavy sizzle of lava.
Samples splashWater()
{
    Samples s = noiseBurst(0.35f, 0.5f, 0.85f, 4911, {0.003f, 0.25f, 0.0f, 0.05f});
    for (int i = 0; i < 3; ++i) {
        const float hz = 600.0f + 150.0f * float(i);
        mix(s, sweep(hz, hz * 1.8f, 0.06f, Wave::Sine, 0.15f, {0.003f, 0.04f, 0.2f, 0.01f}), 0.12f + 0.07f * float(i));
    }
    normalize(s, 0.65f);
    return s;
}

Samples splashOil()
{
    Samples s = noiseBurst(0.3f, 0.45f, 0.95f, 4912, {0.005f, 0.22f, 0.0f, 0.05f});
    mix(s, sweep(220.0f, 120.0f, 0.2f, Wave::Sine, 0.35f, {0.005f, 0.15f, 0.0f, 0.04f}), 0.02f);
    normalize(s, 0.6f);
    return s;
}

Samples splashAcid()
{
    Samples s = noiseBurst(0.25f, 0.4f, 0.85f, 4913, {0.003f, 0.2f, 0.0f, 0.04f});
    mix(s, noiseBurst(0.5f, 0.2f, 0.2f, 4914, {0.05f, 0.3f, 0.2f, 0.15f}), 0.1f);
    normalize(s, 0.6f);
    return s;
}

Samples splashLava()
{
    Samples s = noiseBurst(0.3f, 0.5f, 0.97f, 4915, {0.005f, 0.25f, 0.0f, 0.05f});
    mix(s, noiseBurst(0.7f, 0.25f, 0.35f, 4916, {0.05f, 0.4f, 0.2f, 0.2f}), 0.08f);
    mix(s, sweep(120.0f, 60.0f, 0.3f, Wave::Sine, 0.3f, {0.005f, 0.25f, 0.0f, 0.05f}));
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

// ---- combat: swings, hits and stomps

// A swing: a quick whoosh of air falling in pitch.
Samples genericAttack()
{
    Samples s = noiseBurst(0.18f, 0.45f, 0.55f, 5301, {0.02f, 0.12f, 0.1f, 0.04f});
    mix(s, sweep(900.0f, 300.0f, 0.16f, Wave::Sine, 0.15f, {0.01f, 0.12f, 0.0f, 0.03f}), 0.01f);
    normalize(s, 0.6f);
    return s;
}

// A heavy club swing: a slow low whoosh.
Samples heavyAttack()
{
    Samples s = noiseBurst(0.3f, 0.5f, 0.8f, 5302, {0.05f, 0.2f, 0.1f, 0.05f});
    mix(s, sweep(260.0f, 90.0f, 0.28f, Wave::Triangle, 0.3f, {0.03f, 0.2f, 0.0f, 0.05f}));
    normalize(s, 0.65f);
    return s;
}

// A blade meets its target: a bright metallic clang over a short thud.
Samples attackHit()
{
    Samples s = noiseBurst(0.06f, 0.5f, 0.9f, 5303);
    mix(s, tone(1320.0f, 0.22f, Wave::Square, 0.12f, kPluck));
    mix(s, tone(1980.0f, 0.18f, Wave::Sine, 0.15f, kPluck));
    mix(s, sweep(180.0f, 80.0f, 0.1f, Wave::Sine, 0.4f, {0.002f, 0.08f, 0.0f, 0.02f}));
    normalize(s, 0.65f);
    return s;
}

// A dive starts: a falling whistle.
Samples stompStart()
{
    Samples s = sweep(1200.0f, 400.0f, 0.25f, Wave::Sine, 0.35f, {0.005f, 0.2f, 0.2f, 0.04f});
    normalize(s, 0.55f);
    return s;
}

// A dive lands: a heavy crunching thump.
Samples stompCollide()
{
    Samples s = noiseBurst(0.22f, 0.6f, 0.97f, 5304, {0.002f, 0.18f, 0.0f, 0.04f});
    mix(s, sweep(120.0f, 45.0f, 0.25f, Wave::Sine, 0.6f, {0.002f, 0.2f, 0.0f, 0.05f}));
    normalize(s, 0.7f);
    return s;
}

// A charge bumps into a block that holds: a dull knock with a short low thud.
Samples blockHit()
{
    Samples s = noiseBurst(0.08f, 0.45f, 0.95f, 5305, {0.002f, 0.06f, 0.0f, 0.02f});
    mix(s, sweep(160.0f, 70.0f, 0.16f, Wave::Sine, 0.5f, {0.002f, 0.12f, 0.0f, 0.03f}));
    normalize(s, 0.6f);
    return s;
}

// A charge smashes through blocks: a cracking burst with rattling splinters after it.
Samples blockDestroy()
{
    Samples s = noiseBurst(0.3f, 0.7f, 0.9f, 5306, {0.002f, 0.22f, 0.0f, 0.06f});
    mix(s, sweep(220.0f, 60.0f, 0.3f, Wave::Triangle, 0.45f, {0.002f, 0.25f, 0.0f, 0.05f}));
    for (int i = 0; i < 4; ++i)
        mix(s, noiseBurst(0.05f, 0.25f, 0.6f, 5307 + i, {0.001f, 0.04f, 0.0f, 0.01f}), 0.08f + 0.05f * float(i));
    normalize(s, 0.7f);
    return s;
}

} // namespace

// ---- level devices and living objects

// A creature comes out of its burrow: a scrabble of earth and a rising squeak.
Samples deviceSpawn()
{
    Samples s = noiseBurst(0.2f, 0.3f, 0.7f, 5101, {0.01f, 0.15f, 0.2f, 0.04f});
    mix(s, sweep(300.0f, 760.0f, 0.16f, Wave::Triangle, 0.35f, {0.005f, 0.12f, 0.0f, 0.03f}), 0.08f);
    normalize(s, 0.6f);
    return s;
}

// A sign opens its message: two soft bell notes.
Samples deviceMessage()
{
    Samples s = melody("A5 E6:2", 900.0f, Wave::Sine, 0.35f, {0.003f, 0.15f, 0.0f, 0.08f});
    echo(s, 0.09f, 0.25f, 2);
    normalize(s, 0.55f);
    return s;
}

// A mine goes off: a sharp crack over a deep falling boom.
Samples deviceExplode()
{
    Samples s = noiseBurst(0.6f, 0.8f, 0.96f, 5103, {0.002f, 0.45f, 0.0f, 0.1f});
    mix(s, sweep(140.0f, 40.0f, 0.5f, Wave::Sine, 0.6f, {0.003f, 0.4f, 0.0f, 0.08f}));
    normalize(s, 0.8f);
    return s;
}

// A plant starts growing: a soft rising shimmer.
Samples deviceGrow()
{
    Samples s = sweep(400.0f, 1200.0f, 0.9f, Wave::Sine, 0.25f, {0.1f, 0.5f, 0.3f, 0.25f});
    mix(s, melody("C6 E6 G6 C7", 420.0f, Wave::Sine, 0.15f, {0.004f, 0.1f, 0.0f, 0.05f}), 0.1f);
    normalize(s, 0.55f);
    return s;
}

// A building puts itself together: hammer knocks and a saw.
Samples deviceBuild()
{
    Samples s = noiseBurst(0.9f, 0.12f, 0.4f, 5104, {0.05f, 0.6f, 0.4f, 0.1f});
    for (int i = 0; i < 5; ++i)
        mix(s, tone(180.0f, 0.06f, Wave::Square, 0.35f, {0.002f, 0.05f, 0.0f, 0.01f}), 0.18f * float(i));
    normalize(s, 0.65f);
    return s;
}

// ---- items and devices

// A pick-up: two bright rising notes.
Samples itemPickUp()
{
    Samples s = melody("E6 B6:2", 900.0f, Wave::Square, 0.25f, {0.002f, 0.06f, 0.3f, 0.04f});
    normalize(s, 0.55f);
    return s;
}

// A door unlocks and slides: a click, then a rising scrape.
Samples doorOpen()
{
    Samples s = noiseBurst(0.04f, 0.5f, 0.3f, 6101, {0.001f, 0.03f, 0.0f, 0.01f});
    mix(s, sweep(140.0f, 260.0f, 0.35f, Wave::Saw, 0.2f, {0.02f, 0.25f, 0.3f, 0.06f}), 0.04f);
    mix(s, noiseBurst(0.35f, 0.15f, 0.9f, 6102, {0.02f, 0.25f, 0.3f, 0.06f}), 0.04f);
    normalize(s, 0.6f);
    return s;
}

// A door slams shut: a falling scrape ending in a thud.
Samples doorClose()
{
    Samples s = sweep(260.0f, 120.0f, 0.25f, Wave::Saw, 0.2f, {0.01f, 0.2f, 0.2f, 0.04f});
    mix(s, noiseBurst(0.12f, 0.6f, 0.95f, 6103, {0.002f, 0.1f, 0.0f, 0.03f}), 0.22f);
    normalize(s, 0.65f);
    return s;
}

// A checkpoint is reached: a short rising fanfare.
Samples checkpointActivate()
{
    Samples s = melody("C5 E5 G5 C6:2", 520.0f, Wave::Triangle, 0.35f, {0.003f, 0.1f, 0.3f, 0.05f});
    echo(s, 0.06f, 0.25f, 2);
    normalize(s, 0.6f);
    return s;
}

// A chest creaks open and coins chime.
Samples chestOpen()
{
    Samples s = sweep(180.0f, 320.0f, 0.3f, Wave::Square, 0.12f, {0.02f, 0.2f, 0.2f, 0.05f});
    mix(s, melody("G6 D7", 1200.0f, Wave::Sine, 0.25f, {0.002f, 0.08f, 0.0f, 0.04f}), 0.25f);
    normalize(s, 0.6f);
    return s;
}

// ---- weapons: shots, bullets and head bumps

// A heavy gun: a sharp crack over a low boom.
Samples launchHeavy()
{
    Samples s = noiseBurst(0.12f, 0.7f, 0.6f, 5401, {0.001f, 0.09f, 0.0f, 0.03f});
    mix(s, sweep(160.0f, 60.0f, 0.18f, Wave::Sine, 0.5f, {0.001f, 0.15f, 0.0f, 0.03f}));
    normalize(s, 0.7f);
    return s;
}

// A shotgun: a wide burst of noise with a dull knock.
Samples launchShotgun()
{
    Samples s = noiseBurst(0.25f, 0.8f, 0.85f, 5402, {0.001f, 0.2f, 0.0f, 0.05f});
    mix(s, tone(90.0f, 0.15f, Wave::Triangle, 0.4f, {0.001f, 0.12f, 0.0f, 0.03f}));
    normalize(s, 0.75f);
    return s;
}

// A rocket leaves: a rushing hiss that rises and trails off.
Samples launchRocket()
{
    Samples s = noiseBurst(0.5f, 0.5f, 0.4f, 5403, {0.03f, 0.3f, 0.3f, 0.15f});
    mix(s, sweep(200.0f, 700.0f, 0.45f, Wave::Square, 0.12f, {0.02f, 0.3f, 0.3f, 0.1f}));
    normalize(s, 0.65f);
    return s;
}

// The antidote gun: a soft pneumatic puff with a bubbly chirp.
Samples launchAntidote()
{
    Samples s = noiseBurst(0.1f, 0.35f, 0.3f, 5404, {0.002f, 0.08f, 0.0f, 0.02f});
    mix(s, sweep(500.0f, 1300.0f, 0.12f, Wave::Sine, 0.3f, {0.003f, 0.09f, 0.0f, 0.02f}), 0.02f);
    normalize(s, 0.55f);
    return s;
}

// A bullet strikes: a short tick and a ricochet whine.
Samples bulletCollide()
{
    Samples s = noiseBurst(0.04f, 0.5f, 0.9f, 5405);
    mix(s, sweep(2400.0f, 1500.0f, 0.12f, Wave::Sine, 0.15f, {0.002f, 0.1f, 0.0f, 0.02f}), 0.01f);
    normalize(s, 0.55f);
    return s;
}

// A head bumps a block that holds: a hollow knock.
Samples weaponBlockHit()
{
    Samples s = tone(220.0f, 0.12f, Wave::Triangle, 0.5f, {0.001f, 0.1f, 0.0f, 0.02f});
    mix(s, noiseBurst(0.05f, 0.3f, 0.95f, 5406));
    normalize(s, 0.6f);
    return s;
}

// A head breaks a block: a crunch with falling chips.
Samples weaponBlockDestroy()
{
    Samples s = noiseBurst(0.2f, 0.7f, 0.8f, 5407, {0.001f, 0.15f, 0.0f, 0.04f});
    for (int i = 0; i < 4; ++i)
        mix(s, tone(900.0f + 170.0f * float(i), 0.05f, Wave::Square, 0.08f, kPluck), 0.05f + 0.04f * float(i));
    normalize(s, 0.65f);
    return s;
}

Area entitySounds()
{
    return {"entities",
            {
                {"SFX/Entities/generic_hurtOxygen.ogg", hurtOxygen},
                {"SFX/Entities/generic_death.ogg", death},
                {"SFX/Elements/s_zom_zparticle_convert.ogg", zombieConvert},
                {"SFX/Elements/s_zom_aparticle_place.ogg", cureLands},
                {"SFX/Entities/motion_jump.ogg", motionJump},
                {"SFX/Entities/motion_land.ogg", motionLand},
                {"SFX/Entities/motion_doubleJump.ogg", motionDoubleJump},
                {"SFX/Entities/motion_wallJump.ogg", motionWallJump},
                {"SFX/Entities/motion_wallGrab.ogg", motionWallGrab},
                {"SFX/Entities/motion_bounce.ogg", motionBounce},
                {"SFX/Entities/motion_swim.ogg", motionSwim},
                {"SFX/Entities/motion_hover.ogg", motionHover},
                {"SFX/Entities/Water_splash.ogg", splashWater},
                {"SFX/Entities/Oil_splash.ogg", splashOil},
                {"SFX/Entities/Acid_splash.ogg", splashAcid},
                {"SFX/Entities/Lava_splash.ogg", splashLava},
                {"SFX/Entities/hero_on_control.ogg", heroTakesControl},
                {"SFX/Entities/wheel_rolling.ogg", wheelRolling},
                {"SFX/Entities/generic_attack.ogg", genericAttack},
                {"SFX/Entities/heavy_attack.ogg", heavyAttack},
                {"SFX/Entities/attack_hit.ogg", attackHit},
                {"SFX/Entities/stomp_start.ogg", stompStart},
                {"SFX/Entities/stomp_collide.ogg", stompCollide},
                {"SFX/Entities/on_fall.ogg", blockHit},
                {"SFX/Entities/on_blockDestroy.ogg", blockDestroy},
                {"SFX/Entities/on_spawn.ogg", deviceSpawn},
                {"SFX/Entities/on_message.ogg", deviceMessage},
                {"SFX/Entities/on_explode.ogg", deviceExplode},
                {"SFX/Entities/on_start_growing.ogg", deviceGrow},
                {"SFX/Entities/on_start_building.ogg", deviceBuild},
                {"SFX/Entities/item_on_pickUp.ogg", itemPickUp},
                {"SFX/Entities/door_on_open.ogg", doorOpen},
                {"SFX/Entities/door_on_close.ogg", doorClose},
                {"SFX/Entities/checkpoint_on_activate.ogg", checkpointActivate},
                {"SFX/Entities/chest_on_activate.ogg", chestOpen},
                {"SFX/Entities/launch_heavy.ogg", launchHeavy},
                {"SFX/Entities/launch_shotgun.ogg", launchShotgun},
                {"SFX/Entities/launch_rocket.ogg", launchRocket},
                {"SFX/Entities/launch_antidote.ogg", launchAntidote},
                {"SFX/Entities/bullet_collide.ogg", bulletCollide},
                {"SFX/Entities/block_hit.ogg", weaponBlockHit},
                {"SFX/Entities/block_destroy.ogg", weaponBlockDestroy},
            },
            {}};
}

} // namespace media
