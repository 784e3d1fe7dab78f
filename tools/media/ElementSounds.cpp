// Sounds of the elements ("SFX/Elements/").
#include <cmath>

#include "Recipes.h"

namespace media {

namespace {

// A piano key: a bright attack that dies away, the fundamental with a few softer overtones.
// The files number octaves from 1 (the lowest octave of the piano element); file octave n is
// octave n + 2 of the usual numbering, so "c#1" sounds as C#3.
Samples pianoNote(const std::string& note, int fileOctave)
{
    const float hz = noteHz(note + std::to_string(fileOctave + 2));
    const Envelope strike{0.004f, 1.1f, 0.0f, 0.2f};
    Samples s = tone(hz, 1.4f, Wave::Sine, 0.5f, strike);
    mix(s, tone(hz * 2.0f, 1.4f, Wave::Sine, 0.22f, {0.004f, 0.7f, 0.0f, 0.2f}));
    mix(s, tone(hz * 3.0f, 1.4f, Wave::Triangle, 0.1f, {0.003f, 0.4f, 0.0f, 0.2f}));
    mix(s, noiseBurst(0.03f, 0.05f, 0.6f, 91));
    normalize(s, 0.7f);
    return s;
}

} // namespace

Area elementSounds()
{
    return {"elements",
            {
                // The settings screens' test note (the piano element's lowest C sharp).
                {"SFX/Elements/Notes/Piano/sfx_element_note_c#1.ogg", [] { return pianoNote("C#", 1); }},
            },
            {}};
}

} // namespace media
