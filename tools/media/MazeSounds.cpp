// The sounds of the maze chase: the ghost eaten, the eaten ghost's eyes hurrying home (a
// loop), the fright loop, the four move loops that quicken as the pellets run out, and the
// runner swallowed by the void at the maze's edge.

#include "Recipes.h"

namespace media {

namespace {

// A bright blip sliding up twice: a ghost is eaten.
Samples mazeEatGhost()
{
    Samples s = sweep(300.0f, 1400.0f, 0.18f, Wave::Square, 0.35f, {0.002f, 0.1f, 0.6f, 0.05f});
    mix(s, sweep(500.0f, 1800.0f, 0.16f, Wave::Square, 0.3f, {0.002f, 0.1f, 0.5f, 0.05f}), 0.2f);
    normalize(s, 0.8f);
    return s;
}

// A quick high warble rising and falling, one second long so that it loops.
Samples mazeGhostReturn()
{
    Samples s;
    for (int i = 0; i < 8; ++i) s = join(s, sweep(900.0f, 1500.0f, 0.0625f, Wave::Triangle, 0.3f));
    for (int i = 0; i < 8; ++i) s = join(s, sweep(1500.0f, 900.0f, 0.0625f, Wave::Triangle, 0.3f));
    normalize(s, 0.6f);
    return s;
}

// The fright loop: a low wobbling tone, one second.
Samples mazeVulnerable()
{
    Samples s;
    for (int i = 0; i < 4; ++i) s = join(s, sweep(180.0f, 260.0f, 0.25f, Wave::Square, 0.25f));
    normalize(s, 0.5f);
    return s;
}

// A move loop: a two-tone siren whose pitch and pace grow with the level (1..4).
Samples mazeMove(int level)
{
    const float low = 330.0f + 60.0f * static_cast<float>(level - 1);
    const float high = low * 1.5f;
    const int halves = 2 + level;
    const float half = 1.0f / static_cast<float>(2 * halves);
    Samples s;
    for (int i = 0; i < halves; ++i) {
        s = join(s, sweep(low, high, half, Wave::Triangle, 0.22f));
        s = join(s, sweep(high, low, half, Wave::Triangle, 0.22f));
    }
    normalize(s, 0.45f);
    return s;
}

// The void takes the runner: a falling whistle sinking into a dull hiss.
Samples mazeVoidKill()
{
    Samples s = sweep(1200.0f, 120.0f, 0.5f, Wave::Sine, 0.4f, {0.005f, 0.4f, 0.0f, 0.08f});
    mix(s, noiseBurst(0.4f, 0.25f, 0.92f, 5611, {0.02f, 0.3f, 0.0f, 0.08f}), 0.15f);
    normalize(s, 0.65f);
    return s;
}

} // namespace

Area mazeSounds()
{
    return {"maze",
            {
                {"SFX/Entities/s_pacman_eat_ghost.ogg", mazeEatGhost},
                {"SFX/Entities/s_pacman_ghost_return.ogg", mazeGhostReturn},
                {"SFX/Entities/s_pacman_vulnerable.ogg", mazeVulnerable},
                {"SFX/Entities/s_pacman_move1.ogg", [] { return mazeMove(1); }},
                {"SFX/Entities/s_pacman_move2.ogg", [] { return mazeMove(2); }},
                {"SFX/Entities/s_pacman_move3.ogg", [] { return mazeMove(3); }},
                {"SFX/Entities/s_pacman_move4.ogg", [] { return mazeMove(4); }},
                {"SFX/Elements/void_kill.ogg", mazeVoidKill},
            },
            {}};
}

} // namespace media
