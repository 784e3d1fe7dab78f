// Sounds of the share popup ("SFX/GUI/Game/"): the video capture and the snapshot.
#include "Recipes.h"

namespace media {

namespace {

// A recorder starting: a rising hum with two soft beeps.
Samples shareVideo()
{
    Samples s = sweep(220.0f, 440.0f, 0.25f, Wave::Triangle, 0.4f, {0.01f, 0.08f, 0.6f, 0.08f});
    mix(s, tone(noteHz("A5"), 0.06f, Wave::Sine, 0.3f, kPluck), 0.12f);
    mix(s, tone(noteHz("E6"), 0.08f, Wave::Sine, 0.3f, kPluck), 0.22f);
    normalize(s, 0.65f);
    return s;
}

// A shutter: a short click of noise, then a second, softer one.
Samples sharePhoto()
{
    Samples s = noiseBurst(0.03f, 0.6f, 0.2f, 17, {0.0005f, 0.01f, 0.0f, 0.01f});
    mix(s, noiseBurst(0.05f, 0.35f, 0.4f, 23, {0.001f, 0.02f, 0.0f, 0.02f}), 0.07f);
    mix(s, tone(noteHz("C6"), 0.04f, Wave::Square, 0.2f, {0.001f, 0.015f, 0.0f, 0.01f}), 0.0f);
    normalize(s, 0.6f);
    return s;
}

} // namespace

Area questSounds()
{
    return {"quests",
            {
                {"SFX/GUI/Game/s_gui_video.ogg", shareVideo},
                {"SFX/GUI/Game/s_gui_photo.ogg", sharePhoto},
            },
            {}};
}

} // namespace media
