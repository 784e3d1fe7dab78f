// Sounds of the elements ("SFX/Elements/").
#include <cmath>
#include <string>
#include <utility>
#include <vector>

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

// A steady envelope for loops: short fades at both ends so the repeat does not click.
constexpr Envelope kLoop{0.01f, 0.0f, 1.0f, 0.01f};

// Sand poured from the brush: fine grains, a bright hiss with a slow flutter. Loops.
Samples sandPour()
{
    Samples s = noiseBurst(1.0f, 0.4f, 0.3f, 401, kLoop);
    mix(s, noiseBurst(1.0f, 0.2f, 0.92f, 402, kLoop));
    normalize(s, 0.55f);
    return s;
}

// Water poured: a low rush with bubbles rising through it. Two takes. Loops.
Samples waterPour(uint32_t seed, float bubbleHz)
{
    Samples s = noiseBurst(1.0f, 0.3f, 0.95f, seed, kLoop);
    for (int i = 0; i < 6; ++i) {
        const float at = 0.08f + 0.15f * float(i);
        const float hz = bubbleHz * (1.0f + 0.12f * float((i * 5 + int(seed)) % 4));
        mix(s, sweep(hz, hz * 1.8f, 0.07f, Wave::Sine, 0.25f, {0.005f, 0.04f, 0.2f, 0.02f}), at);
    }
    s.resize(samplesOf(1.0f));
    normalize(s, 0.6f);
    return s;
}

// Lava: a deep, slow rumble. Loops.
Samples lavaFlow()
{
    Samples s = hum(55.0f, 2.0f, 0.5f, 0.3f, Wave::Triangle);
    mix(s, noiseBurst(2.0f, 0.25f, 0.97f, 411, kLoop));
    s.resize(samplesOf(2.0f));
    normalize(s, 0.6f);
    return s;
}

// Stone set down: one dry knock, played once.
Samples stonePlace()
{
    Samples s = tone(120.0f, 0.18f, Wave::Triangle, 0.4f, kPluck);
    mix(s, noiseBurst(0.06f, 0.35f, 0.5f, 421));
    normalize(s, 0.7f);
    return s;
}

// A switch flipped: a click, higher when it turns on.
Samples switchClick(float hz, uint32_t seed)
{
    Samples s = noiseBurst(0.03f, 0.5f, 0.2f, seed);
    mix(s, tone(hz, 0.06f, Wave::Square, 0.2f, kPluck));
    normalize(s, 0.6f);
    return s;
}

// A sensor switching: two quick dry ticks, the second a little higher.
Samples sensorClick()
{
    Samples s = noiseBurst(0.02f, 0.45f, 0.3f, 461);
    mix(s, tone(2400.0f, 0.025f, Wave::Square, 0.15f, kPluck));
    mix(s, tone(3200.0f, 0.025f, Wave::Square, 0.12f, kPluck), 0.045f);
    mix(s, noiseBurst(0.02f, 0.35f, 0.3f, 462), 0.045f);
    normalize(s, 0.55f);
    return s;
}

// A pulser sending its pulse: a short electric zap that falls in pitch.
Samples pulserZap()
{
    Samples s = sweep(2400.0f, 700.0f, 0.12f, Wave::Square, 0.25f, kPluck);
    mix(s, noiseBurst(0.05f, 0.3f, 0.1f, 461));
    normalize(s, 0.6f);
    return s;
}

// A door of electric blocks: a hum that rises as the blocks leave, falls as they come back.
Samples doorHum(float from, float to, uint32_t seed)
{
    Samples s = sweep(from, to, 0.35f, Wave::Triangle, 0.4f, {0.02f, 0.2f, 0.4f, 0.1f});
    mix(s, sweep(from * 2.0f, to * 2.0f, 0.35f, Wave::Sine, 0.15f, {0.02f, 0.2f, 0.3f, 0.1f}));
    mix(s, noiseBurst(0.08f, 0.2f, 0.4f, seed));
    normalize(s, 0.6f);
    return s;
}

// An explosive going off: a hard crack into a long rumble.
Samples explosion()
{
    Samples s = noiseBurst(1.2f, 0.8f, 0.6f, 431, {0.002f, 0.9f, 0.0f, 0.2f});
    mix(s, noiseBurst(1.2f, 0.6f, 0.97f, 432, {0.01f, 1.1f, 0.0f, 0.1f}));
    mix(s, sweep(90.0f, 35.0f, 1.0f, Wave::Sine, 0.5f, {0.005f, 0.8f, 0.0f, 0.2f}));
    normalize(s, 0.85f);
    return s;
}

// Every key the piano element offers: seven octaves of the twelve notes, named as the note
// cells name their files ("c", "c#", ... "b" and the octave from 1). The settings screens'
// test note is the lowest C sharp among them.
std::vector<SoundRecipe> pianoKeys()
{
    static const char* const names[12] = {"c", "c#", "d", "d#", "e", "f", "f#", "g", "g#", "a", "a#", "b"};
    std::vector<SoundRecipe> keys;
    for (int octave = 1; octave <= 7; ++octave) {
        for (const char* name : names) {
            std::string note = name;
            note[0] = char(note[0] - 'a' + 'A');
            keys.push_back(
                {"SFX/Elements/Notes/Piano/sfx_element_note_" + std::string(name) + std::to_string(octave) + ".ogg",
                 [note, octave] { return pianoNote(note, octave); }});
        }
    }
    return keys;
}

} // namespace

Area elementSounds()
{
    Area area{"elements",
              {
                  // Painting sounds ("on_create" of the element descriptors).
                  {"SFX/Elements/sand.ogg", sandPour},
                  {"SFX/Elements/water_1.ogg", [] { return waterPour(441, 420.0f); }},
                  {"SFX/Elements/water_2.ogg", [] { return waterPour(442, 520.0f); }},
                  {"SFX/Elements/lava.ogg", lavaFlow},
                  {"SFX/Elements/stone.ogg", stonePlace},
                  // The switch element and the explosives.
                  {"SFX/Elements/switch_on.ogg", [] { return switchClick(1800.0f, 451); }},
                  {"SFX/Elements/switch_off.ogg", [] { return switchClick(1200.0f, 452); }},
                  {"SFX/Elements/explosion.ogg", explosion},
                  // The pulser and the doors of electric blocks.
                  {"SFX/Elements/pulser.ogg", pulserZap},
                  {"SFX/Elements/door_open.ogg", [] { return doorHum(180.0f, 420.0f, 471); }},
                  {"SFX/Elements/door_close.ogg", [] { return doorHum(420.0f, 180.0f, 472); }},
                  // The sensors' click.
                  {"SFX/Elements/game_sensor.ogg", sensorClick},
              },
              {}};
    for (SoundRecipe& key : pianoKeys()) area.sounds.push_back(std::move(key));
    return area;
}

} // namespace media
