// Sounds of the board tools ("SFX/Tools/").
#include "Recipes.h"

namespace media {

namespace {

// A steady envelope for loops: short fades at both ends so the repeat does not click.
constexpr Envelope kLoop{0.01f, 0.0f, 1.0f, 0.01f};

// The eraser: a soft, scratchy rub that loops while the stroke lasts.
Samples eraser()
{
    Samples s = noiseBurst(0.8f, 0.35f, 0.55f, 311, kLoop);
    Samples rub = noiseBurst(0.8f, 0.25f, 0.85f, 312, kLoop);
    for (size_t i = 0; i < rub.size(); ++i) {
        // Four strokes a loop: the rub swells and fades back.
        const float phase = float(i % (rub.size() / 4)) / float(rub.size() / 4);
        rub[i] *= phase < 0.5f ? phase * 2.0f : (1.0f - phase) * 2.0f;
    }
    mix(s, rub);
    normalize(s, 0.6f);
    return s;
}

// The bucket: paint poured out, a falling glide over a gurgle.
Samples fill()
{
    Samples s = sweep(700.0f, 180.0f, 0.45f, Wave::Triangle, 0.3f, {0.01f, 0.2f, 0.4f, 0.15f});
    mix(s, noiseBurst(0.45f, 0.2f, 0.9f, 321, {0.02f, 0.2f, 0.3f, 0.15f}));
    normalize(s, 0.7f);
    return s;
}

// A template block set down: a short wooden knock, looping while the template tool paints.
Samples block()
{
    Samples knock = tone(190.0f, 0.25f, Wave::Square, 0.3f, kPluck);
    mix(knock, noiseBurst(0.05f, 0.3f, 0.6f, 331));
    Samples s = silence(0.5f);
    mix(s, knock);
    normalize(s, 0.7f);
    return s;
}

} // namespace

Area toolSounds()
{
    return {"tools",
            {
                {"SFX/Tools/sfx_tool_eraser.ogg", eraser},
                {"SFX/Tools/sfx_tool_fill.ogg", fill},
                {"SFX/Tools/block.ogg", block},
            },
            {}};
}

} // namespace media
