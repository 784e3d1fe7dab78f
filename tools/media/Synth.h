#pragma once
// Sound building blocks of the media tool: mono float signals at one sample rate, made from
// tones, sweeps, noise bursts, note strings and loopable hums, shaped by envelopes and mixed.
// Everything is deterministic: noise comes from a seeded generator, never from the clock.

#include <cstdint>
#include <string>
#include <vector>

namespace media {

constexpr int kRate = 22050;
using Samples = std::vector<float>;

enum class Wave { Sine, Square, Triangle, Saw };

// Attack, decay to the sustain level, then release at the end of the note (seconds).
struct Envelope {
    float attack = 0.005f;
    float decay = 0.08f;
    float sustain = 0.7f;
    float release = 0.05f;
};

// Short percussive shape: no sustain, fast fall.
constexpr Envelope kPluck{0.002f, 0.12f, 0.0f, 0.02f};
// Slow pad: long attack and release.
constexpr Envelope kPad{0.25f, 0.3f, 0.8f, 0.4f};

size_t samplesOf(float seconds);
// "A4" is 440 Hz; sharps with '#', flats with 'b' ("C#5", "Bb3"). Throws on a bad name.
float noteHz(const std::string& name);

Samples silence(float seconds);
Samples tone(float hz, float seconds, Wave wave = Wave::Sine, float amplitude = 0.5f, Envelope envelope = {});
// The frequency glides from `fromHz` to `toHz` (exponentially) over the sound.
Samples sweep(float fromHz, float toHz, float seconds, Wave wave = Wave::Sine, float amplitude = 0.5f,
              Envelope envelope = {});
// White noise through a one-pole low-pass (`smoothing` 0 = none .. 0.99 = dull rumble).
Samples noiseBurst(float seconds, float amplitude, float smoothing, uint32_t seed, Envelope envelope = kPluck);
// Several tones at once.
Samples chord(const std::vector<float>& hz, float seconds, Wave wave = Wave::Sine, float amplitude = 0.3f,
              Envelope envelope = {});
// A line of notes: tokens separated by spaces, each a note name or "-" (rest), chords joined
// with '+', optionally ":beats" (default 1): "C5 E5 G5:2 - C4+E4+G4:4".
Samples melody(const std::string& notes, float bpm, Wave wave = Wave::Triangle, float amplitude = 0.3f,
               Envelope envelope = {});
// A steady tone with a slow swell that loops without a click: the length is rounded to whole
// periods of both the tone and the swell.
Samples hum(float hz, float seconds, float swellHz = 0.5f, float amplitude = 0.3f, Wave wave = Wave::Sine);

// Adds `part` into `into` from `atSeconds` on (growing `into` when needed).
void mix(Samples& into, const Samples& part, float atSeconds = 0.0f, float gain = 1.0f);
// `a` followed by `b`.
Samples join(Samples a, const Samples& b);
// Repeats the signal `times` times.
Samples repeat(const Samples& signal, int times);
void fadeIn(Samples& signal, float seconds);
void fadeOut(Samples& signal, float seconds);
// Delayed copies: each `delaySeconds` later and `feedback` times softer.
void echo(Samples& signal, float delaySeconds, float feedback, int repeats);
// Scales the signal so that its loudest sample has the given level.
void normalize(Samples& signal, float peak = 0.8f);

} // namespace media
