// The sounds of the siege: the battering ram's knock on a gate, the catapult's throw, a
// soldier's swing and a siege unit falling.

#include "Recipes.h"

namespace media {

namespace {

// A heavy wooden thud with a splintering crack on top.
Samples siegeKnock()
{
    Samples s = sweep(90.0f, 45.0f, 0.35f, Wave::Sine, 0.9f, {0.001f, 0.2f, 0.0f, 0.1f});
    mix(s, noiseBurst(0.18f, 0.7f, 0.4f, 10201, {0.001f, 0.1f, 0.1f, 0.05f}), 0.01f);
    mix(s, noiseBurst(0.08f, 0.4f, 0.1f, 10202, {0.001f, 0.04f, 0.0f, 0.03f}), 0.12f);
    normalize(s, 0.85f);
    return s;
}

// The arm creaks and whips over, a whoosh follows the stone.
Samples siegeCatapult()
{
    Samples s = sweep(180.0f, 120.0f, 0.2f, Wave::Saw, 0.3f, {0.01f, 0.1f, 0.5f, 0.05f});
    mix(s, noiseBurst(0.35f, 0.5f, 0.85f, 10203, {0.05f, 0.15f, 0.4f, 0.15f}), 0.15f);
    mix(s, sweep(70.0f, 40.0f, 0.15f, Wave::Sine, 0.6f, {0.001f, 0.1f, 0.0f, 0.05f}), 0.18f);
    normalize(s, 0.75f);
    return s;
}

// A short swish of a spear.
Samples siegeAttack()
{
    Samples s = noiseBurst(0.2f, 0.6f, 0.7f, 10204, {0.02f, 0.08f, 0.2f, 0.08f});
    mix(s, sweep(600.0f, 300.0f, 0.15f, Wave::Triangle, 0.2f, {0.01f, 0.05f, 0.3f, 0.05f}));
    normalize(s, 0.7f);
    return s;
}

// A clatter of wood and armour going down.
Samples siegeDie()
{
    Samples s = sweep(220.0f, 60.0f, 0.5f, Wave::Square, 0.3f, {0.005f, 0.2f, 0.3f, 0.2f});
    mix(s, noiseBurst(0.4f, 0.5f, 0.6f, 10205, {0.005f, 0.2f, 0.2f, 0.15f}), 0.05f);
    mix(s, noiseBurst(0.1f, 0.4f, 0.2f, 10206, {0.001f, 0.05f, 0.0f, 0.04f}), 0.3f);
    normalize(s, 0.75f);
    return s;
}

} // namespace

Area siegeSounds()
{
    return {"siege",
            {
                {"SFX/Entities/siege_knock.ogg", siegeKnock},
                {"SFX/Entities/siege_catapult.ogg", siegeCatapult},
                {"SFX/Entities/siege_attack.ogg", siegeAttack},
                {"SFX/Entities/siege_die.ogg", siegeDie},
            },
            {}};
}

} // namespace media
